#pragma once

#include "documentstate.h"
#include "layers.h"
#include "outcome.h"
#include "styletable.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace orvanta::specimen {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;

// The HTML page that shows every rule of the style sheet as a browser renders it: one sample
// element per rule, in the list's order, that the rule's selector matches, beside the
// selector and the comment in the page's own style. The page links the style sheet and has
// no script; nothing from the document can put markup into it.
namespace SpecimenPage {

// The text each sample shows when no other is given.
QString defaultSampleText();

// How a rule's sample is written.
struct Sample
{
    // Why the sample may not show the rule's style.
    enum class Note {
        None,
        // The tag names no element that shows text on a page: the sample is a div.
        NotContent,
        // The selector asks for more than a tag and classes (rest).
        NotClasses,
    };

    // The element that carries the classes, in lower case.
    QString element;
    QStringList classes;
    // The elements around it, outermost first, that it needs to be drawn.
    QStringList outer;
    // Whether the outermost of them is as wide as the line (width="100%").
    bool wideOuter = false;
    // The elements inside it, outermost first, that hold the text.
    QStringList inner;
    Note note = Note::None;
    // The tag as the selector writes it, for the note about a tag.
    QString tag;
    // The part of the selector after the tag and the classes.
    QString rest;

    bool operator==(const Sample &) const = default;
};

// The sample for a selector "tag.class" (StyleTable::JoinSelector): the tag's element with
// the classes, or a div for no tag and for "*".
Sample sampleFor(QStringView selector);
// The sample's markup with its wrapper elements and the text, each element of the sample
// carrying data-selector.
QString sampleMarkup(QStringView selector, QStringView text);
// The note about the sample for the reader of the page, empty when there is none.
QString noteText(const Sample &sample);

// The text for HTML text and for attribute values in double or single quotes: the markup
// characters and every character outside ASCII written as references, so that the page
// is plain ASCII whatever its encoding.
QString escaped(QStringView text);

struct PageOptions
{
    // The window title and heading of the page.
    QString title;
    // The address of the style sheet, relative to the page: a file name beside it.
    QString styleSheetName;
    QString sampleText = defaultSampleText();
    // The encoding the style sheet is written in: a sheet without a mark or @charset is
    // read in the encoding of the page that links it.
    FileEncoding styleSheetEncoding = FileEncoding::Utf8;
};

// The page for the rules of the table.
QString pageHtml(const StyleTable &table, const PageOptions &options);

// The title of the page of a document: "Specimen - " and its file title.
QString pageTitle(const DocumentState &doc);

// Writes the style sheet as Save would write it now to cssPath, with the relative addresses
// of its additional text made absolute against the document's folder, and the page that
// links it to htmlPath. The document and its file stay as they are. A failure names the
// file it concerns before the reason, as the system says it.
orvanta::model::Outcome<> writeSpecimen(const StyleTable &table, const DocumentState &doc,
                                        const QString &htmlPath, const QString &cssPath,
                                        const QString &sampleText = defaultSampleText());

} // namespace SpecimenPage

} // namespace orvanta::specimen

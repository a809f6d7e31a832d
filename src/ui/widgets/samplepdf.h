#pragma once

#include "outcome.h"

#include "layers.h"
#include "stylesample.h"

#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvanta::css {
class FontCatalogue;
}
class QPainter;
namespace orvanta::model {
class StyleTable;
}

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The specimen as a PDF to send: A4 pages, each with the sheet's name and its number
// ("page 3 of 42") at its head; the first with the sheet's name, the date and the sample
// text. Every rule follows in the table's order: its selector as the label beside the
// first line of its sample, the sample drawn in its style as the windows draw it, and under
// the sample a caption (the face drawn, its size and weight, the line height), the rule's
// comment, and the check's findings, each after a drawn warning mark. A rule never breaks
// across pages; one taller than a page is cut at the page's end.
//
// The pages are counted first, by laying the rules out without drawing; then each page is
// drawn and written before the next is laid out, so that the memory it takes does not grow
// with the sheet. The table must not change while it writes.
class SpecimenPdf
{
    Q_DECLARE_TR_FUNCTIONS(SpecimenPdf)

public:
    SpecimenPdf(const StyleTable &table, const FontCatalogue &fonts);
    ~SpecimenPdf();
    SpecimenPdf(const SpecimenPdf &) = delete;
    SpecimenPdf &operator=(const SpecimenPdf &) = delete;

    // The sheet's name, as its file title; the document's title in the file's properties.
    void setSheetName(const QString &name) { m_sheetName = name; }
    void setTitle(const QString &title) { m_title = title; }
    void setSampleText(const QString &text) { m_sampleText = text; }
    // The day the specimen shows, written in the locale's long form.
    void setDate(const QDate &date) { m_date = date; }
    // The program's face for the labels, the captions and the heads; its size in points.
    void setFont(const QFont &font) { m_font = font; }

    // How far the export is: done of total steps (every rule is laid out once to count the
    // pages and once to draw them); while the pages are drawn, the page just written of
    // pages, and while they are counted, pages is 0.
    struct Progress
    {
        int done = 0;
        int total = 0;
        int page = 0;
        int pages = 0;
    };
    // Called between pages and every few rules while counting; false cancels the export.
    using ProgressFunction = std::function<bool(const Progress &)>;

    // How an export that did not fail ended.
    enum class Ending { Written, Cancelled };
    // Writes the PDF to path through FileReplacer: a file of that name takes the pages only
    // when all of them are written, and stays as it was when the export fails or is
    // cancelled; nothing is left where none stood.
    orvanta::model::Outcome<Ending> write(const QString &path,
                                          const ProgressFunction &progress) const;

    // The caption of a sample: the face it is drawn in, its size, weight and slant, and its
    // line height ("Liberation Serif 24 px bold, line 1.4").
    static QString faceCaption(const QString &face, const SampleStyle &style);

    // The page's content area in CSS pixels (A4 less margins of 15 mm), where every page
    // draws.
    static QSizeF contentSize();

private:
    struct Fonts;
    struct Entry;
    struct Title;
    Entry entry(int row, const Fonts &fonts) const;
    Title title(const Fonts &fonts) const;
    static qreal headHeight(const Fonts &fonts);
    void drawHead(QPainter &painter, const Fonts &fonts, int page, int pages) const;
    void drawEntry(QPainter &painter, const Entry &entry, qreal y) const;
    // The first row of every page; nothing when cancelled.
    std::optional<QList<int>> paginate(const Fonts &fonts, const ProgressFunction &progress) const;

    const StyleTable &m_table;
    const FontCatalogue &m_catalogue;
    QString m_sheetName;
    QString m_title;
    QString m_sampleText;
    QDate m_date;
    QFont m_font;
    mutable SampleFonts m_sampleFonts;
};

} // namespace orvanta::ui

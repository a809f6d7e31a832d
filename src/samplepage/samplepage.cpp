#include "samplepage.h"

#include "csstext.h"
#include "csstokens.h"
#include "filereplacer.h"
#include "layers.h"
#include "stylesheet.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

// The page's style sheet lives in this library's resources, which a program that links the
// library statically must load.
static void loadPageResources()
{
    Q_INIT_RESOURCE(samplepage);
}

namespace orvanta::specimen {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;

using namespace Qt::Literals::StringLiterals;

namespace {

// The texts of this unit, translated in the context "SpecimenPage".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(SpecimenPage)
};

// An element that shows text on a page, with what it needs around and inside it to be
// drawn as it would be in a document: space-separated element names, outermost first.
struct ContentElement
{
    QStringView name;
    QStringView outer;
    QStringView inner;
    // The outermost wrapper takes the line's width: a table of no cells would be as narrow
    // as the longest word of its caption.
    bool wide = false;
};

// Every element a sample may be. Anything else (script, style, embedded content, form
// controls, void elements, the document's own elements, svg and math, unknown and invalid
// names) becomes a div: it would run, load, hide its text or take no text at all.
constexpr ContentElement contentElements[] = {
    // Sections, grouping and headings.
    {u"address", u"", u""},
    {u"article", u"", u""},
    {u"aside", u"", u""},
    {u"blockquote", u"", u""},
    {u"center", u"", u""},
    {u"div", u"", u""},
    {u"fieldset", u"", u""},
    {u"figure", u"", u""},
    {u"footer", u"", u""},
    {u"form", u"", u""},
    {u"h1", u"", u""},
    {u"h2", u"", u""},
    {u"h3", u"", u""},
    {u"h4", u"", u""},
    {u"h5", u"", u""},
    {u"h6", u"", u""},
    {u"header", u"", u""},
    {u"hgroup", u"", u""},
    {u"main", u"", u""},
    {u"nav", u"", u""},
    {u"p", u"", u""},
    {u"pre", u"", u""},
    {u"search", u"", u""},
    {u"section", u"", u""},
    // Text in a line.
    {u"a", u"", u""},
    {u"abbr", u"", u""},
    {u"acronym", u"", u""},
    {u"b", u"", u""},
    {u"bdi", u"", u""},
    {u"bdo", u"", u""},
    {u"big", u"", u""},
    {u"cite", u"", u""},
    {u"code", u"", u""},
    {u"data", u"", u""},
    {u"del", u"", u""},
    {u"dfn", u"", u""},
    {u"em", u"", u""},
    {u"font", u"", u""},
    {u"i", u"", u""},
    {u"ins", u"", u""},
    {u"kbd", u"", u""},
    {u"label", u"", u""},
    {u"mark", u"", u""},
    {u"q", u"", u""},
    {u"ruby", u"", u""},
    {u"s", u"", u""},
    {u"samp", u"", u""},
    {u"small", u"", u""},
    {u"span", u"", u""},
    {u"strike", u"", u""},
    {u"strong", u"", u""},
    {u"sub", u"", u""},
    {u"sup", u"", u""},
    {u"time", u"", u""},
    {u"tt", u"", u""},
    {u"u", u"", u""},
    {u"var", u"", u""},
    // Lists: an item needs its list, a list an item to show text in.
    {u"ul", u"", u"li"},
    {u"ol", u"", u"li"},
    {u"menu", u"", u"li"},
    {u"li", u"ul", u""},
    {u"dl", u"", u"dt"},
    {u"dt", u"dl", u""},
    {u"dd", u"dl", u""},
    // Tables: a cell needs its row, a row its table; a table shows text in a cell.
    {u"table", u"", u"tbody tr td"},
    {u"caption", u"table", u"", true},
    {u"thead", u"table", u"tr td"},
    {u"tbody", u"table", u"tr td"},
    {u"tfoot", u"table", u"tr td"},
    {u"tr", u"table tbody", u"td"},
    {u"td", u"table tbody tr", u""},
    {u"th", u"table tbody tr", u""},
    // Parts that belong to another element.
    {u"figcaption", u"figure", u""},
    {u"legend", u"fieldset", u""},
    {u"details", u"", u"summary"},
    {u"summary", u"details", u""},
};

const ContentElement *contentElement(QStringView name)
{
    for (const ContentElement &element : contentElements) {
        if (element.name.compare(name, Qt::CaseInsensitive) == 0)
            return &element;
    }
    return nullptr;
}

QStringList names(QStringView list)
{
    QStringList out;
    for (const QStringView name : list.split(u' ', Qt::SkipEmptyParts))
        out.append(name.toString());
    return out;
}

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}

// The class name that a CSS identifier at k names, its escapes read; returns the index
// after it, or -1 when no identifier stands there.
qsizetype readClassName(QStringView text, qsizetype k, QString &name)
{
    qsizetype j = k;
    name.clear();
    // "-" may begin a name, but not "-" and a digit.
    if (j < text.size() && text[j] == u'-') {
        name += u'-';
        ++j;
        if (j < text.size() && text[j] == u'-') {
            name += u'-';
            ++j;
        } else if (j >= text.size() || !(isNameStart(text[j]) || text[j] == u'\\')) {
            return -1;
        }
    } else if (j >= text.size() || !(isNameStart(text[j]) || text[j] == u'\\')) {
        return -1;
    }
    while (j < text.size()) {
        if (text[j] == u'\\') {
            const qsizetype next = CssTokens::readEscapeAt(text, j, name);
            if (next < 0)
                break;
            j = next;
        } else if (CssTokens::isNameCharacter(text[j])) {
            name += text[j];
            ++j;
        } else {
            break;
        }
    }
    return name.isEmpty() ? -1 : j;
}

void appendCodePoint(QString &out, char32_t code)
{
    out += u"&#x"_s + QString::number(uint(code), 16) + u';';
}

// The opening tags of a list of elements, and their closing tags in reverse order.
QString openTags(const QStringList &elements)
{
    QString out;
    for (const QString &element : elements)
        out += u'<' + element + u'>';
    return out;
}

QString closeTags(const QStringList &elements)
{
    QString out;
    for (auto it = elements.crbegin(); it != elements.crend(); ++it)
        out += u"</"_s + *it + u'>';
    return out;
}

// The page's own style: in a layer declared before the style sheet, so that its !important
// declarations win over every declaration of the sheet, important or not, and written for
// elements of the page's own names. The layer has no name, so that no rule of the sheet can
// join it and come after the page's own there. The entries pass the inherited properties
// through, so that rules for html and body reach the samples as they would in a document;
// the labels take nothing from the sheet, and their first letters and lines are theirs.
QString pageStyle()
{
    static const QString style = [] {
        ::loadPageResources();
        QFile file(QStringLiteral(":/specimen/samplepage.css"));
        const bool opened = file.open(QIODevice::ReadOnly);
        Q_ASSERT(opened);
        return QString::fromUtf8(file.readAll()).trimmed();
    }();
    return style;
}

} // namespace

namespace SpecimenPage {

QString defaultSampleText()
{
    return Text::tr("The quick brown fox jumps over the lazy dog 0123456789");
}

Sample sampleFor(QStringView selector)
{
    Sample sample;
    const qsizetype dot = selector.indexOf(u'.');
    const QStringView tag = dot < 0 ? selector : selector.first(dot);
    sample.tag = tag.toString();
    // No tag and "*" match every element: a div has no style of its own in any browser for
    // the properties a rule sets, and, like the other block samples, holds a line of its own.
    if (tag.isEmpty() || tag == u"*") {
        sample.element = u"div"_s;
    } else if (const ContentElement *element = contentElement(tag)) {
        sample.element = element->name.toString();
        sample.outer = names(element->outer);
        sample.wideOuter = element->wide;
        sample.inner = names(element->inner);
    } else {
        sample.element = u"div"_s;
        sample.note = Sample::Note::NotContent;
    }
    qsizetype k = dot < 0 ? selector.size() : dot;
    while (k < selector.size() && selector[k] == u'.') {
        QString name;
        const qsizetype end = readClassName(selector, k + 1, name);
        if (end < 0)
            break;
        sample.classes.append(name);
        k = end;
    }
    if (k < selector.size()) {
        sample.rest = selector.sliced(k).toString();
        if (sample.note == Sample::Note::None)
            sample.note = Sample::Note::NotClasses;
    }
    return sample;
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            continue;
        case u'<':
            out += u"&lt;";
            continue;
        case u'>':
            out += u"&gt;";
            continue;
        case u'"':
            out += u"&quot;";
            continue;
        case u'\'':
            out += u"&#39;";
            continue;
        case u'\t':
        case u'\n':
            out += c;
            continue;
        default:
            break;
        }
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else if (u < 0xa0) {
            // Controls: a reference to one of 0x80 to 0x9f would read as a Windows-1252
            // character, a carriage return would vanish; each shows as the replacement mark.
            appendCodePoint(out, 0xfffd);
        } else if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            appendCodePoint(out, QChar::surrogateToUcs4(c, text[k + 1]));
            ++k;
        } else if (c.isSurrogate()) {
            appendCodePoint(out, 0xfffd);
        } else {
            appendCodePoint(out, u);
        }
    }
    return out;
}

QString sampleMarkup(QStringView selector, QStringView text)
{
    const Sample sample = sampleFor(selector);
    QString open = u'<' + sample.element;
    if (!sample.classes.isEmpty())
        open += u" class=\""_s + escaped(sample.classes.join(u' ')) + u'"';
    // A link as a document has it, so that the browser's link colours and a:link apply.
    if (sample.element == u"a")
        open += u" href=\"#\""_s;
    open += u" data-selector=\""_s + escaped(selector) + u"\">"_s;
    QString outer = openTags(sample.outer);
    if (sample.wideOuter)
        outer.insert(sample.outer.first().size() + 1, u" width=\"100%\""_s);
    return outer + open + openTags(sample.inner) + escaped(text) + closeTags(sample.inner) +
           u"</"_s + sample.element + u'>' + closeTags(sample.outer);
}

QString noteText(const Sample &sample)
{
    switch (sample.note) {
    case Sample::Note::None:
        break;
    case Sample::Note::NotContent:
        return Text::tr("\"%1\" is not an element that shows text on a page: the sample is a div "
                        "with the rule's classes, which the rule does not style.")
            .arg(sample.tag);
    case Sample::Note::NotClasses:
        return Text::tr("The part \"%1\" of the selector is not a class name: the sample may not "
                        "match the rule.")
            .arg(sample.rest);
    }
    return QString();
}

QString pageTitle(const DocumentState &doc)
{
    return Text::tr("Specimen - ") + doc.strFileTitle;
}

namespace {

// Builds the page into page; hands what stands there to flush whenever an entry ends with
// more than a block waiting, when flush takes blocks, and leaves the rest in page.
template <typename Flush>
void buildPage(const StyleTable &table, const PageOptions &options, QString &page, Flush &&flush)
{
    // The entries go in groups that a browser lays out only when they come near the view
    // (content-visibility in the page's style): a page of tens of thousands of rules would
    // otherwise take seconds to lay out before its first screen shows. Every group stands
    // for the height its entries usually take until it has been laid out once. The first
    // group is always laid out: the first screen is there at once, whatever a script of the
    // browser asks of it before the first frame. No white space between the page's own
    // elements: it would only add nodes.
    constexpr qsizetype entriesPerGroup = 64;
    // The sheet's name as an address, then escaped for the attribute.
    const QString href = QString::fromLatin1(QUrl::toPercentEncoding(options.styleSheetName));
    const QLatin1StringView charset =
        options.styleSheetEncoding == FileEncoding::Windows1252 ? "windows-1252"_L1 : "utf-8"_L1;
    page += u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\""_s + charset + u"\">\n"_s;
    page += u"<meta name=\"generator\" content=\"Orvanta "_s + QString::number(Version::major) +
            u'.' + QString::number(Version::minor) + u"\">\n"_s;
    page += u"<title>"_s + escaped(options.title) + u"</title>\n"_s;
    page += u"<style>\n"_s + pageStyle() + u"\n</style>\n"_s;
    page += u"<link rel=\"stylesheet\" href=\""_s + escaped(href) + u"\">\n"_s;
    page += u"</head>\n<body>\n<orvanta-specimen>\n"_s;
    page += u"<orvanta-heading>"_s + escaped(options.title) + u"</orvanta-heading>\n"_s;
    if (table.Count() == 0)
        page += u"<orvanta-label><orvanta-empty>"_s +
                escaped(Text::tr("The style sheet has no rules.")) +
                u"</orvanta-empty></orvanta-label>\n"_s;
    qsizetype entries = 0;
    for (const orvanta::model::StyleRule &rule : table.rows()) {
        if (entries % entriesPerGroup == 0)
            page += entries == 0 ? u"<orvanta-group>"_s : u"</orvanta-group>\n<orvanta-group>"_s;
        ++entries;
        const QStringView selector = rule.selector();
        page += u"<orvanta-entry><orvanta-sample>"_s + sampleMarkup(selector, options.sampleText) +
                u"</orvanta-sample><orvanta-label><orvanta-selector>"_s + escaped(selector) +
                u"</orvanta-selector>"_s;
        const QStringView comment = rule.field(orvanta::model::Field::Comment);
        if (!comment.trimmed().isEmpty())
            page += u"<orvanta-comment>"_s + escaped(comment) + u"</orvanta-comment>"_s;
        const QString note = noteText(sampleFor(selector));
        if (!note.isEmpty())
            page += u"<orvanta-note>"_s + escaped(note) + u"</orvanta-note>"_s;
        page += u"</orvanta-label></orvanta-entry>"_s;
        flush(page);
    }
    if (entries > 0)
        page += u"</orvanta-group>\n"_s;
    page += u"</orvanta-specimen>\n</body>\n</html>\n"_s;
}

} // namespace

QString pageHtml(const StyleTable &table, const PageOptions &options)
{
    QString page;
    page.reserve(4096 + table.Count() * 256);
    buildPage(table, options, page, [](QString &) {});
    return page;
}

orvanta::model::Outcome<> writeSpecimen(const StyleTable &table, const DocumentState &doc,
                                        const QString &htmlPath, const QString &cssPath,
                                        const QString &sampleText)
{
    const auto failed = [](const QString &path, const QString &reason) {
        return orvanta::model::Failure{QDir::toNativeSeparators(path) + u": "_s + reason};
    };
    // Files are compared as the system knows them: a second name, a link or a second mount
    // of the folder leads to the same file.
    if (FileReplacer::sameFile(htmlPath, cssPath))
        return failed(htmlPath, Text::tr("the page and its style sheet would be one file."));
    if (!doc.strFilePath.isEmpty()) {
        for (const QString &path : {htmlPath, cssPath}) {
            if (FileReplacer::sameFile(path, doc.strFilePath))
                return failed(path, Text::tr("it would replace %1.")
                                        .arg(QDir::toNativeSeparators(doc.strFilePath)));
        }
    }
    // The page is begun first, so that a page that cannot be written leaves no sheet behind.
    FileReplacer page(htmlPath);
    const orvanta::model::Outcome<QIODevice *> begun = page.begin();
    if (!begun)
        return failed(htmlPath, begun.reason());
    QIODevice *device = begun.value();

    // A browser resolves the sheet's relative addresses against the copy's folder; made
    // absolute, they name the files beside the document, as they do for the document.
    QString additional = doc.strAdditionalCSS;
    if (!doc.strFilePath.isEmpty()) {
        additional = CssText::withAbsoluteAddresses(
            additional, QUrl::fromLocalFile(QFileInfo(doc.strFilePath).absoluteFilePath()));
    }
    const bool sheetExisted = QFileInfo::exists(cssPath);
    const orvanta::model::Outcome<WrittenFile> sheet =
        WriteStyleSheetCopy(table, doc, cssPath, additional);
    if (!sheet)
        return failed(cssPath, sheet.reason());
    PageOptions options;
    options.title = pageTitle(doc);
    options.styleSheetName = QFileInfo(cssPath).fileName();
    options.sampleText = sampleText;
    options.styleSheetEncoding = sheet->encoding;
    const auto pageFailed = [&](const QString &reason) {
        if (!sheetExisted)
            QFile::remove(cssPath);
        return failed(htmlPath, reason);
    };
    // The page goes to the file in blocks as it is made: a page of a large sheet is many
    // times the sheet's size, and is never held whole. It is ASCII throughout.
    constexpr qsizetype block = 64 * 1024;
    bool writeFailed = false;
    const auto send = [&](QString &text) {
        if (writeFailed)
            return;
        const QByteArray bytes = text.toLatin1();
        writeFailed = device->write(bytes) != bytes.size();
        text.resize(0);
    };
    QString text;
    text.reserve(block + 4096);
    buildPage(table, options, text, [&](QString &made) {
        if (made.size() >= block)
            send(made);
    });
    send(text);
    if (writeFailed)
        return pageFailed(device->errorString());
    if (const orvanta::model::Outcome<> committed = page.commit(); !committed)
        return pageFailed(committed.reason());
    return {};
}

} // namespace SpecimenPage

} // namespace orvanta::specimen

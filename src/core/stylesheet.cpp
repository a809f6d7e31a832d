#include "stylesheet.h"

#include "textcodec.h"
#include "textutil.h"
#include "version.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

struct PropertyName
{
    QStringView name;
    int field;
};

// The names the reader recognises, with the field each fills.
constexpr PropertyName propertyNames[] = {
    {u"font-family", FontFamily},       {u"font-size", FontSize},
    {u"font-weight", FontWeight},       {u"font-style", FontStyle},
    {u"text-decoration", FontDecoration}, {u"line-height", LineHeight},
    {u"letter-spacing", LetterSpacing}, {u"word-spacing", WordSpacing},
    {u"color", FontColor},              {u"background-color", BGColor},
};

int fieldOfName(QStringView name)
{
    for (const PropertyName &p : propertyNames) {
        if (p.name == name)
            return p.field;
    }
    return 0;
}

const QLatin1StringView crlf("\r\n");

// Position of the first c in text at or after from, or -1. A plain scan: the texts
// searched are short, and this runs several times for every rule line.
qsizetype findChar(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t *data = text.utf16();
    for (qsizetype k = from; k < text.size(); ++k) {
        if (data[k] == c)
            return k;
    }
    return -1;
}

bool occursAt(const QChar *data, qsizetype size, qsizetype k, QStringView needle)
{
    if (k + needle.size() > size)
        return false;
    for (qsizetype j = 0; j < needle.size(); ++j) {
        if (data[k + j] != needle[j])
            return false;
    }
    return true;
}

// Removes every occurrence of needle, left to right, in one pass, in place: an
// occurrence that the removal itself brings together stays.
void removeAll(QString &text, QStringView needle)
{
    const qsizetype n = text.size();
    qsizetype k = 0;
    while (k < n && !occursAt(text.constData(), n, k, needle))
        ++k;
    if (k >= n)
        return;
    QChar *data = text.data();
    qsizetype kept = k;
    while (k < n) {
        if (occursAt(data, n, k, needle))
            k += needle.size();
        else
            data[kept++] = data[k++];
    }
    text.truncate(kept);
}

// A path that a save may replace: not empty, not a folder, not a read-only file.
bool mayReplace(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    if (target.isDir())
        return false;
    // Replacing a file goes through a new file beside it, which a read-only target would
    // not stop: refuse it here as writing into it would be refused.
    return !target.exists() || target.isWritable();
}

// The file on disk is replaced only once the whole text has been written and flushed.
bool writeFileSafely(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The flush is checked here: commit() would rename a file whose last buffered bytes
    // never reached the disk (a full device, a size limit).
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

namespace StyleSheetFormat {

QString versionLine()
{
    return QStringLiteral("/**%1.%2**/").arg(Version::major).arg(Version::minor);
}

namespace {

// Writes one rule line, without its terminator, to a QString or a Windows1252Writer.
template<typename Out>
void writeRuleLine(Out &out, const StyleRule &rule)
{
    out.append(rule.selector());
    out.append(u" {font-family:");
    out.append(rule.field(FontFamily));
    out.append(u";");
    for (int field = FontSize; field <= BGColor; ++field) {
        const QStringView value = trimSpaces(rule.field(field));
        if (value.isEmpty())
            continue;
        out.append(propertyNames[field - 1].name);
        out.append(u":");
        out.append(value);
        if (isMeasureField(field) && StyleTable::IsNumericText(value))
            out.append(u"pt");
        out.append(u";");
    }
    out.append(u"} ");
    const QStringView comment = trimSpaces(rule.field(Comment));
    if (!comment.isEmpty()) {
        out.append(u"/* ");
        out.append(comment);
        out.append(u" */ ");
    }
}

} // namespace

template<typename Out>
void writeDocument(Out &out, const StyleTable &table, const QString &additionalText)
{
    const QStringView lineEnd = u"\r\n";
    out.append(beginMarker);
    out.append(lineEnd);
    out.append(versionLine());
    out.append(lineEnd);
    out.append(noticeLine);
    out.append(lineEnd);
    for (const StyleRule &rule : table.rows()) {
        writeRuleLine(out, rule);
        out.append(lineEnd);
    }
    out.append(endMarker);
    out.append(lineEnd);
    out.append(additionalText);
}

qsizetype expectedDocumentSize(const StyleTable &table, const QString &additionalText)
{
    qsizetype size = 256 + additionalText.size();
    for (const StyleRule &rule : table.rows()) {
        for (int column = 1; column <= ColumnCount; ++column)
            size += rule.columnText(column).size() + 20;
    }
    return size;
}

QString ruleLine(const StyleRule &rule)
{
    QString line;
    writeRuleLine(line, rule);
    return line;
}

QString documentText(const StyleTable &table, const QString &additionalText)
{
    QString text;
    text.reserve(expectedDocumentSize(table, additionalText));
    writeDocument(text, table, additionalText);
    return text;
}

} // namespace StyleSheetFormat

Message saveFailureMessage()
{
    return Message{QStringLiteral("Fatal error has occured.\r\n"
                                  "Orvanta is unable to Save the file.\r\n"
                                  "Check if the file is read-only."),
                   MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First,
                   QStringLiteral("Error")};
}

namespace {

enum class Streamed { Written, Failed, NeedsUtf8 };

// Streams a Windows-1252 document into its file. A text that Windows-1252 cannot hold,
// or whose bytes would read back as UTF-8, is left unwritten for the UTF-8 path.
Streamed streamWindows1252(const QString &path, const StyleTable &table, const DocumentState &doc)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Streamed::Failed;
    if (doc.byteOrderMark && file.write("\xEF\xBB\xBF", 3) != 3) {
        file.cancelWriting();
        return Streamed::Failed;
    }
    TextCodec::Windows1252Writer out(StyleSheetFormat::expectedDocumentSize(table, doc.strAdditionalCSS), &file);
    StyleSheetFormat::writeDocument(out, table, doc.strAdditionalCSS);
    const bool complete = out.finish();
    if (out.writeFailed()) {
        file.cancelWriting();
        return Streamed::Failed;
    }
    if (!complete || out.readsAsUtf8()) {
        file.cancelWriting();
        return Streamed::NeedsUtf8;
    }
    // As in writeFileSafely: a failed flush must stop the commit.
    if (!file.flush()) {
        file.cancelWriting();
        return Streamed::Failed;
    }
    return file.commit() ? Streamed::Written : Streamed::Failed;
}

bool writeDocumentFile(const StyleTable &table, const DocumentState &doc)
{
    if (!mayReplace(doc.strFilePath))
        return false;
    if (doc.encoding == FileEncoding::Windows1252) {
        const Streamed streamed = streamWindows1252(doc.strFilePath, table, doc);
        if (streamed != Streamed::NeedsUtf8)
            return streamed == Streamed::Written;
    }
    // A UTF-8 document, or one that Windows-1252 turned out unable to keep.
    return writeFileSafely(doc.strFilePath,
                           TextCodec::encodeFile(StyleSheetFormat::documentText(table, doc.strAdditionalCSS),
                                                 FileEncoding::Utf8, doc.byteOrderMark));
}

} // namespace

int SaveStyleSheet(const StyleTable &table, const DocumentState &doc, WindowSystem &windows)
{
    if (writeDocumentFile(table, doc))
        return 1;
    windows.showMessage(saveFailureMessage());
    return -1;
}

namespace {

// The declaration text of one rule taken apart into views of its line where the texts
// stand in it unchanged, and into texts of its own where something had to be removed.
struct ParsedDeclarations
{
    std::array<QStringView, FieldCount> fields;
    // Texts that a field's view points into when they are not in the line.
    std::array<QString, FieldCount> owned;
    // The declarations with their braces removed, when a brace stands before the comment.
    QString body;
};

void setOwned(ParsedDeclarations &out, int field, QString text)
{
    out.owned[field - 1] = std::move(text);
    out.fields[field - 1] = out.owned[field - 1];
}

bool parseDeclarations(QStringView text, ParsedDeclarations &out)
{
    const qsizetype brace = findChar(text, u'{');
    if (brace < 0)
        return false;
    // Every brace is removed before the text is cut at ";". Braces that stand only after
    // the last ";" fall into the comment, which is copied anyway; others need a copy here.
    QStringView view = text.sliced(brace + 1);
    const qsizetype lastSemicolon = view.lastIndexOf(u';');
    bool braceBeforeComment = false;
    for (qsizetype k = 0; k < lastSemicolon; ++k) {
        if (view[k] == u'{' || view[k] == u'}') {
            braceBeforeComment = true;
            break;
        }
    }
    if (braceBeforeComment) {
        out.body.reserve(view.size());
        for (const QChar c : view) {
            if (c != u'{' && c != u'}')
                out.body.append(c);
        }
        view = out.body;
    }
    // Every piece before the last ";" is a declaration; the last piece is the comment.
    qsizetype start = 0;
    for (;;) {
        const qsizetype semicolon = findChar(view, u';', start);
        if (semicolon < 0)
            break;
        const QStringView piece = view.sliced(start, semicolon - start);
        const qsizetype colon = findChar(piece, u':');
        if (colon < 0)
            return false;
        const QStringView name = piece.first(colon);
        if (const int field = fieldOfName(name)) {
            QStringView value = piece.sliced(colon + 1);
            const qsizetype nextColon = findChar(value, u':');
            if (nextColon >= 0)
                value = value.first(nextColon);
            const qsizetype pt = isMeasureField(field) ? value.indexOf(u"pt") : -1;
            if (pt >= 0 && pt == value.size() - 2) {
                // One "pt", at the end, as the writer puts it: the rest stands in the line.
                out.fields[field - 1] = value.first(pt);
            } else if (pt >= 0) {
                QString stored = value.toString();
                removeAll(stored, u"pt");
                setOwned(out, field, std::move(stored));
            } else {
                out.fields[field - 1] = value;
            }
        }
        start = semicolon + 1;
    }
    const QStringView last = view.sliced(start);
    bool onlyBraces = true;
    for (const QChar c : last) {
        if (c != u'{' && c != u'}') {
            onlyBraces = false;
            break;
        }
    }
    // No pieces at all: the braces were all there was.
    if (start == 0 && onlyBraces)
        return false;
    // The comment as the writer puts it, "} /* text */ ", needs no copy: what stands
    // between the markers, trimmed, when it holds no "/" or "*" that a removal could join
    // into another marker.
    out.fields[Comment - 1] = {};
    qsizetype open = 0;
    while (open < last.size() && (last[open] == u' ' || last[open] == u'{' || last[open] == u'}'))
        ++open;
    const QStringView rest = trimSpaces(last.sliced(open));
    if (rest.isEmpty())
        return true;
    if (rest.size() >= 4 && rest.startsWith(u"/*") && rest.endsWith(u"*/")) {
        const QStringView inner = rest.sliced(2, rest.size() - 4);
        bool plain = true;
        for (const QChar c : inner) {
            if (c == u'/' || c == u'*' || c == u'{' || c == u'}') {
                plain = false;
                break;
            }
        }
        if (plain) {
            out.fields[Comment - 1] = trimSpaces(inner);
            return true;
        }
    }
    QString comment = last.toString();
    comment.removeIf([](QChar c) { return c == u'{' || c == u'}'; });
    removeAll(comment, u"/*");
    removeAll(comment, u"*/");
    const QStringView kept = trimSpaces(comment);
    if (kept.size() == comment.size())
        setOwned(out, Comment, std::move(comment));
    else if (!kept.isEmpty())
        setOwned(out, Comment, kept.toString());
    return true;
}

} // namespace

bool ParseStyleRule(QStringView text, StyleFields &fields)
{
    // A field that no declaration names keeps its value; the views point into this copy,
    // which outlives the replacement of the caller's fields below.
    const StyleFields entry = fields;
    ParsedDeclarations parsed;
    for (int field = 1; field <= FieldCount; ++field)
        parsed.fields[field - 1] = entry[field];
    if (!parseDeclarations(text, parsed))
        return false;
    for (int field = 1; field <= FieldCount; ++field)
        fields[field] = parsed.fields[field - 1].toString();
    return true;
}

namespace {

// The document's lines, decoded; fills the table and gives the additional text.
bool readStyleSheetLines(DecodingLineReader &lines, StyleTable &table, QString *additional)
{
    QString preamble;
    bool sectionFound = false;
    while (!lines.atEnd()) {
        const QStringView line = lines.readLine();
        if (line == StyleSheetFormat::beginMarker) {
            sectionFound = true;
            break;
        }
        preamble += line;
        preamble += crlf;
    }
    QString tail;
    if (sectionFound && !lines.atEnd()) {
        const StyleTable::BulkAppend appending(table);
        if (isBlank(lines.readLine()))
            return false;
        if (lines.atEnd() || lines.readLine() != StyleSheetFormat::noticeLine)
            return false;
        while (!lines.atEnd()) {
            const QStringView line = lines.readLine();
            if (line == StyleSheetFormat::endMarker)
                break;
            const qsizetype space = findChar(line, u' ');
            if (space < 0)
                return false;
            const QStringView head = line.first(space);
            const qsizetype dot = findChar(head, u'.');
            if (dot < 0)
                return false;
            ParsedDeclarations parsed;
            if (!parseDeclarations(line.sliced(dot + 1), parsed))
                return false;
            // A selector the table already holds is dropped: the first rule line counts.
            table.AddStyle(RuleViews{head.first(dot), head.sliced(dot + 1), parsed.fields});
        }
        while (!lines.atEnd()) {
            tail += lines.readLine();
            tail += crlf;
        }
    }
    *additional = preamble + tail;
    return true;
}

} // namespace

bool LoadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();
    FileEncoding encoding;
    bool byteOrderMark;
    const QByteArrayView body = TextCodec::detectEncoding(bytes, &encoding, &byteOrderMark);
    // Decoded a line at a time: the file is never held as text whole beside its rows.
    DecodingLineReader lines(body, encoding);
    QString additional;
    if (!readStyleSheetLines(lines, table, &additional))
        return false;
    doc.encoding = encoding;
    doc.byteOrderMark = byteOrderMark;
    doc.strAdditionalCSS = std::move(additional);
    emit doc.additionalTextReplaced(doc.strAdditionalCSS);
    return true;
}

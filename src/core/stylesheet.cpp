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

bool writeFileSafely(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    if (target.isDir())
        return false;
    // Replacing a file goes through a new file beside it, which a read-only target would
    // not stop: refuse it here as writing into it would be refused.
    if (target.exists() && !target.isWritable())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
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

QString propertyName(int field)
{
    for (const PropertyName &p : propertyNames) {
        if (p.field == field)
            return p.name.toString() + u':';
    }
    return {};
}

namespace {

void appendRuleLine(QString &out, const StyleRule &rule)
{
    out += rule.selector();
    out += u" {font-family:";
    out += rule.field(FontFamily);
    out += u';';
    for (int field = FontSize; field <= BGColor; ++field) {
        const QStringView value = trimSpaces(rule.field(field));
        if (value.isEmpty())
            continue;
        out += propertyNames[field - 1].name;
        out += u':';
        out += value;
        if (isMeasureField(field) && StyleTable::IsNumericText(value))
            out += u"pt";
        out += u';';
    }
    out += u"} ";
    const QStringView comment = trimSpaces(rule.field(Comment));
    if (!comment.isEmpty()) {
        out += u"/* ";
        out += comment;
        out += u" */ ";
    }
}

} // namespace

QString ruleLine(const StyleRule &rule)
{
    QString line;
    appendRuleLine(line, rule);
    return line;
}

QString documentText(const StyleTable &table, const QString &additionalText)
{
    qsizetype estimate = 256 + additionalText.size();
    for (const StyleRule &rule : table.rows()) {
        for (int column = 1; column <= ColumnCount; ++column)
            estimate += rule.columnText(column).size() + 20;
    }
    QString text;
    text.reserve(estimate);
    text += beginMarker;
    text += crlf;
    text += versionLine();
    text += crlf;
    text += noticeLine;
    text += crlf;
    for (const StyleRule &rule : table.rows()) {
        appendRuleLine(text, rule);
        text += crlf;
    }
    text += endMarker;
    text += crlf;
    text += additionalText;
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

int SaveStyleSheet(const StyleTable &table, const DocumentState &doc, WindowSystem &windows)
{
    const QString text = StyleSheetFormat::documentText(table, doc.strAdditionalCSS);
    const QByteArray bytes = TextCodec::encodeFile(text, doc.encoding, doc.byteOrderMark);
    if (writeFileSafely(doc.strFilePath, bytes))
        return 1;
    windows.showMessage(saveFailureMessage());
    return -1;
}

bool ParseStyleRule(QStringView text, StyleFields &fields)
{
    const qsizetype brace = findChar(text, u'{');
    if (brace < 0)
        return false;
    // The text from that brace on, without any brace.
    const QStringView braced = text.sliced(brace);
    QString body(braced.size(), Qt::Uninitialized);
    QChar *out = body.data();
    qsizetype length = 0;
    for (const QChar c : braced) {
        if (c != u'{' && c != u'}')
            out[length++] = c;
    }
    body.truncate(length);
    if (body.isEmpty())
        return false;
    const QStringView view(body);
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
            QString stored = value.toString();
            if (isMeasureField(field))
                removeAll(stored, u"pt");
            fields[field] = std::move(stored);
        }
        start = semicolon + 1;
    }
    QString comment = view.sliced(start).toString();
    removeAll(comment, u"/*");
    removeAll(comment, u"*/");
    // Trimmed in place: the comment is a copy of its own already.
    qsizetype end = comment.size();
    while (end > 0 && comment.at(end - 1) == u' ')
        --end;
    comment.truncate(end);
    qsizetype begin = 0;
    while (begin < end && comment.at(begin) == u' ')
        ++begin;
    if (begin > 0)
        comment.remove(0, begin);
    fields[Comment] = std::move(comment);
    return true;
}

namespace {

// The document's text after decoding; fills the table and gives the additional text.
bool readStyleSheetText(QStringView text, StyleTable &table, QString *additional)
{
    LineReader lines(text);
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
            StyleFields fields;
            if (!ParseStyleRule(line.sliced(dot + 1), fields))
                return false;
            // A selector the table already holds is dropped: the first rule line counts.
            table.AddStyle(head.first(dot).toString(), head.sliced(dot + 1).toString(),
                           std::move(fields));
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
    const QString text = TextCodec::decodeFile(bytes, &encoding, &byteOrderMark);
    QString additional;
    if (!readStyleSheetText(text, table, &additional))
        return false;
    doc.encoding = encoding;
    doc.byteOrderMark = byteOrderMark;
    doc.strAdditionalCSS = std::move(additional);
    emit doc.additionalTextReplaced(doc.strAdditionalCSS);
    return true;
}

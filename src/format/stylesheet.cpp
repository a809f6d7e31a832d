#include "stylesheet.h"

#include "csstokens.h"
#include "textcodec.h"
#include "textutil.h"
#include "version.h"

#include "filereplacer.h"
#include "ruledeclarations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using orvanta::Field;
using orvanta::StyleRule;
using orvanta::StyleRuleView;

namespace {

// The texts of this unit, translated in the context "StyleSheet".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(StyleSheet)
};

} // namespace

namespace {

const QLatin1StringView crlf("\r\n");

} // namespace

namespace StyleSheetFormat {

QString versionLine()
{
    return QStringLiteral("/**%1.%2**/").arg(Version::major).arg(Version::minor);
}

namespace {

// Writes one rule line, without its terminator, to a QString or a FileEncoder.
template <typename Out> void writeRuleLine(Out &out, const StyleRule &rule)
{
    out.append(rule.selector());
    out.append(u" {");
    orvanta::visitDeclarations(rule, [&out](QStringView name, QStringView value, QStringView unit) {
        out.append(name);
        out.append(u":");
        out.append(value);
        if (!unit.isEmpty())
            out.append(unit);
        out.append(u";");
    });
    out.append(u"} ");
    const QStringView comment = trimSpaces(rule.field(Field::Comment));
    if (!comment.isEmpty()) {
        out.append(u"/* ");
        out.append(comment);
        out.append(u" */ ");
    }
}

QStringView lineEndText(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::Lf:
        return u"\n";
    case LineEnd::Cr:
        return u"\r";
    case LineEnd::CrLf:
        break;
    }
    return u"\r\n";
}

// Appends text whose line breaks are CR LF with the file's line end instead.
template <typename Out> void appendLines(Out &out, QStringView text, QStringView lineEnd)
{
    if (lineEnd == crlf) {
        out.append(text);
        return;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(crlf, start);
        if (at < 0)
            break;
        out.append(text.sliced(start, at - start));
        out.append(lineEnd);
        start = at + 2;
    }
    out.append(text.sliced(start));
}

bool isCssSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The end of the comment that starts at k, or -1 when it never ends.
qsizetype commentEnd(QStringView text, qsizetype k)
{
    const qsizetype close = text.indexOf(u"*/", k + 2);
    return close < 0 ? -1 : close + 2;
}

// The statements a style sheet must hold before its first rule, or a browser ignores them:
// @layer statements may stand before and among the @import rules, @namespace after them.
bool isHeadStatement(QStringView name)
{
    for (const QStringView head : {u"charset", u"import", u"layer", u"namespace"}) {
        if (name.compare(head, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

struct HeadWalk
{
    // The end of the head, in whole lines, in the text with the breaks put in.
    qsizetype length = 0;
    // Where a statement shares its line with what follows it: a line break put there would
    // let the head go on.
    QList<qsizetype> breaks;
};

// Walks the head statements of the text, with the comments and blank lines among them. A
// statement must end its line, but for spaces and comments; with breakLines the walk goes on
// past one that does not, as if a line break stood after it.
HeadWalk walkHead(QStringView text, bool breakLines)
{
    HeadWalk walk;
    const qsizetype n = text.size();
    // What the breaks found so far add before the present place.
    qsizetype added = 0;
    qsizetype k = 0;
    QString name;
    for (;;) {
        while (k < n && isCssSpace(text[k]))
            ++k;
        if (k >= n)
            break;
        if (text.sliced(k).startsWith(u"/*")) {
            k = commentEnd(text, k);
            if (k < 0)
                break;
            continue;
        }
        const qsizetype end = CssTokens::atStatementEnd(text, k, &name);
        if (end < 0 || !isHeadStatement(name))
            break;
        qsizetype rest = end;
        while (rest < n) {
            if (text[rest] == u' ' || text[rest] == u'\t') {
                ++rest;
            } else if (text.sliced(rest).startsWith(u"/*")) {
                rest = commentEnd(text, rest);
                if (rest < 0)
                    break;
            } else {
                break;
            }
        }
        if (rest == n) {
            walk.length = n + added;
            break;
        }
        if (rest >= 0 && text.sliced(rest).startsWith(crlf)) {
            k = rest + 2;
            walk.length = k + added;
            continue;
        }
        if (!breakLines)
            break;
        walk.breaks.append(end);
        added += crlf.size();
        walk.length = end + added;
        k = end;
    }
    return walk;
}

} // namespace

qsizetype headLength(QStringView text)
{
    const qsizetype head = walkHead(text, false).length;
    // A head whose lines held the Begin marker line would not read back as it stood.
    for (qsizetype line = 0; line < head;) {
        qsizetype next = text.indexOf(crlf, line);
        if (next < 0 || next > head)
            next = head;
        if (text.sliced(line, next - line) == beginMarker)
            return 0;
        line = next + 2;
    }
    return head;
}

int breakHeadLines(QString &text)
{
    const HeadWalk walk = walkHead(text, true);
    if (walk.breaks.isEmpty())
        return 0;
    QString broken;
    broken.reserve(text.size() + crlf.size() * walk.breaks.size());
    qsizetype from = 0;
    for (const qsizetype at : walk.breaks) {
        broken += QStringView(text).sliced(from, at - from);
        broken += crlf;
        from = at;
    }
    broken += QStringView(text).sliced(from);
    // The head must then be all that the walk found, or the breaks would change the file
    // for nothing.
    if (headLength(broken) != walk.length)
        return 0;
    text = std::move(broken);
    return int(walk.breaks.size());
}

QString unkeptPart(QStringView text, RulePart part)
{
    if (text.contains(QChar(0)))
        return Text::tr("a null character (U+0000)");
    for (const char16_t *c : {u";", u"{", u"}"}) {
        if (text.contains(QStringView(c)))
            return u'"' + QString::fromUtf16(c) + u'"';
    }
    if (text.contains(u'\n') || text.contains(u'\r'))
        return Text::tr("a line break");
    const bool colon = part == RulePart::Value || part == RulePart::Keyword;
    const bool commentMarks = part != RulePart::Keyword;
    const bool backslash = part == RulePart::SelectorPart || part == RulePart::Value;
    if (colon && text.contains(u':'))
        return u"\":\""_s;
    if (commentMarks) {
        // A browser would read a comment there, swallowing what follows.
        if (text.contains(u"/*"))
            return u"\"/*\""_s;
        if (text.contains(u"*/"))
            return u"\"*/\""_s;
    }
    // A browser would read an escape, swallowing the character that ends the value.
    if (backslash && text.contains(u'\\'))
        return Text::tr("a backslash");
    if (part == RulePart::SelectorPart && text.contains(u' '))
        return Text::tr("a space");
    return {};
}

QString unkeptPart(QStringView additionalText)
{
    if (additionalText.contains(QChar(0)))
        return QCoreApplication::translate("StyleSheet", "a null character (U+0000)");
    return {};
}

QString writtenAdditionalText(const QString &additionalText)
{
    const qsizetype head = headLength(additionalText);
    if (head > 0 && !QStringView(additionalText).first(head).endsWith(crlf))
        return additionalText + crlf;
    return additionalText;
}

template <typename Out>
void writeDocument(Out &out, const StyleTable &table, const QString &additionalText, LineEnd style,
                   bool finalLineBreak)
{
    const QStringView lineEnd = lineEndText(style);
    const qsizetype head = headLength(additionalText);
    const QStringView text(additionalText);
    appendLines(out, text.first(head), lineEnd);
    // A head that ends the text without a line break still needs one before the section.
    if (head > 0 && !text.first(head).endsWith(crlf))
        out.append(lineEnd);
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
    const QStringView rest = text.sliced(head);
    if (!rest.isEmpty() || finalLineBreak)
        out.append(lineEnd);
    appendLines(out, rest, lineEnd);
}

qsizetype expectedDocumentSize(const StyleTable &table, const QString &additionalText)
{
    qsizetype size = 256 + additionalText.size();
    for (const StyleRule &rule : table.rows()) {
        size += rule.selector().size() + 20;
        for (const Field field : orvanta::allFields)
            size += rule.field(field).size() + 20;
    }
    return size;
}

QString ruleLine(const StyleRule &rule)
{
    QString line;
    writeRuleLine(line, rule);
    return line;
}

} // namespace StyleSheetFormat

namespace {

struct FileStamp
{
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
};

FileStamp stampOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, S_ISREG(st.st_mode), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

} // namespace

namespace {

// What a write put into its file, beside the result.
struct WrittenForm
{
    FileEncoding encoding = FileEncoding::Utf8;
    bool byteOrderMark = false;
    size_t hash = 0;
};

// Why the reader would refuse the rule line, or nullptr; defined with the reader below.
const char *unreadableRuleLine(QStringView line);

// A selector as a message quotes it: on one line, and cut when long.
QString quotedSelector(QStringView selector)
{
    constexpr qsizetype longest = 60;
    QString shown = selector.toString();
    shown.replace(u"\r\n"_s, u"\u21b5"_s);
    shown.replace(u'\r', u'\u21b5');
    shown.replace(u'\n', u'\u21b5');
    if (shown.size() > longest) {
        qsizetype cut = longest - 1;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QChar(0x2026);
    }
    return shown;
}

// Whether the text holds a character that can end a rule line or one of its pieces: ";",
// "{", "}", CR or LF; in the selector also a space before its first ".", which ends the
// selector before its tag does.
bool endsRuleLinePiece(QStringView text, bool selector = false)
{
    constexpr quint64 low = (1ULL << '\n') | (1ULL << '\r') | (1ULL << ';');
    constexpr quint64 high = (1ULL << ('{' - 64)) | (1ULL << ('}' - 64));
    bool inTag = selector;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 64 ? (low >> u) & 1 : u < 128 && (high >> (u - 64)) & 1)
            return true;
        if (inTag && (u == u' ' || u == u'.')) {
            if (u == u' ')
                return true;
            inTag = false;
        }
    }
    return false;
}

// Why the reader would refuse a line of the rules written, or an empty text. Only a text
// holding one of the characters that end a rule line or its pieces can make a line that
// the reader refuses; the others are not written twice to find out.
QString unreadableRule(const StyleTable &table)
{
    QString line;
    for (const StyleRule &rule : table.rows()) {
        bool check = endsRuleLinePiece(rule.selector(), true);
        for (const Field field : orvanta::allFields)
            check = check || endsRuleLinePiece(rule.field(field));
        if (!check)
            continue;
        line = StyleSheetFormat::ruleLine(rule);
        const char *why = line.contains(u'\r') || line.contains(u'\n')
                              ? QT_TRANSLATE_NOOP("StyleSheet", "it holds a line break.")
                              : unreadableRuleLine(line);
        if (why)
            return Text::tr("The line of the rule %1 would not read back: %2")
                .arg(quotedSelector(rule.selector()), Text::tr(why));
    }
    return {};
}

// Writes the table and the additional text to path in the document's encoding and line
// ends, as the document's own file would be written; the document is only read. The bytes
// of the texts are what the encoding gives them, whatever a read of the file would take
// them for: the encoding changes only where the user agreed to it (ConfirmEncoding). A file
// that the reader would refuse is not written.
WriteResult writeStyleSheetFile(const StyleTable &table, const DocumentState &doc,
                                const QString &additionalText, const QString &path,
                                WrittenForm &form)
{
    WriteResult result;
    result.reason = unreadableRule(table);
    if (!result.reason.isEmpty())
        return result;
    FileEncoding encoding = doc.encoding;
    const bool mark = doc.byteOrderMark && encoding != FileEncoding::Windows1252;
    FileReplacer file(path);
    QIODevice *device = file.begin();
    if (!device) {
        result.reason = file.errorString();
        return result;
    }
    TextCodec::FileEncoder encoder(
        encoding, mark, StyleSheetFormat::expectedDocumentSize(table, additionalText), device);
    encoder.keepReadable(maximumFileSize);
    StyleSheetFormat::writeDocument(encoder, table, additionalText, doc.lineEnd,
                                    doc.finalLineBreak);
    if (!encoder.finish()) {
        if (encoder.writeFailed())
            result.reason = encoder.writeError();
        else if (encoder.heldNul())
            result.reason =
                Text::tr("The text holds the character U+0000, which no text file holds.");
        else if (encoder.tooLarge())
            result.reason = Text::tr("The file would be larger than %1 MiB, and Orvanta could not "
                                     "open it again.")
                                .arg(maximumFileSize / (1024 * 1024));
        else
            result.reason =
                Text::tr("The text holds a character that Windows-1252, the encoding of "
                         "the file, cannot hold.");
        file.cancel();
        return result;
    }
    if (!file.commit()) {
        result.reason = file.errorString();
        result.keptCopy = file.keptCopy();
        return result;
    }
    // Plain ASCII reads back as UTF-8, which it is as well.
    if (encoding == FileEncoding::Windows1252 && encoder.census().multiByte() == 0 &&
        encoder.census().invalid() == 0)
        encoding = FileEncoding::Utf8;
    form = WrittenForm{encoding, mark, encoder.hash()};
    result.written = true;
    result.encoding = encoding;
    result.byteOrderMark = mark;
    return result;
}

} // namespace

WriteResult WriteStyleSheet(const StyleTable &table, DocumentState &doc)
{
    WrittenForm form;
    WriteResult result =
        writeStyleSheetFile(table, doc, doc.strAdditionalCSS, doc.strFilePath, form);
    if (!result.written)
        return result;
    doc.encoding = form.encoding;
    doc.byteOrderMark = form.byteOrderMark;
    // The document holds what the file now holds, as the next read gives it.
    QString written = StyleSheetFormat::writtenAdditionalText(doc.strAdditionalCSS);
    if (written.size() != doc.strAdditionalCSS.size())
        doc.replaceAdditionalText(std::move(written));
    const FileStamp stamp = stampOf(doc.strFilePath);
    doc.onDisk = DiskIdentity{stamp.exists, stamp.size, stamp.modifiedNs, form.hash};
    return result;
}

WriteResult WriteStyleSheetCopy(const StyleTable &table, const DocumentState &doc,
                                const QString &path)
{
    return WriteStyleSheetCopy(table, doc, path, doc.strAdditionalCSS);
}

WriteResult WriteStyleSheetCopy(const StyleTable &table, const DocumentState &doc,
                                const QString &path, const QString &additionalText)
{
    WrittenForm form;
    return writeStyleSheetFile(table, doc, additionalText, path, form);
}

bool changedOnDisk(const DocumentState &doc)
{
    if (!doc.onDisk.known)
        return false;
    const FileStamp stamp = stampOf(doc.strFilePath);
    // A file that is gone holds nothing to lose; what is no file any more cannot be
    // written, which the write then says.
    if (!stamp.exists || !stamp.regular)
        return false;
    if (stamp.size == doc.onDisk.size && stamp.modifiedNs == doc.onDisk.modifiedNs)
        return false;
    if (stamp.size != doc.onDisk.size)
        return true;
    // Touched, perhaps rewritten with the same bytes: the content decides.
    QFile file(doc.strFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    TextCodec::ContentHash hash;
    for (;;) {
        const QByteArray piece = file.read(1024 * 1024);
        if (piece.isEmpty())
            break;
        hash.addData(piece);
    }
    if (file.error() != QFileDevice::NoError)
        return true;
    return hash.result() != doc.onDisk.hash;
}

namespace {

// The declaration parser fills the fields of a StyleRuleView with views of the line where
// the texts stand in it unchanged. Where something had to be removed, the texts live here,
// as long as the view is used.
struct DeclarationCopies
{
    // The text a field's view points into when it is not in the line.
    std::array<QString, orvanta::FieldCount> fields;
    // The declarations with their braces removed, when a brace stands before the comment.
    QString body;
    // The line was read as UTF-8: a copy from which characters were taken out may have
    // brought stray bytes together, which then read back as the character they make.
    bool utf8 = false;

    void rejoin(QString &text) const
    {
        if (utf8)
            TextCodec::rejoinStrayBytes(text);
    }
};

struct DeclarationOutput
{
    StyleRuleView &rule;
    DeclarationCopies &copies;

    void setCopy(Field field, QString text)
    {
        QString &copy = copies.fields[size_t(orvanta::fieldIndex(field))];
        copy = std::move(text);
        copies.rejoin(copy);
        rule.setField(field, copy);
    }
};

// Why a declaration text is not one that the file format allows, for the user.
const char *const noBrace = QT_TRANSLATE_NOOP("StyleSheet", "the rule has no \"{\".");
const char *const noDeclarations =
    QT_TRANSLATE_NOOP("StyleSheet", "the rule holds nothing between its braces.");
const char *const noColon = QT_TRANSLATE_NOOP(
    "StyleSheet", "a declaration before the last \";\" has no \":\" (\"name:value\").");

// Nullptr when the text is taken apart, else why it cannot be.
bool isBrace(QChar c)
{
    return c == u'{' || c == u'}';
}

// The declarations after the first "{" with every brace removed: a view of the line when
// braces stand only after the last ";" (they fall into the comment, which is copied
// anyway), else a copy in out.body.
QStringView withoutBraces(QStringView declarations, DeclarationCopies &out)
{
    const qsizetype lastSemicolon = declarations.lastIndexOf(u';');
    if (std::none_of(declarations.begin(),
                     declarations.begin() + std::max<qsizetype>(lastSemicolon, 0), isBrace))
        return declarations;
    out.body.reserve(declarations.size());
    for (const QChar c : declarations) {
        if (!isBrace(c))
            out.body.append(c);
    }
    out.rejoin(out.body);
    return out.body;
}

// One "name:value" piece: a property the file format knows fills its field, with every
// "pt" removed from a measure; any other name is passed over. False for a piece without
// ":".
bool takeProperty(QStringView piece, DeclarationOutput &out)
{
    const qsizetype colon = piece.indexOf(u':');
    if (colon < 0)
        return false;
    const std::optional<Field> named = orvanta::fieldOfProperty(piece.first(colon));
    if (!named)
        return true;
    const Field field = *named;
    QStringView value = piece.sliced(colon + 1);
    const qsizetype nextColon = value.indexOf(u':');
    if (nextColon >= 0)
        value = value.first(nextColon);
    const qsizetype pt = isMeasureField(field) ? value.indexOf(u"pt") : -1;
    if (pt >= 0 && pt == value.size() - 2) {
        // One "pt", at the end, as the writer puts it: the rest stands in the line.
        out.rule.setField(field, value.first(pt));
    } else if (pt >= 0) {
        QString stored = value.toString();
        stored.remove(QLatin1StringView("pt"));
        out.setCopy(field, std::move(stored));
    } else {
        out.rule.setField(field, value);
    }
    return true;
}

// The piece after the last ";" gives the comment, without "/*", "*/" and braces, trimmed.
void takeComment(QStringView last, DeclarationOutput &out)
{
    // The comment as the writer puts it, "} /* text */ ", needs no copy: what stands
    // between the markers, trimmed, when it holds no "/" or "*" that a removal could join
    // into another marker.
    out.rule.setField(Field::Comment, {});
    qsizetype open = 0;
    while (open < last.size() && (last[open] == u' ' || isBrace(last[open])))
        ++open;
    const QStringView rest = trimSpaces(last.sliced(open));
    if (rest.isEmpty())
        return;
    if (rest.size() >= 4 && rest.startsWith(u"/*") && rest.endsWith(u"*/")) {
        const QStringView inner = rest.sliced(2, rest.size() - 4);
        const auto marks = [](QChar c) { return c == u'/' || c == u'*' || isBrace(c); };
        if (std::none_of(inner.begin(), inner.end(), marks)) {
            out.rule.setField(Field::Comment, trimSpaces(inner));
            return;
        }
    }
    QString comment = last.toString();
    comment.removeIf(isBrace);
    comment.remove(QLatin1StringView("/*"));
    comment.remove(QLatin1StringView("*/"));
    const QStringView kept = trimSpaces(comment);
    if (kept.size() == comment.size())
        out.setCopy(Field::Comment, std::move(comment));
    else if (!kept.isEmpty())
        out.setCopy(Field::Comment, kept.toString());
}

// Fills the fields of rule from the declaration text; the texts that are not views of it
// live in copies. Nullptr when the text is taken apart, else why it cannot be.
const char *parseDeclarations(QStringView text, StyleRuleView &rule, DeclarationCopies &copies)
{
    const qsizetype brace = text.indexOf(u'{');
    if (brace < 0)
        return noBrace;
    DeclarationOutput out{rule, copies};
    const QStringView view = withoutBraces(text.sliced(brace + 1), copies);
    // Every piece before the last ";" is a declaration; the last piece is the comment.
    qsizetype start = 0;
    for (qsizetype semicolon; (semicolon = view.indexOf(u';', start)) >= 0; start = semicolon + 1) {
        if (!takeProperty(view.sliced(start, semicolon - start), out))
            return noColon;
    }
    const QStringView last = view.sliced(start);
    // No pieces at all: the braces were all there was.
    if (start == 0 && std::all_of(last.begin(), last.end(), isBrace))
        return noDeclarations;
    takeComment(last, out);
    return nullptr;
}

} // namespace

bool ParseStyleRule(QStringView text, StyleRule &rule)
{
    // A field that no declaration names keeps its value: the view starts as the rule.
    StyleRuleView parsed(rule);
    DeclarationCopies copies;
    if (parseDeclarations(text, parsed, copies))
        return false;
    // The new rule is complete before the texts the view points into go.
    rule = StyleRule(parsed);
    return true;
}

namespace {

// Takes apart one rule line of the generated section: the selector before its first space,
// split at its first ".", and the declarations after that ".". The texts that are not
// views of the line live in copies. Nullptr, or why the line is malformed.
const char *parseRuleLine(QStringView line, StyleRuleView &rule, DeclarationCopies &copies)
{
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return line.isEmpty() ? QT_TRANSLATE_NOOP("StyleSheet", "a rule line is empty.")
                              : QT_TRANSLATE_NOOP("StyleSheet",
                                                  "a rule line has no space after its selector.");
    const QStringView head = line.first(space);
    const qsizetype dot = head.indexOf(u'.');
    if (dot < 0)
        return QT_TRANSLATE_NOOP("StyleSheet",
                                 "the selector before the first space has no \".\" (tag.class).");
    rule = StyleRuleView(head.first(dot), head.sliced(dot + 1));
    return parseDeclarations(line.sliced(dot + 1), rule, copies);
}

const char *unreadableRuleLine(QStringView line)
{
    StyleRuleView rule;
    DeclarationCopies copies;
    return parseRuleLine(line, rule, copies);
}

struct ReadLines
{
    QString additional;
    int movedRules = 0;
    int brokenHeadLines = 0;
    QString failure;
    // The line of each row read, when asked for.
    QList<int> *ruleLines = nullptr;
    // The file is UTF-8, whose stray bytes can meet when a copy drops characters.
    bool utf8 = false;
};

// The document's lines, decoded; fills the table and gives the additional text. False with
// the reason in read.failure when a line of the generated section is malformed.
bool readStyleSheetLines(DecodingLineReader &lines, StyleTable &table, ReadLines &read)
{
    const auto failAt = [&](const char *why) {
        read.failure = Text::tr("Line %1: %2").arg(lines.lineNumber()).arg(Text::tr(why));
        return false;
    };
    // Every line keeps its line break; the last one of the file only when it had one.
    const auto appendLine = [&lines](QString &text, QStringView line) {
        text += line;
        if (lines.lastLineTerminated())
            text += crlf;
    };
    QString preamble;
    bool sectionFound = false;
    while (!lines.atEnd()) {
        const QStringView line = lines.readLine();
        if (line == StyleSheetFormat::beginMarker) {
            sectionFound = true;
            break;
        }
        appendLine(preamble, line);
    }
    QString tail;
    // Rule lines whose selector repeats an earlier one, as they stood.
    QString repeated;
    if (sectionFound && !lines.atEnd()) {
        const StyleTable::BulkAppend appending(table);
        if (isBlank(lines.readLine()))
            return failAt(QT_TRANSLATE_NOOP(
                "StyleSheet", "the version line after the Begin marker line is blank."));
        if (lines.atEnd()) {
            read.failure = Text::tr("The file ends after the version line; the notice line \"%1\" "
                                    "should follow it.")
                               .arg(StyleSheetFormat::noticeLine);
            return false;
        }
        if (lines.readLine() != StyleSheetFormat::noticeLine) {
            read.failure = Text::tr("Line %1: the notice line \"%2\" was expected here.")
                               .arg(lines.lineNumber())
                               .arg(StyleSheetFormat::noticeLine);
            return false;
        }
        while (!lines.atEnd()) {
            const QStringView line = lines.readLine();
            if (line == StyleSheetFormat::endMarker)
                break;
            StyleRuleView rule;
            DeclarationCopies copies;
            copies.utf8 = read.utf8;
            if (const char *why = parseRuleLine(line, rule, copies))
                return failAt(why);
            // Of two rules with one selector the first counts; the other line is kept in
            // the additional text, so that nothing of the file is lost.
            if (!table.AddStyle(rule)) {
                repeated += line;
                repeated += crlf;
                ++read.movedRules;
            } else if (read.ruleLines) {
                read.ruleLines->append(int(lines.lineNumber()));
            }
        }
        while (!lines.atEnd())
            appendLine(tail, lines.readLine());
    }
    read.additional = preamble + tail;
    read.brokenHeadLines = StyleSheetFormat::breakHeadLines(read.additional);
    if (!repeated.isEmpty()) {
        // At the start, behind the head statements that must stay first.
        const qsizetype head = StyleSheetFormat::headLength(read.additional);
        QString text = read.additional.first(head);
        if (head > 0 && !text.endsWith(crlf))
            text += crlf;
        text += repeated;
        text += QStringView(read.additional).sliced(head);
        read.additional = std::move(text);
    }
    return true;
}

// The bytes of a file for the reader: refused, with the reason, when it is not a regular
// file once links are followed, or larger than the reader takes. Never blocks on a pipe.
bool readFileBytes(const QString &path, QByteArray *bytes, QString *failure)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            *failure = Text::tr("The file does not exist.");
        else if (error == EACCES || error == EPERM)
            *failure = Text::tr("Permission to read the file is denied.");
        else
            *failure = qt_error_string(error);
        return false;
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *failure = qt_error_string(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *failure = S_ISDIR(st.st_mode)
                       ? Text::tr("It is a folder, not a file.")
                       : Text::tr("It is not a regular file (a device, a pipe or a socket).");
        return false;
    }
    const auto tooLarge = [failure] {
        *failure = Text::tr("The file is larger than %1 MiB.").arg(maximumFileSize / (1024 * 1024));
        return false;
    };
    if (st.st_size > maximumFileSize)
        return tooLarge();
    // A file that grows meanwhile is read up to one byte past the limit.
    bytes->resize(qsizetype(st.st_size) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes->size()) {
            if (used > maximumFileSize)
                return tooLarge();
            bytes->resize(std::min<qsizetype>(2 * used, maximumFileSize + 1));
        }
        const ssize_t n = ::read(fd, bytes->data() + used, size_t(bytes->size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *failure = qt_error_string(errno);
            return false;
        }
        if (n == 0)
            break;
        used += n;
    }
    if (used > maximumFileSize)
        return tooLarge();
    bytes->truncate(used);
    return true;
}

bool loadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc, LoadReport &report)
{
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, &report.failure))
        return false;
    const TextCodec::Detection detection = TextCodec::detectEncoding(bytes);
    if (detection.binary) {
        report.failure = Text::tr("It holds binary data, not text.");
        return false;
    }
    ReadLines read;
    if (report.ruleLines)
        read.ruleLines = &*report.ruleLines;
    read.utf8 = detection.encoding == FileEncoding::Utf8;
    {
        // Decoded a line at a time: the file is never held as text whole beside its rows.
        DecodingLineReader lines(detection.body, detection.encoding);
        if (!readStyleSheetLines(lines, table, read)) {
            report.failure = read.failure;
            return false;
        }
        doc.lineEnd = lines.firstLineEnd();
        doc.finalLineBreak = lines.lineNumber() == 0 || lines.lastLineTerminated();
    }
    doc.encoding = detection.encoding;
    doc.byteOrderMark = detection.byteOrderMark;
    const FileStamp stamp = stampOf(path);
    TextCodec::ContentHash hash;
    hash.addData(bytes);
    doc.onDisk = DiskIdentity{true, qint64(bytes.size()), stamp.modifiedNs, hash.result()};
    report.movedRules = read.movedRules;
    report.brokenHeadLines = read.brokenHeadLines;
    doc.replaceAdditionalText(std::move(read.additional));
    return true;
}

} // namespace

bool LoadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc, LoadReport *report)
{
    LoadReport local;
    LoadReport &out = report ? *report : local;
    const bool linesAsked = out.ruleLines.has_value();
    out = LoadReport{};
    if (linesAsked)
        out.ruleLines.emplace();
    try {
        return loadStyleSheet(path, table, doc, out);
    } catch (const std::bad_alloc &) {
        out.failure = Text::tr("There is not enough memory to read it.");
        return false;
    }
}

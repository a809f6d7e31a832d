#include "stylesheetwriter.h"

#include "declarationparser.h"
#include "filereplacer.h"
#include "filestamp.h"
#include "layers.h"
#include "stylesheetformat.h"
#include "textcodec.h"
#include "textutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Failure;
using orvanta::model::Field;
using orvanta::model::Outcome;
using orvanta::model::StyleRule;
using StyleSheetFormat::crlf;

namespace {

// The texts of this unit, translated in the context "StyleSheet".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(StyleSheet)
};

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

// Rule lines gathered as text and handed to the encoder in blocks: the many short pieces of
// a line then cost a copy each rather than an encoding step each.
class TextBlock
{
public:
    explicit TextBlock(TextCodec::FileEncoder &encoder)
        : m_encoder(encoder), m_text(capacity, Qt::Uninitialized), m_data(m_text.data())
    {
    }
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;
    ~TextBlock() { flush(); }

    void append(QStringView text)
    {
        if (m_used + text.size() > capacity) {
            flush();
            if (text.size() > capacity) {
                m_encoder.append(text);
                return;
            }
        }
        std::copy(text.begin(), text.end(), m_data + m_used);
        m_used += text.size();
    }
    void flush()
    {
        if (m_used > 0)
            m_encoder.append(QStringView(m_data, m_used));
        m_used = 0;
    }

private:
    static constexpr qsizetype capacity = 16 * 1024;
    TextCodec::FileEncoder &m_encoder;
    QString m_text;
    QChar *m_data;
    qsizetype m_used = 0;
};

template <typename Out> void writeRules(Out &out, const StyleTable &table, QStringView lineEnd)
{
    for (const StyleRule &rule : table.rows()) {
        StyleSheetFormat::writeRuleLine(out, rule);
        out.append(lineEnd);
    }
}

// In UTF-8, a rule that keeps the line it was read from, as the writer would write it
// again, is written as those bytes.
void writeRules(TextCodec::FileEncoder &encoder, const StyleTable &table, QStringView lineEnd,
                FileEncoding encoding)
{
    TextBlock block(encoder);
    if (encoding != FileEncoding::Utf8) {
        writeRules(block, table, lineEnd);
        return;
    }
    const QByteArray lineEndBytes = lineEnd.toLatin1();
    // Rows that stand in the file's order keep lines that follow each other there, each
    // with this write's line break: a run of them is written at once.
    const char *runFile = nullptr;
    const char *runBegin = nullptr;
    const char *runEnd = nullptr;
    const auto endRun = [&] {
        if (runBegin)
            encoder.appendBytes(QByteArrayView(runBegin, runEnd));
        runBegin = nullptr;
    };
    for (const StyleRule &rule : table.rows()) {
        const QByteArrayView kept = rule.utf8Line();
        if (kept.isEmpty()) {
            endRun();
            StyleSheetFormat::writeRuleLine(block, rule);
            block.append(lineEnd);
            continue;
        }
        block.flush();
        const QByteArray &file = rule.utf8LineFile();
        if (!runBegin || file.constData() != runFile || kept.data() != runEnd) {
            endRun();
            runFile = file.constData();
            runBegin = kept.data();
        }
        runEnd = kept.data() + kept.size();
        if (file.constEnd() - runEnd >= lineEndBytes.size() &&
            std::memcmp(runEnd, lineEndBytes.constData(), size_t(lineEndBytes.size())) == 0) {
            runEnd += lineEndBytes.size();
        } else {
            endRun();
            encoder.appendBytes(lineEndBytes);
        }
    }
    endRun();
}

void writeDocument(TextCodec::FileEncoder &out, const StyleTable &table,
                   const QString &additionalText, LineEnd style, bool finalLineBreak,
                   FileEncoding encoding)
{
    const QStringView lineEnd = lineEndText(style);
    const qsizetype head = StyleSheetFormat::headLength(additionalText);
    const QStringView text(additionalText);
    appendLines(out, text.first(head), lineEnd);
    // A head that ends the text without a line break still needs one before the section.
    if (head > 0 && !text.first(head).endsWith(crlf))
        out.append(lineEnd);
    out.append(StyleSheetFormat::beginMarker);
    out.append(lineEnd);
    out.append(StyleSheetFormat::versionLine());
    out.append(lineEnd);
    out.append(StyleSheetFormat::noticeLine);
    out.append(lineEnd);
    writeRules(out, table, lineEnd, encoding);
    out.append(StyleSheetFormat::endMarker);
    const QStringView rest = text.sliced(head);
    if (!rest.isEmpty() || finalLineBreak)
        out.append(lineEnd);
    appendLines(out, rest, lineEnd);
}

qsizetype expectedDocumentSize(const StyleTable &table, const QString &additionalText)
{
    qsizetype size = 256 + additionalText.size();
    for (const StyleRule &rule : table.rows())
        size += rule.selector().size() + rule.fieldTexts().size() + 20 * (1 + FieldCount);
    return size;
}

} // namespace

namespace {

// What a write put into its file.
struct Written
{
    WrittenFile file;
    size_t hash = 0;
};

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

// Whether the reader takes every line of the rules written, or why it refuses one. Only a
// text holding one of the characters that end a rule line or its pieces can make a line
// that the reader refuses; the others are not written twice to find out.
Outcome<> readableRules(const StyleTable &table)
{
    QString line;
    for (const StyleRule &rule : table.rows()) {
        // A line read from a file, which the writer gives again as it stood, reads back.
        if (!rule.utf8Line().isEmpty() ||
            (!endsRuleLinePiece(rule.selector(), true) && !endsRuleLinePiece(rule.fieldTexts())))
            continue;
        line = StyleSheetFormat::ruleLine(rule);
        const Outcome<> readable = line.contains(u'\r') || line.contains(u'\n')
                                       ? Failure{Text::tr("it holds a line break.")}
                                       : StyleSheetFormat::readableRuleLine(line);
        if (!readable)
            return Failure{Text::tr("The line of the rule %1 would not read back: %2")
                               .arg(quotedSelector(rule.selector()), readable.reason())};
    }
    return {};
}

// Writes the table and the additional text to path in the document's encoding and line
// ends, as the document's own file would be written; the document is only read. The bytes
// of the texts are what the encoding gives them, whatever a read of the file would take
// them for: the encoding changes only where the user agreed to it (ConfirmEncoding). A file
// that the reader would refuse is not written.
Outcome<Written> writeStyleSheetFile(const StyleTable &table, const DocumentState &doc,
                                     const QString &additionalText, const QString &path)
{
    if (const Outcome<> readable = readableRules(table); !readable)
        return readable.failure();
    FileEncoding encoding = doc.encoding;
    const bool mark = doc.byteOrderMark && encoding != FileEncoding::Windows1252;
    FileReplacer file(path);
    const Outcome<QIODevice *> device = file.begin();
    if (!device)
        return device.failure();
    TextCodec::FileEncoder encoder(encoding, mark, expectedDocumentSize(table, additionalText),
                                   device.value());
    encoder.keepReadable(maximumFileSize);
    writeDocument(encoder, table, additionalText, doc.lineEnd, doc.finalLineBreak, encoding);
    if (!encoder.finish()) {
        // The reason first: the device that said it goes with the cancel.
        QString reason;
        if (encoder.writeFailed())
            reason = encoder.writeError();
        else if (encoder.heldNul())
            reason = Text::tr("The text holds the character U+0000, which no text file holds.");
        else if (encoder.tooLarge())
            reason = Text::tr("The file would be larger than %1 MiB, and Orvanta could not "
                              "open it again.")
                         .arg(maximumFileSize / (1024 * 1024));
        else
            reason = Text::tr("The text holds a character that Windows-1252, the encoding of "
                              "the file, cannot hold.");
        file.cancel();
        return Failure{reason};
    }
    if (const Outcome<> committed = file.commit(); !committed)
        return committed.failure();
    // Plain ASCII reads back as UTF-8, which it is as well.
    if (encoding == FileEncoding::Windows1252 && encoder.census().multiByte() == 0 &&
        encoder.census().invalid() == 0)
        encoding = FileEncoding::Utf8;
    return Written{.file = {.encoding = encoding, .byteOrderMark = mark}, .hash = encoder.hash()};
}

} // namespace

Outcome<WrittenFile> WriteStyleSheet(const StyleTable &table, DocumentState &doc)
{
    const Outcome<Written> written =
        writeStyleSheetFile(table, doc, doc.strAdditionalCSS, doc.strFilePath);
    if (!written)
        return written.failure();
    doc.encoding = written->file.encoding;
    doc.byteOrderMark = written->file.byteOrderMark;
    // The document holds what the file now holds, as the next read gives it.
    QString text = StyleSheetFormat::writtenAdditionalText(doc.strAdditionalCSS);
    if (text.size() != doc.strAdditionalCSS.size())
        doc.replaceAdditionalText(std::move(text));
    const FileStamp stamp = stampOf(doc.strFilePath);
    doc.onDisk = DiskIdentity{stamp.exists, stamp.size, stamp.modifiedNs, written->hash};
    return written->file;
}

Outcome<WrittenFile> WriteStyleSheetCopy(const StyleTable &table, const DocumentState &doc,
                                         const QString &path)
{
    return WriteStyleSheetCopy(table, doc, path, doc.strAdditionalCSS);
}

Outcome<WrittenFile> WriteStyleSheetCopy(const StyleTable &table, const DocumentState &doc,
                                         const QString &path, const QString &additionalText)
{
    const Outcome<Written> written = writeStyleSheetFile(table, doc, additionalText, path);
    if (!written)
        return written.failure();
    return written->file;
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

} // namespace orvanta::format

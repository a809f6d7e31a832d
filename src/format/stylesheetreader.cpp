#include "stylesheetreader.h"

#include "declarationparser.h"
#include "filestamp.h"
#include "stylesheetformat.h"
#include "textcodec.h"
#include "textutil.h"

#include <QCoreApplication>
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
using StyleSheetFormat::crlf;
using StyleSheetFormat::DeclarationCopies;
using StyleSheetFormat::parseRuleLine;

namespace {

// The texts of this unit, translated in the context "StyleSheet".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(StyleSheet)
};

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
    const auto failAt = [&](const QString &why) {
        read.failure = Text::tr("Line %1: %2").arg(lines.lineNumber()).arg(why);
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
            return failAt(Text::tr("the version line after the Begin marker line is blank."));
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
            if (const orvanta::Outcome<> parsed = parseRuleLine(line, rule, copies); !parsed)
                return failAt(parsed.reason());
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

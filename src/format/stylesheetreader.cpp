#include "stylesheetreader.h"

#include "declarationparser.h"
#include "filestamp.h"
#include "layers.h"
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

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Failure;
using orvanta::model::Field;
using orvanta::model::Outcome;
using orvanta::model::StyleRule;
using orvanta::model::StyleRuleView;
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
    // The line of each row read, when asked for.
    QList<int> *ruleLines = nullptr;
    // The file is UTF-8, whose stray bytes can meet when a copy drops characters.
    bool utf8 = false;
};

// The document's lines, decoded; fills the table and gives the additional text. Fails when
// a line of the generated section is malformed.
Outcome<> readStyleSheetLines(DecodingLineReader &lines, StyleTable &table, ReadLines &read)
{
    const auto failAt = [&](const QString &why) {
        return Failure{Text::tr("Line %1: %2").arg(lines.lineNumber()).arg(why)};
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
        if (lines.atEnd())
            return Failure{Text::tr("The file ends after the version line; the notice line \"%1\" "
                                    "should follow it.")
                               .arg(StyleSheetFormat::noticeLine)};
        if (lines.readLine() != StyleSheetFormat::noticeLine)
            return Failure{Text::tr("Line %1: the notice line \"%2\" was expected here.")
                               .arg(lines.lineNumber())
                               .arg(StyleSheetFormat::noticeLine)};
        while (!lines.atEnd()) {
            const QStringView line = lines.readLine();
            if (line == StyleSheetFormat::endMarker)
                break;
            StyleRuleView rule;
            DeclarationCopies copies;
            copies.utf8 = read.utf8;
            if (const Outcome<> parsed = parseRuleLine(line, rule, copies); !parsed)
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
    return {};
}

// The bytes of a file for the reader: refused, with the reason, when it is not a regular
// file once links are followed, or larger than the reader takes. Never blocks on a pipe.
Outcome<QByteArray> readFileBytes(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Failure{Text::tr("The file does not exist.")};
        if (error == EACCES || error == EPERM)
            return Failure{Text::tr("Permission to read the file is denied.")};
        return Failure{qt_error_string(error)};
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Failure{qt_error_string(errno)};
    if (!S_ISREG(st.st_mode))
        return Failure{S_ISDIR(st.st_mode)
                           ? Text::tr("It is a folder, not a file.")
                           : Text::tr("It is not a regular file (a device, a pipe or a socket).")};
    const auto tooLarge = [] {
        return Failure{
            Text::tr("The file is larger than %1 MiB.").arg(maximumFileSize / (1024 * 1024))};
    };
    if (st.st_size > maximumFileSize)
        return tooLarge();
    // A file that grows meanwhile is read up to one byte past the limit.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maximumFileSize)
                return tooLarge();
            bytes.resize(std::min<qsizetype>(2 * used, maximumFileSize + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure{qt_error_string(errno)};
        if (n == 0)
            break;
        used += n;
    }
    if (used > maximumFileSize)
        return tooLarge();
    bytes.truncate(used);
    return bytes;
}

Outcome<LoadReport> loadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc,
                                   RuleLines ruleLines)
{
    const Outcome<QByteArray> file = readFileBytes(path);
    if (!file)
        return file.failure();
    const QByteArray &bytes = file.value();
    const TextCodec::Detection detection = TextCodec::detectEncoding(bytes);
    if (detection.binary)
        return Failure{Text::tr("It holds binary data, not text.")};
    LoadReport report;
    if (ruleLines == RuleLines::Noted)
        report.ruleLines.emplace();
    ReadLines read;
    if (report.ruleLines)
        read.ruleLines = &*report.ruleLines;
    read.utf8 = detection.encoding == FileEncoding::Utf8;
    {
        // Decoded a line at a time: the file is never held as text whole beside its rows.
        DecodingLineReader lines(detection.body, detection.encoding);
        if (const Outcome<> linesRead = readStyleSheetLines(lines, table, read); !linesRead)
            return linesRead.failure();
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
    return report;
}

} // namespace

Outcome<LoadReport> LoadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc,
                                   RuleLines ruleLines)
{
    try {
        return loadStyleSheet(path, table, doc, ruleLines);
    } catch (const std::bad_alloc &) {
        return Failure{Text::tr("There is not enough memory to read it.")};
    }
}

} // namespace orvanta::format

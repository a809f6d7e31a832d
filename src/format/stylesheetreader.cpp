#include "stylesheetreader.h"

#include "declarationparser.h"
#include "filestamp.h"
#include "layers.h"
#include "stylesheetformat.h"
#include "textcodec.h"
#include "textutil.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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
    FileEncoding encoding = FileEncoding::Utf8;
    ReadThreads threads;
};

// Rule lines of fewer bytes are read on the caller's thread: starting threads would cost
// more than they save.
constexpr qsizetype smallestThreadedSection = 64 * 1024;
// More threads than this gain little: adding the rows in order on one thread is then
// what the read waits for.
constexpr int mostReadThreads = 8;

// Where the first line that starts after at begins: past the next CR, LF or CR LF.
qsizetype nextLineStart(QByteArrayView bytes, qsizetype at)
{
    const char *const data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype k = at;
    while (k < n && data[k] != '\n' && data[k] != '\r')
        ++k;
    if (k == n)
        return n;
    if (data[k] == '\r' && k + 1 < n && data[k + 1] == '\n')
        ++k;
    return k + 1;
}

// What one thread made of a slice of the rule lines, which starts where a line starts.
struct Slice
{
    struct Row
    {
        StyleTable::PreparedRow prepared;
        // Of the slice's lines, 0-based.
        qsizetype line = 0;
        // The line's bytes, its terminator included, from the slice's start: read again
        // for a repeated selector.
        qsizetype start = 0;
        qsizetype size = 0;
    };

    QByteArrayView bytes;
    std::vector<Row> rows;
    // The lines read, the one that ended the slice early included, and their bytes.
    qsizetype lines = 0;
    qsizetype bytesRead = 0;
    bool lastTerminated = false;
    bool endMarker = false;
    // Why the last line read is malformed.
    std::optional<QString> failure;
    // Thrown while reading the line after the last row: the caller's thread throws it.
    std::exception_ptr exception;
    bool done = false;
};

void readSlice(Slice &slice, FileEncoding encoding, bool utf8)
{
    DecodingLineReader lines(slice.bytes, encoding);
    const auto position = [&] { return slice.bytes.size() - lines.unreadBytes().size(); };
    try {
        while (!lines.atEnd()) {
            const qsizetype start = position();
            const QStringView line = lines.readLine();
            ++slice.lines;
            if (line == StyleSheetFormat::endMarker) {
                slice.endMarker = true;
                break;
            }
            StyleRuleView rule;
            DeclarationCopies copies;
            copies.utf8 = utf8;
            if (const Outcome<> parsed = parseRuleLine(line, rule, copies); !parsed) {
                slice.failure = parsed.reason();
                break;
            }
            slice.rows.push_back(
                {StyleTable::prepareRow(rule), slice.lines - 1, start, position() - start});
        }
    } catch (...) {
        slice.exception = std::current_exception();
    }
    slice.bytesRead = position();
    slice.lastTerminated = lines.lastLineTerminated();
}

// The rule lines after the notice line, read by several threads a slice each and added to
// the table in file order on this one, so that the rows, the repeated lines and the first
// failure are what one thread reading them in turn finds. Empty, and nothing read, when
// the file is too small (unless threads were asked for) or one thread is.
std::optional<Outcome<>> readRuleLinesOnThreads(DecodingLineReader &lines, StyleTable &table,
                                                ReadLines &read, QString &repeated)
{
    if (!lines.decodesLines())
        return std::nullopt;
    const QByteArrayView section = lines.unreadBytes();
    const bool automatic = read.threads.threads <= 0;
    if (automatic && section.size() < smallestThreadedSection)
        return std::nullopt;
    int threads =
        automatic ? std::min(QThread::idealThreadCount(), mostReadThreads) : read.threads.threads;
    const qsizetype sliceBytes =
        read.threads.sliceBytes > 0
            ? read.threads.sliceBytes
            : std::clamp<qsizetype>(section.size() / (4 * std::max(threads, 1)), 64 * 1024,
                                    1024 * 1024);
    std::vector<Slice> slices;
    for (qsizetype start = 0; start < section.size();) {
        const qsizetype end = start + sliceBytes >= section.size()
                                  ? section.size()
                                  : nextLineStart(section, start + sliceBytes);
        slices.emplace_back().bytes = section.sliced(start, end - start);
        start = end;
    }
    threads = int(std::min<qsizetype>(threads, qsizetype(slices.size())));
    if (threads <= 1)
        return std::nullopt;

    // Slices read but not yet added are few: their rows wait beside the table.
    const qsizetype window = 4 * qsizetype(threads);
    std::mutex mutex;
    std::condition_variable sliceDone;
    std::condition_variable sliceAdded;
    qsizetype next = 0;
    qsizetype added = 0;
    bool stop = false;
    const FileEncoding encoding = read.encoding;
    const bool utf8 = read.utf8;
    const auto work = [&] {
        for (;;) {
            qsizetype k = 0;
            {
                std::unique_lock lock(mutex);
                sliceAdded.wait(lock, [&] {
                    return stop || next >= qsizetype(slices.size()) || next < added + window;
                });
                if (stop || next >= qsizetype(slices.size()))
                    return;
                k = next++;
            }
            Slice &slice = slices[size_t(k)];
            readSlice(slice, encoding, utf8);
            {
                const std::lock_guard lock(mutex);
                slice.done = true;
            }
            sliceDone.notify_all();
        }
    };
    std::vector<std::thread> workers;
    // Also when a row cannot be added for want of memory: the threads end before the
    // slices go.
    const auto joining = qScopeGuard([&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        sliceAdded.notify_all();
        for (std::thread &worker : workers)
            worker.join();
    });
    for (int k = 0; k < threads; ++k)
        workers.emplace_back(work);

    qsizetype bytesRead = 0;
    qsizetype linesRead = 0;
    bool lastTerminated = false;
    std::optional<QString> failure;
    for (Slice &slice : slices) {
        {
            std::unique_lock lock(mutex);
            sliceDone.wait(lock, [&] { return slice.done; });
        }
        for (Slice::Row &row : slice.rows) {
            // Of two rules with one selector the first counts; the other line is kept in
            // the additional text, so that nothing of the file is lost.
            if (!table.AddStyle(std::move(row.prepared))) {
                DecodingLineReader again(slice.bytes.sliced(row.start, row.size), encoding);
                repeated += again.readLine();
                repeated += crlf;
                ++read.movedRules;
            } else if (read.ruleLines) {
                read.ruleLines->append(int(lines.lineNumber() + linesRead + row.line + 1));
            }
        }
        if (slice.exception)
            std::rethrow_exception(slice.exception);
        std::vector<Slice::Row>().swap(slice.rows);
        bytesRead += slice.bytesRead;
        linesRead += slice.lines;
        lastTerminated = slice.lastTerminated;
        {
            const std::lock_guard lock(mutex);
            ++added;
        }
        sliceAdded.notify_all();
        if (slice.failure) {
            failure = std::move(slice.failure);
            break;
        }
        if (slice.endMarker)
            break;
    }
    lines.skipLines(bytesRead, linesRead, lastTerminated);
    if (failure)
        return Failure{Text::tr("Line %1: %2").arg(lines.lineNumber()).arg(*failure)};
    return Outcome<>{};
}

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
        const std::optional<Outcome<>> threaded =
            readRuleLinesOnThreads(lines, table, read, repeated);
        if (threaded && !*threaded)
            return *threaded;
        while (!threaded && !lines.atEnd()) {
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
                                   RuleLines ruleLines, ReadThreads threads)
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
    read.encoding = detection.encoding;
    read.threads = threads;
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
                                   RuleLines ruleLines, ReadThreads threads)
{
    try {
        return loadStyleSheet(path, table, doc, ruleLines, threads);
    } catch (const std::bad_alloc &) {
        return Failure{Text::tr("There is not enough memory to read it.")};
    }
}

} // namespace orvanta::format

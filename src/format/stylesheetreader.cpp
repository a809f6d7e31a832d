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
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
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
    // The threads that read the rule lines.
    int threadsUsed = 1;
    // The bytes of the file, where the rows keep the lines that a write gives again as
    // they are; empty where they keep none.
    QByteArray fileBytes;
};

// The bytes of a line without its line break: CR LF, LF or CR.
QByteArrayView withoutLineBreak(QByteArrayView line)
{
    if (line.endsWith("\r\n"))
        return line.chopped(2);
    if (line.endsWith('\n') || line.endsWith('\r'))
        return line.chopped(1);
    return line;
}

// Whether pieces of text, appended in turn, are a given text.
class SameText
{
public:
    explicit SameText(QStringView text) : m_text(text) {}
    void append(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        if (!m_same || piece.size() > m_text.size() - m_at ||
            std::memcmp(piece.data(), m_text.data() + m_at, size_t(piece.size()) * 2) != 0) {
            m_same = false;
            return;
        }
        m_at += piece.size();
    }
    bool whole() const { return m_same && m_at == m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_at = 0;
    bool m_same = true;
};

// Whether the writer writes a rule of the stored texts as the text that its line reads as.
// Then the row can keep the line's bytes for the next write of UTF-8: the encoder gives the
// bytes of every line that the reader decoded again, stray bytes included.
bool writtenAsRead(const StyleRuleView &stored, QStringView line)
{
    SameText same(line);
    StyleSheetFormat::writeRuleLine(same, stored);
    return same.whole();
}

// Adds the rule of the line read to the batch, as AddStyle stores it; gives the hash of its
// selector. bytes: the line's bytes, which the rule keeps where the batch keeps lines.
size_t addToBatch(RuleBatch &batch, const StyleRuleView &rule, QStringView line,
                  QByteArrayView bytes)
{
    std::array<std::optional<QString>, 4> normalized;
    const StyleRuleView stored = StyleTable::storedForm(rule, normalized);
    batch.add(stored, batch.keepsLines() && writtenAsRead(stored, line) ? bytes : QByteArrayView());
    return StyleTable::selectorHash(rule);
}

// Rule lines of fewer bytes are read on the caller's thread: starting threads would cost
// more than they save.
constexpr qsizetype smallestThreadedSection = 64 * 1024;
// More threads than this gain little: adding the rows in order on one thread is then
// what the read waits for.
constexpr int mostReadThreads = 4;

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
    // The row of the slice's line of the same number: only the last line read can give
    // none.
    struct Row
    {
        StyleTable::PreparedRow prepared;
        // The line's bytes, its terminator included, from the slice's start: read again
        // for a repeated selector. A line is shorter than the largest file.
        quint32 start = 0;
        quint32 size = 0;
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
};

void readSlice(Slice &slice, FileEncoding encoding, bool utf8, const ReadLines &read)
{
    // The rows of a slice share one string of their texts, and a count of their own:
    // threads that counted one together would wait for each other at every row.
    RuleBatch batch(read.fileBytes);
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
            const quint32 size = quint32(position() - start);
            const size_t hash =
                addToBatch(batch, rule, line, withoutLineBreak(slice.bytes.sliced(start, size)));
            slice.rows.push_back(
                {StyleTable::PreparedRow{StyleRule(), hash}, quint32(start), size});
        }
    } catch (...) {
        slice.exception = std::current_exception();
    }
    slice.bytesRead = position();
    slice.lastTerminated = lines.lastLineTerminated();
    // The rows read get their rules, whose texts come to stand in one string.
    try {
        std::vector<StyleRule> rules = batch.take();
        for (size_t k = 0; k < slice.rows.size(); ++k)
            slice.rows[k].prepared.rule = std::move(rules[k]);
    } catch (...) {
        slice.rows.clear();
        if (!slice.exception)
            slice.exception = std::current_exception();
    }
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
    // Small slices keep few rows waiting beside the table, whatever the size of the file.
    const qsizetype sliceBytes = read.threads.sliceBytes > 0 ? read.threads.sliceBytes : 16 * 1024;
    // Every slice but the last holds at least sliceBytes.
    const qsizetype mostSlices = (section.size() + sliceBytes - 1) / sliceBytes;
    const int threads = int(std::min<qsizetype>(
        automatic ? std::min(QThread::idealThreadCount(), mostReadThreads) : read.threads.threads,
        mostSlices));
    if (threads <= 1)
        return std::nullopt;

    // Slices read but not yet added are few: their rows wait beside the table. Slice k
    // takes place k % window, which slice k - window has left.
    const qsizetype window = 2 * qsizetype(threads);
    std::vector<Slice> places(static_cast<size_t>(window));
    // 1 + the number of the slice last read into each place; set under the mutex, so that
    // a wait for it misses nothing.
    std::vector<std::atomic<qsizetype>> readInto(static_cast<size_t>(window));
    std::mutex mutex;
    std::condition_variable sliceDone;
    std::condition_variable sliceAdded;
    qsizetype next = 0;
    qsizetype nextStart = 0;
    qsizetype added = 0;
    bool stop = false;
    const FileEncoding encoding = read.encoding;
    const bool utf8 = read.utf8;
    const auto work = [&] {
        for (;;) {
            qsizetype k = 0;
            qsizetype start = 0;
            qsizetype end = 0;
            {
                std::unique_lock lock(mutex);
                sliceAdded.wait(lock, [&] {
                    return stop || nextStart >= section.size() || next < added + window;
                });
                if (stop || nextStart >= section.size())
                    return;
                k = next++;
                start = nextStart;
                end = start + sliceBytes >= section.size()
                          ? section.size()
                          : nextLineStart(section, start + sliceBytes);
                nextStart = end;
            }
            Slice &slice = places[size_t(k % window)];
            slice = Slice();
            slice.bytes = section.sliced(start, end - start);
            readSlice(slice, encoding, utf8, read);
            {
                const std::lock_guard lock(mutex);
                readInto[size_t(k % window)].store(k + 1, std::memory_order_release);
            }
            sliceDone.notify_one();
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
    try {
        for (int k = 0; k < threads; ++k)
            workers.emplace_back(work);
    } catch (const std::system_error &) {
        // The system gives no more threads: those started read it all, and with none
        // this one reads the lines as a small file's.
        if (workers.empty())
            return std::nullopt;
    }
    read.threadsUsed = int(workers.size());

    qsizetype bytesRead = 0;
    qsizetype linesRead = 0;
    bool lastTerminated = false;
    std::optional<QString> failure;
    for (qsizetype k = 0; bytesRead < section.size(); ++k) {
        std::atomic<qsizetype> &state = readInto[size_t(k % window)];
        const auto isRead = [&] { return state.load(std::memory_order_acquire) == k + 1; };
        // The slice is mostly read already or nearly: a short wait in turn costs less than
        // sleeping until a thread wakes this one, each time.
        for (int turn = 0; turn < 4096 && !isRead(); ++turn)
            std::this_thread::yield();
        if (!isRead()) {
            std::unique_lock lock(mutex);
            sliceDone.wait(lock, isRead);
        }
        Slice &slice = places[size_t(k % window)];
        for (size_t r = 0; r < slice.rows.size(); ++r) {
            Slice::Row &row = slice.rows[r];
            // Of two rules with one selector the first counts; the other line is kept in
            // the additional text, so that nothing of the file is lost.
            if (!table.AddStyle(std::move(row.prepared))) {
                DecodingLineReader again(slice.bytes.sliced(row.start, row.size), encoding);
                repeated += again.readLine();
                repeated += crlf;
                ++read.movedRules;
            } else if (read.ruleLines) {
                read.ruleLines->append(int(lines.lineNumber() + linesRead + qsizetype(r) + 1));
            }
        }
        if (slice.exception)
            std::rethrow_exception(slice.exception);
        bytesRead += slice.bytesRead;
        linesRead += slice.lines;
        lastTerminated = slice.lastTerminated;
        const bool ends = slice.failure || slice.endMarker;
        if (slice.failure)
            failure = std::move(slice.failure);
        std::vector<Slice::Row>().swap(slice.rows);
        {
            const std::lock_guard lock(mutex);
            ++added;
        }
        // One more slice may be read now.
        sliceAdded.notify_one();
        if (ends)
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
            const char *const lineStart = lines.unreadBytes().data();
            const QStringView line = lines.readLine();
            if (line == StyleSheetFormat::endMarker)
                break;
            StyleRuleView rule;
            DeclarationCopies copies;
            copies.utf8 = read.utf8;
            if (const Outcome<> parsed = parseRuleLine(line, rule, copies); !parsed)
                return failAt(parsed.reason());
            StyleTable::PreparedRow row;
            if (!read.fileBytes.isEmpty()) {
                RuleBatch one(read.fileBytes);
                row.hash = addToBatch(
                    one, rule, line,
                    withoutLineBreak(QByteArrayView(lineStart, lines.unreadBytes().data())));
                row.rule = std::move(one.take().front());
            } else {
                row = StyleTable::prepareRow(rule);
            }
            // Of two rules with one selector the first counts; the other line is kept in
            // the additional text, so that nothing of the file is lost.
            if (!table.AddStyle(std::move(row))) {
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
                                   RuleLines ruleLines, ReadThreads threads, LineBytes lineBytes)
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
    // A line of UTF-8 is written again as its bytes; other encodings are written anew.
    if (lineBytes == LineBytes::Kept && detection.encoding == FileEncoding::Utf8)
        read.fileBytes = bytes;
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
    report.threads = read.threadsUsed;
    report.brokenHeadLines = read.brokenHeadLines;
    doc.replaceAdditionalText(std::move(read.additional));
    return report;
}

} // namespace

Outcome<LoadReport> LoadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc,
                                   RuleLines ruleLines, ReadThreads threads, LineBytes lineBytes)
{
    try {
        return loadStyleSheet(path, table, doc, ruleLines, threads, lineBytes);
    } catch (const std::bad_alloc &) {
        return Failure{Text::tr("There is not enough memory to read it.")};
    }
}

} // namespace orvanta::format

#include "documentstate.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using orvanta::model::Field;

// A read that shares the rule lines of a file among threads gives what one thread gives:
// the same rows, repeated lines, failure and line number, additional text and line ends,
// wherever the slices of the lines begin: inside a CR LF, inside a character of several
// bytes, beside a repeated selector or a malformed line.

namespace {

struct Shape
{
    QByteArray lineEnd = "\r\n";
    // Every this many rules one repeats an earlier selector in another letter case.
    int repeatEvery = 0;
    // A malformed line in place of these rules (0-based); none when negative.
    int malformedAt = -1;
    int secondMalformedAt = -1;
    // Where the End marker stands, in place of a rule; after the last rule when negative.
    int endAt = -1;
    bool endMarker = true;
    bool finalLineBreak = true;
    // Characters of several bytes (or, for Windows-1252, above 0x7F) in the rules.
    QByteArray wide = {};
    QByteArray mark = {};
};

// Some 2,000 rules, over 64 KiB: a file the reader shares among threads by itself.
constexpr int ruleCount = 2000;

QByteArray styleSheet(const Shape &shape, int rules = ruleCount)
{
    const QByteArray &end = shape.lineEnd;
    QByteArray text = shape.mark;
    text += "@charset \"utf-8\";" + end + "body {margin:0}" + end;
    text += StyleSheetFormat::beginMarker.toLatin1() + end;
    text += StyleSheetFormat::versionLine().toLatin1() + end;
    text += StyleSheetFormat::noticeLine.toLatin1() + end;
    for (int k = 0; k < rules; ++k) {
        const QByteArray n = QByteArray::number(k);
        if (k == shape.endAt) {
            text += StyleSheetFormat::endMarker.toLatin1() + end;
            continue;
        }
        if (k == shape.malformedAt || k == shape.secondMalformedAt) {
            text +=
                (k % 2 ? QByteArray("p.broken" + n + " {font-size;color:red;}") : "nospace" + n) +
                end;
            continue;
        }
        if (shape.repeatEvery > 0 && k > 0 && k % shape.repeatEvery == 0) {
            // Far behind: the first of the two stands in an earlier slice.
            text += "H1.TITLE" + QByteArray::number((k / 2) - (k / 2) % 3) +
                    " {font-size:7pt;} /* again */ " + end;
            continue;
        }
        switch (k % 3) {
        case 0:
            text += "h1.title" + n + " {font-family:Arial" + shape.wide +
                    ",Helvetica;font-size:" + QByteArray::number(8 + k % 17) +
                    ".5pt;font-weight:bold;color:#000080;} /* title " + shape.wide + n + " */ ";
            break;
        case 1:
            text += "p.note" + shape.wide + n +
                    " {font-family:Times New Roman;font-size:10pt;font-style:italic;"
                    "line-height:14pt;letter-spacing:normal;word-spacing:2pt;color:#333333;} ";
            break;
        default:
            text += "td.small" + n + " {font-family:Verdana;font-size:x-small;} " + shape.wide;
            break;
        }
        text += end;
    }
    if (shape.endMarker && shape.endAt < 0)
        text += StyleSheetFormat::endMarker.toLatin1() + end;
    text += "div.after {padding:1px}";
    if (shape.finalLineBreak)
        text += end;
    return text;
}

// Everything a read gives, as one text that a comparison shows.
QString readResult(const QString &path, ReadThreads threads)
{
    StyleTable table;
    DocumentState doc;
    const Outcome<LoadReport> loaded = LoadStyleSheet(path, table, doc, RuleLines::Noted, threads);
    QStringList out;
    out << (loaded ? QStringLiteral("read") : QStringLiteral("failed: ") + loaded.reason());
    if (loaded) {
        out << QStringLiteral("moved %1, broken %2")
                   .arg(loaded->movedRules)
                   .arg(loaded->brokenHeadLines);
        QStringList lines;
        for (const int line : *loaded->ruleLines)
            lines << QString::number(line);
        out << lines.join(u',');
        out << doc.strAdditionalCSS;
        out << QStringLiteral("end %1, final %2, encoding %3, mark %4, size %5")
                   .arg(int(doc.lineEnd))
                   .arg(doc.finalLineBreak)
                   .arg(int(doc.encoding))
                   .arg(doc.byteOrderMark)
                   .arg(doc.onDisk.size);
    }
    for (const StyleRule &rule : table.rows()) {
        QString row = rule.selector().toString();
        for (const Field field : allFields)
            row += u'\t' + rule.field(field).toString();
        out << row;
    }
    return out.join(u'\n');
}

// Slice sizes whose first boundary falls between the CR and LF of the first rule line, and
// inside the first character of several bytes in it.
QList<qsizetype> awkwardSlices(const QByteArray &bytes)
{
    QList<qsizetype> sizes;
    const QByteArray notice = StyleSheetFormat::noticeLine.toLatin1();
    qsizetype section = bytes.indexOf(notice) + notice.size();
    while (bytes[section] == '\r' || bytes[section] == '\n')
        ++section;
    const qsizetype crlf = bytes.indexOf("\r\n", section);
    if (crlf >= 0)
        sizes << crlf + 1 - section;
    for (qsizetype k = section; k < bytes.size(); ++k) {
        if (uchar(bytes[k]) >= 0x80) {
            sizes << k + 1 - section;
            break;
        }
    }
    return sizes;
}

} // namespace

Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(ReadThreads)

class ReadThreadsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void threadsReadWhatOneThreadReads_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::newRow("CR LF") << Shape{};
        QTest::newRow("LF") << Shape{.lineEnd = "\n"};
        QTest::newRow("CR") << Shape{.lineEnd = "\r"};
        QTest::newRow("repeated selectors") << Shape{.repeatEvery = 97};
        QTest::newRow("malformed line late") << Shape{.repeatEvery = 89, .malformedAt = 1733};
        QTest::newRow("malformed line early") << Shape{.malformedAt = 3};
        QTest::newRow("two malformed lines")
            << Shape{.malformedAt = 1201, .secondMalformedAt = 1900};
        QTest::newRow("malformed line after the End marker")
            << Shape{.repeatEvery = 101, .malformedAt = 1500, .endAt = 1100};
        QTest::newRow("no End marker, final line break") << Shape{.endMarker = false};
        QTest::newRow("no End marker, no final line break")
            << Shape{.endMarker = false, .finalLineBreak = false};
        QTest::newRow("UTF-8 of two to four bytes")
            << Shape{.repeatEvery = 53, .wide = "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"};
        QTest::newRow("UTF-8 with the mark and stray bytes")
            << Shape{.wide = "\xc3\xa9\xe2\x82", .mark = "\xef\xbb\xbf"};
        QTest::newRow("stray bytes before a line end, LF")
            << Shape{.lineEnd = "\n", .wide = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xf0\x9f\x98"};
        QTest::newRow("Windows-1252") << Shape{.repeatEvery = 61, .wide = "\xe9\x80\xff"};
    }
    void threadsReadWhatOneThreadReads()
    {
        QFETCH(const Shape, shape);
        const QByteArray bytes = styleSheet(shape);
        QVERIFY(bytes.size() > 64 * 1024);
        const QString path = m_dir.filePath(QStringLiteral("sheet.css"));
        QVERIFY(writeBytes(path, bytes));
        const QString alone = readResult(path, {.threads = 1});
        // The shape reads as it was made to: a failure where a line is malformed before
        // the End marker, rows otherwise.
        const bool fails =
            shape.malformedAt >= 0 && (shape.endAt < 0 || shape.malformedAt < shape.endAt);
        QCOMPARE(alone.startsWith(QStringLiteral("failed: Line ")), fails);
        QVERIFY(alone.count(u'\n') > (fails ? 2 : 100));

        // Slices of a line or two, and of many.
        QList<qsizetype> slices{100, 4096};
        slices += awkwardSlices(bytes);
        for (const int threads : {2, 8}) {
            for (const qsizetype slice : std::as_const(slices)) {
                const QString shared = readResult(path, {.threads = threads, .sliceBytes = slice});
                if (shared != alone)
                    QFAIL(qPrintable(
                        QStringLiteral("%1 threads, slices of %2 bytes").arg(threads).arg(slice)));
            }
        }
        QCOMPARE(readResult(path, {}), alone);
    }

    // A small file is read on the caller's thread alone: starting threads would cost more.
    void threadsFollowTheSize_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<ReadThreads>("threads");
        QTest::addColumn<bool>("shared");
        QTest::newRow("a small file") << 300 << ReadThreads{} << false;
        QTest::newRow("a large file") << ruleCount << ReadThreads{} << true;
        QTest::newRow("a large file, one thread asked for")
            << ruleCount << ReadThreads{.threads = 1} << false;
        QTest::newRow("a small file, threads asked for")
            << 300 << ReadThreads{.threads = 3, .sliceBytes = 1000} << true;
    }
    void threadsFollowTheSize()
    {
        QFETCH(const int, rules);
        QFETCH(const ReadThreads, threads);
        QFETCH(const bool, shared);
        if (shared && threads.threads == 0 && QThread::idealThreadCount() < 2)
            QSKIP("This machine has one processor: the reader starts no thread on it.");
        const QString path = m_dir.filePath(QStringLiteral("sized.css"));
        QVERIFY(writeBytes(path, styleSheet(Shape{}, rules)));
        QCOMPARE(readBytes(path).size() > 64 * 1024, rules == ruleCount);
        StyleTable table;
        DocumentState doc;
        const Outcome<LoadReport> loaded =
            LoadStyleSheet(path, table, doc, RuleLines::Skipped, threads);
        QVERIFY(loaded);
        QCOMPARE(table.Count(), rules);
        if (shared)
            QVERIFY2(loaded->threads > 1, qPrintable(QString::number(loaded->threads)));
        else
            QCOMPARE(loaded->threads, 1);
    }

    // The first line of the rule lines is a slice of its own, and so is the last.
    void singleLineSlices_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray head = StyleSheetFormat::beginMarker.toLatin1() + "\r\n" +
                                StyleSheetFormat::versionLine().toLatin1() + "\r\n" +
                                StyleSheetFormat::noticeLine.toLatin1() + "\r\n";
        QTest::newRow("nothing after the notice line") << head;
        QTest::newRow("the End marker alone")
            << head + StyleSheetFormat::endMarker.toLatin1() + "\r\ntail";
        QTest::newRow("one rule, no line break") << head + "p.a {font-size:9pt;}";
        QTest::newRow("one malformed rule") << head + "p.a" + "\r\n";
        QTest::newRow("a lone CR after the last rule") << head + "p.a {color:red;}\r";
    }
    void singleLineSlices()
    {
        QFETCH(const QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("short.css"));
        QVERIFY(writeBytes(path, bytes));
        const QString alone = readResult(path, {.threads = 1});
        for (const int threads : {2, 4})
            QCOMPARE(readResult(path, {.threads = threads, .sliceBytes = 1}), alone);
    }
};

QTEST_GUILESS_MAIN(ReadThreadsTest)
#include "test_readthreads.moc"

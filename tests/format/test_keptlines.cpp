#include "documentstate.h"
#include "stylerule.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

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
using orvanta::model::StyleRule;
using namespace Qt::Literals::StringLiterals;

// A UTF-8 file's rows keep the bytes of each line that the writer would write again as it
// stands, and a write copies them: what it writes must be what writing the rules anew gives,
// and an edited rule must be written anew.

namespace {

// The rows as copies that keep no line of a file.
void copyWithoutLines(const StyleTable &table, StyleTable &copy)
{
    for (const StyleRule &rule : table.rows())
        copy.insertRow(copy.Count(), StyleRule(StyleRuleView(rule)));
}

// ASCII bytes as UTF-16 in little-endian order, with the mark.
QByteArray utf16WithMark(const QByteArray &ascii)
{
    QByteArray wide("\xff\xfe");
    for (const char c : ascii)
        wide.append(c).append('\0');
    return wide;
}

// The lines of a file, split at CR LF, LF or CR.
QList<QByteArray> linesOf(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return bytes.split('\n');
}

QList<bool> keptLines(const StyleTable &table)
{
    QList<bool> kept;
    for (const StyleRule &rule : table.rows())
        kept.append(!rule.utf8Line().isEmpty());
    return kept;
}

// How a read shares the lines: one thread, or three in slices of a line or two.
const ReadThreads oneThread{1, 0};
const ReadThreads threeThreads{3, 64};

} // namespace

class KeptLinesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    QString newPath() { return m_dir.filePath(u"doc%1.css"_s.arg(++m_files)); }

    // What writing the rules anew gives, with the document's settings.
    QByteArray writtenAnew(const StyleTable &table, const DocumentState &doc)
    {
        StyleTable copy;
        copyWithoutLines(table, copy);
        const QString path = newPath();
        if (!WriteStyleSheetCopy(copy, doc, path))
            return QByteArray("<not written>");
        return readBytes(path);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Which lines are kept, and that a save writes what writing the rules anew gives, in
    // UTF-8 and after the user changed the encoding.
    void keptLinesWriteWhatTheRulesGive_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QList<bool>>("kept");
        QTest::newRow("as the writer writes them")
            << QByteArray("p.a {font-family:Arial;font-size:12pt;} \r\n"
                          "p.b {font-family:A, serif;font-weight:bold;} /* a note */ \r\n")
            << QList<bool>{true, true};
        QTest::newRow("other characters, a stray byte among them")
            << QByteArray("p.\xc3\xa9 {font-family:\xe4\xb8\xad\xe6\x96\x87;} "
                          "/* \xf0\x9f\x98\x80 */ \r\n"
                          "p.s {font-family:A;} /* f\xfcr */ \r\n")
            << QList<bool>{true, true};
        QTest::newRow("written otherwise by hand")
            << QByteArray("p.a { font-family:A;} \r\n"
                          "p.b {font-family:A;}\r\n"
                          "p.c {font-family:A;font-size:12.6pt;} \r\n"
                          "p.d {font-family:A;font-size:12;} \r\n"
                          "p.e {font-family:A;} /*  two spaces */ \r\n"
                          "p.f {font-family:A;} \r\n")
            << QList<bool>{false, false, false, false, false, true};
        QTest::newRow("a repeated selector, whose line moves")
            << QByteArray(
                   "p.a {font-family:A;} \r\nP.A {font-family:B;} \r\np.b {font-family:C;} \r\n")
            << QList<bool>{true, true};
        QTest::newRow("mixed line breaks, the first one the file's")
            << QByteArray("p.a {font-family:A;} \r\np.b {font-family:B;} \n"
                          "p.c {font-family:C;} \rp.d {font-family:D;} \r\n")
            << QList<bool>{true, true, true, true};
        QTest::newRow("the last line without a break")
            << QByteArray("p.a {font-family:A;} \r\np.b {font-family:B;} ")
            << QList<bool>{true, true};
    }
    void keptLinesWriteWhatTheRulesGive()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QList<bool>, kept);
        // Without the End marker the last rule line may end the file without a break.
        const bool ended = rules.endsWith("\r\n");
        const QByteArray file =
            sectionStart + rules + (ended ? sectionEnd + "body {}\r\n" : QByteArray());
        const QString path = newPath();
        QVERIFY(writeBytes(path, file));
        for (const ReadThreads threads : {oneThread, threeThreads}) {
            StyleTable table;
            DocumentState doc;
            QVERIFY(LoadStyleSheet(path, table, doc, RuleLines::Skipped, threads));
            QCOMPARE(doc.encoding, FileEncoding::Utf8);
            QCOMPARE(keptLines(table), kept);
            // A kept line is the rule's line as the file holds it.
            const QList<QByteArray> fileLines = linesOf(file);
            for (const StyleRule &rule : table.rows()) {
                if (!rule.utf8Line().isEmpty())
                    QVERIFY(fileLines.contains(rule.utf8Line().toByteArray()));
            }
            for (const FileEncoding encoding :
                 {FileEncoding::Utf8, FileEncoding::Utf16LE, FileEncoding::Windows1252}) {
                doc.encoding = encoding;
                const QString saved = newPath();
                doc.strFilePath = saved;
                doc.onDisk = {};
                const bool written = bool(WriteStyleSheet(table, doc));
                // Windows-1252 lacks the characters of some rows: then both writes fail.
                if (!written) {
                    QCOMPARE(encoding, FileEncoding::Windows1252);
                    QCOMPARE(writtenAnew(table, doc), QByteArray("<not written>"));
                    continue;
                }
                QCOMPARE(readBytes(saved), writtenAnew(table, doc));
            }
        }
    }

    // A file that the writer wrote comes back byte for byte through the kept lines, in each
    // line end.
    void writtenFileComesBack_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void writtenFileComesBack()
    {
        QFETCH(QByteArray, lineEnd);
        QByteArray file = sectionStart +
                          "p.a {font-family:A;} \r\np.b {font-family:\xc3\xa9;} \r\n" + sectionEnd +
                          "body {}\r\n";
        file.replace("\r\n", lineEnd);
        const QString path = newPath();
        QVERIFY(writeBytes(path, file));
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(path, table, doc));
        QCOMPARE(keptLines(table), (QList<bool>{true, true}));
        doc.onDisk = {};
        doc.strFilePath = newPath();
        QVERIFY(WriteStyleSheet(table, doc));
        QCOMPARE(readBytes(doc.strFilePath), file);
    }

    // Every change of a rule makes one that keeps no line, so that the edit is written;
    // the other rows keep theirs.
    void editedRule_isWrittenAnew()
    {
        const QString path = newPath();
        QVERIFY(writeBytes(path, sectionStart +
                                     "p.a {font-family:A;} \r\np.b {font-family:B;} \r\n" +
                                     sectionEnd));
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(path, table, doc));
        QCOMPARE(keptLines(table), (QList<bool>{true, true}));

        table.selectRow(0);
        StyleRuleView changed(u"p", u"a");
        changed.setField(Field::FontFamily, u"Changed");
        QVERIFY(table.ModifyStyle(changed));
        QCOMPARE(keptLines(table), (QList<bool>{false, true}));

        StyleRule edited = table.row(1);
        QVERIFY(!edited.utf8Line().isEmpty());
        edited.setField(Field::FontSize, u"9");
        QVERIFY(edited.utf8Line().isEmpty());
        table.replaceRow(1, edited);

        doc.strFilePath = path;
        doc.onDisk = {};
        QVERIFY(WriteStyleSheet(table, doc));
        QCOMPARE(readBytes(path), sectionStart +
                                      "p.a {font-family:Changed;} \r\n"
                                      "p.b {font-family:B;font-size:9pt;} \r\n" +
                                      sectionEnd);
    }

    // Rows that no longer stand in the file's order, or among edited ones, are written as
    // the rules give them: a run of kept lines ends wherever the file's next line is not
    // the next row's.
    void movedAndEditedRows_writeWhatTheRulesGive()
    {
        QByteArray rules;
        for (const char *name : {"e", "b", "d", "a", "c", "f"})
            rules += QByteArray("p.") + name + " {font-family:" + name + ";} \r\n";
        const QString path = newPath();
        QVERIFY(writeBytes(path, sectionStart + rules + sectionEnd));
        for (const ReadThreads threads : {oneThread, threeThreads}) {
            StyleTable table;
            DocumentState doc;
            QVERIFY(LoadStyleSheet(path, table, doc, RuleLines::Skipped, threads));
            QVERIFY(!keptLines(table).contains(false));
            table.selectRow(2);
            StyleRuleView changed(u"p", u"d");
            changed.setField(Field::FontFamily, u"D2");
            QVERIFY(table.ModifyStyle(changed));
            for (const int column : {0, 1, 2}) {
                if (column > 0)
                    table.SortByColumn(column);
                doc.strFilePath = newPath();
                doc.onDisk = {};
                QVERIFY(WriteStyleSheet(table, doc));
                QCOMPARE(readBytes(doc.strFilePath), writtenAnew(table, doc));
            }
        }
    }

    // Where a line was read from is no part of the rule.
    void keptLine_isNoPartOfTheRule()
    {
        const QString path = newPath();
        QVERIFY(writeBytes(path, sectionStart + "p.a {font-family:A;} \r\n" + sectionEnd));
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(path, table, doc));
        const StyleRule &read = table.row(0);
        QVERIFY(!read.utf8Line().isEmpty());
        const StyleRule made{StyleRuleView(read)};
        QVERIFY(made.utf8Line().isEmpty());
        QVERIFY(made == read);
    }

    // Nothing is kept where no write follows, nor from a file in another encoding.
    void noLinesKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("dropped");
        const QByteArray rules("p.a {font-family:A;} \r\np.b {font-family:B;} \r\n");
        QTest::newRow("a read that drops them")
            << QByteArray(sectionStart + rules + sectionEnd) << true;
        QTest::newRow("Windows-1252")
            << QByteArray(sectionStart + rules + "p.\xe9 {font-family:A;} \r\n" + sectionEnd)
            << false;
        QTest::newRow("UTF-16") << utf16WithMark(sectionStart + rules + sectionEnd) << false;
    }
    void noLinesKept()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, dropped);
        const QString path = newPath();
        QVERIFY(writeBytes(path, file));
        for (const ReadThreads threads : {oneThread, threeThreads}) {
            StyleTable table;
            DocumentState doc;
            QVERIFY(LoadStyleSheet(path, table, doc, RuleLines::Skipped, threads,
                                   dropped ? LineBytes::Dropped : LineBytes::Kept));
            QVERIFY(table.Count() >= 2);
            QVERIFY(!keptLines(table).contains(true));
            doc.strFilePath = newPath();
            doc.onDisk = {};
            QVERIFY(WriteStyleSheet(table, doc));
            QCOMPARE(readBytes(doc.strFilePath), file);
        }
    }
};

QTEST_GUILESS_MAIN(KeptLinesTest)
#include "test_keptlines.moc"

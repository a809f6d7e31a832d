/*
 * Saves a small document with SaveStyleSheet, then either loads the written file into a fresh
 * table or checks that the old file kept its bytes. One test crosses a list of texts with the
 * place a text takes and with the encoding, and works out beforehand which reason a refusal must
 * give. The other builds files of a size at the reader's limit. Messages land in a fake window
 * system, where the tests compare them.
 */
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "messages.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"
#include "textcodec.h"

#include <QFile>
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

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Field;

// A save never writes a file that Open refuses: every kind of character, in every place
// of the file and in every encoding, is either written into a file that reads back, or
// refused with the reason while the old file keeps its bytes. So is a file at the size
// limit of the reader.

namespace {

// The content of the document's file before the save. No save here writes these bytes, so finding
// them afterwards shows that a refused save left the file alone.
const QByteArray oldBytes("/* the file as it was */\r\n");

// Where a text goes into the document.
enum class Place { AdditionalText, Comment, FontFamily, HtmlTag, StyleName };

struct CharacterClass
{
    const char *name;
    QString text;
    // The places of a rule line where the reader would refuse the line that holds it.
    QList<Place> unreadableIn;
};

QList<CharacterClass> characterClasses()
{
    // Additional text is left out, since it stands outside the rule lines and may hold line breaks
    // and semicolons.
    const QList<Place> everywhere{Place::Comment, Place::FontFamily, Place::HtmlTag,
                                  Place::StyleName};
    // The two semicolon rows differ by what follows the semicolon. In a font family, a;b leaves
    // the piece b without a colon and the line is refused, while a;b:c leaves b:c, which passes.
    // In a comment both are refused, because the piece before the semicolon holds no colon.
    return {
        {"ASCII letters and digits", u"Az09"_s, {}},
        {"U+0000", u"a\u0000b"_s, {}},
        {"tab, vertical tab, form feed, escape, delete", u"\t\u000B\u000C\u001B\u007F"_s, {}},
        {"other C0 controls", u"\u0001\u0002\u001F"_s, {}},
        {"CR LF", u"a\r\nb"_s, everywhere},
        {"a lone LF", u"a\nb"_s, everywhere},
        {"a lone CR", u"a\rb"_s, everywhere},
        // A piece after a ";" must hold a ":"; the selector's ";" comes before the "{", and
        // its braces are taken out with the others.
        {"semicolon", u"a;b"_s, {Place::Comment, Place::FontFamily}},
        {"semicolon before a colon", u"a;b:c"_s, {Place::Comment}},
        {"braces", u"{a}"_s, {}},
        {"colon", u"a:b"_s, {}},
        {"comment marks and a backslash", u"/*\\*/"_s, {}},
        // The selector ends at the first space, and the tag must leave it its ".".
        {"space", u"a b"_s, {Place::HtmlTag}},
        {"Latin-1", u"\u00e9\u00ff"_s, {}},
        {"Windows-1252 above 0x7F", u"\u20ac\u2122\u0081"_s, {}},
        {"C1 controls that Windows-1252 lacks", u"\u0080\u009f"_s, {}},
        {"beyond Windows-1252", u"\u0142\u4e2d"_s, {}},
        {"a pair of surrogates", u"\U0001F600"_s, {}},
        {"a lone high surrogate", QString(QChar(0xD83D)) + u"x"_s, {}},
        {"a lone low surrogate", QString(QChar(0xDE00)), {}},
        {"a stray byte of UTF-8", QString(QChar(0xDCA9)), {}},
        {"byte order mark and noncharacters", u"\uFEFF\uFFFE\uFFFF"_s, {}},
        {"line and paragraph separators, next line", u"\u2028\u2029\u0085"_s, {}},
    };
}

} // namespace

class ReadableFileTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // A file holding the old bytes, as the document's file.
    QString oldFile()
    {
        const QString path = m_dir.filePath(u"doc%1.css"_s.arg(++m_files));
        // A failed write gives a null string, which the tests catch with isEmpty() before they
        // save.
        return writeBytes(path, oldBytes) ? path : QString();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each character class gives fifteen rows, five places times three encodings.
    void everyCharacter_isWrittenReadablyOrRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("refusal");
        const std::pair<const char *, FileEncoding> encodings[] = {
            {"UTF-8", FileEncoding::Utf8},
            {"Windows-1252", FileEncoding::Windows1252},
            {"UTF-16", FileEncoding::Utf16LE},
        };
        const std::pair<const char *, Place> places[] = {
            {"additional text", Place::AdditionalText}, {"comment", Place::Comment},
            {"font family", Place::FontFamily},         {"tag", Place::HtmlTag},
            {"style name", Place::StyleName},
        };
        const QString nul = u"U+0000"_s;
        const QString unreadable = u"would not read back"_s;
        const QString encoding1252 = u"Windows-1252"_s;
        for (const CharacterClass &c : characterClasses()) {
            for (const auto &[placeName, place] : places) {
                for (const auto &[encodingName, encoding] : encodings) {
                    QString refusal;
                    // The first match decides. U+0000 is refused whatever the place and encoding,
                    // an unreadable place whatever the encoding, and the last condition concerns
                    // Windows-1252 alone: U+0142 must be refused there but saved in UTF-8 and
                    // UTF-16. An empty refusal means that the save must succeed.
                    if (c.text.contains(QChar(0)))
                        refusal = nul;
                    else if (c.unreadableIn.contains(place))
                        refusal = unreadable;
                    else if (encoding == FileEncoding::Windows1252 &&
                             !TextCodec::isWindows1252(c.text))
                        refusal = encoding1252;
                    QTest::addRow("%s in the %s, %s", c.name, placeName, encodingName)
                        << c.text << int(place) << int(encoding) << refusal;
                }
            }
        }
    }
    void everyCharacter_isWrittenReadablyOrRefused()
    {
        QFETCH(QString, text);
        QFETCH(int, place);
        QFETCH(int, encoding);
        QFETCH(QString, refusal);
        StyleTable table;
        DocumentState doc;
        doc.encoding = FileEncoding(encoding);
        doc.byteOrderMark = doc.encoding == FileEncoding::Utf16LE;
        doc.strFilePath = oldFile();
        QVERIFY(!doc.strFilePath.isEmpty());
        const auto at = Place(place);
        if (at == Place::AdditionalText)
            doc.strAdditionalCSS = u"body {}\r\n"_s + text;
        // The places not under test get harmless texts (p, x, A and an empty comment), so that a
        // refusal can come from the tested place alone. The table must take the text as it is;
        // refusing it is left to the save.
        QVERIFY(table.AddStyle(
            ruleOf(at == Place::HtmlTag ? text : u"p"_s, at == Place::StyleName ? text : u"x"_s,
                   {{Field::FontFamily, at == Place::FontFamily ? text : u"A"_s},
                    {Field::Comment, at == Place::Comment ? text : QString()}})));

        FakeWindowSystem windows;
        const SaveAnswer saved = SaveStyleSheet(table, doc, windows);
        // A refusal gives one message. It is compared without its reason first, and the reason is
        // then searched for the expected words.
        if (!refusal.isEmpty()) {
            QCOMPARE(saved, SaveAnswer::Failed);
            QCOMPARE(withoutReasons(windows.messages), QList<Message>{saveFailureMessage()});
            QVERIFY2(reasonOf(windows.messages.first()).contains(refusal),
                     qPrintable(windows.messages.first().text));
            QCOMPARE(readBytes(doc.strFilePath), oldBytes);
            return;
        }
        QCOMPARE(saved, SaveAnswer::Saved);
        QCOMPARE(windows.messages, QList<Message>{});
        StyleTable back;
        DocumentState backDoc;
        const orvanta::model::Outcome<LoadReport> loaded =
            LoadStyleSheet(doc.strFilePath, back, backDoc);
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        // The row is counted but its texts are not compared, since the format drops some
        // characters: {a} comes back as a.
        QCOMPARE(back.Count(), 1);
    }

    // A file of exactly the size that the reader takes is written and opens; one byte more
    // is refused before the file changes. A file of that size opens, and its save, which
    // adds the section, is refused.
    void fileAtTheSizeLimit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("written at the limit") << u"at the limit"_s;
        QTest::newRow("one byte beyond the limit") << u"beyond"_s;
        QTest::newRow("opened at the limit, saved with the section") << u"opened"_s;
    }
    void fileAtTheSizeLimit()
    {
        QFETCH(QString, how);
        // What a save writes for a table without rules, with CR LF line ends. Its length is taken
        // off the limit to find the room for the additional text, so it must match the writer byte
        // for byte or the size checks below fail.
        const QByteArray section("/**Begin Orvanta*****************************************/\r\n"
                                 "/**1.1**/\r\n"
                                 "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n"
                                 "/**End Orvanta*****************************************/\r\n");
        // Lines of a kilobyte, and a last line that fills the room that is left.
        const auto filler = [](qsizetype size) {
            // For a size of 2500, two lines of 1024 characters fit and 452 times y follow without
            // a line break. The text is ASCII, so it takes one byte a character in the file.
            QString text;
            text.reserve(size);
            const QString line = QString(1022, u'x') + u"\r\n"_s;
            while (text.size() + line.size() <= size)
                text += line;
            text += QString(size - text.size(), u'y');
            return text;
        };
        StyleTable table;
        DocumentState doc;
        doc.strFilePath = oldFile();
        QVERIFY(!doc.strFilePath.isEmpty());
        QByteArray before = oldBytes;
        if (how == u"opened") {
            {
                // The inner block closes the file, and so flushes it, before LoadStyleSheet opens
                // it by its path.
                QFile file(doc.strFilePath);
                QVERIFY(file.open(QIODevice::WriteOnly));
                const QByteArray line = QByteArray(1022, 'x') + "\r\n";
                // With a limit of 256 MiB this writes 262,144 lines of 1024 bytes. The resize sets
                // the exact length even for a limit that is no multiple of a line.
                for (qint64 k = 0; k < maximumFileSize / line.size(); ++k)
                    QCOMPARE(file.write(line), line.size());
                QVERIFY(file.resize(maximumFileSize));
            }
            QVERIFY(LoadStyleSheet(doc.strFilePath, table, doc));
            before = readBytes(doc.strFilePath);
            QCOMPARE(before.size(), maximumFileSize);
        } else {
            // Section and text together come to the limit, or to one byte more.
            const qsizetype extra = how == u"beyond" ? 1 : 0;
            doc.strAdditionalCSS = filler(maximumFileSize - section.size() + extra);
        }

        FakeWindowSystem windows;
        const SaveAnswer saved = SaveStyleSheet(table, doc, windows);
        if (how != u"at the limit") {
            QCOMPARE(saved, SaveAnswer::Failed);
            QCOMPARE(withoutReasons(windows.messages), QList<Message>{saveFailureMessage()});
            QCOMPARE(reasonOf(windows.messages.first()),
                     u"The file would be larger than 256 MiB, and Orvanta could not open it "
                     "again."_s);
            QVERIFY(readBytes(doc.strFilePath) == before);
            return;
        }
        QCOMPARE(saved, SaveAnswer::Saved);
        QCOMPARE(QFileInfo(doc.strFilePath).size(), maximumFileSize);
        // A QString takes two bytes a character, so this lets go of a very large text before the
        // load builds another.
        doc.strAdditionalCSS.clear();
        StyleTable back;
        DocumentState backDoc;
        const orvanta::model::Outcome<LoadReport> loaded =
            LoadStyleSheet(doc.strFilePath, back, backDoc);
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        QCOMPARE(backDoc.strAdditionalCSS.size(), maximumFileSize - section.size());
    }
};

QTEST_GUILESS_MAIN(ReadableFileTest)
#include "test_readablefile.moc"

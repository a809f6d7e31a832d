/*
 * Loads style sheets from bytes or fixtures, saves them and compares the written bytes, or goes
 * from a table through a file into a second table. Two of the tests drive FileCommands, to see
 * Open and Save with their messages; the others call LoadStyleSheet and SaveStyleSheet directly
 * and set the document's path themselves. Table and DocumentState belong together: the table holds
 * the rules of the section, and the document carries the text outside it, the encoding, the byte
 * order mark and the line end. Both must come from the same load for a save to give the file back.
 */
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "filecommands.h"
#include "savestylesheet.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"

#include <QFile>
#include <QStringEncoder>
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

namespace {

// The 128 bytes from 0x80 to 0xFF in rising order. The bytes that can continue a UTF-8 character
// (0x80 to 0xBF) come before those that could begin one, so the run holds no valid UTF-8
// character.
QByteArray highBytes()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and the loop would not
    // end.
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.append(char(b));
    return bytes;
}

// The selector comes first and the fields follow in the order of allFields. fieldsFrom takes the
// same list without its first text, so the expected rows of the tests can serve as input and as
// result.
QStringList rowTexts(const StyleRule &rule)
{
    QStringList texts{rule.selector().toString()};
    for (const Field field : orvanta::model::allFields)
        texts.append(rule.field(field).toString());
    return texts;
}

// The order of the rows is kept, so comparing two of these lists also compares the order of the
// rules.
QList<QStringList> allRows(const StyleTable &table)
{
    QList<QStringList> rows;
    for (const StyleRule &rule : table.rows())
        rows.append(rowTexts(rule));
    return rows;
}

// A rule whose fields are the texts in their order.
StyleRule fieldsFrom(const QStringList &texts)
{
    StyleRule fields;
    for (const Field field : orvanta::model::allFields) {
        // A text is found by the index of its field, and a list that is too short leaves the
        // remaining fields unset instead of reading past its end.
        if (orvanta::model::fieldIndex(field) < texts.size())
            fields.setField(field, texts[orvanta::model::fieldIndex(field)]);
    }
    return fields;
}

} // namespace

// A file read and written again, as Open and then Save do it.
class RoundTripTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // The counter gives each call a name not used before, so the path names no file until a test
    // writes one. lossyTexts relies on this when it checks that a refused save created nothing.
    QString newPath() { return m_dir.filePath(QStringLiteral("doc%1.css").arg(++m_files)); }

    // True only when the file was saved and no message was shown. A test that expects a question
    // or a refusal therefore needs a window system of its own.
    static bool save(const StyleTable &table, DocumentState &doc)
    {
        FakeWindowSystem windows;
        return SaveStyleSheet(table, doc, windows) == SaveAnswer::Saved &&
               windows.messages.isEmpty();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A file in the form the program writes comes back byte for byte, in its own encoding.
    void bytesComeBack_data()
    {
        // Each row must already have the form a save gives it: statements such as @import first,
        // then the section, then the other text. Text standing in another place would be moved by
        // the save, and the bytes would differ for a reason this test is not about.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray high = highBytes();
        QTest::newRow("ASCII, with control characters")
            << QByteArray(sectionStart + "p.x {font-family:Arial;font-size:12pt;} /* a\tb */ \r\n" +
                          sectionEnd + "body {}\r\n\x01\x7f\t\r\n");
        // Some of these bytes, such as 0x81, have no printable character in Windows-1252. They
        // must survive in the selector's neighbours too: the font family, the comment and the
        // additional text.
        QTest::newRow("Windows-1252 with every byte from 0x80 to 0xFF")
            << QByteArray(sectionStart + "p.\xe9\xff {font-family:" + high + ";} /* " + high +
                          " */ \r\n" + sectionEnd + "/* " + high + " */\r\n");
        // Characters of two, three and four bytes, spread over the selector, two values, the
        // comment and the additional text. The same text is converted to UTF-16 further down.
        const QByteArray utf8Body = sectionStart +
                                    "p.\xce\xa9\xce\xbc {font-family:\xe4\xb8\xad\xe6\x96\x87;"
                                    "font-style:\xc5\x82;} /* \xf0\x9f\x98\x80 \xc3\xa9 */ \r\n" +
                                    sectionEnd + "/* \xe2\x82\xac */\r\n";
        QTest::newRow("UTF-8") << utf8Body;
        QTest::newRow("UTF-8 with the mark") << QByteArray("\xef\xbb\xbf" + utf8Body);
        // ASCII has the same bytes in UTF-8 and Windows-1252, so the mark alone says here that the
        // file is UTF-8. Dropping it on a save would show in this row.
        QTest::newRow("the mark and ASCII alone")
            << QByteArray("\xef\xbb\xbf" + sectionStart + "p.x {font-family:A;} \r\n" + sectionEnd);
        QTest::newRow("the mark, then bytes that are not UTF-8")
            << QByteArray("\xef\xbb\xbf" + sectionStart + "p.x {font-family:" + high + ";} \r\n" +
                          sectionEnd + high + "\r\n");
        QTest::newRow("empty section") << QByteArray(sectionStart + sectionEnd);
        // UTF-16 with its mark, either byte order.
        const QString wide = QString::fromUtf8(utf8Body);
        for (const auto &[name, codec] :
             {std::pair{"UTF-16 little endian", QStringConverter::Utf16LE},
              std::pair{"UTF-16 big endian", QStringConverter::Utf16BE}}) {
            // An encoder writes the mark once, at the start of its output, so each byte order
            // needs a new one. The conversion to QByteArray below makes it produce its bytes.
            QStringEncoder encode(codec, QStringEncoder::Flag::WriteBom);
            QTest::newRow(name) << QByteArray(encode(wide));
        }
        // A style sheet's @charset and @import statements stay before every rule.
        QTest::newRow("@charset and @import stay at the head") << QByteArray(
            "@charset \"utf-8\";\r\n/* the base */\r\n@import url(\"base.css\") screen;\r\n"
            "\r\n@import 'print.css' print; /* for paper */\r\n" +
            sectionStart + "p.x {font-family:A;} \r\n" + sectionEnd + "/* after */\r\nbody {}\r\n");
        // A UTF-8 file with a stray Latin-1 byte keeps it, and its UTF-8 text.
        QFile stray(QStringLiteral(ORVANTA_FIXTURES "/utf8-stray-byte.css"));
        QVERIFY(stray.open(QIODevice::ReadOnly));
        const QByteArray strayBytes = stray.readAll();
        // Cuts the fixture at the Begin marker and puts what stood before it at the end, which
        // gives the form that a save writes. The fixture must hold the marker: with an index of -1
        // the two cuts would be out of range.
        const qsizetype sectionAt = strayBytes.indexOf("/**Begin");
        QTest::newRow("UTF-8 with a stray byte, section first")
            << QByteArray(strayBytes.sliced(sectionAt) + strayBytes.first(sectionAt));
    }
    void bytesComeBack()
    {
        QFETCH(QByteArray, bytes);
        const QString path = newPath();
        QVERIFY(writeBytes(path, bytes));
        StyleTable table;
        DocumentState doc;
        // The load goes into a new table and document, and the path is set afterwards by the test,
        // so the save overwrites the very file that was read.
        QVERIFY(LoadStyleSheet(path, table, doc));
        doc.strFilePath = path;
        QVERIFY(save(table, doc));
        QCOMPARE(readBytes(path), bytes);
        // The encoding it was saved in is the one it reads back in.
        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(path, back, backDoc));
        // Equal bytes alone would not show that the reader judges them in the same way a second
        // time.
        QCOMPARE(backDoc.encoding, doc.encoding);
    }

    // Open then Save keeps the head of a style sheet before the section, where a browser
    // takes its imports: @layer and @namespace statements among them, names with escapes,
    // and the head of a minified sheet, whose line Open breaks after each statement and
    // says so.
    void head_staysBeforeTheSection_data()
    {
        // The columns are the file as opened, the file as saved, and the number of line breaks
        // that Open puts into the head. A count of 0 also means that Open shows no message.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("breaks");
        const QByteArray rule("p.x {font-family:A;} \r\n");
        // The file has no section. The save puts an empty one behind the last statement of the
        // head and before the first rule.
        QTest::newRow("@layer statements and @namespace")
            << QByteArray("@layer base;\r\n@import url(theme.css) layer(theme);\r\n"
                          "@namespace svg url(http://www.w3.org/2000/svg);\r\nbody {}\r\n")
            << QByteArray("@layer base;\r\n@import url(theme.css) layer(theme);\r\n"
                          "@namespace svg url(http://www.w3.org/2000/svg);\r\n" +
                          sectionStart + sectionEnd + "body {}\r\n")
            << 0;
        // In CSS, \69 is the letter i, and the m after it is no hexadecimal digit and so ends the
        // escape: the name reads as @import. The statement must be recognised as part of the head
        // and yet be written with its escape.
        QTest::newRow("an escaped name") << QByteArray("@\\69mport url(a.css);\r\n" + sectionStart +
                                                       rule + sectionEnd + "body {}\r\n")
                                         << QByteArray("@\\69mport url(a.css);\r\n" + sectionStart +
                                                       rule + sectionEnd + "body {}\r\n")
                                         << 0;
        // The one break comes after the @import statement. The licence comment that followed it on
        // the same line goes behind the section together with the rule.
        QTest::newRow("a minified sheet")
            << QByteArray("@import url(lato.css);/*! A licence\r\n * that runs on\r\n */"
                          ".ui{margin:0}\r\n")
            << QByteArray("@import url(lato.css);\r\n" + sectionStart + sectionEnd +
                          "/*! A licence\r\n * that runs on\r\n */.ui{margin:0}\r\n")
            << 1;
        // Two statements on one line need two breaks, one after @charset and one after @import.
        // Both statements move from behind the section to the front of it, the new breaks are LF
        // like those of the file, and the end still has no line break.
        QTest::newRow("a minified sheet with LF, after the section")
            << QByteArray(sectionStart + rule + sectionEnd +
                          "@charset \"utf-8\";@import url(lato.css);.ui{margin:0}")
                   .replace("\r\n", "\n")
            << QByteArray("@charset \"utf-8\";\r\n@import url(lato.css);\r\n" + sectionStart +
                          rule + sectionEnd + ".ui{margin:0}")
                   .replace("\r\n", "\n")
            << 2;
    }
    void head_staysBeforeTheSection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, written);
        QFETCH(int, breaks);
        const QString path = newPath();
        QVERIFY(writeBytes(path, bytes));
        StyleTable table;
        DocumentState doc;
        FakeWindowSystem windows;
        // FileCommands stands in for the user's Open and Save here, since the message about broken
        // head lines comes from Open and not from LoadStyleSheet, which just counts them in its
        // report.
        FileCommands commands(doc, table, windows, windows);
        commands.openFile(path);
        QVERIFY(doc.blnFileOpened);
        QCOMPARE(windows.messages,
                 breaks ? QList<Message>{headLinesBrokenMessage(breaks)} : QList<Message>{});
        commands.Save();
        QVERIFY(doc.blnFileSaved);
        QCOMPARE(readBytes(path), written);
        // The file as saved is read and saved again as it stands.
        StyleTable back;
        DocumentState backDoc;
        const orvanta::model::Outcome<LoadReport> loaded = LoadStyleSheet(path, back, backDoc);
        QVERIFY(loaded);
        // The breaks are in the file now, so a second read finds nothing left to break. Without
        // this, each Open would report and change the head again.
        QCOMPARE(loaded->brokenHeadLines, 0);
        QCOMPARE(backDoc.strAdditionalCSS, doc.strAdditionalCSS);
    }

    // UTF-8 whose stray bytes come to outnumber its characters (an edit removed them) is
    // written as it stands, without a mark: the next read takes it for Windows-1252, and
    // every byte is still there.
    void utf8WithMostlyStrayBytes_keepsItsBytes()
    {
        StyleTable table;
        DocumentState doc;
        doc.encoding = FileEncoding::Utf8;
        // A stray byte is held in the text as a low surrogate from U+DC80 on whose last two digits
        // are the byte: U+DCA9 is written as A9 and U+DCE9 as E9. That makes two stray bytes
        // against the one real character, the e acute.
        doc.strAdditionalCSS = QStringLiteral("/* \u00e9 */\r\n/* ") + QChar(0xDCA9) +
                               QChar(0xDCE9) + QStringLiteral(" */\r\n");
        doc.strFilePath = newPath();
        QVERIFY(save(table, doc));
        const QByteArray written = readBytes(doc.strFilePath);
        QCOMPARE(written, sectionStart + sectionEnd + "/* \xc3\xa9 */\r\n/* \xa9\xe9 */\r\n");
        // The save does not change the document's own encoding, though the next read will judge
        // the bytes differently.
        QCOMPARE(doc.encoding, FileEncoding::Utf8);
        QVERIFY(!doc.byteOrderMark);
        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(doc.strFilePath, back, backDoc));
        QCOMPARE(backDoc.encoding, FileEncoding::Windows1252);
        backDoc.strFilePath = newPath();
        // The second save starts from the Windows-1252 reading, where A9 and E9 are characters and
        // C3 A9 is two of them. Written in that encoding, they give the same bytes.
        QVERIFY(save(back, backDoc));
        QCOMPARE(readBytes(backDoc.strFilePath), written);
    }

    // Open then Save of a file that the program did not write keeps every byte outside the
    // section, though the rewritten rule lines change what a read makes of the file: a
    // declaration that the file format does not know goes, and with it the bytes that
    // decided the encoding. The next Open may read the file in another encoding; its bytes
    // stay the same through that Open and Save too.
    void openAndSave_keepsTheBytesOutsideTheSection_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("nextEncoding");
        // After the save, C3 A9 are the only bytes above 0x7F. They form one valid UTF-8 character
        // with no stray byte against it, so the next read takes the file for UTF-8.
        QTest::newRow("Windows-1252 whose additional text holds UTF-8 bytes")
            << QStringLiteral(ORVANTA_FIXTURES "/windows1252-utf8-lookalike.css")
            << int(FileEncoding::Windows1252)
            << QByteArray(sectionStart + "p.menu {font-family:Arial;} \r\n" + sectionEnd +
                          "/* Caf\xc3\xa9: the UTF-8 bytes of a word pasted into a Windows-1252 "
                          "file */\r\n.price {color:#800000;}\r\n")
            << int(FileEncoding::Utf8);
        // The reverse case: after the save a single A9 is left, which is no UTF-8 character, so
        // the next read takes the file for Windows-1252.
        QTest::newRow("UTF-8 with a stray byte, without its other characters")
            << QStringLiteral(ORVANTA_FIXTURES "/utf8-stray-byte-rewritten.css")
            << int(FileEncoding::Utf8)
            << QByteArray(sectionStart + "p.note {font-family:Fira Sans;} \r\n" + sectionEnd +
                          "/* Licence: (\xa9) 2024 */\r\nq {font-style:italic;}\r\n")
            << int(FileEncoding::Windows1252);
    }
    void openAndSave_keepsTheBytesOutsideTheSection()
    {
        QFETCH(QString, fixture);
        QFETCH(int, encoding);
        QFETCH(QByteArray, written);
        QFETCH(int, nextEncoding);
        const QString path = newPath();
        // Works on a copy, because Save overwrites the opened file and the fixture must stay as it
        // is. QFile::copy refuses an existing target, which newPath avoids.
        QVERIFY(QFile::copy(fixture, path));
        // The second round opens what the first one saved, with a new table and document, and
        // expects the other encoding. Both rounds are held to the same written bytes.
        for (const int expected : {encoding, nextEncoding}) {
            StyleTable table;
            DocumentState doc;
            FakeWindowSystem windows;
            FileCommands commands(doc, table, windows, windows);
            commands.openFile(path);
            QVERIFY(doc.blnFileOpened);
            QCOMPARE(int(doc.encoding), expected);
            commands.Save();
            QVERIFY(doc.blnFileSaved);
            QCOMPARE(windows.messages, QList<Message>{});
            QCOMPARE(windows.unexpected, 0);
            QCOMPARE(readBytes(path), written);
            // The document keeps the encoding it was read in.
            QCOMPARE(int(doc.encoding), expected);
            QVERIFY(!doc.byteOrderMark);
        }
    }

    // An edit that brings in a character Windows-1252 lacks re-encodes nothing the user
    // did not touch: the stray byte stays a byte, the UTF-8 text stays UTF-8.
    void utf8WithStrayByte_editKeepsEveryOtherByte_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("without the mark")
            << QStringLiteral(ORVANTA_FIXTURES "/utf8-stray-byte.css");
        QTest::newRow("with the mark")
            << QStringLiteral(ORVANTA_FIXTURES "/utf8-stray-byte-marked.css");
    }
    void utf8WithStrayByte_editKeepsEveryOtherByte()
    {
        QFETCH(QString, fixture);
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(fixture, table, doc));
        QCOMPARE(doc.encoding, FileEncoding::Utf8);
        // Makes sure before the edit that the multi-byte characters were decoded, so that a later
        // failure points to the save.
        QVERIFY(doc.strAdditionalCSS.contains(QStringLiteral("Z\u00fcrich Design \u2014")));
        // The comment needs U+0141 and U+017A, which Windows-1252 lacks. The new rule must be
        // written in UTF-8 without touching the lone A9 byte elsewhere.
        QVERIFY(table.AddStyle(ruleOf(QStringLiteral("p"), QStringLiteral("pl"),
                                      {{Field::FontFamily, QStringLiteral("Lato")},
                                       {Field::Comment, QStringLiteral("\u0141\u00f3d\u017a")}})));
        // A new path, so that the save leaves the fixture alone.
        doc.strFilePath = newPath();
        QVERIFY(save(table, doc));
        const QByteArray written = readBytes(doc.strFilePath);
        QVERIFY(written.contains("/* Licence: (\xa9) 2024 Z\xc3\xbcrich Design \xe2\x80\x94 see "
                                 "LICENSE \xe2\x86\x92 */\r\n"));
        QVERIFY(written.contains(
            "p.note {font-family:Fira Sans;} /* f\xc3\xbcr Z\xc3\xbcrich */ \r\n"));
        // The literal is split before the d because d is a hexadecimal digit: written together,
        // \xb3d would be read as one escape.
        QVERIFY(written.contains("/* \xc5\x81\xc3\xb3"
                                 "d\xc5\xba */"));
        // The name of the fixture decides the expectation: the mark must be there for the marked
        // file and missing for the other.
        QCOMPARE(written.startsWith("\xef\xbb\xbf"), fixture.contains(u"marked"));
    }

    // Any line end is read; every line is written back with the line end of the file's
    // first line break, and the file ends with one only when it did. The text before the
    // section follows it.
    void lineEndsComeBack_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("written");
        const QByteArray crlf("/* top */\r\n" + sectionStart + "p.a {font-family:A;} \r\n" +
                              sectionEnd + "body {}\r\n");
        // The line before the section goes behind it, in front of the text that already followed
        // the section.
        const QByteArray written(sectionStart + "p.a {font-family:A;} \r\n" + sectionEnd +
                                 "/* top */\r\nbody {}\r\n");
        QTest::newRow("CR LF") << crlf << written;
        QTest::newRow("LF") << QByteArray(crlf).replace("\r\n", "\n")
                            << QByteArray(written).replace("\r\n", "\n");
        QTest::newRow("CR") << QByteArray(crlf).replace("\r\n", "\r")
                            << QByteArray(written).replace("\r\n", "\r");
        // Takes the last CR LF off both texts, so the save must not add one.
        QTest::newRow("no break at the end") << crlf.chopped(2) << written.chopped(2);
        // The first break is the LF after a, so the CR LF after the End marker and after b come
        // back as LF. Counting which line end is more frequent would not be the same rule.
        QTest::newRow("LF first, then CR LF")
            << QByteArray("a\n" + QByteArray(sectionStart).replace("\r\n", "\n") + sectionEnd +
                          "b\r\n")
            << QByteArray(sectionStart + sectionEnd + "a\r\nb\r\n").replace("\r\n", "\n");
        QTest::newRow("section at the end without a break")
            << QByteArray(sectionStart + "p.a {font-family:A;} \r\n" + sectionEnd).chopped(2)
            << QByteArray(sectionStart + "p.a {font-family:A;} \r\n" + sectionEnd).chopped(2);
    }
    void lineEndsComeBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, written);
        const QString path = newPath();
        QVERIFY(writeBytes(path, bytes));
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(path, table, doc));
        doc.strFilePath = path;
        QVERIFY(save(table, doc));
        QCOMPARE(readBytes(path), written);
    }

    // A document keeps its encoding through an edit. An edit that brings in a character
    // that Windows-1252 cannot hold asks first, as the dialogs do; after Yes the document is
    // UTF-8 without the mark. Text whose Windows-1252 bytes would read as UTF-8 stays as it
    // is: the next read decides what the bytes are, and they stay the bytes they are.
    void editedDocumentEncoding_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("readAs");
        // Byte 80 is the euro sign in Windows-1252 and cannot stand alone in UTF-8, so this file
        // is read as Windows-1252.
        const QByteArray windows(sectionStart + sectionEnd + "/* \x80 */\r\n");
        const int windows1252 = int(FileEncoding::Windows1252);
        const int utf8 = int(FileEncoding::Utf8);
        // The e acute fits as the single byte E9, so no question is asked. The rule has no font
        // family, and its line still carries an empty font-family declaration.
        QTest::newRow("Windows-1252 with e acute stays")
            << windows << QStringLiteral("\u00e9") << false
            << QByteArray(sectionStart + "p.x {font-family:;} /* \xe9 */ \r\n" + sectionEnd +
                          "/* \x80 */\r\n")
            << windows1252;
        // The whole document changes its encoding, not just the new rule: the euro sign, read from
        // byte 80, is written as E2 82 AC.
        QTest::newRow("Windows-1252 with l with stroke becomes UTF-8 after Yes")
            << windows << QStringLiteral("\u0142") << true
            << QByteArray(sectionStart + "p.x {font-family:;} /* \xc5\x82 */ \r\n" + sectionEnd +
                          "/* \xe2\x82\xac */\r\n")
            << utf8;
        QTest::newRow("Windows-1252 with Chinese becomes UTF-8 after Yes")
            << windows << QStringLiteral("\u4e2d") << true
            << QByteArray(sectionStart + "p.x {font-family:;} /* \xe4\xb8\xad */ \r\n" +
                          sectionEnd + "/* \xe2\x82\xac */\r\n")
            << utf8;
        // In Windows-1252, "\u00d4\u00b7" is the bytes D4 B7, the UTF-8 of U+0537: twice
        // that outnumbers the one byte 80 that is not UTF-8, and reads back as UTF-8.
        QTest::newRow("Windows-1252 whose bytes read as UTF-8 stays Windows-1252")
            << windows << QStringLiteral("\u00d4\u00b7\u00d4\u00b7") << false
            << QByteArray(sectionStart + "p.x {font-family:;} /* \xd4\xb7\xd4\xb7 */ \r\n" +
                          sectionEnd + "/* \x80 */\r\n")
            << utf8;
        // Here one UTF-8 character stands against the one stray byte 80. The UTF-8 characters must
        // outnumber the stray bytes, so a tie stays Windows-1252.
        QTest::newRow("Windows-1252 bytes that still read as Windows-1252 stay")
            << windows << QStringLiteral("\u00d4\u00b7") << false
            << QByteArray(sectionStart + "p.x {font-family:;} /* \xd4\xb7 */ \r\n" + sectionEnd +
                          "/* \x80 */\r\n")
            << windows1252;
        const QByteArray utf8Text(sectionStart + sectionEnd + "/* \xc3\xa9 */\r\n");
        // The document's encoding decides, not the smallest one that could hold the text, so the u
        // with diaeresis takes two bytes.
        QTest::newRow("UTF-8 stays UTF-8 though Windows-1252 could hold it")
            << utf8Text << QStringLiteral("\u00fc") << false
            << QByteArray(sectionStart + "p.x {font-family:;} /* \xc3\xbc */ \r\n" + sectionEnd +
                          "/* \xc3\xa9 */\r\n")
            << utf8;
        QTest::newRow("the mark stays")
            << QByteArray("\xef\xbb\xbf" + sectionStart + sectionEnd) << QStringLiteral("\u00e9")
            << false
            << QByteArray("\xef\xbb\xbf" + sectionStart +
                          "p.x {font-family:;} /* \xc3\xa9 */ \r\n" + sectionEnd)
            << utf8;
        // The euro sign belongs to Windows-1252, so it becomes byte 80 without a question. The
        // file has no line break to copy, so the section gets CR LF, and the text still ends
        // without one.
        QTest::newRow("a file without the section")
            << QByteArray("/* \xe9 */") << QStringLiteral("\u20ac") << false
            << QByteArray(sectionStart + "p.x {font-family:;} /* \x80 */ \r\n" + sectionEnd +
                          "/* \xe9 */")
            << windows1252;
    }
    void editedDocumentEncoding()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, comment);
        QFETCH(bool, asked);
        QFETCH(QByteArray, written);
        QFETCH(int, readAs);
        const QString path = newPath();
        QVERIFY(writeBytes(path, original));
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(path, table, doc));
        FakeWindowSystem windows;
        windows.answers = {MsgAnswer::Yes};
        // The question must come before the save. SaveStyleSheet refuses a Windows-1252 document
        // that holds a character the encoding lacks, and the Yes given here is what turns the
        // document into UTF-8. The rows that ask nothing leave the answer unused.
        QVERIFY(ConfirmEncoding(doc, windows, {comment}));
        QCOMPARE(windows.messages, asked ? QList<Message>{encodingQuestion()} : QList<Message>{});
        QVERIFY(table.AddStyle(
            ruleOf(QStringLiteral("p"), QStringLiteral("x"), {{Field::Comment, comment}})));
        doc.strFilePath = path;
        QVERIFY(save(table, doc));
        QCOMPARE(readBytes(path), written);

        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(path, back, backDoc));
        QCOMPARE(int(backDoc.encoding), readAs);
        // Nothing was lost: read in the encoding it was saved in, the file is the document.
        if (backDoc.encoding == doc.encoding) {
            // The texts can be compared only when both readings agree. In the row with D4 B7
            // twice, the second reading sees U+0537 where the document has two characters, though
            // the bytes are the same.
            QCOMPARE(allRows(back), allRows(table));
            QCOMPARE(backDoc.strAdditionalCSS, doc.strAdditionalCSS);
        }
        // Saved again as it was read, it keeps its bytes.
        backDoc.strFilePath = newPath();
        QVERIFY(save(back, backDoc));
        QCOMPARE(readBytes(backDoc.strFilePath), written);
    }

    // A table free of the characters the format cannot carry reads back row for row.
    void rowsComeBack()
    {
        StyleTable table;
        // Each row is a selector and eleven field texts. Empty texts are spelled out, because
        // allRows gives a text for every field and the lists must have equal length.
        const QList<QStringList> rows{
            {QStringLiteral("h1.title"),
             QStringLiteral("Arial,Helvetica"),
             QStringLiteral("18"),
             QStringLiteral("bold"),
             {},
             {},
             {},
             {},
             {},
             QStringLiteral("#000080"),
             {},
             QStringLiteral("Page title")},
            {QStringLiteral(".note"), QStringLiteral("  Times New Roman ,serif "),
             QStringLiteral("-3"), QStringLiteral("700"), QStringLiteral("optional"),
             QStringLiteral("underline overline"), QStringLiteral("normal"),
             QStringLiteral("1.5em"), QStringLiteral("99999999999"), QStringLiteral("#333333"),
             QStringLiteral("#FFFFCC"), QStringLiteral("see: the other note")},
            {QStringLiteral("div.box.wide"),
             {},
             QStringLiteral("x-small"),
             {},
             {},
             {},
             QStringLiteral("0"),
             {},
             {},
             {},
             {},
             {}},
            {QStringLiteral("p.\u00e9\u0142\u4e2d"),
             QStringLiteral("\u5b8b\u4f53"),
             {},
             {},
             QStringLiteral("\titalic"),
             {},
             {},
             {},
             {},
             {},
             {},
             QStringLiteral("\u03a9 \U0001F600 a*b/c")},
            {QStringLiteral("."), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
        };
        for (const QStringList &row : rows) {
            // The table keeps the tag and the style name apart. The selectors with two dots, and
            // with a dot alone, must come back whole from the two parts.
            const SelectorParts parts = StyleTable::SplitSelector(row.first());
            QVERIFY(table.AddStyle(
                withSelector(fieldsFrom(row.mid(1)), parts.htmlTag, parts.styleName)));
        }
        // Checked before the save, so that a difference found later comes from the file and not
        // from adding the rules.
        QCOMPARE(allRows(table), rows);
        // Changes the order before the save. The rows are compared with the sorted table at the
        // end, so the file must carry the order the table has at that moment.
        table.SortByColumn(3);

        DocumentState doc;
        // The additional text holds a Begin marker with no End marker. The real section is written
        // first, so the reader must leave this second marker as ordinary text.
        doc.strAdditionalCSS =
            QStringLiteral("body {margin:0;}\r\n"
                           "/**Begin Orvanta*****************************************/\r\n"
                           "\r\n");
        doc.strFilePath = newPath();
        QVERIFY(save(table, doc));

        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(doc.strFilePath, back, backDoc));
        QCOMPARE(allRows(back), allRows(table));
        QCOMPARE(backDoc.strAdditionalCSS, doc.strAdditionalCSS);
    }

    // What the format cannot carry, and what comes back instead. An empty result means
    // that the reader would refuse the line: the save is refused, with the reason.
    void lossyTexts_data()
    {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("readBack");
        // Builds a full row from the few fields that matter: the others are empty, and each text
        // is placed by the index of its field. The expected rows are built in the same way, so
        // both have the same length.
        auto row = [](const QString &selector,
                      std::initializer_list<std::pair<Field, QString>> values) {
            QStringList texts(orvanta::model::FieldCount);
            for (const auto &[field, text] : values)
                texts[orvanta::model::fieldIndex(field)] = text;
            return QStringList{selector} + texts;
        };
        const QString px = QStringLiteral("p.x");
        // The letters pt are taken out wherever they stand in these fields, so optimal becomes
        // oimal. For 1.5pt the letters go first and 1.5 is then rounded to 2.
        QTest::newRow("typed pt goes, then the number is rounded")
            << row(px, {{Field::FontSize, QStringLiteral("12pt")},
                        {Field::LineHeight, QStringLiteral("1.5pt")},
                        {Field::WordSpacing, QStringLiteral("optimal")}})
            << row(px, {{Field::FontSize, QStringLiteral("12")},
                        {Field::LineHeight, QStringLiteral("2")},
                        {Field::WordSpacing, QStringLiteral("oimal")}});
        QTest::newRow("spaces around optional texts and the comment go")
            << row(px, {{Field::FontWeight, QStringLiteral(" bold ")},
                        {Field::Comment, QStringLiteral("  c  ")}})
            << row(px, {{Field::FontWeight, QStringLiteral("bold")},
                        {Field::Comment, QStringLiteral("c")}});
        // The piece between the closing brace and the semicolon is the start of the comment with
        // a, and it holds no colon.
        QTest::newRow("semicolon in the comment")
            << row(px, {{Field::Comment, QStringLiteral("a;b")}}) << QStringList();
        // The colon in note: a makes the piece before the semicolon pass as a declaration, so the
        // line is readable. What is left for the comment is b.
        QTest::newRow("semicolon in the comment after a colon")
            << row(px, {{Field::Comment, QStringLiteral("note: a;b")}})
            << row(px, {{Field::Comment, QStringLiteral("b")}});
        QTest::newRow("semicolon in the font family")
            << row(px, {{Field::FontFamily, QStringLiteral("a;b")}}) << QStringList();
        // The value ends at its second colon, so font-family:a:b gives a.
        QTest::newRow("colon in a value") << row(px, {{Field::FontFamily, QStringLiteral("a:b")}})
                                          << row(px, {{Field::FontFamily, QStringLiteral("a")}});
        // Braces and comment marks are removed and the rest is trimmed. The space before the
        // closing mark and the one before the brace both stay, hence the two spaces between x and
        // y.
        QTest::newRow("braces and comment markers")
            << row(px, {{Field::FontFamily, QStringLiteral("{a}")},
                        {Field::Comment, QStringLiteral("/* x */ {y}")}})
            << row(px, {{Field::FontFamily, QStringLiteral("a")},
                        {Field::Comment, QStringLiteral("x  y")}});
        QTest::newRow("space in the selector")
            << row(QStringLiteral("p.my class"), {}) << row(QStringLiteral("p.my"), {});
        // The selector ends at the first space, which is the first character here, so nothing is
        // left of it.
        QTest::newRow("selector beginning with a space")
            << row(QStringLiteral(" p.x"), {}) << QStringList();
    }
    void lossyTexts()
    {
        QFETCH(QStringList, row);
        QFETCH(QStringList, readBack);
        StyleTable table;
        const SelectorParts parts = StyleTable::SplitSelector(row.first());
        QVERIFY(
            table.AddStyle(withSelector(fieldsFrom(row.mid(1)), parts.htmlTag, parts.styleName)));
        // The table holds the texts unchanged; what is lost is lost on the way through the file.
        QCOMPARE(rowTexts(table.row(0)), row);
        DocumentState doc;
        doc.strFilePath = newPath();
        if (readBack.isEmpty()) {
            FakeWindowSystem windows;
            QCOMPARE(SaveStyleSheet(table, doc, windows), SaveAnswer::Failed);
            QCOMPARE(windows.messages.size(), 1);
            // The message must name the rule by its selector, so that the user can find it among
            // the others.
            QVERIFY2(windows.messages.first().text.contains(
                         u"\r\nThe line of the rule %1 would not read back: "_s.arg(row.first())),
                     qPrintable(windows.messages.first().text));
            QVERIFY(!QFile::exists(doc.strFilePath));
            return;
        }
        // These losses come without a message, since save() accepts none.
        QVERIFY(save(table, doc));

        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(doc.strFilePath, back, backDoc));
        QCOMPARE(allRows(back), QList<QStringList>{readBack});
    }

    // The additional text ends as it ends: no line break is added after it.
    void additionalText_keepsItsEnd()
    {
        StyleTable table;
        DocumentState doc;
        doc.strAdditionalCSS = QStringLiteral("a {}\nb {}");
        doc.strFilePath = newPath();
        QVERIFY(save(table, doc));
        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(doc.strFilePath, back, backDoc));
        // The text ends without a break as before, but its inner LF comes back as CR LF, the line
        // end of a new document.
        QCOMPARE(backDoc.strAdditionalCSS, QStringLiteral("a {}\r\nb {}"));
    }

    // More rows than a 16-bit count holds, and positions in a line beyond 32,767.
    void largeDocumentsComeBack()
    {
        StyleTable table;
        const int rows = 40000;
        for (int k = 0; k < rows; ++k) {
            QVERIFY(table.AddStyle(ruleOf(QStringLiteral("p"), QStringLiteral("r%1").arg(k),
                                          {{Field::FontFamily, QStringLiteral("Arial")},
                                           {Field::FontSize, QString::number(k)}})));
        }
        const QString longName(40000, u'n');
        const QString longFamily(40000, u'f');
        QVERIFY(table.AddStyle(ruleOf(QStringLiteral("td"), longName,
                                      {{Field::FontFamily, longFamily},
                                       {Field::FontSize, QStringLiteral("9")},
                                       {Field::Comment, longFamily}})));
        DocumentState doc;
        doc.strAdditionalCSS = QStringLiteral("body {}\r\n");
        doc.strFilePath = newPath();
        QVERIFY(save(table, doc));
        // One line for each of the 40,000 rules and one for the long rule, four for the section
        // (Begin, version, notice and End) and one for the additional text: 40,006 in all.
        QCOMPARE(readBytes(doc.strFilePath).count("\r\n"), rows + 1 + 4 + 1);

        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(doc.strFilePath, back, backDoc));
        QCOMPARE(back.Count(), rows + 1);
        QCOMPARE(allRows(back), allRows(table));
        QCOMPARE(backDoc.strAdditionalCSS, doc.strAdditionalCSS);
    }
};

QTEST_GUILESS_MAIN(RoundTripTest)
#include "test_roundtrip.moc"

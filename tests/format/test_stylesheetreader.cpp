/*
 * Drives LoadStyleSheet and ParseStyleRule with small style sheets and checks the table rows, the
 * additional text and the failure reasons they give. Most cases write their bytes to a new file in
 * a temporary folder, load it into a fresh StyleTable and DocumentState, and compare the whole
 * result as string lists. A function ending in _data fills the rows that the test of the same name
 * then runs through one at a time. Signal spies are attached before the load, since they record
 * only what is emitted after they are made. A failed load is expected to leave the document
 * untouched while the table keeps the rows read so far.
 */
#include "documentstate.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
using orvanta::model::StyleRule;

namespace {

// The reader compares the marker and notice lines as whole lines, letter case included. Test rows
// below add a space or change the case to show that the line is then no longer recognised, so edit
// these texts only together with the reader.
const QByteArray beginLine("/**Begin Orvanta*****************************************/");
const QByteArray endLine("/**End Orvanta*****************************************/");
const QByteArray versionLine("/**1.1**/");
const QByteArray noticeLine("/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/");
const QByteArray header = beginLine + "\r\n" + versionLine + "\r\n" + noticeLine + "\r\n";

// Gives the selector followed by the fields in allFields order, the same shape that row() builds,
// so that one comparison covers a whole table row.
QStringList rowTexts(const StyleRule &rule)
{
    QStringList texts{rule.selector().toString()};
    for (const Field field : orvanta::model::allFields)
        texts.append(rule.field(field).toString());
    return texts;
}

// Lists the selectors in table order. A test with a local variable of the same name has to call
// this as ::selectors.
QStringList selectors(const StyleTable &table)
{
    QStringList result;
    for (const StyleRule &rule : table.rows())
        result.append(rule.selector().toString());
    return result;
}

// A selector and the eleven fields, empty where the list gives nothing.
QStringList row(const QString &selector, QStringList fields = {})
{
    // Two given fields are padded with nine empty ones, so with the selector the list holds twelve
    // texts. A list that is already longer than FieldCount is not cut, and the comparison then
    // fails on its length.
    while (fields.size() < orvanta::model::FieldCount)
        fields.append(QString());
    return QStringList{selector} + fields;
}

// Leaves the selector out, because ParseStyleRule fills the fields only and the selector is set
// elsewhere.
QStringList fieldTexts(const StyleRule &rule)
{
    QStringList texts;
    for (const Field field : orvanta::model::allFields)
        texts.append(rule.field(field).toString());
    return texts;
}

// The eleven field texts, empty where not given.
QStringList fieldList(std::initializer_list<std::pair<Field, QString>> values)
{
    // Starts with FieldCount empty strings and places each text by its field index. The pairs may
    // therefore come in any order, and if a field is given twice the later text stands.
    QStringList texts(orvanta::model::FieldCount);
    for (const auto &[field, text] : values)
        texts[orvanta::model::fieldIndex(field)] = text;
    return texts;
}

} // namespace

// How a style sheet file becomes rows and additional text, and when a read fails.
class StyleSheetReaderTest : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests create, the pipe and the link included, and removes the folder
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    // Numbers the files read1.css, read2.css and so on, so that no data row finds the bytes of an
    // earlier one.
    int m_files = 0;

    // Writes the bytes without text translation, so CR, LF and stray bytes reach the disk exactly
    // as given. It stops with qFatal because QVERIFY leaves by a plain return, which a function
    // with a result cannot use. The file is closed by the time the caller gets the path.
    QString fileWith(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("read%1.css").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Qt Test runs this slot before the others and skips them if it fails, so the later tests can
    // rely on the folder being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void workedExample()
    {
        StyleTable table;
        DocumentState doc;
        // Has to exist before the load, or the emission it is meant to count would be over.
        QSignalSpy replaced(&doc, &DocumentState::additionalTextReplaced);
        QVERIFY(LoadStyleSheet(QStringLiteral(ORVANTA_FIXTURES "/worked-example.css"), table, doc));
        QCOMPARE(table.Count(), 3);
        QCOMPARE(rowTexts(table.row(0)),
                 row(QStringLiteral("h1.title"), {QStringLiteral("Arial,Helvetica"),
                                                  QStringLiteral("18"),
                                                  QStringLiteral("bold"),
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  QStringLiteral("#000080"),
                                                  {},
                                                  QStringLiteral("Page title")}));
        QCOMPARE(rowTexts(table.row(1)),
                 row(QStringLiteral("p.note"), {QStringLiteral("Times New Roman"),
                                                QStringLiteral("10"),
                                                {},
                                                QStringLiteral("italic"),
                                                QStringLiteral("underline"),
                                                QStringLiteral("14"),
                                                QStringLiteral("normal"),
                                                QStringLiteral("2"),
                                                QStringLiteral("#333333"),
                                                QStringLiteral("#ffffcc"),
                                                {}}));
        QCOMPARE(rowTexts(table.row(2)),
                 row(QStringLiteral("td.small"), {QStringLiteral("Verdana"),
                                                  QStringLiteral("x-small"),
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  QStringLiteral("Table cells")}));
        // The file ends without a line break, and so does its additional text.
        const QString additional = QStringLiteral("body {margin:0;}\r\na:hover {color:#ff0000;}");
        QCOMPARE(doc.strAdditionalCSS, additional);
        // Exactly one emission is expected for a load, however many pieces the text was put
        // together from.
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.first().first().toString(), additional);
        // Plain ASCII is UTF-8.
        QCOMPARE(doc.encoding, FileEncoding::Utf8);
        QCOMPARE(doc.byteOrderMark, false);
        QCOMPARE(doc.lineEnd, LineEnd::CrLf);
    }

    // The declaration text of one rule line, from the style name on.
    void parseStyleRule_data()
    {
        // Each row pairs the text handed to ParseStyleRule with all eleven fields it should give.
        // The rows together pin down the grammar: skip to the first brace, split at semicolons,
        // take the last piece as the comment and the others as name:value.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("worked example")
            << QStringLiteral("title {font-family:Arial,Helvetica;font-size:18pt;font-weight:bold;"
                              "color:#000080;} /* Page title */ ")
            << fieldList({{Field::FontFamily, QStringLiteral("Arial,Helvetica")},
                          {Field::FontSize, QStringLiteral("18")},
                          {Field::FontWeight, QStringLiteral("bold")},
                          {Field::FontColor, QStringLiteral("#000080")},
                          {Field::Comment, QStringLiteral("Page title")}});
        // The expected texts are listed by position and not by field, so this row also fixes the
        // order of allFields. The eleventh is the comment, which is empty because only "} "
        // follows the last semicolon.
        QTest::newRow("all ten names")
            << QStringLiteral(
                   "x {font-family:a;font-size:1pt;font-weight:b;font-style:c;text-decoration:d;"
                   "line-height:2pt;letter-spacing:3pt;word-spacing:4pt;color:e;"
                   "background-color:f;} ")
            << QStringList{QStringLiteral("a"),
                           QStringLiteral("1"),
                           QStringLiteral("b"),
                           QStringLiteral("c"),
                           QStringLiteral("d"),
                           QStringLiteral("2"),
                           QStringLiteral("3"),
                           QStringLiteral("4"),
                           QStringLiteral("e"),
                           QStringLiteral("f"),
                           QString()};
        // The piece after the last semicolon is the comment, and with no semicolon that is
        // everything inside the braces. The declaration is thus not applied, and this is a
        // success, not a failure.
        QTest::newRow("no semicolon: all of it is the comment")
            << QStringLiteral("x {font-family:Arial}")
            << fieldList({{Field::Comment, QStringLiteral("font-family:Arial")}});
        // After the split the piece is " font-size:12pt". Its name, with the space in front,
        // matches none of the known ones, but it has a colon, so it is skipped and the rule still
        // parses.
        QTest::newRow("a space before the name hides it")
            << QStringLiteral("x {font-family:Arial; font-size:12pt;}")
            << fieldList({{Field::FontFamily, QStringLiteral("Arial")}});
        QTest::newRow("names count letter case")
            << QStringLiteral("x {Font-Size:12pt;COLOR:red;}") << fieldList({});
        QTest::newRow("unknown names are ignored")
            << QStringLiteral("x {margin:0;font-weight:bold;}")
            << fieldList({{Field::FontWeight, QStringLiteral("bold")}});
        // Only lower-case "pt" is taken out: "1PTpt" loses its last two letters and keeps "1PT".
        QTest::newRow("upper-case PT stays")
            << QStringLiteral("x {font-size:12PT;line-height:3Pt;letter-spacing:1PTpt;}")
            << fieldList({{Field::FontSize, QStringLiteral("12PT")},
                          {Field::LineHeight, QStringLiteral("3Pt")},
                          {Field::LetterSpacing, QStringLiteral("1PT")}});
        // The space in " 12" survives the parser. It is the table that later turns such a text
        // into a plain number, as measureValues_passThroughTheTable shows.
        QTest::newRow("values are not trimmed")
            << QStringLiteral("x {font-size: 12pt;font-style: italic ;}")
            << fieldList({{Field::FontSize, QStringLiteral(" 12")},
                          {Field::FontStyle, QStringLiteral(" italic ")}});
        // The removal works on the letters and not on a trailing unit: "optimal" becomes "oimal".
        // It is one pass, so "pptt" loses its middle "pt" and the "pt" that then forms stays. Font
        // family and font style are not measures and keep theirs.
        QTest::newRow("every pt of a measure goes, and only there")
            << QStringLiteral("x {word-spacing:optimal;letter-spacing:1ptpt;font-style:optional;"
                              "line-height:pptt;font-family:Opt pt;}")
            << fieldList({{Field::WordSpacing, QStringLiteral("oimal")},
                          {Field::LetterSpacing, QStringLiteral("1")},
                          {Field::FontStyle, QStringLiteral("optional")},
                          {Field::LineHeight, QStringLiteral("pt")},
                          {Field::FontFamily, QStringLiteral("Opt pt")}});
        // Inside one rule the last value wins, the opposite of two rule lines with the same
        // selector, where the first one counts.
        QTest::newRow("a later piece replaces an earlier one")
            << QStringLiteral("x {color:red;font-size:1pt;color:blue;}")
            << fieldList({{Field::FontSize, QStringLiteral("1")},
                          {Field::FontColor, QStringLiteral("blue")}});
        // Splitting "font-family:a:b:c" at its colons leaves "a" as the value; the rest is dropped
        // without an error.
        QTest::newRow("a value ends at the next colon")
            << QStringLiteral("x {font-family:a:b:c;color:#fff:x;}")
            << fieldList({{Field::FontFamily, QStringLiteral("a")},
                          {Field::FontColor, QStringLiteral("#fff")}});
        // A piece needs its colon but not a value. "color:" sets the empty text, whereas a piece
        // without a colon fails the whole rule.
        QTest::newRow("empty values")
            << QStringLiteral("x {font-family:;color:;}") << fieldList({});
        QTest::newRow("a comment keeps its colons")
            << QStringLiteral("x {font-family:a;} /* note: see below */ ")
            << fieldList({{Field::FontFamily, QStringLiteral("a")},
                          {Field::Comment, QStringLiteral("note: see below")}});
        // Markers and braces are removed wherever they stand, and only the ends are trimmed
        // afterwards. Where a marker stood between two spaces both remain, hence the double spaces
        // in "one  two  three".
        QTest::newRow("comment markers and braces go")
            << QStringLiteral("x {font-family:a;} /* one /* {two} */ three */ ")
            << fieldList({{Field::FontFamily, QStringLiteral("a")},
                          {Field::Comment, QStringLiteral("one  two  three")}});
        QTest::newRow("braces inside a value go")
            << QStringLiteral("x {font-family:a{b}c;}")
            << fieldList({{Field::FontFamily, QStringLiteral("abc")}});
        // A closing brace does not end the rule. It is only taken out, so "a}b" gives "ab" and the
        // text after it is still split at semicolons.
        QTest::newRow("a brace in a later piece: the earlier ones stand")
            << QStringLiteral("x {font-size:12pt;color:red;font-family:a}b;} /* c */ ")
            << fieldList({{Field::FontFamily, QStringLiteral("ab")},
                          {Field::FontSize, QStringLiteral("12")},
                          {Field::FontColor, QStringLiteral("red")},
                          {Field::Comment, QStringLiteral("c")}});
        // Braces are gone before names are compared and before "pt" is removed: "colo{r" is read
        // as "color", and "{}2pt" becomes "2".
        QTest::newRow("a brace inside a name")
            << QStringLiteral("x {font-family:a;colo{r:blue;line-height:{}2pt;}")
            << fieldList({{Field::FontFamily, QStringLiteral("a")},
                          {Field::LineHeight, QStringLiteral("2")},
                          {Field::FontColor, QStringLiteral("blue")}});
        QTest::newRow("names out of order around a brace")
            << QStringLiteral("x {color:red;font-family:{a};font-size:1pt;}")
            << fieldList({{Field::FontFamily, QStringLiteral("a")},
                          {Field::FontSize, QStringLiteral("1")},
                          {Field::FontColor, QStringLiteral("red")}});
        // Nothing before the first "{" is looked at. Were it split as well, the piece "x" would
        // have no colon and the rule would fail.
        QTest::newRow("text before the first brace is skipped")
            << QStringLiteral("x;y:z {font-family:a;}")
            << fieldList({{Field::FontFamily, QStringLiteral("a")}});
        // Only spaces are trimmed from the ends of the comment, so the tabs inside the markers are
        // kept.
        QTest::newRow("tabs are not trimmed from the comment")
            << QStringLiteral("x {font-family:a;} /*\tc\t*/ ")
            << fieldList({{Field::FontFamily, QStringLiteral("a")},
                          {Field::Comment, QStringLiteral("\tc\t")}});
        // Three spaces count as something between the braces, so the rule parses and its comment
        // trims to the empty text. Compare "x {}" among the failures, where nothing is left.
        QTest::newRow("spaces alone are a comment") << QStringLiteral("x {   }") << fieldList({});
        // The closing brace is not required; the comment ends where the text does.
        QTest::newRow("comment without braces after it")
            << QStringLiteral("x { /* c */") << fieldList({{Field::Comment, QStringLiteral("c")}});
    }
    void parseStyleRule()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        StyleRule parsed;
        QVERIFY(ParseStyleRule(text, parsed));
        QCOMPARE(fieldTexts(parsed), fields);
    }

    void parseStyleRule_failures_data()
    {
        // Each text must be refused. There are three grounds: no opening brace, nothing left once
        // the braces are removed, or a piece before the last semicolon that has no colon.
        QTest::addColumn<QString>("text");
        QTest::newRow("no brace") << QStringLiteral("x font-family:a;");
        QTest::newRow("nothing left after the braces") << QStringLiteral("x {}");
        QTest::newRow("braces alone") << QStringLiteral("x {}}{");
        // The split gives "font-family:a", "" and "}". The empty middle piece has no colon, and
        // that alone is enough to refuse the rule.
        QTest::newRow("empty piece") << QStringLiteral("x {font-family:a;;}");
        QTest::newRow("first piece empty") << QStringLiteral("x {;}");
        QTest::newRow("piece of spaces") << QStringLiteral("x {font-family:a; ;}");
        QTest::newRow("stray word") << QStringLiteral("x {font-family:a;bold;}");
        // With its brace removed the piece is "bc", still without a colon, so a brace does not
        // excuse a stray word.
        QTest::newRow("stray word with a brace") << QStringLiteral("x {font-family:a;b}c;}");
        QTest::newRow("stray word before a brace") << QStringLiteral("x {bold;font-family:{a};}");
        QTest::newRow("semicolon in the comment")
            << QStringLiteral("x {font-family:a;} /* a;b */ ");
    }
    void parseStyleRule_failures()
    {
        QFETCH(QString, text);
        StyleRule parsed;
        QVERIFY(!ParseStyleRule(text, parsed));
    }

    // Fields that no piece names keep what they held; the comment is always set.
    void parseStyleRule_keepsUnnamedFields()
    {
        // Every field starts out as "kept", so any field the parser clears or writes without being
        // told to shows up in the comparison.
        StyleRule fields = ruleOf(u"p", u"x");
        for (const Field field : orvanta::model::allFields)
            fields.setField(field, QStringLiteral("kept"));
        QVERIFY(ParseStyleRule(u"x {color:red;}", fields));
        QStringList expected(orvanta::model::FieldCount, QStringLiteral("kept"));
        expected[orvanta::model::fieldIndex(Field::FontColor)] = QStringLiteral("red");
        // Only "}" follows the last semicolon, which makes the comment empty, and that empty text
        // replaces what the field held. A caller that wants no leftovers in the other fields has
        // to pass a blank rule.
        expected[orvanta::model::fieldIndex(Field::Comment)] = QString();
        QCOMPARE(fieldTexts(fields), expected);
        // The "x" in front of the brace is not taken as a selector; the rule keeps the one it came
        // with.
        QCOMPARE(fields.selector(), u"p.x");
    }

    void readsFiles_data()
    {
        // Each row gives the bytes of a file, the selectors expected in the table and the expected
        // additional text, which is what lies outside the section together with any moved rule
        // lines.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("selectors");
        QTest::addColumn<QString>("additional");
        const QByteArray rules("p.a {font-family:A;} \r\np.b {font-family:B;} \r\n");
        const QStringList ab{QStringLiteral("p.a"), QStringLiteral("p.b")};

        // An empty file is a successful read: no rows and empty additional text, which is still
        // announced once.
        QTest::newRow("empty file") << QByteArray() << QStringList() << QString();
        QTest::newRow("no section: every line is additional text")
            << QByteArray("body {margin:0;}\r\np {}") << QStringList()
            << QStringLiteral("body {margin:0;}\r\np {}");
        // With nothing after the Begin marker there is no section to read, and the load succeeds
        // with the text before it. Once a version line follows the marker, the notice line is
        // required too, as the failure rows show.
        QTest::newRow("Begin marker on the last line")
            << QByteArray("body {}\r\n" + beginLine) << QStringList()
            << QStringLiteral("body {}\r\n");
        // The space makes it an ordinary line, so no section begins and everything after it, rules
        // and End marker included, is additional text.
        QTest::newRow("Begin marker with a trailing space is text")
            << QByteArray("a\r\n" + beginLine + " \r\n" + versionLine + "\r\n" + noticeLine +
                          "\r\n" + rules + endLine + "\r\n")
            << QStringList()
            << QString::fromLatin1("a\r\n" + beginLine + " \r\n" + versionLine + "\r\n" +
                                   noticeLine + "\r\n" + rules + endLine + "\r\n");
        QByteArray lowerBegin = beginLine;
        lowerBegin.replace("Begin", "begin");
        QTest::newRow("Begin marker in other case is text")
            << QByteArray(lowerBegin + "\r\n" + versionLine + "\r\n") << QStringList()
            << QString::fromLatin1(lowerBegin + "\r\n" + versionLine + "\r\n");
        QTest::newRow("no rules") << QByteArray(header + endLine + "\r\n") << QStringList()
                                  << QString();
        QTest::newRow("preamble and tail")
            << QByteArray("/* top */\r\n\r\n" + header + rules + endLine + "\r\nbody {}\r\n") << ab
            << QStringLiteral("/* top */\r\n\r\nbody {}\r\n");
        // The version number is not compared with anything; the line only has to hold something
        // other than spaces.
        QTest::newRow("any version line that is not blank")
            << QByteArray(beginLine + "\r\n/**9.9**/\r\n" + noticeLine + "\r\n" + rules) << ab
            << QString();
        QTest::newRow("a tab is not a blank version line")
            << QByteArray(beginLine + "\r\n\t\r\n" + noticeLine + "\r\n" + rules) << ab
            << QString();
        QTest::newRow("no End marker: rules to the end")
            << QByteArray(header + rules) << ab << QString();
        // Reading of rules stops at the first End marker. The markers and rules of a second
        // section are kept word for word as text, and its p.b does not reach the table.
        QTest::newRow("second section is tail")
            << QByteArray(header + "p.a {font-family:A;} \r\n" + endLine + "\r\n" + header +
                          "p.b {font-family:B;} \r\n" + endLine + "\r\n")
            << QStringList{QStringLiteral("p.a")}
            << QString::fromLatin1(header + "p.b {font-family:B;} \r\n" + endLine + "\r\n");
        // Lines that would fail inside the section, such as a blank one or one without a selector,
        // are plain text after the End marker, and so is a second End marker.
        QTest::newRow("tail lines are not examined")
            << QByteArray(header + endLine + "\r\nnot a rule\r\n\r\n" + endLine) << QStringList()
            << QString::fromLatin1("not a rule\r\n\r\n" + endLine);
        // P.A matches p.a because selectors are compared without regard to case. Its line is moved
        // in front of the text that stood before the section, and the text after the section comes
        // last. The p.b line is valid although its braces are empty, since its comment counts as
        // content.
        QTest::newRow(
            "duplicate selectors: the first counts, the other line moves to the additional text")
            << QByteArray("/* top */\r\n" + header +
                          "p.a {font-family:A;} \r\nP.A {font-family:B;} \r\np.b {} /* x */ \r\n" +
                          endLine + "\r\nbody {}\r\n")
            << ab << QStringLiteral("P.A {font-family:B;} \r\n/* top */\r\nbody {}\r\n");
        // CSS honours @import only ahead of ordinary rules, so a moved line placed at the very top
        // would disable the import. It goes after the last @import instead. The semicolon inside
        // the quoted address must not be taken for the end of that statement.
        QTest::newRow("moved rule lines stay behind the @import statements")
            << QByteArray("@charset \"utf-8\";\r\n/* fonts */\r\n@import url(\"a;b.css\");\r\n" +
                          header + "p.a {font-family:A;} \r\np.A {font-family:B;} \r\n" + endLine +
                          "\r\nbody {}")
            << QStringList{QStringLiteral("p.a")}
            << QStringLiteral("@charset \"utf-8\";\r\n/* fonts */\r\n@import url(\"a;b.css\");\r\n"
                              "p.A {font-family:B;} \r\nbody {}");
        QTest::newRow("last line without terminator")
            << QByteArray(header + rules + endLine + "\r\nbody {}") << ab
            << QStringLiteral("body {}");
        // The tag may be empty, and more than one dot is allowed. All that is asked of the
        // selector is at least one dot.
        QTest::newRow("selector with an empty tag and dotted name")
            << QByteArray(header + ".note {font-family:A;} \r\ndiv.box.wide {font-family:B;} \r\n")
            << QStringList{QStringLiteral(".note"), QStringLiteral("div.box.wide")} << QString();
        // The selector is "p.my". The word "class" lies between that first space and the brace,
        // where ParseStyleRule skips it.
        QTest::newRow("head ends at the first space")
            << QByteArray(header + "p.my class {font-family:A;} \r\n")
            << QStringList{QStringLiteral("p.my")} << QString();

        // Replacing the line ends over the finished bytes changes those of the markers and rules
        // as well, so the section has to be found whatever ends its lines. The additional text is
        // expected with CRLF in each case.
        QByteArray lf = QByteArray("/* top */\n" + header + rules + endLine + "\nbody {}\n")
                            .replace("\r\n", "\n");
        QTest::newRow("LF line ends") << lf << ab << QStringLiteral("/* top */\r\nbody {}\r\n");
        QByteArray cr = QByteArray(lf).replace('\n', '\r');
        QTest::newRow("CR line ends") << cr << ab << QStringLiteral("/* top */\r\nbody {}\r\n");
        // Each kind of line end is recognised line by line. Of the "\r\r" after the End marker the
        // first closes that line and the second is a blank line, which gives "a", an empty line
        // and "b".
        QTest::newRow("mixed line ends")
            << QByteArray("a\n" + beginLine + "\r" + versionLine + "\r\n" + noticeLine +
                          "\np.a {font-family:A;} \rp.b {font-family:B;} \n" + endLine + "\r\rb")
            << ab << QStringLiteral("a\r\n\r\nb");
        // The first "\n" ends the End marker line. The remaining "\n", "\r\n" and "\r" are three
        // blank lines, each written as CRLF.
        QTest::newRow("blank lines in the tail") << QByteArray(header + endLine + "\n\n\r\n\r")
                                                 << QStringList() << QStringLiteral("\r\n\r\n\r\n");
        // The mark must be taken off before the lines are compared, or it would be part of the
        // first line and the Begin marker would not match.
        QTest::newRow("UTF-8 with the mark")
            << QByteArray("\xef\xbb\xbf" + header + "p.\xc3\xa9t\xc3\xa9 {font-family:A;} \r\n" +
                          endLine + "\r\n\xe2\x82\xac")
            << QStringList{QStringLiteral("p.\u00e9t\u00e9")} << QStringLiteral("\u20ac");
        // The byte E9 followed by "t" is not valid UTF-8, so the file is read as Windows-1252,
        // where E9 is é and 80 is the euro sign. Both encodings thus lead to the same text.
        QTest::newRow("Windows-1252")
            << QByteArray(header + "p.\xe9t\xe9 {font-family:A;} \r\n" + endLine + "\r\n\x80")
            << QStringList{QStringLiteral("p.\u00e9t\u00e9")} << QStringLiteral("\u20ac");
    }
    void readsFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, selectors);
        QFETCH(QString, additional);
        StyleTable table;
        DocumentState doc;
        QSignalSpy replaced(&doc, &DocumentState::additionalTextReplaced);
        QVERIFY(LoadStyleSheet(fileWith(bytes), table, doc));
        // The local list fetched above hides the helper of the same name, hence the leading "::".
        QCOMPARE(::selectors(table), selectors);
        QCOMPARE(doc.strAdditionalCSS, additional);
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.first().first().toString(), additional);
    }

    // Stray bytes of a UTF-8 file that come together once the reader takes characters out
    // of a field (a comment marker, a brace, a "pt") are the character they make, which is
    // how the written bytes read back; apart they stay the bytes they were. A Windows-1252
    // file holds no stray bytes.
    void strayBytesBroughtTogether_data()
    {
        // The rows differ in what stands between the bytes: a marker or a brace that gets removed,
        // or spaces that remain. In the strings a hex escape runs on through every following hex
        // digit, so take care not to put a letter from a to f right after one.
        QTest::addColumn<QByteArray>("declarations");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("comment marker between")
            << QByteArray("{font-family:A;} /* \xe2/*\x9c\x93 */")
            << int(orvanta::model::Field::Comment) << QStringLiteral("\u2713");
        QTest::newRow("brace between")
            << QByteArray("{font-family:A\xe2{\x9c\x93;} ")
            << int(orvanta::model::Field::FontFamily) << QStringLiteral("A\u2713");
        // Here spaces still part the bytes, so each stays on its own. A stray byte is held as the
        // code unit 0xDC00 plus its value: E2 becomes 0xDCE2 and 9C becomes 0xDC9C.
        QTest::newRow("apart, in a comment")
            << QByteArray("{font-family:A;} /* \xe2 /* \x9c */")
            << int(orvanta::model::Field::Comment)
            << QString(QChar(0xdce2) + QStringLiteral("  ") + QChar(0xdc9c));
    }
    void strayBytesBroughtTogether()
    {
        QFETCH(QByteArray, declarations);
        QFETCH(int, field);
        QFETCH(QString, text);
        StyleTable table;
        DocumentState doc;
        // The mark makes it UTF-8 whatever its stray bytes.
        QVERIFY(LoadStyleSheet(
            fileWith("\xef\xbb\xbf" + header + "p.x " + declarations + "\r\n" + endLine + "\r\n"),
            table, doc));
        QCOMPARE(doc.encoding, FileEncoding::Utf8);
        QCOMPARE(table.Count(), 1);
        QCOMPARE(table.row(0).field(orvanta::model::Field(field)).toString(), text);
    }

    // Of two rule lines with the same selector the first one's fields count.
    void duplicateRuleLines_firstOneCounts()
    {
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(
            fileWith(header + "p.a {font-family:First;} \r\nP.a {font-family:Second;} \r\n"), table,
            doc));
        QCOMPARE(table.Count(), 1);
        QCOMPARE(rowTexts(table.row(0)), row(QStringLiteral("p.a"), {QStringLiteral("First")}));
    }

    // Asked for, the reader gives each row's line in the file, counted from 1 after a byte
    // order mark and across the text before the section; a moved repeat has no row.
    void ruleLines_areTheRowsLinesInTheFile()
    {
        // Both objects are used by the first load; the second load takes a new table but the same
        // document.
        StyleTable table;
        DocumentState doc;
        const orvanta::model::Outcome<LoadReport> report =
            LoadStyleSheet(fileWith("\xEF\xBB\xBF@charset \"utf-8\";\r\n\r\n" + header +
                                    "p.a {font-family:A;} \r\nP.A {font-family:B;} \r\n"
                                    "p.b {font-family:C;} \r\n" +
                                    endLine + "\r\np.c {color:red}\r\n"),
                           table, doc, RuleLines::Noted);
        QVERIFY(report);
        QCOMPARE(::selectors(table), QStringList({u"p.a"_s, u"p.b"_s}));
        QVERIFY(report->ruleLines);
        QCOMPARE(*report->ruleLines, QList<int>({6, 8}));

        // Not asked for, no list is made.
        StyleTable other;
        const orvanta::model::Outcome<LoadReport> plain =
            LoadStyleSheet(fileWith(header + "p.a {font-family:A;} \r\n" + endLine), other, doc);
        QVERIFY(plain);
        QVERIFY(!plain->ruleLines);
    }

    // The third rule line of the worked example reads the same whatever came before it.
    void ruleLine_startsBlank()
    {
        // The first rule line sets all eleven fields, so any value carried over into the second
        // would show in one of the eight places expected to be empty.
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(
            fileWith(header +
                     "p.full {font-family:F;font-size:1pt;font-weight:w;font-style:s;"
                     "text-decoration:d;line-height:2pt;letter-spacing:3pt;"
                     "word-spacing:4pt;color:c;background-color:b;} /* c */ \r\n"
                     "td.small {font-family:Verdana;font-size:x-small;} /* Table cells */ \r\n"),
            table, doc));
        QCOMPARE(table.Count(), 2);
        QCOMPARE(rowTexts(table.row(1)),
                 row(QStringLiteral("td.small"), {QStringLiteral("Verdana"),
                                                  QStringLiteral("x-small"),
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  QStringLiteral("Table cells")}));
    }

    // Values go to the table as read, and the table applies its numeric rule.
    void measureValues_passThroughTheTable()
    {
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(
            fileWith(header + "p.x {font-size: 12.5pt;line-height:1e1pt;letter-spacing:12PT;"
                              "word-spacing:99999999999pt;font-weight:700;} \r\n"),
            table, doc));
        // The parser hands over " 12.5", "1e1", "12PT" and "99999999999". The table drops the
        // space and the fraction of the first, works out the second as 10, and leaves the third as
        // text because it is not a number. The fourth is beyond a 32-bit integer and must still
        // come out whole.
        QCOMPARE(rowTexts(table.row(0)),
                 row(QStringLiteral("p.x"), {{},
                                             QStringLiteral("12"),
                                             QStringLiteral("700"),
                                             {},
                                             {},
                                             QStringLiteral("10"),
                                             QStringLiteral("12PT"),
                                             QStringLiteral("99999999999")}));
    }

    void failures_data()
    {
        // Each row gives the file, the selectors that remain in the table and the exact reason,
        // line number included.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("reason");
        // Shared by two reasons, one for a wrong third line and one for a file that ends before
        // it.
        const QString notice = u"the notice line \"%1\""_s.arg(QString::fromLatin1(noticeLine));
        const QString blankVersion =
            u"Line 2: the version line after the Begin marker line is blank."_s;
        const QString noticeExpected = u"Line 3: "_s + notice + u" was expected here."_s;
        const QString noSpace = u"Line 5: a rule line has no space after its selector."_s;
        const QString noDot =
            u"Line 5: the selector before the first space has no \".\" (tag.class)."_s;
        const QString noColon =
            u"Line 5: a declaration before the last \";\" has no \":\" (\"name:value\")."_s;
        const QByteArray good("p.a {font-family:A;} \r\n");
        const QStringList a{QStringLiteral("p.a")};
        // Spaces alone count as blank, just like an empty line, while a tab does not, as
        // readsFiles shows.
        QTest::newRow("blank version line")
            << QByteArray(beginLine + "\r\n   \r\n" + noticeLine + "\r\n" + good) << QStringList()
            << blankVersion;
        QTest::newRow("empty version line")
            << QByteArray(beginLine + "\r\n\r\n" + noticeLine + "\r\n" + good) << QStringList()
            << blankVersion;
        // The reason names no line number, because the line it asks for does not exist.
        QTest::newRow("file ends after the version line")
            << QByteArray(beginLine + "\r\n" + versionLine + "\r\n") << QStringList()
            << u"The file ends after the version line; "_s + notice + u" should follow it."_s;
        QTest::newRow("notice line with a trailing space")
            << QByteArray(beginLine + "\r\n" + versionLine + "\r\n" + noticeLine + " \r\n" + good)
            << QStringList() << noticeExpected;
        QTest::newRow("notice line in other case")
            << QByteArray(beginLine + "\r\n" + versionLine + "\r\n" + noticeLine.toLower() +
                          "\r\n" + good)
            << QStringList() << noticeExpected;
        QTest::newRow("notice line missing")
            << QByteArray(beginLine + "\r\n" + versionLine + "\r\n" + good) << QStringList()
            << noticeExpected;
        // A blank line is an error only inside the section; before and after it, blank lines are
        // kept as additional text.
        QTest::newRow("blank line among the rules")
            << QByteArray(header + good + "\r\n" + endLine + "\r\n") << a
            << u"Line 5: a rule line is empty."_s;
        // The line is not empty and does have a space, so it passes those two checks. What stands
        // before its first space is empty and has no dot, which is the reason reported.
        QTest::newRow("rule line of spaces") << QByteArray(header + good + "   \r\n") << a << noDot;
        QTest::newRow("rule line without a space")
            << QByteArray(header + good + "p.b{font-family:B;}\r\n") << a << noSpace;
        QTest::newRow("no dot before the first space")
            << QByteArray(header + good + "pb {font-family:B;} \r\n") << a << noDot;
        // The dot in "b.c" comes too late: the selector is cut at the first space, which leaves
        // "p".
        QTest::newRow("dot only after the first space")
            << QByteArray(header + good + "p b.c {font-family:B;} \r\n") << a << noDot;
        QTest::newRow("rule line begins with a space")
            << QByteArray(header + good + " p.b {font-family:B;} \r\n") << a << noDot;
        QTest::newRow("no brace") << QByteArray(header + good + "p.b font-family:B; \r\n") << a
                                  << u"Line 5: the rule has no \"{\"."_s;
        QTest::newRow("nothing inside the braces")
            << QByteArray(header + good + "p.x {}\r\n") << a
            << u"Line 5: the rule holds nothing between its braces."_s;
        QTest::newRow("empty piece")
            << QByteArray(header + good + "p.x {font-family:A;;} \r\n") << a << noColon;
        QTest::newRow("stray word")
            << QByteArray(header + good + "p.x {bold;font-family:A;} \r\n") << a << noColon;
        QTest::newRow("semicolon in the comment")
            << QByteArray(header + good + "p.x {font-family:A;} /* a;b */ \r\n") << a << noColon;
        QTest::newRow("End marker with a trailing space")
            << QByteArray(header + good + endLine + " \r\n") << a << noDot;
        QByteArray lowerEnd = endLine;
        lowerEnd.replace("End", "end");
        QTest::newRow("End marker in other case")
            << QByteArray(header + good + lowerEnd + "\r\nbody {}\r\n") << a << noDot;
        QTest::newRow("failure after a duplicate")
            << QByteArray(header + good +
                          "P.A {font-family:B;} \r\np.b {font-family:C;} \r\nbad\r\n")
            << QStringList{QStringLiteral("p.a"), QStringLiteral("p.b")}
            << u"Line 7: a rule line has no space after its selector."_s;
    }
    // A failed read keeps the rows read before it and changes nothing else of the document.
    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, left);
        QFETCH(QString, reason);
        StyleTable table;
        DocumentState doc;
        // The document starts with values of its own, so that a failing load that cleared or
        // overwrote any of them would be noticed.
        doc.strAdditionalCSS = QStringLiteral("before");
        doc.encoding = FileEncoding::Utf8;
        doc.byteOrderMark = true;
        QSignalSpy replaced(&doc, &DocumentState::additionalTextReplaced);
        const orvanta::model::Outcome<LoadReport> report =
            LoadStyleSheet(fileWith(bytes), table, doc);
        QVERIFY(!report);
        QCOMPARE(report.reason(), reason);
        // The rows read before the fault stay in the table; the reader does not undo them.
        QCOMPARE(selectors(table), left);
        QCOMPARE(doc.strAdditionalCSS, QStringLiteral("before"));
        QCOMPARE(doc.encoding, FileEncoding::Utf8);
        QCOMPARE(doc.byteOrderMark, true);
        QCOMPARE(replaced.size(), 0);
    }

    void failureInTheFifthRuleLine_keepsTheFirstFour()
    {
        StyleTable table;
        DocumentState doc;
        QSignalSpy replaced(&doc, &DocumentState::additionalTextReplaced);
        QVERIFY(!LoadStyleSheet(QStringLiteral(ORVANTA_FIXTURES "/fifth-rule-line-fails.css"),
                                table, doc));
        // The third line repeats the second's selector and was dropped.
        QCOMPARE(table.Count(), 3);
        QCOMPARE(rowTexts(table.row(0)),
                 row(QStringLiteral("h1.title"), {QStringLiteral("Arial"), QStringLiteral("18")}));
        QCOMPARE(rowTexts(table.row(1)),
                 row(QStringLiteral("p.note"), {QStringLiteral("Times"),
                                                {},
                                                {},
                                                {},
                                                {},
                                                {},
                                                {},
                                                {},
                                                {},
                                                {},
                                                QStringLiteral("the first p.note counts")}));
        QCOMPARE(rowTexts(table.row(2)),
                 row(QStringLiteral("td.small"), {QStringLiteral("Verdana")}));
        // The dropped repeat does not turn up here either, because additional text is handed over
        // only when the whole read succeeds.
        QVERIFY(doc.strAdditionalCSS.isEmpty());
        QCOMPARE(replaced.size(), 0);
    }

    void unreadableFiles_data()
    {
        // A name is taken relative to the temporary folder unless it is empty or absolute. The
        // special files among them are made by the test itself just before the load.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        const QString missing = u"The file does not exist."_s;
        const QString special = u"It is not a regular file (a device, a pipe or a socket)."_s;
        QTest::newRow("missing file") << u"missing.css"_s << missing;
        QTest::newRow("missing folder") << u"missing/styles.css"_s << missing;
        QTest::newRow("a folder") << u"."_s << u"It is a folder, not a file."_s;
        QTest::newRow("empty path") << QString() << missing;
        // Neither may stop the program: a pipe would wait for a writer for ever, and a
        // device such as /dev/zero would be read until memory runs out.
        QTest::newRow("a pipe named .css") << u"pipe.css"_s << special;
        QTest::newRow("a link to /dev/zero") << u"zero.css"_s << special;
        QTest::newRow("larger than 256 MiB")
            << u"huge.css"_s << u"The file is larger than 256 MiB."_s;
        QTest::newRow("a PNG image") << QStringLiteral(ORVANTA_FIXTURES "/image.png")
                                     << u"It holds binary data, not text."_s;
    }
    void unreadableFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // An empty name is passed on as it is. Joined to the folder it would name the folder
        // itself and give the reason meant for folders.
        QString path = name.isEmpty() || QFileInfo(name).isAbsolute() ? name : m_dir.filePath(name);
        // The pipe and the link are made only when they are not there yet, since making either a
        // second time fails.
        if (name == u"pipe.css" && !QFileInfo::exists(path))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (name == u"zero.css" && !QFileInfo::exists(path))
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        if (name == u"huge.css") {
            // Sparse: it takes no room on the disk.
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            // One byte past the limit, the smallest size that has to be refused.
            QVERIFY(huge.resize(maximumFileSize + 1));
        }
        StyleTable table;
        DocumentState doc;
        QSignalSpy replaced(&doc, &DocumentState::additionalTextReplaced);
        const orvanta::model::Outcome<LoadReport> report = LoadStyleSheet(path, table, doc);
        QVERIFY(!report);
        QCOMPARE(report.reason(), reason);
        // These files are turned down before any row is added, unlike the failures inside the
        // section.
        QCOMPARE(table.Count(), 0);
        QVERIFY(doc.strAdditionalCSS.isEmpty());
        QCOMPARE(replaced.size(), 0);
    }

    // Memory running out while a file is read is a failed read, never the end of the
    // program.
    void allocationFailure_isALoadFailure()
    {
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
        QSKIP("AddressSanitizer needs more address space than the limit leaves");
#else
        // At 200 MiB the file stays below the 256 MiB limit, so it is not refused for its size,
        // but it is far more than the 64 MiB of extra room granted to the child below.
        const QString path = m_dir.filePath(u"large.css"_s);
        {
            QFile large(path);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(200 * 1024 * 1024));
        }
        // The child has its own copy of the memory after the fork, so it hands the reason back
        // through this file and uses its exit status only for success or failure.
        const QString report = m_dir.filePath(u"memory-report"_s);
        // The limit is set in a child process, so that it ends with the child and does not starve
        // the tests that follow.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // Each way out of this branch is _exit. Returning instead would let the child carry on
        // with the remaining tests and remove the temporary folder while the parent still uses it.
        if (child == 0) {
            // Room for what the process already has and a little more, not for the file.
            rlimit limit;
            // Codes 10 to 13 tell which step of the setup failed, and 1 means the load succeeded
            // against expectation. Reading the limits first keeps the hard limit, as only the soft
            // one is changed below.
            if (::getrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(10);
            QFile maps(u"/proc/self/statm"_s);
            if (!maps.open(QIODevice::ReadOnly))
                ::_exit(11);
            // The first number in statm is the size of the process's address space in pages. With
            // 4096-byte pages, 50000 pages are 204800000 bytes, and the 64 MiB added bring the
            // limit to 271908864. RLIMIT_AS counts what is already mapped, so a fixed figure could
            // be too small from the start.
            const qint64 pages = maps.readAll().split(' ').first().toLongLong();
            limit.rlim_cur = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + 64 * 1024 * 1024);
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(12);
            StyleTable table;
            DocumentState doc;
            const orvanta::model::Outcome<LoadReport> loaded = LoadStyleSheet(path, table, doc);
            QFile out(report);
            if (!out.open(QIODevice::WriteOnly))
                ::_exit(13);
            out.write(loaded.reason().toUtf8());
            // The explicit close writes out the buffer; _exit runs no destructors, so the reason
            // could otherwise be lost.
            out.close();
            ::_exit(loaded ? 1 : 0);
        }
        int status = 0;
        // A signal can interrupt the wait before the child has ended, and then the wait is simply
        // repeated.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // This is false when a signal ended the child, as happens when an uncaught allocation
        // error aborts the program. It has to be checked before the exit status, which means
        // something only after a normal exit.
        QVERIFY2(WIFEXITED(status), "the read ended the program");
        QCOMPARE(WEXITSTATUS(status), 0);
        QFile said(report);
        QVERIFY(said.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(said.readAll()), u"There is not enough memory to read it."_s);
#endif
    }

    // Without a listener the notification has no effect; every listener hears it once.
    void notification_reachesEveryListener()
    {
        const QString path = fileWith("body {}\r\n");
        {
            // No spy and no connection here: the load must work and set the text with nobody
            // listening.
            StyleTable table;
            DocumentState doc;
            QVERIFY(LoadStyleSheet(path, table, doc));
            QCOMPARE(doc.strAdditionalCSS, QStringLiteral("body {}\r\n"));
        }
        StyleTable table;
        DocumentState doc;
        QSignalSpy first(&doc, &DocumentState::additionalTextReplaced);
        QSignalSpy second(&doc, &DocumentState::additionalTextReplaced);
        QString seenInside;
        // The connection is direct because sender and receiver live in the same thread, so the
        // lambda runs during the emission. It reads the document's own text and not the argument,
        // to show what a listener would find there.
        QObject::connect(&doc, &DocumentState::additionalTextReplaced, &doc,
                         [&](const QString &) { seenInside = doc.strAdditionalCSS; });
        QVERIFY(LoadStyleSheet(path, table, doc));
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        // The text is in place by the time the listeners hear of it.
        QCOMPARE(seenInside, QStringLiteral("body {}\r\n"));
    }
};

// Provides a main function with a QCoreApplication, so the test needs no display. The .moc file
// has to be included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(StyleSheetReaderTest)
#include "test_stylesheetreader.moc"

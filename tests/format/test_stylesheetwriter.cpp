/*
 * Saves style tables and additional text through the stylesheet writer and compares the resulting
 * bytes with expected ones. Each test fills a StyleTable and a DocumentState, and most hand them
 * to the save() helper, which gives the document a path in a shared temporary folder, calls
 * SaveStyleSheet with a fake window system and returns the file's content. Other tests call
 * StyleSheetFormat directly for a single rule line or for the statements that must stand before
 * the generated section. The last groups make writes fail on purpose and check that a copy leaves
 * the document and its own file alone.
 */
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "messages.h"
#include "ruledeclarations.h"
#include "savestylesheet.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "stylesheetformat.h"
#include "styletable.h"
#include "testfiles.h"
#include "textcodec.h"
#include "workedexample.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

using orvanta::model::Field;
using orvanta::model::StyleRule;
using namespace Qt::Literals::StringLiterals;

namespace {

// The writer's failure message, exactly as the user sees it.
const Message saveFailure{QStringLiteral("Fatal error has occured.\r\n"
                                         "Orvanta is unable to Save the file.\r\n"
                                         "Check if the file is read-only."),
                          MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First,
                          QStringLiteral("Error")};

// A rule of the given fields; its selector comes from where it is used.
StyleRule fieldsOf(std::initializer_list<std::pair<Field, QString>> values)
{
    return ruleOf({}, {}, values);
}

// The fields of rule under the selector, split as the editor splits it.
StyleRule withSelector(const StyleRule &rule, const QString &selector)
{
    // The ruleLine test depends on this split being reversible: the written line must show the
    // selector exactly as it was given here, for example div.box.wide with both its dots.
    const SelectorParts parts = StyleTable::SplitSelector(selector);
    // This is the three-argument overload declared elsewhere, so the call does not recurse. It is
    // also called directly where tag and name are already known apart.
    return withSelector(rule, parts.htmlTag, parts.styleName);
}

// The worked example of the file format: three rules and two lines of additional text.
void fillWorkedExample(StyleTable &table, DocumentState &doc)
{
    addWorkedExampleRules(table);
    // Neither line is an @-statement, so the whole text belongs after the generated section. Only
    // the text is set here; path, encoding and line ends are left to the caller.
    doc.strAdditionalCSS = QStringLiteral("body {margin:0;}\r\na:hover {color:#ff0000;}");
}

// Makes a file or folder immutable for as long as it lives; even root cannot change it then.
class Immutable
{
public:
    explicit Immutable(const QString &path) : m_path(path)
    {
        // QProcess::execute gives the program's exit code, or a negative value if it cannot start
        // or crashes. Comparing with 0 therefore leaves m_set false when chattr is missing,
        // refused or not supported by the file system.
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    // The attribute has to be gone before the temporary folder is removed, because an immutable
    // file cannot be deleted. An object of this class must therefore be destroyed before the
    // QTemporaryDir that holds its file.
    ~Immutable()
    {
        // Nothing is undone unless this object's own chattr call succeeded.
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    // With two copies, the first one destroyed would make the file writable again while the other
    // still reports it as immutable.
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

} // namespace

// The file the writer produces from the table and the additional text, and how it fails.
class StyleSheetWriterTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests that go through save(), and it is deleted with the test object.
    // Data rows reuse the same file name, so later rows write over the file of the row before.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes and returns the file's bytes; the write must succeed without a message.
    QByteArray save(const StyleTable &table, DocumentState &doc, const QString &name)
    {
        // The path stays set in the caller's document after the call, which is why doc is not
        // const. A test can read the file back through doc.strFilePath afterwards.
        doc.strFilePath = path(name);
        FakeWindowSystem windows;
        const SaveAnswer result = SaveStyleSheet(table, doc, windows);
        // QVERIFY cannot be used here, because on failure it returns without a value. The marker
        // text returned instead equals none of the expected contents, so the caller's QCOMPARE
        // fails and shows it.
        if (result != SaveAnswer::Saved || !windows.messages.isEmpty())
            return QByteArray("<write failed>");
        return readBytes(doc.strFilePath);
    }

private slots:
    // Qt Test runs this slot before the others and skips them all if it fails, so no test works
    // with a folder that could not be created.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void workedExample()
    {
        StyleTable table;
        DocumentState doc;
        fillWorkedExample(table, doc);
        QFile fixture(QStringLiteral(ORVANTA_FIXTURES "/worked-example.css"));
        // Opened without the Text flag, so the line breaks are compared byte for byte instead of
        // being translated.
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QCOMPARE(save(table, doc, QStringLiteral("example.css")), fixture.readAll());
    }

    void emptyDocument_isFourLines()
    {
        StyleTable table;
        DocumentState doc;
        // With no rules and no additional text, what remains is the three lines that open the
        // section and the one that closes it.
        QCOMPARE(save(table, doc, QStringLiteral("empty.css")), sectionStart + sectionEnd);
    }

    void ruleLine_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<StyleRule>("fields");
        QTest::addColumn<QString>("line");
        QTest::newRow("only the font family")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontFamily, QStringLiteral("Arial")}})
            << QStringLiteral("p.x {font-family:Arial;} ");
        // The font family is the one property written even when empty; the others disappear. A
        // default StyleRule therefore still gives a font-family declaration with nothing between
        // colon and semicolon.
        QTest::newRow("empty font family is still written")
            << QStringLiteral("p.x") << StyleRule() << QStringLiteral("p.x {font-family:;} ");
        StyleRule blank;
        // Three spaces go into each field except FontFamily, which stays empty. The line must come
        // out like that of an empty rule, so a value made of spaces counts as no value.
        for (const Field field : orvanta::model::allFields) {
            if (field != Field::FontFamily)
                blank.setField(field, QStringLiteral("   "));
        }
        QTest::newRow("blank properties and comment are left out")
            << QStringLiteral(".note") << blank << QStringLiteral(".note {font-family:;} ");
        // The selector ends in a space and the line adds its own before the brace, so two spaces
        // stand there. The spaces around the font names are kept in the same way.
        QTest::newRow("font family and selector are not trimmed")
            << QStringLiteral("p.x ")
            << fieldsOf({{Field::FontFamily, QStringLiteral("  Arial , serif ")}})
            << QStringLiteral("p.x  {font-family:  Arial , serif ;} ");

        // Each field gets a different value, so a property written in the wrong place or from the
        // wrong field changes the line. The numbers also show which properties take pt: 1, 5, 6
        // and 7 gain it, while 2, 3, 4, 8 and 9 do not.
        StyleRule all;
        all.setField(Field::FontFamily, QStringLiteral("Verdana"));
        all.setField(Field::FontSize, QStringLiteral("1"));
        all.setField(Field::FontWeight, QStringLiteral("2"));
        all.setField(Field::FontStyle, QStringLiteral("3"));
        all.setField(Field::FontDecoration, QStringLiteral("4"));
        all.setField(Field::LineHeight, QStringLiteral("5"));
        all.setField(Field::LetterSpacing, QStringLiteral("6"));
        all.setField(Field::WordSpacing, QStringLiteral("7"));
        all.setField(Field::FontColor, QStringLiteral("8"));
        all.setField(Field::BGColor, QStringLiteral("9"));
        all.setField(Field::Comment, QStringLiteral("10"));
        QTest::newRow("every property, in order, pt on the measures only")
            << QStringLiteral("div.box.wide") << all
            << QStringLiteral(
                   "div.box.wide {font-family:Verdana;font-size:1pt;font-weight:2;font-style:3;"
                   "text-decoration:4;line-height:5pt;letter-spacing:6pt;word-spacing:7pt;"
                   "color:8;background-color:9;} /* 10 */ ");

        QTest::newRow("numeric size")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontSize, QStringLiteral("12")}})
            << QStringLiteral("p.x {font-family:;font-size:12pt;} ");
        // The unit is added only when the whole value reads as a number. 12pt does not, so it
        // passes unchanged and gives the same line as the row above.
        QTest::newRow("typed pt is not doubled")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontSize, QStringLiteral("12pt")}})
            << QStringLiteral("p.x {font-family:;font-size:12pt;} ");
        QTest::newRow("size keyword")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontSize, QStringLiteral("x-small")}})
            << QStringLiteral("p.x {font-family:;font-size:x-small;} ");
        QTest::newRow("numeric weight gets no pt")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontWeight, QStringLiteral("700")}})
            << QStringLiteral("p.x {font-family:;font-weight:700;} ");
        QTest::newRow("leading space of a weight")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontWeight, QStringLiteral(" bold")}})
            << QStringLiteral("p.x {font-family:;font-weight:bold;} ");
        // The spaces are removed first, leaving 1e10. That reads as a number in exponent form, so
        // the result is 1e10pt rather than the text with its spaces.
        QTest::newRow("pt is decided on the trimmed text")
            << QStringLiteral("p.x") << fieldsOf({{Field::LineHeight, QStringLiteral("  1e10 ")}})
            << QStringLiteral("p.x {font-family:;line-height:1e10pt;} ");
        QTest::newRow("negative spacing")
            << QStringLiteral("p.x") << fieldsOf({{Field::LetterSpacing, QStringLiteral("-3")}})
            << QStringLiteral("p.x {font-family:;letter-spacing:-3pt;} ");
        // Trimming takes away spaces but not tabs. The tab stays in front of the 2, the value no
        // longer counts as a number, and no pt is added.
        QTest::newRow("a tab is kept and stops the number")
            << QStringLiteral("p.x") << fieldsOf({{Field::WordSpacing, QStringLiteral("\t2")}})
            << QStringLiteral("p.x {font-family:;word-spacing:\t2;} ");
        // This follows from the same trimming: a tab is left over after it, so the value is not
        // empty and the property is written.
        QTest::newRow("a tab alone is not blank")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontStyle, QStringLiteral("\t")}})
            << QStringLiteral("p.x {font-family:;font-style:\t;} ");
        QTest::newRow("numeric colour gets no pt")
            << QStringLiteral("p.x") << fieldsOf({{Field::FontColor, QStringLiteral("123456")}})
            << QStringLiteral("p.x {font-family:;color:123456;} ");
        QTest::newRow("comment is trimmed")
            << QStringLiteral("p.x")
            << fieldsOf({{Field::Comment, QStringLiteral("  12.5 and more  ")}})
            << QStringLiteral("p.x {font-family:;} /* 12.5 and more */ ");
        // The selector, the font family and an ordinary property each hold characters beyond
        // ASCII. The file check in ruleLine compares them as UTF-8.
        QTest::newRow("other characters pass through")
            << QStringLiteral("p.\u00e9")
            << fieldsOf({{Field::FontFamily, QStringLiteral("\u4e2d\u6587")},
                         {Field::FontDecoration, QStringLiteral("\u0142")}})
            << QStringLiteral("p.\u00e9 {font-family:\u4e2d\u6587;text-decoration:\u0142;} ");
    }
    // Checks one row in three ways: the line itself, the separate list of declarations, and the
    // line inside a saved file. All three have to agree, so a change to one of them must be
    // carried through to the others.
    void ruleLine()
    {
        QFETCH(QString, selector);
        QFETCH(StyleRule, fields);
        QFETCH(QString, line);
        const StyleRule rule = withSelector(fields, selector);
        QCOMPARE(StyleSheetFormat::ruleLine(rule), line);

        // The list of written declarations is the line's, in its order, with its values.
        QString declared = selector + u" {"_s;
        // Rebuilds the part up to the closing brace from the declaration list. A property missing
        // from the list, or in another order than in the line, makes the startsWith check fail.
        for (const CssDeclaration &d : orvanta::model::ruleDeclarations(rule))
            declared += d.property + u':' + d.value + u';';
        declared += u"} "_s;
        QVERIFY2(line.startsWith(declared), qPrintable(declared));
        QVERIFY(line.size() == declared.size() || line.sliced(declared.size()).startsWith(u"/* "));

        // The same line in a written file, between the section's lines. None of these
        // fields is changed by the table's numeric rule.
        StyleTable table;
        QVERIFY(table.AddStyle(rule));
        // Shows that the table stored the rule unchanged. Otherwise a difference in the file below
        // could come from the table and not from the writer.
        QVERIFY(table.row(0) == rule);
        DocumentState doc;
        doc.encoding = FileEncoding::Utf8;
        // The rule line keeps its own trailing space, and the line break comes after that space.
        QCOMPARE(save(table, doc, QStringLiteral("rule.css")),
                 sectionStart + line.toUtf8() + "\r\n" + sectionEnd);
    }

    // The additional text is written as it is, line breaks and all, and nothing follows it.
    void additionalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF lines") << QStringLiteral("body {margin:0;}\r\np {}\r\n");
        QTest::newRow("no break at the end") << QStringLiteral("a:hover {color:#ff0000;}");
        QTest::newRow("LF and CR breaks stay") << QStringLiteral("a\nb\rc\r\n");
        // Text that looks like the section's own opening lines is still plain additional text to
        // the writer: it is neither dropped nor merged with the real section.
        QTest::newRow("the section's own lines") << QStringLiteral(
            "/**Begin Orvanta*****************************************/\r\n/**1.1**/\r\n");
        QTest::newRow("a break alone") << QStringLiteral("\r\n");
    }
    void additionalText()
    {
        QFETCH(QString, text);
        StyleTable table;
        DocumentState doc;
        doc.strAdditionalCSS = text;
        // The rows hold only ASCII, so toLatin1 gives the same bytes as UTF-8 would. None begins
        // with a head statement, so the whole text is expected behind the section.
        QCOMPARE(save(table, doc, QStringLiteral("additional.css")),
                 sectionStart + sectionEnd + text.toLatin1());
    }

    // Sorting changes the order of the rule lines and nothing else.
    void sortedTable_changesOnlyTheOrder()
    {
        StyleTable table;
        DocumentState doc;
        fillWorkedExample(table, doc);
        // Splitting at the line feed leaves the carriage return at the end of each piece, so the
        // comparisons below still notice a changed line break.
        const QList<QByteArray> before =
            save(table, doc, QStringLiteral("unsorted.css")).split('\n');
        table.SortByColumn(3); // font size, descending as text: x-small, 18, 10
        const QList<QByteArray> after = save(table, doc, QStringLiteral("sorted.css")).split('\n');
        // Pieces 0 to 2 are the lines that open the section, 3 to 5 the three rules, and from 6 on
        // come the end marker and the additional text. Equal sizes make these positions valid in
        // both lists.
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.mid(0, 3), before.mid(0, 3));
        QCOMPARE(after.mid(6), before.mid(6));
        // The rules were added with the sizes 18, 10 and x-small, at positions 3, 4 and 5. In
        // descending text order x-small comes first, then 18, then 10, which gives positions 5, 3,
        // 4.
        QCOMPARE(after.mid(3, 3), (QList<QByteArray>{before[5], before[3], before[4]}));
    }

    // Rules of many lengths holding characters of two code units, and a field longer than
    // any piece the writer hands on at once: every line comes out whole, a pair also where
    // it falls at the end of such a piece.
    void manyRules_everyLineWhole_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("lineEnd");
        QTest::newRow("UTF-8, CR LF") << int(FileEncoding::Utf8) << int(LineEnd::CrLf);
        QTest::newRow("UTF-8, CR") << int(FileEncoding::Utf8) << int(LineEnd::Cr);
        QTest::newRow("UTF-16 big endian, LF") << int(FileEncoding::Utf16BE) << int(LineEnd::Lf);
    }
    void manyRules_everyLineWhole()
    {
        QFETCH(int, encoding);
        QFETCH(int, lineEnd);
        // The line end is worked out here independently of the writer, with CR LF for whatever is
        // neither Lf nor Cr.
        const QString end = lineEnd == int(LineEnd::Lf)   ? u"\n"_s
                            : lineEnd == int(LineEnd::Cr) ? u"\r"_s
                                                          : u"\r\n"_s;
        StyleTable table;
        DocumentState doc;
        doc.encoding = FileEncoding(encoding);
        doc.lineEnd = LineEnd(lineEnd);
        // The lengths before and after the emoji repeat with periods 13 and 5, so 65 combinations
        // occur and the pair keeps moving against any fixed piece size. For k = 14 the comment is
        // one c, the emoji and four d.
        for (int k = 0; k < 3000; ++k) {
            const QString comment = QString(k % 13, u'c') + u"\U0001F600"_s + QString(k % 5, u'd');
            QVERIFY(table.AddStyle(ruleOf(u"p"_s, u"r%1"_s.arg(k),
                                          {{Field::FontFamily, u"Z\u00fcrich"_s},
                                           {Field::FontSize, QString::number(k % 40)},
                                           {Field::Comment, comment}})));
        }
        // The emoji takes the code units 40001 and 40002 of this one field, behind a long run of
        // single units. A writer that cuts a field by length alone could separate the two halves,
        // and neither half can be encoded on its own.
        QVERIFY(table.AddStyle(ruleOf(
            u"p"_s, u"long"_s, {{Field::FontFamily, QString(40001, u'F') + u"\U0001F600"_s}})));
        QString expected = StyleSheetFormat::beginMarker + end + StyleSheetFormat::versionLine() +
                           end + StyleSheetFormat::noticeLine + end;
        // The expected text is built with the same ruleLine the writer's format offers, from the
        // rows as the table holds them. This test therefore checks how lines are joined, cut and
        // encoded, not what a single line contains.
        for (const StyleRule &rule : table.rows())
            expected += StyleSheetFormat::ruleLine(rule) + end;
        expected += StyleSheetFormat::endMarker + end;
        QByteArray bytes;
        // The text is encoded in one call here. Comparing that with the saved file shows that the
        // way the writer passes its text on leaves no trace in the bytes.
        QVERIFY(TextCodec::encodeFile(expected, FileEncoding(encoding), false, &bytes));
        QCOMPARE(save(table, doc, QStringLiteral("many.css")), bytes);
    }

    // A new document is written in UTF-8, without the mark, whatever it holds.
    void newDocumentEncoding_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("written");
        // The expected bytes are spelled out as UTF-8: the euro sign U+20AC takes three bytes, e2
        // 82 ac, and U+00E9 takes two, c3 a9.
        QTest::newRow("euro and e acute")
            << QStringLiteral("\u20ac \u00e9") << QByteArray("\xe2\x82\xac \xc3\xa9");
        QTest::newRow("l with stroke")
            << QStringLiteral("\u20ac \u0142") << QByteArray("\xe2\x82\xac \xc5\x82");
        QTest::newRow("Chinese") << QStringLiteral("\u00e9\u4e2d")
                                 << QByteArray("\xc3\xa9\xe4\xb8\xad");
        QTest::newRow("ASCII") << QStringLiteral("plain") << QByteArray("plain");
    }
    void newDocumentEncoding()
    {
        QFETCH(QString, comment);
        QFETCH(QByteArray, written);
        StyleTable table;
        DocumentState doc;
        QVERIFY(table.AddStyle(withSelector(fieldsOf({{Field::Comment, comment}}),
                                            QStringLiteral("p"), QStringLiteral("x"))));
        // The same text goes into a rule comment and into the additional text, so both ways into
        // the file are checked for their encoding.
        doc.strAdditionalCSS = comment;
        QCOMPARE(save(table, doc, QStringLiteral("encoding.css")),
                 sectionStart + "p.x {font-family:;} /* " + written + " */ \r\n" + sectionEnd +
                     written);
    }

    // The @charset, @import, @layer and @namespace statements that begin the additional
    // text, read as a browser reads them, with comments and blank lines among them, in whole
    // lines: what goes before the generated section.
    void headLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("head");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one import") << QStringLiteral("@import url(a.css);\r\nbody {}\r\n")
                                    << QStringLiteral("@import url(a.css);\r\n");
        // Comments and blank lines count when another statement follows them. The last comment
        // stands on a line of its own behind the final statement, so it stays with the rest.
        QTest::newRow("comments and blank lines among them, not after")
            << QStringLiteral(
                   "/* c */\r\n@charset \"utf-8\";\r\n\r\n@IMPORT 'b.css';\r\n/* after */\r\np {}")
            << QStringLiteral("/* c */\r\n@charset \"utf-8\";\r\n\r\n@IMPORT 'b.css';\r\n");
        QTest::newRow("a semicolon in a string") << QStringLiteral("@import url(\"a;b.css\");\r\n")
                                                 << QStringLiteral("@import url(\"a;b.css\");\r\n");
        // A comment that begins on the statement's line belongs to that line. It closes on the
        // next one, so the head reaches to the end of the line holding the closing mark.
        QTest::newRow("a comment after it on its line")
            << QStringLiteral("@import 'a.css'; /* one\r\ntwo */\r\nbody {}")
            << QStringLiteral("@import 'a.css'; /* one\r\ntwo */\r\n");
        QTest::newRow("the whole text, without a final break")
            << QStringLiteral("@import 'a.css';") << QStringLiteral("@import 'a.css';");
        QTest::newRow("a rule first")
            << QStringLiteral("body {}\r\n@import 'a.css';\r\n") << QString();
        // The head consists of whole lines. The first line also holds a rule, so it cannot be
        // taken and the head is empty; breakHeadLines is what separates such a line.
        QTest::newRow("a rule on its line")
            << QStringLiteral("@import 'a.css'; body {}\r\n") << QString();
        QTest::newRow("another at-rule") << QStringLiteral("@imports x;\r\n") << QString();
        QTest::newRow("a media block") << QStringLiteral("@media print {}\r\n") << QString();
        QTest::newRow("no semicolon") << QStringLiteral("@import 'a.css'\r\n") << QString();
        QTest::newRow("a comment that never ends")
            << QStringLiteral("/* open\r\n@import 'a';\r\n") << QString();
        // A @layer that ends in a semicolon is a statement and may stand between the imports. The
        // block form in the next row is not, and closes the head even though another import
        // follows it.
        QTest::newRow("@layer statements before and among the imports, @namespace after them")
            << u"@layer base, theme;\r\n@import url(theme.css) layer(theme);\r\n@layer late;\r\n"
               "@namespace svg url(http://www.w3.org/2000/svg);\r\nbody {}\r\n"_s
            << u"@layer base, theme;\r\n@import url(theme.css) layer(theme);\r\n@layer late;\r\n"
               "@namespace svg url(http://www.w3.org/2000/svg);\r\n"_s;
        QTest::newRow("a @layer block ends it")
            << u"@import 'a.css';\r\n@layer base {\r\n  p {}\r\n}\r\n@import 'b.css';\r\n"_s
            << u"@import 'a.css';\r\n"_s;
        // In CSS a backslash followed by hex digits stands for a character: 69 is i and 4F is O.
        // The m ends the first escape because it is no hex digit, and the space ends the second
        // and is swallowed. The third name comes out as imports, which is not a head statement.
        QTest::newRow("a name with escapes is the name it stands for")
            << u"@\\69mport url(a.css);\r\n@IMP\\4F RT 'b.css';\r\n@\\69mports x;\r\n"_s
            << u"@\\69mport url(a.css);\r\n@IMP\\4F RT 'b.css';\r\n"_s;
        QTest::newRow("a semicolon in an unquoted url")
            << u"@import url(a.css?x=1;y=2);\r\np {}"_s << u"@import url(a.css?x=1;y=2);\r\n"_s;
        QTest::newRow("a comment opener in an unquoted url")
            << u"@import url(//example.com/*.css);\r\np {}"_s
            << u"@import url(//example.com/*.css);\r\n"_s;
        QTest::newRow("a semicolon in brackets and a comment")
            << u"@import 'a.css' supports(selector(a;b)) /* ; */ screen;\r\np {}"_s
            << u"@import 'a.css' supports(selector(a;b)) /* ; */ screen;\r\n"_s;
        // A CSS string cannot run over a plain line break. The quote on the first line is broken
        // off there, so the import is not a proper statement and no head is found.
        QTest::newRow("a string that a line break ends")
            << u"@import 'a.css\r\n';\r\n"_s << QString();
        // The head goes before the section, so a Begin marker line inside it would come ahead of
        // the real one in the file. Such a text is treated as having no head at all.
        QTest::newRow("the Begin marker line in a comment")
            << (QStringLiteral("/*\r\n") + StyleSheetFormat::beginMarker +
                QStringLiteral("\r\n*/\r\n@import 'a';\r\n"))
            << QString();
    }
    void headLength()
    {
        QFETCH(QString, text);
        QFETCH(QString, head);
        // headLength counts UTF-16 code units from the start of the text, so it can be passed to
        // first(); 0 means that there is no head.
        QCOMPARE(text.first(StyleSheetFormat::headLength(text)), head);
    }

    // A head statement that shares its line with what follows it gets a line break after
    // it, and nothing else changes; a head already in lines of its own stays as it is.
    void breakHeadLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<int>("breaks");
        QTest::newRow("a minified sheet")
            << u"@import url(https://fonts.googleapis.com/css?family=Lato:400,700);/*!\r\n"
               " * # A framework - licence\r\n */*,:after{box-sizing:inherit}"_s
            << u"@import url(https://fonts.googleapis.com/css?family=Lato:400,700);\r\n/*!\r\n"
               " * # A framework - licence\r\n */*,:after{box-sizing:inherit}"_s
            << 1;
        // Four statements stand on one line with a rule behind them. Each semicolon gets a break,
        // the last one too, because the rule would otherwise share its line.
        QTest::newRow("statements one after another")
            << u"@charset \"utf-8\";@layer a;@import 'b.css';@namespace x url(y);p{}"_s
            << u"@charset \"utf-8\";\r\n@layer a;\r\n@import 'b.css';\r\n"
               "@namespace x url(y);\r\np{}"_s
            << 4;
        // The break goes directly behind the semicolon. The space and the comment move to the new
        // line together with the rule, so no character is lost or moved past another.
        QTest::newRow("spaces and a comment before the rule")
            << u"@import 'a.css'; /* fonts */ p {}\r\n"_s
            << u"@import 'a.css';\r\n /* fonts */ p {}\r\n"_s << 1;
        // The comment and the second import keep sharing a line, since a comment ahead of a
        // statement is part of the head. Breaks are needed only behind the two semicolons, hence
        // 2.
        QTest::newRow("a statement after a comment that runs on")
            << u"@import 'a.css';/* x\r\n */@import 'b.css';p{}"_s
            << u"@import 'a.css';\r\n/* x\r\n */@import 'b.css';\r\np{}"_s << 2;
        // Nothing follows the second statement, so it gets no break and the count is 1. The head
        // then ends with the text instead of with a line break.
        QTest::newRow("at the end of the text")
            << u"@import 'a.css';/* c */@import 'b.css';"_s
            << u"@import 'a.css';\r\n/* c */@import 'b.css';"_s << 1;
        QTest::newRow("a head in lines of its own")
            << u"@import 'a.css'; /* c */\r\np {}"_s << u"@import 'a.css'; /* c */\r\np {}"_s << 0;
        QTest::newRow("a rule first")
            << u"p {} @import 'a.css';"_s << u"p {} @import 'a.css';"_s << 0;
        QTest::newRow("a @layer block after the statement")
            << u"@import 'a.css';@layer x {p {}}"_s << u"@import 'a.css';\r\n@layer x {p {}}"_s
            << 1;
        // With the marker line in its leading part this text has no usable head, so it stays as it
        // is, although two statements in it share lines with what follows.
        const QString marked = u"@import 'a.css';/*\r\n"_s + StyleSheetFormat::beginMarker +
                               u"\r\n*/@import 'b.css';p{}"_s;
        QTest::newRow("the Begin marker line in the head") << marked << marked << 0;
    }
    void breakHeadLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, broken);
        QFETCH(int, breaks);
        QString changed = text;
        // The text is changed in place and the number of added breaks is returned; 0 goes together
        // with an untouched text, as the next comparison shows.
        QCOMPARE(StyleSheetFormat::breakHeadLines(changed), breaks);
        QCOMPARE(changed, broken);
        if (breaks == 0)
            return;
        // The head is now every statement, in whole lines; it ends with the last break.
        const qsizetype head = StyleSheetFormat::headLength(changed);
        QVERIFY(head > 0);
        // The second condition is for a head that fills the whole text, as in the row with a
        // statement at the very end, where no break was added.
        QVERIFY(changed.first(head).endsWith(u"\r\n"_s) || head == changed.size());
        // A second pass finds nothing left to do, so calling it again on its own result does not
        // pile up empty lines.
        QCOMPARE(StyleSheetFormat::breakHeadLines(changed), 0);
    }

    // The head goes before the section; the rest after it.
    void head_isWrittenBeforeTheSection()
    {
        StyleTable table;
        DocumentState doc;
        doc.strAdditionalCSS = QStringLiteral("@import 'a.css';");
        // The text had no line break, yet one stands in the file: without it the Begin marker
        // would share a line with the import.
        QCOMPARE(save(table, doc, QStringLiteral("head.css")),
                 QByteArray("@import 'a.css';\r\n") + sectionStart + sectionEnd);
        // The second save shows the split: the @charset line comes before the section and the rule
        // after it, where it ends the file without an added break.
        doc.strAdditionalCSS = QStringLiteral("@charset \"utf-8\";\r\nbody {}");
        QCOMPARE(save(table, doc, QStringLiteral("head.css")),
                 QByteArray("@charset \"utf-8\";\r\n") + sectionStart + sectionEnd + "body {}");
    }

    // A text that is all head and ends without a line break gains the one the section needs,
    // in the file and in the document alike, so that the document holds what a read of the
    // file gives and the next save writes the same bytes.
    void head_withoutLineBreak_documentHoldsWhatTheFileHolds()
    {
        StyleTable table;
        DocumentState doc;
        doc.strAdditionalCSS = QStringLiteral("@import 'a.css'; /* last */");
        QString replaced;
        // The signal is delivered directly, as sender and receiver live in the same thread, so
        // replaced already holds the new text when save() returns.
        connect(&doc, &DocumentState::additionalTextReplaced, this,
                [&replaced](const QString &text) { replaced = text; });
        const QByteArray first = save(table, doc, QStringLiteral("head-end.css"));
        QCOMPARE(first, QByteArray("@import 'a.css'; /* last */\r\n") + sectionStart + sectionEnd);
        QCOMPARE(doc.strAdditionalCSS, QStringLiteral("@import 'a.css'; /* last */\r\n"));
        QCOMPARE(replaced, doc.strAdditionalCSS);

        StyleTable readTable;
        DocumentState readDoc;
        // Reading into fresh objects makes sure that the values compared come from the file and
        // not from what the first document still remembers.
        QVERIFY(LoadStyleSheet(doc.strFilePath, readTable, readDoc));
        QCOMPARE(readDoc.strAdditionalCSS, doc.strAdditionalCSS);
        // The break was added once and is now part of the text. Saving what was read must not add
        // a second one.
        QCOMPARE(save(readTable, readDoc, QStringLiteral("head-end.css")), first);
    }

    // A successful write replaces the whole old file, keeps its permissions and leaves no
    // other file behind.
    void write_replacesTheOldFile()
    {
        // A folder of its own is needed here, because the test ends by listing it and files from
        // other tests would show up in that list.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("styles.css"));
        // The old content is much longer than the new one, so a write that did not cut the file
        // would leave a tail of x behind.
        QVERIFY(writeBytes(file, QByteArray(10000, 'x')));
        // An unusual set, with reading for others but not for the group. A file newly created with
        // common default permissions would not match it by accident.
        const QFileDevice::Permissions permissions =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(file, permissions));

        StyleTable table;
        DocumentState doc;
        doc.strFilePath = file;
        FakeWindowSystem windows;
        QCOMPARE(SaveStyleSheet(table, doc, windows), SaveAnswer::Saved);
        QVERIFY(windows.messages.isEmpty());
        QCOMPARE(readBytes(file), sectionStart + sectionEnd);
        // The user bits depend on who runs the test; the file's own mode is what must stay.
        const QFileDevice::Permissions mode = QFileDevice::Permissions::fromInt(0x7077);
        // In Qt's flags the owner, group and other bits are the digits 7, 0, 7 and 7 of the mask,
        // with the third-lowest digit group for the current user masked out. Both sides then hold
        // only what is stored with the file.
        QCOMPARE(QFile::permissions(file) & mode, permissions);
        // Hidden entries are listed as well, so a temporary file whose name begins with a dot
        // would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("styles.css")});
    }

    void failedWrite_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder does not exist") << QStringLiteral("missing folder");
        QTest::newRow("target is a folder") << QStringLiteral("folder");
        QTest::newRow("empty path") << QStringLiteral("empty");
        QTest::newRow("a file stands for the folder") << QStringLiteral("file as folder");
        QTest::newRow("immutable file") << QStringLiteral("immutable file");
        QTest::newRow("read-only file") << QStringLiteral("read-only");
    }
    // A failed write leaves the old file as it was and shows the message once.
    void failedWrite()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkpath(folder));
        const QString existing = folder + QStringLiteral("/styles.css");
        // The last two bytes are not valid UTF-8. If the old file were read as text and written
        // back, they would change, and the comparison at the end would show it.
        const QByteArray old("/* the old file */\r\n\x80\xff");
        QVERIFY(writeBytes(existing, old));

        QString target = existing;
        // Declared after dir, so it is destroyed first even when a failed check leaves the
        // function early, and the folder can then still be removed. It stays null for the other
        // rows.
        std::unique_ptr<Immutable> immutable;
        if (how == u"missing folder") {
            target = dir.filePath(QStringLiteral("missing/styles.css"));
        } else if (how == u"folder") {
            target = folder;
        } else if (how == u"empty") {
            target.clear();
        } else if (how == u"file as folder") {
            // The path runs through a regular file as if that were a folder, so nothing can be
            // opened or created there.
            target = existing + QStringLiteral("/inner.css");
        } else if (how == u"immutable file") {
            immutable = std::make_unique<Immutable>(existing);
            // Setting the attribute needs special rights and a file system that supports it. Where
            // it fails the file would still be writable and the save would succeed, so this row is
            // skipped.
            if (!immutable->isSet())
                QSKIP("chattr +i is not available here");
        } else if (how == u"read-only") {
            // Root may write to a file whatever its permission bits say, so the expected failure
            // would not happen.
            if (geteuid() == 0)
                QSKIP("permission bits do not stop root");
            QVERIFY(
                QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        }

        StyleTable table;
        DocumentState doc;
        fillWorkedExample(table, doc);
        doc.strFilePath = target;
        FakeWindowSystem windows;
        QCOMPARE(SaveStyleSheet(table, doc, windows), SaveAnswer::Failed);
        // The reason text differs from row to row and is taken off before comparing. The list has
        // exactly one element, so a second message would fail here too.
        QCOMPARE(withoutReasons(windows.messages), QList<Message>{saveFailure});
        QCOMPARE(windows.messages.first().flags(), 16);
        // The fixed text is followed by what really went wrong.
        QVERIFY(!reasonOf(windows.messages.first()).isEmpty());
        // A general text that stands for no known reason is not enough; the user has to be told
        // what actually failed.
        QVERIFY(reasonOf(windows.messages.first()) != reasonlessDeviceText());

        // Takes the attribute off again, if it was set, while the folder still exists. With a null
        // pointer this does nothing.
        immutable.reset();
        QCOMPARE(readBytes(existing), old);
        // A failed attempt must not leave a half-written or temporary file beside the old one.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("styles.css")});
        // The writer is not meant to create a folder that is missing; after the failure it must
        // still be absent.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    }

    // A copy holds exactly the bytes a save would write now, in every form of the file,
    // while the document, its file and what it notes of that file stay as they were.
    void copy_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("lineEnd");
        QTest::addColumn<bool>("finalBreak");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("writtenEncoding");
        QTest::newRow("UTF-8, CR LF")
            << int(FileEncoding::Utf8) << false << int(LineEnd::CrLf) << true
            << QStringLiteral("\u00e9t\u00e9") << int(FileEncoding::Utf8);
        QTest::newRow("Windows-1252, LF, no final break")
            << int(FileEncoding::Windows1252) << false << int(LineEnd::Lf) << false
            << QStringLiteral("caf\u00e9") << int(FileEncoding::Windows1252);
        // In Windows-1252 these two characters are the bytes C3 and A9, which are also valid UTF-8
        // for a single e acute. The document's encoding has to decide, not the look of the bytes.
        QTest::newRow("Windows-1252 whose bytes read as UTF-8")
            << int(FileEncoding::Windows1252) << false << int(LineEnd::Cr) << true
            << QStringLiteral("\u00c3\u00a9") << int(FileEncoding::Windows1252);
        QTest::newRow("UTF-16LE with its mark")
            << int(FileEncoding::Utf16LE) << true << int(LineEnd::CrLf) << true
            << QStringLiteral("\u00e9") << int(FileEncoding::Utf16LE);
        QTest::newRow("UTF-8 with its mark")
            << int(FileEncoding::Utf8) << true << int(LineEnd::Lf) << true << QStringLiteral("x")
            << int(FileEncoding::Utf8);
    }
    void copy()
    {
        QFETCH(int, encoding);
        QFETCH(bool, mark);
        QFETCH(int, lineEnd);
        QFETCH(bool, finalBreak);
        QFETCH(QString, comment);
        QFETCH(int, writtenEncoding);
        // Fills two documents alike except for their path, so any difference between the files
        // comes from the way they were written. A QVERIFY that fails in here leaves only the
        // lambda; the test is marked as failed but runs on.
        const auto fill = [&](StyleTable &table, DocumentState &doc, const QString &file) {
            fillWorkedExample(table, doc);
            QVERIFY(table.AddStyle(withSelector(fieldsOf({{Field::Comment, comment}}),
                                                QStringLiteral("p"), QStringLiteral("x"))));
            doc.strFilePath = file;
            doc.encoding = FileEncoding(encoding);
            doc.byteOrderMark = mark;
            doc.lineEnd = LineEnd(lineEnd);
            doc.finalLineBreak = finalBreak;
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        // What a save of the same document writes.
        StyleTable savedTable;
        DocumentState saved;
        fill(savedTable, saved, dir.filePath(QStringLiteral("saved.css")));
        // A real save supplies the expected bytes, so this test does not repeat the rules of the
        // format. It uses documents of its own because a save may change the one it is given.
        QVERIFY(WriteStyleSheet(savedTable, saved));

        StyleTable table;
        DocumentState doc;
        fill(table, doc, dir.filePath(QStringLiteral("styles.css")));
        const QByteArray old("/* the file as it was read */\r\n");
        // The document's own file gets content that no save would produce, so a copy that wrote to
        // it by mistake would be visible.
        QVERIFY(writeBytes(doc.strFilePath, old));
        // The values are made up and do not fit the file just written, which is longer than one
        // byte. If the copy noted the file's real state here, the checks at the end would see
        // other numbers.
        doc.onDisk = DiskIdentity{true, 1, 2, 3};
        // Puts the document in the state of having unsaved changes. A copy is not a save, so
        // blnFileSaved must still be false afterwards.
        doc.markChanged();
        const QString copyPath = dir.filePath(QStringLiteral("copy.css"));
        const orvanta::model::Outcome<WrittenFile> result =
            WriteStyleSheetCopy(table, doc, copyPath);
        // The outcome has to be tested before its value is used; the checks below reach into it
        // with the arrow operator.
        QVERIFY(result);
        QCOMPARE(readBytes(copyPath), readBytes(saved.strFilePath));
        QCOMPARE(int(result->encoding), writtenEncoding);
        QCOMPARE(result->byteOrderMark, saved.byteOrderMark);

        QCOMPARE(readBytes(doc.strFilePath), old);
        QCOMPARE(doc.strFilePath, dir.filePath(QStringLiteral("styles.css")));
        QCOMPARE(int(doc.encoding), encoding);
        QCOMPARE(doc.byteOrderMark, mark);
        QVERIFY(!doc.blnFileSaved);
        QCOMPARE(doc.onDisk.size, 1);
        QCOMPARE(doc.onDisk.modifiedNs, 2);
        QCOMPARE(doc.onDisk.hash, size_t(3));
    }

    // The copy with another additional text: what a save of the document would write if it
    // held that text, while the document keeps its own.
    void copy_withAnotherAdditionalText()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An import followed by a rule, so the replacement text has to be split around the section
        // in the copy just as in a save.
        const QString other = QStringLiteral("@import 'b.css';\r\nbody {}");
        StyleTable savedTable;
        DocumentState saved;
        fillWorkedExample(savedTable, saved);
        saved.strAdditionalCSS = other;
        const QByteArray expected = save(savedTable, saved, QStringLiteral("saved.css"));
        // Guards the expected value itself: it shows that the save succeeded and that the import
        // really came before the section, before the copy is compared with it.
        QVERIFY(expected.startsWith(QByteArray(QByteArray("@import 'b.css';\r\n") + sectionStart)));

        StyleTable table;
        DocumentState doc;
        fillWorkedExample(table, doc);
        const QString own = doc.strAdditionalCSS;
        const QString copyPath = dir.filePath(QStringLiteral("copy.css"));
        // The fourth argument takes the place of the document's additional text for this one
        // write.
        QVERIFY(WriteStyleSheetCopy(table, doc, copyPath, other));
        QCOMPARE(readBytes(copyPath), expected);
        QCOMPARE(doc.strAdditionalCSS, own);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed; messages go to the fake window
// system. The moc file has to be included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(StyleSheetWriterTest)
#include "test_stylesheetwriter.moc"

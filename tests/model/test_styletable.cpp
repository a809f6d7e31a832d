/*
 * Runs a StyleTable through adding, modifying, removing, clearing, sorting and reordering rows,
 * then compares the rows, the selection and the selector lookup with expected lists. Helpers split
 * a selector such as "p.title" into tag and name, build a rule from them and hand it to AddStyle,
 * either directly or as a prepared row, so the tests can speak in plain texts. Each test builds
 * its own tables, so no state passes from one test or data row to the next. ModifyStyle and
 * RemoveSelected act on the selected row, so selectRow has to come before them. SortByColumn flips
 * a direction that the table keeps, even across Clear, so the number of earlier clicks decides
 * which way a click sorts.
 */
#include "stylerules.h"
#include "styletable.h"

#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <random>
#include <utility>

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

namespace {

// A row as the list shows it: the selector, then the fields in their order.
QStringList rowTexts(const StyleRule &rule)
{
    // The selector takes index 0, so field k of allFields lands at index k + 1, and expected lists
    // have to name the selector first and then the fields in that order.
    QStringList texts{rule.selector().toString()};
    for (const Field field : orvanta::model::allFields)
        texts.append(rule.field(field).toString());
    return texts;
}

QStringList selectors(const StyleTable &table)
{
    QStringList result;
    for (const StyleRule &rule : table.rows())
        result.append(rule.selector().toString());
    return result;
}

// A rule of the given fields; its tag and name come from where it is added.
StyleRule fieldsOf(std::initializer_list<std::pair<Field, QString>> values)
{
    // Both selector parts stay empty here. A rule built this way gets its selector from
    // withSelector in add or addPrepared.
    return ruleOf({}, {}, values);
}

// Every field holds the same text.
StyleRule everyField(const QString &text)
{
    // Measure fields and plain text fields get the same input, so one row shows both how the table
    // converts a text and how it leaves it alone.
    StyleRule fields;
    for (const Field field : orvanta::model::allFields)
        fields.setField(field, text);
    return fields;
}

// Returns what AddStyle returns, so a caller can expect a refusal as well as a success. The
// selector is cut at its first dot: "div.box.wide" is added with the tag "div" and the name
// "box.wide".
bool add(StyleTable &table, const QString &selector, const StyleRule &fields = {})
{
    const SelectorParts parts = StyleTable::SplitSelector(selector);
    return table.AddStyle(withSelector(fields, parts.htmlTag, parts.styleName));
}

// The same through a row prepared away from the table, as a reader on threads adds it.
bool addPrepared(StyleTable &table, const QString &selector, const StyleRule &fields = {})
{
    // Splits the selector exactly as add does, so any difference between the two results comes
    // from prepareRow and the AddStyle that takes its row.
    const SelectorParts parts = StyleTable::SplitSelector(selector);
    const StyleRule rule = withSelector(fields, parts.htmlTag, parts.styleName);
    // prepareRow is called on the class, not on the table, so it has no access to the rows already
    // there. The duplicate test is therefore left to AddStyle, whose result is returned.
    return table.AddStyle(StyleTable::prepareRow(rule));
}

// The text of a row in a column of SortByColumn: 1 the selector, 2 to 12 the fields.
QStringView columnText(const StyleRule &rule, int column)
{
    // Columns count from 1 but sort keys from 0: column 1 is key 0, the selector, and column 3 is
    // key 2, the font size. SortKey reports the same shifted number.
    return StyleTable::sortText(rule, column - 1);
}

// Rows whose text in the given column (1 is the selector) is the given one, in order.
void addColumnTexts(StyleTable &table, int column, const QStringList &texts)
{
    // Rows get the selectors r.1, r.2 and so on in the order of the texts, so the number in a
    // selector tells later which text its row was given. A failed QVERIFY returns from this helper
    // only; the test is marked as failed, but its caller runs on.
    int n = 0;
    for (const QString &text : texts) {
        ++n;
        if (column == 1) {
            // Here the texts are the selectors themselves, so they must differ by more than letter
            // case or the table refuses the second one.
            QVERIFY(add(table, text));
        } else {
            // The fields start at column 2, so column 2 is Field(0), the font family, and column
            // 12 is Field(10), the comment. The numbered selector keeps rows with equal texts from
            // being refused as duplicates.
            QVERIFY(
                add(table, QStringLiteral("r.%1").arg(n), fieldsOf({{Field(column - 2), text}})));
        }
    }
}

// Reads the column from the rows in their present order, so the result can be compared directly
// with an expected sort order.
QStringList columnTexts(const StyleTable &table, int column)
{
    QStringList result;
    for (const StyleRule &rule : table.rows())
        result.append(columnText(rule, column).toString());
    return result;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table of
// inputs for the slot of the same name, which then runs once for each of those rows.
class StyleTableTest : public QObject
{
    Q_OBJECT

private slots:
    // The thirteen texts land in the selector and the eleven fields in parameter order.
    void addStyle_takesTheThirteenTextsInOrder()
    {
        StyleTable table;
        QVERIFY(table.AddStyle(ruleOf(QStringLiteral("h1"), QStringLiteral("title"),
                                      {{Field::FontFamily, QStringLiteral("Arial")},
                                       {Field::FontSize, QStringLiteral("x-large")},
                                       {Field::FontWeight, QStringLiteral("bold")},
                                       {Field::FontStyle, QStringLiteral("italic")},
                                       {Field::FontDecoration, QStringLiteral("underline")},
                                       {Field::LineHeight, QStringLiteral("normal")},
                                       {Field::LetterSpacing, QStringLiteral("1em")},
                                       {Field::WordSpacing, QStringLiteral("2em")},
                                       {Field::FontColor, QStringLiteral("#000080")},
                                       {Field::BGColor, QStringLiteral("#ffffcc")},
                                       {Field::Comment, QStringLiteral("Page title")}})));
        QCOMPARE(table.Count(), 1);
        // Thirteen texts go in and twelve come out, because the tag "h1" and the name "title" are
        // joined by a dot into the one selector "h1.title".
        QCOMPARE(rowTexts(table.row(0)),
                 (QStringList{QStringLiteral("h1.title"), QStringLiteral("Arial"),
                              QStringLiteral("x-large"), QStringLiteral("bold"),
                              QStringLiteral("italic"), QStringLiteral("underline"),
                              QStringLiteral("normal"), QStringLiteral("1em"),
                              QStringLiteral("2em"), QStringLiteral("#000080"),
                              QStringLiteral("#ffffcc"), QStringLiteral("Page title")}));
    }

    // Texts are stored as passed: no trimming, any characters, any length.
    void addStyle_storesTextsUnchanged()
    {
        StyleTable table;
        // The text is not a number, so the measure fields have to keep it as well, along with its
        // blanks and the characters that have a meaning in a style sheet.
        const QString odd = QStringLiteral("  \tsome; {text}: \u00e9\u0142\u4e2d /* */  ");
        QVERIFY(table.AddStyle(
            withSelector(everyField(odd), QStringLiteral(" div "), QStringLiteral(" box.wide "))));
        const StyleRule &rule = table.row(0);
        // Only the dot is put between the two parts: " div " and " box.wide " keep their blanks,
        // which gives a blank on each side of the dot.
        QCOMPARE(rule.selector(), QStringLiteral(" div . box.wide "));
        for (const Field field : orvanta::model::allFields)
            QCOMPARE(rule.field(field), odd);

        const QString longText(100000, u'x');
        QVERIFY(table.AddStyle(withSelector(everyField(longText), QStringLiteral("p"), longText)));
        // The two extra characters are the tag "p" and the dot, so the selector is 100002
        // characters long.
        QCOMPARE(table.row(1).selector().size(), longText.size() + 2);
        QCOMPARE(table.row(1).field(Field::Comment), longText);
    }

    void addStyle_appendsInOrder()
    {
        StyleTable table;
        // The count is taken before the first add, so the position 1 checked further down for
        // ".note" is known to count from an empty table.
        QCOMPARE(table.Count(), 0);
        QVERIFY(add(table, QStringLiteral("p.b")));
        QVERIFY(add(table, QStringLiteral(".note")));
        QVERIFY(add(table, QStringLiteral("p.a")));
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("p.b"), QStringLiteral(".note"),
                                                QStringLiteral("p.a")}));
        QCOMPARE(table.FindItem(QStringLiteral(".note")), 1);
        // A selector that no row has gives -1, which cannot be mistaken for a row, as positions
        // start at 0.
        QCOMPARE(table.FindItem(QStringLiteral("p.c")), -1);
    }

    void splitSelector_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::newRow("tag and name")
            << QStringLiteral("h1.title") << QStringLiteral("h1") << QStringLiteral("title");
        QTest::newRow("empty tag")
            << QStringLiteral(".note") << QString() << QStringLiteral("note");
        // The first dot ends the tag and later dots belong to the name. A split at the last dot
        // would give the tag "div.box" here.
        QTest::newRow("name holds dots") << QStringLiteral("div.box.wide") << QStringLiteral("div")
                                         << QStringLiteral("box.wide");
        QTest::newRow("empty name") << QStringLiteral("p.") << QStringLiteral("p") << QString();
        // Both parts are empty, yet the dot itself must survive, so that joining two empty parts
        // gives "." again.
        QTest::newRow("dot alone") << QStringLiteral(".") << QString() << QString();
        QTest::newRow("spaces are kept")
            << QStringLiteral(" p . x ") << QStringLiteral(" p ") << QStringLiteral(" x ");
    }
    void splitSelector()
    {
        QFETCH(QString, selector);
        QFETCH(QString, tag);
        QFETCH(QString, name);
        const SelectorParts parts = StyleTable::SplitSelector(selector);
        // An expected QString() is null while the split part may be merely empty; comparing
        // QStrings treats the two as equal.
        QCOMPARE(parts.htmlTag, tag);
        QCOMPARE(parts.styleName, name);
        // Joining has to undo splitting for every row above, including those with an empty part or
        // with more than one dot.
        QCOMPARE(StyleTable::JoinSelector(parts.htmlTag, parts.styleName), selector);

        StyleTable table;
        QVERIFY(table.AddStyle(ruleOf(tag, name)));
        // The table has to show the same joined form when it is given the two parts, not only
        // JoinSelector on its own.
        QCOMPARE(table.row(0).selector(), selector);
    }

    // What counts as a number in the four measure fields, and what each field then stores.
    // Every other field stores the text as passed.
    void measureFields_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QString>("stored");

        // The stored text equals the input. With numeric true, this is the case of a number whose
        // rounded value leaves the 32-bit range; with numeric false, the case of a text that is no
        // number.
        auto same = [](const char *name, const QString &text, bool numeric) {
            QTest::newRow(name) << text << numeric << text;
        };
        // For numbers that fit: the measure fields hold the rounded whole number in its plain
        // form, without plus sign, blanks, leading zeros or exponent.
        auto becomes = [](const char *name, const QString &text, const QString &stored) {
            QTest::newRow(name) << text << true << stored;
        };

        // Whole numbers and the forms of the grammar.
        becomes("whole", QStringLiteral("12"), QStringLiteral("12"));
        // Two changes at once: the blanks around the number go and so does the leading zero, and
        // the zero does not make the number octal.
        becomes("leading zeros, blanks around", QStringLiteral(" 014 "), QStringLiteral("14"));
        becomes("plus sign", QStringLiteral("+7"), QStringLiteral("7"));
        becomes("negative", QStringLiteral("-3"), QStringLiteral("-3"));
        becomes("zero", QStringLiteral("0"), QStringLiteral("0"));
        becomes("zeros", QStringLiteral("000"), QStringLiteral("0"));
        // Zero has one stored form, so the sign is dropped even though the input carries it.
        becomes("negative zero", QStringLiteral("-0"), QStringLiteral("0"));
        becomes("negative zero with fraction", QStringLiteral("-0.000"), QStringLiteral("0"));
        // A missing integer part counts as 0, and 0.6 is nearer to 1 than to 0.
        becomes("fraction without integer part", QStringLiteral(".6"), QStringLiteral("1"));
        becomes("point without fraction", QStringLiteral("12."), QStringLiteral("12"));
        becomes("exponent", QStringLiteral("1e3"), QStringLiteral("1000"));
        becomes("upper-case exponent", QStringLiteral("1E3"), QStringLiteral("1000"));
        // The value is 0.25, less than a half, so it rounds down to 0.
        becomes("signed exponent", QStringLiteral("2.5E-1"), QStringLiteral("0"));
        becomes("plus exponent", QStringLiteral("1.5e+1"), QStringLiteral("15"));
        // The exponent has more digits than a 64-bit integer can hold. As the digits before it are
        // all zero, the value is still 0 and must not be taken for out of range.
        becomes("zero with a huge exponent", QStringLiteral("0e999999999999999999999"),
                QStringLiteral("0"));
        // The same huge exponent with a minus sign: the value is not zero but far below a half, so
        // it rounds to 0.
        becomes("tiny", QStringLiteral("1e-999999999999999999999"), QStringLiteral("0"));

        // Rounding: to the nearest whole number, a half to the even neighbour.
        becomes("12.5 to even below", QStringLiteral("12.5"), QStringLiteral("12"));
        // The neighbours are 13 and 14, and 14 is the even one. Next to 12.5, which goes down,
        // this tells rounding to even from rounding every half up or every half down.
        becomes("13.5 to even above", QStringLiteral("13.5"), QStringLiteral("14"));
        becomes("-2.5 to even", QStringLiteral("-2.5"), QStringLiteral("-2"));
        // The neighbours are -3 and -4, and the even one is further from zero. With -2.5 going to
        // -2, a rule that cuts towards zero or rounds away from it would fail one of the two.
        becomes("-3.5 to even", QStringLiteral("-3.5"), QStringLiteral("-4"));
        becomes("12.6 up", QStringLiteral("12.6"), QStringLiteral("13"));
        becomes("12.4 down", QStringLiteral("12.4"), QStringLiteral("12"));
        // The neighbours are -1 and 0, and 0 is even. The sign must be dropped after rounding, or
        // the field would read "-0".
        becomes("-0.5 is zero, not minus zero", QStringLiteral("-0.5"), QStringLiteral("0"));
        becomes("-0.4 is zero", QStringLiteral("-0.4"), QStringLiteral("0"));
        becomes("0.5 is zero", QStringLiteral("0.5"), QStringLiteral("0"));
        becomes("1.5 is two", QStringLiteral("1.5"), QStringLiteral("2"));
        becomes("half with trailing zeros", QStringLiteral("12.5000"), QStringLiteral("12"));
        // A double cannot hold this value and would read it as 12.5, which rounds to 12. The
        // expected 13 holds only if all the decimal digits are looked at.
        becomes("just above a half", QStringLiteral("12.50000000000000000001"),
                QStringLiteral("13"));
        becomes("just above a half near zero", QStringLiteral("0.50000000000000000001"),
                QStringLiteral("1"));
        // The opposite case: the nearest double is 13.5, which would round to 14, but the written
        // value is below the half and gives 13.
        becomes("just below a half", QStringLiteral("13.49999999999999999999"),
                QStringLiteral("13"));
        // The half appears only once the exponent has moved the point: 125e-1 is 12.5, which goes
        // to the even 12.
        becomes("half by exponent", QStringLiteral("125e-1"), QStringLiteral("12"));

        // The 32-bit range and just beyond it: outside, the text is kept as passed.
        becomes("largest", QStringLiteral("2147483647"), QStringLiteral("2147483647"));
        // The negative end of the range lies one further from zero than the positive end, so this
        // magnitude fits only with its minus sign.
        becomes("smallest", QStringLiteral("-2147483648"), QStringLiteral("-2147483648"));
        // The exponent moves the point past all nine fraction digits, so nothing is left to round
        // and the value is exactly the largest one.
        becomes("largest by exponent", QStringLiteral("2.147483647e9"),
                QStringLiteral("2147483647"));
        becomes("largest from below", QStringLiteral("2147483647.4"), QStringLiteral("2147483647"));
        // The input lies below the smallest value, but its even neighbour -2147483648 is inside.
        // The range is therefore tested on the rounded number, not on the input.
        becomes("smallest half rounds to even inside", QStringLiteral("-2147483648.5"),
                QStringLiteral("-2147483648"));
        // The neighbours are 2147483646 and 2147483647; both fit, and the even one is chosen.
        becomes("even neighbour inside", QStringLiteral("2147483646.5"),
                QStringLiteral("2147483646"));
        // A digit far behind the half decides for 2147483647, which still fits. As a double, the
        // input would be exactly the half and go down to 2147483646.
        becomes("above a half rounds up to the largest",
                QStringLiteral("2147483646.5000000000000000001"), QStringLiteral("2147483647"));
        // The text is still a number, so IsNumericText says true. Only the conversion to a whole
        // number is given up, and the field keeps the text.
        same("one above the largest", QStringLiteral("2147483648"), true);
        same("one below the smallest", QStringLiteral("-2147483649"), true);
        // The even neighbour is 2147483648, one above the largest value, so the text stays as it
        // was, although its integer part alone would fit.
        same("largest and a half rounds out", QStringLiteral("2147483647.5"), true);
        // More than a half below the smallest value, so it rounds to -2147483649 and is kept as
        // text, while the plain half above rounds back inside.
        same("smallest minus more than a half", QStringLiteral("-2147483648.51"), true);
        // Blanks are dropped only together with a successful conversion. Here there is none, so
        // they stay.
        same("out of range keeps its blanks", QStringLiteral("  99999999999 "), true);
        same("out of range keeps its form", QStringLiteral("+1e10"), true);
        // The largest double is about 1.8e308, so reading this as a double gives infinity. It must
        // still count as a number, and its text is kept.
        same("beyond any double", QStringLiteral("1e400"), true);
        same("many digits", QStringLiteral("123456789012345678901234567890"), true);

        // Not numeric: stored unchanged in every field.
        same("empty", QString(), false);
        // Blanks may stand around a number, but without a digit there is no number.
        same("blanks", QStringLiteral("   "), false);
        same("unit", QStringLiteral("12pt"), false);
        same("em", QStringLiteral("1.5em"), false);
        same("word", QStringLiteral("normal"), false);
        same("sign alone", QStringLiteral("-"), false);
        // The point needs a digit on at least one side: ".6" and "12." are numbers, the point by
        // itself is not.
        same("point alone", QStringLiteral("."), false);
        same("sign and point", QStringLiteral("+."), false);
        same("two signs", QStringLiteral("+-1"), false);
        same("two points", QStringLiteral("1.2.3"), false);
        // Once an "e" is there, digits must follow it. The text is not cut back to the number 1 in
        // front of it.
        same("exponent without digits", QStringLiteral("1e"), false);
        same("exponent sign without digits", QStringLiteral("1e+"), false);
        same("exponent alone", QStringLiteral("e3"), false);
        same("fraction in exponent", QStringLiteral("1e3.5"), false);
        same("space inside", QStringLiteral("1 2"), false);
        same("sign apart from digits", QStringLiteral("- 1"), false);
        // The C function strtod accepts hexadecimal, "inf" and "nan". These rows hold the grammar
        // to plain decimal numbers.
        same("hexadecimal", QStringLiteral("0x10"), false);
        same("hexadecimal float", QStringLiteral("0x1p3"), false);
        same("inf", QStringLiteral("inf"), false);
        same("infinity", QStringLiteral("-Infinity"), false);
        same("nan", QStringLiteral("nan"), false);
        same("digit grouping", QStringLiteral("1,000"), false);
        same("grouping by space", QStringLiteral("1 000"), false);
        same("decimal comma", QStringLiteral("12,5"), false);
        // Only the space counts as a blank. A general whitespace trim would also drop the tab here
        // and the no-break space in the next row.
        same("tab is not a blank", QStringLiteral("\t12"), false);
        same("no-break space is not a blank", QStringLiteral("\u00a012"), false);
        // Unicode classes these characters as decimal digits, so QChar::isDigit accepts them; the
        // grammar takes only 0 to 9.
        same("full-width digits", QStringLiteral("\uff11\uff12"), false);
        same("Arabic-Indic digits", QStringLiteral("\u0661\u0662"), false);
        same("superscript digit", QStringLiteral("\u00b2"), false);
        // U+2212 looks like a minus, but only the ASCII hyphen-minus is read as a sign.
        same("minus sign character", QStringLiteral("\u22121"), false);
        same("trailing letter", QStringLiteral("12a"), false);
        // A floating-point literal in C may end in "f"; in a field that letter makes the whole
        // text no number.
        same("C suffix", QStringLiteral("12f"), false);
    }
    void measureFields()
    {
        QFETCH(QString, value);
        QFETCH(bool, numeric);
        QFETCH(QString, stored);
        // The grammar is tested apart from the storing, because an out-of-range number and a plain
        // word are both stored unchanged and the table alone could not tell them apart.
        QCOMPARE(StyleTable::IsNumericText(value), numeric);

        StyleTable table;
        QVERIFY(table.AddStyle(
            withSelector(everyField(value), QStringLiteral("p"), QStringLiteral("x"))));
        // One rule carries the value in every field. For " 014 " the measure fields must hold "14"
        // while the font family, for example, still holds " 014 ".
        for (const Field field : orvanta::model::allFields)
            QCOMPARE(table.row(0).field(field), isMeasureField(field) ? stored : value);
        // So does a prepared row.
        StyleTable prepared;
        QVERIFY(addPrepared(prepared, QStringLiteral("p.x"), everyField(value)));
        // Whole rules are compared, so the selector and every field have to match what the direct
        // path stored.
        QCOMPARE(prepared.row(0), table.row(0));

        // ModifyStyle stores the fields by the same rule.
        table.selectRow(0);
        // The selected row is the only one, so the new name "y" is free and the call cannot fail
        // as a duplicate; only the storing of the fields is under test.
        QVERIFY(table.ModifyStyle(
            withSelector(everyField(value), QStringLiteral("p"), QStringLiteral("y"))));
        for (const Field field : orvanta::model::allFields)
            QCOMPARE(table.row(0).field(field), isMeasureField(field) ? stored : value);
    }

    // The duplicate test ignores letter case by simple Unicode case folding: one
    // character against one character, so "ß" and "SS" stay two selectors.
    void duplicateSelectors_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same letters")
            << QStringLiteral("p.title") << QStringLiteral("p.title") << true;
        QTest::newRow("tag and name case")
            << QStringLiteral("P.title") << QStringLiteral("p.Title") << true;
        QTest::newRow("all upper")
            << QStringLiteral("p.title") << QStringLiteral("P.TITLE") << true;
        QTest::newRow("empty tag") << QStringLiteral(".Note") << QStringLiteral(".nOTE") << true;
        // The last letters are the capital sigma and the final small sigma. They match because
        // both fold to the ordinary small sigma; lowering only the capital would leave two
        // different letters.
        QTest::newRow("Greek") << QStringLiteral("h1.\u039b\u039f\u0393\u039f\u03a3")
                               << QStringLiteral("h1.\u03bb\u03bf\u03b3\u03bf\u03c2") << true;
        QTest::newRow("Cyrillic")
            << QStringLiteral("div.\u0417\u0430\u0433\u043e\u043b\u043e\u0432\u043e\u043a")
            << QStringLiteral("div.\u0437\u0430\u0433\u043e\u043b\u043e\u0432\u043e\u043a") << true;
        QTest::newRow("Cyrillic yo")
            << QStringLiteral("p.\u0401") << QStringLiteral("p.\u0451") << true;
        QTest::newRow("Latin-1 letters")
            << QStringLiteral("p.\u00c9T\u00c9") << QStringLiteral("p.\u00e9t\u00e9") << true;
        // The capital sharp s folds to the small one as a single character, so this pair is equal
        // although "SS" is not.
        QTest::newRow("capital sharp s")
            << QStringLiteral("p.\u1e9e") << QStringLiteral("p.\u00df") << true;
        // The Kelvin sign U+212A folds to an ordinary "k", so a match can cross from outside ASCII
        // into it.
        QTest::newRow("Kelvin sign") << QStringLiteral("p.\u212a") << QStringLiteral("p.k") << true;
        // The title-case and upper-case forms of the digraph differ from each other but share the
        // lower-case form U+01C6, to which both fold.
        QTest::newRow("title-case digraph")
            << QStringLiteral("p.\u01c5") << QStringLiteral("p.\u01c4") << true;

        // Full case folding would turn the sharp s into "ss" and make these equal. Simple folding
        // maps one character to one, so the lengths already differ.
        QTest::newRow("sharp s against SS")
            << QStringLiteral("p.\u00df") << QStringLiteral("p.SS") << false;
        QTest::newRow("accent counts")
            << QStringLiteral("p.e") << QStringLiteral("p.\u00e9") << false;
        QTest::newRow("spaces count")
            << QStringLiteral("p.title") << QStringLiteral("p.title ") << false;
        QTest::newRow("dot position counts")
            << QStringLiteral("p.a.b") << QStringLiteral("p.ab") << false;
        // Without the dot both would read "ab". The dot has to take part in the comparison for tag
        // and name to stay apart.
        QTest::newRow("tag against name")
            << QStringLiteral("a.b") << QStringLiteral(".ab") << false;
        // The characters @, [, ` and { stand directly before and after the two ASCII letter
        // ranges, so a range that is one too wide or too narrow shows here or in the bracket rows
        // below.
        QTest::newRow("every ASCII letter")
            << QStringLiteral("p.@AZaz[`{") << QStringLiteral("p.@azAZ[`{") << true;
        // Each of these letters takes two UTF-16 units, a surrogate pair, so the folding has to
        // work on whole code points; a single unit of a pair has no case.
        QTest::newRow("Deseret, beyond the first plane")
            << QStringLiteral("p.\U00010417") << QStringLiteral("p.\U0001043F") << true;
        // The codes are 0x5B and 0x7B, which differ by 0x20 just as "A" and "a" do. Setting that
        // bit without first checking for a letter would make them equal.
        QTest::newRow("bracket against brace")
            << QStringLiteral("p.[") << QStringLiteral("p.{") << false;
        QTest::newRow("at sign against backtick")
            << QStringLiteral("p.@") << QStringLiteral("p.`") << false;
    }
    void duplicateSelectors()
    {
        QFETCH(QString, existing);
        QFETCH(QString, added);
        QFETCH(bool, duplicate);
        StyleTable table;
        QVERIFY(add(table, existing, fieldsOf({{Field::FontFamily, QStringLiteral("first")}})));
        // The row is copied before the second add, so the later comparison is against the state
        // before it and not against the table itself.
        const StyleRule before = table.row(0);

        // The two rules differ in the font family, so a refused add that still overwrote the
        // existing row would show up as "second".
        QCOMPARE(add(table, added, fieldsOf({{Field::FontFamily, QStringLiteral("second")}})),
                 !duplicate);
        QCOMPARE(table.Count(), duplicate ? 1 : 2);
        QCOMPARE(rowTexts(table.row(0)), rowTexts(before));
        // A duplicate leads to the existing row 0, as the lookup ignores case in the same way.
        // Otherwise the added row was appended at 1.
        QCOMPARE(table.FindItem(added), duplicate ? 0 : 1);
        QCOMPARE(table.FindItem(existing), 0);

        // A prepared row meets the same test, either way round.
        StyleTable prepared;
        QVERIFY(add(prepared, existing));
        QCOMPARE(addPrepared(prepared, added), !duplicate);
        QCOMPARE(prepared.Count(), duplicate ? 1 : 2);
        QCOMPARE(prepared.FindItem(added), duplicate ? 0 : 1);
        // First a plain row is met by a prepared one, then a prepared row by a plain one. Both
        // ways of adding must therefore arrive at the same form for comparing selectors.
        StyleTable reversed;
        QVERIFY(addPrepared(reversed, existing));
        QCOMPARE(add(reversed, added), !duplicate);
        QCOMPARE(reversed.FindItem(existing), 0);
    }

    void modifyStyle_ownSelectorSkipsTheDuplicateTest()
    {
        StyleTable table;
        QVERIFY(add(table, QStringLiteral("h1.top")));
        QVERIFY(add(table, QStringLiteral("p.title"), everyField(QStringLiteral("old"))));
        QVERIFY(add(table, QStringLiteral("td.small")));
        table.selectRow(1);
        // Selector and letter case are exactly those of the selected row, so the row must not be
        // refused as a duplicate of itself.
        QVERIFY(table.ModifyStyle(ruleOf(QStringLiteral("p"), QStringLiteral("title"),
                                         {{Field::FontFamily, QStringLiteral("Verdana")},
                                          {Field::FontSize, QStringLiteral("10.5")},
                                          {Field::FontWeight, QStringLiteral("bold")},
                                          {Field::FontStyle, QStringLiteral("italic")},
                                          {Field::FontDecoration, QStringLiteral("none")},
                                          {Field::LineHeight, QStringLiteral("14")},
                                          {Field::LetterSpacing, QStringLiteral("normal")},
                                          {Field::WordSpacing, QStringLiteral(" 2 ")},
                                          {Field::FontColor, QStringLiteral("#333333")},
                                          {Field::BGColor, QStringLiteral("#ffffcc")},
                                          {Field::Comment, QStringLiteral(" note ")}})));
        QCOMPARE(table.Count(), 3);
        // The measure fields are converted on the way in: "10.5" is a half and goes to the even
        // 10, and " 2 " loses its blanks. The comment is no measure field, so " note " keeps them.
        QCOMPARE(
            rowTexts(table.row(1)),
            (QStringList{QStringLiteral("p.title"), QStringLiteral("Verdana"), QStringLiteral("10"),
                         QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("none"),
                         QStringLiteral("14"), QStringLiteral("normal"), QStringLiteral("2"),
                         QStringLiteral("#333333"), QStringLiteral("#ffffcc"),
                         QStringLiteral(" note ")}));
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("h1.top"), QStringLiteral("p.title"),
                                                QStringLiteral("td.small")}));
        // Modifying changes the row in place, so neither the selection nor the position found for
        // the selector moves.
        QCOMPARE(table.selectedIndex(), 1);
        QCOMPARE(table.FindItem(QStringLiteral("P.TITLE")), 1);
    }

    void modifyStyle_refusals_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        // Only an exactly equal selector skips the duplicate test. "p.Title" is a different text,
        // the lookup ignores case and finds row 1 itself, and so the change is refused.
        QTest::newRow("letter case alone finds the row itself")
            << 1 << QStringLiteral("p") << QStringLiteral("Title");
        QTest::newRow("tag case alone") << 1 << QStringLiteral("P") << QStringLiteral("title");
        QTest::newRow("another row's selector")
            << 1 << QStringLiteral("h1") << QStringLiteral("top");
        QTest::newRow("another row's selector in other case")
            << 1 << QStringLiteral("TD") << QStringLiteral("Small");
        // Selecting -1 means no row, so the selector is free but there is nothing to modify.
        QTest::newRow("no row selected") << -1 << QStringLiteral("p") << QStringLiteral("new");
    }
    void modifyStyle_refusals()
    {
        QFETCH(int, selected);
        QFETCH(QString, tag);
        QFETCH(QString, name);
        StyleTable table;
        QVERIFY(add(table, QStringLiteral("h1.top")));
        QVERIFY(add(table, QStringLiteral("p.title"), everyField(QStringLiteral("12"))));
        QVERIFY(add(table, QStringLiteral("td.small")));
        table.selectRow(selected);
        // Texts of all rows are kept rather than the rows themselves, so the comparison covers
        // every field of the neighbours as well.
        QList<QStringList> before;
        for (const StyleRule &rule : table.rows())
            before.append(rowTexts(rule));

        QVERIFY(!table.ModifyStyle(withSelector(everyField(QStringLiteral("changed")), tag, name)));
        QList<QStringList> after;
        for (const StyleRule &rule : table.rows())
            after.append(rowTexts(rule));
        QCOMPARE(after, before);
        QCOMPARE(table.selectedIndex(), selected);
        // A refused change must not have taken the old selector out of the lookup, for example by
        // removing it before the new one was tested.
        QCOMPARE(table.FindItem(QStringLiteral("p.title")), 1);
    }

    // A new selector replaces the old one everywhere the table looks it up.
    void modifyStyle_newSelectorKeepsThePlace()
    {
        StyleTable table;
        QVERIFY(add(table, QStringLiteral("h1.top")));
        QVERIFY(add(table, QStringLiteral("p.title")));
        QVERIFY(add(table, QStringLiteral("td.small")));
        table.selectRow(1);
        QVERIFY(table.ModifyStyle(withSelector(fieldsOf({{Field::FontSize, QStringLiteral("9")}}),
                                               QStringLiteral("p"), QStringLiteral("Heading"))));
        QCOMPARE(selectors(table),
                 (QStringList{QStringLiteral("h1.top"), QStringLiteral("p.Heading"),
                              QStringLiteral("td.small")}));
        QCOMPARE(table.row(1).field(Field::FontSize), QStringLiteral("9"));
        // The lookup has to change together with the row: the new selector leads to position 1, in
        // any letter case, and the old one to no row.
        QCOMPARE(table.FindItem(QStringLiteral("p.heading")), 1);
        QCOMPARE(table.FindItem(QStringLiteral("p.title")), -1);
        // The old selector is free again; the new one is taken.
        QVERIFY(add(table, QStringLiteral("P.Title")));
        // Three rows and the one just added make four; this refused add must not count.
        QVERIFY(!add(table, QStringLiteral("p.HEADING")));
        QCOMPARE(table.Count(), 4);
    }

    void removeSelected_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        const QString a = QStringLiteral("p.a"), b = QStringLiteral("p.b"),
                      c = QStringLiteral("p.c");
        QTest::newRow("first") << 0 << QStringList{b, c} << 0;
        // The index stays at 1, but the row it names is now p.c, which moved up into the gap.
        QTest::newRow("middle: the next row takes the selection") << 1 << QStringList{a, c} << 1;
        // The index 2 no longer exists when two rows are left, so the selection steps back to 1.
        QTest::newRow("last: the new last row takes it") << 2 << QStringList{a, b} << 1;
        QTest::newRow("no selection removes nothing") << -1 << QStringList{a, b, c} << -1;
    }
    void removeSelected()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        StyleTable table;
        addColumnTexts(table, 1,
                       {QStringLiteral("p.a"), QStringLiteral("p.b"), QStringLiteral("p.c")});
        table.selectRow(selected);
        // The text is taken before the removal, because afterwards the same index names another
        // row or none.
        const QString removed =
            selected >= 0 ? table.row(selected).selector().toString() : QString();
        table.RemoveSelected();
        QCOMPARE(selectors(table), left);
        QCOMPARE(table.selectedIndex(), selectedAfter);
        // The lookup follows the rows that moved up, and the removed selector is free.
        for (int k = 0; k < left.size(); ++k)
            QCOMPARE(table.FindItem(left[k].toUpper()), k);
        // Adding comes last, as it appends a row and the checks above compare the whole table.
        if (!removed.isEmpty()) {
            QCOMPARE(table.FindItem(removed), -1);
            QVERIFY(add(table, removed));
        }
    }

    void removeSelected_lastRowEmptiesTheTable()
    {
        StyleTable table;
        QVERIFY(add(table, QStringLiteral("p.only")));
        table.selectRow(0);
        table.RemoveSelected();
        QCOMPARE(table.Count(), 0);
        // With no row left there is no neighbour to take the selection, so it ends at -1 and
        // SelectedItem gives a null pointer.
        QCOMPARE(table.selectedIndex(), -1);
        QVERIFY(table.SelectedItem() == nullptr);
        // Removing without a selection is allowed and leaves the empty table as it is.
        table.RemoveSelected();
        QCOMPARE(table.Count(), 0);
    }

    // The list model reads the table from inside the table's notifications: whenever one
    // arrives, the selection names a row that exists and every row can be found.
    void notifications_seeAConsistentTable()
    {
        StyleTable table;
        QStringList problems;
        // Names the step under way, so that a collected problem tells which operation sent the
        // notification.
        QString current = QStringLiteral("start");
        // Runs inside the table's own calls. Problems are collected in a list, since a QVERIFY in
        // here would only leave the lambda and the test would go on to the next step.
        auto check = [&] {
            const int selected = table.selectedIndex();
            // The range is tested first, so SelectedItem is asked only while the index is one that
            // can exist. It then has to be null exactly when the index is -1.
            if (selected < -1 || selected >= table.Count())
                problems.append(
                    current +
                    QStringLiteral(": selection %1 of %2 rows").arg(selected).arg(table.Count()));
            else if ((selected >= 0) != (table.SelectedItem() != nullptr))
                problems.append(current + QStringLiteral(": SelectedItem disagrees"));
            // Selectors are unique in a table, so each row must be found at its own position, also
            // halfway through a removal or a sort.
            for (int k = 0; k < table.Count(); ++k) {
                if (table.FindItem(table.row(k).selector().toString()) != k)
                    problems.append(current + QStringLiteral(": row %1 not found").arg(k));
            }
        };
        // Table and receiver live in the same thread, so each connection is direct and check runs
        // before the emitting call goes on. A queued connection would see only the finished state.
        connect(&table, &StyleTable::rowsAboutToBeAppended, this, check);
        connect(&table, &StyleTable::rowsAppended, this, check);
        connect(&table, &StyleTable::rowChanged, this, check);
        connect(&table, &StyleTable::rowAboutToBeRemoved, this, check);
        connect(&table, &StyleTable::rowRemoved, this, check);
        connect(&table, &StyleTable::aboutToReset, this, check);
        connect(&table, &StyleTable::resetDone, this, check);
        connect(&table, &StyleTable::aboutToReorder, this, check);
        connect(&table, &StyleTable::reordered, this, check);
        connect(&table, &StyleTable::selectionChanged, this, check);

        current = QStringLiteral("add");
        addColumnTexts(table, 1,
                       {QStringLiteral("p.d"), QStringLiteral("p.a"), QStringLiteral("p.c"),
                        QStringLiteral("p.b"), QStringLiteral("p.e")});
        current = QStringLiteral("modify");
        // Row 1 is p.a, which becomes p.f. The first sort is descending and gives f, e, d, c, b,
        // so the steps below work on an order that differs from the one added.
        table.selectRow(1);
        QVERIFY(table.ModifyStyle(ruleOf(QStringLiteral("p"), QStringLiteral("f"))));
        current = QStringLiteral("sort");
        table.SortByColumn(1);
        current = QStringLiteral("remove the last row");
        // The last row is the case in which the old index stops existing, so the selection has to
        // be moved back before the rows can be seen without it.
        table.selectRow(table.Count() - 1);
        table.RemoveSelected();
        current = QStringLiteral("remove a middle row");
        // Four rows are left, f, e, d and c. Removing e moves the two below it up, and their
        // positions in the lookup have to follow.
        table.selectRow(1);
        table.RemoveSelected();
        current = QStringLiteral("remove the first row");
        table.selectRow(0);
        table.RemoveSelected();
        current = QStringLiteral("clear");
        table.Clear();
        // Reported once at the end with all messages joined, so one run shows every step that went
        // wrong.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void clear_keepsTheSortState()
    {
        StyleTable table;
        // Clearing a table without rows is allowed and leaves it empty.
        table.Clear();
        QCOMPARE(table.Count(), 0);

        addColumnTexts(table, 3, {QStringLiteral("9"), QStringLiteral("10")});
        table.selectRow(1);
        // This first click turns the order from 0 to 1, and column 3 is key 2; those are the
        // values expected after Clear.
        table.SortByColumn(3);
        table.Clear();
        QCOMPARE(table.Count(), 0);
        QCOMPARE(table.selectedIndex(), -1);
        QVERIFY(table.SelectedItem() == nullptr);
        QCOMPARE(table.FindItem(QStringLiteral("r.1")), -1);
        QCOMPARE(table.Sorted(), true);
        QCOMPARE(table.SortKey(), 2);
        QCOMPARE(table.SortOrder(), 1);
        // The selectors of the cleared rows are free again.
        QVERIFY(add(table, QStringLiteral("R.1")));
        // The next click goes on from the kept order.
        table.SortByColumn(3);
        // The kept order 1 flips to 0. Had Clear reset it to 0, this click would give 1.
        QCOMPARE(table.SortOrder(), 0);
    }

    void sortState_atStart()
    {
        StyleTable table;
        // SortKey 0 would also mean the selector column, so only Sorted tells an unsorted table
        // from one sorted by selector.
        QCOMPARE(table.Sorted(), false);
        QCOMPARE(table.SortKey(), 0);
        QCOMPARE(table.SortOrder(), 0);
    }

    // The order flips on every click, whichever column is clicked.
    void sortByColumn_flipsOnEveryClick()
    {
        StyleTable table;
        // One rule is reused for the three rows; setField replaces the earlier text, and each add
        // takes the values as they are at that moment.
        StyleRule f;
        f.setField(Field::FontFamily, QStringLiteral("b"));
        f.setField(Field::FontSize, QStringLiteral("1"));
        QVERIFY(add(table, QStringLiteral("p.x"), f));
        f.setField(Field::FontFamily, QStringLiteral("a"));
        f.setField(Field::FontSize, QStringLiteral("3"));
        QVERIFY(add(table, QStringLiteral("p.y"), f));
        f.setField(Field::FontFamily, QStringLiteral("c"));
        f.setField(Field::FontSize, QStringLiteral("2"));
        QVERIFY(add(table, QStringLiteral("p.z"), f));

        struct Click
        {
            int column;
            // The value of SortOrder after the click, where 1 is descending and 0 ascending.
            int order;
            QStringList selectors;
        };
        const QString x = QStringLiteral("p.x"), y = QStringLiteral("p.y"),
                      z = QStringLiteral("p.z");
        // The rows are x with b and 1, y with a and 3, z with c and 2. Descending by family gives
        // z, x, y, and ascending by size x, z, y. The clicks share one table, so their order here
        // matters.
        const Click clicks[] = {
            {2, 1, {z, x, y}}, // first click: descending, as SortOrder starts at 0
            {3, 0, {x, z, y}}, // another column: ascending, not starting over
            {3, 1, {y, z, x}}, // same column again: the other way
            {1, 0, {x, y, z}}, {12, 1, {x, y, z}}, // all comments empty: the order stays
        };
        for (const Click &click : clicks) {
            table.SortByColumn(click.column);
            QCOMPARE(table.Sorted(), true);
            QCOMPARE(table.SortKey(), click.column - 1);
            QCOMPARE(table.SortOrder(), click.order);
            QCOMPARE(selectors(table), click.selectors);
        }
    }

    void sortByColumn_comparesTextsIgnoringCase_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<QStringList>("descending");
        // Numbers are not compared by value: "12" comes before "9" because the character 1 comes
        // before 9.
        QTest::newRow("font size compares as text")
            << 3 << QStringList{QStringLiteral("9"), QStringLiteral("12"), QStringLiteral("10")}
            << QStringList{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("9")}
            << QStringList{QStringLiteral("9"), QStringLiteral("12"), QStringLiteral("10")};
        // An empty text sorts before all others, and "-1" before "2" because the hyphen comes
        // before the digits, not because of its value.
        QTest::newRow("negative and empty")
            << 7
            << QStringList{QStringLiteral("2"), QString(), QStringLiteral("-1"),
                           QStringLiteral("normal")}
            << QStringList{QString(), QStringLiteral("-1"), QStringLiteral("2"),
                           QStringLiteral("normal")}
            << QStringList{QStringLiteral("normal"), QStringLiteral("2"), QStringLiteral("-1"),
                           QString()};
        // Equal texts, letter case ignored, keep the order they had, in both directions.
        QTest::newRow("case ignored, equal texts stable")
            << 12
            << QStringList{QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha"),
                           QStringLiteral("Beta"), QStringLiteral("ALPHA"), QStringLiteral("gamma")}
            << QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"),
                           QStringLiteral("ALPHA"), QStringLiteral("beta"),
                           QStringLiteral("Beta"),  QStringLiteral("gamma")}
            << QStringList{QStringLiteral("gamma"), QStringLiteral("beta"),
                           QStringLiteral("Beta"),  QStringLiteral("Alpha"),
                           QStringLiteral("alpha"), QStringLiteral("ALPHA")};
        // By character code "C" comes before "a". Ignoring case puts it after both forms of "b",
        // while "b" and "B" count as equal and keep the order they were added in.
        QTest::newRow("upper case does not sort first")
            << 2
            << QStringList{QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a"),
                           QStringLiteral("B")}
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B"),
                           QStringLiteral("C")}
            << QStringList{QStringLiteral("C"), QStringLiteral("b"), QStringLiteral("B"),
                           QStringLiteral("a")};
        // The dot comes before letters, so a selector with an empty tag stands first in ascending
        // order. "P.A" and "p.b" are ordered by their names, as the tags are equal without case.
        QTest::newRow("selectors") << 1
                                   << QStringList{QStringLiteral("p.b"), QStringLiteral("P.A"),
                                                  QStringLiteral(".z"), QStringLiteral("h1.x")}
                                   << QStringList{QStringLiteral(".z"), QStringLiteral("h1.x"),
                                                  QStringLiteral("P.A"), QStringLiteral("p.b")}
                                   << QStringList{QStringLiteral("p.b"), QStringLiteral("P.A"),
                                                  QStringLiteral("h1.x"), QStringLiteral(".z")};
        // Alpha and beta each appear in both cases, so ignoring case has to work outside ASCII
        // too, with equal letters again in the order added.
        QTest::newRow("Greek case pairs")
            << 12
            << QStringList{QStringLiteral("\u03b2"), QStringLiteral("\u0391"),
                           QStringLiteral("\u0392"), QStringLiteral("\u03b1")}
            << QStringList{QStringLiteral("\u0391"), QStringLiteral("\u03b1"),
                           QStringLiteral("\u03b2"), QStringLiteral("\u0392")}
            << QStringList{QStringLiteral("\u03b2"), QStringLiteral("\u0392"),
                           QStringLiteral("\u0391"), QStringLiteral("\u03b1")};
    }
    void sortByColumn_comparesTextsIgnoringCase()
    {
        QFETCH(int, column);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, ascending);
        QFETCH(QStringList, descending);
        StyleTable table;
        addColumnTexts(table, column, texts);
        table.SortByColumn(column);
        // A new table starts at order 0, so the first click is the descending one and is checked
        // first.
        QCOMPARE(table.SortOrder(), 1);
        // The descending list is not the ascending one read backwards: groups change places, but
        // inside a group the order stays, so Alpha, alpha, ALPHA reads the same both ways.
        QCOMPARE(columnTexts(table, column), descending);

        // The sort state outlives Clear: the same rows again, in the order they were
        // added, and the next click sorts them ascending.
        table.Clear();
        addColumnTexts(table, column, texts);
        table.SortByColumn(column);
        QCOMPARE(table.SortOrder(), 0);
        QCOMPARE(columnTexts(table, column), ascending);
        // Every row moves whole, with its lookup.
        for (int k = 0; k < table.Count(); ++k)
            QCOMPARE(table.FindItem(table.row(k).selector().toString()), k);
        // Column 1 holds selectors such as "h1.x", which carry no row number to read back.
        if (column != 1) {
            for (int k = 0; k < table.Count(); ++k) {
                // Cutting off "r." leaves the number given by addColumnTexts. Row "r.3" must still
                // hold the third text, texts.at(2), or the sort has moved a field without its
                // selector.
                const int n = table.row(k).selector().sliced(2).toInt();
                QCOMPARE(columnText(table.row(k), column), texts.at(n - 1));
            }
        }
    }

    // A sort by one column keeps the previous order among rows whose texts are equal.
    void sortByColumn_isStableAcrossSorts()
    {
        // Each size is held by two rows, p.d and p.b having 2, p.c and p.a having 1, so the second
        // sort leaves the order inside both pairs to the first one.
        StyleTable table;
        const QString sizes[] = {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("1")};
        const QString names[] = {QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"),
                                 QStringLiteral("a")};
        for (int k = 0; k < 4; ++k)
            QVERIFY(add(table, QStringLiteral("p.") + names[k],
                        fieldsOf({{Field::FontSize, sizes[k]}})));
        table.SortByColumn(1); // descending by selector: p.d, p.c, p.b, p.a
        table.SortByColumn(3); // ascending by size, equal sizes in the order above
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("p.c"), QStringLiteral("p.a"),
                                                QStringLiteral("p.d"), QStringLiteral("p.b")}));
    }

    // Enough rows that a sort which is not stable would show it: three texts in mixed
    // letter case, each group in the order the rows were added, in both directions.
    void sortByColumn_equalTextsKeepTheirOrderInLongLists()
    {
        const QStringList texts{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c"),
                                QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("C")};
        // Both directions are run, each on a new table: without the extra click the sort below is
        // descending, with it ascending.
        for (int order : {1, 0}) {
            StyleTable table;
            // A click on the empty table decides which way the click below sorts.
            if (order == 0)
                table.SortByColumn(5);
            // As 7 leaves 1 when divided by 6, the index runs through the six texts in turn, which
            // gives 100 rows for each letter. The selectors are padded to three digits, so their
            // text order is the order of adding: "p.009" comes before "p.010".
            for (int k = 0; k < 300; ++k)
                QVERIFY(add(table, QStringLiteral("p.%1").arg(k, 3, 10, QChar(u'0')),
                            fieldsOf({{Field::FontStyle, texts[(k * 7) % texts.size()]}})));
            table.SortByColumn(5);
            QCOMPARE(table.SortOrder(), order);
            // Checking neighbours is enough: if each pair is in order, the whole list is. The
            // texts are lowered first, because "A" and "a" count as equal in the sort.
            for (int k = 1; k < table.Count(); ++k) {
                const QString previous =
                    table.row(k - 1).field(Field::FontStyle).toString().toLower();
                const QString current = table.row(k).field(Field::FontStyle).toString().toLower();
                QVERIFY(order == 0 ? previous <= current : previous >= current);
                // Inside a group the selectors have to rise in both directions, since a descending
                // sort also leaves equal rows in the order added.
                if (previous == current)
                    QVERIFY(table.row(k - 1).selector() < table.row(k).selector());
            }
        }
    }

    // The step that undoes and redoes a sort puts every row at its new place, whatever the
    // cycles of the order, with the index and the selection following; the inverse order
    // gives the first one back.
    void reorder_putsEveryRowAtItsNewPlace()
    {
        StyleTable table;
        constexpr int n = 50;
        QStringList before;
        for (int k = 0; k < n; ++k) {
            before.append(QStringLiteral("p.r%1").arg(k, 2, 10, QChar(u'0')));
            QVERIFY(add(table, before.last()));
        }
        // An ordinary row in the middle is selected, so its new position has to be looked up in
        // the order and is not simply an end of the list.
        table.selectRow(7);
        // A shuffle: cycles of many lengths, some rows staying where they are.
        QList<int> newPositions(n);
        std::iota(newPositions.begin(), newPositions.end(), 0);
        // The generator has a fixed seed, so runs repeat. The standard leaves it to the library
        // how shuffle uses the numbers, and for that reason the checks refer to newPositions
        // rather than to fixed places.
        std::shuffle(newPositions.begin(), newPositions.end(), std::mt19937(20261225));

        // Entry k says where the row now at k goes: with newPositions[0] equal to 3, the first row
        // moves to position 3. Each position must appear exactly once, or two rows would claim the
        // same place.
        table.reorder(newPositions);
        for (int k = 0; k < n; ++k) {
            QCOMPARE(table.row(newPositions[k]).selector().toString(), before[k]);
            QCOMPARE(table.FindItem(before[k]), newPositions[k]);
        }
        QCOMPARE(table.selectedIndex(), newPositions[7]);

        QList<int> back(n);
        // Swaps index and value to invert the order: a row that went from 0 to 3 gets back[3] = 0
        // and so returns to 0.
        for (int k = 0; k < n; ++k)
            back[newPositions[k]] = k;
        table.reorder(back);
        QCOMPARE(selectors(table), before);
        QCOMPARE(table.selectedIndex(), 7);
    }

    void sortByColumn_selectionFollowsTheRow()
    {
        StyleTable table;
        addColumnTexts(table, 2, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
        table.selectRow(0); // the row whose family is "c"
        table.SortByColumn(2);
        QCOMPARE(columnTexts(table, 2),
                 (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
        // The descending sort leaves "c" in front, so the index does not change yet. The ascending
        // click that follows moves the row to position 2, and the selection has to go with it.
        QCOMPARE(table.selectedIndex(), 0);
        table.SortByColumn(2);
        QCOMPARE(table.selectedIndex(), 2);
        QCOMPARE(table.SelectedItem()->field(Field::FontFamily), QStringLiteral("c"));
        // Modify and Remove act on the row that moved.
        QVERIFY(table.ModifyStyle(ruleOf(QStringLiteral("r"), QStringLiteral("moved"))));
        // Position 2 shows that the change hit the moved row and not the one now at 0, where the
        // selection was made.
        QCOMPARE(table.row(2).selector(), QStringLiteral("r.moved"));
        table.RemoveSelected();
        QCOMPARE(columnTexts(table, 2), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // While sorting is on, an added or modified row stays where it is until the next click.
    void sortByColumn_addAndModifyDoNotMoveRows()
    {
        StyleTable table;
        addColumnTexts(table, 1, {QStringLiteral("p.b"), QStringLiteral("p.c")});
        table.SortByColumn(1);
        // The second click turns descending into ascending, so the rows are back at p.b, p.c and a
        // new p.a would belong in front if adding kept the list sorted.
        table.SortByColumn(1);
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("p.b"), QStringLiteral("p.c")}));
        QVERIFY(add(table, QStringLiteral("p.a")));
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("p.b"), QStringLiteral("p.c"),
                                                QStringLiteral("p.a")}));
        table.selectRow(0);
        QVERIFY(table.ModifyStyle(ruleOf(QStringLiteral("p"), QStringLiteral("z"))));
        // The row p.b became p.z and keeps position 0, although ascending order would put it last.
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("p.z"), QStringLiteral("p.c"),
                                                QStringLiteral("p.a")}));
        // The order was ascending, so this click sorts descending. The rows happen to stand that
        // way already, and the click after it gives a, c, z, which shows that added and modified
        // rows take part.
        table.SortByColumn(1);
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("p.z"), QStringLiteral("p.c"),
                                                QStringLiteral("p.a")}));
        table.SortByColumn(1);
        QCOMPARE(selectors(table), (QStringList{QStringLiteral("p.a"), QStringLiteral("p.c"),
                                                QStringLiteral("p.z")}));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class. The guiless main sets up a QCoreApplication, so the tests run without a
// display.
QTEST_GUILESS_MAIN(StyleTableTest)
#include "test_styletable.moc"

/*
 * Data-driven Qt tests check which font rules of a style sheet's text can go into a style table,
 * which stay in the text, and why. analyse() judges the text against a table and gives a list of
 * entries; move() takes the same text with those entries and gives back the rows and the text that
 * remains. The helpers flatten entries into short strings, so that an expected result is a plain
 * list that also fixes order and number. Each data slot names the columns that its test slot
 * fetches by the same name and type. The cases rest mostly on one idea: a taken rule ends up ahead
 * of the rules that stay, so taking it must not change which declaration wins.
 */
#include "fontruletakeover.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;

using namespace Qt::Literals::StringLiterals;
using Entry = FontRuleTakeOver::Entry;

namespace {

// "taken p.a", "held p.a: note", "not p.a: reason", "declined p.a", each with its line
// when it is not 1.
QString describe(const Entry &entry)
{
    QString status;
    // There is no default case: a status outside these four would leave the word empty and make
    // the comparison fail on a text that starts with a space.
    switch (entry.status) {
    case Entry::Status::Taken:
        status = u"taken"_s;
        break;
    case Entry::Status::Declined:
        status = u"declined"_s;
        break;
    case Entry::Status::Held:
        status = u"held"_s;
        break;
    case Entry::Status::NotTaken:
        status = u"not"_s;
        break;
    }
    QString text = status + u' ' + entry.selector;
    if (entry.line != 1)
        text += u" @" + QString::number(entry.line);
    // The reason is added whatever the status is, so an expected "taken p.a" also checks that a
    // taken entry carries no reason.
    if (!entry.reason.isEmpty())
        text += u": " + entry.reason;
    return text;
}

// Keeps the order of the entries, so comparing the lists also finds an entry that is missing,
// extra or out of place.
QStringList describeAll(const QList<Entry> &entries)
{
    QStringList texts;
    for (const Entry &entry : entries)
        texts.append(describe(entry));
    return texts;
}

// Puts a bare row into the table for each selector, with a tag and a style name but no property,
// which is enough for cases about a selector the table already holds. A failed QVERIFY leaves this
// helper and not the test that called it; the failure is still recorded.
void fill(StyleTable &table, const QStringList &selectors)
{
    for (const QString &selector : selectors) {
        const SelectorParts parts = StyleTable::SplitSelector(selector);
        QVERIFY(table.AddStyle(StyleRuleView(parts.htmlTag, parts.styleName)));
    }
}

} // namespace

// Qt Test pairs the slots by name: it calls analyse_data() first and then runs analyse() once for
// each row added there, and likewise for the other two pairs.
class TestFontRuleTakeOver : public QObject
{
    Q_OBJECT

private slots:
    void analyse_data();
    void analyse();
    void move_data();
    void move();
    void declined_data();
    void declined();
};

void TestFontRuleTakeOver::analyse_data()
{
    QTest::addColumn<QString>("text");
    // The selectors that the table holds before the text is analysed; most cases start from an
    // empty table.
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("tag and class") << u"h1.title {font-size:18pt; color:#000080}"_s << none
                                   << QStringList{u"taken h1.title"_s};
    QTest::newRow("class alone") << u".note{color:red;}"_s << none << QStringList{u"taken .note"_s};
    QTest::newRow("two classes") << u"p.a.b{font-weight:bold}"_s << none
                                 << QStringList{u"taken p.a.b"_s};
    QTest::newRow("empty block") << u"p.a{}"_s << none << QStringList{u"taken p.a"_s};
    // Ten properties pass together, with a comma list, a keyword, units and a spaced rgb() among
    // their values. The line-height has a unit here; without one it is refused further down.
    QTest::newRow("every property")
        << u"p.a{font-family:Georgia,serif;font-size:12px;font-weight:700;font-style:italic;"
           u"text-decoration:underline;line-height:1.5em;letter-spacing:normal;"
           u"word-spacing:2px;color:#333;background-color:rgb(1 2 3)}"_s
        << none << QStringList{u"taken p.a"_s};

    // One property outside the accepted set keeps the whole rule back. The color is not taken on
    // its own, as that would split the rule.
    QTest::newRow("margin") << u"p.a{color:red;margin:0}"_s << none
                            << QStringList{u"not p.a: holds margin"_s};
    // Property names match in any letter case, and the reason gives them in lower case.
    QTest::newRow("property case")
        << u"p.a{COLOR:red;Margin:0}"_s << none << QStringList{u"not p.a: holds margin"_s};
    QTest::newRow("important") << u"p.a{color:red !important}"_s << none
                               << QStringList{u"not p.a: holds !important"_s};
    // A repeated property is refused rather than reduced to its last value, though a browser would
    // let blue win here.
    QTest::newRow("twice") << u"p.a{color:red;color:blue}"_s << none
                           << QStringList{u"not p.a: sets color twice"_s};
    QTest::newRow("nested rule") << u"p.a{color:red; & b {color:blue}}"_s << none
                                 << QStringList{u"not p.a: holds a nested rule"_s};
    QTest::newRow("junk") << u"p.a{color:red; oops}"_s << none
                          << QStringList{u"not p.a: holds text that is no declaration"_s};
    QTest::newRow("comment inside") << u"p.a{color:red; /* x */ font-size:1px}"_s << none
                                    << QStringList{u"not p.a: holds a comment inside its braces"_s};
    QTest::newRow("unclosed") << u"p.a{color:red"_s << none
                              << QStringList{u"not p.a: has no closing brace"_s};

    QTest::newRow("combinator") << u"div p.a{color:red}"_s << none
                                << QStringList{u"not div p.a: selector has a combinator"_s};
    QTest::newRow("child combinator") << u"div>p.a{color:red}"_s << none
                                      << QStringList{u"not div>p.a: selector has a combinator"_s};
    // The comma is reported although each selector in the list would be of the right form by
    // itself.
    QTest::newRow("list") << u"h1.a, h2.a{color:red}"_s << none
                          << QStringList{u"not h1.a, h2.a: selector is a list of selectors"_s};
    QTest::newRow("pseudo-class") << u"a.x:hover{color:red}"_s << none
                                  << QStringList{u"not a.x:hover: selector has a pseudo-class"_s};
    QTest::newRow("pseudo-element")
        << u"p.x::first-line{color:red}"_s << none
        << QStringList{u"not p.x::first-line: selector has a pseudo-element"_s};
    QTest::newRow("id") << u"p#x{color:red}"_s << none
                        << QStringList{u"not p#x: selector has an id"_s};
    QTest::newRow("attribute") << u"p[lang]{color:red}"_s << none
                               << QStringList{u"not p[lang]: selector has an attribute"_s};
    QTest::newRow("no class") << u"p{color:red}"_s << none
                              << QStringList{u"not p: selector has no class"_s};
    QTest::newRow("universal") << u"*.a{color:red}"_s << none
                               << QStringList{u"not *.a: selector is not of the form tag.class"_s};
    // The C++ literal stands for .a\:b. The backslash is the reason given, so the escaped colon is
    // not read as the start of a pseudo-class.
    QTest::newRow("escape in selector") << u".a\\:b{color:red}"_s << none
                                        << QStringList{u"not .a\\:b: selector holds a backslash"_s};

    // A comment before the brace counts as part of the selector and is shown with it, while the
    // space after it is trimmed.
    QTest::newRow("comment before the brace")
        << u"p.a /* x */ {color:red}"_s << none
        << QStringList{u"not p.a /* x */: selector holds a comment"_s};
    QTest::newRow("comment in the selector")
        << u"p/**/.a{color:red}"_s << none
        << QStringList{u"not p/**/.a: selector holds a comment"_s};
    // The line break and the indent after it shrink to one space in the entry, so the description
    // stays on one line.
    QTest::newRow("selector over lines")
        << u"h1.a,\r\n  h2.a {color:red}"_s << none
        << QStringList{u"not h1.a, h2.a: selector is a list of selectors"_s};
    // The selector has 65 characters. The entry shows the first 59 and an ellipsis, 60 in all,
    // while the reason is still found from the selector as a whole.
    QTest::newRow("long selector")
        << u"div.a div.b div.c div.d div.e div.f div.g div.h div.i div.j div.k {color:red}"_s
        << none
        << QStringList{u"not div.a div.b div.c div.d div.e div.f div.g div.h div.i div.j…: "
                       u"selector has a combinator"_s};
    // The line is that of the rule itself, 2, and not that of the @media around it.
    QTest::newRow("inside media") << u"@media print {\r\np.a{color:red}\r\n}"_s << none
                                  << QStringList{u"not p.a @2: inside @media"_s};
    // With groups inside each other the outermost one is named, here @media and not @supports.
    QTest::newRow("inside supports in media")
        << u"@media screen{@supports (color:red){p.a{color:red}}}"_s << none
        << QStringList{u"not p.a: inside @media"_s};
    QTest::newRow("inside layer") << u"@layer base{p.a{color:red}}"_s << none
                                  << QStringList{u"not p.a: inside @layer"_s};
    QTest::newRow("font face") << u"@font-face{font-family:X;src:url(x.woff2)}"_s << none
                               << QStringList{u"not @font-face: is an @font-face rule"_s};
    // An @import that already stands first does not hold back the rule after it, unlike one that
    // follows the rule, as in the last case.
    QTest::newRow("import at the head")
        << u"@import \"a.css\";\r\np.a{color:red}"_s << none
        << QStringList{u"not @import: is an @import rule"_s, u"taken p.a @2"_s};

    // A colon is refused even inside quotes.
    QTest::newRow("value with a colon")
        << u"p.a{font-family:\"a:b\"}"_s << none
        << QStringList{u"not p.a: the value of font-family holds \":\""_s};
    // The CSS value is "a\"b", a quoted string with an escaped quote; the backslash alone is
    // enough to refuse it.
    QTest::newRow("value with a backslash")
        << u"p.a{font-family:\"a\\\"b\"}"_s << none
        << QStringList{u"not p.a: the value of font-family holds a backslash"_s};
    QTest::newRow("empty value") << u"p.a{color:}"_s << none
                                 << QStringList{u"not p.a: the value of color is empty"_s};
    QTest::newRow("value over lines")
        << u"p.a{font-family:Georgia,\r\n  serif}"_s << none
        << QStringList{u"not p.a: the value of font-family holds a line break"_s};

    // A number without a unit would be written as rounded points: 1.5 becomes 2pt. In CSS the bare
    // number is a factor of the font size, so the move would change what the rule means.
    QTest::newRow("unitless line height rounded")
        << u"p.a{line-height:1.5}"_s << none
        << QStringList{u"not p.a: the file would round line-height:1.5 to 2pt"_s};
    QTest::newRow("points rounded")
        << u"p.a{font-size:13.5pt}"_s << none
        << QStringList{u"not p.a: the file would round font-size:13.5pt to 14pt"_s};
    // Nothing is rounded here, but the factor 2 would still turn into a length of 2pt.
    QTest::newRow("unitless whole number gains points")
        << u"p.a{line-height:2}"_s << none
        << QStringList{u"not p.a: the file would write line-height:2 as 2pt"_s};
    // Even a zero is refused, although 0 and 0pt are the same length: the test is whether the
    // value would be written back as it stands.
    QTest::newRow("zero gains points")
        << u"p.a{letter-spacing:0}"_s << none
        << QStringList{u"not p.a: the file would write letter-spacing:0 as 0pt"_s};
    // Rounding concerns points and bare numbers; a pixel value keeps its fraction and so may move.
    QTest::newRow("pixels with a fraction stay as written")
        << u"p.a{font-size:12.5px}"_s << none << QStringList{u"taken p.a"_s};
    QTest::newRow("whole points") << u"p.a{font-size:12pt}"_s << none
                                  << QStringList{u"taken p.a"_s};
    // The pt would be lost from the middle of the value, and calc(1 + 2px) adds a number to a
    // length, which CSS rejects.
    QTest::newRow("a pt inside a value")
        << u"p.a{font-size:calc(1pt + 2px)}"_s << none
        << QStringList{u"not p.a: the file would write font-size:calc(1pt + 2px) as "
                       u"calc(1 + 2px)"_s};

    QTest::newRow("comment after the block")
        << u"p.a{color:red} /* Body text */"_s << none << QStringList{u"taken p.a"_s};
    // A comment behind the block goes along into the rule's single line, as the move cases show,
    // so one that spans two lines keeps the rule back.
    QTest::newRow("comment over lines after the block")
        << u"p.a{color:red} /* one\r\ntwo */"_s << none
        << QStringList{u"not p.a: its comment holds a line break"_s};

    // Selectors match the table in any letter case. The entry keeps the spelling of the text, P.A,
    // and the reason gives that of the table, p.a.
    QTest::newRow("table holds the selector")
        << u"P.A{color:red}"_s << QStringList{u"p.a"_s}
        << QStringList{u"held P.A: the table already holds p.a"_s};
    // Of two movable rules for one selector the first is taken and the second is held, with the
    // line of the first in its reason.
    QTest::newRow("second rule for a selector")
        << u"p.a{color:red}\r\np.a{font-size:2px}"_s << none
        << QStringList{u"taken p.a"_s, u"held p.a @2: the rule on line 1 is taken for this "
                                       u"selector"_s};

    // The moved rule comes before every rule that stays in the additional text.
    QTest::newRow("earlier rule for the same selector stays")
        << u"p.a{color:red;margin:0}\r\np.a{color:blue}"_s << none
        << QStringList{u"not p.a: holds margin"_s,
                       u"not p.a @2: would come before p.a (line 1), which sets color as "
                       u"specifically"_s};
    // The two rules share no property, so their order does not matter and the second may go ahead
    // of the first.
    QTest::newRow("earlier rule sets another property")
        << u"p.a{margin:0}\r\np.a{color:blue}"_s << none
        << QStringList{u"not p.a: holds margin"_s, u"taken p.a @2"_s};
    // The font shorthand also resets line-height. Placed after the moved rule, it would undo the
    // 20px that now wins.
    QTest::newRow("earlier shorthand")
        << u"p.a{font:12px serif}\r\np.a{line-height:20px}"_s << none
        << QStringList{u"not p.a: holds font"_s,
                       u"not p.a @2: would come before p.a (line 1), which sets line-height as "
                       u"specifically"_s};
    // Two different classes can sit on one element, and both selectors weigh (0,1,0), so order
    // decides between them.
    QTest::newRow("earlier background shorthand")
        << u".b{background:red}\r\n.a{background-color:blue}"_s << none
        << QStringList{u"not .b: holds background"_s,
                       u"not .a @2: would come before .b (line 1), which sets background-color "
                       u"as specifically"_s};
    // An important declaration beats a normal one in either order, so red wins before and after
    // the move.
    QTest::newRow("earlier important")
        << u".b{color:red!important}\r\n.a{color:blue}"_s << none
        << QStringList{u"not .b: holds !important"_s, u"taken .a @2"_s};
    // No element is both an h1 and a p, so these two rules cannot meet.
    QTest::newRow("earlier rule of another tag")
        << u"h1.b{color:red;margin:0}\r\np.a{color:blue}"_s << none
        << QStringList{u"not h1.b: holds margin"_s, u"taken p.a @2"_s};
    // Neither selector names a tag, and both weigh (0,2,0): a class and a pseudo-class against two
    // classes.
    QTest::newRow("earlier rule of any tag")
        << u".b:hover{color:red}\r\n.a.c{color:blue}"_s << none
        << QStringList{u"not .b:hover: selector has a pseudo-class"_s,
                       u"not .a.c @2: would come before .b:hover (line 1), which sets color as "
                       u"specifically"_s};
    // Here the moved rule is the heavier one, (0,3,0) against (0,2,1), and wins from any place.
    QTest::newRow("earlier rule with a tag, taken without one")
        << u"h1.b.c{color:red;margin:0}\r\n.a.d.e{color:blue}"_s << none
        << QStringList{u"not h1.b.c: holds margin"_s, u"taken .a.d.e @2"_s};
    // A pseudo-class weighs as much as a class, so both selectors come to (0,1,1).
    QTest::newRow("earlier pseudo-class as specific")
        << u"a:hover{color:red}\r\na.x{color:blue}"_s << none
        << QStringList{u"not a:hover: selector has a pseudo-class"_s,
                       u"not a.x @2: would come before a:hover (line 1), which sets color as "
                       u"specifically"_s};
    // The earlier rule weighs (0,1,2) against (0,1,1). It wins already, and still does once p.x
    // stands ahead of it.
    QTest::newRow("earlier rule more specific")
        << u"div p.x{color:red}\r\np.x{color:blue}"_s << none
        << QStringList{u"not div p.x: selector has a combinator"_s, u"taken p.x @2"_s};
    // The reverse: (0,0,1) loses to (0,1,1) in either order.
    QTest::newRow("earlier rule less specific")
        << u"p{color:red}\r\np.x{color:blue}"_s << none
        << QStringList{u"not p: selector has no class"_s, u"taken p.x @2"_s};
    // is() weighs as much as its heaviest argument. That is p.y with (0,1,1), a tie with p.x.
    QTest::newRow("earlier is() as specific")
        << u":is(p.y, div) {color:red}\r\np.x{color:blue}"_s << none
        << QStringList{u"not :is(p.y, div): selector has a pseudo-class"_s,
                       u"not p.x @2: would come before :is(p.y, div) (line 1), which sets "
                       u"color as specifically"_s};
    // where() weighs nothing, which leaves (0,1,0) for .z, less than the (0,1,1) of p.x.
    QTest::newRow("earlier where() adds nothing")
        << u":where(p.y) .z{color:red}\r\np.x{color:blue}"_s << none
        << QStringList{u"not :where(p.y) .z: selector has a combinator"_s, u"taken p.x @2"_s};
    // A group such as @media adds no weight to a selector, so the rule inside it ties with the one
    // outside.
    QTest::newRow("earlier media rule")
        << u"@media print{p.x{color:red}}\r\np.x{color:blue}"_s << none
        << QStringList{u"not p.x: inside @media"_s,
                       u"not p.x @2: would come before p.x (line 1), which sets color as "
                       u"specifically"_s};
    // The nested selector amounts to div .x with (0,1,1), a tie with p.x. The reason names the
    // outer rule, the one that has an entry.
    QTest::newRow("earlier nested rule")
        << u"div{& .x{color:red}}\r\np.x{color:blue}"_s << none
        << QStringList{u"not div: selector has no class"_s,
                       u"not p.x @2: would come before div (line 1), which sets color as "
                       u"specifically"_s};
    // The all property covers color too, so it clashes like a shorthand.
    QTest::newRow("earlier all")
        << u"p.y{all:unset}\r\np.x{color:blue}"_s << none
        << QStringList{u"not p.y: holds all"_s,
                       u"not p.x @2: would come before p.y (line 1), which sets color as "
                       u"specifically"_s};
    // Setting --c is not setting color, and var() looks up the final value of --c, so the order of
    // the two rules is free.
    QTest::newRow("earlier custom property")
        << u"p.y{--c:red}\r\np.x{color:var(--c)}"_s << none
        << QStringList{u"not p.y: holds --c"_s, u"taken p.x @2"_s};
    // Just the rules before a candidate are weighed: the one that stays behind it comes after it
    // both before and after the move.
    QTest::newRow("later rule stays after it")
        << u"p.x{color:blue}\r\np.x{color:red;margin:0}"_s << none
        << QStringList{u"taken p.x"_s, u"not p.x @2: holds margin"_s};
    // Equal weight and the same property do no harm when both rules move, because they keep their
    // order among the rows.
    QTest::newRow("earlier taken rule keeps its order")
        << u".a{color:red}\r\n.b{color:blue}"_s << none
        << QStringList{u"taken .a"_s, u"taken .b @2"_s};
    // A held rule remains in the text. It therefore weighs on later rules just like a refused one.
    QTest::newRow("rule held by the table stays and weighs")
        << u".a{color:red}\r\n.b{color:blue}"_s << QStringList{u".a"_s}
        << QStringList{u"held .a: the table already holds .a"_s,
                       u"not .b @2: would come before .a (line 1), which sets color as "
                       u"specifically"_s};

    // An @import after another rule is dropped by a browser, before the move and after it.
    QTest::newRow("groups deeper than read")
        << u"@media screen{"_s.repeated(20000) + u"}"_s.repeated(20000) + u"\r\n.a{color:red}"_s
        << none
        << QStringList{u"not .a @2: would come before @media screen (line 1), which sets color "
                       u"as specifically"_s};
    // The 20000 nested blocks and the div need 20001 closing braces. The blocks are empty, yet .a
    // is kept back: what lies too deep to be read counts as setting the same property with the
    // same weight. The depth also checks that the reader copes with such input.
    QTest::newRow("nesting deeper than read")
        << u"div{"_s + u"& b{"_s.repeated(20000) + u"}"_s.repeated(20001) + u"\r\n.a{color:red}"_s
        << none
        << QStringList{u"not div: selector has no class"_s,
                       u"not .a @2: would come before div (line 1), which sets color as "
                       u"specifically"_s};
    // Closing braces without a partner become part of the next selector, which then no longer has
    // the form tag.class.
    QTest::newRow("stray closing braces")
        << u"}}p.a{color:red}"_s << none
        << QStringList{u"not }}p.a: selector is not of the form tag.class"_s};
    // The @font-face stays and still stands before the @import, so taking p.a does not bring the
    // @import to the head.
    QTest::newRow("rule before a font face and an import")
        << u"p.a{color:red}\r\n@font-face{font-family:X}\r\n@import \"x.css\";"_s << none
        << QStringList{u"taken p.a"_s, u"not @font-face @2: is an @font-face rule"_s,
                       u"not @import @3: is an @import rule"_s};
    // The refusals build on each other: .a stays so that something remains ahead of @layer, and
    // .b, with the same weight and property, may then not pass .a.
    QTest::newRow("rule before a layer statement")
        << u".a{color:red}\r\n.b{color:blue}\r\n@layer x;"_s << none
        << QStringList{u"not .a: taking it would bring @layer after it into the head of the "
                       u"sheet, where it takes effect"_s,
                       u"not .b @2: would come before .a (line 1), which sets color as "
                       u"specifically"_s,
                       u"not @layer @3: is an @layer rule"_s};
    // With p.a gone the @import would stand first, and a browser that ignored it until now would
    // load it.
    QTest::newRow("rule before an import")
        << u"p.a{color:red}\r\n@import \"x.css\";\r\n"_s << none
        << QStringList{u"not p.a: taking it would bring @import after it into the head of the "
                       u"sheet, where it takes effect"_s,
                       u"not @import @2: is an @import rule"_s};
}

void TestFontRuleTakeOver::analyse()
{
    // QFETCH declares a local variable named after the column. The name table is thus taken by the
    // list of selectors, and the style table is called rows.
    QFETCH(QString, text);
    QFETCH(QStringList, table);
    QFETCH(QStringList, expected);
    StyleTable rows;
    fill(rows, table);
    QCOMPARE(describeAll(FontRuleTakeOver::analyse(text, rows)), expected);
}

void TestFontRuleTakeOver::move_data()
{
    QTest::addColumn<QString>("text");
    // The rows are compared as the lines they would be written as, which covers selector,
    // properties and comment at once.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("remaining");

    // The rule's line goes with its break, so no blank line is left. The written line has an empty
    // font-family, since the rule sets none, and ends with a space.
    QTest::newRow("whole lines leave")
        << u"body{margin:0}\r\nh1.title {font-size:18pt;color:#000080}\r\na:hover{color:red}"_s
        << QStringList{u"h1.title {font-family:;font-size:18pt;color:#000080;} "_s}
        << u"body{margin:0}\r\na:hover{color:red}"_s;
    // The comment behind the block goes into the row and leaves the text. Spaces after the colons
    // are dropped, while the one inside the font list is kept.
    QTest::newRow("with its comment")
        << u"p.note {font-family: Georgia, serif; font-style: italic} /* Notes */\r\nb{x:y}"_s
        << QStringList{u"p.note {font-family:Georgia, serif;font-style:italic;} /* Notes */ "_s}
        << u"b{x:y}"_s;
    // A comment on the following line belongs to the text that stays, even directly below the
    // rule.
    QTest::newRow("comment on the next line stays")
        << u"p.a{color:red}\r\n/* next */\r\n"_s << QStringList{u"p.a {font-family:;color:red;} "_s}
        << u"/* next */\r\n"_s;
    // When other rules share the line, just the rule itself is cut out. The spaces on both sides
    // of it stay, hence two in a row.
    QTest::newRow("sharing its line")
        << u"b{x:y} p.a{color:red} i{x:y}"_s << QStringList{u"p.a {font-family:;color:red;} "_s}
        << u"b{x:y}  i{x:y}"_s;
    // The last line has no break of its own to take along, and the one that ends the line before
    // it stays.
    QTest::newRow("last line without a break")
        << u"b{x:y}\np.a{color:red}"_s << QStringList{u"p.a {font-family:;color:red;} "_s}
        << u"b{x:y}\n"_s;
    // The indent, the spaces after the brace and the LF leave together with the rule.
    QTest::newRow("indented, LF") << u"  p.a { color: red ; }  \nb{x:y}\n"_s
                                  << QStringList{u"p.a {font-family:;color:red;} "_s}
                                  << u"b{x:y}\n"_s;
    // The unit appears once in the written line. The expected remainder is a null QString, which
    // compares equal to an empty one.
    QTest::newRow("points kept as the reader keeps them")
        << u".n{font-size:12pt}"_s << QStringList{u".n {font-family:;font-size:12pt;} "_s}
        << QString();
    // The rows follow the order of the text, .b before .a, and are not sorted; equal weights
    // depend on that.
    QTest::newRow("several, in their order")
        << u".b{color:red}\r\n.a{color:blue}\r\n"_s
        << QStringList{u".b {font-family:;color:red;} "_s, u".a {font-family:;color:blue;} "_s}
        << QString();
    QTest::newRow("nothing to take") << u"p{color:red}"_s << QStringList() << u"p{color:red}"_s;
}

void TestFontRuleTakeOver::move()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QString, remaining);
    StyleTable table;
    // The entries must come from analysing this same text. move() is not given the table, so
    // adding the returned rows to it is up to the caller.
    const FontRuleTakeOver::Move moved =
        FontRuleTakeOver::move(text, FontRuleTakeOver::analyse(text, table));
    QStringList lines;
    for (const StyleRule &row : moved.rows)
        lines.append(StyleSheetFormat::ruleLine(row));
    QCOMPARE(lines, rows);
    QCOMPARE(moved.additionalText, remaining);
}

void TestFontRuleTakeOver::declined_data()
{
    QTest::addColumn<QString>("text");
    // Positions in the list of entries, counted from 0, that the user's choice leaves out.
    QTest::addColumn<QList<int>>("declined");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a declined rule stays")
        << u".a{color:red}\r\n.b{font-size:1px}"_s << QList<int>{0}
        << QStringList{u"declined .a"_s, u"taken .b @2"_s};
    // Without the choice both rules would be taken. Declined, .a stays in the text, and .b may not
    // pass it, as both set color with the weight (0,1,0).
    QTest::newRow("a declined rule weighs on the later ones")
        << u".a{color:red}\r\n.b{color:blue}"_s << QList<int>{0}
        << QStringList{u"declined .a"_s,
                       u"not .b @2: would come before .a (line 1), which sets color as "
                       u"specifically"_s};
    // The second rule would be held if the first were taken. With the first declined its selector
    // is free again, and font-size and color do not clash.
    QTest::newRow("declining the first of a selector frees the second")
        << u"p.a{font-size:1px}\r\np.a{color:blue}"_s << QList<int>{0}
        << QStringList{u"declined p.a"_s, u"taken p.a @2"_s};
    // Declining index 0 changes nothing here: the rule keeps its status and its reason, since it
    // could not have been taken anyway.
    QTest::newRow("a rule that cannot move is no choice")
        << u"p{color:red}"_s << QList<int>{0} << QStringList{u"not p: selector has no class"_s};
}

void TestFontRuleTakeOver::declined()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, declined);
    QFETCH(QStringList, expected);
    StyleTable table;
    // The column holds a list, whereas analyse() takes the positions as a set.
    const QSet<int> set(declined.begin(), declined.end());
    const QList<Entry> entries = FontRuleTakeOver::analyse(text, table, set);
    QCOMPARE(describeAll(entries), expected);
    // The check below looks for the selector directly followed by a brace, so the texts of this
    // test have no space between the two. Where p.a occurs twice, the second rule is taken, and a
    // match therefore shows that the declined first one is still there.
    const FontRuleTakeOver::Move moved = FontRuleTakeOver::move(text, entries);
    // What is declined stays where it stood.
    for (const int index : declined)
        QVERIFY(moved.additionalText.contains(entries.at(index).selector + u'{'));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFontRuleTakeOver)
#include "test_fontruletakeover.moc"

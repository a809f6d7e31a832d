/*
 * Drives the rule check with hand-written CSS declarations and compares what it reports: findings,
 * text size in pixels, colour contrast, the chain of fonts and the face that is drawn. Most tests
 * are pairs, where a _data method fills a table and the method of the same name runs once for each
 * row, so column names and types must agree between the two. Fonts come from a scripted catalogue,
 * never from the machine, which makes the expected faces the same everywhere. Expected messages
 * pass through the same translation lookup as a message of the check, and helpers at the top build
 * them. Some tests also hold the check against its neighbours, the validity function, the list of
 * kept declarations and the computed style, so that these cannot drift apart.
 */
#include "csscolor.h"
#include "cssdeclarations.h"
#include "cssvalues.h"
#include "rulecheck.h"
#include "ruledeclarations.h"
#include "scriptedfontcatalogue.h"
#include "stylerules.h"
#include "styletable.h"

#include <QTest>

#include <algorithm>
#include <cmath>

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
using RuleCheck::Contrast;
using RuleCheck::FontEntry;

namespace {

// The small machine most tests run on. DejaVu Serif and DejaVu Sans Mono are not in the installed
// list and can be reached only through a generic name, so a result that shows one of them proves
// the generic was resolved. Generics outside the three listed, such as cursive, have no face here.
// Adding a font or a generic changes the expected chains below.
ScriptedFontCatalogue catalogue()
{
    ScriptedFontCatalogue fonts;
    fonts.installed = {u"DejaVu Sans"_s, u"Liberation Serif"_s, u"Font Awesome 5 Free"_s};
    fonts.generics = {{u"serif"_s, u"DejaVu Serif"_s},
                      {u"sans-serif"_s, u"DejaVu Sans"_s},
                      {u"monospace"_s, u"DejaVu Sans Mono"_s}};
    return fonts;
}

// Checks a single declaration without naming an element, so sizes are relative to the 16px
// default. Nothing follows the declaration, so an unclosed value here has no later declarations to
// take with it.
RuleCheck::Result checkOne(const QString &property, const QString &value)
{
    return RuleCheck::check({CssDeclaration{property, value}}, catalogue());
}

// Looks a message up in the translation context "RuleCheck". The text must match the source text
// of the check letter for letter; with no translation loaded it comes back unchanged.
QString checkText(const char *text)
{
    return QCoreApplication::translate("RuleCheck", text);
}

// The finding of a declaration the browser drops for the reason why.
QString ignored(const char *why)
{
    // A reason that already starts with "The browser" is a whole sentence and stands alone; the
    // others are put behind the common opening. The test is made on the source text, before
    // translation, so it does not depend on the language.
    if (QByteArrayView(why).startsWith("The browser"))
        return checkText(why);
    return checkText("The browser ignores this declaration. %1").arg(checkText(why));
}

} // namespace

// What a browser makes of a rule as Save writes it.
class RuleCheckTest : public QObject
{
    Q_OBJECT

private slots:
    // Each property's grammar: values a browser keeps and values it drops.
    void validity_data()
    {
        // Each row streams its values in the order of these columns; a value of another type or
        // order fails when the row is filled.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        // Turns one property and two lists of values into rows, the first list with kept true and
        // the second with false. The value is part of the row name, so a failure shows which text
        // was misjudged.
        const auto rows = [](const char *property, std::initializer_list<const char *> kept,
                             std::initializer_list<const char *> dropped) {
            for (const char *v : kept)
                QTest::addRow("%s: %s kept", property, v)
                    << QString::fromUtf8(property) << QString::fromUtf8(v) << true;
            for (const char *v : dropped)
                QTest::addRow("%s: %s dropped", property, v)
                    << QString::fromUtf8(property) << QString::fromUtf8(v) << false;
        };
        // Spaces inside an unquoted name are allowed because it is a sequence of identifiers, so
        // each word must be one: "Font Awesome 5 Free" fails at the word 5. An escape gets round
        // this, as "\35 x" is the character 5 followed by x, which may not be written plainly at
        // the start. Keywords such as inherit count only when they stand alone, hence "inherit,
        // serif" is dropped.
        rows("font-family",
             {"Arial", "Arial,Helvetica", "Times New Roman", "  Times   New Roman , serif",
              "\"Font Awesome 5 Free\"", "'serif'", "sans-serif", "SERIF", "-moz-x", "_x",
              "caf\u00e9", "Font\\ Awesome\\ 5", "\\35 x", "system-ui, ui-rounded, emoji",
              "inherit", "Arial !important", "var(--font)"},
             {"", "Font Awesome 5 Free", "3Dumb", "Arial,", ",Arial", "Arial,,serif", "Arial;x",
              "serif Pro", "inherit, serif", "Default", "Arial \"Bold\"", "\"Arial", "Arial/2",
              "#x", "12"});
        // Zero is the one number that needs no unit: "0" is kept and "10" is not. "1e1px" is
        // scientific notation with a unit, 10px, while "12 pt" is a number and a separate word.
        // Negative sizes are dropped, and so is an importance mark that is not spelled out.
        rows("font-size",
             {"10pt",
              "16px",
              "0",
              "1.5em",
              "2rem",
              "120%",
              "0%",
              "xx-small",
              "XXX-Large",
              "medium",
              "larger",
              "smaller",
              "math",
              "1in",
              "2cm",
              "5mm",
              "40Q",
              "1pc",
              "3ex",
              "2ch",
              "5vw",
              "1e1px",
              "calc(1em + 2px)",
              "initial",
              "12pt !important"},
             {"10", "1.5", "-2pt", "-10%", "big", "12 pt", "12pt 14pt", "12deg", "1.5x", "",
              "12pt !imp"});
        // A weight is any number from 1 to 1000, both ends included and fractions allowed, which
        // is why 0 and 1001 stand right outside the range. It takes no unit and no percentage.
        rows("font-weight", {"normal", "bold", "Bolder", "lighter", "1", "700", "1000", "550.5"},
             {"0", "1001", "-1", "700pt", "heavy", "bold 700", "100%"});
        // The angle after oblique must lie between -90 and 90 degrees. 0.25turn is exactly 90
        // degrees and still passes, 1rad is about 57, and 91deg is the first whole degree outside.
        // Only oblique takes an angle, and the angle needs its unit.
        rows("font-style",
             {"normal", "italic", "oblique", "oblique 10deg", "oblique -90deg", "oblique 0.25turn",
              "OBLIQUE 1rad"},
             {"slanted", "oblique 91deg", "oblique 10", "italic 10deg", "oblique 10px",
              "normal italic"});
        // Line, style, colour and thickness may come in different orders but each at most once.
        // The line keywords have to stand together, so "underline red overline" is dropped
        // although each word is valid. The two error lines do not combine with another line, and
        // none does not either.
        rows("text-decoration",
             {"none", "underline", "underline overline", "line-through", "blink",
              "underline dotted", "wavy underline red", "underline #f00 2px", "underline 10%",
              "overline from-font", "underline auto solid", "dashed", "rgb(0 0 0)",
              "spelling-error", "wavy grammar-error red"},
             {"none underline", "underline underline", "underline red overline", "solid dashed",
              "red blue", "underline 2", "strike", "1px 2px", "spelling-error underline",
              "grammar-error spelling-error"});
        // Unlike a font size, a line height may be a plain number, a multiple of the font size, so
        // "1.5" is kept. Negative values are dropped in each form.
        rows("line-height", {"normal", "1.5", "0", "2pt", "14pt", "120%", "1.2em", "3"},
             {"-1", "-2pt", "-5%", "loose", "1.5 2", ""});
        // Spacing may be negative, but apart from 0 it needs a unit or a percent sign. This is the
        // reverse of line-height, where the plain number is kept and the negative length is
        // dropped.
        rows("letter-spacing", {"normal", "0", "2pt", "-1px", "0.1em", "-3pt", "10%", "-5%"},
             {"2", "-3", "wide", "1px 2px"});
        rows("word-spacing", {"normal", "0", "2pt", "-0.5em", "50%"}, {"7", "tight"});
        // The last dropped value is two adjacent literals that the compiler joins to "#00008".
        // That is five hex digits, and a hex colour has 3, 4, 6 or 8.
        rows("color",
             {"#000080", "#fff", "red", "transparent", "currentcolor", "Canvas", "rgb(0 0 0 / 50%)",
              "hsl(120, 100%, 25%)", "oklch(0.5 0.1 30)", "inherit"},
             {"000080", "#12", "redd", "rgb(0 0)", "8",
              "#0000"
              "8"});
        rows("background-color", {"#ffffcc", "white", "lab(90 0 0)"}, {"ffffcc", "9", "none"});
    }
    // Asks the validity function and the whole check about the same value and requires the same
    // verdict from both.
    void validity()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        // A null pointer means that the browser keeps the value; otherwise it points to the
        // untranslated reason.
        const char *why = CssValues::whyDropped(property, value);
        // The message shown on failure must not be null, so a kept value prints the word "kept" in
        // place of a reason.
        QVERIFY2((why == nullptr) == kept, why ? why : "kept");
        // The rule's check reports a dropped declaration as a finding with its value (and,
        // for an incomplete one, what it takes in with it).
        const RuleCheck::Result result = checkOne(property, value);
        // Only a finding that carries the drop reason counts. A kept value can still have findings
        // of another kind, such as a font that is not installed or a low contrast, and these must
        // not be taken for a drop. The null test comes first because the reason is read after it.
        const bool reported = why && !result.findings.isEmpty() &&
                              result.findings.first().property == property &&
                              result.findings.first().value == value &&
                              result.findings.first().message.startsWith(ignored(why));
        QCOMPARE(reported, !kept);
    }

    // The reason a declaration is dropped, in the user's words.
    void reasons_data()
    {
        // The expected message is compared whole in these rows, unlike in the validity test, which
        // looks only at how it begins.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("unitless size")
            << u"font-size"_s << u"12"_s
            << ignored("A number other than 0 needs a unit, such as 12pt or 16px.");
        // The font of this name is installed in the catalogue, so the only thing to report is how
        // the name is written.
        QTest::newRow("unquoted digits")
            << u"font-family"_s << u"Font Awesome 5 Free"_s
            << ignored(
                   "An unquoted font name must be made of CSS identifiers (no digit at the start "
                   "of a word, no punctuation but \"-\" and \"_\"); put the name in quotes.");
        // An empty list of fonts is reported as an empty value and not a second time as a list
        // without an installed font.
        QTest::newRow("empty") << u"font-family"_s << QString() << ignored("The value is empty.");
        QTest::newRow("negative line height")
            << u"line-height"_s << u"-2pt"_s << ignored("The value cannot be negative.");
        // The declaration is the last one here, so the added sentence speaks only of later rule
        // lines and names no lost declarations.
        QTest::newRow("quote") << u"font-family"_s << u"'Arial"_s
                               << ignored("A quote is not closed.") + u' ' +
                                      checkText("The browser also loses every rule line after "
                                                "this one.");
        QTest::newRow("bracket") << u"font-size"_s << u"calc(12px"_s
                                 << ignored("A bracket is not closed.") + u' ' +
                                        checkText("The browser also loses every rule line after "
                                                  "this one.");
        // An escaped semicolon costs only the text up to the next semicolon. With no declaration
        // after it, nothing is added about lost declarations or later rule lines.
        QTest::newRow("trailing backslash, last")
            << u"font-weight"_s << u"bold\\"_s
            << ignored("The backslash at the end escapes the \";\" that ends the declaration.");
    }
    // An incomplete value takes in what Save writes after it, as chromium reads the line.
    void incompleteValueLosesWhatFollows_data()
    {
        // Each row lists the expected messages in the order of the findings, and the properties
        // that survive in the order of the declarations.
        QTest::addColumn<QList<CssDeclaration>>("declarations");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("kept");
        const QString lost =
            checkText("The browser loses this declaration: the value before it is not complete.");
        const QString backslash =
            ignored("The backslash at the end escapes the \";\" that ends the declaration.");
        // The bracket stays open past each following semicolon, so letter-spacing and color become
        // part of the font-size value. The broken declaration names both in one message, and then
        // each has a finding of its own, which makes three. Only font-weight survives, because it
        // stands before the break.
        QTest::newRow("bracket in the middle")
            << QList<CssDeclaration>{{u"font-weight"_s, u"bold"_s},
                                     {u"font-size"_s, u"calc(12px"_s},
                                     {u"letter-spacing"_s, u"1px"_s},
                                     {u"color"_s, u"red"_s}}
            << QStringList{ignored("A bracket is not closed.") + u' ' +
                               checkText("The browser also loses the declarations after it, "
                                         "%1, and every rule line after this one.")
                                   .arg(u"letter-spacing, color"_s),
                           lost, lost}
            << QStringList{u"font-weight"_s};
        // The broken value comes first, so nothing at all is kept.
        QTest::newRow("quote")
            << QList<CssDeclaration>{{u"font-family"_s, u"\"Arial"_s}, {u"font-size"_s, u"12px"_s}}
            << QStringList{ignored("A quote is not closed.") + u' ' +
                               checkText("The browser also loses the declarations after it, "
                                         "%1, and every rule line after this one.")
                                   .arg(u"font-size"_s),
                           lost}
            << QStringList();
        // The line reads "font-weight: bold\; color: red; font-size: 12px;". The backslash
        // disables the first semicolon, so the value runs on to the next one and swallows color;
        // that semicolon ends it, and font-size is read normally again.
        QTest::newRow("trailing backslash takes the next one only")
            << QList<CssDeclaration>{{u"font-weight"_s, u"bold\\"_s},
                                     {u"color"_s, u"red"_s},
                                     {u"font-size"_s, u"12px"_s}}
            << QStringList{backslash + u' ' +
                               checkText("The browser also loses the declaration after it, %1.")
                                   .arg(u"color"_s),
                           lost}
            << QStringList{u"font-size"_s};
        // The C++ literal stands for two backslashes in CSS. The first escapes the second, so the
        // semicolon after them keeps its meaning. Looking only at the last character of the value
        // would get this wrong.
        QTest::newRow("escaped backslash is complete")
            << QList<CssDeclaration>{{u"font-family"_s, u"a\\\\"_s}, {u"font-size"_s, u"12px"_s}}
            << QStringList() << QStringList{u"font-family"_s, u"font-size"_s};
        // A bracket inside quotes is plain text and opens nothing, so "a(" is complete. Nested
        // brackets have to be counted, not just noticed.
        QTest::newRow("closed brackets and quotes")
            << QList<CssDeclaration>{{u"font-family"_s, u"\"a(\""_s},
                                     {u"font-size"_s, u"calc((1px + 2px) * 4)"_s}}
            << QStringList() << QStringList{u"font-family"_s, u"font-size"_s};
    }
    // Compares two views of the same list: the messages of the check, and the declarations that
    // count as kept.
    void incompleteValueLosesWhatFollows()
    {
        QFETCH(QList<CssDeclaration>, declarations);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, kept);
        QStringList found;
        for (const RuleCheck::Finding &f : RuleCheck::check(declarations, catalogue()).findings) {
            // Some rows name fonts the catalogue does not have, such as the one with the escaped
            // backslash. The finding about a missing font is correct there but has nothing to do
            // with incomplete values, so it is left out before the comparison.
            if (f.property != u"font-family"_s || !f.message.startsWith(u"None of these"_s))
                found.append(f.message);
        }
        QCOMPARE(found, messages);
        // Takes the whole list and not one declaration, because whether a declaration is kept
        // depends on the ones before it.
        const KeptDeclarations k(declarations);
        QStringList keptProperties;
        for (qsizetype j = 0; j < declarations.size(); ++j) {
            if (!k.whyDropped(j))
                keptProperties.append(declarations[j].property);
        }
        QCOMPARE(keptProperties, kept);
    }

    // Runs the rows of reasons_data, each as a rule of one declaration.
    void reasons()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const RuleCheck::Result result = checkOne(property, value);
        // Exactly one finding: a dropped value must not cause follow-up findings, for example
        // about fonts or contrast.
        QCOMPARE(result.findings.size(), 1);
        // The finding repeats the value as it was given, with its stray quote, open bracket or
        // backslash, so a user can recognise it.
        QCOMPARE(result.findings.first(), (RuleCheck::Finding{property, value, message}));
    }

    // A rule of the table is checked as Save writes it: «10» is 10pt, «1.5» of a line height
    // is what the table stores (2, so 2pt), other texts are written trimmed.
    void measuresAsWritten()
    {
        // Goes through the table instead of a list of declarations, so the texts pass through its
        // storing and writing before they are checked.
        StyleTable table;
        using orvanta::model::Field;
        QVERIFY(table.AddStyle(ruleOf(u"p", u"x",
                                      {{Field::FontFamily, u"DejaVu Sans"_s},
                                       {Field::FontSize, u"10"_s},
                                       {Field::LineHeight, u"1.5"_s},
                                       {Field::LetterSpacing, u" normal "_s},
                                       {Field::FontColor, u"000080"_s}})));
        const RuleCheck::Result result = RuleCheck::check(table.row(0), catalogue());
        // The size is optional, and reading it without a value would be undefined, so this test
        // must come before the next line.
        QVERIFY(result.fontSizePx);
        // 10pt is 10 * 96 / 72 = 13.333 px, that is 40 / 3. The fraction has no exact binary form,
        // hence the small tolerance.
        QVERIFY(std::abs(*result.fontSizePx - 40.0 / 3) < 1e-9);
        // Only the colour without "#" is dropped; 10pt and 2pt are lengths.
        QCOMPARE(result.findings.size(), 1);
        // The single finding also shows that no contrast was judged: the only colour of the rule
        // is dropped, and no default takes its place.
        QCOMPARE(result.findings.first().property, u"color"_s);
        QCOMPARE(result.findings.first().value, u"000080"_s);
        // The index relies on the order in which the declarations are written: font-family is 0,
        // font-size 1 and line-height 2.
        QCOMPARE(orvanta::model::ruleDeclarations(table.row(0)).at(2),
                 (CssDeclaration{u"line-height"_s, u"2pt"_s}));
    }

    // Sizes are worked out against a parent, and a medium size, of 16px. Expected values are
    // written as fractions where the decimal form would not end.
    void fontSizePx_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("px");
        const auto row = [](const char *v, double px) {
            QTest::newRow(v) << QString::fromUtf8(v) << px;
        };
        // The keywords stand for fixed pixel sizes and follow no formula, so each one is listed.
        row("xx-small", 9);
        row("x-small", 10);
        row("small", 13);
        row("medium", 16);
        row("large", 18);
        row("x-large", 24);
        row("xx-large", 32);
        row("xxx-large", 48);
        // larger and smaller are steps by a factor of 1.2 from the parent: 16 * 1.2 = 19.2 and 16
        // / 1.2 = 13.33.
        row("larger", 19.2);
        row("smaller", 16 / 1.2);
        // A point is 4/3 of a pixel, so 12pt gives 16, 18pt gives 24 and 14pt gives 18.67.
        row("12pt", 16);
        row("18pt", 24);
        row("14pt", 56.0 / 3);
        row("20px", 20);
        // With no element given, em, rem and percent all refer to the same 16px: 1.5 * 16 = 24 and
        // 2 * 16 = 32.
        row("1.5em", 24);
        row("2rem", 32);
        row("150%", 24);
        // The physical units all meet at one inch of 96 pixels: 2.54cm, 25.4mm and 101.6
        // quarter-millimetres are each one inch. The lower-case q also shows that the letter case
        // of units does not matter.
        row("1in", 96);
        row("2.54cm", 96);
        row("25.4mm", 96);
        row("101.6q", 96);
        row("1pc", 16);
        // A size of zero is a known size. It has to come back as a value of 0 and not as an
        // unknown size.
        row("0", 0);
        row("inherit", 16);
    }
    void fontSizePx()
    {
        QFETCH(QString, value);
        QFETCH(double, px);
        const RuleCheck::Result result = checkOne(u"font-size"_s, value);
        // Asks whether there is a size, not whether it is other than zero, so the row for 0 passes
        // here.
        QVERIFY(result.fontSizePx);
        // Unit conversion leaves rounding errors in the last digits, so the sizes are compared
        // with a tolerance and the computed one is printed on failure.
        QVERIFY2(std::abs(*result.fontSizePx - px) < 1e-9,
                 qPrintable(QString::number(*result.fontSizePx)));
    }

    // No font size is the browser default; a dropped one too; one the page decides is unknown.
    // As in a browser, of the declarations of a property that are kept the last one wins,
    // the last important one over all others, and a dropped one changes nothing.
    void repeatedProperty_lastKeptWins_data()
    {
        // Two font sizes in the order in which they are written, and the pixels that must come
        // out.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("px");
        QTest::newRow("both kept") << u"12px"_s << u"24px"_s << 24.0;
        // The space between number and unit makes the second value invalid. The earlier valid one
        // then stays in force; the size does not go back to the default of 16.
        QTest::newRow("last dropped") << u"12px"_s << u"24 px"_s << 12.0;
        QTest::newRow("first dropped") << u"12 px"_s << u"24px"_s << 24.0;
        // Importance beats order: the first value holds although a valid one follows it.
        QTest::newRow("first important") << u"12px !important"_s << u"24px"_s << 12.0;
        // Between two important values order decides again. The mark is recognised in capitals and
        // without a space before it, and the next row has a space after the exclamation mark.
        QTest::newRow("both important") << u"12px !important"_s << u"24px!IMPORTANT"_s << 24.0;
        QTest::newRow("last important") << u"12px"_s << u"24px ! important"_s << 24.0;
        // An invalid value gains nothing from being important, so the plain 24px applies.
        QTest::newRow("important dropped") << u"12 px !important"_s << u"24px"_s << 24.0;
    }
    void repeatedProperty_lastKeptWins()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, px);
        // The two colours check the same rule for a second property. If the first one won, the
        // grey #777 would give 4.47 and not 21.
        const RuleCheck::Result result = RuleCheck::check({{u"font-size"_s, first},
                                                           {u"font-size"_s, second},
                                                           {u"color"_s, u"#777"_s},
                                                           {u"color"_s, u"#000"_s}},
                                                          catalogue());
        // The comparison is exact, which works because sizes given in whole pixels need no
        // conversion.
        QCOMPARE(result.fontSizePx, std::optional<double>(px));
        // Black on white, from the last colour.
        QVERIFY(result.contrast);
        // The highest ratio there is: (1 + 0.05) / (0 + 0.05) = 21, for black on the white that is
        // assumed when a rule sets no background.
        QCOMPARE(result.contrast->ratio, 21.0);
    }

    // Separates two outcomes: a size that falls back to 16, and a size that cannot be known from
    // the rule.
    void fontSizePx_unset()
    {
        QCOMPARE(RuleCheck::check(QList<CssDeclaration>{}, catalogue()).fontSizePx,
                 std::optional<double>(16));
        // The number without a unit is dropped, so the rule counts as one that sets no size.
        QCOMPARE(checkOne(u"font-size"_s, u"12"_s).fontSizePx, std::optional<double>(16));
        // A share of the window width depends on the window, so there is no value at all, not a
        // guess of 16. The next line has the same unit inside a calculation.
        QVERIFY(!checkOne(u"font-size"_s, u"5vw"_s).fontSizePx);
        QVERIFY(!checkOne(u"font-size"_s, u"calc(1vw + 1px)"_s).fontSizePx);
    }

    // A size a double cannot hold, or whose pixels overflow one, is no size and a finding;
    // a browser draws it at its largest size, so its text counts as large. A size that is
    // merely large keeps its figure.
    void fontSizePx_tooLargeToCompute_data()
    {
        // An empty optional in the second column means that the size cannot be computed.
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<double>>("px");
        // The value serves as row name and as input, and the expected size is left empty.
        const auto tooLarge = [](const char *v) {
            QTest::newRow(v) << QString::fromUtf8(v) << std::optional<double>();
        };
        // The largest double is about 1.8e308, so 1e999 cannot be held in any unit.
        tooLarge("1e999px");
        tooLarge("1e999pt");
        tooLarge("1E999PX");
        tooLarge("1e999%");
        tooLarge("1e999em");
        // Here the number itself fits and only the conversion overflows: 1.7e308 * 4 / 3 is about
        // 2.3e308. The next row does the same with 96 pixels to the inch. A test of the parsed
        // number alone would miss both.
        tooLarge("1.7e308pt");
        tooLarge("1e308in");
        tooLarge("1e999px !important");
        // Still below the limit of a double and already in pixels, so it is kept as it is. The
        // finding is about sizes that cannot be computed, not about sizes that are merely huge.
        QTest::newRow("1e308px") << u"1e308px"_s << std::optional<double>(1e308);
        QTest::newRow("20000px") << u"20000px"_s << std::optional<double>(20000);
        // Too small for a double is not an error: the number becomes 0, which is a known size.
        QTest::newRow("1e-999px") << u"1e-999px"_s << std::optional<double>(0);
    }
    void fontSizePx_tooLargeToCompute()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<double>, px);
        // The grey reaches 3.03:1 on white, enough for large text and too little for normal text.
        // It makes visible which of the two the check took the size for.
        const RuleCheck::Result result =
            RuleCheck::check({{u"font-size"_s, value}, {u"color"_s, u"#949494"_s}}, catalogue());
        QCOMPARE(result.fontSizePx, px);
        QVERIFY(result.contrast);
        if (px) {
            // Of the sizes that can be computed, the two huge ones are large and have no finding,
            // while the size of 0 is not large and has its contrast reported. Both sides of the
            // comparison must change together.
            QCOMPARE(result.findings.isEmpty(), *px >= RuleCheck::largeTextPx);
            return;
        }
        // 3.03:1 passes AA for large text only.
        QVERIFY(result.contrast->large);
        QVERIFY(result.contrast->aa);
        // The finding about the size is the only one, since the text counts as large and passes.
        // Its value is quoted as written, including an importance mark.
        QCOMPARE(result.findings,
                 (QList<RuleCheck::Finding>{
                     {u"font-size"_s, value,
                      u"The size is too large to compute; a browser draws the text at 10,000 px, "
                      "its largest size."_s}}));
    }

    // Contrast at and around each threshold of WCAG 2.2. On white (L = 1):
    // #767676: c = 118/255 = 0.462745, ((c + 0.055) / 1.055)^2.4 = 0.181164,
    //          ratio = 1.05 / (0.181164 + 0.05) = 4.5422 -> 4.54, passes AA;
    // #777777: c = 119/255 = 0.466667 -> 0.184475, ratio = 1.05 / 0.234475 = 4.4781 -> 4.47;
    // #a96800: 0.2126 * 0.396755 + 0.7152 * 0.138432 + 0 = 0.183356, ratio 4.49955 -> 4.49
    //          (rounded it would show 4.50), fails AA;
    // #949494: c = 148/255 -> 0.296138, ratio = 1.05 / 0.346138 = 3.0335 -> 3.03;
    // #959595: c = 149/255 -> 0.300544, ratio = 1.05 / 0.350544 = 2.99534 -> 2.99;
    // #595959: c = 89/255 -> 0.099899, ratio = 1.05 / 0.149899 = 7.0047 -> 7.00;
    // #456200: 0.2126 * 0.059511 + 0.7152 * 0.122139 = 0.100006, ratio 6.99973 -> 6.99;
    // black text on #767676: (0.181164 + 0.05) / (0 + 0.05) = 4.6233 -> 4.62.
    void contrast_data()
    {
        // An empty text in one of the first four columns means that the rule does not set that
        // property.
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("aa");
        QTest::addColumn<bool>("aaa");
        QTest::addColumn<QStringList>("assumed");
        // The lists name the colours that the rule leaves open and the check fills in: a rule with
        // only a text colour has its background assumed, and the reverse.
        const QStringList none;
        const QStringList bg{u"background-color"_s};
        const QStringList fg{u"color"_s};
        QTest::newRow("black on white") << u"black"_s << u"white"_s << QString() << QString()
                                        << 21.0 << false << true << true << none;
        QTest::newRow("4.54 passes AA") << u"#767676"_s << QString() << QString() << QString()
                                        << 4.54 << false << true << false << bg;
        QTest::newRow("4.47 fails AA") << u"#777777"_s << u"#ffffff"_s << QString() << QString()
                                       << 4.47 << false << false << false << none;
        // The ratio is cut and not rounded, so a pair that fails is never shown with the 4.50 that
        // would pass.
        QTest::newRow("4.4995 is cut to 4.49")
            << u"#a96800"_s << u"#fff"_s << QString() << QString() << 4.49 << false << false
            << false << none;
        // With only a background set, the text is taken as black, and color is the assumed side.
        QTest::newRow("default black text on the grey")
            << QString() << u"#767676"_s << QString() << QString() << 4.62 << false << true << false
            << fg;
        QTest::newRow("large 3.03 passes AA") << u"#949494"_s << QString() << u"24px"_s << QString()
                                              << 3.03 << true << true << false << bg;
        // 18pt is 24px, the limit for large text, so the threshold of 3 applies. 2.99 misses it by
        // the smallest step shown.
        QTest::newRow("large 2.99 fails AA") << u"#959595"_s << QString() << u"18pt"_s << QString()
                                             << 2.99 << true << false << false << bg;
        // Same colour and ratio as the passing row at 24px. Only the size differs, so the failure
        // comes from the limit itself.
        QTest::newRow("just under 24px is not large")
            << u"#949494"_s << QString() << u"23.9px"_s << QString() << 3.03 << false << false
            << false << bg;
        // Bold text is large from 14pt, which is 14 * 4 / 3 = 18.67 px, well under the 24px that
        // other weights need.
        QTest::newRow("bold 14pt is large") << u"#949494"_s << QString() << u"14pt"_s << u"bold"_s
                                            << 3.03 << true << true << false << bg;
        // 18.66px is slightly less than 14pt and still counts as large, while 18.65px in the next
        // row does not. The limit for bold text lies between these two values.
        QTest::newRow("bold 18.66px is large") << u"#949494"_s << QString() << u"18.66px"_s
                                               << u"700"_s << 3.03 << true << true << false << bg;
        QTest::newRow("bold 18.65px is not") << u"#949494"_s << QString() << u"18.65px"_s
                                             << u"700"_s << 3.03 << false << false << false << bg;
        // A weight of 600 is not bold enough for the lower limit, while 700 in the rows above is.
        QTest::newRow("600 at 14pt is not") << u"#949494"_s << QString() << u"14pt"_s << u"600"_s
                                            << 3.03 << false << false << false << bg;
        QTest::newRow("7.00 passes AAA") << u"#595959"_s << QString() << QString() << QString()
                                         << 7.0 << false << true << true << bg;
        QTest::newRow("6.99 fails AAA") << u"#456200"_s << QString() << QString() << QString()
                                        << 6.99 << false << true << false << bg;
        // Large text needs 4.5 for AAA where normal text needs 7. x-large is 24px, so 4.54 is
        // enough, and 4.47 in the next row is not.
        QTest::newRow("large 4.54 passes AAA") << u"#767676"_s << QString() << u"x-large"_s
                                               << QString() << 4.54 << true << true << true << bg;
        QTest::newRow("large 4.47 fails AAA") << u"#777777"_s << QString() << u"x-large"_s
                                              << QString() << 4.47 << true << true << false << bg;
        // Half-transparent black over white, in 8 bits: alpha 128, white's share
        // 255 * 127 / 255 = 127 in each channel: L = 0.212231, 1.05 / 0.262231 = 4.0041 -> 4.00.
        QTest::newRow("alpha text over the background")
            << u"rgb(0 0 0 / 0.5)"_s << u"white"_s << QString() << QString() << 4.0 << false
            << false << false << none;
        // Alpha 0.9 is 230 in 8 bits, which leaves 25 of white: 17.58 (from 0.9 itself, 25.5,
        // it would be 17.49).
        QTest::newRow("alpha in 8 bits") << u"rgba(0,0,0,0.9)"_s << u"#fff"_s << QString()
                                         << QString() << 17.58 << false << true << true << none;
        // hsl(221, 14%, 48%) is (105, 116, 140) in 8 bits: 4.47 against black (from its exact
        // channels 4.48).
        QTest::newRow("hsl channels in 8 bits")
            << QString() << u"hsl(221, 14%, 48%)"_s << QString() << QString() << 4.47 << false
            << false << false << fg;
        // rgba(255, 0, 0, 0.3) over white: alpha 77, (255, 178, 178); exact it would be 178.5.
        QTest::newRow("alpha background in 8 bits")
            << u"black"_s << u"rgba(255, 0, 0, 0.3)"_s << QString() << QString() << 12.26 << false
            << true << true << none;
        // A transparent background shows the white page.
        QTest::newRow("transparent background")
            << u"#767676"_s << u"transparent"_s << QString() << QString() << 4.54 << false << true
            << false << none;
        // As a value of color itself, currentcolor means the inherited colour. The result is
        // therefore that of a rule without a text colour, and color is listed as assumed.
        QTest::newRow("currentcolor text is the default")
            << u"currentcolor"_s << u"#767676"_s << QString() << QString() << 4.62 << false << true
            << false << fg;
    }
    void contrast()
    {
        // Builds a rule from the columns that are filled, then compares each part of the contrast
        // and the finding that goes with it.
        QFETCH(QString, color);
        QFETCH(QString, background);
        QFETCH(QString, size);
        QFETCH(QString, weight);
        QFETCH(double, ratio);
        QFETCH(bool, large);
        QFETCH(bool, aa);
        QFETCH(bool, aaa);
        QFETCH(QStringList, assumed);
        // A family with a generic that has a face, so the font list adds no finding of its own and
        // the count further down depends on contrast alone.
        QList<CssDeclaration> declarations{{u"font-family"_s, u"serif"_s}};
        // Properties that a row leaves empty must be left out. Passing them with an empty value
        // would make them dropped declarations with findings of their own.
        if (!size.isEmpty())
            declarations.append({u"font-size"_s, size});
        if (!weight.isEmpty())
            declarations.append({u"font-weight"_s, weight});
        if (!color.isEmpty())
            declarations.append({u"color"_s, color});
        if (!background.isEmpty())
            declarations.append({u"background-color"_s, background});
        const RuleCheck::Result result = RuleCheck::check(declarations, catalogue());
        QVERIFY(result.contrast);
        // The check cuts the ratio to two decimals, so it can be compared with the short figure of
        // the row.
        QCOMPARE(result.contrast->ratio, ratio);
        QCOMPARE(result.contrast->large, large);
        QCOMPARE(result.contrast->aa, aa);
        QCOMPARE(result.contrast->aaa, aaa);
        QCOMPARE(result.contrast->assumed, assumed);
        // Below AA is a finding under color; nothing else of these rules is.
        QCOMPARE(result.findings.size(), aa ? 0 : 1);
        if (!aa) {
            QCOMPARE(result.findings.first().property, u"color"_s);
            // The row with the hsl background sets no text colour and still fails at 4.47. Its
            // finding stands under color as well, with an empty value.
            QCOMPARE(result.findings.first().value, color);
            // The message shows two decimals even for a round ratio, for example 4.00 and not 4.
            QVERIFY(result.findings.first().message.contains(QString::number(ratio, 'f', 2)));
        }
    }

    // No contrast where the rule sets neither colour or a colour is not known.
    void contrast_none_data()
    {
        // Only the declarations vary here; the expected result is the same for each row.
        QTest::addColumn<QList<CssDeclaration>>("declarations");
        QTest::newRow("neither") << QList<CssDeclaration>{{u"font-family"_s, u"serif"_s}};
        // The background is valid and would be enough for a contrast with assumed black text. The
        // dropped colour still prevents it: where a rule tries to set a colour and fails, no
        // default is put in its place.
        QTest::newRow("invalid colour")
            << QList<CssDeclaration>{{u"color"_s, u"000080"_s}, {u"background-color"_s, u"#fff"_s}};
        QTest::newRow("invalid background")
            << QList<CssDeclaration>{{u"background-color"_s, u"9"_s}};
        // A system colour is valid CSS, but its actual value depends on the system, so there is
        // nothing to compute with.
        QTest::newRow("system colour") << QList<CssDeclaration>{{u"color"_s, u"GrayText"_s}};
        QTest::newRow("variable") << QList<CssDeclaration>{{u"color"_s, u"var(--ink)"_s}};
    }
    void contrast_none()
    {
        // Checks both the missing result and the findings, since a message about a contrast that
        // was never computed would mislead.
        QFETCH(QList<CssDeclaration>, declarations);
        const RuleCheck::Result result = RuleCheck::check(declarations, catalogue());
        QVERIFY(!result.contrast);
        for (const RuleCheck::Finding &f : result.findings)
            QVERIFY(!f.message.contains(u"contrast"_s));
    }

    // What the page shows where one colour is drawn over another, as Chromium's screenshots
    // of backgrounds over its white page have it, channel by channel.
    void paintedOver_data()
    {
        // Expected channels are whole numbers from 0 to 255. Alpha is turned into such a number
        // first, and the share left for the colour below is 255 minus it.
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<QList<int>>("rgb");
        QTest::newRow("alpha 0.9 over white")
            << u"rgba(0,0,0,0.9)"_s << u"white"_s << QList<int>{25, 25, 25};
        QTest::newRow("alpha 0.5 over white")
            << u"rgba(0,0,0,0.5)"_s << u"white"_s << QList<int>{127, 127, 127};
        // 0.3 * 255 = 76.5 becomes 77 and leaves 178 of white for green and blue. Red gets 77 +
        // 178 = 255.
        QTest::newRow("alpha 0.3 rounds half up to 77")
            << u"rgba(255,0,0,0.3)"_s << u"white"_s << QList<int>{255, 178, 178};
        // Alpha 0.77 is 196 in 8 bits and leaves 59 of white. Each channel is scaled and rounded
        // before the white is added: red 10 * 196 / 255 = 7.7 gives 8 + 59 = 67, green 153.7 gives
        // 154 + 59 = 213, blue 69.2 gives 69 + 59 = 128.
        QTest::newRow("each channel premultiplied")
            << u"rgba(10,200,90,0.77)"_s << u"white"_s << QList<int>{67, 213, 128};
        QTest::newRow("hsl") << u"hsl(221, 14%, 48%)"_s << u"white"_s << QList<int>{105, 116, 140};
        // Green 127.5, which a calculation in doubles puts a hair under the half; Chromium
        // computes 128.
        QTest::newRow("hwb on the half")
            << u"hwb(200 10% 30%)"_s << u"white"_s << QList<int>{26, 128, 179};
        // The lower colour is first drawn on the white page, which leaves 127 in each channel. The
        // upper one, with alpha 128, lets 127 * 127 / 255 = 63 of that through and adds 100, 50
        // and 0, which gives 163, 113 and 63.
        QTest::newRow("over a translucent colour")
            << u"rgba(200,100,0,0.5)"_s << u"rgba(0,0,0,0.5)"_s << QList<int>{163, 113, 63};
    }
    void paintedOver()
    {
        QFETCH(QString, top);
        QFETCH(QString, bottom);
        QFETCH(QList<int>, rgb);
        // Both colours are read without a test for failure, so the rows may hold only colours that
        // can be parsed.
        const CssColor4::Color painted =
            RuleCheck::paintedOver(*CssColor4::parse(top), *CssColor4::parse(bottom));
        // The channels of the result are fractions from 0 to 1. Scaling them back and rounding
        // removes the tiny errors of the division, so whole numbers can be compared.
        QCOMPARE(
            (QList<int>{int(std::lround(painted.red * 255)), int(std::lround(painted.green * 255)),
                        int(std::lround(painted.blue * 255))}),
            rgb);
        // The result is opaque even when both colours are translucent, because the white page lies
        // beneath them.
        QCOMPARE(painted.alpha, 1.0);
    }

    // The check of a rule is for its element: the element's size, weight, colours and face
    // under what the rule sets. #949494 on white is 3.03:1, AA for large text only.
    void element_data()
    {
        // The last column is the face that is drawn, since the element can bring a font family of
        // its own.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QList<CssDeclaration>>("declarations");
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QStringList>("assumed");
        QTest::addColumn<QString>("used");
        const QStringList bg{u"background-color"_s};
        // The grey of the 3.03 rows again. It makes the large column matter, because the ratio
        // passes or fails with it.
        const CssDeclaration grey{u"color"_s, u"#949494"_s};
        QTest::newRow("h1 is large") << u"h1"_s << QList<CssDeclaration>{grey} << 32.0 << 3.03
                                     << true << bg << u"DejaVu Sans"_s;
        // 1.17 * 16 = 18.72 px is below 24 but above the limit for bold text, so h3 is large only
        // through the bold weight it brings itself.
        QTest::newRow("h3 is large in its bold") << u"h3"_s << QList<CssDeclaration>{grey} << 18.72
                                                 << 3.03 << true << bg << u"DejaVu Sans"_s;
        QTest::newRow("h4 in bold is not") << u"h4"_s << QList<CssDeclaration>{grey} << 16.0 << 3.03
                                           << false << bg << u"DejaVu Sans"_s;
        // The rule takes the bold weight away, and at the same size the text is no longer large.
        // The weight must come from the rule first and from the element second.
        QTest::newRow("h3 without its bold is not")
            << u"h3"_s << QList<CssDeclaration>{grey, {u"font-weight"_s, u"normal"_s}} << 18.72
            << 3.03 << false << bg << u"DejaVu Sans"_s;
        QTest::newRow("b at 14pt is large")
            << u"b"_s << QList<CssDeclaration>{grey, {u"font-size"_s, u"14pt"_s}} << 14 * 4 / 3.0
            << 3.03 << true << bg << u"DejaVu Sans"_s;
        // An absolute size replaces the reduced size of the element; it is not scaled down again.
        QTest::newRow("small at 24px is large")
            << u"small"_s << QList<CssDeclaration>{grey, {u"font-size"_s, u"24px"_s}} << 24.0
            << 3.03 << true << bg << u"DejaVu Sans"_s;
        // An em refers to the size of the parent and not to the 32px of h1 itself, so the heading
        // shrinks to 16px.
        QTest::newRow("h1 at 1em is not")
            << u"h1"_s << QList<CssDeclaration>{grey, {u"font-size"_s, u"1em"_s}} << 16.0 << 3.03
            << false << bg << u"DejaVu Sans"_s;
        // #0000ee, the link colour: L = 0.0722 * 0.854993 = 0.061730, 1.05 / 0.111730 = 9.3976.
        QTest::newRow("a link on white")
            << u"a"_s << QList<CssDeclaration>{{u"background-color"_s, u"#fff"_s}} << 16.0 << 9.39
            << false << QStringList() << u"DejaVu Sans"_s;
        // The rule sets no colour, yet there is a contrast, because a link has a colour of its
        // own. Only the background is assumed.
        QTest::newRow("a link alone")
            << u"a"_s << QList<CssDeclaration>{{u"font-family"_s, u"serif"_s}} << 16.0 << 9.39
            << false << bg << u"DejaVu Serif"_s;
        // Yellow: L = 0.2126 + 0.7152 = 0.9278; black on it 0.9778 / 0.05 = 19.556; #777777
        // (L = 0.184475) on it 0.9778 / 0.234475 = 4.1701.
        QTest::newRow("mark alone") << u"mark"_s << QList<CssDeclaration>{} << 16.0 << 19.55
                                    << false << QStringList() << u"DejaVu Sans"_s;
        // The rule replaces the text colour while the yellow stays. Neither colour is assumed, as
        // one comes from the rule and the other from the element.
        QTest::newRow("mark in grey")
            << u"mark"_s << QList<CssDeclaration>{{u"color"_s, u"#777777"_s}} << 16.0 << 4.17
            << false << QStringList() << u"DejaVu Sans"_s;
        // Text in the monospace generic alone starts from 13px and not from 16px, so this element
        // differs in size as well as in face.
        QTest::newRow("code in monospace") << u"code"_s << QList<CssDeclaration>{grey} << 13.0
                                           << 3.03 << false << bg << u"DejaVu Sans Mono"_s;
        // The number is no font name, so the list is dropped and the monospace family of the
        // element stays, and with it the 13px.
        QTest::newRow("code whose list is dropped")
            << u"code"_s << QList<CssDeclaration>{grey, {u"font-family"_s, u"12"_s}} << 13.0 << 3.03
            << false << bg << u"DejaVu Sans Mono"_s;
        QTest::newRow("code reverted")
            << u"code"_s << QList<CssDeclaration>{grey, {u"font-family"_s, u"revert"_s}} << 13.0
            << 3.03 << false << bg << u"DejaVu Sans Mono"_s;
        // Inheriting the family also brings the size back to 16px. The 13px belong to the
        // monospace family and not to the element, so family and size must be worked out together.
        QTest::newRow("code inheriting the family")
            << u"code"_s << QList<CssDeclaration>{grey, {u"font-family"_s, u"inherit"_s}} << 16.0
            << 3.03 << false << bg << u"DejaVu Sans"_s;
        // A list set by the rule has the same effect: the family is no longer the monospace
        // generic alone, so the size is 16px. The unknown first name is skipped and serif is
        // drawn.
        QTest::newRow("code in a list of the rule's")
            << u"code"_s << QList<CssDeclaration>{grey, {u"font-family"_s, u"Nowhere, serif"_s}}
            << 16.0 << 3.03 << false << bg << u"DejaVu Serif"_s;
    }
    void element()
    {
        QFETCH(QString, element);
        QFETCH(QList<CssDeclaration>, declarations);
        QFETCH(double, px);
        QFETCH(double, ratio);
        QFETCH(bool, large);
        QFETCH(QStringList, assumed);
        QFETCH(QString, used);
        // This form of the check takes the element name first, and the rule's declarations are
        // laid over what the element brings.
        const RuleCheck::Result result = RuleCheck::check(element, declarations, catalogue());
        QVERIFY(result.fontSizePx);
        QVERIFY2(std::abs(*result.fontSizePx - px) < 1e-9,
                 qPrintable(QString::number(*result.fontSizePx)));
        QVERIFY(result.contrast);
        QCOMPARE(result.contrast->ratio, ratio);
        QCOMPARE(result.contrast->large, large);
        QCOMPARE(result.contrast->assumed, assumed);
        QCOMPARE(result.used, used);
        // The expected verdict is derived from the other columns: 3 is enough for large text, 4.5
        // is needed otherwise. Of these rows, #777777 on yellow with 4.17 fails as normal text, as
        // do the greys at 3.03 that are not large.
        const bool aa = ratio >= (large ? 3 : 4.5);
        // Counts only the findings about contrast, because some rows have others, such as the
        // family list that is dropped.
        const auto lowContrast = std::count_if(
            result.findings.cbegin(), result.findings.cend(),
            [](const RuleCheck::Finding &f) { return f.message.contains(u"contrast"_s); });
        QCOMPARE(lowContrast, aa ? 0 : 1);
    }

    // A rule of the table is checked for its tag.
    void element_ofTheRulesTag()
    {
        // The rule sets neither a size nor a weight, so what comes back can only stem from its
        // tag.
        const RuleCheck::Result result = RuleCheck::check(
            ruleOf(u"h1"_s, u"plain"_s, {{Field::FontFamily, u"DejaVu Sans"_s}}), catalogue());
        // 32 is twice the default of 16, the size of a top-level heading.
        QCOMPARE(result.fontSizePx, std::optional<double>(32));
        // A heading has no colours of its own, unlike a link or a mark, so without a colour in the
        // rule there is nothing to judge.
        QVERIFY(!result.contrast);
    }

    // The finding of a low contrast quotes the colour that wins, not a later one a browser
    // drops.
    void contrast_findingQuotesTheWinningColour()
    {
        // Black is overridden by the grey, and the length at the end is no colour, so the grey in
        // the middle is the one that applies.
        const RuleCheck::Result result = RuleCheck::check(
            {{u"color"_s, u"#000"_s}, {u"color"_s, u"#aaaaaa"_s}, {u"color"_s, u"12px"_s}},
            catalogue());
        QVERIFY(result.contrast);
        // #aaaaaa has a luminance of about 0.402, so the ratio on white is 1.05 / 0.452 = 2.32.
        // Black would have given 21.
        QCOMPARE(result.contrast->ratio, 2.32);
        // One finding for the invalid last colour and one for the contrast. The contrast comes
        // last, which the next two lines rely on.
        QCOMPARE(result.findings.size(), 2);
        QCOMPARE(result.findings.last().property, u"color"_s);
        QCOMPARE(result.findings.last().value, u"#aaaaaa"_s);
    }

    // Covers the cut to two decimals directly, without colours.
    void truncatedRatio()
    {
        QCOMPARE(RuleCheck::truncatedRatio(4.499), 4.49);
        QCOMPARE(RuleCheck::truncatedRatio(4.5), 4.5);
        // A value this close to the next hundredth is taken for a rounding error of the
        // calculation and not cut to 4.49. Plain cutting would let a ratio of exactly 4.5 fail now
        // and then, while 4.499 further up is a real shortfall.
        QCOMPARE(RuleCheck::truncatedRatio(4.4999999999), 4.5);
        QCOMPARE(RuleCheck::truncatedRatio(20.999), 20.99);
        QCOMPARE(RuleCheck::truncatedRatio(1.0), 1.0);
    }

    // The font chain through a scripted catalogue.
    void fontChain_data()
    {
        // Each entry of the chain holds the name from the list, what became of it and the face
        // found, which is empty when there is none.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QList<FontEntry>>("fonts");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("finding");
        using S = FontEntry::Status;
        // Used when the list holds no generic at all. The other text is for a list that has one,
        // but one without a face on this machine.
        const QString noFont = checkText("None of these fonts is installed, and no generic family "
                                         "(such as sans-serif) ends the list.");
        const QString noGenericFace =
            checkText("None of these fonts is installed, and a browser here has no face for its "
                      "generic families: it draws the text in its default face.");
        // The chain goes on after the first match: later names are still resolved, though only the
        // first face is used.
        QTest::newRow("installed first")
            << u"DejaVu Sans, serif"_s
            << QList<FontEntry>{{u"DejaVu Sans"_s, S::Installed, u"DejaVu Sans"_s},
                                {u"serif"_s, S::Generic, u"DejaVu Serif"_s}}
            << u"DejaVu Sans"_s << QString();
        // Names are matched regardless of letter case. The entry keeps the spelling of the rule,
        // while the face has the spelling of the catalogue.
        QTest::newRow("missing, then installed in other letter case")
            << u"Arial,liberation SERIF"_s
            << QList<FontEntry>{{u"Arial"_s, S::Missing, {}},
                                {u"liberation SERIF"_s, S::Installed, u"Liberation Serif"_s}}
            << u"Liberation Serif"_s << QString();
        // Missing names alone are no finding as long as something later in the list is found. A
        // generic name is shown in lower case, however the rule writes it.
        QTest::newRow("missing, then generic")
            << u"Arial, Helvetica, MONOSPACE"_s
            << QList<FontEntry>{{u"Arial"_s, S::Missing, {}},
                                {u"Helvetica"_s, S::Missing, {}},
                                {u"monospace"_s, S::Generic, u"DejaVu Sans Mono"_s}}
            << u"DejaVu Sans Mono"_s << QString();
        // With no match the catalogue's default face is drawn, and the finding says why.
        QTest::newRow("nothing installed, no generic at the end")
            << u"Arial, Helvetica"_s
            << QList<FontEntry>{{u"Arial"_s, S::Missing, {}}, {u"Helvetica"_s, S::Missing, {}}}
            << u"DejaVu Sans"_s << noFont;
        // Quotes turn the generic keyword into an ordinary family name, and no font of that name
        // is installed. Unquoted, the same word would find DejaVu Sans.
        QTest::newRow("a quoted generic name is a family")
            << u"\"sans-serif\""_s << QList<FontEntry>{{u"sans-serif"_s, S::Missing, {}}}
            << u"DejaVu Sans"_s << noFont;
        QTest::newRow("a quoted serif is the system's alias of that name")
            << u"'serif'"_s << QList<FontEntry>{{u"serif"_s, S::Alias, u"DejaVu Serif"_s}}
            << u"DejaVu Serif"_s << QString();
        QTest::newRow("quoted name with digits")
            << u"'Font Awesome 5 Free'"_s
            << QList<FontEntry>{{u"Font Awesome 5 Free"_s, S::Installed, u"Font Awesome 5 Free"_s}}
            << u"Font Awesome 5 Free"_s << QString();
        QTest::newRow("spaces of an unquoted name are joined")
            << u"  dejavu    sans  "_s
            << QList<FontEntry>{{u"dejavu sans"_s, S::Installed, u"DejaVu Sans"_s}}
            << u"DejaVu Sans"_s << QString();
        // The generic at the end does not help here, so the list is reported, with the text that
        // tells this case from a list without a generic.
        QTest::newRow("generic without a face on this machine, nothing installed")
            << u"Arial, cursive"_s
            << QList<FontEntry>{{u"Arial"_s, S::Missing, {}}, {u"cursive"_s, S::NoFace, {}}}
            << u"DejaVu Sans"_s << noGenericFace;
        // A keyword of every property gives the default list, which names no font.
        for (const char *keyword : {"inherit", "initial", "unset", "revert", "REVERT-LAYER"})
            QTest::addRow("%s", keyword) << QString::fromLatin1(keyword) << QList<FontEntry>()
                                         << u"DejaVu Sans"_s << QString();
        // The importance mark is taken off before the value is compared with the keywords;
        // otherwise it would be read as a font name.
        QTest::newRow("inherit !important")
            << u"inherit !important"_s << QList<FontEntry>() << u"DejaVu Sans"_s << QString();
    }
    void fontChain()
    {
        QFETCH(QString, family);
        QFETCH(QList<FontEntry>, fonts);
        QFETCH(QString, used);
        QFETCH(QString, finding);
        const RuleCheck::Result result = checkOne(u"font-family"_s, family);
        // Compares the whole chain with its order, names, statuses and faces, and not just the
        // face at its end.
        QCOMPARE(result.fonts, fonts);
        QCOMPARE(result.used, used);
        QCOMPARE(result.findings.size(), finding.isEmpty() ? 0 : 1);
        if (!finding.isEmpty())
            QCOMPARE(result.findings.first(),
                     (RuleCheck::Finding{u"font-family"_s, family, finding}));
    }

    // The faces of a machine as Chromium on Linux finds them: families by any of their
    // names, metric-compatible faces for the common families, the generic families by the
    // names Chromium maps them to, and its default where the list gives no face.
    void drawnFace_data()
    {
        QTest::addColumn<bool>("lookAlikes");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QList<FontEntry>>("fonts");
        QTest::addColumn<QString>("used");
        QTest::addColumn<bool>("finding");
        using S = FontEntry::Status;
        // The suffix keeps rows apart that run under the same name on both machines.
        const auto row = [](const char *name, bool lookAlikes, const QString &family,
                            const QList<FontEntry> &fonts, const QString &used, bool finding) {
            QTest::addRow("%s%s", name, lookAlikes ? "" : ", no look-alikes")
                << lookAlikes << family << fonts << used << finding;
        };
        row("a second name of an installed face", true, u"DejaVu Sans Light"_s,
            {{u"DejaVu Sans Light"_s, S::Installed, u"DejaVu Sans Light"_s}},
            u"DejaVu Sans Light"_s, false);
        // The generic serif follows the same route as a named family: with look-alikes present it
        // ends at Liberation Serif, and the machine's own serif setting is not used.
        row("a look-alike", true, u"arial, serif"_s,
            {{u"arial"_s, S::LookAlike, u"Liberation Sans"_s},
             {u"serif"_s, S::Generic, u"Liberation Serif"_s}},
            u"Liberation Sans"_s, false);
        row("a look-alike alone is no finding", true, u"Courier New"_s,
            {{u"Courier New"_s, S::LookAlike, u"Liberation Mono"_s}}, u"Liberation Mono"_s, false);
        // The script lists matches for Arial, Times New Roman and Courier New only. Helvetica,
        // Times and Courier are found through these, so the pairs of names are known outside the
        // script.
        row("the other name of a family", true, u"Helvetica, Times, Courier"_s,
            {{u"Helvetica"_s, S::LookAlike, u"Liberation Sans"_s},
             {u"Times"_s, S::LookAlike, u"Liberation Serif"_s},
             {u"Courier"_s, S::LookAlike, u"Liberation Mono"_s}},
            u"Liberation Sans"_s, false);
        // The same list without look-alikes finds nothing and has no generic, so the system's face
        // is drawn and the list is reported.
        row("the other name of a family", false, u"Helvetica, Times, Courier"_s,
            {{u"Helvetica"_s, S::Missing, {}},
             {u"Times"_s, S::Missing, {}},
             {u"Courier"_s, S::Missing, {}}},
            u"System Sans"_s, true);
        // Each generic has a source of its own: fantasy finds the installed Impact, system-ui the
        // system's face, and math nothing. monospace stays with the machine's own face although a
        // look-alike for Courier New exists.
        row("the generic families", true,
            u"serif, sans-serif, monospace, system-ui, fantasy, math"_s,
            {{u"serif"_s, S::Generic, u"Liberation Serif"_s},
             {u"sans-serif"_s, S::Generic, u"Liberation Sans"_s},
             {u"monospace"_s, S::Generic, u"DejaVu Sans Mono"_s},
             {u"system-ui"_s, S::Generic, u"System Sans"_s},
             {u"fantasy"_s, S::Generic, u"Impact"_s},
             {u"math"_s, S::NoFace, {}}},
            u"Liberation Serif"_s, false);
        // Without look-alikes the same three generics give the faces that the machine sets for
        // them.
        row("the generic families", false, u"serif, sans-serif, monospace"_s,
            {{u"serif"_s, S::Generic, u"DejaVu Serif"_s},
             {u"sans-serif"_s, S::Generic, u"DejaVu Sans"_s},
             {u"monospace"_s, S::Generic, u"DejaVu Sans Mono"_s}},
            u"DejaVu Serif"_s, false);
        // A generic without a face does not end the search; the family after it is still found and
        // there is no finding.
        row("a generic without a face moves on", true,
            u"emoji, ui-monospace, fangsong, cursive, DejaVu Sans"_s,
            {{u"emoji"_s, S::NoFace, {}},
             {u"ui-monospace"_s, S::NoFace, {}},
             {u"fangsong"_s, S::NoFace, {}},
             {u"cursive"_s, S::NoFace, {}},
             {u"DejaVu Sans"_s, S::Installed, u"DejaVu Sans"_s}},
            u"DejaVu Sans"_s, false);
        // Quoted, cursive is simply a missing family, while monospace is still resolved by the
        // system as an alias and gives a face.
        row("quoted generics are families", true, u"'cursive', 'monospace'"_s,
            {{u"cursive"_s, S::Missing, {}}, {u"monospace"_s, S::Alias, u"DejaVu Sans Mono"_s}},
            u"DejaVu Sans Mono"_s, false);
        // An exception to the rule that quotes make a family name: system-ui keeps its generic
        // meaning when quoted.
        row("a family named system-ui is the generic", true, u"'system-ui'"_s,
            {{u"system-ui"_s, S::Generic, u"System Sans"_s}}, u"System Sans"_s, false);
        // The fallback is the browser's standard serif face where the machine can supply it. The
        // next row has no such face and falls back to the system's.
        row("nothing of the list: the standard face", true, u"No Such Font"_s,
            {{u"No Such Font"_s, S::Missing, {}}}, u"Liberation Serif"_s, true);
        row("nothing of the list: the system's face", false, u"No Such Font"_s,
            {{u"No Such Font"_s, S::Missing, {}}}, u"System Sans"_s, true);
        // Compared with the row before, the faceless generic in the list changes the fallback from
        // the system's face to its sans-serif. The list is reported all the same.
        row("nothing of a list that asks for sans: the system's sans", false,
            u"No Such Font, cursive"_s,
            {{u"No Such Font"_s, S::Missing, {}}, {u"cursive"_s, S::NoFace, {}}}, u"DejaVu Sans"_s,
            true);
        row("a CSS-wide keyword: the default", true, u"inherit"_s, {}, u"Liberation Serif"_s,
            false);
        row("a CSS-wide keyword: the default", false, u"Revert-Layer"_s, {}, u"System Sans"_s,
            false);
        row("a quoted keyword is a family", true, u"'inherit'"_s, {{u"inherit"_s, S::Missing, {}}},
            u"Liberation Serif"_s, true);
        // What the variable holds is not known from the rule, so no chain is shown and nothing is
        // reported; the default face only fills the result.
        row("a variable: the page decides", true, u"var(--font)"_s, {}, u"Liberation Serif"_s,
            false);
    }
    void drawnFace()
    {
        QFETCH(bool, lookAlikes);
        QFETCH(QString, family);
        QFETCH(QList<FontEntry>, fonts);
        QFETCH(QString, used);
        QFETCH(bool, finding);
        using Match = FontCatalogue::FaceMatch;
        // A machine built for this test, because the shared catalogue has neither look-alikes nor
        // a system face of its own name.
        ScriptedFontCatalogue machine;
        machine.installed = {u"DejaVu Sans"_s, u"DejaVu Serif"_s, u"DejaVu Sans Mono"_s,
                             u"Impact"_s};
        machine.generics = {{u"serif"_s, u"DejaVu Serif"_s},
                            {u"sans-serif"_s, u"DejaVu Sans"_s},
                            {u"monospace"_s, u"DejaVu Sans Mono"_s}};
        machine.system = u"System Sans"_s;
        // The keys are in lower case, although the rows ask for the names in mixed case.
        machine.matches = {{u"dejavu sans light"_s, {Match::Kind::Named, u"DejaVu Sans Light"_s}}};
        if (lookAlikes) {
            machine.matches.insert(u"arial"_s, {Match::Kind::LookAlike, u"Liberation Sans"_s});
            machine.matches.insert(u"times new roman"_s,
                                   {Match::Kind::LookAlike, u"Liberation Serif"_s});
            machine.matches.insert(u"courier new"_s,
                                   {Match::Kind::LookAlike, u"Liberation Mono"_s});
        }
        const RuleCheck::Result result =
            RuleCheck::check({CssDeclaration{u"font-family"_s, family}}, machine);
        QCOMPARE(result.fonts, fonts);
        QCOMPARE(result.used, used);
        QCOMPARE(result.findings.size(), finding ? 1 : 0);
        // Every view draws the face the check names.
        const ComputedStyle style = computeStyle({{u"font-family"_s, family}}, machine);
        QVERIFY(!style.families.isEmpty());
        QCOMPARE(style.families.first(), used);
    }

    // A dropped or empty font list is one finding, its validity; the browser's default face
    // is used.
    void fontChain_droppedList()
    {
        // The chain is still shown for a dropped list, and the font is even marked as installed,
        // so a user can see that only the quotes are missing. The face that is drawn is the
        // default one, because the browser ignores the list.
        const RuleCheck::Result unquoted = checkOne(u"font-family"_s, u"Font Awesome 5 Free"_s);
        QCOMPARE(unquoted.findings.size(), 1);
        QCOMPARE(unquoted.used, u"DejaVu Sans"_s);
        QCOMPARE(unquoted.fonts.size(), 1);
        QCOMPARE(unquoted.fonts.first().status, FontEntry::Status::Installed);
        // An empty value has no names, so its chain stays empty, unlike that of the list above.
        const RuleCheck::Result empty = checkOne(u"font-family"_s, QString());
        QCOMPARE(empty.findings.size(), 1);
        QVERIFY(empty.fonts.isEmpty());
        QCOMPARE(empty.used, u"DejaVu Sans"_s);
    }

    // A CSS-wide keyword names no font: the element takes its parent's family or the initial
    // one, the browser's default face (here the system's), and revert its own; nothing is
    // missing.
    void fontChain_cssWideKeyword_data()
    {
        // The element matters here because code brings its own family and p does not.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("used");
        QTest::newRow("inherit") << u"p"_s << u"inherit"_s << u"DejaVu Sans"_s;
        QTest::newRow("initial") << u"p"_s << u"initial"_s << u"DejaVu Sans"_s;
        // The font family is an inherited property, so unset acts like inherit, and code loses its
        // monospace.
        QTest::newRow("unset") << u"code"_s << u"unset"_s << u"DejaVu Sans"_s;
        QTest::newRow("code inherit") << u"code"_s << u"INHERIT"_s << u"DejaVu Sans"_s;
        // revert goes back to the browser's own style for the element and not to the parent, so
        // code keeps its monospace face. revert-layer in the next row does the same here.
        QTest::newRow("code revert") << u"code"_s << u"revert"_s << u"DejaVu Sans Mono"_s;
        QTest::newRow("code revert-layer")
            << u"code"_s << u"revert-layer !important"_s << u"DejaVu Sans Mono"_s;
        // A paragraph has no family of its own to go back to, so the result is the default face.
        QTest::newRow("p revert") << u"p"_s << u"revert"_s << u"DejaVu Sans"_s;
    }
    void fontChain_cssWideKeyword()
    {
        QFETCH(QString, element);
        QFETCH(QString, value);
        QFETCH(QString, used);
        const RuleCheck::Result result =
            RuleCheck::check(element, {{u"font-family"_s, value}}, catalogue());
        // The keyword must not appear in the chain as if it were a font that is missing.
        QVERIFY(result.fonts.isEmpty());
        QCOMPARE(result.used, used);
        QCOMPARE(result.findings, QList<RuleCheck::Finding>());
    }

    // A rule a browser takes whole, with its fonts and enough contrast, has no finding; every
    // kind of finding is reported once, in declaration order, contrast last.
    void findings_areExactlyTheDefinedOnes()
    {
        // Arial is not installed in the catalogue, but the generic after it has a face, so this
        // list is in order. The dark grey on pale yellow is far above the contrast limit.
        const QList<CssDeclaration> clean{{u"font-family"_s, u"Arial, sans-serif"_s},
                                          {u"font-size"_s, u"10pt"_s},
                                          {u"font-weight"_s, u"bold"_s},
                                          {u"font-style"_s, u"italic"_s},
                                          {u"text-decoration"_s, u"underline"_s},
                                          {u"line-height"_s, u"14pt"_s},
                                          {u"letter-spacing"_s, u"normal"_s},
                                          {u"word-spacing"_s, u"2pt"_s},
                                          {u"color"_s, u"#333333"_s},
                                          {u"background-color"_s, u"#ffffcc"_s}};
        QVERIFY(RuleCheck::check(clean, catalogue()).findings.isEmpty());

        // Three faults of different kinds: a list without an installed font or a generic, a size
        // without a unit, and a grey with a contrast of only 2.32 on white.
        const QList<CssDeclaration> faulty{
            {u"font-family"_s, u"Arial"_s}, {u"font-size"_s, u"12"_s}, {u"color"_s, u"#aaaaaa"_s}};
        const RuleCheck::Result result = RuleCheck::check(faulty, catalogue());
        QStringList properties;
        for (const RuleCheck::Finding &f : result.findings)
            properties.append(f.property);
        // Dropped declarations come first, then the verdict on the font list, then the contrast.
        // This is why font-size stands before font-family although it is declared after it.
        QCOMPARE(properties, QStringList({u"font-size"_s, u"font-family"_s, u"color"_s}));
    }
};

// Runs without a graphical session. The scripted catalogue makes this possible, since no fonts of
// the system are looked up.
QTEST_GUILESS_MAIN(RuleCheckTest)

#include "test_rulecheck.moc"

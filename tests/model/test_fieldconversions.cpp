/*
 * Checks the conversions between a stored colour number and its "#rrggbb" text, and between a list
 * of font names and one comma-separated text. Each direction has a data table of its own, and
 * further cases run both directions in turn to show what survives a round trip. Colour numbers
 * keep red in the lowest byte, so the text shows the bytes in reverse order. Reading a colour has
 * three outcomes, a value, no colour or unreadable text, while the font functions keep spaces and
 * empty entries nearly everywhere.
 */
#include "fieldconversions.h"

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

// The colour and font family forms of the style editor, and the texts they come from.
class FieldConversionsTest : public QObject
{
    Q_OBJECT

private slots:
    // The byte order is the point of these rows: 0x0080FF has FF as red, 80 as green and 00 as
    // blue, which gives #ff8000.
    void colorToCssHex_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("black") << 0x000000u << QStringLiteral("#000000");
        QTest::newRow("white") << 0xFFFFFFu << QStringLiteral("#ffffff");
        QTest::newRow("pure red is the lowest byte") << 0x0000FFu << QStringLiteral("#ff0000");
        QTest::newRow("pure green") << 0x00FF00u << QStringLiteral("#00ff00");
        QTest::newRow("pure blue is the third byte") << 0xFF0000u << QStringLiteral("#0000ff");
        QTest::newRow("orange") << 0x0080FFu << QStringLiteral("#ff8000");
        // Written plainly, this number is a0b0c, five digits. It has to be filled up to 0a0b0c
        // before the bytes are turned round, or the pairs would be cut at the wrong places.
        QTest::newRow("five significant digits are padded first")
            << 0x0A0B0Cu << QStringLiteral("#0c0b0a");
        QTest::newRow("one significant digit") << 0x000001u << QStringLiteral("#010000");
        QTest::newRow("every digit differs") << 0x123456u << QStringLiteral("#563412");
        QTest::newRow("letters are lower case") << 0xABCDEFu << QStringLiteral("#efcdab");
    }
    void colorToCssHex()
    {
        QFETCH(uint, value);
        QFETCH(QString, text);
        QCOMPARE(ColorToCssHex(value), text);
    }

    void cssHexToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("value");
        // The kinds travel as int because the column is declared as int. This value is the kind
        // for a readable colour; the number itself is in the column of the same name.
        const int none = int(CssColor::Kind::NoColor);
        const int value = int(CssColor::Kind::Value);
        const int unreadable = int(CssColor::Kind::Unreadable);
        // Empty text is kept apart from unreadable text: it means that no colour is set.
        QTest::newRow("empty is no colour") << QString() << none << 0u;
        QTest::newRow("lower case") << QStringLiteral("#ff0000") << value << 0x0000FFu;
        QTest::newRow("upper case") << QStringLiteral("#FF0000") << value << 0x0000FFu;
        QTest::newRow("mixed case") << QStringLiteral("#AbCdEf") << value << 0xEFCDABu;
        QTest::newRow("without the mark") << QStringLiteral("ff0000") << value << 0x0000FFu;
        QTest::newRow("orange") << QStringLiteral("#ff8000") << value << 0x0080FFu;
        QTest::newRow("blue") << QStringLiteral("#0000ff") << value << 0xFF0000u;
        QTest::newRow("black") << QStringLiteral("#000000") << value << 0u;
        QTest::newRow("digits 0-9") << QStringLiteral("#123456") << value << 0x563412u;

        QTest::newRow("three-digit colour") << QStringLiteral("#f80") << unreadable << 0u;
        QTest::newRow("five characters") << QStringLiteral("ff800") << unreadable << 0u;
        QTest::newRow("a single space") << QStringLiteral(" ") << unreadable << 0u;
        QTest::newRow("colour name") << QStringLiteral("yellow") << unreadable << 0u;
        // Seven characters beginning with the mark, just like a good colour, so checking the
        // length alone would let it through.
        QTest::newRow("ends in a space") << QStringLiteral("#ff000 ") << unreadable << 0u;
        QTest::newRow("space inside the digits") << QStringLiteral("#ff 000") << unreadable << 0u;
        // This text and the next two have six characters each, the length of a bare colour, but
        // hold blanks, a prefix or a sign that lenient number parsing accepts. Each character has
        // to be checked as a hex digit.
        QTest::newRow("spaces pad the digits") << QStringLiteral("  1234") << unreadable << 0u;
        QTest::newRow("hex prefix") << QStringLiteral("0x1234") << unreadable << 0u;
        QTest::newRow("sign") << QStringLiteral("+12345") << unreadable << 0u;
        QTest::newRow("not a hex digit") << QStringLiteral("#gg0000") << unreadable << 0u;
        // These are digits in Unicode, but only the ASCII ones count here.
        QTest::newRow("full-width digits") << QStringLiteral("#１２３４５６") << unreadable << 0u;
        // Only "#" and six digits, or six digits alone, are a colour: nothing before or after.
        QTest::newRow("leading spaces") << QStringLiteral("   #00ff00") << unreadable << 0u;
        QTest::newRow("text before the digits")
            << QStringLiteral("colour: 0000ff") << unreadable << 0u;
        QTest::newRow("eight digits with alpha") << QStringLiteral("#ff000080") << unreadable << 0u;
        QTest::newRow("a length before the colour")
            << QStringLiteral("1px #abcdef") << unreadable << 0u;
        // As long as a colour with its mark, so the first of seven characters must really be "#"
        // and not merely be skipped.
        QTest::newRow("seven digits without the mark")
            << QStringLiteral("0abcdef") << unreadable << 0u;
        QTest::newRow("two marks") << QStringLiteral("##abcdef") << unreadable << 0u;
        QTest::newRow("a mark after the digits") << QStringLiteral("abcdef#") << unreadable << 0u;
        QTest::newRow("a space after the mark") << QStringLiteral("# abcdef") << unreadable << 0u;
        QTest::newRow("four digits") << QStringLiteral("#f80a") << unreadable << 0u;
        QTest::newRow("a lone mark") << QStringLiteral("#") << unreadable << 0u;
        // The last seven characters alone would be a good colour. The result must come from the
        // whole text, however long it is.
        QTest::newRow("a long text ending in digits")
            << QString(40000, u'x') + QStringLiteral("#abcdef") << unreadable << 0u;
    }
    void cssHexToColor()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(uint, value);
        const CssColor color = CssHexToColor(text);
        QCOMPARE(int(color.kind), kind);
        // The number has a meaning only for a readable colour; the 0 in the other rows is a filler
        // and is not compared.
        if (color.kind == CssColor::Kind::Value)
            QCOMPARE(color.value, value);
    }

    // Both directions give back what they started from, over values that touch every
    // digit position and both ends of each byte.
    void colorRoundTrips()
    {
        // The levels include both sides of a digit carry, 0F and 10, and of the top bit, 7F and
        // 80. Ten levels for three parts make 1000 colours.
        const int levels[] = {0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0xA5, 0xF0, 0xFE, 0xFF};
        for (int red : levels) {
            for (int green : levels) {
                for (int blue : levels) {
                    // Shifts bind tighter than the or, so red fills the lowest byte. Red 01, green
                    // 80 and blue FF make 0xFF8001, written as #0180ff.
                    const ColorValue value = ColorValue(red | green << 8 | blue << 16);
                    const QString text = ColorToCssHex(value);
                    QCOMPARE(text.size(), 7);
                    const CssColor back = CssHexToColor(text);
                    QCOMPARE(back.kind, CssColor::Kind::Value);
                    QCOMPARE(back.value, value);
                    // Upper-case text reads as the same number and is written in lower case again,
                    // so the case of the input is not kept.
                    QCOMPARE(ColorToCssHex(CssHexToColor(text.toUpper()).value), text);
                }
            }
        }
    }

    // The names are joined by a bare comma, without trimming or quoting. An empty entry keeps its
    // place, as in "a,,b".
    void joinFontFamily_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QString>("text");
        QTest::newRow("two names")
            << QStringList{QStringLiteral("Arial"), QStringLiteral("Times New Roman")}
            << QStringLiteral("Arial,Times New Roman");
        QTest::newRow("single entry keeps its spaces")
            << QStringList{QStringLiteral(" Verdana ")} << QStringLiteral(" Verdana ");
        QTest::newRow("order is kept")
            << QStringList{QStringLiteral("serif"), QStringLiteral("Georgia"),
                           QStringLiteral("Arial")}
            << QStringLiteral("serif,Georgia,Arial");
        QTest::newRow("empty entries")
            << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
            << QStringLiteral("a,,b");
    }
    void joinFontFamily()
    {
        QFETCH(QStringList, fonts);
        QFETCH(QString, text);
        QCOMPARE(JoinFontFamily(fonts), text);
    }

    // Text that is empty or made of spaces alone gives no entries at all. Otherwise each comma
    // separates two entries, so one comma gives two even when both are empty, and spaces stay with
    // their names.
    void splitFontFamily_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fonts");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("three spaces") << QStringLiteral("   ") << QStringList();
        QTest::newRow("one name") << QStringLiteral("Arial")
                                  << QStringList{QStringLiteral("Arial")};
        QTest::newRow("space after the comma stays")
            << QStringLiteral("Arial, Helvetica")
            << QStringList{QStringLiteral("Arial"), QStringLiteral(" Helvetica")};
        QTest::newRow("adjacent commas")
            << QStringLiteral("a,,b")
            << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("comma at the end")
            << QStringLiteral("Arial,") << QStringList{QStringLiteral("Arial"), QString()};
        QTest::newRow("comma at the start")
            << QStringLiteral(",Arial") << QStringList{QString(), QStringLiteral("Arial")};
        QTest::newRow("a lone comma") << QStringLiteral(",") << QStringList{QString(), QString()};
        // Only spaces count as blank, so a tab is taken as a name.
        QTest::newRow("a tab is not blank")
            << QStringLiteral("\t") << QStringList{QStringLiteral("\t")};
        // The comma keeps this from being blank text; its two entries are a space each.
        QTest::newRow("spaces inside a blank-looking list")
            << QStringLiteral(" , ") << QStringList{QStringLiteral(" "), QStringLiteral(" ")};
    }
    void splitFontFamily()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fonts);
        QCOMPARE(SplitFontFamily(text), fonts);
    }

    // Names without commas come back unchanged, outer spaces included. The other two rows pin what
    // the joined text cannot carry: where a comma was part of a name, and that a list held a
    // single blank entry.
    void splitGivesBackTheJoinedList_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QStringList>("back");
        const QStringList plain{QStringLiteral(" Arial"), QString(),
                                QStringLiteral("Times New Roman ")};
        QTest::newRow("names with spaces and an empty one") << plain << plain;
        // Joined, the list reads "a,b,c", and nothing tells the comma inside the first entry from
        // the one between the two.
        QTest::newRow("an entry holding a comma comes back as two")
            << QStringList{QStringLiteral("a,b"), QStringLiteral("c")}
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("a single blank entry comes back empty")
            << QStringList{QStringLiteral("  ")} << QStringList();
    }
    void splitGivesBackTheJoinedList()
    {
        QFETCH(QStringList, fonts);
        QFETCH(QStringList, back);
        QCOMPARE(SplitFontFamily(JoinFontFamily(fonts)), back);
    }
};

QTEST_GUILESS_MAIN(FieldConversionsTest)
#include "test_fieldconversions.moc"

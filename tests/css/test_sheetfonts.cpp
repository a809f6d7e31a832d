/*
 * Feeds CSS text to SheetFonts::read and checks the faces, imports and skipped lines that come
 * back, then gives lists of faces to SheetFonts::match and checks which index it picks and which
 * styles the browser would have to make up. Most tests come in pairs: a _data function declares
 * columns and fills rows, and the slot of the same name runs once for each row, fetching the
 * columns by name and type. The matching tests build their faces directly through face(), so they
 * do not depend on the reader. The tests share no state and can run in any order.
 */
#include "sheetfonts.h"

#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using SheetFonts::CodeRange;
using SheetFonts::Face;
using SheetFonts::Slope;
using SheetFonts::Source;

// Lets Slope travel through the test data columns. The macro specialises a Qt template, so it has
// to stand outside every namespace and before the first column of this type.
Q_DECLARE_METATYPE(SheetFonts::Slope)

namespace {

// Without a second argument the source carries no format hint, which is what the reader must give
// for a bare url().
Source url(const QString &address, const QStringList &formats = {})
{
    return Source{Source::Kind::Url, address, formats};
}

Source local(const QString &name)
{
    return Source{Source::Kind::Local, name, {}};
}

// Family and source are the same for every face built here, so only the descriptors can decide a
// match. Equal minimum and maximum describe a static face, while face(100, 900) describes a
// variable one.
Face face(int weightMin, int weightMax, Slope slope = Slope::Normal, double stretchMin = 100,
          double stretchMax = 100)
{
    Face f;
    f.family = u"F"_s;
    f.sources = {url(u"f.ttf"_s)};
    f.weightMin = weightMin;
    f.weightMax = weightMax;
    f.slope = slope;
    f.stretchMin = stretchMin;
    f.stretchMax = stretchMax;
    return f;
}

} // namespace

class TestSheetFonts : public QObject
{
    Q_OBJECT

private slots:
    // The family and the sources of each rule, as a browser reads them.
    void familyAndSources_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QList<Source>>("sources");

        QTest::newRow("quoted family, unquoted address")
            << u"@font-face { font-family: \"Inter\"; src: url(fonts/inter-var.woff2); }"_s
            << u"Inter"_s << QList<Source>{url(u"fonts/inter-var.woff2"_s)};
        // The two spaces between the unquoted words shrink to one in the family name, while the
        // space inside the quoted address is kept. Format hints read alike with and without
        // quotes.
        QTest::newRow("identifiers, quoted address, hints")
            << u"@font-face{font-family:Open  Sans;src:url('a b.woff2') format(\"woff2\"),"
               "url(a.woff) format(woff)}"_s
            << u"Open Sans"_s
            << QList<Source>{url(u"a b.woff2"_s, {u"woff2"_s}), url(u"a.woff"_s, {u"woff"_s})};
        QTest::newRow("local names, quoted and not")
            << u"@font-face{font-family:X;src:local(\"DejaVu Sans\"), local(Liberation Serif);}"_s
            << u"X"_s << QList<Source>{local(u"DejaVu Sans"_s), local(u"Liberation Serif"_s)};
        // Entries fall one by one, not the whole list: a.ttf goes for its trailing word, local()
        // and c.ttf for their empty brackets. b.ttf stays, with tech() leaving no format hint, and
        // d.ttf keeps both of its hints in order.
        QTest::newRow("an entry a browser cannot read is passed over")
            << u"@font-face{font-family:X;src:url(a.ttf) nonsense, url(b.ttf) tech(variations),"
               " local(), url(c.ttf) format(), url(d.ttf) format(\"opentype\", \"truetype\")}"_s
            << u"X"_s
            << QList<Source>{url(u"b.ttf"_s), url(u"d.ttf"_s, {u"opentype"_s, u"truetype"_s})};
        // The escape \4d is M and swallows the space that ends it, so the name is My. \75 is u,
        // which makes the function name url, and \6f is o, ended by the n because that is no hex
        // digit.
        QTest::newRow("escapes in names and addresses")
            << u"@font-face{font-family:\\4d y;src:\\75 rl(f\\6fnt.ttf)}"_s << u"My"_s
            << QList<Source>{url(u"font.ttf"_s)};
        // The second family is a generic keyword and so not valid here, which leaves A in place.
        // The second src is valid and replaces the first as a whole; the lists are not joined.
        QTest::newRow("the last valid descriptor wins")
            << u"@font-face{font-family:A;font-family:serif;src:url(a.ttf);src:url(b.ttf)}"_s
            << u"A"_s << QList<Source>{url(u"b.ttf"_s)};
        // The semicolon and the comma belong to the address: they must neither end the declaration
        // nor split the source list.
        QTest::newRow("a data: address")
            << u"@font-face{font-family:D;src:url(data:font/ttf;base64,AAEAAA==)}"_s << u"D"_s
            << QList<Source>{url(u"data:font/ttf;base64,AAEAAA=="_s)};
        QTest::newRow("inside @media and @supports")
            << u"@media screen { @supports (display:grid) { @font-face {font-family:M;"
               "src:url(m.ttf)} } }"_s
            << u"M"_s << QList<Source>{url(u"m.ttf"_s)};
    }
    void familyAndSources()
    {
        QFETCH(QString, css);
        QFETCH(QString, family);
        QFETCH(QList<Source>, sources);
        const SheetFonts::Sheet sheet = SheetFonts::read(css);
        // A failed QCOMPARE returns from the test, so the indexing below is reached only with one
        // face present.
        QCOMPARE(sheet.faces.size(), 1);
        QCOMPARE(sheet.faces[0].family, family);
        QCOMPARE(sheet.faces[0].sources, sources);
        // Source entries or descriptors that were dropped do not count as a skipped rule as long
        // as a usable face remains.
        QVERIFY(sheet.skippedLines.isEmpty());
    }

    // The descriptors that choose a face, single values and ranges.
    void descriptors_data()
    {
        QTest::addColumn<QString>("descriptors");
        QTest::addColumn<int>("weightMin");
        QTest::addColumn<int>("weightMax");
        QTest::addColumn<Slope>("slope");
        QTest::addColumn<double>("stretchMin");
        QTest::addColumn<double>("stretchMax");

        // These are the values a face has when nothing is declared. The rows below with a dropped
        // descriptor expect the same ones.
        QTest::newRow("none") << QString() << 400 << 400 << Slope::Normal << 100.0 << 100.0;
        QTest::newRow("bold italic") << u"font-weight:bold;font-style:italic"_s << 700 << 700
                                     << Slope::Italic << 100.0 << 100.0;
        QTest::newRow("variable weight range")
            << u"font-weight:100 900"_s << 100 << 900 << Slope::Normal << 100.0 << 100.0;
        // The two ends are swapped rather than refused, unlike a reversed unicode-range, which is
        // dropped.
        QTest::newRow("reversed range in order")
            << u"font-weight:800 200"_s << 200 << 800 << Slope::Normal << 100.0 << 100.0;
        // The highest weight is 1000. A value beyond it is not clamped: the descriptor is ignored
        // and 400 stays.
        QTest::newRow("weight out of range dropped")
            << u"font-weight:1001"_s << 400 << 400 << Slope::Normal << 100.0 << 100.0;
        QTest::newRow("weight auto takes every weight")
            << u"font-weight:auto"_s << 1 << 1000 << Slope::Normal << 100.0 << 100.0;
        // The angles are accepted, but only the slope is compared here.
        QTest::newRow("oblique with angles")
            << u"font-style:oblique 0deg 20deg"_s << 400 << 400 << Slope::Oblique << 100.0 << 100.0;
        // Only oblique may take an angle, so the whole descriptor is lost and the slope stays
        // Normal instead of becoming Italic.
        QTest::newRow("italic with an angle dropped")
            << u"font-style:italic 10deg"_s << 400 << 400 << Slope::Normal << 100.0 << 100.0;
        // Keywords turn into percentages; condensed is 75, used for both ends.
        QTest::newRow("stretch keyword and range")
            << u"font-stretch:condensed"_s << 400 << 400 << Slope::Normal << 75.0 << 75.0;
        QTest::newRow("stretch percentages")
            << u"font-stretch:125% 50%"_s << 400 << 400 << Slope::Normal << 50.0 << 125.0;
        // The declaration is dropped together with its value, so the weight is 400 and not 700.
        QTest::newRow("important is no descriptor value")
            << u"font-weight:700 !important"_s << 400 << 400 << Slope::Normal << 100.0 << 100.0;
    }
    void descriptors()
    {
        QFETCH(QString, descriptors);
        // The descriptors go in after a valid family and source, so a bad one can cost only itself
        // and the rule still gives a face.
        const SheetFonts::Sheet sheet = SheetFonts::read(
            QString(u"@font-face{font-family:F;src:url(f.ttf);"_s + descriptors + u'}'));
        QCOMPARE(sheet.faces.size(), 1);
        const Face &f = sheet.faces[0];
        QTEST(f.weightMin, "weightMin");
        QTEST(f.weightMax, "weightMax");
        QTEST(f.slope, "slope");
        QTEST(f.stretchMin, "stretchMin");
        QTEST(f.stretchMax, "stretchMax");
    }

    // Both ends of a range are inclusive. A value that cannot be read gives an empty list, which
    // match takes as holding every character.
    void unicodeRange_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<CodeRange>>("ranges");

        QTest::newRow("single") << u"U+26"_s << QList<CodeRange>{{0x26, 0x26}};
        // The prefix may be in either case, and leading zeros do not matter: 0100 is 0x100.
        QTest::newRow("range and list")
            << u"U+0-7F, u+0100-024F"_s << QList<CodeRange>{{0, 0x7F}, {0x100, 0x24F}};
        QTest::newRow("wildcards") << u"U+4??"_s << QList<CodeRange>{{0x400, 0x4FF}};
        // Only the end is cut back, to 10FFFF, the last code point; the range itself is kept
        // because its start is within Unicode.
        QTest::newRow("beyond Unicode cut")
            << u"U+10FF00-1FFFFF"_s << QList<CodeRange>{{0x10FF00, 0x10FFFF}};
        // Question marks may only come at the end, so a digit after one spoils the value.
        QTest::newRow("wildcard before a digit dropped") << u"U+4?4"_s << QList<CodeRange>{};
        QTest::newRow("reversed dropped") << u"U+7F-0"_s << QList<CodeRange>{};
        QTest::newRow("no U+ dropped") << u"0-7F"_s << QList<CodeRange>{};
    }
    void unicodeRange()
    {
        QFETCH(QString, value);
        QFETCH(QList<CodeRange>, ranges);
        const SheetFonts::Sheet sheet = SheetFonts::read(
            QString(u"@font-face{font-family:F;src:url(f.ttf);unicode-range:"_s + value + u'}'));
        QCOMPARE(sheet.faces.size(), 1);
        QCOMPARE(sheet.faces[0].unicodeRange, ranges);
    }

    // A rule a browser skips leaves no face, and its line is noted.
    void skipped_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QList<int>>("lines");

        QTest::newRow("no family") << u"@font-face { src: url(a.ttf) }"_s << QList<int>{1};
        QTest::newRow("no source") << u"\n@font-face { font-family: A }"_s << QList<int>{2};
        // A generic keyword is not a valid family for a face, so this rule counts as having none.
        QTest::newRow("generic family")
            << u"@font-face { font-family: serif; src: url(a.ttf) }"_s << QList<int>{1};
        // The only entry is lost to its trailing word, which leaves the rule without a source.
        QTest::newRow("no source readable")
            << u"@font-face { font-family: A; src: url(a.ttf) junk }"_s << QList<int>{1};
        QTest::newRow("a prelude")
            << u"@font-face x { font-family: A; src: url(a.ttf) }"_s << QList<int>{1};
        QTest::newRow("lines counted across strings and comments")
            << u"/* one\ntwo */ a { content: \"x\" }\r\n\r\n@font-face{}"_s << QList<int>{4};
    }
    void skipped()
    {
        QFETCH(QString, css);
        const SheetFonts::Sheet sheet = SheetFonts::read(css);
        QVERIFY(sheet.faces.isEmpty());
        QTEST(sheet.skippedLines, "lines");
    }

    void lineOfEachRule()
    {
        const SheetFonts::Sheet sheet = SheetFonts::read(
            u"p { color: red }\n@font-face {\n font-family: A;\n src: url(a.ttf)\n}\n"
            "@font-face { font-family: B; src: url(b.ttf) }"_s);
        QCOMPARE(sheet.faces.size(), 2);
        QCOMPARE(sheet.faces[0].line, 2);
        QCOMPARE(sheet.faces[1].line, 6);
    }

    // Only the imports a browser loads: before every other rule but @charset and @layer.
    void imports_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QStringList>("addresses");

        // The three ways to write an address give the same kind of entry, and the media condition
        // screen is not part of the address.
        QTest::newRow("string, url, url string")
            << u"@import \"a.css\";\n@import url(b.css) screen;\n@import url(\"c.css\");"_s
            << QStringList{u"a.css"_s, u"b.css"_s, u"c.css"_s};
        QTest::newRow("after charset and layer")
            << u"@charset \"utf-8\"; @layer base; @import 'a.css';"_s << QStringList{u"a.css"_s};
        // The rule for p closes the part of the sheet where imports count, so b.css is left out
        // although its own syntax is valid.
        QTest::newRow("after a rule ignored")
            << u"@import 'a.css'; p {} @import 'b.css';"_s << QStringList{u"a.css"_s};
        QTest::newRow("after @font-face ignored")
            << u"@font-face{font-family:A;src:url(a.ttf)} @import 'b.css';"_s << QStringList{};
        // The address comes back as written; the reader lists remote imports like local ones.
        QTest::newRow("remote named too") << u"@import url(https://example.com/x.css);"_s
                                          << QStringList{u"https://example.com/x.css"_s};
    }
    void imports()
    {
        QFETCH(QString, css);
        QFETCH(QStringList, addresses);
        QStringList found;
        // The loop binds to a member of the Sheet that read returns, which keeps that temporary
        // alive until the loop ends.
        for (const SheetFonts::Import &import : SheetFonts::read(css).imports)
            found << import.address;
        QCOMPARE(found, addresses);
    }

    // CSS Fonts 4 matching: stretch, then style, then weight; and what a browser makes up.
    void match_data()
    {
        QTest::addColumn<QList<Face>>("faces");
        QTest::addColumn<int>("weight");
        QTest::addColumn<Slope>("slope");
        // The index into the list of faces, not a weight or an identifier, so the order of faces
        // within a row matters.
        QTest::addColumn<int>("face");
        QTest::addColumn<bool>("syntheticBold");
        QTest::addColumn<bool>("syntheticItalic");

        const QList<Face> regularBold{face(400, 400), face(700, 700)};
        QTest::newRow("400 of 400 and 700")
            << regularBold << 400 << Slope::Normal << 0 << false << false;
        QTest::newRow("700 of 400 and 700")
            << regularBold << 700 << Slope::Normal << 1 << false << false;
        // Above 500 the search goes to heavier faces first. The 700 face is already bold enough,
        // so nothing is made up.
        QTest::newRow("600 takes the bolder")
            << regularBold << 600 << Slope::Normal << 1 << false << false;
        // From 400 to 500 the search goes up to 500 at most, then down, and only then above 500.
        // So 500 gets the 400 face, not the 700 one.
        QTest::newRow("500 takes the lighter below 500")
            << regularBold << 500 << Slope::Normal << 0 << false << false;
        // Below 400 lighter faces come first, but there is none under 300, so the search turns
        // upward and stops at 400, the nearest.
        QTest::newRow("300 takes the lighter")
            << regularBold << 300 << Slope::Normal << 0 << false << false;
        QTest::newRow("450 looks up to 500 first") << QList<Face>{face(300, 300), face(500, 500)}
                                                   << 450 << Slope::Normal << 1 << false << false;
        // Nothing lies between 450 and 500, so the 300 face wins over 600, although both are 150
        // away.
        QTest::newRow("450 then down before above 500")
            << QList<Face>{face(300, 300), face(600, 600)} << 450 << Slope::Normal << 0 << false
            << false;
        QTest::newRow("bold made up from a regular face only")
            << QList<Face>{face(400, 400)} << 700 << Slope::Normal << 0 << true << false;
        // Bold is made up when the wanted weight is at least 600 and the chosen face falls short
        // of that, even by one step as here.
        QTest::newRow("600 from 500 made up")
            << QList<Face>{face(500, 500)} << 600 << Slope::Normal << 0 << true << false;
        // 800 lies within 100 to 900, so the face can draw it itself and no bold is made up.
        QTest::newRow("variable range holds the weight")
            << QList<Face>{face(100, 900)} << 800 << Slope::Normal << 0 << false << false;
        QTest::newRow("italic face for italic")
            << QList<Face>{face(400, 400), face(400, 400, Slope::Italic)} << 400 << Slope::Italic
            << 1 << false << false;
        QTest::newRow("italic made up from upright")
            << QList<Face>{face(400, 400)} << 400 << Slope::Italic << 0 << false << true;
        // An oblique face already slants, so it serves for italic without a made-up slant on top.
        QTest::newRow("oblique before upright for italic")
            << QList<Face>{face(400, 400), face(400, 400, Slope::Oblique)} << 400 << Slope::Italic
            << 1 << false << false;
        // The italic face is taken although the upright one has the exact weight. The missing
        // weight is then made up, hence bold but not italic.
        QTest::newRow("style before weight")
            << QList<Face>{face(700, 700), face(400, 400, Slope::Italic)} << 700 << Slope::Italic
            << 1 << true << false;
        QTest::newRow("normal prefers oblique to italic")
            << QList<Face>{face(400, 400, Slope::Italic), face(400, 400, Slope::Oblique)} << 400
            << Slope::Normal << 1 << false << false;
        // The request names no stretch, so normal width is wanted. The italic face at 100 beats
        // the upright one at 75, because stretch is settled before style.
        QTest::newRow("normal stretch before style")
            << QList<Face>{face(400, 400, Slope::Normal, 75, 75),
                           face(400, 400, Slope::Italic, 100, 100)}
            << 400 << Slope::Normal << 1 << false << false;
        // Neither face holds 100. For normal width the narrower side is tried first, so 87.5 is
        // taken before 125.
        QTest::newRow("narrower before wider")
            << QList<Face>{face(400, 400, Slope::Normal, 125, 125),
                           face(400, 400, Slope::Normal, 87.5, 87.5)}
            << 400 << Slope::Normal << 1 << false << false;
        // Faces with equal descriptors override one another as later CSS rules do, so the last
        // index is expected.
        QTest::newRow("the later of equal faces") << QList<Face>{face(400, 400), face(400, 400)}
                                                  << 400 << Slope::Normal << 1 << false << false;
    }
    void match()
    {
        QFETCH(QList<Face>, faces);
        QFETCH(int, weight);
        QFETCH(Slope, slope);
        // Only weight and slope are given; the rest of the request keeps its defaults.
        const SheetFonts::Match m = SheetFonts::match(faces, {weight, slope});
        // QTEST fetches the column by the type of its first argument, so the index is cast to the
        // int that the column was declared with.
        QTEST(int(m.face), "face");
        QTEST(m.syntheticBold, "syntheticBold");
        QTEST(m.syntheticItalic, "syntheticItalic");
    }

    // With nothing to choose from the index is -1, so callers have to test it before they index
    // the list.
    void matchOfNoFaces() { QCOMPARE(SheetFonts::match({}, {}).face, -1); }

    // Only the faces whose unicode-range holds the character take part.
    void matchByUnicodeRange_data()
    {
        QTest::addColumn<QList<QList<CodeRange>>>("ranges");
        QTest::addColumn<uint>("character");
        QTest::addColumn<int>("face");
        const QList<CodeRange> latin{{0, 0xFF}};
        const QList<CodeRange> cyrillic{{0x400, 0x4FF}};
        QTest::newRow("the Latin subset for a letter")
            << QList<QList<CodeRange>>{latin, cyrillic} << uint('a') << 0;
        QTest::newRow("the Cyrillic subset for its letter")
            << QList<QList<CodeRange>>{latin, cyrillic} << 0x416u << 1;
        // The letter a is 0x61, outside the private use range E000 to F8FF. A lone face is no
        // fallback for a character it does not hold, so the result is -1.
        QTest::newRow("an icon font draws no letter")
            << QList<QList<CodeRange>>{{{0xE000, 0xF8FF}}} << uint('a') << -1;
        // The empty list of the second face means no limit, so it takes the letter that the
        // Cyrillic face does not hold.
        QTest::newRow("no range holds every character")
            << QList<QList<CodeRange>>{cyrillic, {}} << uint('a') << 1;
    }
    void matchByUnicodeRange()
    {
        QFETCH(QList<QList<CodeRange>>, ranges);
        QFETCH(uint, character);
        QList<Face> faces;
        // The faces differ in their range alone. As the later of equal faces wins, index 0 for the
        // Latin letter can only come from leaving the Cyrillic face out.
        for (const QList<CodeRange> &range : ranges) {
            faces.append(face(400, 400));
            faces.last().unicodeRange = range;
        }
        QTEST(int(SheetFonts::match(faces, {400, Slope::Normal, char32_t(character)}).face),
              "face");
    }

    void familiesCompareInAsciiCase_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("ascii case") << u"Open Sans"_s << u"OPEN sans"_s << true;
        // Only A to Z are folded. A full Unicode comparison without case would wrongly make these
        // two the same family.
        QTest::newRow("other letters keep case") << u"É"_s << u"é"_s << false;
        QTest::newRow("different") << u"Open Sans"_s << u"Open Serif"_s << false;
    }
    void familiesCompareInAsciiCase()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(SheetFonts::sameFamily(a, b), "same");
    }
};

// Runs the tests without an application object, as reading and matching here work on plain values.
QTEST_APPLESS_MAIN(TestSheetFonts)
#include "test_sheetfonts.moc"

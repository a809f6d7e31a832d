/*
 * Tests how the fonts of a sheet's @font-face rules are found, loaded and chosen, with font files
 * from a fixture folder and unusable ones made on the spot. A test puts a SheetFontCatalogue over
 * a catalogue of the installed fonts, gives load() the CSS text and the path its relative
 * addresses start from, and then asks for faces, findings or the result of RuleCheck::check.
 * Loaded fonts go into Qt's font database, which the whole process shares; some tests look into it
 * directly to see fonts arrive and go.
 */
#include "documentstate.h"
#include "qtfontcatalogue.h"
#include "rulecheck.h"
#include "sheetfontcatalogue.h"
#include "stylesheetreader.h"
#include "styletable.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::platform;

using namespace Qt::Literals::StringLiterals;
using RuleCheck::FontEntry;
using Finding = SheetFontCatalogue::Finding;

namespace {

// ORVANTA_FIXTURES has to be a string literal set by the build, since it is joined to the next
// literal at compile time. fixtureSheet is built from this constant, so the two have to keep their
// order.
const QString fixtureFolder = QStringLiteral(ORVANTA_FIXTURES "/sheetfonts");
const QString fixtureSheet = fixtureFolder + u"/sheet.css"_s;

// Expected sources and messages are compared with this path as text, so it has to be spelled just
// as the catalogue builds it from the sheet's folder.
QString fixtureFont(const QString &name)
{
    return fixtureFolder + u"/fonts/"_s + name;
}

QByteArray fontBytes(const QString &name)
{
    return readBytes(fixtureFont(name));
}

// One entry of a chain as the test writes it: the face of a generic family is this
// machine's, which the test asks the catalogue for.
struct Entry
{
    QString name;
    FontEntry::Status status;
    // A name in angle brackets, such as <serif>, is replaced by this machine's face before the
    // comparison. Empty where the entry has no face.
    QString face;
    // Where the face came from: the path of a file, data: for a font within the sheet, empty for a
    // generic or missing entry.
    QString source;
};

} // namespace

// Lets a row hold a whole chain, which Qt Test keeps in a QVariant.
Q_DECLARE_METATYPE(QList<Entry>)

// The fonts of a sheet's @font-face rules, loaded into the font database of the offscreen
// platform.
class SheetFontCatalogueTest : public QObject
{
    Q_OBJECT

private:
    QtFontCatalogue m_installed;

    // The fixture as Open reads it, with its fonts loaded.
    void loadFixture(StyleTable &table, DocumentState &doc, SheetFontCatalogue &fonts)
    {
        // Reading comes first: it fills doc.strAdditionalCSS, the text that load() takes. A
        // QVERIFY that fails here returns from this helper, not from its caller, and marks the
        // test as failed.
        QVERIFY(LoadStyleSheet(fixtureSheet, table, doc));
        fonts.load(doc.strAdditionalCSS, fixtureSheet);
    }

    // Gives the first row with that selector, or null if there is none. The pointer leads into the
    // table, so it holds as long as the table lives and is not changed.
    const StyleRule *ruleOf(const StyleTable &table, const QString &selector)
    {
        for (int k = 0; k < table.Count(); ++k)
            if (table.row(k).selector() == selector)
                return &table.row(k);
        return nullptr;
    }

private slots:
    // Each rule of the fixture: its font chain, the face a browser draws and whether the
    // check calls its fonts missing.
    void fixtureRules_data()
    {
        // The selector finds the rule, the chain lists the entries of its font-family in order,
        // used is the face that draws, and missingFinding says whether a finding on font-family is
        // wanted.
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QList<Entry>>("chain");
        QTest::addColumn<QString>("used");
        QTest::addColumn<bool>("missingFinding");

        using S = FontEntry::Status;
        const QString sans = u"Orvanta Test Sans"_s;
        const QString serif = u"Orvanta Test Serif"_s;
        QTest::newRow("regular face of a ttf")
            << u"p.sans"_s
            << QList<Entry>{{sans, S::Sheet, sans, fixtureFont(u"test-sans.ttf"_s)},
                            {u"serif"_s, S::Generic, u"<serif>"_s, {}}}
            << sans << false;
        // Regular and bold share the family name, so the file in source is what shows that the
        // rule's weight picked the bold one.
        QTest::newRow("bold face of a woff2")
            << u"div.bold"_s
            << QList<Entry>{{sans, S::Sheet, sans, fixtureFont(u"test-sans-bold.woff2"_s)}} << sans
            << false;
        QTest::newRow("second source after a missing first, woff")
            << u"p.serif"_s
            << QList<Entry>{{serif, S::Sheet, serif, fixtureFont(u"test-serif.woff"_s)},
                            {u"sans-serif"_s, S::Generic, u"<sans-serif>"_s, {}}}
            << serif << false;
        QTest::newRow("italic face of the imported sheet")
            << u"em.italic"_s
            << QList<Entry>{{serif, S::Sheet, serif, fixtureFont(u"test-serif-italic.ttf"_s)}}
            << serif << false;
        // The same woff file as in the row of p.serif, though the rule asks for bold.
        QTest::newRow("bold of a family without one takes its regular face")
            << u"span.synthetic"_s
            << QList<Entry>{{serif, S::Sheet, serif, fixtureFont(u"test-serif.woff"_s)}} << serif
            << false;
        // The source is cut down to data:, without the encoded font.
        QTest::newRow("data: address")
            << u"code.data"_s
            << QList<Entry>{{u"Orvanta Test Mono"_s, S::Sheet, u"Orvanta Test Mono"_s, u"data:"_s},
                            {u"monospace"_s, S::Generic, u"<monospace>"_s, {}}}
            << u"Orvanta Test Mono"_s << false;
        // With no generic in the list, the machine's serif face draws, and this is the row that
        // wants a font-family finding. In the two rows below a generic follows the lost family,
        // and none is wanted.
        QTest::newRow("missing file")
            << u"p.gone"_s << QList<Entry>{{u"Orvanta Gone"_s, S::Missing, {}, {}}} << u"<serif>"_s
            << true;
        QTest::newRow("not a font")
            << u"p.fake"_s
            << QList<Entry>{{u"Orvanta Fake"_s, S::Missing, {}, {}},
                            {u"sans-serif"_s, S::Generic, u"<sans-serif>"_s, {}}}
            << u"<sans-serif>"_s << false;
        QTest::newRow("remote")
            << u"p.far"_s
            << QList<Entry>{{u"Orvanta Far"_s, S::Missing, {}, {}},
                            {u"sans-serif"_s, S::Generic, u"<sans-serif>"_s, {}}}
            << u"<sans-serif>"_s << false;
    }
    void fixtureRules()
    {
        QFETCH(QString, selector);
        QFETCH(QList<Entry>, chain);
        QFETCH(QString, used);
        QFETCH(bool, missingFinding);
        StyleTable table;
        DocumentState doc;
        SheetFontCatalogue fonts(m_installed);
        loadFixture(table, doc, fonts);
        const StyleRule *rule = ruleOf(table, selector);
        // A selector that the fixture lacks stops the row here, before the pointer is used.
        QVERIFY(rule);
        const RuleCheck::Result result = RuleCheck::check(*rule, fonts);
        // "<serif>" stands for this machine's face of serif.
        const auto face = [this](const QString &written) {
            // Strips the brackets: mid(1) turns <sans-serif> into sans-serif> and chopped(1)
            // leaves sans-serif. An empty text has no bracket and stays empty, as a missing entry
            // wants it.
            return written.startsWith(u'<') ? m_installed.genericFace(written.mid(1).chopped(1))
                                            : written;
        };
        // QCOMPARE returns on a mismatch, so the index of the loop stays within both lists.
        QCOMPARE(result.fonts.size(), chain.size());
        for (qsizetype k = 0; k < chain.size(); ++k) {
            QCOMPARE(result.fonts[k].name, chain[k].name);
            QCOMPARE(result.fonts[k].status, chain[k].status);
            QCOMPARE(result.fonts[k].face, face(chain[k].face));
            QCOMPARE(result.fonts[k].source, chain[k].source);
        }
        QCOMPARE(result.used, face(used));
        // One finding on font-family is enough; those on other properties do not count.
        bool missing = false;
        for (const RuleCheck::Finding &f : result.findings)
            missing = missing || f.property == u"font-family";
        QCOMPARE(missing, missingFinding);
    }

    // What cannot be had is a finding on its @font-face or @import, with its line in the
    // additional text.
    void fixtureFindings()
    {
        StyleTable table;
        DocumentState doc;
        SheetFontCatalogue fonts(m_installed);
        loadFixture(table, doc, fonts);
        const QList<Finding> expected{
            {{},
             13,
             u"Orvanta Test Serif"_s,
             u"src"_s,
             u"fonts/missing-first.woff2"_s,
             u"The file %1 does not exist."_s.arg(fixtureFont(u"missing-first.woff2"_s))},
            {{},
             21,
             u"Orvanta Gone"_s,
             u"src"_s,
             u"fonts/missing.woff2"_s,
             u"The file %1 does not exist."_s.arg(fixtureFont(u"missing.woff2"_s))},
            {{},
             25,
             u"Orvanta Fake"_s,
             u"src"_s,
             u"fonts/not-a-font.woff2"_s,
             u"This is not a font file."_s},
            {{},
             29,
             u"Orvanta Far"_s,
             u"src"_s,
             u"https://fonts.example.com/far.woff2"_s,
             u"A remote font is not fetched."_s},
            {{},
             2,
             {},
             u"@import"_s,
             u"https://fonts.example.com/remote.css"_s,
             u"The fonts of a remote sheet are not fetched."_s},
        };
        QCOMPARE(fonts.findings(), expected);
        // Families with at least one loaded face, each listed once however many faces it has;
        // Orvanta Gone, Fake and Far have none and are left out. The extra parentheses keep the
        // commas within the braces from splitting the macro's arguments.
        QCOMPARE(
            fonts.sheetFamilies(),
            (QStringList{u"Orvanta Test Sans"_s, u"Orvanta Test Serif"_s, u"Orvanta Test Mono"_s}));
    }

    // The sheet's family comes before an installed one of that name, as in a browser.
    void sheetFamilyBeforeInstalled()
    {
        // The sheet needs an installed family whose name it can take over; which one that is
        // depends on the machine.
        const QString installed = m_installed.genericFace(u"sans-serif");
        QVERIFY(!installed.isEmpty());
        SheetFontCatalogue fonts(m_installed);
        // The family bears the installed font's name but loads the file of Orvanta Test Sans, so
        // the face in result.used tells which of the two was taken.
        fonts.load(
            u"@font-face { font-family: \"%1\"; src: url(fonts/test-sans.ttf); }"_s.arg(installed),
            fixtureSheet);
        QCOMPARE(fonts.faces().size(), 1);
        // The name is quoted so that it is read as a family's, whatever words it is made of.
        const RuleCheck::Result result = RuleCheck::check(
            QList<CssDeclaration>{{u"font-family"_s, u"\"%1\""_s.arg(installed)}}, fonts);
        QCOMPARE(result.fonts.size(), 1);
        QCOMPARE(result.fonts[0].status, FontEntry::Status::Sheet);
        QCOMPARE(result.used, u"Orvanta Test Sans"_s);
    }

    // Failures of a file that a test can bring about as root.
    void unreadableFiles_data()
    {
        // kind tells unreadableFiles() what to put at the path. In message, %1 stands for that
        // path, which is not known until the temporary folder exists.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << u"folder"_s << u"%1 is a folder, not a file."_s;
        QTest::newRow("too large") << u"large"_s << u"The file %1 is larger than 64 MiB."_s;
        QTest::newRow("empty") << u"empty"_s << u"This is not a font file."_s;
        QTest::newRow("a font's magic on garbage")
            << u"garbage"_s << u"TrueType fonts cannot be read here."_s;
    }
    void unreadableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"f.ttf"_s);
        if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == u"large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit. resize() sets the length without the test having to write
            // 64 MiB.
            QVERIFY(file.resize(SheetFontCatalogue::largestFont + 1));
        } else if (kind == u"empty") {
            QVERIFY(writeBytes(path, {}));
        } else {
            // The first four bytes are those that open a TrueType file, so the refusal has to come
            // from reading the font, not from its signature. The length 4 is given because the
            // literal starts with a zero byte, where a C string would end.
            QVERIFY(writeBytes(path, QByteArray("\x00\x01\x00\x00", 4) + QByteArray(400, 'x')));
        }
        SheetFontCatalogue fonts(m_installed);
        // sheet.css need not exist: load() takes the text as given, and the path serves to find
        // f.ttf beside it.
        fonts.load(u"@font-face { font-family: F; src: url(f.ttf); }"_s,
                   dir.filePath(u"sheet.css"_s));
        QVERIFY(fonts.faces().isEmpty());
        QCOMPARE(fonts.findings().size(), 1);
        // The messages about the content have no %1, and arg() warns when there is no place marker
        // to replace.
        QCOMPARE(fonts.findings()[0].message,
                 message.contains(u"%1") ? message.arg(path) : message);
        // A family whose addresses all failed is not offered as a face of the sheet.
        QVERIFY(!fonts.sheetFace(u"F", {}));
    }

    void dataAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("message");
        // One font in the two encodings a data: address can have; both have to load.
        const QByteArray font = fontBytes(u"test-sans.ttf"_s);
        QTest::newRow("base64") << QString::fromLatin1("data:font/ttf;base64," + font.toBase64())
                                << true << QString();
        QTest::newRow("percent-encoded")
            << QString::fromLatin1("data:font/ttf," + font.toPercentEncoding()) << true
            << QString();
        // The star is outside the base64 alphabet, so the data has to be refused as a whole, not
        // decoded around it.
        QTest::newRow("bad base64")
            << u"data:font/ttf;base64,AAE*AA"_s << false << u"The data: address cannot be read."_s;
        // The comma is what parts the type from the data, so without it there is no data to read.
        QTest::newRow("no comma") << u"data:font/ttf;base64"_s << false
                                  << u"The data: address cannot be read."_s;
    }
    void dataAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, loads);
        QFETCH(QString, message);
        SheetFontCatalogue fonts(m_installed);
        // A single arg() call looks for place markers in the template alone, so sequences such as
        // %01 in an encoded font stay as they are. The empty path is enough, because a data:
        // address needs no folder.
        fonts.load(u"@font-face { font-family: D; src: url(\"%1\"); }"_s.arg(address), QString());
        QCOMPARE(fonts.faces().size(), loads ? 1 : 0);
        if (!loads) {
            QCOMPARE(fonts.findings().size(), 1);
            QCOMPARE(fonts.findings()[0].message, message);
        } else {
            // Asked for as d although the sheet writes D: family names match whatever their case.
            QCOMPARE(fonts.sheetFace(u"d", {})->source, u"data:"_s);
        }
    }

    // local() names an installed font; one not installed is passed over.
    void localSources()
    {
        // This machine's own monospace face, so that the second local() has something to find.
        const QString installed = m_installed.genericFace(u"monospace");
        SheetFontCatalogue fonts(m_installed);
        fonts.load(u"@font-face { font-family: L; src: local(No Such Face), local(\"%1\"); }"_s.arg(
                       installed),
                   QString());
        const std::optional<FontCatalogue::SheetFace> face = fonts.sheetFace(u"L", {});
        QVERIFY(face);
        QCOMPARE(face->face, installed);
        QCOMPARE(face->source, u"local(%1)"_s.arg(installed));
        // The finding belongs to the first local(), which was passed over before the second one
        // was met.
        QCOMPARE(fonts.findings().size(), 1);
        QCOMPARE(fonts.findings()[0].message, u"No font of that name is installed here."_s);
    }

    // A new document has no folder: its relative addresses lead nowhere, a file: one does.
    void addressesOfANewDocument()
    {
        SheetFontCatalogue fonts(m_installed);
        // Both rules lead to the same font file and differ in the form of the address alone, so A
        // can fail for no other reason than the lack of a folder.
        fonts.load(u"@font-face { font-family: A; src: url(fonts/test-sans.ttf); }\n"
                   "@font-face { font-family: B; src: url(\"%1\"); }"_s.arg(
                       QUrl::fromLocalFile(fixtureFont(u"test-sans.ttf"_s)).toString()),
                   QString());
        QVERIFY(!fonts.sheetFace(u"A", {}));
        QVERIFY(fonts.sheetFace(u"B", {}));
        // The finding is A's; B has an absolute address and brings none.
        QCOMPARE(fonts.findings().size(), 1);
        QCOMPARE(fonts.findings()[0].message,
                 u"The sheet is not saved yet: its relative addresses lead nowhere."_s);
    }

    // A format a browser does not load is passed over without a word.
    void formatHints()
    {
        SheetFontCatalogue fonts(m_installed);
        fonts.load(
            u"@font-face { font-family: H; src: url(fonts/test-sans.ttf) "
            "format(\"embedded-opentype\"), url(fonts/test-serif.woff) format(\"woff\"); }"_s,
            fixtureSheet);
        // test-sans.ttf exists and loads in other tests, so a source of test-serif.woff shows that
        // the format hint ruled the first address out.
        QCOMPARE(fonts.sheetFace(u"H", {})->source, fixtureFont(u"test-serif.woff"_s));
        QVERIFY(fonts.findings().isEmpty());
    }

    // The fonts go with the document: a new text replaces them, clear() drops them.
    void fontsDroppedWithTheText()
    {
        SheetFontCatalogue fonts(m_installed);
        fonts.load(u"@font-face { font-family: A; src: url(fonts/test-sans.ttf); }"_s,
                   fixtureSheet);
        QCOMPARE(fonts.faces().size(), 1);
        // The font database's own number for the loaded font, with which the test can ask Qt
        // directly, past the catalogue.
        const int id = fonts.faces()[0].id;
        QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());
        // The same text keeps what is loaded.
        fonts.load(u"@font-face { font-family: A; src: url(fonts/test-sans.ttf); }"_s,
                   fixtureSheet);
        // An unchanged id shows that the font was not dropped and added again.
        QCOMPARE(fonts.faces()[0].id, id);
        QVERIFY(QFontDatabase::families().contains(u"Orvanta Test Sans"_s));
        fonts.load(u"@font-face { font-family: B; src: url(fonts/test-serif.woff); }"_s,
                   fixtureSheet);
        // The old font has to leave Qt's database too, not just the lists of the catalogue.
        QVERIFY(!QFontDatabase::families().contains(u"Orvanta Test Sans"_s));
        QVERIFY(!fonts.sheetFace(u"A", {}));
        QVERIFY(fonts.sheetFace(u"B", {}));
        // Kept before clear(), after which faces() is empty.
        const int second = fonts.faces()[0].id;
        fonts.clear();
        // Qt gives no families for an id that has been removed.
        QVERIFY(QFontDatabase::applicationFontFamilies(second).isEmpty());
        QVERIFY(fonts.faces().isEmpty());
        QVERIFY(fonts.sheetFamilies().isEmpty());
    }

    // A catalogue of the installed fonts first asked after a sheet's fonts came does not
    // keep them as installed once they are gone.
    void droppedFontsAreNotInstalled()
    {
        // This test has a catalogue of its own because m_installed may have been asked by an
        // earlier test, and the case is about the first question.
        QtFontCatalogue installed;
        SheetFontCatalogue fonts(installed);
        fonts.load(u"@font-face { font-family: A; src: url(fonts/test-sans.ttf); }"_s,
                   fixtureSheet);
        QVERIFY(fonts.sheetFace(u"A", {}));
        // The first question to the installed fonts, while the sheet's are loaded.
        QCOMPARE(fonts.installedFamily(u"No Such Family"), QString());
        fonts.clear();
        // Asked both directly and through the sheet's catalogue: a list of installed fonts taken
        // while test-sans.ttf was loaded would still name it here.
        QCOMPARE(installed.installedFamily(u"Orvanta Test Sans"), QString());
        QCOMPARE(fonts.installedFamily(u"Orvanta Test Sans"), QString());
    }

    // A family whose faces hold none of the sample's letters (an icon font) draws none of
    // its text: the list goes on to the next entry, and the family is no missing one.
    void familyWithoutTheLetters()
    {
        SheetFontCatalogue fonts(m_installed);
        // U+E000 to U+F8FF is Unicode's private use area, where icon fonts put their signs and no
        // ordinary letter lies. test-sans.ttf holds letters; it is the range that keeps them from
        // being used.
        fonts.load(u"@font-face { font-family: Icons; src: url(fonts/test-sans.ttf); "
                   "unicode-range: U+E000-F8FF; }"_s,
                   fixtureSheet);
        // The face is loaded and still not given for the default request. Asked for U+E001, which
        // lies within the range, the catalogue gives it.
        QCOMPARE(fonts.faces().size(), 1);
        QVERIFY(!fonts.sheetFace(u"Icons", {}));
        QVERIFY(fonts.sheetFace(u"Icons", {400, SheetFonts::Slope::Normal, U'\uE001'}));
        const RuleCheck::Result result =
            RuleCheck::check(QList<CssDeclaration>{{u"font-family"_s, u"Icons, serif"_s}}, fonts);
        // The status is Sheet with an empty face: the family is the sheet's but draws nothing of
        // the sample, so used goes on to serif.
        QCOMPARE(result.fonts[0].status, FontEntry::Status::Sheet);
        QCOMPARE(result.fonts[0].face, QString());
        QCOMPARE(result.used, m_installed.genericFace(u"serif"));
        const RuleCheck::Result alone =
            RuleCheck::check(QList<CssDeclaration>{{u"font-family"_s, u"Icons"_s}}, fonts);
        // Even as the sole entry, with no generic after it, the family brings no finding, unlike
        // the missing one of p.gone in the fixture.
        QVERIFY(alone.findings.isEmpty());
    }

    // Only one level of imports is read.
    void importsOneLevelDeep()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The font address is absolute because the sheet lies in the temporary folder and the font
        // does not. toEncoded() gives bytes, so the text is joined as a QByteArray.
        QVERIFY(writeBytes(dir.filePath(u"a.css"_s),
                           "@import \"b.css\";\n@font-face { font-family: A; src: url(\"" +
                               QUrl::fromLocalFile(fixtureFont(u"test-sans.ttf"_s)).toEncoded() +
                               "\"); }\n"));
        // b.css exists and names a font that loads, so B can be absent for its depth alone: the
        // text imports a.css, and a.css imports b.css.
        QVERIFY(writeBytes(dir.filePath(u"b.css"_s),
                           "@font-face { font-family: B; src: url(\"" +
                               QUrl::fromLocalFile(fixtureFont(u"test-sans.ttf"_s)).toEncoded() +
                               "\"); }\n"));
        SheetFontCatalogue fonts(m_installed);
        fonts.load(u"@import \"a.css\";\n@import \"missing.css\";"_s, dir.filePath(u"s.css"_s));
        QVERIFY(fonts.sheetFace(u"A", {}));
        QVERIFY(!fonts.sheetFace(u"B", {}));
        // The one finding is for missing.css, on the second line of the text; b.css, left unread,
        // brings none.
        QCOMPARE(fonts.findings().size(), 1);
        QCOMPARE(fonts.findings()[0].property, u"@import"_s);
        QCOMPARE(fonts.findings()[0].line, 2);
        QCOMPARE(fonts.findings()[0].message,
                 u"The file %1 does not exist."_s.arg(dir.filePath(u"missing.css"_s)));
    }

    // The weight and the style of a rule choose among the family's faces.
    void facesOfAFamily_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("syntheticBold");
        QTest::addColumn<bool>("syntheticItalic");
        QTest::newRow("400") << 400 << false << u"test-sans.ttf"_s << false << false;
        QTest::newRow("700") << 700 << false << u"test-sans-bold.woff2"_s << false << false;
        // The 700 face also serves 900. It is bold already, so no further bold is made up on top.
        QTest::newRow("900 from 700, not made up")
            << 900 << false << u"test-sans-bold.woff2"_s << false << false;
        // The regular file serves the italic request too, and the flag marks its slant as made up.
        QTest::newRow("italic made up") << 400 << true << u"test-sans.ttf"_s << false << true;
    }
    void facesOfAFamily()
    {
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(QString, file);
        StyleTable table;
        DocumentState doc;
        SheetFontCatalogue fonts(m_installed);
        loadFixture(table, doc, fonts);
        // The braces fill the request in order, weight and then slope; the character, which
        // familyWithoutTheLetters() gives as a third value, keeps its default.
        const auto face =
            fonts.sheetFace(u"orvanta test sans", {weight, italic ? SheetFonts::Slope::Italic
                                                                  : SheetFonts::Slope::Normal});
        QVERIFY(face);
        QCOMPARE(face->source, fixtureFont(file));
        // QTEST compares with the data column of that name, which is why the two flags are not
        // fetched above.
        QTEST(face->syntheticBold, "syntheticBold");
        QTEST(face->syntheticItalic, "syntheticItalic");
    }
};

// The font database needs a GUI application, which this macro creates before the test object and
// its m_installed.
QTEST_MAIN(SheetFontCatalogueTest)
#include "test_sheetfontcatalogue.moc"

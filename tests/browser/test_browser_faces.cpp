// The face the engine says a browser draws a font list with, against the face headless
// chromium draws it with: on this machine's fonts, and on a private font configuration
// without the metric-compatible faces. No face is named in an expected value: the browser
// names them.
#include "chromiumoracle.h"
#include "qtfontcatalogue.h"
#include "rulecheck.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::platform;
using namespace Qt::Literals::StringLiterals;
using orvanta::model::test::ChromiumOracle;
using orvanta::model::test::ElementReport;

namespace {

// Installed names and their second names, the common families and their other names, every
// generic family, quoted, alone and in lists, lists of which nothing is installed, and the
// CSS-wide keywords.
const QStringList fontLists = {
    u"DejaVu Sans"_s,
    u"dejavu serif"_s,
    u"'DejaVu Sans Mono'"_s,
    u"DejaVu Sans Light"_s,
    u"DejaVu Sans Condensed"_s,
    u"DejaVu Serif Condensed, serif"_s,
    u"Arial"_s,
    u"arial"_s,
    u"'Arial'"_s,
    u"Helvetica"_s,
    u"Times"_s,
    u"Times New Roman"_s,
    u"Courier"_s,
    u"Courier New"_s,
    u"Arimo"_s,
    u"Liberation Sans"_s,
    u"Helvetica Neue, Arial, sans-serif"_s,
    u"Nimbus Sans"_s,
    u"Nimbus Sans L"_s,
    u"Symbol"_s,
    u"serif"_s,
    u"sans-serif"_s,
    u"monospace"_s,
    u"cursive"_s,
    u"fantasy"_s,
    u"math"_s,
    u"emoji"_s,
    u"fangsong"_s,
    u"system-ui"_s,
    u"ui-serif"_s,
    u"ui-sans-serif"_s,
    u"ui-monospace"_s,
    u"ui-rounded"_s,
    u"'serif'"_s,
    u"'sans-serif'"_s,
    u"'monospace'"_s,
    u"'cursive'"_s,
    u"'system-ui'"_s,
    u"Sans"_s,
    u"Mono"_s,
    u"Monospace"_s,
    u"No Such Font"_s,
    u"No Such Font, sans-serif"_s,
    u"No Such Font, cursive"_s,
    u"No Such Font, fantasy"_s,
    u"No Such Font, monospace"_s,
    u"No Such Font, emoji"_s,
    u"No Such Font, system-ui"_s,
    u"cursive, monospace"_s,
    u"emoji, DejaVu Serif"_s,
    u"ui-monospace, Courier New, monospace"_s,
    u"inherit"_s,
    u"initial"_s,
    u"unset"_s,
    u"revert"_s,
    u"'inherit'"_s,
    u"Nimbus Roman"_s,
    u"C059"_s,
    u"Standard Symbols PS"_s,
    u"D050000L"_s,
    u"URW Gothic"_s,
    u"Z003"_s,
    u"P052"_s,
    u"'Times New Roman', serif"_s,
    u"Liberation Mono"_s,
    u"Cousine"_s,
    u"Tinos"_s,
    u"DejaVu Math TeX Gyre"_s,
    u"math, serif"_s,
    u"Nimbus Mono PS"_s,
    u"Courier, monospace"_s,
    u"Helvetica Narrow"_s,
    u"Palatino"_s,
    u"Bookman"_s,
    u"Avant Garde"_s,
    u"ZapfDingbats"_s,
    u"Dingbats"_s,
    u"New Century Schoolbook"_s,
    u"Zapf Chancery"_s,
    u"ITC Zapf Chancery"_s,
    u"Palatino Linotype"_s,
    u"Book Antiqua"_s,
    u"Century Gothic"_s,
    u"Bitstream Vera Sans"_s,
    u"Verdana"_s,
    u"Georgia"_s,
    u"Tahoma"_s,
    u"Segoe UI"_s,
    u"Roboto"_s,
    u"Noto Sans"_s,
    u"Ubuntu"_s,
    u"Cantarell"_s,
    u"DejaVu Sans ExtraLight"_s,
    u"DejaVu Sans Bold"_s,
    u"DejaVu Sans Mono Book"_s,
    u"sans-serif, Arial"_s,
    u"Symbol Neu"_s,
    u"Standard Symbols L"_s,
    u"URW Palladio L"_s,
    u"Nimbus Roman No9 L"_s,
    u"Liberation Serif, serif"_s,
};

// The same text for every list, so font-family is the only thing that differs between paragraphs.
const QString sampleText = u"Sphinx of black quartz, judge my vow"_s;

// Paragraph sK is styled by fontLists[K], and the paragraphs stand in list order, so the browser's
// K-th report belongs to the K-th list. The lists go into the style sheet as they are, so each
// entry must be a valid font-family value.
QString page()
{
    QString html = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"_s;
    for (qsizetype k = 0; k < fontLists.size(); ++k)
        html += u"#s%1{font-family:%2}"_s.arg(k).arg(fontLists[k]);
    html += u"</style></head><body>"_s;
    for (qsizetype k = 0; k < fontLists.size(); ++k)
        html += u"<p id=\"s%1\">%2</p>"_s.arg(k).arg(sampleText);
    return html + u"</body></html>"_s;
}

// A font configuration of the faces of the given folders and the system's rules.
QString writeConfig(const QString &folder, const QStringList &fontFolders)
{
    QString xml = u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                  u"<fontconfig>\n"_s;
    // Only these folders supply faces; the user's and the system's font folders are not named.
    for (const QString &fonts : fontFolders)
        xml += u"<dir>%1</dir>\n"_s.arg(fonts);
    // The cache goes in the same temporary folder, apart from the user's own. With ignore_missing,
    // a machine without conf.d still gets a configuration that loads.
    xml += u"<cachedir>%1/cache</cachedir>\n"
           u"<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n"_s.arg(
               folder);
    const QString path = folder + u"/fonts.conf"_s;
    QFile file(path);
    // An empty path tells the caller that the file could not be written.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
        return {};
    return path;
}

// One font configuration: the browser on it, and what it drew for every list.
struct Machine
{
    // Holds a reference that cleanupTestCase() gives back with FcConfigDestroy().
    FcConfig *config = nullptr;
    // Behind a pointer because the oracle cannot be copied and is created only in inspect().
    std::unique_ptr<ChromiumOracle> browser;
    // One report for each entry of fontLists, at the same index.
    QList<ElementReport> drawn;
    std::unique_ptr<QtFontCatalogue> catalogue;
};

} // namespace

// initTestCase() has the browser draw all lists twice, once on each configuration, and keeps the
// results. Each test row then makes its configuration current in this process and compares the
// engine's answer with the stored one. The browser is not asked again.
class BrowserFacesTest : public QObject
{
    Q_OBJECT

private:
    // Holds the private fonts.conf and its cache folder.
    QTemporaryDir m_dir;
    Machine m_system;
    Machine m_private;

    // The browser takes its font configuration from the environment at the time of this call, so
    // the caller sets FONTCONFIG_FILE beforehand. On return, why is empty exactly when the call
    // succeeded.
    static bool inspect(Machine &machine, QString *why)
    {
        machine.browser = std::make_unique<ChromiumOracle>();
        // open() runs only if start() succeeded, so the error is that of the first step that
        // failed.
        if (!machine.browser->start() || !machine.browser->open(page())) {
            *why = machine.browser->error();
            return false;
        }
        // No computed properties are asked for; the faces alone matter here.
        machine.drawn = machine.browser->inspect(u"p"_s, {});
        *why = machine.browser->error();
        // A short list without an error would make the tests index past its end, so a wrong count
        // becomes a failure too.
        if (why->isEmpty() && machine.drawn.size() != fontLists.size())
            *why = u"%1 samples drawn"_s.arg(machine.drawn.size());
        machine.catalogue = std::make_unique<QtFontCatalogue>();
        return why->isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(FcInit());
        QString why;
        // Takes a reference of its own to the current configuration, to keep it valid while the
        // tests switch to the private one and back.
        m_system.config = FcConfigReference(nullptr);
        QVERIFY2(inspect(m_system, &why), qPrintable(why));

        // The faces every machine of the suite has, without the metric-compatible ones.
        const QString config =
            writeConfig(m_dir.path(), {u"/usr/share/fonts/truetype/dejavu"_s,
                                       u"/usr/share/fonts/opentype/urw-base35"_s});
        QVERIFY(!config.isEmpty());
        // One variable steers both sides: fontconfig in this process, in the next call, and the
        // browser that inspect() starts.
        qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
        // Loads the configuration without making it current; each test row does that when it needs
        // it.
        m_private.config = FcInitLoadConfigAndFonts();
        const bool started = inspect(m_private, &why);
        // Comes before the checks because a failing QVERIFY returns at once and would leave the
        // variable set.
        qunsetenv("FONTCONFIG_FILE");
        QVERIFY(m_private.config);
        QVERIFY2(started, qPrintable(why));
    }

    void cleanupTestCase()
    {
        // Either pointer can be null, since QtTest calls this also after a failed initTestCase().
        // The system's configuration becomes current again first, so that the private one is not
        // in use when its reference is dropped.
        if (m_system.config) {
            FcConfigSetCurrent(m_system.config);
            FcConfigDestroy(m_system.config);
        }
        if (m_private.config)
            FcConfigDestroy(m_private.config);
    }

    void usedFace_isTheFaceChromiumDraws_data()
    {
        QTest::addColumn<bool>("privateFonts");
        QTest::addColumn<int>("sample");
        for (qsizetype k = 0; k < fontLists.size(); ++k) {
            // The plain name is the one QEXPECT_FAIL refers to below, so the two must stay equal.
            // Passing the list through "%s" keeps it from being read as a format.
            QTest::addRow("%s", qPrintable(fontLists[k])) << false << int(k);
            QTest::addRow("%s, without look-alikes", qPrintable(fontLists[k])) << true << int(k);
        }
    }
    void usedFace_isTheFaceChromiumDraws()
    {
        QFETCH(bool, privateFonts);
        QFETCH(int, sample);
        Machine &machine = privateFonts ? m_private : m_system;
        // Rows alternate between the two configurations, so each row has to select its own.
        QVERIFY(FcConfigSetCurrent(machine.config));
        // The check and the computed style are two ways to the engine's answer, and both must name
        // the family the browser drew.
        const RuleCheck::Result check =
            RuleCheck::check({{u"font-family"_s, fontLists[sample]}}, *machine.catalogue);
        const ComputedStyle style =
            computeStyle({{u"font-family"_s, fontLists[sample]}}, *machine.catalogue);
        const QString drawn = machine.drawn[sample].primaryFamily();
        // Without this, two empty names would compare as equal.
        QVERIFY(!drawn.isEmpty());
        QCOMPARE(check.used, drawn);
        // first() must not be called on an empty list.
        QVERIFY(!style.families.isEmpty());
        QCOMPARE(style.families.first(), drawn);
        // The samples draw in it too; Qt's font database holds this machine's fonts only.
        if (!privateFonts) {
            QFont font;
            font.setFamilies(style.families);
            // Applies to the next comparison only, so nothing may come between them. Continue lets
            // the checks after it run, and an unexpected pass is reported as a failure.
            QEXPECT_FAIL("DejaVu Sans Light",
                         "Qt knows a face by its first family name only, and draws the family's "
                         "regular face for a second name",
                         Continue);
            QCOMPARE(QtFontCatalogue::withoutFoundry(QFontInfo(font).family()), drawn);
        }
        // Only a list of which the browser draws nothing is a finding; a CSS-wide keyword
        // asks for the default.
        const bool keyword =
            QStringList{u"inherit"_s, u"initial"_s, u"unset"_s, u"revert"_s}.contains(
                fontLists[sample]);
        // none_of() is also true for an empty list. A keyword has no entries and so counts as
        // nothing drawn, which is why the next check leaves keywords out.
        const bool nothing =
            std::none_of(check.fonts.begin(), check.fonts.end(),
                         [](const RuleCheck::FontEntry &f) { return !f.face.isEmpty(); });
        QCOMPARE(check.findings.size(), nothing && !keyword ? 1 : 0);
        // The keyword test compares the whole text, quotes included: inherit must have no entries,
        // while 'inherit' in quotes is a family name and must have some.
        QCOMPARE(check.fonts.isEmpty(), keyword);
    }
};

int main(int argc, char **argv)
{
    // QGuiApplication picks its platform when it is constructed, so this has to come first.
    // Offscreen lets QFont work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BrowserFacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser_faces.moc"

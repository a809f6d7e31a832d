// The catalogue's answers from fontconfig on a private font configuration of chosen
// folders: which face the browser's way of asking finds for a name, and how.
#include "qtfontcatalogue.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::platform;
using namespace Qt::Literals::StringLiterals;

using Match = FontCatalogue::FaceMatch;
// Registers the enum with Qt's meta-type system, through which addColumn, the data rows and QFETCH
// hand over the kind column.
Q_DECLARE_METATYPE(Match::Kind)

namespace {

// Whether this file exists decides two things that must stay in step: writeConfig links it into
// the private folder, and matchFamily_data then expects it as the face for Arial.
const QString liberationSans =
    u"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"_s;
const QString typeOneFolder = u"/usr/share/fonts/type1/urw-base35"_s;
const QString openTypeFolder = u"/usr/share/fonts/opentype/urw-base35"_s;

// The DejaVu faces, Liberation Sans alone where it is installed, the faces of URW in Type 1
// and OpenType,
// the system's rules, and a rule that puts DejaVu Serif in the place of a made-up family.
bool writeConfig(const QTemporaryDir &dir)
{
    const QString own = dir.filePath(u"own"_s);
    if (!QDir().mkpath(own))
        return false;
    // A link to one file, rather than a dir entry for its folder, keeps the other Liberation faces
    // out of this configuration. Without the file the step is skipped and is no failure.
    if (QFile::exists(liberationSans) &&
        !QFile::link(liberationSans, own + u"/LiberationSans-Regular.ttf"_s))
        return false;
    // The placeholders are filled in the order own folder, Type 1 folder, OpenType folder, cache.
    // The cache lies in the temporary folder too, so it goes away with the configuration.
    const QString xml = uR"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
<dir>/usr/share/fonts/truetype/dejavu</dir>
<dir>%1</dir>
<dir>%2</dir>
<dir>%3</dir>
<cachedir>%4</cachedir>
<include ignore_missing="yes">/etc/fonts/conf.d</include>
<match target="pattern">
  <test name="family"><string>Orvanta Stand-In</string></test>
  <edit name="family" mode="prepend" binding="same"><string>DejaVu Serif</string></edit>
</match>
</fontconfig>
)"_s.arg(own, typeOneFolder, openTypeFolder, dir.filePath(u"cache"_s));
    QFile file(dir.filePath(u"fonts.conf"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
        return false;
    // Set for this process through its environment, so it must happen before the first fontconfig
    // call. The file itself is flushed and closed when the function returns.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
    return true;
}

} // namespace

class QtFontCatalogueFacesTest : public QObject
{
    Q_OBJECT

private slots:
    void matchFamily_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Match::Kind>("kind");
        QTest::addColumn<QString>("face");
        QTest::newRow("a family") << u"DejaVu Sans"_s << Match::Kind::Named << u"DejaVu Sans"_s;
        QTest::newRow("letter case aside")
            << u"dejavu SERIF"_s << Match::Kind::Named << u"DejaVu Serif"_s;
        // The face is expected back under the name that was asked for, not under DejaVu Sans.
        QTest::newRow("a second name of a face")
            << u"DejaVu Sans Light"_s << Match::Kind::Named << u"DejaVu Sans Light"_s;
        QTest::newRow("the configuration's stand-in")
            << u"Orvanta Stand-In"_s << Match::Kind::LookAlike << u"DejaVu Serif"_s;
        QTest::newRow("a family fontconfig only guesses a face for")
            << u"No Such Family"_s << Match::Kind::None << QString();
        // Liberation Sans is the one Liberation face linked in, and it is not metric-compatible
        // with Times New Roman. Whatever fontconfig offers here is thus a guess, which counts as
        // None.
        QTest::newRow("a guess is no look-alike")
            << u"Times New Roman"_s << Match::Kind::None << QString();
        // fontconfig sorts the Type 1 faces of the normal width before the narrower
        // OpenType ones (fonts-urw-base35, one of the browser tests' packages).
        if (QDir(typeOneFolder).exists() && QDir(openTypeFolder).exists()) {
            QTest::newRow("a Type 1 face first is none, though an OpenType one follows")
                << u"Nimbus Sans Narrow"_s << Match::Kind::None << QString();
            QTest::newRow("an OpenType face of URW")
                << u"Nimbus Sans"_s << Match::Kind::Named << u"Nimbus Sans"_s;
        }
        // Compare aliases_takeFontconfigsFace, where sans, serif and monospace are expected to be
        // an Alias; sans-serif is not.
        QTest::newRow("a quoted generic keyword is no alias")
            << u"sans-serif"_s << Match::Kind::None << QString();
        if (QFile::exists(liberationSans))
            QTest::newRow("a metric-compatible face")
                << u"Arial"_s << Match::Kind::LookAlike << u"Liberation Sans"_s;
        else
            QTest::newRow("no metric-compatible face")
                << u"Arial"_s << Match::Kind::None << QString();
    }
    void matchFamily()
    {
        QFETCH(QString, name);
        QFETCH(Match::Kind, kind);
        QFETCH(QString, face);
        const QtFontCatalogue catalogue;
        QCOMPARE(catalogue.matchFamily(name), (Match{kind, face}));
        // Asked again, from what it keeps.
        QCOMPARE(catalogue.matchFamily(name.toUpper()), (Match{kind, face}));
    }

    // The system's aliases give whatever face fontconfig has for them, as does a request
    // without a family.
    void aliases_takeFontconfigsFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("sans") << u"sans"_s;
        QTest::newRow("serif") << u"Serif"_s;
        QTest::newRow("monospace") << u"monospace"_s;
    }
    void aliases_takeFontconfigsFace()
    {
        QFETCH(QString, name);
        const QtFontCatalogue catalogue;
        // Which face an alias leads to depends on the system's rules, so no name is fixed here.
        // Instead the face found is asked for in turn and must be an installed family, and the
        // same goes for systemFace().
        const Match match = catalogue.matchFamily(name);
        QCOMPARE(match.kind, Match::Kind::Alias);
        QCOMPARE(catalogue.matchFamily(match.face).kind, Match::Kind::Named);
        QVERIFY(!catalogue.systemFace().isEmpty());
        QCOMPARE(catalogue.matchFamily(catalogue.systemFace()).kind, Match::Kind::Named);
    }

    void isMetricCompatible_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("compatible");
        // The rows also vary the letter case on either side, which must not matter.
        QTest::newRow("Arial") << u"arial"_s << u"Liberation Sans"_s << true;
        QTest::newRow("Times New Roman") << u"Times New Roman"_s << u"Tinos"_s << true;
        QTest::newRow("Courier New") << u"Courier New"_s << u"LIBERATION MONO"_s << true;
        QTest::newRow("Symbol") << u"Symbol"_s << u"Symbol Neu"_s << true;
        QTest::newRow("other classes") << u"Arial"_s << u"Liberation Serif"_s << false;
        QTest::newRow("Helvetica is none") << u"Helvetica"_s << u"Liberation Sans"_s << false;
        // Equal spelling is not enough: a name that belongs to no known class is not even
        // compatible with itself.
        QTest::newRow("unknown names") << u"Foo"_s << u"Foo"_s << false;
    }
    void isMetricCompatible()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, compatible);
        QCOMPARE(QtFontCatalogue::isMetricCompatible(a, b), compatible);
        // The relation is symmetric, so each row is checked in both orders.
        QCOMPARE(QtFontCatalogue::isMetricCompatible(b, a), compatible);
    }
};

int main(int argc, char **argv)
{
    // Before anything asks fontconfig, which reads its configuration once.
    QTemporaryDir dir;
    // The folder has to live until main returns, because the configuration, the linked font and
    // the cache are in it. Without a configuration no test runs and the exit code is 1.
    if (!dir.isValid() || !writeConfig(dir))
        return 1;
    QGuiApplication app(argc, argv);
    QtFontCatalogueFacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qtfontcatalogue_faces.moc"

#include "drawnfaces.h"
#include "qtfontcatalogue.h"
#include "qtwindowsystem.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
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

// The catalogue of the screen fonts under the offscreen platform, where the DejaVu fonts
// are installed.
class QtFontCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void installedFamily_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("as spelled")
            << QStringLiteral("DejaVu Sans") << QStringLiteral("DejaVu Sans");
        QTest::newRow("letter case ignored")
            << QStringLiteral("dejavu SANS mono") << QStringLiteral("DejaVu Sans Mono");
        QTest::newRow("missing") << QStringLiteral("No Such Family 42") << QString();
        QTest::newRow("a part of a name is not the family")
            << QStringLiteral("DejaVu") << QString();
    }
    void installedFamily()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QtFontCatalogue catalogue;
        QCOMPARE(catalogue.installedFamily(name), family);
    }

    // Every family of the font database is found under its own name, and under the name
    // without the foundry that Qt adds to it.
    void everyDatabaseFamilyIsInstalled()
    {
        QtFontCatalogue catalogue;
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        for (const QString &family : families) {
            QCOMPARE(catalogue.installedFamily(family), family);
            const QString plain = QtFontCatalogue::withoutFoundry(family);
            QVERIFY2(!catalogue.installedFamily(plain.toUpper()).isEmpty(), qPrintable(family));
        }
    }

    void withoutFoundry_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("plain");
        QTest::newRow("foundry") << QStringLiteral("Nimbus Sans [urw]")
                                 << QStringLiteral("Nimbus Sans");
        QTest::newRow("none") << QStringLiteral("DejaVu Serif") << QStringLiteral("DejaVu Serif");
        QTest::newRow("bracket only") << QStringLiteral("[x]") << QStringLiteral("[x]");
    }
    void withoutFoundry()
    {
        QFETCH(QString, family);
        QFETCH(QString, plain);
        QCOMPARE(QtFontCatalogue::withoutFoundry(family), plain);
    }

    // A generic family's face is the one the browser draws it with, as a list of it alone
    // draws: an installed face, monospace one of even widths, serif another than
    // sans-serif. A generic the browser has no face for has none.
    void genericFaces()
    {
        QtFontCatalogue catalogue;
        for (const QString &generic : FontCatalogue::genericFamilies()) {
            const QString face = catalogue.genericFace(generic);
            const DrawnFaces drawn = drawnFaces({{generic, true}}, catalogue);
            QCOMPARE(face, drawn.fromList ? drawn.face : QString());
            if (!face.isEmpty())
                QVERIFY2(catalogue.matchFamily(face).kind == FontCatalogue::FaceMatch::Kind::Named,
                         qPrintable(generic + u' ' + face));
        }
        for (const char *generic : {"serif", "sans-serif", "monospace", "system-ui"})
            QVERIFY2(!catalogue.genericFace(QString::fromLatin1(generic)).isEmpty(), generic);
        const QFontMetricsF mono{QFont(catalogue.genericFace(u"monospace"))};
        QCOMPARE(mono.horizontalAdvance(u'i'), mono.horizontalAdvance(u'W'));
        QVERIFY(catalogue.genericFace(u"serif") != catalogue.genericFace(u"sans-serif"));
        QVERIFY(catalogue.genericFace(u"no-such-generic").isEmpty());
    }

    void screenFamilies_areTheFontDatabasesFamilies()
    {
        const QtFontCatalogue catalogue;
        // The families as Qt names them, foundries in brackets included; the style editor
        // turns them into the names a style rule can use.
        QCOMPARE(catalogue.screenFamilies(), QFontDatabase::families());
        QCOMPARE(catalogue.installedFamily(u"DEJAVU SERIF"), QStringLiteral("DejaVu Serif"));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtFontCatalogueTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qtfontcatalogue.moc"

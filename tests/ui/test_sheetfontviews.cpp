#include "documentstate.h"
#include "fakewindowsystem.h"
#include "fontfacedelegate.h"
#include "frmfontsel.h"
#include "frmmain.h"
#include "previewpanel.h"
#include "qtfontcatalogue.h"
#include "samplepdf.h"
#include "sheetfontcatalogue.h"
#include "stylelistmodel.h"
#include "stylerules.h"
#include "stylesample.h"
#include "stylesheetreader.h"
#include "styletable.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::commands;
using namespace orvanta::format;
using namespace orvanta::platform;
using namespace orvanta::ui;

using namespace Qt::Literals::StringLiterals;

namespace {

const QString fixtureFolder = QStringLiteral(ORVANTA_FIXTURES "/sheetfonts");
const QString fixtureSheet = fixtureFolder + u"/sheet.css"_s;

} // namespace

// The windows with the fonts of the document's sheet: loaded at Open, dropped at New, taken
// again when the additional text changes, and drawn in the preview.
class SheetFontViewsTest : public QObject
{
    Q_OBJECT

private:
    QtFontCatalogue m_installed;

    // The findings the list shows for the rule of the selector; "<none>" when no row has it.
    static QStringList findingsOf(const StyleListModel &model, const StyleTable &table,
                                  const QString &selector)
    {
        for (int k = 0; k < table.Count(); ++k)
            if (table.row(k).selector() == selector)
                return model.data(model.index(k, 0), StyleListModel::FindingsRole).toStringList();
        return {u"<none>"_s};
    }

    // The sample of the rule as the preview draws it.
    QImage previewOf(const FontCatalogue &fonts, const StyleRule &rule)
    {
        QWidget host;
        host.resize(800, 600);
        auto *panel = new PreviewPanel(fonts, &host);
        panel->setGeometry(0, 0, 400, 400);
        panel->setSampleText(u"Sphinx of black quartz"_s);
        panel->setRule(rule);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            return {};
        return panel->sample()->grab().toImage();
    }

private slots:
    void fontsFollowTheDocument()
    {
        DocumentState doc;
        StyleTable table;
        FakeWindowSystem windows;
        SheetFontCatalogue fonts(m_installed);
        frmMain window(doc, table, windows, fonts);
        window.setSheetFonts(fonts);
        window.load();
        window.commands().openFile(fixtureSheet);
        QVERIFY(doc.blnFileOpened);
        QTRY_COMPARE(
            fonts.sheetFamilies(),
            (QStringList{u"Orvanta Test Sans"_s, u"Orvanta Test Serif"_s, u"Orvanta Test Mono"_s}));
        StyleListModel &model = *window.styleModel();
        QCOMPARE(findingsOf(model, table, u"p.sans"_s), QStringList());
        QCOMPARE(findingsOf(model, table, u"code.data"_s), QStringList());
        QCOMPARE(findingsOf(model, table, u"p.gone"_s).size(), 1);

        // The rules were checked before the fonts came: a changed text checks them again.
        QVERIFY(table.AddStyle(ruleOf(u"p", u"later", {{Field::FontFamily, u"Orvanta Late"_s}})));
        QCOMPARE(findingsOf(model, table, u"p.later"_s).size(), 1);
        doc.strAdditionalCSS += u"\n@font-face { font-family: \"Orvanta Late\"; src: "
                                "url(fonts/test-sans.ttf); }\n"_s;
        doc.markChanged();
        QTRY_VERIFY(fonts.sheetFamilies().contains(u"Orvanta Late"_s));
        QCOMPARE(findingsOf(model, table, u"p.later"_s), QStringList());

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Saved elsewhere, the sheet's relative addresses lead into the new folder, where no
        // font stands; its data: font stays.
        doc.markSaved();
        // What the saved state asks for is done before Save As.
        QCoreApplication::processEvents();
        windows.choices = {FileChoice{dir.filePath(u"moved.css"_s), u"moved.css"_s}};
        window.commands().SaveAs();
        QCOMPARE(doc.strFilePath, dir.filePath(u"moved.css"_s));
        QTRY_COMPARE(fonts.sheetFamilies(), QStringList{u"Orvanta Test Mono"_s});

        windows.choices = {FileChoice{dir.filePath(u"new.css"_s), u"new.css"_s}};
        window.commands().New();
        QCOMPARE(doc.strFilePath, dir.filePath(u"new.css"_s));
        QTRY_VERIFY(fonts.faces().isEmpty());
        QVERIFY(!QFontDatabase::families().contains(u"Orvanta Test Sans"_s));
    }

    // The preview draws a family of the sheet in the sheet's face, not the fallback's, and
    // names the file in the font chain. The fixture's faces are made from DejaVu: each list
    // ends in a generic family whose face here is of another kind.
    void previewDrawsTheSheetsFace_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("file");
        QTest::newRow("ttf") << u"Orvanta Test Sans"_s << u"serif"_s << QString()
                             << u"test-sans.ttf"_s;
        QTest::newRow("bold woff2")
            << u"Orvanta Test Sans"_s << u"serif"_s << u"bold"_s << u"test-sans-bold.woff2"_s;
        QTest::newRow("woff") << u"Orvanta Test Serif"_s << u"sans-serif"_s << QString()
                              << u"test-serif.woff"_s;
        QTest::newRow("data") << u"Orvanta Test Mono"_s << u"serif"_s << QString() << u"data:"_s;
    }
    void previewDrawsTheSheetsFace()
    {
        QFETCH(QString, family);
        QFETCH(QString, fallback);
        QFETCH(QString, weight);
        QFETCH(QString, file);
        const StyleRule rule = ruleOf(u"p", u"x",
                                      {{Field::FontFamily, family + u", "_s + fallback},
                                       {Field::FontSize, u"32px"_s},
                                       {Field::FontWeight, weight}});
        const QImage installedOnly = previewOf(m_installed, rule);
        DocumentState doc;
        StyleTable table;
        QVERIFY(LoadStyleSheet(fixtureSheet, table, doc));
        SheetFontCatalogue fonts(m_installed);
        fonts.load(doc.strAdditionalCSS, fixtureSheet);
        const QImage sheet = previewOf(fonts, rule);
        QVERIFY(!sheet.isNull());
        // The font chain's lines below may give the sample another height: the ink is
        // compared where both have it.
        const QRect common = QRect(QPoint(0, 0), sheet.size().boundedTo(installedOnly.size()));
        QVERIFY(common.height() > 60);
        QVERIFY(sheet.copy(common) != installedOnly.copy(common));

        QWidget host;
        PreviewPanel panel(fonts, &host);
        panel.setRule(rule);
        const QString chain = panel.findChild<QLabel *>(u"lblFontChain"_s)->text();
        QVERIFY2(chain.contains(u"\u2713 %1 (from the sheet: %2)"_s.arg(family, file)),
                 qPrintable(chain));
    }

    // Bold is made up where a browser makes it up, from 600 on and only from a face below
    // 600; a bolder weight than the family's boldest face draws that face as it is.
    void previewWeights_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<bool>("same");
        QTest::newRow("600 from a regular face only is made bold")
            << u"Orvanta Test Serif"_s << u"600"_s << u"400"_s << false;
        QTest::newRow("600 is the 700 that Qt makes up")
            << u"Orvanta Test Serif"_s << u"600"_s << u"700"_s << true;
        QTest::newRow("500 is not made bold")
            << u"Orvanta Test Serif"_s << u"500"_s << u"400"_s << true;
        QTest::newRow("900 of a family whose boldest is 700 is that face")
            << u"Orvanta Test Sans"_s << u"900"_s << u"700"_s << true;
        QTest::newRow("600 takes the bold face")
            << u"Orvanta Test Sans"_s << u"600"_s << u"700"_s << true;
    }
    void previewWeights()
    {
        QFETCH(QString, family);
        QFETCH(QString, weight);
        QFETCH(QString, sameAs);
        DocumentState doc;
        StyleTable table;
        QVERIFY(LoadStyleSheet(fixtureSheet, table, doc));
        SheetFontCatalogue fonts(m_installed);
        fonts.load(doc.strAdditionalCSS, fixtureSheet);
        const auto drawn = [&](const QString &w) {
            return previewOf(fonts, ruleOf(u"p", u"x",
                                           {{Field::FontFamily, family},
                                            {Field::FontSize, u"32px"_s},
                                            {Field::FontWeight, w}}));
        };
        const QImage a = drawn(weight);
        const QImage b = drawn(sameAs);
        QVERIFY(!a.isNull() && !b.isNull());
        const QRect common = QRect(QPoint(0, 0), a.size().boundedTo(b.size()));
        QTEST(a.copy(common) == b.copy(common), "same");
    }

    // The picker offers the sheet's families first, under a heading of their own, each drawn
    // in its face; the search box hides the heading with the last of them.
    void pickerGroup_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        const QString heading = u"Fonts of this sheet"_s;
        const QString line = u"----"_s;
        QTest::newRow("all") << QStringList{u"Verdana"_s} << QString()
                             << QStringList{heading,
                                            u"Orvanta Test Sans"_s,
                                            u"Orvanta Test Serif"_s,
                                            u"Orvanta Test Mono"_s,
                                            line,
                                            u"serif"_s,
                                            u"sans-serif"_s,
                                            line,
                                            u"Arial"_s};
        QTest::newRow("one the rule has already")
            << QStringList{u"Orvanta Test Serif"_s} << QString()
            << QStringList{heading,
                           u"Orvanta Test Sans"_s,
                           u"Orvanta Test Mono"_s,
                           line,
                           u"serif"_s,
                           u"sans-serif"_s,
                           line,
                           u"Arial"_s};
        QTest::newRow("searched") << QStringList() << u"mono"_s
                                  << QStringList{heading, u"Orvanta Test Mono"_s};
        QTest::newRow("none of the sheet's")
            << QStringList() << u"ari"_s << QStringList{u"Arial"_s};
    }
    void pickerGroup()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, search);
        DocumentState doc;
        StyleTable table;
        QVERIFY(LoadStyleSheet(fixtureSheet, table, doc));
        SheetFontCatalogue fonts(m_installed);
        fonts.load(doc.strAdditionalCSS, fixtureSheet);
        FakeWindowSystem windows;
        // The screen's fonts hold the sheet's family too, as the font database does.
        frmFontSel picker(entries,
                          {u"Arial"_s, u"serif"_s, u"sans-serif"_s, u"Orvanta Test Sans"_s}, fonts,
                          windows);
        picker.findChild<QLineEdit *>(u"txtSearch"_s)->setText(search);
        const QListWidget *list = picker.findChild<QListWidget *>(u"lstAvailableFontFamily"_s);
        QStringList shown;
        for (int k = 0; k < list->count(); ++k) {
            const QListWidgetItem *item = list->item(k);
            if (item->isHidden())
                continue;
            shown << (item->data(FontFaceDelegate::SeparatorRole).toBool() ? u"----"_s
                                                                           : item->text());
            const QVariant face = item->data(FontFaceDelegate::SheetFaceRole);
            if (face.isValid())
                QCOMPARE(face.toString(), fonts.sheetFace(item->text(), {})->face);
            if (item->text() == u"Fonts of this sheet")
                QCOMPARE(item->flags(), Qt::NoItemFlags);
        }
        QTEST(shown, "shown");
    }

    // The PDF specimen draws the sheet's samples in the sheet's faces, which it embeds.
    void pdfEmbedsTheSheetsFonts()
    {
        const QString pdffonts = QStandardPaths::findExecutable(u"pdffonts"_s);
        if (pdffonts.isEmpty())
            QFAIL("pdffonts is not installed; ./dev test installs it (poppler-utils)");
        DocumentState doc;
        StyleTable table;
        QVERIFY(LoadStyleSheet(fixtureSheet, table, doc));
        SheetFontCatalogue fonts(m_installed);
        fonts.load(doc.strAdditionalCSS, fixtureSheet);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"sheet.pdf"_s);
        SpecimenPdf pdf(table, fonts);
        pdf.setSheetName(u"sheet.css"_s);
        pdf.setSampleText(u"Sphinx of black quartz"_s);
        const auto written = pdf.write(path, [](const SpecimenPdf::Progress &) { return true; });
        QVERIFY2(written, qPrintable(written.reason()));
        QProcess tool;
        tool.start(pdffonts, {path});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n');
        // name type encoding emb sub uni object ID
        for (const QString &face :
             {u"OrvantaTestSans"_s, u"OrvantaTestSans-Bold"_s, u"OrvantaTestSerif"_s,
              u"OrvantaTestSerif-Italic"_s, u"OrvantaTestMono"_s}) {
            bool embedded = false;
            for (const QString &line : lines) {
                const QStringList columns = line.simplified().split(u' ');
                // A subset's name stands after a tag: "ABCDEF+OrvantaTestSans".
                if (!columns.isEmpty() && columns[0].section(u'+', -1) == face)
                    embedded = columns.size() > 4 && columns[columns.size() - 5] == u"yes";
            }
            QVERIFY2(embedded, qPrintable(face + u" in\n"_s + lines.join(u'\n')));
        }
    }
};

QTEST_MAIN(SheetFontViewsTest)
#include "test_sheetfontviews.moc"

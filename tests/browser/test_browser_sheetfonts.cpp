#include "chromiumoracle.h"
#include "documentstate.h"
#include "qtfontcatalogue.h"
#include "rulecheck.h"
#include "sheetfontcatalogue.h"
#include "stylesheetreader.h"
#include "styletable.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::platform;
using orvanta::model::test::ChromiumOracle;
using orvanta::model::test::ElementReport;

using namespace Qt::Literals::StringLiterals;

namespace {

const QString fixtureSheet = QStringLiteral(ORVANTA_FIXTURES "/sheetfonts/sheet.css");

// The PostScript name (name 6) of a font file, which tells its faces apart where they share
// a family.
QString postScriptName(const QString &file)
{
    const QRawFont font(readBytes(file), 12);
    const QByteArray name = font.fontTable("name");
    if (name.size() < 6)
        return {};
    const auto u16 = [&name](qsizetype at) {
        return at + 2 <= name.size() ? qFromBigEndian<quint16>(name.constData() + at) : 0;
    };
    const int count = u16(2);
    const int strings = u16(4);
    for (int k = 0; k < count; ++k) {
        const qsizetype record = 6 + 12 * k;
        if (u16(record + 6) != 6)
            continue;
        const int platform = u16(record);
        const QByteArray text = name.mid(strings + u16(record + 10), u16(record + 8));
        if (platform == 1)
            return QString::fromLatin1(text);
        if (platform == 3 || platform == 0) {
            QString out;
            for (qsizetype j = 0; j + 1 < text.size(); j += 2)
                out += QChar(qFromBigEndian<quint16>(text.constData() + j));
            return out;
        }
    }
    return {};
}

} // namespace

// Headless chromium on the specimen page of a sheet that brings its own fonts: each sample
// is drawn in the face the check names, from the file it names.
class BrowserSheetFontsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ChromiumOracle m_oracle;
    QtFontCatalogue m_installed;
    StyleTable m_table;
    DocumentState m_doc;
    std::unique_ptr<SheetFontCatalogue> m_fonts;

private slots:
    void initTestCase()
    {
        if (ChromiumOracle::defaultExecutable().isEmpty())
            QFAIL("chromium is not installed");
        QVERIFY(m_dir.isValid());
        QVERIFY(LoadStyleSheet(fixtureSheet, m_table, m_doc));
        m_fonts = std::make_unique<SheetFontCatalogue>(m_installed);
        m_fonts->load(m_doc.strAdditionalCSS, fixtureSheet);

        const QString page = m_dir.filePath(u"sheet.html"_s);
        QProcess tool;
        tool.start(QStringLiteral(SAMPLEPAGE_TOOL), {fixtureSheet, page});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // The oracle writes the page into a folder of its own: the link names the copy of
        // the sheet beside the page by its whole address.
        QString html = QString::fromUtf8(readBytes(page));
        const QString link = u"href=\"sheet.css\""_s;
        QVERIFY(html.contains(link));
        html.replace(link, u"href=\"%1\""_s.arg(
                               QUrl::fromLocalFile(m_dir.filePath(u"sheet.css"_s)).toString()));
        QVERIFY2(m_oracle.start(), qPrintable(m_oracle.error()));
        QVERIFY2(m_oracle.open(html), qPrintable(m_oracle.error()));
    }

    void eachSample_data()
    {
        QTest::addColumn<int>("row");
        for (int k = 0; k < m_table.Count(); ++k)
            QTest::newRow(m_table.row(k).selector().toString().toUtf8().constData()) << k;
    }
    void eachSample()
    {
        QFETCH(int, row);
        const StyleRule &rule = m_table.row(row);
        const RuleCheck::Result check = RuleCheck::check(rule, *m_fonts);
        const QList<ElementReport> reports =
            m_oracle.inspect(u"[data-selector=\"%1\"]"_s.arg(rule.selector().toString()), {});
        QVERIFY2(reports.size() == 1, qPrintable(m_oracle.error()));
        const ElementReport &report = reports[0];

        // The entry the face comes from: the first the browser can use.
        const RuleCheck::FontEntry *entry = nullptr;
        for (const RuleCheck::FontEntry &font : check.fonts)
            if (!entry && !font.face.isEmpty())
                entry = &font;
        const bool sheet = entry && entry->status == RuleCheck::FontEntry::Status::Sheet;
        const auto primary = std::max_element(
            report.fonts.begin(), report.fonts.end(),
            [](const auto &a, const auto &b) { return a.glyphCount < b.glyphCount; });
        QVERIFY(primary != report.fonts.end());
        QCOMPARE(primary->isCustomFont, sheet);
        // Where the sheet's font cannot be had the browser goes on to a face of this
        // machine, as the check does; which one is the generic families' matter.
        if (!sheet)
            return;
        QCOMPARE(report.primaryFamily(), check.used);
        // Of the faces of one family, the browser took the file the check names.
        if (QFileInfo(entry->source).isFile())
            QCOMPARE(primary->postScriptName, postScriptName(entry->source));
    }

    // Where chromium makes bold up from a face of the sheet: the rows of one text at the
    // weights the preview's test compares, in one picture.
    void syntheticBold_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("sameAs");
        QTest::addColumn<bool>("same");
        QTest::newRow("600 from a regular face only is made bold")
            << u"Orvanta Test Serif"_s << 600 << 400 << false;
        QTest::newRow("600 is made as bold as 700")
            << u"Orvanta Test Serif"_s << 600 << 700 << true;
        QTest::newRow("500 is not made bold") << u"Orvanta Test Serif"_s << 500 << 400 << true;
        QTest::newRow("900 of a family whose boldest is 700 is that face")
            << u"Orvanta Test Sans"_s << 900 << 700 << true;
        QTest::newRow("600 takes the bold face") << u"Orvanta Test Sans"_s << 600 << 700 << true;
    }
    void syntheticBold()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(int, sameAs);
        const QList<int> weights{400, 500, 600, 700, 900};
        QString html = u"<!DOCTYPE html><html><head><style>"_s;
        html += QString::fromUtf8(readBytes(m_dir.filePath(u"sheet.css"_s)));
        html += u"\nbody { margin: 0; background: white; }\n"
                "div { position: absolute; left: 0; height: 60px; font-size: 32px; "
                "line-height: 60px; white-space: nowrap; color: black; }\n"
                "</style></head><body>"_s;
        for (qsizetype k = 0; k < weights.size(); ++k)
            html += u"<div style=\"top: %1px; font-family: '%2'; font-weight: %3\">Sphinx of "
                    "black quartz</div>"_s.arg(60 * k)
                        .arg(family)
                        .arg(weights[k]);
        // The text in the browser's serif, a face of another design than the fixture's.
        html += u"<div style=\"top: %1px; font-family: serif\">Sphinx of black quartz</div>"_s.arg(
            60 * weights.size());
        html += u"</body></html>"_s;
        const QString page = m_dir.filePath(u"weights.html"_s);
        QVERIFY(writeBytes(page, html.toUtf8()));
        const QString picture = m_dir.filePath(u"weights.png"_s);
        QFile::remove(picture);
        QTemporaryDir profile;
        QProcess browser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, profile.path());
        env.insert(u"XDG_CONFIG_HOME"_s, profile.filePath(u"config"_s));
        env.insert(u"XDG_CACHE_HOME"_s, profile.filePath(u"cache"_s));
        browser.setProcessEnvironment(env);
        browser.start(ChromiumOracle::defaultExecutable(),
                      {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                       u"--disable-dev-shm-usage"_s, u"--no-first-run"_s,
                       u"--user-data-dir="_s + profile.filePath(u"profile"_s),
                       u"--proxy-server=127.0.0.1:9"_s, u"--host-resolver-rules=MAP * ~NOTFOUND"_s,
                       u"--force-device-scale-factor=1"_s, u"--hide-scrollbars"_s,
                       u"--window-size=600,%1"_s.arg(60 * (weights.size() + 1)),
                       // The picture waits for the page's virtual time, which stands still
                       // while the sheet's fonts load: the text is never caught invisible, in
                       // the font's block period.
                       u"--virtual-time-budget=5000"_s, u"--screenshot="_s + picture,
                       QUrl::fromLocalFile(page).toString()});
        // The wait is for its end, not a guess at how long it takes on a loaded machine.
        QVERIFY(browser.waitForFinished(240000));
        QCOMPARE(browser.exitCode(), 0);
        const QImage image = QImage(picture).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        const auto row = [&](int w) {
            return image.copy(0, 60 * int(weights.indexOf(w)), image.width(), 60);
        };
        // Ink in the row: the text was drawn at all.
        QImage blank(row(weight).size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(row(weight) != blank);
        // The sheet's font had loaded when the picture was taken.
        QVERIFY(row(400) != image.copy(0, 60 * int(weights.size()), image.width(), 60));
        QTEST(row(weight) == row(sameAs), "same");
    }
};

QTEST_MAIN(BrowserSheetFontsTest)
#include "test_browser_sheetfonts.moc"

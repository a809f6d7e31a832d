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
#include <QProcess>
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
        tool.start(QStringLiteral(SPECIMEN_TOOL), {fixtureSheet, page});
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
};

QTEST_MAIN(BrowserSheetFontsTest)
#include "test_browser_sheetfonts.moc"

// The specimen page of a large sheet lays out only what comes near the view: headless
// chromium shows its first screen as it shows the same page laid out whole, and computes
// every sample's style as it does there.
#include "chromiumoracle.h"
#include "documentstate.h"
#include "samplepage.h"
#include "stylerule.h"
#include "styletable.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::specimen;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::test::ChromiumOracle;

namespace {

// What the browser made of the page: for every element of each entry that the first
// screen shows, its box and computed style; for every sample, its computed style; and
// whether the last entry's contents were skipped.
const QString probe = uR"((() => {
  const properties = ['font-family', 'font-size', 'font-weight', 'font-style',
    'text-decoration-line', 'line-height', 'letter-spacing', 'word-spacing', 'color',
    'background-color', 'display', 'width', 'height'];
  const read = (element) => {
    const style = getComputedStyle(element);
    const box = element.getBoundingClientRect();
    const values = {element: element.localName, box: [box.x, box.y, box.width, box.height]};
    for (const p of properties)
      values[p] = style.getPropertyValue(p);
    return values;
  };
  const firstScreen = [];
  for (const entry of document.querySelectorAll('orvanta-entry')) {
    if (entry.getBoundingClientRect().top >= innerHeight)
      break;
    firstScreen.push([entry, ...entry.querySelectorAll('*')].map(read));
  }
  const samples = [...document.querySelectorAll('[data-selector]')].map((element) => {
    const style = getComputedStyle(element);
    return properties.slice(0, 10).map((p) => style.getPropertyValue(p));
  });
  const entries = document.querySelectorAll('orvanta-entry');
  const last = entries[entries.length - 1];
  // The first group is laid out before the first frame, whatever comes of the view.
  const firstGroup = getComputedStyle(document.querySelector('orvanta-group'));
  return JSON.stringify({firstScreen: firstScreen, samples: samples,
    lastShown: last.checkVisibility({contentVisibilityAuto: true}),
    firstGroup: firstGroup.getPropertyValue('content-visibility')});
})())"_s;

// The page laid out whole: its own style with the entries' contents never skipped.
QByteArray laidOutWhole(QByteArray page)
{
    page.replace("content-visibility: auto !important", "content-visibility: visible !important");
    return page;
}

} // namespace

class BrowserSpecimenFirstScreenTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ChromiumOracle m_browser;

    // The probe's findings on a page.
    QJsonObject probed(const QString &page)
    {
        if (!m_browser.openFile(page))
            return {};
        QJsonValue value;
        if (!m_browser.evaluate(probe, &value))
            return {};
        return QJsonDocument::fromJson(value.toString().toUtf8()).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A page of thousands of rules takes long on a loaded machine.
        m_browser.setTimeout(240000);
        QVERIFY2(m_browser.start(), qPrintable(m_browser.error()));
    }

    void firstScreen_isAsLaidOutWhole_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<QString>("additional");
        // Whether the last entry lies near enough to the view to be laid out.
        QTest::addColumn<bool>("lastShown");

        // Rules of varying height, so that no estimate of an entry's height could pass.
        QTest::newRow("one rule") << 1 << QString() << true;
        QTest::newRow("a few screens") << 150 << QString() << false;
        QTest::newRow("thousands of rules") << 3000 << QString() << false;
        QTest::newRow("body styled")
            << 3000 << u"body { font-size: 20px; line-height: 2; }"_s << false;
    }

    void firstScreen_isAsLaidOutWhole()
    {
        QFETCH(int, rules);
        QFETCH(QString, additional);
        QFETCH(bool, lastShown);

        static const QStringView tags[] = {u"p",    u"h1",      u"td",      u"li", u"a",
                                           u"span", u"caption", u"section", u"dd", u"img"};
        StyleTable table;
        for (int k = 0; k < rules; ++k) {
            const QString name = u"rule"_s + QString::number(k);
            StyleRuleView rule(tags[k % std::size(tags)], name);
            const QString size = QString::number(6 + (k * 7) % 43);
            rule.setField(Field::FontSize, size);
            const QString comment = k % 3 == 0 ? u"Comment "_s.repeated(k % 11) : QString();
            rule.setField(Field::Comment, comment);
            if (k % 4 == 1)
                rule.setField(Field::FontWeight, u"bold");
            QVERIFY(table.AddStyle(rule));
        }
        DocumentState doc;
        doc.replaceAdditionalText(additional);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString page = m_dir.filePath(name + u".html"_s);
        const auto written =
            SpecimenPage::writeSpecimen(table, doc, page, m_dir.filePath(name + u".css"_s));
        QVERIFY2(written, qPrintable(written.reason()));
        const QByteArray bytes = readBytes(page);
        const QByteArray whole = laidOutWhole(bytes);
        QVERIFY2(whole != bytes, "the page skips nothing that the copy could lay out");
        const QString wholePage = m_dir.filePath(name + u"-whole.html"_s);
        QVERIFY(writeBytes(wholePage, whole));

        const QJsonObject skipping = probed(page);
        QVERIFY2(!skipping.isEmpty(), qPrintable(m_browser.error()));
        const QJsonObject laidOut = probed(wholePage);
        QVERIFY2(!laidOut.isEmpty(), qPrintable(m_browser.error()));

        QVERIFY(!skipping.value(u"firstScreen").toArray().isEmpty());
        QCOMPARE(skipping.value(u"firstScreen"), laidOut.value(u"firstScreen"));
        QCOMPARE(skipping.value(u"samples").toArray().size(), rules);
        QCOMPARE(skipping.value(u"samples"), laidOut.value(u"samples"));
        // The whole copy shows its last entry; the page skips it once it lies far below.
        QVERIFY(laidOut.value(u"lastShown").toBool());
        QCOMPARE(skipping.value(u"lastShown").toBool(), lastShown);
        QCOMPARE(skipping.value(u"firstGroup").toString(), u"visible"_s);
    }
};

QTEST_GUILESS_MAIN(BrowserSpecimenFirstScreenTest)
#include "test_browser_samplefirstscreen.moc"

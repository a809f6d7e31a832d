// Sizes beyond what a browser draws, as Debian's chromium lays them out: the rules, written
// as Save writes them, style one-line elements of a page, and the figures the browser gives
// them are the figures the program's samples draw with (the font size at the browser's
// largest, lengths at the longest its layout holds) and that the check names.
#include "rulecheck.h"
#include "rulesample.h"
#include "scriptedfontcatalogue.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Field;
using orvanta::model::StyleRule;

Q_DECLARE_METATYPE(orvanta::model::StyleRule)

namespace {

// Writes, for every element of class r0, r1, ..., what the browser computed and how tall its
// one line is, into the DOM, which --dump-dom hands back.
const QLatin1StringView probeScript(R"(<script>
(function () {
  const rows = [];
  for (const element of document.querySelectorAll('p')) {
    const style = getComputedStyle(element);
    rows.push({fontSize: parseFloat(style.fontSize), letterSpacing: style.letterSpacing,
      wordSpacing: style.wordSpacing, thickness: style.textDecorationThickness,
      height: element.getBoundingClientRect().height});
  }
  const out = document.createElement('orvanta-test-result');
  out.setAttribute('data-result', btoa(JSON.stringify(rows)));
  document.documentElement.appendChild(out);
})();
</script>
)"_L1);

struct Row
{
    const char *name;
    StyleRule rule;
};

QList<Row> rows()
{
    const auto rule = [](std::initializer_list<std::pair<Field, QString>> fields) {
        return ruleOf(u"p", u"x", fields);
    };
    return {
        {"font size 1e999 is 1e999pt", rule({{Field::FontSize, u"1e999"_s}})},
        {"font size 1e999px", rule({{Field::FontSize, u"1e999px"_s}})},
        {"font size 1.7e308pt", rule({{Field::FontSize, u"1.7e308pt"_s}})},
        {"font size 20000px", rule({{Field::FontSize, u"20000px"_s}})},
        {"font size 1e999%", rule({{Field::FontSize, u"1e999%"_s}})},
        {"line height 1e999 is 1e999pt", rule({{Field::LineHeight, u"1e999"_s}})},
        {"line height 1e999% of a huge size",
         rule({{Field::FontSize, u"1e999px"_s}, {Field::LineHeight, u"1e999%"_s}})},
        {"line height 1e999em of 0 px",
         rule({{Field::FontSize, u"0"_s}, {Field::LineHeight, u"1e999em"_s}})},
        {"letter spacing 1e999px", rule({{Field::LetterSpacing, u"1e999px"_s}})},
        {"letter spacing -1e999em", rule({{Field::LetterSpacing, u"-1e999em"_s}})},
        {"word spacing -1e999 is -1e999pt", rule({{Field::WordSpacing, u"-1e999"_s}})},
        {"word spacing 1e999px", rule({{Field::WordSpacing, u"1e999px"_s}})},
        {"thickness 1e999px", rule({{Field::FontDecoration, u"underline 1e999px"_s}})},
    };
}

// A pixel figure of getComputedStyle ("3.35544e+07px"); 0 for "normal" of a spacing, NaN for
// anything else.
double pixels(const QJsonValue &value, double normal = std::nan(""))
{
    const QString text = value.toString();
    if (text == u"normal" || text == u"auto")
        return normal;
    if (!text.endsWith(u"px"))
        return std::nan("");
    bool ok = false;
    const double px = text.chopped(2).toDouble(&ok);
    return ok ? px : std::nan("");
}

// The browser gives its figures as floats, and serialises them to six digits.
bool sameFigure(double browser, double program)
{
    return std::abs(browser - program) <= 1e-5 * std::max(1.0, std::abs(program));
}

} // namespace

class BrowserHugeSizesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QJsonArray m_result;
    QString m_failure;

    // The browser's DOM of the page, once it has loaded.
    QByteArray dumpDom(const QString &page)
    {
        const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
        if (chromium.isEmpty()) {
            m_failure = u"chromium is not installed; ./dev test installs it (Debian package "
                        "chromium)"_s;
            return {};
        }
        QProcess browser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, m_dir.filePath(u"home"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
        env.insert(u"XDG_CACHE_HOME"_s, m_dir.filePath(u"cache"_s));
        browser.setProcessEnvironment(env);
        browser.start(chromium,
                      {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                       u"--disable-dev-shm-usage"_s, u"--no-first-run"_s,
                       u"--no-default-browser-check"_s, u"--disable-extensions"_s,
                       u"--disable-background-networking"_s, u"--disable-sync"_s, u"--mute-audio"_s,
                       u"--user-data-dir="_s + m_dir.filePath(u"profile"_s),
                       u"--proxy-server=127.0.0.1:9"_s, u"--host-resolver-rules=MAP * ~NOTFOUND"_s,
                       u"--dump-dom"_s, QUrl::fromLocalFile(page).toString()});
        // A browser can take long to start on a loaded machine; the wait is for its end.
        if (!browser.waitForFinished(240000)) {
            browser.kill();
            browser.waitForFinished();
            m_failure = u"chromium did not finish"_s;
            return {};
        }
        const QByteArray dom = browser.readAllStandardOutput();
        if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0 ||
            dom.isEmpty())
            m_failure = u"chromium failed: "_s +
                        QString::fromUtf8(browser.readAllStandardError().right(2000));
        return dom;
    }

private slots:
    // One page of every row, each rule on an element of its own class.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString sheet;
        QString body;
        const QList<Row> all = rows();
        for (qsizetype k = 0; k < all.size(); ++k) {
            const StyleRule rule = withSelector(all[k].rule, u"p", u"r%1"_s.arg(k));
            sheet += StyleSheetFormat::ruleLine(rule) + u'\n';
            body += u"<p class=\"r%1\">x</p>\n"_s.arg(k);
        }
        const QString page = m_dir.filePath(u"huge.html"_s);
        QVERIFY(writeBytes(page, (u"<!DOCTYPE html>\n<html><head><style>\np { margin: 0; }\n"_s +
                                  sheet + u"</style></head><body>\n"_s + body + probeScript +
                                  u"</body></html>\n"_s)
                                     .toUtf8()));
        const QByteArray dom = dumpDom(page);
        QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
        static const QRegularExpression result(u"data-result=\"([A-Za-z0-9+/=]*)\""_s);
        const QRegularExpressionMatch m = result.match(QString::fromLatin1(dom));
        QVERIFY2(m.hasMatch(), "no result in the DOM");
        m_result =
            QJsonDocument::fromJson(QByteArray::fromBase64(m.captured(1).toLatin1())).array();
        QCOMPARE(m_result.size(), all.size());
    }

    void sampleDrawsWhatTheBrowserLaysOut_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<StyleRule>("rule");
        const QList<Row> all = rows();
        for (qsizetype k = 0; k < all.size(); ++k)
            QTest::newRow(all[k].name) << int(k) << all[k].rule;
    }
    void sampleDrawsWhatTheBrowserLaysOut()
    {
        QFETCH(int, index);
        QFETCH(StyleRule, rule);
        const QJsonObject browser = m_result.at(index).toObject();
        const SampleStyle sample =
            ruleSampleStyle(orvanta::model::StyleRuleView(rule), ScriptedFontCatalogue());
        const auto compare = [](double browser, double program, const char *what) {
            QVERIFY2(sameFigure(browser, program),
                     qPrintable(u"%1: the browser %2, the sample %3"_s.arg(QLatin1StringView(what))
                                    .arg(browser)
                                    .arg(program)));
        };
        compare(browser[u"fontSize"_s].toDouble(), sample.pixelSize, "font size");
        compare(pixels(browser[u"letterSpacing"_s], 0), sample.letterSpacing, "letter spacing");
        compare(pixels(browser[u"wordSpacing"_s], 0), sample.wordSpacing, "word spacing");
        if (sample.decorationThickness)
            compare(pixels(browser[u"thickness"_s]), *sample.decorationThickness, "thickness");
        // One line: the element is as tall as its line box.
        if (sample.lineHeight)
            compare(browser[u"height"_s].toDouble(), *sample.lineHeight, "line height");
    }

    // The check's finding says the browser draws a size too large to compute at 10,000 px.
    void checkNamesTheSizeTheBrowserDraws()
    {
        const QList<Row> all = rows();
        int tooLarge = 0;
        for (qsizetype k = 0; k < all.size(); ++k) {
            const RuleCheck::Result result = RuleCheck::check(all[k].rule, ScriptedFontCatalogue());
            if (result.fontSizePx)
                continue;
            ++tooLarge;
            const auto finding = std::find_if(
                result.findings.cbegin(), result.findings.cend(),
                [](const RuleCheck::Finding &f) { return f.property == u"font-size"; });
            QVERIFY(finding != result.findings.cend());
            QVERIFY(finding->message.contains(u"10,000 px"));
            QCOMPARE(m_result.at(k)[u"fontSize"_s].toDouble(), 10000.0);
        }
        QCOMPARE(tooLarge, 5);
    }
};

QTEST_GUILESS_MAIN(BrowserHugeSizesTest)
#include "test_browser_hugesizes.moc"

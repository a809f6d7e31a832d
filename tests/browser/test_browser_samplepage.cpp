// The specimen page as a real browser renders it: Debian's chromium, headless and without a
// network, opens pages that the specimen command wrote from fixtures. The test adds a script
// of its own to its copy of each page (the program's page has none) that writes what the
// browser computed into the DOM, which --dump-dom hands back.
#include "cssvalues.h"
#include "documentstate.h"
#include "pageelements.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <optional>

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

namespace {

const QString fixtures = QStringLiteral(ORVANTA_FIXTURES "/browser");

// The properties a rule sets, by field, as getComputedStyle names them.
const std::pair<Field, const char *> computedProperties[] = {
    {Field::FontFamily, "font-family"},
    {Field::FontSize, "font-size"},
    {Field::FontWeight, "font-weight"},
    {Field::FontStyle, "font-style"},
    {Field::FontDecoration, "text-decoration-line"},
    {Field::LineHeight, "line-height"},
    {Field::LetterSpacing, "letter-spacing"},
    {Field::WordSpacing, "word-spacing"},
    {Field::FontColor, "color"},
    {Field::BGColor, "background-color"},
};

// Reads, for every sample element, the computed properties of the element and of a copy of
// it without its class (what the browser shows where the rule says nothing), and lists
// every element, attribute and script that the page holds besides the test's own, and
// every computed property of the page's labels and of their pseudo-elements. For each
// control, a property and a value that browsers compute in more than one form, it reads
// what this browser computes on an element of its own that declares it. The result goes
// into the DOM as base64, which no serialisation of the DOM changes.
const QLatin1StringView probeScript(R"(<script id="orvanta-test-probe">
(function () {
  const properties = ['font-family', 'font-size', 'font-weight', 'font-style',
    'text-decoration-line', 'line-height', 'letter-spacing', 'word-spacing', 'color',
    'background-color', 'background-image'];
  const read = (element) => {
    const style = getComputedStyle(element);
    const values = {};
    for (const p of properties)
      values[p] = style.getPropertyValue(p);
    return values;
  };
  const own = (element) => element.id === 'orvanta-test-probe';
  const samples = [];
  for (const element of document.querySelectorAll('[data-selector]')) {
    const plain = element.cloneNode(false);
    plain.removeAttribute('class');
    plain.removeAttribute('data-selector');
    element.parentNode.insertBefore(plain, element);
    samples.push({selector: element.getAttribute('data-selector'), element: element.localName,
      classes: element.getAttribute('class'), text: element.textContent,
      style: read(element), plain: read(plain)});
    plain.remove();
  }
  const controls = [/*controls*/].map(([property, value]) => {
    const control = document.createElement('div');
    control.style.setProperty(property, value);
    document.body.appendChild(control);
    const computed = getComputedStyle(control).getPropertyValue(property);
    control.remove();
    return {property: property, value: value, computed: computed};
  });
  const labels = [];
  for (const entry of document.querySelectorAll('orvanta-entry')) {
    const text = (name) => { const e = entry.querySelector(name); return e ? e.textContent : null; };
    labels.push({selector: text('orvanta-selector'), comment: text('orvanta-comment'),
      note: text('orvanta-note')});
  }
  const elements = new Set();
  const attributes = new Set();
  for (const element of document.querySelectorAll('*')) {
    if (own(element))
      continue;
    elements.add(element.localName);
    for (const attribute of element.attributes)
      attributes.add(attribute.name);
  }
  // The page's own style against the sheet's rules for every element.
  const selector = document.querySelector('orvanta-selector');
  const selectorStyle = selector ? getComputedStyle(selector) : null;
  const labelStyle = selectorStyle ? {color: selectorStyle.color, 'font-size': selectorStyle.fontSize,
    display: selectorStyle.display, visibility: selectorStyle.visibility,
    before: getComputedStyle(selector.parentNode, '::before').content} : null;
  // Custom properties style nothing that the page's own rules do not name.
  const labelStyles = {};
  const ownElements = document.querySelectorAll('orvanta-heading, orvanta-label, orvanta-label *');
  ownElements.forEach((element, n) => {
    for (const pseudo of ['', '::before', '::after', '::first-letter', '::first-line']) {
      const style = getComputedStyle(element, pseudo || null);
      const values = {};
      for (const p of style) {
        if (!p.startsWith('--'))
          values[p] = style.getPropertyValue(p);
      }
      labelStyles[n + ' ' + element.localName + pseudo] = values;
    }
  });
  const result = {samples: samples, controls: controls, labels: labels, labelStyle: labelStyle,
    labelStyles: labelStyles,
    elements: [...elements], attributes: [...attributes], title: document.title,
    scripts: [...document.scripts].filter((s) => !own(s)).length,
    styleSheets: document.styleSheets.length};
  const json = JSON.stringify(result);
  const bytes = new TextEncoder().encode(json);
  let binary = '';
  for (const b of bytes)
    binary += String.fromCharCode(b);
  const out = document.createElement('orvanta-test-result');
  out.id = 'orvanta-test-probe';
  out.setAttribute('data-result', btoa(binary));
  document.documentElement.appendChild(out);
})();
</script>
)"_L1);

// The pixel size a browser computes for a font-size value, with its parent at the browser's
// default of 16 px, as the program's rule check computes it.
std::optional<double> fontSizePx(const QString &value)
{
    return CssValues::fontSizePx(value);
}

// The value as the style sheet declares it: a numeric measure is written with "pt".
QString declared(const StyleRule &rule, Field field)
{
    const QString value = rule.field(field).trimmed().toString();
    if (isMeasureField(field) && StyleTable::IsNumericText(value))
        return value + u"pt"_s;
    return value;
}

// A length that the browser computes in pixels, relative to the element's font size.
std::optional<double> lengthPx(const QString &value, double fontPx)
{
    static const QRegularExpression measure(u"^(-?[0-9]*\\.?[0-9]+)(pt|px|em|%)$"_s);
    const QRegularExpressionMatch m = measure.match(value.trimmed().toLower());
    if (!m.hasMatch())
        return std::nullopt;
    const double n = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == u"pt")
        return n * 4 / 3;
    if (unit == u"px")
        return n;
    if (unit == u"%")
        return n * fontPx / 100;
    return n * fontPx;
}

QString colorText(const QString &value)
{
    static const QRegularExpression rgb(
        u"^rgb\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)$"_s);
    const QRegularExpressionMatch m = rgb.match(value.trimmed());
    const QColor color =
        m.hasMatch() ? QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                     : QColor::fromString(value.trimmed());
    if (!color.isValid())
        return u"<not a colour: "_s + value + u'>';
    return u"rgb(%1, %2, %3)"_s.arg(color.red()).arg(color.green()).arg(color.blue());
}

// The family list as the browser serialises it: a name that is not one identifier in
// double quotes, generic families and single identifiers as they are.
QString familyText(const QString &value)
{
    static const QSet<QString> generic{u"serif"_s,   u"sans-serif"_s, u"monospace"_s,
                                       u"cursive"_s, u"fantasy"_s,    u"system-ui"_s};
    static const QRegularExpression identifier(u"^-?[_a-zA-Z][_a-zA-Z0-9-]*$"_s);
    QStringList names;
    for (QString name : value.split(u',')) {
        name = name.trimmed();
        if (name.size() >= 2 && (name.startsWith(u'\'') || name.startsWith(u'"')))
            name = name.sliced(1, name.size() - 2);
        if (generic.contains(name) || identifier.match(name).hasMatch())
            names.append(name);
        else
            names.append(u'"' + name + u'"');
    }
    return names.join(u", "_s);
}

QString pxText(double px)
{
    return QString::number(px, 'f', 4) + u"px"_s;
}

// A computed value with pixels rounded to four places, so that 13.3333px and 40/3 px agree.
QString normalised(const QString &computed)
{
    static const QRegularExpression px(u"^(-?[0-9]*\\.?[0-9]+)px$"_s);
    const QRegularExpressionMatch m = px.match(computed);
    return m.hasMatch() ? pxText(m.captured(1).toDouble()) : computed;
}

// What the browser computes for a field that the rule sets, as getComputedStyle writes it.
QString expectedValue(const StyleRule &rule, Field field)
{
    const QString value = declared(rule, field);
    const double fontPx = fontSizePx(declared(rule, Field::FontSize)).value_or(16);
    switch (field) {
    case Field::FontFamily:
        return familyText(value);
    case Field::FontSize: {
        const std::optional<double> px = fontSizePx(value);
        return px ? pxText(*px) : u"<no size for "_s + value + u'>';
    }
    case Field::FontWeight: {
        // Relative weights against the parent's 400.
        static const QHash<QString, QString> weights{{u"normal"_s, u"400"_s},
                                                     {u"bold"_s, u"700"_s},
                                                     {u"bolder"_s, u"700"_s},
                                                     {u"lighter"_s, u"100"_s}};
        return weights.value(value, value);
    }
    case Field::FontDecoration: {
        QStringList lines;
        for (const char *line : {"underline", "overline", "line-through"}) {
            if (value.split(u' ').contains(QLatin1StringView(line)))
                lines.append(QString::fromLatin1(line));
        }
        return lines.isEmpty() ? u"none"_s : lines.join(u' ');
    }
    case Field::LineHeight:
    case Field::LetterSpacing:
    case Field::WordSpacing: {
        if (value == u"normal")
            return field == Field::WordSpacing ? u"0.0000px"_s : u"normal"_s;
        const std::optional<double> px = lengthPx(value, fontPx);
        return px ? pxText(*px) : u"<no length for "_s + value + u'>';
    }
    case Field::FontColor:
    case Field::BGColor:
        return colorText(value);
    default:
        return value;
    }
}

// The sheet that the page links.
enum class Sheet {
    // The copy beside the page, as the program writes it.
    Copy,
    // The fixture itself, in its own folder.
    Original,
    // None at all.
    None,
};

// The forms in which browsers compute the value that expectedValue() gives, that one first:
// Chromium 150 computes font-style: oblique as italic, Chromium 156 as oblique.
QStringList computedForms(Field field, const QString &expected)
{
    if (field == Field::FontStyle && expected == u"oblique")
        return {expected, u"italic"_s};
    return {expected};
}

// The declarations of the rules whose computed values the browser is asked about on an
// element of its own first, as [property, value] pairs.
QJsonArray controlsOf(const QList<StyleRule> &rules)
{
    QJsonArray controls;
    QSet<QString> seen;
    for (const StyleRule &rule : rules) {
        for (const auto &[field, name] : computedProperties) {
            const QString value = declared(rule, field);
            const QString property = QString::fromLatin1(name);
            if (value.isEmpty() || computedForms(field, expectedValue(rule, field)).size() < 2 ||
                seen.contains(property + u':' + value))
                continue;
            seen.insert(property + u':' + value);
            controls.append(QJsonArray{property, value});
        }
    }
    return controls;
}

// What the browser computed for property: value on its control element; empty when it was
// not asked.
QString controlValue(const QJsonObject &result, const QString &property, const QString &value)
{
    for (const QJsonValue entry : result.value(u"controls").toArray()) {
        const QJsonObject control = entry.toObject();
        if (control.value(u"property").toString() == property &&
            control.value(u"value").toString() == value)
            return control.value(u"computed").toString();
    }
    return QString();
}

struct BrowserRun
{
    QJsonObject result;
    // What went wrong, for the failure message.
    QString failure;
};

} // namespace

class BrowserSpecimenTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_chromium;
    QHash<std::pair<QString, int>, BrowserRun> m_runs;

    // The specimen command on a fixture, into the test's folder.
    QString writeSpecimen(const QString &fixture, const QString &name, QString *failure)
    {
        const QString out = m_dir.filePath(name + u".html"_s);
        QProcess tool;
        tool.start(QStringLiteral(SAMPLEPAGE_TOOL), {fixture, out});
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
            tool.exitCode() != 0) {
            *failure =
                u"samplepage-tool failed: "_s + QString::fromUtf8(tool.readAllStandardError());
            return QString();
        }
        return out;
    }

    // The browser's DOM of the page, once it has loaded.
    QByteArray dumpDom(const QString &page, QString *failure)
    {
        // A profile of its own for every run: no state is shared between runs.
        QTemporaryDir profile;
        if (!profile.isValid()) {
            *failure = u"no profile folder"_s;
            return QByteArray();
        }
        QProcess browser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, profile.path());
        env.insert(u"XDG_CONFIG_HOME"_s, profile.filePath(u"config"_s));
        env.insert(u"XDG_CACHE_HOME"_s, profile.filePath(u"cache"_s));
        browser.setProcessEnvironment(env);
        browser.start(m_chromium,
                      {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                       u"--disable-dev-shm-usage"_s, u"--no-first-run"_s,
                       u"--no-default-browser-check"_s, u"--disable-extensions"_s,
                       u"--disable-background-networking"_s, u"--disable-sync"_s, u"--mute-audio"_s,
                       u"--user-data-dir="_s + profile.filePath(u"profile"_s),
                       // No network: every host is unknown, every proxy refuses.
                       u"--proxy-server=127.0.0.1:9"_s, u"--host-resolver-rules=MAP * ~NOTFOUND"_s,
                       u"--dump-dom"_s, QUrl::fromLocalFile(page).toString()});
        // A browser can take long to start on a loaded machine; the wait is for its end, not
        // a guess at how long it takes.
        if (!browser.waitForFinished(240000)) {
            browser.kill();
            browser.waitForFinished();
            *failure = u"chromium did not finish: "_s +
                       QString::fromUtf8(browser.readAllStandardError().right(2000));
            return QByteArray();
        }
        const QByteArray dom = browser.readAllStandardOutput();
        if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0 ||
            dom.isEmpty()) {
            *failure = u"chromium failed (exit %1): "_s.arg(browser.exitCode()) +
                       QString::fromUtf8(browser.readAllStandardError().right(2000));
            return QByteArray();
        }
        return dom;
    }

    // The probe's result for the page of a fixture, linking the sheet given; run once per
    // fixture and sheet.
    const BrowserRun &run(const QString &fixture, Sheet sheet = Sheet::Copy)
    {
        const std::pair<QString, int> key{fixture, int(sheet)};
        const auto found = m_runs.constFind(key);
        if (found != m_runs.constEnd())
            return *found;
        BrowserRun &run = m_runs[key];
        const QString name = QFileInfo(fixture).completeBaseName();
        const QString page = writeSpecimen(fixture, name, &run.failure);
        if (page.isEmpty())
            return run;
        QByteArray html = readBytes(page);
        if (html.contains("<script")) {
            run.failure = u"the program's page holds a script"_s;
            return run;
        }
        const QByteArray link = "<link rel=\"stylesheet\" href=\"" + name.toUtf8() + ".css\">\n";
        if (html.count(link) != 1) {
            run.failure = u"the page does not link its sheet once"_s;
            return run;
        }
        if (sheet == Sheet::Original)
            html.replace(link, QByteArray("<link rel=\"stylesheet\" href=\"" +
                                          QUrl::fromLocalFile(fixture).toEncoded() + "\">\n"));
        else if (sheet == Sheet::None)
            html.replace(link, "");
        const qsizetype body = html.lastIndexOf("</body>");
        if (body < 0) {
            run.failure = u"the page has no </body>"_s;
            return run;
        }
        QByteArray controls =
            QJsonDocument(controlsOf(rulesOf(fixture))).toJson(QJsonDocument::Compact);
        // A value of the fixture cannot end the script.
        controls.replace("</", "<\\/");
        QByteArray script(probeScript.data(), probeScript.size());
        script.replace("[/*controls*/]", controls);
        html.insert(body, script);
        const QString probed = m_dir.filePath(name + u"-probed-%1.html"_s.arg(int(sheet)));
        if (!writeBytes(probed, html)) {
            run.failure = u"cannot write "_s + probed;
            return run;
        }
        const QByteArray dom = dumpDom(probed, &run.failure);
        static const QRegularExpression result(u"data-result=\"([A-Za-z0-9+/=]*)\""_s);
        const QRegularExpressionMatch m = result.match(QString::fromLatin1(dom));
        if (!m.hasMatch()) {
            if (run.failure.isEmpty())
                run.failure = u"no result in the DOM"_s;
            return run;
        }
        run.result =
            QJsonDocument::fromJson(QByteArray::fromBase64(m.captured(1).toLatin1())).object();
        return run;
    }

    static QList<StyleRule> rulesOf(const QString &fixture)
    {
        StyleTable table;
        DocumentState doc;
        if (!LoadStyleSheet(fixture, table, doc))
            return {};
        return table.rows();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chromium = QStandardPaths::findExecutable(u"chromium"_s);
        if (m_chromium.isEmpty())
            QFAIL("chromium is not installed; ./dev test installs it (Debian package chromium)");
    }

    // Every rule has its sample, in the list's order, with the sample text.
    void everyRuleHasASample()
    {
        const QString fixture = fixtures + u"/rules.css"_s;
        const BrowserRun &browser = run(fixture);
        QVERIFY2(browser.failure.isEmpty(), qPrintable(browser.failure));
        const QJsonArray samples = browser.result.value(u"samples").toArray();
        const QList<StyleRule> rules = rulesOf(fixture);
        QVERIFY(rules.size() > 10);
        QCOMPARE(samples.size(), rules.size());
        for (qsizetype k = 0; k < rules.size(); ++k) {
            const QJsonObject sample = samples.at(k).toObject();
            QCOMPARE(sample.value(u"selector").toString(), rules.at(k).selector().toString());
            QVERIFY(sample.value(u"text").toString().startsWith(u"The quick brown fox"));
        }
        QCOMPARE(browser.result.value(u"scripts").toInt(), 0);
        QCOMPARE(browser.result.value(u"title").toString(), u"Specimen - rules.css"_s);
    }

    // For every sample, what the browser computes is what the rule says; where the rule says
    // nothing, what it computes for the same element without the class.
    void computedStyle_data()
    {
        QTest::addColumn<int>("index");
        const QList<StyleRule> rules = rulesOf(fixtures + u"/rules.css"_s);
        for (qsizetype k = 0; k < rules.size(); ++k)
            QTest::newRow(rules.at(k).selector().toUtf8().constData()) << int(k);
    }
    void computedStyle()
    {
        QFETCH(int, index);
        const QString fixture = fixtures + u"/rules.css"_s;
        const BrowserRun &browser = run(fixture);
        QVERIFY2(browser.failure.isEmpty(), qPrintable(browser.failure));
        const StyleRule rule = rulesOf(fixture).at(index);
        const QJsonObject sample = browser.result.value(u"samples").toArray().at(index).toObject();
        QCOMPARE(sample.value(u"selector").toString(), rule.selector().toString());
        const QJsonObject style = sample.value(u"style").toObject();
        const QJsonObject plain = sample.value(u"plain").toObject();

        // What the additional text and the sheets it imports give these samples.
        const QString folder = QUrl::fromLocalFile(fixtures).toString(QUrl::FullyEncoded);
        const QHash<QString, QHash<QString, QString>> elsewhere{
            {u"span.imported-string"_s, {{u"color"_s, u"rgb(0, 100, 0)"_s}}},
            {u"span.imported-url"_s, {{u"background-color"_s, u"rgb(220, 235, 250)"_s}}},
            {u"div.picture"_s,
             {{u"background-image"_s, u"url(\""_s + folder + u"/img/dot.png\")"_s}}},
        };
        const QHash<QString, QString> others = elsewhere.value(rule.selector().toString());

        for (const auto &[field, name] : computedProperties) {
            const QString property = QString::fromLatin1(name);
            const QString computed = normalised(style.value(property).toString());
            QString expected;
            if (!declared(rule, field).isEmpty()) {
                expected = normalised(expectedValue(rule, field));
                // A value that browsers compute in more than one form: this browser's form,
                // as it computes it for an element of its own.
                const QStringList forms = computedForms(field, expected);
                if (forms.size() > 1) {
                    const QString control =
                        controlValue(browser.result, property, declared(rule, field));
                    if (!forms.contains(control))
                        QFAIL(qPrintable(
                            u"%1: a control element of %2: %3 computes \"%4\", none of %5"_s.arg(
                                rule.selector(), property, declared(rule, field), control,
                                forms.join(u", "_s))));
                    expected = control;
                }
            } else if (others.contains(property))
                expected = others.value(property);
            else
                expected = normalised(plain.value(property).toString());
            if (computed != expected)
                QFAIL(qPrintable(u"%1: %2 is %3, expected %4"_s.arg(rule.selector(), property,
                                                                    computed, expected)));
        }
        const QString image = style.value(u"background-image").toString();
        QCOMPARE(image,
                 others.value(u"background-image"_s, plain.value(u"background-image").toString()));
    }

    // Nothing of the hostile fixture reaches the DOM as an element or attribute; its texts
    // show as they stand.
    void hostileFixture_injectsNothing()
    {
        const QString fixture = fixtures + u"/hostile.css"_s;
        const BrowserRun &browser = run(fixture);
        QVERIFY2(browser.failure.isEmpty(), qPrintable(browser.failure));
        const QJsonObject &result = browser.result;

        QSet<QString> elements;
        for (const QJsonValue name : result.value(u"elements").toArray())
            elements.insert(name.toString());
        // The page's own elements, and those that the fixture's samples become.
        QSet<QString> allowed = specimenPageElements();
        allowed.unite({u"div"_s, u"p"_s, u"h2"_s});
        QCOMPARE(elements - allowed, QSet<QString>{});
        QVERIFY(!elements.contains(u"script"_s));
        QVERIFY(!elements.contains(u"img"_s));
        QVERIFY(!elements.contains(u"iframe"_s));
        QVERIFY(!elements.contains(u"base"_s));
        QCOMPARE(result.value(u"scripts").toInt(), 0);

        QSet<QString> attributes;
        for (const QJsonValue name : result.value(u"attributes").toArray())
            attributes.insert(name.toString());
        QCOMPARE(attributes, (QSet<QString>{u"charset"_s, u"name"_s, u"content"_s, u"rel"_s,
                                            u"href"_s, u"class"_s, u"data-selector"_s}));
        // The page's own style and the sheet, nothing more.
        QCOMPARE(result.value(u"styleSheets").toInt(), 2);

        // Every selector and comment shows as text, character for character.
        const QList<StyleRule> rules = rulesOf(fixture);
        const QJsonArray samples = result.value(u"samples").toArray();
        const QJsonArray labels = result.value(u"labels").toArray();
        QCOMPARE(samples.size(), rules.size());
        QCOMPARE(labels.size(), rules.size());
        for (qsizetype k = 0; k < rules.size(); ++k) {
            const QString selector = rules.at(k).selector().toString();
            QCOMPARE(samples.at(k).toObject().value(u"selector").toString(), selector);
            const QJsonObject label = labels.at(k).toObject();
            QCOMPARE(label.value(u"selector").toString(), selector);
            const QString comment = rules.at(k).field(Field::Comment).toString();
            if (!comment.isEmpty())
                QCOMPARE(label.value(u"comment").toString(), comment);
        }
        // The sheet's rules for every element, however important, leave the labels alone.
        const QJsonObject labelStyle = result.value(u"labelStyle").toObject();
        QCOMPARE(labelStyle.value(u"color").toString(), u"rgb(0, 0, 0)"_s);
        QCOMPARE(labelStyle.value(u"font-size").toString(), u"12px"_s);
        QCOMPARE(labelStyle.value(u"display").toString(), u"block"_s);
        QCOMPARE(labelStyle.value(u"visibility").toString(), u"visible"_s);
        QCOMPARE(labelStyle.value(u"before").toString(), u"none"_s);

        // The tags that are no content elements became divs, with a note beside them.
        for (qsizetype k : {0, 2, 3, 4, 5}) {
            QCOMPARE(samples.at(k).toObject().value(u"element").toString(), u"div"_s);
            QVERIFY(!labels.at(k).toObject().value(u"note").toString().isEmpty());
        }
    }

    // The labels with the hostile sheet are as they are with no sheet at all, in every
    // property of every label and of its pseudo-elements: the sheet's rules for the
    // page's elements, in its own layers, in a layer of the name the page once used, and
    // for ::first-letter and ::first-line, change nothing.
    void hostileFixture_leavesTheLabelsAlone()
    {
        const QString fixture = fixtures + u"/hostile.css"_s;
        const BrowserRun &withSheet = run(fixture);
        QVERIFY2(withSheet.failure.isEmpty(), qPrintable(withSheet.failure));
        const BrowserRun &without = run(fixture, Sheet::None);
        QVERIFY2(without.failure.isEmpty(), qPrintable(without.failure));
        const QJsonObject styled = withSheet.result.value(u"labelStyles").toObject();
        const QJsonObject plain = without.result.value(u"labelStyles").toObject();
        // The heading, and a label, a selector and a comment for every rule.
        QVERIFY(plain.size() >= 5 * (1 + 3 * rulesOf(fixture).size()));
        QCOMPARE(styled.keys(), plain.keys());
        QStringList differences;
        for (auto element = plain.constBegin(); element != plain.constEnd(); ++element) {
            const QJsonObject expected = element.value().toObject();
            const QJsonObject actual = styled.value(element.key()).toObject();
            QVERIFY(expected.size() > 100);
            for (auto property = expected.constBegin(); property != expected.constEnd();
                 ++property) {
                const QString value = actual.value(property.key()).toString();
                if (value != property.value().toString())
                    differences.append(u"%1: %2 is %3 with the sheet, %4 without"_s.arg(
                        element.key(), property.key(), value, property.value().toString()));
            }
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // Every address in the page's copy of the sheet loads what it loads in the sheet
    // itself, read from the document's folder: the copy and the original give each sample
    // the same background image, the first ones through the sheets they import.
    void copiedAddresses_data()
    {
        QTest::addColumn<int>("index");
        const QList<StyleRule> rules = rulesOf(fixtures + u"/addresses.css"_s);
        for (qsizetype k = 0; k < rules.size(); ++k)
            QTest::newRow(rules.at(k).selector().toUtf8().constData()) << int(k);
    }
    void copiedAddresses()
    {
        QFETCH(int, index);
        const QString fixture = fixtures + u"/addresses.css"_s;
        const BrowserRun &copy = run(fixture);
        QVERIFY2(copy.failure.isEmpty(), qPrintable(copy.failure));
        const BrowserRun &original = run(fixture, Sheet::Original);
        QVERIFY2(original.failure.isEmpty(), qPrintable(original.failure));
        const QString selector = rulesOf(fixture).at(index).selector().toString();
        const auto image = [&](const BrowserRun &run) {
            const QJsonObject sample = run.result.value(u"samples").toArray().at(index).toObject();
            return std::pair{
                sample.value(u"selector").toString(),
                sample.value(u"style").toObject().value(u"background-image").toString()};
        };
        const auto [copySelector, copied] = image(copy);
        const auto [originalSelector, expected] = image(original);
        QCOMPARE(copySelector, selector);
        QCOMPARE(originalSelector, selector);
        // The rows the browser does not read as an image show that the copy makes none of
        // them readable; every other row shows that the original has its image, but for a
        // string with modifiers, which Chromium 150 reads as an address and 156 drops.
        if (selector.startsWith(u"div.unread-"))
            QCOMPARE(expected, u"none"_s);
        else if (selector != u"div.url-modifier")
            QVERIFY2(expected != u"none", qPrintable(selector));
        QCOMPARE(copied, expected);
    }

    // The page's copy of a sheet whose head holds a @layer statement before its imports, an
    // import spelt with an escape, and a minified line that an import shares with a comment
    // and a rule: saved, every import still stands before every rule, and applies.
    void head_importsStillApply_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("color");
        QTest::newRow("import into a layer") << u"span.head-theme"_s << u"rgb(120, 0, 120)"_s;
        QTest::newRow("escaped @import") << u"span.head-escaped"_s << u"rgb(0, 120, 120)"_s;
        QTest::newRow("minified line") << u"span.head-minified"_s << u"rgb(120, 120, 0)"_s;
        QTest::newRow("the rule after the head") << u"span.head-local"_s << u"rgb(0, 0, 200)"_s;
    }
    void head_importsStillApply()
    {
        QFETCH(QString, selector);
        QFETCH(QString, color);
        const BrowserRun &browser = run(fixtures + u"/head.css"_s);
        QVERIFY2(browser.failure.isEmpty(), qPrintable(browser.failure));
        const QJsonArray samples = browser.result.value(u"samples").toArray();
        QCOMPARE(samples.size(), 4);
        for (const QJsonValue value : samples) {
            const QJsonObject sample = value.toObject();
            if (sample.value(u"selector").toString() != selector)
                continue;
            // Against the same element without its class, which nothing colours.
            QVERIFY(sample.value(u"plain").toObject().value(u"color").toString() != color);
            QCOMPARE(sample.value(u"style").toObject().value(u"color").toString(), color);
            return;
        }
        QFAIL("no sample of the rule");
    }
};

QTEST_GUILESS_MAIN(BrowserSpecimenTest)
#include "test_browser_samplepage.moc"

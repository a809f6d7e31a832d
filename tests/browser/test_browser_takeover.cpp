// The rules that Take Font Rules moves from the additional text into the table, as Debian's
// chromium computes them: the sheet before and after the move gives every sample the same
// styles.
#include "chromiumoracle.h"
#include "documentstate.h"
#include "fontruletakeover.h"
#include "samplepage.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::test::ChromiumOracle;
using orvanta::model::test::ElementReport;
using Entry = FontRuleTakeOver::Entry;

namespace {

const QStringList properties = {
    u"font-family"_s,
    u"font-size"_s,
    u"font-weight"_s,
    u"font-style"_s,
    u"text-decoration-line"_s,
    u"text-decoration-color"_s,
    u"text-decoration-style"_s,
    u"line-height"_s,
    u"letter-spacing"_s,
    u"word-spacing"_s,
    u"color"_s,
    u"background-color"_s,
};

QString fixture()
{
    return QStringLiteral(ORVANTA_FIXTURES "/browser/takeover.css");
}

// Every sample's selector with what the browser computes for it, one line each.
QStringList computed(const QList<ElementReport> &reports)
{
    QStringList lines;
    for (const ElementReport &report : reports) {
        QStringList values;
        for (const QString &property : properties)
            values.append(property + u':' + report.computed.value(property));
        lines.append(values.join(u';'));
    }
    return lines;
}

} // namespace

class TestBrowserTakeOver : public QObject
{
    Q_OBJECT

private:
    ChromiumOracle m_oracle;
    QTemporaryDir m_dir;
    DocumentState m_doc;
    StyleTable m_before;
    QList<Entry> m_entries;
    // A sample for every rule of the sheet, those that move and those that stay.
    StyleTable m_samples;

    // What chromium computes for every sample with the table and the additional text.
    QStringList stylesOf(const StyleTable &table, const QString &additionalText,
                         const QString &name)
    {
        const QString css = m_dir.filePath(name);
        if (!WriteStyleSheetCopy(table, m_doc, css, additionalText)) {
            m_oracle.open(QString());
            return {u"cannot write "_s + css};
        }
        SpecimenPage::PageOptions options;
        options.title = name;
        options.styleSheetName = name;
        // The browser opens the page from a folder of its own: the link names the sheet in
        // full.
        QString page = SpecimenPage::pageHtml(m_samples, options);
        const QString link = u"href=\""_s + name + u'"';
        if (page.count(link) != 1)
            return {u"the page does not link "_s + name};
        page.replace(link,
                     u"href=\""_s + QUrl::fromLocalFile(css).toString(QUrl::FullyEncoded) + u'"');
        if (!m_oracle.open(page))
            return {m_oracle.error()};
        return computed(m_oracle.inspect(u"[data-selector]"_s, properties));
    }

    void fillAfter(StyleTable &after, const QList<StyleRule> &rows) const
    {
        for (const StyleRule &row : m_before.rows())
            after.AddStyle(StyleRuleView(row));
        for (const StyleRule &row : rows)
            after.AddStyle(StyleRuleView(row));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_oracle.start(), qPrintable(m_oracle.error()));
        QVERIFY(LoadStyleSheet(fixture(), m_before, m_doc));
        m_entries = FontRuleTakeOver::analyse(m_doc.strAdditionalCSS, m_before);
        for (const StyleRule &row : m_before.rows())
            m_samples.AddStyle(StyleRuleView(row));
        for (const Entry &entry : m_entries) {
            const SelectorParts parts = StyleTable::SplitSelector(entry.selector);
            if (!entry.selector.startsWith(u'@') && entry.selector.contains(u'.'))
                m_samples.AddStyle(StyleRuleView(parts.htmlTag, parts.styleName));
        }
    }

    void move_keepsEveryStyle()
    {
        const FontRuleTakeOver::Move moved =
            FontRuleTakeOver::move(m_doc.strAdditionalCSS, m_entries);
        // The fixture is there to move rules: most of its font rules go.
        QVERIFY2(moved.rows.size() >= 8, qPrintable(QString::number(moved.rows.size())));
        const QStringList before = stylesOf(m_before, m_doc.strAdditionalCSS, u"before.css"_s);
        QCOMPARE(before.size(), m_samples.Count());
        StyleTable after;
        fillAfter(after, moved.rows);
        QCOMPARE(stylesOf(after, moved.additionalText, u"after.css"_s), before);
    }

    // A rule kept back would change what the page computes if it moved all the same, as
    // the table would hold it: the check above would see that.
    void move_ofARuleKeptBack_changesAStyle_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("occurrence");
        QTest::newRow("a rule after an equally specific one") << u"p.dup"_s << 1;
        QTest::newRow("a rounded measure") << u".x-size"_s << 0;
    }

    void move_ofARuleKeptBack_changesAStyle()
    {
        QFETCH(QString, selector);
        QFETCH(int, occurrence);
        const QString &text = m_doc.strAdditionalCSS;
        qsizetype start = -1;
        for (int k = 0; k <= occurrence; ++k)
            start = text.indexOf(selector + u" {", start + 1);
        QVERIFY(start >= 0);
        const qsizetype open = text.indexOf(u'{', start);
        const qsizetype close = text.indexOf(u'}', open);
        const int line = int(QStringView(text).first(start).count(u'\n')) + 1;

        const SelectorParts parts = StyleTable::SplitSelector(selector);
        StyleRule parsed(StyleRuleView(parts.htmlTag, parts.styleName));
        QVERIFY(ParseStyleRule(QStringView(text).sliced(open, close - open + 1), parsed));
        StyleTable stored;
        QVERIFY(stored.AddStyle(StyleRuleView(parsed)));

        QList<Entry> forced = m_entries;
        const auto entry = std::find_if(forced.begin(), forced.end(), [&](const Entry &e) {
            return e.selector == selector && e.line == line;
        });
        QVERIFY(entry != forced.end());
        QCOMPARE(entry->status, Entry::Status::NotTaken);
        entry->status = Entry::Status::Taken;
        entry->row = stored.row(0);
        entry->removeStart = start;
        entry->removeEnd = close + 1;
        const FontRuleTakeOver::Move moved = FontRuleTakeOver::move(text, forced);
        const QStringList before = stylesOf(m_before, text, u"before.css"_s);
        QCOMPARE(before.size(), m_samples.Count());
        StyleTable after;
        fillAfter(after, moved.rows);
        QVERIFY(stylesOf(after, moved.additionalText, u"forced.css"_s) != before);
    }
};

QTEST_GUILESS_MAIN(TestBrowserTakeOver)
#include "test_browser_takeover.moc"

// The check of a large sheet on several threads: its report is the one a single thread
// writes, in the order of the rules, and a rule that wants the face's measures, which
// only the program's own thread may ask for, hands the rest back to it at its block.
#include "rulecheckpool.h"
#include "scriptedfontcatalogue.h"
#include "stylerules.h"
#include "styletable.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "layers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A catalogue whose faces have measures of their own, as a machine's do.
class MeasuredCatalogue : public ScriptedFontCatalogue
{
public:
    MeasuredCatalogue()
    {
        installed = {u"Arial"_s, u"DejaVu Sans"_s};
        generics = {{u"serif"_s, u"DejaVu Serif"_s}, {u"sans-serif"_s, u"DejaVu Sans"_s}};
    }
    std::optional<FaceMetrics> faceMetrics(QStringView) const override
    {
        FaceMetrics m;
        m.xHeight = 0.61;
        return m;
    }
};

// The rules of a sheet that repeats itself, as sheets do, with findings among them; the
// rule of the row given, if any, has a size in ex.
void fill(StyleTable &table, int rules, int withEx = -1)
{
    for (int k = 0; k < rules; ++k) {
        const QString n = QString::number(k);
        StyleRule rule =
            k == withEx  ? ruleOf(u"p", QString(u"ex" + n), {{Field::FontSize, u"2ex"_s}})
            : k % 3 == 0 ? ruleOf(u"h1", QString(u"t" + n),
                                  {{Field::FontFamily, u"Arial"_s},
                                   {Field::FontSize, QString::number(8 + k % 17) + u"pt"_s},
                                   {Field::FontColor, u"#000080"_s}})
            : k % 3 == 1
                ? ruleOf(u"td", QString(u"s" + n),
                         {{Field::FontFamily, u"Verdana"_s}, {Field::FontSize, u"x-small"_s}})
                : ruleOf(u"p", QString(u"n" + n),
                         {{Field::FontFamily, u"Orvanta Missing, serif"_s},
                          {Field::FontColor, u"#777"_s},
                          {Field::BGColor, u"#888"_s}});
        QVERIFY(table.AddStyle(StyleRuleView(rule)));
    }
}

QString reportOf(int row, const RuleCheck::Result &r)
{
    QString line = QString::number(row) + u' ' + r.used + u' ' +
                   QString::number(r.fontSizePx.value_or(-1), 'g', 8);
    for (const RuleCheck::Finding &f : r.findings)
        line += u" | " + f.property + u": " + f.message;
    return line + u'\n';
}

struct Written
{
    QString text;
    bool found = false;
    int blocks = 0;
};

} // namespace

class RuleCheckPoolTest : public QObject
{
    Q_OBJECT

private slots:
    void report_isTheOneOfOneThread_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("withEx");
        QTest::addColumn<int>("goOnFrom");
        constexpr int block = RuleCheckPool::blockRules;
        QTest::newRow("every rule") << 3000 << -1 << 3000;
        QTest::newRow("rules that end within a block") << 3 * block + 7 << -1 << 3 * block + 7;
        QTest::newRow("a rule in ex in a later block") << 3000 << 3 * block + 5 << 3 * block;
        QTest::newRow("a rule in ex first of its block") << 3000 << 2 * block << 2 * block;
        QTest::newRow("a rule in ex in the first block") << 3000 << 10 << 0;
        QTest::newRow("a rule in ex last") << 3000 << 2999 << 2999 / block * block;
    }
    void report_isTheOneOfOneThread()
    {
        QFETCH(int, rules);
        QFETCH(int, withEx);
        QFETCH(int, goOnFrom);
        StyleTable table;
        fill(table, rules, withEx);
        const MeasuredCatalogue fonts;
        QString expected;
        bool expectedFound = false;
        for (int k = 0; k < goOnFrom; ++k) {
            const RuleCheck::Result r = RuleCheck::check(table.row(k), fonts);
            expected += reportOf(k, r);
            expectedFound = expectedFound || !r.findings.isEmpty();
        }
        for (const int threads : {2, 4, 7}) {
            Written written;
            const int from = RuleCheckPool::run(
                table, fonts, threads,
                [](QString &out, int row, const RuleCheck::Result &r) { out += reportOf(row, r); },
                [&written](const QString &text, bool found) {
                    written.text += text;
                    written.found = written.found || found;
                    ++written.blocks;
                });
            QCOMPARE(from, goOnFrom);
            QCOMPARE(written.text, expected);
            QCOMPARE(written.found, expectedFound);
            QCOMPARE(written.blocks,
                     (goOnFrom + RuleCheckPool::blockRules - 1) / RuleCheckPool::blockRules);
        }
        QVERIFY(expectedFound || goOnFrom == 0);
    }

    // The pool takes a sheet only where it pays: a rule that wants the face's measures is
    // found by the check itself, above.
    void threadsFor()
    {
        StyleTable small;
        fill(small, RuleCheckPool::leastRules - 1);
        QCOMPARE(RuleCheckPool::threadsFor(small), 0);
        StyleTable large;
        fill(large, RuleCheckPool::leastRules, 100);
        if (QThread::idealThreadCount() < 2)
            QCOMPARE(RuleCheckPool::threadsFor(large), 0);
        else
            QVERIFY(RuleCheckPool::threadsFor(large) >= 2);
    }
};

int main(int argc, char *argv[])
{
    // No platform, as the check starts.
    QCoreApplication app(argc, argv);
    RuleCheckPoolTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_rulecheckpool.moc"

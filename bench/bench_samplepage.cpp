// How long headless chromium takes to lay out the specimen page of a large style sheet:
//   bench_samplepage [--rules N] [--runs R] [--events]
// The page and its sheet are written as Preview in Browser writes them, for an N-rule file
// (32,767 unless given); chromium opens the page R times (3 unless given), each a fresh
// navigation, and reports the time from the navigation to the load event, and the time
// its trace gives to layout, to style and to the whole main thread of the page. Each
// figure is the fastest run. With --events, the trace's longest kinds of event of the last
// run follow, for finding where the time goes.
#include "benchsheet.h"
#include "chromiumoracle.h"
#include "documentstate.h"
#include "samplepage.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "layers.h"

using orvanta::model::test::ChromiumOracle;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "bench_samplepage: %s\n", qPrintable(what));
    std::exit(1);
}

// The milliseconds that the trace's events of a name last, summed over every thread:
// complete events carry their duration, begin and end events are paired per thread.
double traceMs(const QJsonArray &events, const QString &name)
{
    double micros = 0;
    QHash<QString, std::vector<double>> open;
    for (const QJsonValue value : events) {
        const QJsonObject event = value.toObject();
        if (event.value(u"name").toString() != name)
            continue;
        const QString phase = event.value(u"ph").toString();
        const QString thread = QString::number(event.value(u"pid").toInteger()) + u':' +
                               QString::number(event.value(u"tid").toInteger());
        if (phase == u"X") {
            micros += event.value(u"dur").toDouble();
        } else if (phase == u"B") {
            open[thread].push_back(event.value(u"ts").toDouble());
        } else if (phase == u"E" && !open[thread].empty()) {
            micros += event.value(u"ts").toDouble() - open[thread].back();
            open[thread].pop_back();
        }
    }
    return micros / 1000;
}

// The kinds of event that took longest in the trace, with their summed milliseconds.
QList<std::pair<QString, double>> longestEvents(const QJsonArray &events, qsizetype count)
{
    QSet<QString> names;
    for (const QJsonValue value : events)
        names.insert(value.toObject().value(u"name").toString());
    QList<std::pair<QString, double>> totals;
    for (const QString &name : std::as_const(names))
        totals.append({name, traceMs(events, name)});
    std::sort(totals.begin(), totals.end(),
              [](const auto &a, const auto &b) { return a.second > b.second; });
    return totals.first(std::min(count, totals.size()));
}

struct Run
{
    double loadMs = 0;
    double layoutMs = 0;
    double styleMs = 0;
    double paintMs = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int rules = 32767;
    int runs = 3;
    bool listEvents = false;
    for (qsizetype k = 1; k < args.size(); ++k) {
        bool ok = false;
        if (args[k] == u"--events") {
            listEvents = true;
            continue;
        }
        if (args[k] == u"--rules" && k + 1 < args.size())
            rules = args[++k].toInt(&ok);
        else if (args[k] == u"--runs" && k + 1 < args.size())
            runs = args[++k].toInt(&ok);
        if (!ok || rules < 1 || runs < 1) {
            std::fprintf(stderr, "usage: bench_samplepage [--rules N] [--runs R] [--events]\n");
            return 64;
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QString path = dir.filePath(QStringLiteral("rules.css"));
    {
        QFile file(path);
        const QByteArray bytes = makeStyleSheet(rules);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail(QStringLiteral("cannot write the generated file"));
    }
    StyleTable table;
    DocumentState doc;
    if (!LoadStyleSheet(path, table, doc))
        fail(QStringLiteral("cannot read the generated file"));
    const QString htmlPath = dir.filePath(QStringLiteral("page.html"));
    const QString cssPath = dir.filePath(QStringLiteral("page.css"));
    if (const auto written = SpecimenPage::writeSpecimen(table, doc, htmlPath, cssPath); !written)
        fail(written.reason());

    ChromiumOracle browser;
    // A large page takes long on a slow machine: the wait is for the page, not a guess.
    browser.setTimeout(600000);
    if (!browser.start())
        fail(browser.error());
    std::vector<Run> measured;
    QJsonArray lastEvents;
    for (int r = 0; r < runs; ++r) {
        if (!browser.startTracing({QStringLiteral("devtools.timeline")}))
            fail(browser.error());
        if (!browser.openFile(htmlPath))
            fail(browser.error());
        QJsonValue load;
        if (!browser.evaluate(QStringLiteral("performance.getEntriesByType('navigation')[0]"
                                             ".loadEventStart"),
                              &load))
            fail(browser.error());
        QJsonArray events;
        if (!browser.stopTracing(&events))
            fail(browser.error());
        measured.push_back({load.toDouble(), traceMs(events, QStringLiteral("Layout")),
                            traceMs(events, QStringLiteral("UpdateLayoutTree")),
                            traceMs(events, QStringLiteral("Paint"))});
        lastEvents = events;
    }
    const auto fastest = [&](double Run::*field) {
        double best = 1e300;
        for (const Run &run : measured)
            best = std::min(best, run.*field);
        return best;
    };
    QTextStream out(stdout);
    out << QStringLiteral("%1, rules: %2, page %3 bytes, fastest of %4 runs\n\n")
               .arg(browser.product())
               .arg(rules)
               .arg(QFile(htmlPath).size())
               .arg(runs);
    const auto row = [&](const char *name, double ms) {
        out << QStringLiteral("%1 %2 ms\n").arg(QString::fromLatin1(name), -24).arg(ms, 10, 'f', 1);
    };
    row("load event", fastest(&Run::loadMs));
    row("trace: layout", fastest(&Run::layoutMs));
    row("trace: style", fastest(&Run::styleMs));
    row("trace: paint", fastest(&Run::paintMs));
    if (listEvents) {
        out << "\nlongest events of the last run (nested events count in each)\n";
        for (const auto &[name, ms] : longestEvents(lastEvents, 20))
            out << QStringLiteral("  %1 %2 ms\n").arg(name, -40).arg(ms, 10, 'f', 1);
    }
    return 0;
}

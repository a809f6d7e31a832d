#include "selectorindex.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>
#include <set>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

namespace {

using Entries = std::map<int, size_t>;

// Every entry is found under its own hash, and a search under a hash visits every position
// entered with it.
void checkAgainst(const SelectorIndex &index, const Entries &entries)
{
    QCOMPARE(index.size(), qsizetype(entries.size()));
    std::map<size_t, std::set<int>> byHash;
    for (const auto &[position, hash] : entries) {
        const int p = position;
        QCOMPARE(index.find(hash, [p](int found) { return found == p; }), p);
        byHash[hash].insert(position);
    }
    for (const auto &[hash, expected] : byHash) {
        std::set<int> seen;
        index.find(hash, [&seen](int found) {
            seen.insert(found);
            return false;
        });
        // Entries of another hash with the same tag may be visited, never one missed.
        for (const int position : expected)
            QVERIFY2(seen.count(position), qPrintable(QString::number(position)));
    }
}

} // namespace

class SelectorIndexTest : public QObject
{
    Q_OBJECT

private slots:
    // Inserts, removals and renumbering in a random order against a plain map: few hashes
    // make long runs of neighbouring entries, which removals must close without losing one
    // that sits past its home slot, also where a run wraps round the end of the table.
    void followsAPlainMap_data()
    {
        QTest::addColumn<int>("hashes");
        QTest::addColumn<int>("steps");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("one hash") << 1 << 300 << 1u;
        QTest::newRow("two hashes") << 2 << 600 << 2u;
        QTest::newRow("a few hashes") << 7 << 2000 << 3u;
        QTest::newRow("many hashes") << 5000 << 6000 << 4u;
        QTest::newRow("hashes that differ only above 32 bits") << 16 << 2000 << 5u;
    }
    void followsAPlainMap()
    {
        QFETCH(int, hashes);
        QFETCH(int, steps);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        QList<size_t> pool;
        const bool highOnly = QByteArray(QTest::currentDataTag()).contains("above 32");
        for (int k = 0; k < hashes; ++k)
            pool.append(highOnly ? size_t(k + 1) << 40 : size_t(random.generate64()));
        SelectorIndex index;
        Entries entries;
        int nextPosition = 0;
        for (int step = 0; step < steps; ++step) {
            const quint32 choice = random.bounded(10u);
            if (choice < 6 || entries.empty()) {
                const size_t hash = pool[random.bounded(qsizetype(pool.size()))];
                index.insert(hash, nextPosition);
                entries[nextPosition++] = hash;
            } else if (choice < 9) {
                auto it = entries.begin();
                std::advance(it, random.bounded(qsizetype(entries.size())));
                index.remove(it->second, it->first);
                entries.erase(it);
            } else {
                // Every position moves up by one, as rows do under an inserted row.
                index.renumber([](int p) { return p + 1; });
                Entries moved;
                for (const auto &[position, hash] : entries)
                    moved[position + 1] = hash;
                entries = std::move(moved);
                ++nextPosition;
            }
            checkAgainst(index, entries);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
        }
    }

    void removeOfAnAbsentEntryChangesNothing()
    {
        SelectorIndex index;
        index.remove(1, 0);
        index.insert(1, 0);
        index.insert(1, 1);
        index.remove(1, 2);
        index.remove(2, 0);
        QCOMPARE(index.size(), 2);
        QCOMPARE(index.find(1, [](int p) { return p == 0; }), 0);
        QCOMPARE(index.find(1, [](int p) { return p == 1; }), 1);
        index.clear();
        QCOMPARE(index.size(), 0);
        QCOMPARE(index.find(1, [](int) { return true; }), -1);
    }
};

QTEST_APPLESS_MAIN(SelectorIndexTest)
#include "test_selectorindex.moc"

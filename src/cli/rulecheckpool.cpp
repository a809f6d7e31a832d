/*
 * Checks a table's rules on several threads and hands the text back in table order. Each worker
 * takes the next block number from a shared counter, checks and formats its rows, and stores the
 * outcome in that block's slot. The calling thread waits for the slots one after another and
 * writes each text. One mutex guards the counter, the slots and the stop flag; a second guards the
 * font catalogue. A block that needs the platform ends the run, and its first row is returned as
 * the place to go on from.
 */
#include "rulecheckpool.h"

#include "layers.h"
#include "rulecheckmemo.h"
#include "styletable.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;

namespace {

// Asks for the class by its name, so no GUI header is needed here. Without an application object
// the answer is false.
bool platformIsUp()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication");
}

// The catalogue as one thread of the pool asks it: every question under the lock that all
// threads share. A question for Qt's font database, which the platform gives, is noted and
// answered with nothing: that thread's block is checked again on the caller's thread.
class WorkerCatalogue : public FontCatalogue
{
public:
    WorkerCatalogue(const FontCatalogue &fonts, std::mutex &lock) : m_fonts(fonts), m_lock(lock) {}

    bool wantedPlatform() const { return m_wantedPlatform; }

    QString installedFamily(QStringView name) const override
    {
        const std::lock_guard locked(m_lock);
        if (wantsPlatform())
            return {};
        return m_fonts.installedFamily(name);
    }
    QStringList screenFamilies() const override
    {
        const std::lock_guard locked(m_lock);
        if (wantsPlatform())
            return {};
        return m_fonts.screenFamilies();
    }
    std::optional<FaceMetrics> faceMetrics(QStringView face) const override
    {
        const std::lock_guard locked(m_lock);
        if (wantsPlatform())
            return std::nullopt;
        return m_fonts.faceMetrics(face);
    }
    QString genericFace(QStringView generic) const override
    {
        // This question and those below are passed on without looking at the platform, so they
        // never set the flag.
        const std::lock_guard locked(m_lock);
        return m_fonts.genericFace(generic);
    }
    FaceMatch matchFamily(QStringView name) const override
    {
        const std::lock_guard locked(m_lock);
        return m_fonts.matchFamily(name);
    }
    QString systemFace() const override
    {
        const std::lock_guard locked(m_lock);
        return m_fonts.systemFace();
    }
    std::optional<SheetFace> sheetFace(QStringView family,
                                       const SheetFonts::Request &request) const override
    {
        const std::lock_guard locked(m_lock);
        return m_fonts.sheetFace(family, request);
    }
    QStringList sheetFamilies() const override
    {
        const std::lock_guard locked(m_lock);
        return m_fonts.sheetFamilies();
    }

private:
    // Whether a question that only the platform answers finds it down; notes it then.
    bool wantsPlatform() const
    {
        const bool down = !platformIsUp();
        // The flag is never cleared, so one look after a check tells whether a question anywhere
        // inside it went unanswered.
        m_wantedPlatform = m_wantedPlatform || down;
        return down;
    }

    const FontCatalogue &m_fonts;
    std::mutex &m_lock;
    mutable bool m_wantedPlatform = false;
};

struct Slot
{
    enum class State { Waiting, Done, WantsPlatform };
    State state = State::Waiting;
    QString text;
    bool found = false;
};

} // namespace

int RuleCheckPool::threadsFor(const StyleTable &table)
{
    if (table.Count() < leastRules || platformIsUp())
        return 0;
    // Eight processors give 4 threads; one gives 0, as a lone worker would gain nothing over the
    // caller.
    const int threads = std::min(QThread::idealThreadCount(), 4);
    return threads < 2 ? 0 : threads;
}

int RuleCheckPool::run(const StyleTable &table, const FontCatalogue &fonts, int threads,
                       const Format &format, const Write &write)
{
    const int rules = table.Count();
    // Rounded up, so a partly filled last block counts: 2049 rules give (2049 + 511) / 512 = 5
    // blocks, the last with one rule.
    const int blocks = (rules + blockRules - 1) / blockRules;
    // The blocks that may wait to be written: enough to keep every thread busy.
    const int window = 2 * threads;
    std::mutex lock;
    std::condition_variable changed;
    std::mutex fontsLock;
    std::vector<Slot> results(static_cast<size_t>(blocks));
    int next = 0;
    int written = 0;
    bool stop = false;

    const auto work = [&] {
        WorkerCatalogue catalogue(fonts, fontsLock);
        RuleCheck::Memo memo(catalogue);
        for (;;) {
            int block = 0;
            {
                std::unique_lock locked(lock);
                // With 4 threads the window is 8: blocks 0 to 7 may be taken at once, and block 8
                // waits until the caller has collected block 0.
                changed.wait(locked,
                             [&] { return stop || next >= blocks || next < written + window; });
                if (stop || next >= blocks)
                    return;
                block = next++;
            }
            Slot done;
            done.state = Slot::State::Done;
            const int end = std::min(rules, (block + 1) * blockRules);
            for (int row = block * blockRules; row < end; ++row) {
                const RuleCheck::Result &result = memo.check(table.row(row));
                // Looked at before formatting, since a result built on an empty answer must not
                // reach the report. The caller repeats the whole block, so rows already formatted
                // are dropped.
                if (catalogue.wantedPlatform()) {
                    done.state = Slot::State::WantsPlatform;
                    break;
                }
                done.found = done.found || !result.findings.isEmpty();
                format(done.text, row, result);
            }
            const bool ended = done.state == Slot::State::WantsPlatform;
            {
                const std::lock_guard locked(lock);
                results[size_t(block)] = std::move(done);
            }
            // Workers and the writing thread wait on the same condition for different things, so
            // all are woken; waking one could pick a thread that cannot go on.
            changed.notify_all();
            // Its memo may hold a result of a check that lacked the face's measures.
            if (ended)
                return;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads));
    // There must be at least one thread when the table has rules, or the wait for block 0 would
    // never end.
    for (int k = 0; k < threads; ++k)
        pool.emplace_back(work);

    int goOnFrom = rules;
    for (int block = 0; block < blocks; ++block) {
        Slot slot;
        {
            std::unique_lock locked(lock);
            changed.wait(locked,
                         [&] { return results[size_t(block)].state != Slot::State::Waiting; });
            if (results[size_t(block)].state == Slot::State::WantsPlatform) {
                // If block 3 stops the run, this is row 1536; blocks 0 to 2 have been written by
                // then.
                goOnFrom = block * blockRules;
                stop = true;
            } else {
                slot = std::move(results[size_t(block)]);
                written = block + 1;
            }
        }
        changed.notify_all();
        if (goOnFrom != rules)
            break;
        // Called outside the lock, so that workers go on checking during a slow write.
        write(slot.text, slot.found);
    }
    // The workers use this function's locals by reference, so all must end before it returns.
    // After a stop, one in the middle of a block finishes it first.
    for (std::thread &thread : pool)
        thread.join();
    return goOnFrom;
}

} // namespace orvanta::cli

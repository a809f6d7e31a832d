#pragma once

#include "fontcatalogue.h"
#include "layers.h"
#include "rulecheck.h"

#include <QString>

#include <functional>

namespace orvanta::model {
class StyleTable;
}

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;

// Checks the rules of a large table on several threads, a block of rules at a time, and
// hands the text of each block to the caller in the order of the rules, so that the report
// is the one a single thread writes. At most a few blocks wait to be written: the report
// is never held whole.
//
// The font catalogue is asked under a lock, each thread keeping its own memo. A check that
// wants Qt's font database (the measures of a face), which needs the platform, which only
// the program's own thread may bring up, ends the pool at its block: the caller goes on
// alone from there.
class RuleCheckPool
{
public:
    // Appends the report of one rule (its row in the table) to out; called on the pool's
    // threads, so it may read only what no thread changes.
    using Format = std::function<void(QString &out, int row, const RuleCheck::Result &result)>;
    // Takes the report of the rules before the next block, and whether any has a finding;
    // called on the caller's thread.
    using Write = std::function<void(const QString &text, bool found)>;

    // The threads the pool takes for the table: none for a small table, which costs less
    // than the threads, and none once the platform is up, whose font database the pool
    // does not ask; none on a machine of one processor.
    static int threadsFor(const StyleTable &table);

    // Checks the rules from the first on; returns the row from which the caller checks the
    // rest alone (the count of rules when every rule was checked and written).
    static int run(const StyleTable &table, const FontCatalogue &fonts, int threads,
                   const Format &format, const Write &write);

    // The rules a block holds, and the least rules that take several threads.
    static constexpr int blockRules = 512;
    static constexpr int leastRules = 4 * blockRules;
};

} // namespace orvanta::cli

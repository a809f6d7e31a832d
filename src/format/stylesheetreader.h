#pragma once

#include "documentstate.h"
#include "layers.h"
#include "outcome.h"
#include "styletable.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

// What a read found beside the rows and the additional text.
struct LoadReport
{
    // Rule lines whose selector repeats an earlier one: moved to the additional text.
    int movedRules = 0;
    // Head statements of the additional text that shared their line with what follows
    // them: each got a line break after it (breakHeadLines).
    int brokenHeadLines = 0;
    // Only when asked for (RuleLines::Noted): the 1-based line in the file of each row
    // read, in table order.
    std::optional<QList<int>> ruleLines;
    // The threads that read the rule lines: 1 when the caller's read them alone.
    int threads = 1;
};

// Whether a read notes the line in the file of each row.
enum class RuleLines { Skipped, Noted };

// How a read shares the rule lines among threads, each taking slices of about sliceBytes:
// 0 for both lets the machine decide, and reads a small file on the caller's thread; 1
// thread reads them all on the caller's; more read any file so. Whatever it is, a read
// gives the same rows, texts and failures.
struct ReadThreads
{
    int threads = 0;
    qsizetype sliceBytes = 0;
};

// Whether the rows of a UTF-8 file keep the bytes of their lines where a write would give
// them again: the next write copies them instead. They hold the file's bytes in memory as
// long as any of them lives; a read that writes nothing drops them.
enum class LineBytes { Kept, Dropped };

// Reads the file at path into the table and the additional text. The caller has emptied
// both. On failure the rows read so far stay in the table and the additional text is
// left alone; nothing is shown, and the failure says why.
orvanta::model::Outcome<LoadReport> LoadStyleSheet(const QString &path, StyleTable &table,
                                                   DocumentState &doc,
                                                   RuleLines ruleLines = RuleLines::Skipped,
                                                   ReadThreads threads = {},
                                                   LineBytes lineBytes = LineBytes::Kept);

} // namespace orvanta::format

#pragma once

#include "documentstate.h"
#include "styletable.h"

#include <QList>
#include <QString>

#include <optional>

struct LoadReport
{
    // Why the read failed, for the user.
    QString failure;
    // Rule lines whose selector repeats an earlier one: moved to the additional text.
    int movedRules = 0;
    // Head statements of the additional text that shared their line with what follows
    // them: each got a line break after it (breakHeadLines).
    int brokenHeadLines = 0;
    // Asked for by setting it to an empty list before the read: the 1-based line in the
    // file of each row read, in table order.
    std::optional<QList<int>> ruleLines;
};

// Reads the file at path into the table and the additional text. The caller has emptied
// both. On failure the rows read so far stay in the table and the additional text is
// left alone; nothing is shown, and the report says why.
bool LoadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc,
                    LoadReport *report = nullptr);

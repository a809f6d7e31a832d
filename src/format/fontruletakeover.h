#pragma once

#include "layers.h"
#include "stylerule.h"
#include "styletable.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

// Moving the rules of the additional text that the table can hold exactly into the table.
// A rule moves only when the line Save writes for it gives a browser the same declarations,
// and moving it before the rest of the additional text changes no winner of the cascade:
// the page then computes the same styles as before.
namespace FontRuleTakeOver {

struct Entry
{
    enum class Status {
        // Moves into the table.
        Taken,
        // Could move, but the user keeps it in the additional text.
        Declined,
        // Could move, but its selector is the table's already (or that of a rule taken
        // before it): it stays where it is, with a note.
        Held,
        // Stays, for the reason given.
        NotTaken,
    };

    Status status = Status::NotTaken;
    // The selector as it stands, or the at-rule's name.
    QString selector;
    // The line it begins on, from 1.
    int line = 1;
    // Why it stays (NotTaken), or the note about it (Held); empty otherwise.
    QString reason;
    // The row it becomes, for a rule that can move (Taken, Declined).
    StyleRule row;
    // The text that leaves the additional text when it moves: the rule, its comment, and
    // the line break of a line it has to itself.
    qsizetype removeStart = 0;
    qsizetype removeEnd = 0;

    // Whether the user can tick or untick it.
    bool choosable() const { return status == Status::Taken || status == Status::Declined; }
};

// Every rule of the additional text, in its order (the rules inside @media and other
// at-rules one by one), with what the move does with it. declined holds the positions in
// the list of the rules the user keeps back; every rule after them is weighed against them
// as against any other rule that stays.
QList<Entry> analyse(QStringView additionalText, const StyleTable &table,
                     const QSet<int> &declined = {});

struct Move
{
    // The new rows, in the order the rules stood; appended to the table.
    QList<StyleRule> rows;
    QString additionalText;
};

// The rows and the additional text once the Taken entries have moved.
Move move(QStringView additionalText, const QList<Entry> &entries);

} // namespace FontRuleTakeOver

} // namespace orvanta::format

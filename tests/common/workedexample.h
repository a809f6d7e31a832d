/*
 * Fills a caller's style table with three fixed rules that a test can then work on. Each rule is
 * built by ruleOf from a tag, a style name and a list of field texts, and goes to AddStyle in the
 * order h1, p, td. The table is not emptied first, so a caller that wants just these three passes
 * an empty one.
 */
#pragma once

#include "stylerules.h"
#include "styletable.h"

#include <QString>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

// The three rules of the file format's worked example.
inline void addWorkedExampleRules(StyleTable &table)
{
    using orvanta::model::Field;
    table.AddStyle(ruleOf(QStringLiteral("h1"), QStringLiteral("title"),
                          {{Field::FontFamily, QStringLiteral("Arial,Helvetica")},
                           {Field::FontSize, QStringLiteral("18")},
                           {Field::FontWeight, QStringLiteral("bold")},
                           {Field::FontColor, QStringLiteral("#000080")},
                           {Field::Comment, QStringLiteral("Page title")}}));
    // The fields not listed, here the weight and the comment, stay empty. Numbers are given as
    // text without a unit, and the family name holds spaces without quotes.
    table.AddStyle(ruleOf(QStringLiteral("p"), QStringLiteral("note"),
                          {{Field::FontFamily, QStringLiteral("Times New Roman")},
                           {Field::FontSize, QStringLiteral("10")},
                           {Field::FontStyle, QStringLiteral("italic")},
                           {Field::FontDecoration, QStringLiteral("underline")},
                           {Field::LineHeight, QStringLiteral("14")},
                           {Field::LetterSpacing, QStringLiteral("normal")},
                           {Field::WordSpacing, QStringLiteral("2")},
                           {Field::FontColor, QStringLiteral("#333333")},
                           {Field::BGColor, QStringLiteral("#ffffcc")}}));
    // The size here is a keyword, where the other two rules give a number, and no colour is set.
    table.AddStyle(ruleOf(QStringLiteral("td"), QStringLiteral("small"),
                          {{Field::FontFamily, QStringLiteral("Verdana")},
                           {Field::FontSize, QStringLiteral("x-small")},
                           {Field::Comment, QStringLiteral("Table cells")}}));
}

#pragma once

#include "field.h"

#include <QStringView>
#include <Qt>
#include <QtGlobal>

#include <array>

namespace orvanta::model {

// What the program knows of one field: the property the file declares it with (none for
// the comment), the caption and look of its column in the list, and whether it is a
// measure, whose numeric text is rounded when stored and written with "pt".
struct FieldFacts
{
    Field field;
    QStringView property;
    const char *header;
    Qt::Alignment alignment;
    int widthTwips;
    bool measure;
};

// The selector's column, the list's first, before the fields'.
inline constexpr const char *selectorHeader =
    QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Style Name");
inline constexpr Qt::Alignment selectorAlignment = Qt::AlignLeft;
inline constexpr int selectorWidthTwips = 1000;

// In the order of the fields.
inline constexpr std::array<FieldFacts, FieldCount> fieldFacts = {{
    {Field::FontFamily, u"font-family",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Font Family"), Qt::AlignLeft, 1200, false},
    {Field::FontSize, u"font-size", QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Font Size"),
     Qt::AlignRight, 1000, true},
    {Field::FontWeight, u"font-weight",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Font Weight"), Qt::AlignHCenter, 1200,
     false},
    {Field::FontStyle, u"font-style",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Font Style"), Qt::AlignHCenter, 1000, false},
    {Field::FontDecoration, u"text-decoration",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Decoration"), Qt::AlignHCenter, 1000, false},
    {Field::LineHeight, u"line-height",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Line Height"), Qt::AlignRight, 1200, true},
    {Field::LetterSpacing, u"letter-spacing",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Letter Spacing"), Qt::AlignRight, 1400,
     true},
    {Field::WordSpacing, u"word-spacing",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Word Spacing"), Qt::AlignRight, 1440, true},
    {Field::FontColor, u"color", QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Color"),
     Qt::AlignLeft, 1000, false},
    {Field::BGColor, u"background-color",
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "BG Color"), Qt::AlignLeft, 1000, false},
    {Field::Comment,
     {},
     QT_TRANSLATE_NOOP("orvanta::ui::StyleListModel", "Comment"),
     Qt::AlignLeft,
     4000,
     false},
}};

constexpr bool factsFollowTheFields()
{
    for (int i = 0; i < FieldCount; ++i) {
        if (fieldFacts[size_t(i)].field != allFields[size_t(i)])
            return false;
    }
    return true;
}
static_assert(factsFollowTheFields(), "fieldFacts must list the fields in their order");

constexpr const FieldFacts &factsOf(Field field)
{
    return fieldFacts[size_t(fieldIndex(field))];
}

// The fields whose numeric texts are rounded when stored and written with "pt".
constexpr bool isMeasureField(Field field)
{
    return factsOf(field).measure;
}

} // namespace orvanta::model

/*
 * Shows a list of font names, each in its own face where that face can draw the name, with lines
 * between groups of rows. The base class's paint reaches the virtual initStyleOption, which puts
 * the font from faceFor into the option. The faces found sit in a cache that belongs to one list
 * font, and const methods fill it while drawing.
 */
#include "fontfacedelegate.h"
#include "layers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>
#include <QStyle>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

FontFaceDelegate::FontFaceDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

std::optional<QFont> FontFaceDelegate::faceFor(const QString &family, const QFont &base) const
{
    // Every kept face is a copy of base with another family, so one made for an earlier list font
    // would have the wrong size or style.
    const QString baseKey = base.key();
    if (baseKey != m_baseKey) {
        m_faces.clear();
        m_baseKey = baseKey;
    }
    // An empty optional is an answer too: a family that cannot draw its own name is not tried
    // again.
    const auto kept = m_faces.constFind(family);
    if (kept != m_faces.constEnd())
        return *kept;

    QFont face(base);
    face.setFamilies({family});
    // The face that draws the text: the family's own, or the platform's stand-in for a
    // name it does not know, which the check below judges the same way.
    const QRawFont raw = QRawFont::fromFont(face);
    std::optional<QFont> result = face;
    // A symbol font answers for the letters of a name with its symbols, which it keeps
    // at their codes.
    if (!raw.isValid() ||
        QFontDatabase::writingSystems(raw.familyName()).contains(QFontDatabase::Symbol)) {
        result.reset();
    } else {
        // Whole code points are tested, so a character made of two UTF-16 units is looked up as
        // one. A single missing glyph sends the row back to the list's font.
        for (const char32_t c : family.toUcs4()) {
            if (!QChar::isSpace(c) && !raw.supportsCharacter(c)) {
                result.reset();
                break;
            }
        }
    }
    m_faces.insert(family, result);
    return result;
}

QSize FontFaceDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // The qualified call passes by the override below: the row is measured in the list's font, and
    // no face is looked up for it.
    QStyledItemDelegate::initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
}

void FontFaceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!index.data(SeparatorRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int y = option.rect.center().y();
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.left() + 2, y, option.rect.right() - 2, y);
    painter->restore();
}

void FontFaceDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A valid but empty value still marks a generic family: its name stays alone, in the list's
    // font.
    if (const QVariant generic = index.data(GenericFaceRole); generic.isValid()) {
        const QString face = generic.toString();
        if (!face.isEmpty())
            option->text = tr("%1 — %2", "a generic font family and the face it gives")
                               .arg(option->text, face);
        return;
    }
    const QVariant sheet = index.data(SheetFaceRole);
    if (const std::optional<QFont> face =
            faceFor(sheet.isValid() ? sheet.toString() : option->text, option->font))
        option->font = *face;
}

} // namespace orvanta::ui

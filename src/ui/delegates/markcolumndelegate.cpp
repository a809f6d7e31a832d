#include "markcolumndelegate.h"
#include "layers.h"

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

void MarkColumnDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    // The view's icon size, before an icon's own size replaces it: every row takes the same.
    const QSize room = option->decorationSize;
    QStyledItemDelegate::initStyleOption(option, index);
    // A null icon draws nothing but is laid out as a decoration of that size.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = room;
}

} // namespace orvanta::ui

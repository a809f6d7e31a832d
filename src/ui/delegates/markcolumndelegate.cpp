#include "markcolumndelegate.h"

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

#pragma once
#include "layers.h"

#include <QStyledItemDelegate>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// Draws a column whose rows may carry a mark (the main list's selectors with a warning):
// every row keeps the mark's room, so that the texts line up in one column whether their
// row is marked or not.
class MarkColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace orvanta::ui

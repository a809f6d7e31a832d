#pragma once
#include "layers.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// Draws each row of a list of font names in the face it names, at the list's own size, or
// in the list's font where that face has no glyphs for the name (a symbol font, a name in
// a script the face lacks). A face is looked up when its row is first drawn and kept: a
// list of a thousand families costs the rows on screen. Every row keeps the height of the
// list's font, so that the list lays out without looking at a face.
class FontFaceDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // A row whose data holds a face for this role names a generic family: it is drawn in the
    // list's font, with that face beside the name ("serif — DejaVu Serif"), since a
    // generic family's face can be unreadable at the list's size.
    static constexpr int GenericFaceRole = Qt::UserRole + 1;
    // A row for which this role is true is a line between two groups of rows.
    static constexpr int SeparatorRole = Qt::UserRole + 2;
    // A row whose data holds a family for this role names a family of the style sheet's
    // own fonts, drawn in that family of the platform (the name the loaded file gives).
    static constexpr int SheetFaceRole = Qt::UserRole + 3;

    explicit FontFaceDelegate(QObject *parent = nullptr);

    // The font that a row naming family is drawn in, for a list whose font is base:
    // nothing where it is drawn in base.
    std::optional<QFont> faceFor(const QString &family, const QFont &base) const;
    // How many faces have been looked up since the list's font was last set.
    qsizetype facesLookedUp() const { return m_faces.size(); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    mutable QHash<QString, std::optional<QFont>> m_faces;
    // The list's font that the kept faces were made for.
    mutable QString m_baseKey;
};

} // namespace orvanta::ui

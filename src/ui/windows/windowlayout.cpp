/*
 * Turns the rows of a layout table into child widgets and finds them again by object name.
 * createControls checks a row, creates its widget under the root or an earlier frame, then names
 * and places it; control and captionsFit rely on those names afterwards. Places pass from twips to
 * pixels at the logical resolution of the window handed in. A faulty row or a failed lookup ends
 * the program through stop, so callers get no null pointer to handle.
 */
#include "windowlayout.h"

#include "captionfont.h"
#include "colorswatch.h"
#include "frmwrite.h"
#include "layers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <limits>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace Twips {

int toPixelsX(const QWidget *w, int twips)
{
    // At 96 dpi a pixel is 15 twips, so 6015 twips give 401 pixels.
    return qRound(twips * w->logicalDpiX() / 1440.0);
}

int toPixelsY(const QWidget *w, int twips)
{
    return qRound(twips * w->logicalDpiY() / 1440.0);
}

QRect toPixels(const QWidget *w, const QRect &twips)
{
    const int left = toPixelsX(w, twips.left());
    const int top = toPixelsY(w, twips.top());
    // The right edge is left plus width, since QRect::right() lies one unit short of it. Each edge
    // is rounded by itself and the size is their difference: at 96 dpi, left 20 and width 20 give
    // edges 1 and 3, so 2 pixels, though 20 twips alone round to 1. A neighbour starting at 40
    // also begins at pixel 3.
    const int right = toPixelsX(w, twips.left() + twips.width());
    const int bottom = toPixelsY(w, twips.top() + twips.height());
    return QRect(left, top, right - left, bottom - top);
}

int fromPixelsX(const QWidget *w, int pixels)
{
    // Not an exact inverse of toPixelsX: at 96 dpi, 20 twips become 1 pixel, which comes back as
    // 15.
    return qRound(pixels * 1440.0 / w->logicalDpiX());
}

int fromPixelsY(const QWidget *w, int pixels)
{
    return qRound(pixels * 1440.0 / w->logicalDpiY());
}

} // namespace Twips

namespace {

// A fault of a layout table is a fault of the program, found the first time the window
// opens: the program stops there, in every build, with the window and the row named,
// before anything can use a control that is not there.
[[noreturn]] void stop(const QWidget *root, QStringView name, const QString &what)
{
    // The window is known here by its object name, so that must be set before its controls are
    // created.
    qFatal("Layout of %s: control \"%s\" %s", qPrintable(root->window()->objectName()),
           qPrintable(name.toString()), qPrintable(what));
}

// A text box keeps the height its row gives it, which leaves a line of the program's font
// inside the default style's frame. A style that frames boxes more widely (Adwaita) would
// clip the descenders: there the text takes what it lacks from the frame's margins.
class SingleLineBox : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void changeEvent(QEvent *event) override
    {
        // A new font or style can change the height needed or the height left while the box keeps
        // its size, so no resize event would bring the margins up to date.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fitTextMargins();
        QLineEdit::changeEvent(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        fitTextMargins();
        QLineEdit::resizeEvent(event);
    }

private:
    void fitTextMargins()
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        // The style option carries no text margins, so margins set by an earlier call don't
        // distort this measurement.
        const int inside =
            style()->subElementRect(QStyle::SE_LineEditContents, &option, this).height();
        const int missing = std::max(0, fontMetrics().height() - inside);
        QMargins margins = textMargins();
        // Negative margins let the text reach into the frame, the odd pixel going to the top: a
        // font height of 17 with 14 inside lacks 3, giving -2 above and -1 below. With nothing
        // lacking both return to 0.
        margins.setTop(-(missing - missing / 2));
        margins.setBottom(-(missing / 2));
        if (margins != textMargins())
            setTextMargins(margins);
    }
};

// Must name the same kinds whose constructors are given row.caption in create; createControls
// refuses a caption on the others, which would otherwise be dropped silently.
bool hasCaption(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::Button:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
    case ControlKind::Frame:
        return true;
    default:
        return false;
    }
}

QWidget *create(const LayoutRow &row, QWidget *parent)
{
    switch (row.kind) {
    case ControlKind::Label:
        return new QLabel(row.caption, parent);
    case ControlKind::Picture: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return picture;
    }
    case ControlKind::TextBox: {
        auto *box = new SingleLineBox(parent);
        // A text box keeps every character of its text, however long: Qt's default of
        // 32767 would cut a long field or file name.
        box->setMaxLength(std::numeric_limits<int>::max());
        return box;
    }
    case ControlKind::TextArea:
        return new AdditionalTextEdit(parent);
    case ControlKind::Button:
        return new QPushButton(row.caption, parent);
    case ControlKind::OptionButton:
        return new QRadioButton(row.caption, parent);
    case ControlKind::CheckBox:
        return new QCheckBox(row.caption, parent);
    case ControlKind::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(false);
        return combo;
    }
    case ControlKind::List:
        return new QListWidget(parent);
    case ControlKind::ListView:
        return new QTreeView(parent);
    case ControlKind::Frame:
        return new QGroupBox(row.caption, parent);
    case ControlKind::ColorSwatch:
        return new ColorSwatch(parent);
    case ControlKind::ToolBar:
        return new QToolBar(parent);
    case ControlKind::Line:
        return new QFrame(parent);
    }
    // Every kind returns from its own case. A new ControlKind needs one too, because running on to
    // this point is undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

namespace WindowLayout {

void createControls(QWidget *window, QWidget *root, const LayoutTable &table)
{
    for (const LayoutRow &row : table) {
        if (row.name.isEmpty())
            stop(root, row.name, QStringLiteral("has no name"));
        // The search covers everything below root, not just this table's rows, so a second table
        // put into the same root needs names of its own.
        if (root->findChild<QWidget *>(row.name))
            stop(root, row.name, QStringLiteral("is named twice"));
        if (!row.caption.isEmpty() && !hasCaption(row.kind))
            stop(root, row.name, QStringLiteral("is of a kind that shows no caption"));
        QWidget *parent = root;
        if (!row.parent.isEmpty()) {
            // Finds only frames already created, at any depth, so a frame may itself stand in an
            // earlier frame.
            parent = root->findChild<QGroupBox *>(row.parent);
            if (!parent)
                stop(root, row.name,
                     QStringLiteral("stands in \"%1\", which is no frame before it")
                         .arg(row.parent));
        }
        QWidget *w = create(row, parent);
        w->setObjectName(row.name);
        w->setGeometry(pixelPlace(window, row));
    }
}

QRect pixelPlace(const QWidget *window, const LayoutRow &row)
{
    QRect place = Twips::toPixels(window, row.twips);
    // A line's height in twips could round to 0 pixels and vanish, or to several; the top edge
    // stays where the row puts it.
    if (row.kind == ControlKind::Line)
        place.setHeight(1);
    return place;
}

QWidget *control(const QWidget *root, QStringView name)
{
    if (QWidget *w = root->findChild<QWidget *>(name.toString()))
        return w;
    // stop doesn't return, so the result is never null and callers use it unchecked.
    stop(root, name, QStringLiteral("is not there"));
}

// Gives the control template in the header a way to stop, which is local to this source file.
void stopForWrongClass(const QWidget *root, QStringView name, const char *className)
{
    stop(root, name, QStringLiteral("is no %1").arg(QLatin1StringView(className)));
}

bool captionsFit(const QWidget *window, const QWidget *root, const LayoutTable &table)
{
    for (const LayoutRow &row : table) {
        // Measures against the place the table gives, not the control's present geometry, so a
        // resized window doesn't change the places tested. The controls must exist already, as
        // control stops the program for a missing one.
        if (!row.caption.isEmpty() &&
            !captionFits(control(root, row.name), pixelPlace(window, row)))
            return false;
    }
    return true;
}

} // namespace WindowLayout

} // namespace orvanta::ui

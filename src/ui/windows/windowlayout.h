#pragma once
#include "layers.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QWidget>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The windows are built from layout tables: a row for each control, giving its kind, its
// object name, its caption, its place in twips and the frame it stands in. One factory
// creates every control of a table; the windows then connect them and give them their
// special settings.

// Places are given in twips: 1440 twips make one inch at the screen's logical resolution.
// Every conversion between twips and pixels of the program is one of these.
namespace Twips {

int toPixelsX(const QWidget *w, int twips);
int toPixelsY(const QWidget *w, int twips);
// The left and top edges, and the right and bottom edges too, so that neighbours stay flush.
QRect toPixels(const QWidget *w, const QRect &twips);
int fromPixelsX(const QWidget *w, int pixels);
int fromPixelsY(const QWidget *w, int pixels);

} // namespace Twips

// The kinds of control that a layout table creates.
enum class ControlKind {
    Label,        // QLabel showing its caption
    Picture,      // QLabel showing an image at its top left corner
    TextBox,      // QLineEdit that keeps a text of any length
    TextArea,     // AdditionalTextEdit, the box of a text of many lines
    Button,       // QPushButton
    OptionButton, // QRadioButton
    CheckBox,     // QCheckBox
    ComboBox,     // QComboBox offering a fixed list to choose from
    List,         // QListWidget
    ListView,     // QTreeView showing rows in columns
    Frame,        // QGroupBox with its caption as title; the parent of the rows that name it
    ColorSwatch,  // ColorSwatch
    ToolBar,      // QToolBar
    Line,         // QFrame one pixel high, whatever its height in twips: a drawn line
};

// One row of a window's layout table.
struct LayoutRow
{
    ControlKind kind;
    QString name;
    // Empty for the kinds without a caption.
    QString caption;
    // Relative to its parent.
    QRect twips;
    // The name of the frame it stands in, an earlier row of the table; empty for the
    // window's client area.
    QString parent = {};
};

using LayoutTable = QList<LayoutRow>;

namespace WindowLayout {

// Creates every control of the table, in the table's order (which is the order of the
// keyboard focus unless the window sets another): of its kind, with its name and caption,
// in its parent under root (the window's client area), at its place for the window's
// resolution. A row that names no frame before it as its parent, a name given twice and a
// caption on a kind that shows none stop the program with a message that names the row.
void createControls(QWidget *window, QWidget *root, const LayoutTable &table);

// The place of the row's control in pixels, in its parent.
QRect pixelPlace(const QWidget *window, const LayoutRow &row);

// The control of that name under root; stops the program, naming it, when there is none.
QWidget *control(const QWidget *root, QStringView name);

[[noreturn]] void stopForWrongClass(const QWidget *root, QStringView name, const char *className);

// The control of that name under root, which must be a T; stops the program, naming the
// control, when there is none or when it is of another class.
template <class T> T *control(const QWidget *root, QStringView name)
{
    if (T *typed = qobject_cast<T *>(control(root, name)))
        return typed;
    stopForWrongClass(root, name, T::staticMetaObject.className());
}

// True when every caption of the table is shown whole in its control's place.
bool captionsFit(const QWidget *window, const QWidget *root, const LayoutTable &table);

} // namespace WindowLayout

} // namespace orvanta::ui

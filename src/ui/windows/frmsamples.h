#pragma once

#include "layers.h"
#include "samplepdf.h"
#include "stylesample.h"
#include "windowlayout.h"
#include "windowsystem.h"

#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

#include <utility>

namespace orvanta::model {
class DocumentState;
}
namespace orvanta::css {
class FontCatalogue;
}
class QItemSelectionModel;
class QProgressDialog;
class QPushButton;
class QTimer;
namespace orvanta::ui {
class StyleListModel;
}
namespace orvanta::model {
class StyleTable;
}
namespace orvanta::commands {
class UserSettings;
}

namespace orvanta::model {
class StyleRule;
}

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// Draws one line of the specimen: the selector in the program's face, the sample text in
// the rule's style, and a warning mark when the check has something to say about the rule.
// The rows are the table's own; nothing of them is copied. Every line's size is measured
// when the view asks for it, which it does for the lines it shows.
class SpecimenDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SpecimenDelegate(const StyleTable &table, const FontCatalogue &fonts, QString sampleText,
                     QObject *parent = nullptr);

    const QString &sampleText() const { return m_sampleText; }

    // The space above and below a line's contents, and between its columns, in pixels.
    static constexpr int padding = 4;
    // The width of the selector's column, in pixels; at most a third of the line.
    static constexpr int selectorWidth = 160;
    // The width of the warning mark's column, in pixels.
    static constexpr int markWidth = 24;

    // The check's findings about the rule, one text each; empty when there are none.
    QStringList findings(const QModelIndex &index) const;

    // The same line drawn and measured in a box of the given width; font is the program's
    // face for the selector.
    qreal lineHeight(const orvanta::model::StyleRule &rule, const QFont &font, qreal width) const;
    void paintLine(QPainter &painter, const QRectF &rect, const orvanta::model::StyleRule &rule,
                   const QFont &font, const QColor &selectorColour, bool marked,
                   const QWidget *widget) const;
    // Makes the sample of the table's row, on a line of the given width, ready before it
    // is drawn on a device of the given pixel ratio; true when it was made now, false when
    // it was ready or there is no such row.
    bool prepareLine(int row, qreal width, qreal devicePixelRatio) const;
    // True when that line is ready to be drawn.
    bool isLinePrepared(int row, qreal width) const;
    // Keeps the samples of this many lines ready: the page's and those of the pages around.
    void keepPreparedLines(int lines) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    struct Columns
    {
        QRectF selector;
        QRectF sample;
        QRectF mark;
    };
    Columns columns(const QRectF &line) const;

    const StyleTable &m_table;
    const FontCatalogue &m_catalogue;
    QString m_sampleText;
    // One font cache for every line of the window.
    mutable SampleFonts m_fonts;
    mutable PreparedSamples m_prepared{m_fonts};
};

// The specimen's lines. They differ in height, and the tree view finds where a line stands
// by measuring every line from the top of the view down or up to it: a row selected or made
// current at the other end of 100,000 lines, from either list, had every line measured only
// to repaint nothing. Here a line off screen has no rectangle, as it shows nowhere.
class SpecimenList : public QTreeView
{
    Q_OBJECT

public:
    explicit SpecimenList(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;

    // The rows that a page up or down would show next: a page below and a page above the
    // rows on screen, the nearest first.
    QList<int> nextRows() const;

protected:
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The first and the last row on screen; first > last when none is.
    std::pair<int, int> shownRows() const;
    // Prepares the samples of the next rows a few at a time, while nothing else waits.
    void prepareNextRows();

    QTimer *m_prepare = nullptr;
};

// The specimen: every rule of the style sheet on a line of its own, in the list's order,
// drawn in its style. A second view of the main window's list, over its model and sharing its
// selection, so that it follows every change of the table and a row selected in either is
// selected in both.
class frmSpecimen : public QWidget
{
    Q_OBJECT

public:
    // The view shows model and selects through selection, the main list's; settings, when
    // given, keep the window's size and place between runs.
    frmSpecimen(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                const FontCatalogue &fonts, StyleListModel &model, QItemSelectionModel *selection,
                const QString &sampleText, UserSettings *settings, QWidget *parent = nullptr);
    ~frmSpecimen() override;

    // The client area's size when the settings remember none, in twips.
    static constexpr int clientWidthTwips = 9600;
    static constexpr int clientHeightTwips = 6600;
    static const LayoutTable &layoutTable();

    QTreeView *specimenList() const { return m_lstvwSpecimen; }
    SpecimenDelegate *delegate() const { return m_delegate; }

    // Shows the document's file title in the window's title.
    void showFileTitle();
    // Switches the list with the main window's.
    void setListEnabled(bool enabled);

    // Export PDF...: asks for the file and writes it under a progress dialog that can
    // cancel it, and says so when the write fails.
    void exportPdf();
    // Writes the specimen of every rule, in the list's order, as a PDF; the reason, naming
    // the file, when it cannot be written. Progress, when given, hears of every page.
    orvanta::model::Outcome<SpecimenPdf::Ending>
    writePdf(const QString &path, const SpecimenPdf::ProgressFunction &progress = {}) const;
    // Shows how far an export is in the dialog and lets the windows repaint; false once
    // the user has cancelled it.
    static bool showProgress(QProgressDialog &dialog, const SpecimenPdf::Progress &progress);

    // Where a window frame of the given size goes on a first run, beside the main window's
    // frame main, in the screen's free area available: right of it where it fits there, else
    // left of it, else where it covers the least of it. The frame's top left.
    static QPoint placeBeside(const QRect &main, const QSize &frame, const QRect &available);

    static FileChooserRequest pdfChooser();
    static Message pdfFailureMessage(const QString &reason);

signals:
    // Enter or a double click on a line: the main window modifies the selected rule.
    void modifyRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpList(StyleListModel &model, QItemSelectionModel *selection);
    // Enter or a double click on a line.
    void modify();
    void hideOtherColumns();
    void placeControls();
    void placeBesideMainWindow();
    void rememberGeometry();

    DocumentState &m_doc;
    StyleTable &m_table;
    WindowSystem &m_windows;
    const FontCatalogue &m_fonts;
    UserSettings *m_settings;
    QString m_lastPdf;

    SpecimenList *m_lstvwSpecimen = nullptr;
    QPushButton *m_cmdExportPdf = nullptr;
    SpecimenDelegate *m_delegate = nullptr;
    // Lays the lines out again once the width they wrap at has settled.
    QTimer *m_relayout = nullptr;
    int m_laidOutWidth = -1;
};

} // namespace orvanta::ui

/*
 * Draws the rules of the style table as a list of samples, each line holding a selector, the
 * sample text in the rule's style and a warning mark where the model reports findings, and exports
 * them as a PDF. The window shares its list model, and a selection model when it is given one,
 * with its caller, and a row number means the same rule in the model and in the table. The
 * delegate measures and paints a line from one store of prepared layouts, keyed by style, text and
 * width. After each paint the list fills that store for neighbouring rows in short timer slices. A
 * new viewport width passes through the event filter to a timer that measures the lines again.
 */
#include "frmsamples.h"

#include "documentstate.h"
#include "filereplacer.h"
#include "layers.h"
#include "rulesample.h"
#include "samplepage.h"
#include "stylelistmodel.h"
#include "styletable.h"
#include "usersettings.h"
#include "windowhelpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

using namespace Qt::Literals::StringLiterals;

SpecimenDelegate::SpecimenDelegate(const StyleTable &table, const FontCatalogue &fonts,
                                   QString sampleText, QObject *parent)
    : QStyledItemDelegate(parent), m_table(table), m_catalogue(fonts),
      m_sampleText(std::move(sampleText))
{
}

QStringList SpecimenDelegate::findings(const QModelIndex &index) const
{
    // The list model checks each rule once and keeps the outcome, for both views.
    return index.data(StyleListModel::FindingsRole).toStringList();
}

// Splits a line into selector, sample and mark, from left to right. Measuring, preparing, painting
// and tool tips all take their places from here, so a change to the split reaches them together.
// The selector gets at most a third of the line: 300 wide leaves it no more than 100.
SpecimenDelegate::Columns SpecimenDelegate::columns(const QRectF &line) const
{
    Columns c;
    c.selector =
        QRectF(line.left() + padding, line.top() + padding,
               std::min(qreal(selectorWidth), line.width() / 3), line.height() - 2 * padding);
    c.mark = QRectF(line.right() - markWidth, line.top() + padding, markWidth,
                    line.height() - 2 * padding);
    // The sample takes what is left between the selector and the mark. In a very narrow window
    // that could be zero or negative, so it is held at 1 to give the layout a positive width to
    // wrap at.
    const qreal left = c.selector.right() + 2 * padding;
    c.sample = QRectF(left, line.top() + padding, std::max(qreal(1), c.mark.left() - left),
                      line.height() - 2 * padding);
    return c;
}

// The taller of the wrapped sample and one line of the list's font decides, rounded up so that no
// fraction is cut off, with padding above and below. A sample 30.2 high beside a font 16 high
// gives 31 plus twice the padding.
qreal SpecimenDelegate::lineHeight(const orvanta::model::StyleRule &rule, const QFont &font,
                                   qreal width) const
{
    // Only the widths of the columns are used here, so the line can be passed with no height.
    const Columns c = columns(QRectF(0, 0, width, 0));
    const SampleLayout &layout =
        m_prepared.layout(ruleSampleStyle(rule, m_catalogue), m_sampleText, c.sample.width());
    const qreal sample = layout.size(m_sampleText, c.sample.width()).height();
    return std::ceil(std::max(sample, QFontMetricsF(font).height())) + 2 * padding;
}

// Draws one line in the given rectangle. The layout is asked for with the same style, text and
// width as in lineHeight, so what is drawn fits the height that was measured; the two calls have
// to stay alike.
void SpecimenDelegate::paintLine(QPainter &painter, const QRectF &rect,
                                 const orvanta::model::StyleRule &rule, const QFont &font,
                                 const QColor &selectorColour, bool marked,
                                 const QWidget *widget) const
{
    const Columns c = columns(rect);
    // The font and pen are for the selector alone; restoring the painter before the sample keeps
    // them out of the sample's drawing.
    painter.save();
    painter.setFont(font);
    painter.setPen(selectorColour);
    const QString selector = QFontMetricsF(font).elidedText(
        StyleListModel::displayText(rule.selector()), Qt::ElideRight, c.selector.width());
    painter.drawText(c.selector, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, selector);
    painter.restore();

    const SampleLayout &layout =
        m_prepared.layout(ruleSampleStyle(rule, m_catalogue), m_sampleText, c.sample.width());
    const QSizeF size = layout.size(m_sampleText, c.sample.width());
    // The sample is given its full measured height, not that of the line, which sizeHint may have
    // cut short.
    layout.paint(painter, QRectF(c.sample.topLeft(), QSizeF(c.sample.width(), size.height())),
                 m_sampleText);

    if (marked) {
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const QIcon icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget);
        const qreal side = std::min<qreal>(16, c.mark.width());
        icon.paint(&painter,
                   QRectF(c.mark.center().x() - side / 2, c.mark.top(), side, side).toRect());
    }
}

// Builds the layout of a row before it is painted. True means that a layout was really built now;
// a row outside the table or one that is ready gives false, which lets prepareNextRows skip it
// without looking at the clock.
bool SpecimenDelegate::prepareLine(int row, qreal width, qreal devicePixelRatio) const
{
    if (row < 0 || row >= m_table.Count())
        return false;
    const Columns c = columns(QRectF(0, 0, width, 0));
    const SampleStyle style = ruleSampleStyle(m_table.row(row), m_catalogue);
    if (m_prepared.isPrepared(style, m_sampleText, c.sample.width()))
        return false;
    m_prepared.prepare(style, m_sampleText, c.sample.width(), devicePixelRatio);
    return true;
}

bool SpecimenDelegate::isLinePrepared(int row, qreal width) const
{
    if (row < 0 || row >= m_table.Count())
        return false;
    const Columns c = columns(QRectF(0, 0, width, 0));
    return m_prepared.isPrepared(ruleSampleStyle(m_table.row(row), m_catalogue), m_sampleText,
                                 c.sample.width());
}

void SpecimenDelegate::keepPreparedLines(int lines) const
{
    m_prepared.setCapacity(lines);
}

QSize SpecimenDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_table.Count())
        return {};
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The viewport's width counts, as the single visible column is stretched over it; the option's
    // rectangle serves only when no item view asks.
    const int width = view ? view->viewport()->width() : option.rect.width();
    // The list keeps a line's height in 16 bits: a taller line shows its top.
    constexpr qreal tallestLine = 32767;
    return QSize(width, int(std::min(lineHeight(m_table.row(index.row()), option.font, width),
                                     tallestLine)));
}

// Paints in two layers: the style draws the row's background, selection and focus from an emptied
// item, then paintLine puts the selector, the sample and the mark on top.
void SpecimenDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_table.Count())
        return;
    // The row's background, its selection and its focus as the style draws them.
    QStyleOptionViewItem item = option;
    // This fills the item with the model's text and icon, so both have to be cleared after it;
    // otherwise the style would draw them underneath the line's own content.
    initStyleOption(&item, index);
    item.text.clear();
    // The line draws its own mark at its end, not the list's before the selector.
    item.features &= ~QStyleOptionViewItem::HasDecoration;
    item.icon = QIcon();
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    // This colour reaches only the selector. The sample is painted in its rule's own style, on a
    // selected row too.
    const QColor colour =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    paintLine(*painter, option.rect, m_table.row(index.row()), option.font, colour,
              !findings(index).isEmpty(), widget);
}

bool SpecimenDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The mark tells what the check found; the rest of the line names the rule.
    const Columns c = columns(option.rect);
    QString tip;
    if (c.mark.contains(event->pos()))
        tip = findings(index).join(u'\n');
    // Reached both outside the mark's column and inside it when the rule has no findings, so an
    // unmarked line gives the same tip over its whole width.
    if (tip.isEmpty())
        tip = index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

SpecimenList::SpecimenList(QWidget *parent) : QTreeView(parent)
{
    // With an interval of zero the timer fires once the event loop has dealt with what is waiting,
    // and as a single shot it runs one slice for several paints in a row.
    m_prepare = new QTimer(this);
    m_prepare->setSingleShot(true);
    m_prepare->setInterval(0);
    connect(m_prepare, &QTimer::timeout, this, &SpecimenList::prepareNextRows);
}

void SpecimenList::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    // Once the page is up, the lines the user scrolls to next get ready.
    m_prepare->start();
}

// The rows a page beyond the screen in both directions, nearest first and the one below before the
// one above. With rows 10 to 12 on screen the order is 13, 9, 14, 8, 15, 7; numbers outside the
// model are left out.
QList<int> SpecimenList::nextRows() const
{
    QList<int> rows;
    if (!model())
        return rows;
    const auto [first, last] = shownRows();
    if (first > last)
        return rows;
    const int page = last - first + 1;
    const int count = model()->rowCount(rootIndex());
    for (int k = 1; k <= page; ++k) {
        if (last + k < count)
            rows << last + k;
        if (first - k >= 0)
            rows << first - k;
    }
    return rows;
}

// Prepares neighbouring rows until the slice is used up, then starts the timer again and returns
// to the event loop. The next slice asks for the rows afresh, so it follows a scroll made in
// between and passes quickly over the rows already done.
void SpecimenList::prepareNextRows()
{
    const auto *lines = qobject_cast<const SpecimenDelegate *>(itemDelegate());
    if (!lines)
        return;
    // The lines are as wide as the column, which the view stretches over its width.
    const qreal width = columnWidth(0);
    const qreal ratio = viewport()->devicePixelRatioF();
    // A few at a time, so that a key or a click waits no longer than a frame.
    constexpr qint64 sliceNanoseconds = 4'000'000;
    QElapsedTimer slice;
    slice.start();
    const QList<int> next = nextRows();
    // The lines on screen and those made ready for the pages either side, with room for a
    // page that grows as it scrolls.
    lines->keepPreparedLines(int(next.size()) * 2 + 16);
    for (const int row : next) {
        // The clock is read only after a layout was built, so each slice gets at least one new row
        // done, even if that row alone takes longer than the slice.
        if (lines->prepareLine(row, width, ratio) && slice.nsecsElapsed() >= sliceNanoseconds) {
            m_prepare->start();
            return;
        }
    }
}

// First and last row in sight, both included. An empty list gives 0 and -1, so callers recognise
// it by first being greater than last.
std::pair<int, int> SpecimenList::shownRows() const
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return {0, -1};
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    // No line at the viewport's bottom edge means that the list ends above it, so the model's last
    // row is the last one shown.
    return {top.row(), bottom.isValid() ? bottom.row() : model()->rowCount(rootIndex()) - 1};
}

// A row out of sight has an empty rectangle. Asking the tree view for its place would have it
// measure the lines between, and measuring a line means laying out its sample.
QRect SpecimenList::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const auto [first, last] = shownRows();
    if (index.row() < first || index.row() > last)
        return {};
    return QTreeView::visualRect(index);
}

// Cuts each selected range to the rows in sight before asking for places, for the same reason as
// visualRect. In an empty list the last row is -1, so each range is passed over.
QRegion SpecimenList::visualRegionForSelection(const QItemSelection &selection) const
{
    const auto [first, last] = shownRows();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        const QRect upper = QTreeView::visualRect(model()->index(top, 0, rootIndex()));
        const QRect lower = QTreeView::visualRect(model()->index(bottom, 0, rootIndex()));
        // The bottom of a QRect is its last pixel, hence the added 1: a line from 20 to 49 is 30
        // high. The region spans the viewport's width, so a repaint covers the whole line.
        region += QRect(0, upper.top(), viewport()->width(), lower.bottom() - upper.top() + 1);
    }
    return region;
}

QModelIndex SpecimenList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // A page is counted from the current row's place, which is measured from the top of the
    // view: the current row comes into sight first.
    if (cursorAction == MovePageUp || cursorAction == MovePageDown) {
        const QModelIndex current = currentIndex();
        const auto [first, last] = shownRows();
        if (current.isValid() && (current.row() < first || current.row() > last))
            scrollTo(current);
    }
    return QTreeView::moveCursor(cursorAction, modifiers);
}

// Places are in twips and describe the window at its starting size; placeControls sets the real
// places at each resize. The table is built at the first call, so the captions keep the language
// that was active then.
const LayoutTable &frmSpecimen::layoutTable()
{
    static const LayoutTable table = {
        {ControlKind::ListView, QStringLiteral("lstvwSpecimen"), QString(),
         QRect(120, 120, clientWidthTwips - 240, clientHeightTwips - 720)},
        {ControlKind::Button, QStringLiteral("cmdExportPdf"), tr("E&xport PDF..."),
         QRect(clientWidthTwips - 1920, clientHeightTwips - 495, 1800, 375)},
    };
    return table;
}

// Builds the window in a fixed order: the list and the delegate have to exist before setUpList
// joins them, and the window's size has to be settled before placeControls shares it out.
frmSpecimen::frmSpecimen(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                         const FontCatalogue &fonts, StyleListModel &model,
                         QItemSelectionModel *selection, const QString &sampleText,
                         UserSettings *settings, QWidget *parent)
    : QWidget(parent, Qt::Window), m_doc(doc), m_table(table), m_windows(windows), m_fonts(fonts),
      m_settings(settings)
{
    setObjectName(QStringLiteral("frmSpecimen"));
    // The lines are a list view of their own kind, in the place the table gives.
    LayoutTable controls;
    for (const LayoutRow &row : layoutTable()) {
        if (row.name != u"lstvwSpecimen") {
            controls.append(row);
            continue;
        }
        m_lstvwSpecimen = new SpecimenList(this);
        m_lstvwSpecimen->setObjectName(row.name);
        m_lstvwSpecimen->setGeometry(WindowLayout::pixelPlace(this, row));
    }
    WindowLayout::createControls(this, this, controls);
    m_cmdExportPdf = WindowLayout::control<QPushButton>(this, u"cmdExportPdf");
    m_delegate = new SpecimenDelegate(table, fonts, sampleText, this);
    setUpList(model, selection);
    connect(m_cmdExportPdf, &QPushButton::clicked, this, &frmSpecimen::exportPdf);
    m_cmdExportPdf->setAutoDefault(false);

    // Esc and Ctrl+W close the window, as they close a document's window elsewhere.
    auto *closeKey = new QAction(this);
    closeKey->setObjectName(QStringLiteral("specimenClose"));
    closeKey->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    closeKey->setShortcutContext(Qt::WindowShortcut);
    connect(closeKey, &QAction::triggered, this, &QWidget::close);
    addAction(closeKey);

    // It has to exist before the viewport's first resize event, because eventFilter starts it.
    m_relayout = new QTimer(this);
    m_relayout->setSingleShot(true);
    m_relayout->setInterval(0);
    connect(m_relayout, &QTimer::timeout, this, [this] {
        // The width is compared again when the timer fires, so several resizes cost one layout,
        // and a width that went from 600 to 590 and back costs none. It is noted before the
        // layout, so that resize events caused by the layout are compared with the new width.
        const int width = m_lstvwSpecimen->viewport()->width();
        if (width != m_laidOutWidth) {
            m_laidOutWidth = width;
            m_lstvwSpecimen->doItemsLayout();
        }
    });

    showFileTitle();
    resize(Twips::toPixelsX(this, clientWidthTwips), Twips::toPixelsY(this, clientHeightTwips));
    setMinimumSize(Twips::toPixelsX(this, 4000), Twips::toPixelsY(this, 2400));
    // Nothing stored, or bytes that Qt cannot restore, leads to a place beside the main window.
    const QByteArray geometry = m_settings ? m_settings->specimenGeometry() : QByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        placeBesideMainWindow();
    placeControls();
    // The keys go to the lines first.
    m_lstvwSpecimen->setFocus(Qt::OtherFocusReason);
}

frmSpecimen::~frmSpecimen() = default;

void frmSpecimen::setUpList(StyleListModel &model, QItemSelectionModel *selection)
{
    QTreeView *list = m_lstvwSpecimen;
    // The model goes in first: setting it gives the view a new selection model, which would
    // replace a shared one, and a selection model is accepted only if it works on the view's
    // model.
    list->setModel(&model);
    if (selection)
        list->setSelectionModel(selection);
    list->setItemDelegate(m_delegate);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Lines differ in height: the view asks for the sizes of the lines it shows, and only
    // for those, scrolling a line at a time.
    list->setUniformRowHeights(false);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The one column is the whole line; the view's own focus frame over all columns would
    // measure the lines up to the row that had the focus.
    list->setAllColumnsShowFocus(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    hideOtherColumns();
    list->viewport()->installEventFilter(this);

    // Enter or a double click modifies the selected rule, as in the main list.
    QAction *modifyKey = WindowHelpers::addModifyKey(list, QStringLiteral("lstvwSpecimenModify"));
    connect(modifyKey, &QAction::triggered, this, &frmSpecimen::modify);
    connect(list, &QAbstractItemView::doubleClicked, this, &frmSpecimen::modify);
    // A row chosen in the main list comes into sight here too.
    if (QItemSelectionModel *shared = list->selectionModel()) {
        connect(shared, &QItemSelectionModel::currentChanged, this,
                [list](const QModelIndex &current) {
                    if (current.isValid())
                        list->scrollTo(current);
                });
    }
}

void frmSpecimen::modify()
{
    // Whatever answers the signal may close or delete this window before emit returns, so the
    // guard is tested before any member is touched.
    const QPointer<frmSpecimen> self(this);
    emit modifyRequested();
    // The editor is the main window's and gives the keyboard back to it when it closes; the
    // user was working here.
    if (self && isVisible()) {
        activateWindow();
        m_lstvwSpecimen->setFocus(Qt::OtherFocusReason);
    }
}

// Only the first section stays, which the header then stretches as its last visible one. The
// header has its sections only once a model is set.
void frmSpecimen::hideOtherColumns()
{
    QHeaderView *header = m_lstvwSpecimen->header();
    for (int section = 1; section < header->count(); ++section)
        header->setSectionHidden(section, true);
}

void frmSpecimen::showFileTitle()
{
    // writePdf takes its title from the window, so this text also becomes the title of the PDF.
    setWindowTitle(SpecimenPage::pageTitle(m_doc));
}

void frmSpecimen::setListEnabled(bool enabled)
{
    m_lstvwSpecimen->setEnabled(enabled);
}

// One margin is used on all sides and between the list and the button. With a height of 400, a
// margin of 8 and a button 25 high the list gets 351: 8 + 351 + 8 + 25 + 8 = 400.
void frmSpecimen::placeControls()
{
    const int margin = Twips::toPixelsX(this, 120);
    const QSize button = m_cmdExportPdf->size();
    m_cmdExportPdf->move(width() - margin - button.width(), height() - margin - button.height());
    m_lstvwSpecimen->setGeometry(margin, margin, width() - 2 * margin,
                                 height() - 3 * margin - button.height());
}

// Finds the top left corner for a frame next to the main window: right of it, else left, else
// where it covers least. On a 1280 by 1024 screen with the main window at 100, 100 sized 1000 by
// 600, a 400 by 400 frame fits on neither side. The candidates are x 880 or 0 and y 100, 624 or 0;
// 880, 624 wins, covering 220 by 76.
QPoint frmSpecimen::placeBeside(const QRect &main, const QSize &frame, const QRect &available)
{
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. A frame wider than the screen therefore starts at the screen's left edge.
    const auto clampX = [&](int x) {
        return std::clamp(x, available.left(),
                          std::max(available.left(), available.right() + 1 - frame.width()));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, available.top(),
                          std::max(available.top(), available.bottom() + 1 - frame.height()));
    };
    const int top = clampY(main.top());
    const QPoint right(main.right() + 1, top);
    if (available.contains(QRect(right, frame)))
        return right;
    const QPoint left(main.left() - frame.width(), top);
    if (available.contains(QRect(left, frame)))
        return left;
    // Pushed against the screen's edges, beside, below or above the main window: the first
    // place that covers the least of it.
    const int xs[] = {clampX(main.right() + 1), clampX(main.left() - frame.width())};
    const int ys[] = {top, clampY(main.bottom() + 1), clampY(main.top() - frame.height())};
    QPoint best(xs[0], ys[0]);
    // A negative value means that no place has been measured yet. Later places win only by
    // covering strictly less, so on a tie the earlier one in the order of ys, then xs, stays.
    qint64 least = -1;
    for (const int y : ys) {
        for (const int x : xs) {
            const QRect covered = QRect(QPoint(x, y), frame).intersected(main);
            const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
            if (least < 0 || area < least) {
                least = area;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

void frmSpecimen::placeBesideMainWindow()
{
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = main ? main->screen() : nullptr;
    if (!screen) {
        WindowHelpers::centreOnScreen(this);
        return;
    }
    // The window manager has not framed this window yet; it frames both windows alike.
    const QRect frame = main->frameGeometry();
    const QRect client = main->geometry();
    // The frame's thickness is taken from the main window side by side: a frame starting at 100
    // around a client area starting at 108 adds 8 on the left.
    const QSize framed =
        size().grownBy(QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                frame.right() - client.right(), frame.bottom() - client.bottom()));
    setScreen(screen);
    // A window's position is that of its frame.
    move(placeBeside(frame, framed, screen->availableGeometry()));
}

void frmSpecimen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

bool frmSpecimen::eventFilter(QObject *watched, QEvent *event)
{
    // The samples wrap at the list's width: a new width measures the lines again.
    if (watched == m_lstvwSpecimen->viewport() && event->type() == QEvent::Resize) {
        // Only the width matters, because line heights do not depend on how tall the list is. The
        // event is passed on in either case.
        if (static_cast<QResizeEvent *>(event)->size().width() != m_laidOutWidth)
            m_relayout->start();
    }
    return QWidget::eventFilter(watched, event);
}

// Closing a window hides it, so saving here covers closing as well as hiding.
void frmSpecimen::hideEvent(QHideEvent *event)
{
    rememberGeometry();
    QWidget::hideEvent(event);
}

void frmSpecimen::rememberGeometry()
{
    if (m_settings)
        m_settings->setSpecimenGeometry(saveGeometry());
}

FileChooserRequest frmSpecimen::pdfChooser()
{
    return FileChooserRequest{.mode = FileChooserRequest::Mode::Save,
                              .title = tr("Export PDF"),
                              .filter = tr("PDF files (*.pdf)|*.pdf|All files (*.*)|*.*"),
                              .defaultExtension = QStringLiteral("pdf"),
                              .folderMustExist = true,
                              .confirmOverwrite = true,
                              .initialPath = {}};
}

Message frmSpecimen::pdfFailureMessage(const QString &reason)
{
    QString text = tr("Orvanta is unable to write the PDF file.");
    if (!reason.isEmpty())
        text += u"\r\n"_s + reason;
    return Message{text, MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First, tr("Export PDF")};
}

// Asks for a file, writes it under a progress dialog and reports a failure. A cancelled chooser
// ends it with nothing changed.
void frmSpecimen::exportPdf()
{
    FileChooserRequest request = pdfChooser();
    // The chooser starts on the last file of this window, else beside the document's file.
    if (!m_lastPdf.isEmpty()) {
        request.initialPath = m_lastPdf;
    } else if (!m_doc.strFilePath.isEmpty()) {
        const QFileInfo document(m_doc.strFilePath);
        // Only the last suffix is replaced: site.main.css suggests site.main.pdf in the same
        // folder.
        request.initialPath =
            document.absoluteDir().filePath(document.completeBaseName() + QStringLiteral(".pdf"));
    }
    const std::optional<FileChoice> choice = m_windows.chooseFile(request);
    if (!choice)
        return;
    // Remembered before writing, so that after a failure the next attempt starts from the same
    // name.
    m_lastPdf = choice->fileName;
    // Declared outside the block so that the outcome outlives the progress dialog, which is gone
    // before a failure message appears. It is filled on the only path through the block, so
    // reading it afterwards is valid.
    std::optional<orvanta::model::Outcome<SpecimenPdf::Ending>> outcome;
    {
        // Over this window and the main one, which would change the table being written.
        QProgressDialog dialog(tr("Counting the pages..."), tr("Cancel"), 0, 0, this);
        dialog.setWindowTitle(tr("Export PDF"));
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(500);
        // Without these two settings the dialog would reset and hide itself on reaching its
        // maximum, although further progress may still be reported.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        outcome = writePdf(choice->fileName, [&dialog](const SpecimenPdf::Progress &p) {
            return showProgress(dialog, p);
        });
    }
    if (!*outcome)
        m_windows.showMessage(pdfFailureMessage(outcome->reason()));
}

// Called by the writer with each report; the returned value is false once Cancel was pressed. A
// page total of zero stands for the counting stage, when there is no number of pages to show.
bool frmSpecimen::showProgress(QProgressDialog &dialog, const SpecimenPdf::Progress &progress)
{
    dialog.setLabelText(
        progress.pages == 0
            ? tr("Counting the pages...")
            : tr("Writing page %1 of %2...").arg(progress.page).arg(progress.pages));
    // The maximum goes first, since the dialog starts with a range of 0 to 0 and a value beyond
    // its maximum would not be shown.
    if (dialog.maximum() != progress.total)
        dialog.setMaximum(progress.total);
    dialog.setValue(progress.done);
    // Between pages the windows repaint and the dialog's Cancel is heard.
    QCoreApplication::processEvents();
    return !dialog.wasCanceled();
}

// Writes the PDF without showing any message, leaving that to exportPdf. Refusals made here and
// failures of the writer both come back with the path in front of the reason, in the platform's
// own notation.
orvanta::model::Outcome<SpecimenPdf::Ending>
frmSpecimen::writePdf(const QString &path, const SpecimenPdf::ProgressFunction &progress) const
{
    const auto refused = [&](const QString &reason) {
        return orvanta::model::Failure{
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason)};
    };
    // Whatever name the chooser gave it, the document's own file never becomes a PDF.
    if (!m_doc.strFilePath.isEmpty() && FileReplacer::sameFile(path, m_doc.strFilePath))
        return refused(tr("It is the file of the open style sheet."));
    SpecimenPdf pdf(m_table, m_fonts);
    pdf.setSheetName(m_doc.strFileTitle);
    pdf.setTitle(windowTitle());
    // The text comes from the delegate, so the PDF shows the same sample as the lines in the
    // window.
    pdf.setSampleText(m_delegate->sampleText());
    pdf.setDate(QDate::currentDate());
    pdf.setFont(QApplication::font());
    const orvanta::model::Outcome<SpecimenPdf::Ending> written = pdf.write(path, progress);
    if (!written)
        return refused(written.reason());
    return written;
}

} // namespace orvanta::ui

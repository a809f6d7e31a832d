#include "frmmain.h"

#include "captionfont.h"
#include "documentstate.h"
#include "frmabout.h"
#include "frmnewstyle.h"
#include "frmtakerules.h"
#include "frmwrite.h"
#include "layers.h"
#include "markcolumndelegate.h"
#include "previewcommand.h"
#include "samplepage.h"
#include "stylelistmodel.h"
#include "styletable.h"
#include "usersettings.h"
#include "windowhelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionHeader>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUndoStack>

#include <algorithm>

// The pictures live in this library's resources, which a program linking it statically must
// load; Q_INIT_RESOURCE names a function of the global namespace.
static void loadIcons()
{
    Q_INIT_RESOURCE(icons);
}

// The window's own pictures are compiled in as well: read as image files, the first of them
// would load every image format plugin of the machine, to ask each whether it reads XPM,
// before the window's first paint.
#include "icons/new.xpm"
#include "icons/open.xpm"
#include "icons/orvanta-16.xpm"
#include "icons/orvanta-32.xpm"
#include "icons/save.xpm"
#include "icons/write.xpm"

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

QIcon programIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(orvanta_16_xpm));
    icon.addPixmap(QPixmap(orvanta_32_xpm));
    return icon;
}

// Draws a column header's sort indicator as a solid arrow in a band above the caption,
// centred over the caption's text wherever the column aligns it, so that the caption keeps
// the whole width of its column. The arrow points up while the rows stand in ascending
// order and down while they stand in descending order.
class HeaderStyle : public QProxyStyle
{
public:
    // The arrow's height in pixels; it is twice as wide less one, so that it ends in a point
    // one pixel wide: 9 x 5 pixels at the program's 8 pt on a 96 dpi screen.
    static int arrowRows(const QStyleOption *option)
    {
        return std::max(5, qRound(option->fontMetrics.height() * 0.4));
    }
    // The header is this much taller than its caption needs: the arrow and a pixel above it.
    static int arrowRoom(const QStyleOption *option) { return arrowRows(option) + 1; }

    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override
    {
        if (element == SE_HeaderLabel) {
            const int margin = proxy()->pixelMetric(PM_HeaderMargin, option, widget);
            return option->rect.adjusted(margin, arrowRoom(option), -margin, 0);
        }
        if (element == SE_HeaderArrow) {
            const QRect label = subElementRect(SE_HeaderLabel, option, widget);
            int centre = label.center().x();
            if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
                const int textWidth =
                    std::min(label.width(), option->fontMetrics.horizontalAdvance(header->text));
                const QRect text = alignedRect(option->direction,
                                               (header->textAlignment & Qt::AlignHorizontal_Mask) |
                                                   Qt::AlignVCenter,
                                               QSize(textWidth, label.height()), label);
                centre = text.left() + (textWidth - 1) / 2;
            }
            const int rows = arrowRows(option);
            return QRect(centre - (rows - 1), option->rect.top() + 1, 2 * rows - 1, rows);
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_HeaderSection)
            result.rheight() += arrowRoom(option);
        return result;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        if (element != PE_IndicatorHeaderArrow || !header) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (header->sortIndicator == QStyleOptionHeader::None)
            return;
        // QHeaderView marks an ascending order SortDown and a descending one SortUp.
        const bool ascending = header->sortIndicator == QStyleOptionHeader::SortDown;
        const QRect r = option->rect;
        const int rows = r.height();
        const QColor colour = option->palette.color(QPalette::ButtonText);
        for (int k = 0; k < rows; ++k) {
            const int half = ascending ? k : rows - 1 - k;
            painter->fillRect(QRect(r.center().x() - half, r.top() + k, 2 * half + 1, 1), colour);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        if (element != CE_Header || !header) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        proxy()->drawControl(CE_HeaderSection, header, painter, widget);
        QStyleOptionHeader part = *header;
        part.rect = subElementRect(SE_HeaderLabel, header, widget);
        proxy()->drawControl(CE_HeaderLabel, &part, painter, widget);
        if (header->sortIndicator != QStyleOptionHeader::None) {
            part.rect = subElementRect(SE_HeaderArrow, header, widget);
            proxy()->drawPrimitive(PE_IndicatorHeaderArrow, &part, painter, widget);
        }
    }
};

// The tool bar's band is 360 twips high. Without a frame and with a margin of one pixel
// its buttons have the room to paint their 16 x 16 images at full size, where the style's
// own frame and margins would squeeze the images and blur them.
class ToolBarStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_ToolBarFrameWidth)
            return 0;
        if (metric == PM_ToolBarItemMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The menus share their actions with the tool bar but show none of its images (the actions
// say so); nor do they keep a column of room for them, which the menus of a style keep for
// any action with an image, shown or not.
class MenuStyle : public QProxyStyle
{
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QStyleOptionMenuItem withoutImages = *item;
            withoutImages.maxIconWidth = 0;
            return QProxyStyle::sizeFromContents(type, &withoutImages, size, widget);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QStyleOptionMenuItem withoutImages = *item;
            withoutImages.maxIconWidth = 0;
            QProxyStyle::drawControl(element, &withoutImages, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

const LayoutTable &frmMain::layoutTable()
{
    static const LayoutTable table = {
        {ControlKind::ToolBar, QStringLiteral("tbMain"), QString(),
         QRect(0, 0, clientWidthTwips, 360)},
        // An etched rule under the tool bar, across the whole width.
        {ControlKind::Line, QStringLiteral("Line1"), QString(),
         QRect(0, 360, clientWidthTwips, 15)},
        {ControlKind::Line, QStringLiteral("Line2"), QString(),
         QRect(0, 375, clientWidthTwips, 15)},
        {ControlKind::Label, QStringLiteral("Label1"), tr("Style sheet file name:"),
         QRect(120, 480, 1575, 255)},
        {ControlKind::TextBox, QStringLiteral("txtCurrentFileName"), QString(),
         QRect(1800, 480, 4575, 285)},
        {ControlKind::Label, QStringLiteral("Label2"), tr("Font styles in the file:"),
         QRect(120, 840, 1575, 255)},
        {ControlKind::ListView, QStringLiteral("lstvwStyle"), QString(),
         QRect(120, 1080, 6255, 2775)},
        {ControlKind::Button, QStringLiteral("cmdWrite"),
         tr("&Write Additional CSS Information to the File..."), QRect(2640, 3960, 3735, 375)},
    };
    return table;
}

frmMain::frmMain(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                 const FontCatalogue &fonts, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_doc(doc), m_table(table), m_windows(windows), m_fonts(fonts),
      m_commands(doc, table, windows, *this), m_history(doc, table)
{
    // The pictures live in this library; a program linking it statically must load them.
    ::loadIcons();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Orvanta"));
    setWindowIcon(programIcon());
    setAcceptDrops(true);

    createControls();
    createMenus();
    connect(&m_history, &DocumentHistory::stepApplied, this, &frmMain::showAppliedStep);
    createToolBar();
    fitCaptionFont(this, [this] { return captionsFit(); });
    placeControls();

    // Centred on the screen when first shown.
    WindowHelpers::centreOnScreen(this);
}

frmMain::~frmMain() = default;

void frmMain::setSheetFonts(SheetFontCatalogue &fonts)
{
    m_sheetFonts = &fonts;
    connect(&m_doc, &DocumentState::savedChanged, this, &frmMain::sheetFontsMayHaveChanged);
    connect(&m_doc, &DocumentState::additionalTextReplaced, this,
            &frmMain::sheetFontsMayHaveChanged);
    connect(&m_table, &StyleTable::resetDone, this, &frmMain::sheetFontsMayHaveChanged);
    sheetFontsMayHaveChanged();
}

void frmMain::sheetFontsMayHaveChanged()
{
    // Open and New read or drop the additional text before they name the file: the fonts
    // are loaded once they are done.
    if (m_sheetFontsPending || !m_sheetFonts)
        return;
    m_sheetFontsPending = true;
    QMetaObject::invokeMethod(this, &frmMain::loadSheetFonts, Qt::QueuedConnection);
}

void frmMain::loadSheetFonts()
{
    m_sheetFontsPending = false;
    if (!m_sheetFonts)
        return;
    const bool changed = m_doc.blnFileOpened
                             ? m_sheetFonts->load(m_doc.strAdditionalCSS, m_doc.strFilePath)
                             : m_sheetFonts->load(QString(), QString());
    if (changed && m_model)
        m_model->recheckRows();
}

void frmMain::load()
{
    m_commands.startUp();
    m_tbMain->setIconSize(QSize(16, 16));
}

void frmMain::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    WindowLayout::createControls(this, client, layoutTable());
    m_tbMain = WindowLayout::control<QToolBar>(client, u"tbMain");
    m_line1 = WindowLayout::control<QFrame>(client, u"Line1");
    m_line2 = WindowLayout::control<QFrame>(client, u"Line2");
    m_label1 = WindowLayout::control<QLabel>(client, u"Label1");
    m_txtCurrentFileName = WindowLayout::control<QLineEdit>(client, u"txtCurrentFileName");
    m_label2 = WindowLayout::control<QLabel>(client, u"Label2");
    m_lstvwStyle = WindowLayout::control<QTreeView>(client, u"lstvwStyle");
    m_cmdWrite = WindowLayout::control<QPushButton>(client, u"cmdWrite");

    setUpToolBar();
    setUpLines();
    setUpFileNameBox();
    setUpStyleList();
    setUpWriteButton();

    // Tab order: the file name box, the list, the button, then the tool bar.
    setTabOrder(m_txtCurrentFileName, m_lstvwStyle);
    setTabOrder(m_lstvwStyle, m_cmdWrite);
}

void frmMain::setUpToolBar()
{
    m_tbMain->setMovable(false);
    m_tbMain->setFloatable(false);
    m_tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *toolBarStyle = new ToolBarStyle;
    toolBarStyle->setParent(m_tbMain);
    m_tbMain->setStyle(toolBarStyle);
}

void frmMain::setUpLines()
{
    m_line1->setAutoFillBackground(true);
    m_line1->setBackgroundRole(QPalette::Dark);
    m_line2->setAutoFillBackground(true);
    m_line2->setBackgroundRole(QPalette::Light);
}

void frmMain::setUpFileNameBox()
{
    m_txtCurrentFileName->setReadOnly(true);
    giveFileNameBoxItsFace();
    m_txtCurrentFileName->installEventFilter(this);
}

void frmMain::giveFileNameBoxItsFace()
{
    // Only the base is the box's own; every other colour follows the window's palette.
    QPalette own;
    own.setColor(QPalette::Base, palette().color(QPalette::Button));
    m_txtCurrentFileName->setPalette(own);
}

void frmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && m_txtCurrentFileName)
        giveFileNameBoxItsFace();
    QMainWindow::changeEvent(event);
}

void frmMain::setUpStyleList()
{
    m_model = new StyleListModel(m_table, &m_fonts, this);
    m_lstvwStyle->setModel(m_model);
    // The selectors line up whether their row shows the warning mark or not.
    m_lstvwStyle->setItemDelegateForColumn(0, new MarkColumnDelegate(m_lstvwStyle));
    m_lstvwStyle->setRootIsDecorated(false);
    m_lstvwStyle->setItemsExpandable(false);
    m_lstvwStyle->setUniformRowHeights(true);
    m_lstvwStyle->setAllColumnsShowFocus(true);
    m_lstvwStyle->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstvwStyle->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstvwStyle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstvwStyle->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lstvwStyle->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lstvwStyle->setSortingEnabled(false);
    m_lstvwStyle->setTextElideMode(Qt::ElideRight);
    QHeaderView *header = m_lstvwStyle->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSortIndicatorShown(false);
    auto *headerStyle = new HeaderStyle;
    headerStyle->setParent(header);
    header->setStyle(headerStyle);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { sortByColumn(StyleListModel::columnOfSection(logical)); });
    // Enter or a double click on a row modifies it, Delete removes it, and the right button
    // shows the Style menu at the pointer, over the row it has just selected.
    QAction *modifyKey =
        WindowHelpers::addModifyKey(m_lstvwStyle, QStringLiteral("lstvwStyleModify"));
    connect(modifyKey, &QAction::triggered, this, &frmMain::modifyStyle);
    auto *removeKey = new QAction(m_lstvwStyle);
    removeKey->setObjectName(QStringLiteral("lstvwStyleRemove"));
    removeKey->setShortcut(QKeySequence(Qt::Key_Delete));
    removeKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(removeKey, &QAction::triggered, this, &frmMain::removeStyle);
    m_lstvwStyle->addAction(removeKey);
    connect(m_lstvwStyle, &QAbstractItemView::doubleClicked, this, &frmMain::modifyStyle);
    m_lstvwStyle->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lstvwStyle, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_mnuStyle->popup(m_lstvwStyle->viewport()->mapToGlobal(at));
    });

    // The style table owns the selection: the commands choose the selected row (Add the new
    // one, Remove the one that moves into its place, Open the first, New none) and read it
    // there. The view's selection model shows it. A click or a key in the list asks the table for
    // the row the view has selected, and the table's choice selects that row in the view;
    // each side does nothing when it already stands on the row it is given, so a change
    // from either side comes back once and ends there.
    connect(m_lstvwStyle->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_table.selectRow(rowSelectedInView()); });
    connect(&m_table, &StyleTable::selectionChanged, this, &frmMain::showSelectedRow);
    // A reset (New, Open) empties the view's selection without a word.
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { showSelectedRow(m_table.selectedIndex()); });
    // The sort indicator shows only while the rows stand in the order it names. A header
    // click shows it again after the sort (sortByColumn); the rows of a new or read file
    // stand in the file's order, and a row added or changed may stand out of the order.
    connect(&m_table, &StyleTable::resetDone, this, [this] { hideSortIndicator(); });
    connect(&m_table, &StyleTable::rowsAppended, this,
            [this](int first, int last) { checkSortIndicator(first - 1, last); });
    connect(&m_table, &StyleTable::rowChanged, this,
            [this](int row) { checkSortIndicator(row - 1, row + 1); });
}

void frmMain::setUpWriteButton()
{
    m_cmdWrite->setAutoDefault(false);
    m_cmdWrite->installEventFilter(this);
    connect(m_cmdWrite, &QPushButton::clicked, this, &frmMain::writeAdditionalText);
}

void frmMain::createMenus()
{
    m_mnuFile = menuBar()->addMenu(tr("&File"));
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuFileNew = m_mnuFile->addAction(tr("&New..."), this, [this] { m_commands.New(); });
    m_mnuFileOpen = m_mnuFile->addAction(tr("&Open..."), this, [this] { m_commands.Open(); });
    m_mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSeparator"));
    m_mnuFileSave = m_mnuFile->addAction(tr("&Save"), this, [this] { m_commands.Save(); });
    m_mnuFileSaveAs =
        m_mnuFile->addAction(tr("Save &As..."), this, [this] { m_commands.SaveAs(); });
    m_mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSeparator2"));
    m_mnuFileExit = m_mnuFile->addAction(tr("E&xit"), this, [this] { m_commands.Exit(); });

    createEditMenu();

    m_mnuStyle = menuBar()->addMenu(tr("&Style"));
    m_mnuStyle->setObjectName(QStringLiteral("mnuStyle"));
    m_mnuStyleAdd = m_mnuStyle->addAction(tr("&Add new style..."), this, &frmMain::addStyle);
    m_mnuStyleModify =
        m_mnuStyle->addAction(tr("&Modify selected style..."), this, &frmMain::modifyStyle);
    m_mnuStyleRemove =
        m_mnuStyle->addAction(tr("&Remove selected style"), this, &frmMain::removeStyle);
    m_mnuStyle->addSeparator()->setObjectName(QStringLiteral("mnuStyleSeparator"));
    m_mnuStyleWrite = m_mnuStyle->addAction(tr("&Write additional CSS info...."), this,
                                            &frmMain::writeAdditionalText);
    m_mnuStyleTake = m_mnuStyle->addAction(tr("&Take Font Rules from the Additional CSS..."), this,
                                           &frmMain::takeFontRules);
    m_mnuStyleTake->setObjectName(QStringLiteral("mnuStyleTake"));
    connect(m_mnuStyle, &QMenu::aboutToShow, this, &frmMain::updateStyleMenu);

    createViewMenu();

    m_mnuHelp = menuBar()->addMenu(tr("&Help"));
    m_mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    m_mnuHelpAbout = m_mnuHelp->addAction(tr("&About..."), this, &frmMain::showAbout);

    const std::pair<QAction *, const char16_t *> names[] = {
        {m_mnuFileNew, u"mnuFileNew"},         {m_mnuFileOpen, u"mnuFileOpen"},
        {m_mnuFileSave, u"mnuFileSave"},       {m_mnuFileSaveAs, u"mnuFileSaveAs"},
        {m_mnuFileExit, u"mnuFileExit"},       {m_mnuStyleAdd, u"mnuStyleAdd"},
        {m_mnuStyleModify, u"mnuStyleModify"}, {m_mnuStyleRemove, u"mnuStyleRemove"},
        {m_mnuStyleWrite, u"mnuStyleWrite"},   {m_mnuHelpAbout, u"mnuHelpAbout"},
    };
    for (const auto &[action, name] : names)
        action->setObjectName(QString::fromUtf16(name));

    auto *menuStyle = new MenuStyle;
    menuStyle->setParent(menuBar());
    for (QMenu *menu : {m_mnuFile, m_mnuEdit, m_mnuStyle, m_mnuView, m_mnuHelp})
        menu->setStyle(menuStyle);
}

void frmMain::createViewMenu()
{
    m_mnuView = menuBar()->addMenu(tr("&View"));
    m_mnuView->setObjectName(QStringLiteral("mnuView"));
    m_mnuViewSpecimen = m_mnuView->addAction(tr("&Specimen"), this, &frmMain::showSpecimen);
    m_mnuViewSpecimen->setObjectName(QStringLiteral("mnuViewSpecimen"));
    m_mnuViewPreview =
        m_mnuView->addAction(tr("Preview in &Browser"), this, &frmMain::previewInBrowser);
    m_mnuViewPreview->setObjectName(QStringLiteral("mnuViewPreview"));
}

namespace {

// A step's name as a menu entry shows it: an "&" of a selector is no access key.
QString menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

} // namespace

void frmMain::createEditMenu()
{
    m_mnuEdit = menuBar()->addMenu(tr("&Edit"));
    m_mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    QUndoStack &stack = m_history.stack();
    m_mnuEditUndo = m_mnuEdit->addAction(tr("&Undo"), &stack, &QUndoStack::undo);
    m_mnuEditUndo->setObjectName(QStringLiteral("mnuEditUndo"));
    m_mnuEditUndo->setShortcut(QKeySequence::Undo);
    m_mnuEditRedo = m_mnuEdit->addAction(tr("&Redo"), &stack, &QUndoStack::redo);
    m_mnuEditRedo->setObjectName(QStringLiteral("mnuEditRedo"));
    m_mnuEditRedo->setShortcut(QKeySequence::Redo);
    const auto update = [this] {
        const QUndoStack &steps = m_history.stack();
        m_mnuEditUndo->setEnabled(steps.canUndo());
        m_mnuEditUndo->setText(steps.canUndo() ? tr("&Undo %1").arg(menuText(steps.undoText()))
                                               : tr("&Undo"));
        m_mnuEditRedo->setEnabled(steps.canRedo());
        m_mnuEditRedo->setText(steps.canRedo() ? tr("&Redo %1").arg(menuText(steps.redoText()))
                                               : tr("&Redo"));
    };
    connect(&stack, &QUndoStack::indexChanged, this, update);
    connect(&stack, &QUndoStack::cleanChanged, this, update);
    update();
}

SortState frmMain::sortState() const
{
    return SortState{m_table.Sorted(), m_table.SortKey(), m_table.SortOrder(),
                     m_lstvwStyle->header()->isSortIndicatorShown()};
}

void frmMain::recordEdit(DocumentEdit edit, const QString &text, const SortState &sortBefore,
                         const FileForm &formBefore)
{
    edit.setSortStates(sortBefore, sortState());
    edit.setFileForms(formBefore, FileForm::of(m_doc));
    m_history.record(std::move(edit), text);
}

bool frmMain::performEdit(DocumentEdit edit, const QString &text)
{
    if (!edit.appliesTo(m_table))
        return false;
    const SortState sortBefore = sortState();
    edit.redo(m_table, m_doc);
    for (const RowAt &row : edit.inserted())
        checkSortIndicator(row.position - 1, row.position + 1);
    edit.setSortStates(sortBefore, sortState());
    showAppliedStep(edit, false);
    m_history.record(std::move(edit), text);
    return true;
}

void frmMain::showAppliedStep(const DocumentEdit &edit, bool undone)
{
    if (const std::optional<SortState> &state = undone ? edit.sortBefore() : edit.sortAfter()) {
        QHeaderView *header = m_lstvwStyle->header();
        header->setSortIndicator(state->key,
                                 state->order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        header->setSortIndicatorShown(state->arrowShown);
    }
    // Typing that OK has not confirmed stays in the dialog; otherwise it shows the text the
    // document now holds.
    if (edit.changesAdditionalText() && m_write && m_write->isVisible() &&
        !m_write->hasUnconfirmedEdits())
        m_write->discardEdits();
    // Another additional text may bring other fonts.
    if (edit.changesAdditionalText())
        sheetFontsMayHaveChanged();
    showSelectedRow(m_table.selectedIndex());
}

void frmMain::documentSaved()
{
    m_history.markSaved();
}

void frmMain::documentReplaced()
{
    m_history.clear();
}

void frmMain::enableViewCommands(bool enabled)
{
    // Enabled exactly when the Style menu's Add is.
    m_mnuViewSpecimen->setEnabled(enabled);
    m_mnuViewPreview->setEnabled(enabled);
    if (m_specimen)
        m_specimen->setListEnabled(enabled);
}

void frmMain::setUserSettings(UserSettings &settings)
{
    m_commands.setUserSettings(settings);
}

QString frmMain::sampleText() const
{
    const UserSettings *settings = m_commands.userSettings();
    const std::optional<QString> text = settings ? settings->sampleText() : std::nullopt;
    // A cleared sample box would leave every sample blank.
    if (!text || text->trimmed().isEmpty())
        return SpecimenPage::defaultSampleText();
    return *text;
}

void frmMain::showSpecimen()
{
    if (m_specimen) {
        m_specimen->show();
        m_specimen->raise();
        m_specimen->activateWindow();
        return;
    }
    // A second view of the list: the same model, the same selection.
    m_specimen = new frmSpecimen(m_doc, m_table, m_windows, m_fonts, *m_model,
                                 m_lstvwStyle->selectionModel(), sampleText(),
                                 m_commands.userSettings(), this);
    m_specimen->setAttribute(Qt::WA_DeleteOnClose);
    m_specimen->setWindowIcon(windowIcon());
    m_specimen->setListEnabled(m_lstvwStyle->isEnabled());
    // Undo and Redo reach the document from the specimen too: its list is a view of the same
    // table.
    m_specimen->addAction(m_mnuEditUndo);
    m_specimen->addAction(m_mnuEditRedo);
    connect(m_specimen, &frmSpecimen::modifyRequested, this, &frmMain::modifyStyle);
    m_specimen->show();
    m_specimen->activateWindow();
}

void frmMain::previewInBrowser()
{
    PreviewInBrowser(m_table, m_doc, m_windows, m_previewFolder, sampleText());
}

void frmMain::createToolBar()
{
    // The tool bar shows four of the menus' own actions: a button is enabled, and runs its
    // command, exactly as its menu entry does. The images belong to the tool bar alone.
    struct Button
    {
        QAction *action;
        const char *const *image;
        const char *tip;
    };
    const Button buttons[] = {
        {m_mnuFileNew, new_xpm, QT_TR_NOOP("New")},
        {m_mnuFileOpen, open_xpm, QT_TR_NOOP("Open")},
        {nullptr, nullptr, nullptr},
        {m_mnuFileSave, save_xpm, QT_TR_NOOP("Save")},
        {nullptr, nullptr, nullptr},
        {m_mnuStyleWrite, write_xpm, QT_TR_NOOP("Write additional CSS info.")},
    };
    int separators = 0;
    // The tool bar is the last stop of the tab order.
    QWidget *previous = m_cmdWrite;
    for (const Button &b : buttons) {
        if (!b.action) {
            m_tbMain->addSeparator()->setObjectName(
                ++separators == 1 ? QStringLiteral("tbMainSeparator")
                                  : QStringLiteral("tbMainSeparator%1").arg(separators));
            continue;
        }
        b.action->setIcon(QIcon(QPixmap(b.image)));
        b.action->setIconVisibleInMenu(false);
        b.action->setToolTip(tr(b.tip));
        m_tbMain->addAction(b.action);
        QWidget *button = m_tbMain->widgetForAction(b.action);
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
        setTabOrder(previous, button);
        previous = button;
    }
}

void frmMain::placeControls()
{
    // The light line of the rule stays under the dark one where a pixel is more than
    // 15 twips.
    if (m_line2->y() <= m_line1->y())
        m_line2->move(0, m_line1->y() + 1);
    const int width = Twips::toPixelsX(this, clientWidthTwips);

    QHeaderView *header = m_lstvwStyle->header();
    for (int section = 0; section < StyleListModel::ColumnCount; ++section)
        header->resizeSection(section,
                              Twips::toPixelsX(this, StyleListModel::columnWidthTwips(section)));

    const QSize client(width, Twips::toPixelsY(this, clientHeightTwips));
    centralWidget()->setFixedSize(client);
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
}

bool frmMain::captionsFit() const
{
    if (!WindowLayout::captionsFit(this, centralWidget(), layoutTable()))
        return false;
    // Column headers: the sort indicator sits above the text and takes none of its room.
    const QHeaderView *header = m_lstvwStyle->header();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < StyleListModel::ColumnCount; ++section) {
        const int width = Twips::toPixelsX(this, StyleListModel::columnWidthTwips(section));
        if (!textFits(header, StyleListModel::headerText(section), width - 2 * margin))
            return false;
    }
    return true;
}

void frmMain::setFileControlsEnabled(bool enabled)
{
    m_txtCurrentFileName->setEnabled(enabled);
    m_lstvwStyle->setEnabled(enabled);
    m_cmdWrite->setEnabled(enabled);
    m_mnuStyleAdd->setEnabled(enabled);
    m_mnuStyleModify->setEnabled(enabled);
    m_mnuStyleRemove->setEnabled(enabled);
    m_mnuStyleWrite->setEnabled(enabled);
    m_mnuStyleTake->setEnabled(enabled);
    m_mnuFileSave->setEnabled(enabled);
    m_mnuFileSaveAs->setEnabled(enabled);
    enableViewCommands(enabled);
    // New and Open switch the controls: the rows that follow stand in the file's order.
    hideSortIndicator();
    if (m_lstvwStyle->isEnabled())
        m_lstvwStyle->setFocus(Qt::OtherFocusReason);
}

void frmMain::showFileTitle(const QString &title)
{
    m_txtCurrentFileName->setText(title);
    m_txtCurrentFileName->setCursorPosition(0);
    if (m_specimen)
        m_specimen->showFileTitle();
    // A new name is a new folder (Save As), which the sheet's relative addresses follow.
    sheetFontsMayHaveChanged();
}

void frmMain::endProgram()
{
    m_ending = true;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this)
            w->hide();
    }
    hide();
    emit programEnded();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    event->ignore();
    m_commands.closeRequest();
}

void frmMain::updateStyleMenu()
{
    const bool rows = m_table.Count() > 0;
    m_mnuStyleModify->setEnabled(rows);
    m_mnuStyleRemove->setEnabled(rows);
}

void frmMain::addStyle()
{
    runEditor(1);
}

void frmMain::modifyStyle()
{
    // With no row selected there is nothing to modify.
    if (!m_table.SelectedItem())
        return;
    runEditor(2);
}

void frmMain::runEditor(qint32 editMode)
{
    m_doc.intStyleEditMode = editMode;
    const SortState sortBefore = sortState();
    const FileForm formBefore = FileForm::of(m_doc);
    const int selectedBefore = m_table.selectedIndex();
    const int countBefore = m_table.Count();
    // A copy shares the row's texts until the editor replaces it.
    const std::optional<StyleRule> ruleBefore =
        m_table.SelectedItem() ? std::optional<StyleRule>(*m_table.SelectedItem()) : std::nullopt;
    frmNewStyle editor(m_doc, m_table, m_windows, m_fonts, this);
    if (UserSettings *settings = m_commands.userSettings())
        editor.setUserSettings(*settings);
    if (editor.exec() != QDialog::Accepted)
        return;
    if (editMode == 1 && m_table.Count() == countBefore + 1) {
        const StyleRule &added = m_table.row(countBefore);
        recordEdit(DocumentEdit::added(RowAt{countBefore, added}, selectedBefore),
                   tr("Add %1").arg(added.selector()), sortBefore, formBefore);
    } else if (editMode == 2 && ruleBefore && selectedBefore >= 0) {
        const StyleRule &modified = m_table.row(selectedBefore);
        recordEdit(DocumentEdit::modified(selectedBefore, *ruleBefore, modified),
                   tr("Modify %1").arg(modified.selector()), sortBefore, formBefore);
    }
}

void frmMain::removeStyle()
{
    if (!m_table.SelectedItem())
        return;
    const MsgAnswer answer = m_windows.showMessage(
        Message{tr("Are you sure you want to remove the selected style?"), MsgButtons::YesNo,
                MsgIcon::Question, MsgDefault::First, tr("Delete")});
    if (answer != MsgAnswer::Yes)
        return;
    const SortState sortBefore = sortState();
    RowAt removed{m_table.selectedIndex(), *m_table.SelectedItem()};
    {
        const BusyPointer busy(m_windows);
        m_table.RemoveSelected();
    }
    m_doc.markChanged();
    const QString text = tr("Remove %1").arg(removed.rule.selector());
    recordEdit(DocumentEdit::removed(std::move(removed), m_table.selectedIndex()), text, sortBefore,
               FileForm::of(m_doc));
}

void frmMain::writeAdditionalText()
{
    if (m_write && m_write->isVisible()) {
        m_write->bringForward();
        return;
    }
    m_write = new frmWrite(m_doc, m_windows, this);
    m_write->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_write, &frmWrite::textConfirmed, this,
            [this](const QString &before, const FileForm &formBefore) {
                DocumentEdit edit =
                    DocumentEdit::additionalTextConfirmed(before, m_doc.strAdditionalCSS);
                edit.setFileForms(formBefore, FileForm::of(m_doc));
                m_history.record(std::move(edit), tr("Write Additional CSS Information"));
            });
    connect(m_write, &QDialog::accepted, this, &frmMain::sheetFontsMayHaveChanged);
    m_write->show();
    // Some window managers map a tool window without giving it the keyboard; the user asked
    // for the dialog, so it asks for the keyboard too, and typing reaches its OK at once.
    m_write->activateWindow();
}

void frmMain::takeFontRules()
{
    // The rules come from the text that OK confirmed, so the dialog's edits are settled
    // first.
    if (!m_commands.settleAdditionalText())
        return;
    frmTakeRules dialog(m_doc.strAdditionalCSS, m_table, m_windows, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const FontRuleTakeOver::Move move = dialog.move();
    if (move.rows.isEmpty())
        return;
    applyTakenRules(move);
}

void frmMain::applyTakenRules(const FontRuleTakeOver::Move &move)
{
    // The rows go in after the last one, in the order the rules stood, with their measures
    // in the form the table keeps; the selection stays where it was.
    QList<RowAt> inserted;
    inserted.reserve(move.rows.size());
    int position = m_table.Count();
    for (StyleRule row : move.rows) {
        for (const Field field :
             {Field::FontSize, Field::LineHeight, Field::LetterSpacing, Field::WordSpacing}) {
            if (const std::optional<QString> normalized =
                    StyleTable::normalizedMeasure(row.field(field)))
                row.setField(field, *normalized);
        }
        inserted.append(RowAt{position++, std::move(row)});
    }
    const int selected = m_table.selectedIndex();
    const BusyPointer busy(m_windows);
    performEdit(DocumentEdit::rulesTaken(m_doc.strAdditionalCSS, move.additionalText,
                                         std::move(inserted), selected, selected),
                tr("Take Font Rules"));
}

void frmMain::showAbout()
{
    frmAbout about(VersionData::current(), m_windows, this);
    about.exec();
}

void frmMain::sortByColumn(int column)
{
    const SortState before = sortState();
    const int selectedBefore = m_table.selectedIndex();
    std::optional<QList<int>> moves;
    const QMetaObject::Connection sorting =
        connect(&m_table, &StyleTable::reordered, this,
                [&moves](const QList<int> &newPositions) { moves = newPositions; });
    m_table.SortByColumn(column);
    disconnect(sorting);
    QHeaderView *header = m_lstvwStyle->header();
    header->setSortIndicator(m_table.SortKey(),
                             m_table.SortOrder() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(m_table.Sorted());
    if (!moves)
        return;
    // Rows that stay where they stood need no record.
    bool moved = false;
    for (qsizetype k = 0; k < moves->size() && !moved; ++k)
        moved = (*moves)[k] != k;
    if (!moved)
        moves->clear();
    m_history.record(DocumentEdit::sorted(*std::move(moves), before, sortState(), selectedBefore,
                                          m_table.selectedIndex()),
                     tr("Sort by %1").arg(StyleListModel::headerText(column - 1)));
}

void frmMain::hideSortIndicator()
{
    // The table keeps its sort state; only the header stops showing it.
    m_lstvwStyle->header()->setSortIndicatorShown(false);
}

void frmMain::checkSortIndicator(int first, int last)
{
    if (m_lstvwStyle->header()->isSortIndicatorShown() && !m_model->rowsInSortOrder(first, last))
        hideSortIndicator();
}

int frmMain::rowSelectedInView() const
{
    const QModelIndexList rows = m_lstvwStyle->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmMain::showSelectedRow(int row)
{
    if (rowSelectedInView() == row)
        return;
    QItemSelectionModel *selection = m_lstvwStyle->selectionModel();
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_lstvwStyle->scrollTo(index);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a focused button presses it, as Space does: the Write button and the tool
    // bar's buttons, the only buttons that filter through here.
    if (WindowHelpers::pressFocusedButton(watched, event))
        return true;
    if (watched == m_txtCurrentFileName && event->type() == QEvent::MouseButtonPress) {
        if (m_lstvwStyle->isEnabled())
            m_lstvwStyle->setFocus(Qt::MouseFocusReason);
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::hasUnconfirmedAdditionalText() const
{
    return m_write && m_write->isVisible() && m_write->hasUnconfirmedEdits();
}

bool frmMain::confirmAdditionalText()
{
    return !m_write || !m_write->isVisible() || m_write->confirmEdits();
}

void frmMain::discardAdditionalText()
{
    if (m_write && m_write->isVisible())
        m_write->discardEdits();
}

// Drag and drop from the file manager. A drag is taken when everything it carries is a
// local file; the drop opens one file as Open would, or says why several open none.

namespace {

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

Message frmMain::severalFilesDroppedMessage()
{
    return Message{tr("Orvanta opens one file at a time.\r\nDrop a single file to open it."),
                   MsgButtons::Ok, MsgIcon::Information, MsgDefault::First, tr("Open")};
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // The questions and messages come once the drop is over, so that the file manager is
    // not held while they wait for an answer.
    QTimer::singleShot(0, this, [this, files] {
        if (files.size() == 1)
            m_commands.openFile(files.first());
        else
            m_windows.showMessage(severalFilesDroppedMessage());
    });
}

} // namespace orvanta::ui

/*
 * Shows each rule of a style sheet as a drawn line in a window and writes the same lines to a PDF.
 * The delegate's lineHeight and paintLine do the measuring and drawing: the tree view reaches them
 * through sizeHint and paint, while writePdf calls them directly with the page's width. Rules come
 * from the table by row number but findings come from the list model, so the rows of the two have
 * to agree. A new viewport width goes through eventFilter to a zero-interval timer, which has the
 * list measured again. The window's geometry is stored when it hides.
 */
#include "frmspecimen.h"

#include "documentstate.h"
#include "filereplacer.h"
#include "rulesample.h"
#include "specimenpage.h"
#include "stylelistmodel.h"
#include "styletable.h"
#include "usersettings.h"
#include "windowhelpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// The table and the catalogue are held by reference, so both have to outlive the delegate.
SpecimenDelegate::SpecimenDelegate(const StyleTable &table, const FontCatalogue &fonts,
                                   QString sampleText, QObject *parent)
    : QStyledItemDelegate(parent), m_table(table), m_catalogue(fonts),
      m_sampleText(std::move(sampleText))
{
}

// An invalid index yields an empty list, because its data is an invalid variant.
QStringList SpecimenDelegate::findings(const QModelIndex &index) const
{
    // The list model checks each rule once and keeps the outcome, for both views.
    return index.data(StyleListModel::FindingsRole).toStringList();
}

SpecimenDelegate::Columns SpecimenDelegate::columns(const QRectF &line) const
{
    Columns c;
    c.selector =
        QRectF(line.left() + padding, line.top() + padding,
               std::min(qreal(selectorWidth), line.width() / 3), line.height() - 2 * padding);
    c.mark = QRectF(line.right() - markWidth, line.top() + padding, markWidth,
                    line.height() - 2 * padding);
    const qreal left = c.selector.right() + 2 * padding;
    // On a very narrow line the mark would start left of the sample, so the width is held at 1 or
    // more and the layout never gets a zero or negative one.
    c.sample = QRectF(left, line.top() + padding, std::max(qreal(1), c.mark.left() - left),
                      line.height() - 2 * padding);
    return c;
}

qreal SpecimenDelegate::lineHeight(const orvanta::StyleRule &rule, const QFont &font,
                                   qreal width) const
{
    // Only the column widths matter here, so the box can have no height.
    const Columns c = columns(QRectF(0, 0, width, 0));
    const SampleLayout layout(ruleSampleStyle(rule, m_catalogue), &m_fonts);
    const qreal sample = layout.size(m_sampleText, c.sample.width()).height();
    // The taller of the sample and the selector's face decides, rounded up so that no fraction is
    // cut off. A sample 37.2 high beside a face 16 high gives 38 + 8 = 46.
    return std::ceil(std::max(sample, QFontMetricsF(font).height())) + 2 * padding;
}

void SpecimenDelegate::paintLine(QPainter &painter, const QRectF &rect,
                                 const orvanta::StyleRule &rule, const QFont &font,
                                 const QColor &selectorColour, bool marked,
                                 const QWidget *widget) const
{
    const Columns c = columns(rect);
    // The selector's font and pen are undone before the sample is drawn, so they reach neither the
    // sample nor the caller's painter.
    painter.save();
    painter.setFont(font);
    painter.setPen(selectorColour);
    // The selector is shortened to its column with an ellipsis, since it is drawn on a single line
    // and would otherwise run into the sample.
    const QString selector = QFontMetricsF(font).elidedText(
        StyleListModel::displayText(rule.selector()), Qt::ElideRight, c.selector.width());
    painter.drawText(c.selector, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, selector);
    painter.restore();

    const SampleLayout layout(ruleSampleStyle(rule, m_catalogue), &m_fonts);
    // Measured at the same column width as in lineHeight, so a box of that height holds the whole
    // sample.
    const QSizeF size = layout.size(m_sampleText, c.sample.width());
    layout.paint(painter, QRectF(c.sample.topLeft(), QSizeF(c.sample.width(), size.height())),
                 m_sampleText);

    if (marked) {
        // Without a widget, the application's style supplies the icon.
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const QIcon icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget);
        // The icon is at most 16 wide: in the column of 24 it leaves 4 on each side. It sits at
        // the top, level with the selector, however tall the line is.
        const qreal side = std::min<qreal>(16, c.mark.width());
        icon.paint(&painter,
                   QRectF(c.mark.center().x() - side / 2, c.mark.top(), side, side).toRect());
    }
}

QSize SpecimenDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row is checked against the table as well as the index, because the rule is read straight
    // from the table; a row past its end gets an invalid size.
    if (!index.isValid() || index.row() >= m_table.Count())
        return {};
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Samples wrap at the viewport's width, which leaves out the scroll bar; the option's
    // rectangle serves when no view is given.
    const int width = view ? view->viewport()->width() : option.rect.width();
    // The list keeps a line's height in 16 bits: a taller line shows its top.
    constexpr qreal tallestLine = 32767;
    // The cap is applied before the conversion to int.
    return QSize(width, int(std::min(lineHeight(m_table.row(index.row()), option.font, width),
                                     tallestLine)));
}

void SpecimenDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_table.Count())
        return;
    // The row's background, its selection and its focus as the style draws them.
    QStyleOptionViewItem item = option;
    // This fills in the model's text and icon, so both are cleared after it, not before. The style
    // then draws the row without them, and paintLine puts the contents on top.
    initStyleOption(&item, index);
    item.text.clear();
    // The line draws its own mark at its end, not the list's before the selector.
    item.features &= ~QStyleOptionViewItem::HasDecoration;
    item.icon = QIcon();
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // Disabled outranks active when the colour group is chosen, so a selected line in a disabled
    // list takes the disabled group's highlighted text colour.
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const QColor colour =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    paintLine(*painter, option.rect, m_table.row(index.row()), option.font, colour,
              !findings(index).isEmpty(), widget);
}

bool SpecimenDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other kinds of help, and places with no line, are left to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The mark tells what the check found; the rest of the line names the rule.
    const Columns c = columns(option.rect);
    QString tip;
    if (c.mark.contains(event->pos()))
        tip = findings(index).join(u'\n');
    // Reached with an empty tip both off the mark and on the mark of a rule without findings, so
    // the rule's own tooltip shows in either case.
    if (tip.isEmpty())
        tip = index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

const LayoutTable &frmSpecimen::layoutTable()
{
    // Built on the first call and kept, so the button's caption stays in the language in force
    // then. Positions are in twips and leave 120 at the right and bottom: 9600 - 1920 + 1800 =
    // 9480.
    static const LayoutTable table = {
        {ControlKind::ListView, QStringLiteral("lstvwSpecimen"), QString(),
         QRect(120, 120, clientWidthTwips - 240, clientHeightTwips - 720)},
        {ControlKind::Button, QStringLiteral("cmdExportPdf"), tr("Export PDF..."),
         QRect(clientWidthTwips - 1920, clientHeightTwips - 495, 1800, 375)},
    };
    return table;
}

// The document, the table and the window system are kept by reference and have to outlive the
// window; settings may be null, and then no geometry is read or stored.
frmSpecimen::frmSpecimen(DocumentState &doc, StyleTable &table, WindowSystem &windows,
                         const FontCatalogue &fonts, StyleListModel &model,
                         QItemSelectionModel *selection, const QString &sampleText,
                         UserSettings *settings, QWidget *parent)
    : QWidget(parent, Qt::Window), m_doc(doc), m_table(table), m_windows(windows),
      m_settings(settings)
{
    setObjectName(QStringLiteral("frmSpecimen"));
    // The controls have to exist before they are looked up by name below, and the delegate before
    // setUpList hands it to the list.
    WindowLayout::createControls(this, this, layoutTable());
    m_lstvwSpecimen = WindowLayout::control<QTreeView>(this, u"lstvwSpecimen");
    m_cmdExportPdf = WindowLayout::control<QPushButton>(this, u"cmdExportPdf");
    m_delegate = new SpecimenDelegate(table, fonts, sampleText, this);
    setUpList(model, selection);
    connect(m_cmdExportPdf, &QPushButton::clicked, this, &frmSpecimen::exportPdf);
    m_cmdExportPdf->setAutoDefault(false);

    // eventFilter starts this timer without testing for null, so it has to exist before a resize
    // of the viewport gets there. With an interval of 0 it fires once the event loop is back, so a
    // burst of resizes costs one layout.
    m_relayout = new QTimer(this);
    m_relayout->setSingleShot(true);
    m_relayout->setInterval(0);
    connect(m_relayout, &QTimer::timeout, this, [this] {
        const int width = m_lstvwSpecimen->viewport()->width();
        // Compared again here because the width may have returned to the old one since the timer
        // was started.
        if (width != m_laidOutWidth) {
            m_laidOutWidth = width;
            m_lstvwSpecimen->doItemsLayout();
        }
    });

    showFileTitle();
    // The default size comes first: it stands when no geometry is stored or restoreGeometry
    // rejects it.
    resize(Twips::toPixelsX(this, clientWidthTwips), Twips::toPixelsY(this, clientHeightTwips));
    setMinimumSize(Twips::toPixelsX(this, 4000), Twips::toPixelsY(this, 2400));
    const QByteArray geometry = m_settings ? m_settings->specimenGeometry() : QByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // The first time: centred on the screen, as the main window is.
        WindowHelpers::centreOnScreen(this);
    }
    // A widget not yet shown gets its resize event only when it is shown, so the controls are
    // placed once by hand.
    placeControls();
    // The keys go to the lines first.
    m_lstvwSpecimen->setFocus(Qt::OtherFocusReason);
}

frmSpecimen::~frmSpecimen() = default;

void frmSpecimen::setUpList(StyleListModel &model, QItemSelectionModel *selection)
{
    QTreeView *list = m_lstvwSpecimen;
    // The model goes in before the selection: setModel gives the view a new selection model, and
    // the view refuses one that belongs to another model. When selection is null, the view keeps
    // its own.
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
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    // Has to follow setModel, because the header takes its sections from the model.
    hideOtherColumns();
    // The filter sits on the viewport, not the list, so it also sees the width change when the
    // scroll bar comes or goes.
    list->viewport()->installEventFilter(this);

    // Enter or a double click modifies the selected rule, as in the main list.
    QAction *modifyKey = WindowHelpers::addModifyKey(list, QStringLiteral("lstvwSpecimenModify"));
    connect(modifyKey, &QAction::triggered, this, &frmSpecimen::modifyRequested);
    connect(list, &QAbstractItemView::doubleClicked, this, &frmSpecimen::modifyRequested);
    // A row chosen in the main list comes into sight here too.
    if (QItemSelectionModel *shared = list->selectionModel()) {
        // The current row becomes invalid when it is cleared, and then the list stays where it is.
        connect(shared, &QItemSelectionModel::currentChanged, this,
                [list](const QModelIndex &current) {
                    if (current.isValid())
                        list->scrollTo(current);
                });
    }
}

void frmSpecimen::hideOtherColumns()
{
    // Column 0 stays visible and, as the last visible section, stretches over the full width; the
    // delegate draws the whole line in it.
    QHeaderView *header = m_lstvwSpecimen->header();
    for (int section = 1; section < header->count(); ++section)
        header->setSectionHidden(section, true);
}

void frmSpecimen::showFileTitle()
{
    // writePdf uses the window's title as the PDF's title and heading, so a stale title here would
    // show there too.
    setWindowTitle(SpecimenPage::pageTitle(m_doc));
}

void frmSpecimen::setListEnabled(bool enabled)
{
    m_lstvwSpecimen->setEnabled(enabled);
}

void frmSpecimen::placeControls()
{
    // The button keeps its size and the list takes the rest, with one margin around and between
    // them. In a window of 640 by 440 with a margin of 8 and a button of 120 by 25, the button
    // goes to 512, 407 and the list measures 624 by 391.
    const int margin = Twips::toPixelsX(this, 120);
    const QSize button = m_cmdExportPdf->size();
    m_cmdExportPdf->move(width() - margin - button.width(), height() - margin - button.height());
    m_lstvwSpecimen->setGeometry(margin, margin, width() - 2 * margin,
                                 height() - 3 * margin - button.height());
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
        // A change of height alone wraps nothing differently and is let pass.
        if (static_cast<QResizeEvent *>(event)->size().width() != m_laidOutWidth)
            m_relayout->start();
    }
    // The event goes on to the viewport, which still has to handle its own resize.
    return QWidget::eventFilter(watched, event);
}

void frmSpecimen::hideEvent(QHideEvent *event)
{
    // Closing the window hides it too, so its geometry is stored either way.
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
    // The initial path stays empty here; exportPdf fills it in.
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

void frmSpecimen::exportPdf()
{
    FileChooserRequest request = pdfChooser();
    // The chooser starts on the last file of this window, else beside the document's file.
    if (!m_lastPdf.isEmpty()) {
        // For a document site.min.css the other branch suggests site.min.pdf, as only the last
        // suffix is dropped. A document never saved has no path, and then the request goes out
        // without one.
        request.initialPath = m_lastPdf;
    } else if (!m_doc.strFilePath.isEmpty()) {
        const QFileInfo document(m_doc.strFilePath);
        request.initialPath =
            document.absoluteDir().filePath(document.completeBaseName() + QStringLiteral(".pdf"));
    }
    const std::optional<FileChoice> choice = m_windows.chooseFile(request);
    if (!choice)
        return;
    // Stored before the write, so the next export starts at this name even if this one fails.
    m_lastPdf = choice->fileName;
    QString failure;
    bool written;
    {
        // The inner block ends the busy pointer before a failure message waits for the user.
        const BusyPointer busy(m_windows);
        written = writePdf(choice->fileName, &failure);
    }
    if (!written)
        m_windows.showMessage(pdfFailureMessage(failure));
}

bool frmSpecimen::writePdf(const QString &path, QString *failure) const
{
    // Every failure leaves through here: it puts the path before the reason when the caller wants
    // one, and returns false.
    const auto refused = [&](const QString &reason) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // Whatever name the chooser gave it, the document's own file never becomes a PDF.
    if (!m_doc.strFilePath.isEmpty() && FileReplacer::sameFile(path, m_doc.strFilePath))
        return refused(tr("It is the file of the open style sheet."));
    // The file takes the pages only when all of them are written: a file of that name
    // stays as it was when the write fails, and what is no regular file is not replaced.
    FileReplacer file(path);
    const orvanta::Outcome<QIODevice *> begun = file.begin();
    if (!begun)
        return refused(begun.reason());
    QIODevice *device = begun.value();
    // Reads the device's error when it is called, not here.
    const auto failed = [&] { return refused(device->errorString()); };
    {
        // The block destroys the painter and the writer before the commit below, so nothing is
        // still writing to the device by then.
        QPdfWriter writer(device);
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("Orvanta"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed();
        // The page in CSS pixels, as a browser prints: 96 to the inch.
        const qreal scale = writer.resolution() / 96.0;
        painter.scale(scale, scale);
        // The writer puts the painter's origin at the corner of the area inside the margins, so
        // the page starts at 0, 0. A4 less 15 mm on each side is 180 by 267 mm, about 680 by 1009
        // CSS pixels.
        const QRect paintRect = writer.pageLayout().paintRectPixels(writer.resolution());
        const QRectF page(0, 0, paintRect.width() / scale, paintRect.height() / scale);

        // The program's face at its size on a 96 dpi screen, in pixels, which the scaled
        // painter takes as CSS pixels.
        QFont font = QApplication::font();
        // 9 points become 12 pixels. A font already sized in pixels reports a point size of -1 and
        // is left alone.
        if (font.pointSizeF() > 0)
            font.setPixelSize(std::max(1, qRound(font.pointSizeF() * 96 / 72)));
        QFont heading = font;
        heading.setBold(true);
        // Needs the conversion above, since a font sized in points has a pixel size of -1. 12
        // gives 18.
        heading.setPixelSize(font.pixelSize() * 3 / 2);
        painter.setFont(heading);
        painter.setPen(Qt::black);
        const qreal headingHeight = QFontMetricsF(heading).height();
        painter.drawText(QRectF(page.left(), page.top(), page.width(), headingHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, windowTitle());
        qreal y = page.top() + headingHeight + SpecimenDelegate::padding * 2;
        for (int row = 0; row < m_table.Count(); ++row) {
            const orvanta::StyleRule &rule = m_table.row(row);
            // Measured with the font and width that paintLine gets below, so the box fits what is
            // drawn. On a page 1009 high, a line of 46 at y = 990 would end at 1036 and moves to
            // the next page; one of 1200 already at the top stays, as another new page would not
            // help.
            const qreal height = m_delegate->lineHeight(rule, font, page.width());
            // A line never breaks across pages; one taller than a page is cut at its end.
            if (y + height > page.bottom() && y > page.top()) {
                if (!writer.newPage()) {
                    // The painter is ended before the return, while the writer it draws on still
                    // exists.
                    painter.end();
                    return failed();
                }
                y = page.top();
            }
            painter.save();
            // Keeps a line taller than the page out of the bottom margin; the restore below lifts
            // the clip for the next line.
            painter.setClipRect(page);
            m_delegate->paintLine(
                painter, QRectF(page.left(), y, page.width(), height), rule, font, Qt::black,
                !m_delegate->findings(m_lstvwSpecimen->model()->index(row, 0)).isEmpty(), this);
            painter.restore();
            y += height;
        }
        // Ending the painter finishes the document, so it is done explicitly: the destructor could
        // not report a failure.
        if (!painter.end())
            return failed();
    }
    // Reached only when every page was written; the earlier returns leave without a commit.
    if (const orvanta::Outcome<> committed = file.commit(); !committed)
        return refused(committed.reason());
    return true;
}

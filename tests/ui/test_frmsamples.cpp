#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmsamples.h"
#include "nonregularfiles.h"
#include "previewfolder.h"
#include "rulecheck.h"
#include "rulesample.h"
#include "samplepage.h"
#include "stylelistmodel.h"
#include "stylerules.h"
#include "styletable.h"
#include "testfiles.h"
#include "usersettings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <memory>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

using orvanta::model::Field;

// The specimen's delegate, counting the lines it is asked to measure.
class CountingDelegate : public SpecimenDelegate
{
public:
    using SpecimenDelegate::SpecimenDelegate;
    mutable int measured = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return SpecimenDelegate::sizeHint(option, index);
    }
};

class FrmSpecimenTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The context of the waits for a dialog, made and dropped with each test.
    std::unique_ptr<QObject> m_waits;
    std::unique_ptr<UserSettings> m_settings;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;
    std::unique_ptr<frmMain> m_window;

    QString settingsFile() const { return m_dir->filePath(u"settings.conf"_s); }

    void makeWindow()
    {
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
        m_windows = std::make_unique<FakeWindowSystem>();
        m_windows->catalogue.installed = {u"Arial"_s};
        m_windows->catalogue.generics = {{u"serif"_s, u"DejaVu Serif"_s},
                                         {u"sans-serif"_s, u"DejaVu Sans"_s}};
        m_window = std::make_unique<frmMain>(*m_doc, *m_table, *m_windows, m_windows->catalogue);
        m_window->setUserSettings(*m_settings);
        m_window->load();
        m_window->show();
    }

    QAction *action(const QString &name) const { return m_window->findChild<QAction *>(name); }
    QTreeView *list() const { return m_window->styleList(); }

    frmSpecimen *openSpecimen()
    {
        action(u"mnuViewSpecimen"_s)->trigger();
        frmSpecimen *specimen = m_window->specimenWindow();
        // Its keys reach it once it is the active window.
        return specimen && QTest::qWaitForWindowActive(specimen) ? specimen : nullptr;
    }
    QTreeView *lines() const { return m_window->specimenWindow()->specimenList(); }

    void openDocument(const QString &name = u"doc.css"_s)
    {
        m_windows->choices = {FileChoice{m_dir->filePath(name), name}};
        m_window->commands().New();
        QVERIFY(m_doc->blnFileOpened);
    }

    void addRule(const QString &tag, const QString &name,
                 std::initializer_list<std::pair<Field, QString>> fields = {
                     {Field::FontFamily, u"Arial,sans-serif"_s}})
    {
        QVERIFY(m_table->AddStyle(ruleOf(tag, name, fields)));
    }

    // The selectors of the lines the specimen shows, top to bottom, as its layout places
    // them; with each line's height.
    QStringList shownLines(QList<int> *heights = nullptr) const
    {
        QTreeView *view = lines();
        view->doItemsLayout();
        QStringList selectors;
        for (QModelIndex index = view->indexAt(QPoint(2, 2)); index.isValid();
             index = view->indexBelow(index)) {
            const QRect rect = view->visualRect(index);
            if (rect.top() >= view->viewport()->height())
                break;
            selectors.append(index.siblingAtColumn(0).data().toString());
            if (heights)
                heights->append(rect.height());
        }
        return selectors;
    }

    QStringList listSelectors() const
    {
        QStringList result;
        for (int row = 0; row < m_table->Count(); ++row)
            result.append(m_table->row(row).selector().toString());
        return result;
    }

    void writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Answers the next modal dialog by closing it, and records its caption.
    void closeNextDialog(QStringList *captions)
    {
        QTimer::singleShot(0, m_waits.get(), [this, captions] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                captions->append(dialog->windowTitle());
                dialog->reject();
            } else {
                closeNextDialog(captions);
            }
        });
    }

    // The text of every page of a PDF as pdftotext reads it, in the order it is drawn, with
    // each run of white space as one space.
    static QStringList pdfText(const QString &path)
    {
        const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (tool.isEmpty()) {
            qWarning("pdftotext is not installed; ./dev test installs it (Debian package "
                     "poppler-utils)");
            return {};
        }
        QProcess process;
        process.start(tool, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return {};
        QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
        // A form feed ends every page, the last one too.
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        for (QString &page : pages)
            page = page.simplified();
        return pages;
    }

    // How an export ended, as the tests compare it; a failure's reason goes to failure.
    enum class PdfResult { Written, Cancelled, Failed };
    static PdfResult resultOf(const orvanta::model::Outcome<SpecimenPdf::Ending> &outcome,
                              QString *failure = nullptr)
    {
        if (!outcome) {
            if (failure)
                *failure = outcome.reason();
            return PdfResult::Failed;
        }
        return outcome.value() == SpecimenPdf::Ending::Written ? PdfResult::Written
                                                               : PdfResult::Cancelled;
    }

    // A specimen of the table written through the export itself, on a day of its own.
    PdfResult writeSpecimen(const QString &path, const SpecimenPdf::ProgressFunction &progress = {},
                            QString *failure = nullptr)
    {
        SpecimenPdf pdf(*m_table, m_windows->catalogue);
        pdf.setSheetName(u"site.css"_s);
        pdf.setTitle(u"Specimen - site.css"_s);
        pdf.setSampleText(u"Sphinx of black quartz, judge my vow"_s);
        pdf.setDate(exportDay);
        pdf.setFont(QApplication::font());
        return resultOf(pdf.write(path, progress), failure);
    }
    static inline const QDate exportDay{2024, 3, 9};

    static int pdfPages(const QByteArray &pdf)
    {
        // Each page object is "/Type /Page"; the page tree is "/Type /Pages".
        return int(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_waits = std::make_unique<QObject>();
        m_settings = std::make_unique<UserSettings>(settingsFile());
        makeWindow();
    }
    void cleanup()
    {
        m_waits.reset();
        m_window.reset();
        m_windows.reset();
        m_table.reset();
        m_doc.reset();
        m_settings.reset();
        m_dir.reset();
    }

    void viewMenu_standsBetweenStyleAndHelp()
    {
        QMenu *view = m_window->viewMenu();
        QVERIFY(view);
        QCOMPARE(view->title(), u"&View"_s);
        QCOMPARE(view->actions(),
                 (QList<QAction *>{action(u"mnuViewSpecimen"_s), action(u"mnuViewPreview"_s)}));
        // Enabled exactly when Add is, through every switch of the file controls.
        for (bool open : {false, true, false, true}) {
            m_window->setFileControlsEnabled(open);
            const bool add = action(u"mnuStyleAdd"_s)->isEnabled();
            QCOMPARE(add, open);
            QCOMPARE(action(u"mnuViewSpecimen"_s)->isEnabled(), add);
            QCOMPARE(action(u"mnuViewPreview"_s)->isEnabled(), add);
        }
    }

    void specimen_showsEveryRuleInListOrder()
    {
        openDocument();
        addRule(u"h1"_s, u"title"_s);
        addRule(u"p"_s, u"note"_s);
        addRule(u""_s, u"small"_s);
        frmSpecimen *specimen = openSpecimen();
        QVERIFY(specimen);
        QVERIFY(!specimen->isModal());
        QVERIFY(specimen->isWindow());
        QCOMPARE(shownLines(), (QStringList{u"h1.title"_s, u"p.note"_s, u".small"_s}));
        // One column: the line itself.
        for (int section = 1; section < StyleListModel::ColumnCount; ++section)
            QVERIFY(lines()->header()->isSectionHidden(section));
        // A second View > Specimen brings the same window forward.
        QCOMPARE(openSpecimen(), specimen);
    }

    void specimen_linesTakeTheRulesSizes()
    {
        openDocument();
        addRule(u"p"_s, u"small"_s, {{Field::FontSize, u"8"_s}});
        addRule(u"p"_s, u"large"_s, {{Field::FontSize, u"40"_s}});
        openSpecimen();
        QList<int> heights;
        QCOMPARE(shownLines(&heights), (QStringList{u"p.small"_s, u"p.large"_s}));
        // 40pt is 53 pixels: the line is at least that tall, and taller than the 8pt one.
        QVERIFY2(heights[1] >= 53, qPrintable(QString::number(heights[1])));
        QVERIFY(heights[1] > heights[0] + 30);
    }

    // Sizes beyond what a browser draws are drawn at its limits: the text at 10,000 px at
    // most, and the line of a rule with endless spacing as tall as its text. The list holds
    // a line up to 32,767 pixels tall, which a line box of millions of pixels fills. Every
    // line is measured and painted; none is endless or left out.
    void specimen_drawsHugeSizesAtTheBrowsersLimits_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        const auto row = [](const char *name, Field field, const char *value, int least, int most) {
            QTest::newRow(name) << int(field) << QString::fromUtf8(value) << least << most;
        };
        row("font size 1e999", Field::FontSize, "1e999", 10000, 32767);
        row("font size 1e308pt", Field::FontSize, "1e308pt", 10000, 32767);
        row("font size 1e999%", Field::FontSize, "1e999%", 10000, 32767);
        row("line height 1e999", Field::LineHeight, "1e999", 32767, 32767);
        row("line height 1e999em", Field::LineHeight, "1e999em", 32767, 32767);
        row("letter spacing 1e999", Field::LetterSpacing, "1e999", 10, 200);
        row("letter spacing -1e999em", Field::LetterSpacing, "-1e999em", 10, 200);
        row("word spacing 1e999px", Field::WordSpacing, "1e999px", 10, 200);
        row("word spacing -1e999", Field::WordSpacing, "-1e999", 10, 200);
        row("decoration 1e999px thick", Field::FontDecoration, "underline wavy 1e999px", 10, 200);
        row("decoration 1e999% thick", Field::FontDecoration, "underline dotted 1e999%", 10, 200);
    }
    void specimen_drawsHugeSizesAtTheBrowsersLimits()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(int, least);
        QFETCH(int, most);
        openDocument();
        addRule(u"p"_s, u"huge"_s,
                {{Field::FontFamily, u"Arial,sans-serif"_s}, {Field(field), value}});
        addRule(u"p"_s, u"after"_s);
        QVERIFY(openSpecimen());
        QList<int> heights;
        QCOMPARE(shownLines(&heights).first(), u"p.huge"_s);
        QVERIFY2(heights[0] >= least && heights[0] <= most,
                 qPrintable(QString::number(heights[0])));
        // The next line follows right below it, and both are painted. The specimen's view
        // gives no rectangle to a line off screen; the tree view's own layout tells.
        const QRect next = lines()->QTreeView::visualRect(lines()->model()->index(1, 0));
        QCOMPARE(next.top(), heights[0]);
        QVERIFY(!lines()->viewport()->grab().toImage().isNull());
        lines()->scrollTo(lines()->model()->index(1, 0));
        QVERIFY(!lines()->viewport()->grab().toImage().isNull());
    }

    void specimen_followsTheTable_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Add") << u"Add"_s
                             << QStringList{u"b.two"_s, u"a.one"_s, u"c.three"_s, u"d.four"_s};
        QTest::newRow("Modify") << u"Modify"_s
                                << QStringList{u"b.two"_s, u"a.changed"_s, u"c.three"_s};
        QTest::newRow("Remove") << u"Remove"_s << QStringList{u"b.two"_s, u"c.three"_s};
        // The first click on a column sorts it descending, as in the main list.
        QTest::newRow("sort") << u"sort"_s << QStringList{u"c.three"_s, u"b.two"_s, u"a.one"_s};
        QTest::newRow("Open") << u"Open"_s << QStringList{u"x.read"_s, u"y.read"_s};
        QTest::newRow("New") << u"New"_s << QStringList{};
        QTest::newRow("failed Open") << u"failed Open"_s << QStringList{u"z.left"_s};
    }
    void specimen_followsTheTable()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        openDocument();
        addRule(u"b"_s, u"two"_s);
        addRule(u"a"_s, u"one"_s);
        addRule(u"c"_s, u"three"_s);
        frmSpecimen *specimen = openSpecimen();
        QCOMPARE(shownLines(), (QStringList{u"b.two"_s, u"a.one"_s, u"c.three"_s}));
        const QByteArray header = "/**Begin Orvanta*****************************************/\r\n"
                                  "/**1.1**/\r\n"
                                  "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n";
        if (change == u"Add") {
            addRule(u"d"_s, u"four"_s);
        } else if (change == u"Modify") {
            m_table->selectRow(1);
            QVERIFY(m_table->ModifyStyle(ruleOf(u"a"_s, u"changed"_s)));
        } else if (change == u"Remove") {
            m_table->selectRow(1);
            m_table->RemoveSelected();
        } else if (change == u"sort") {
            m_window->sortByColumn(1);
        } else if (change == u"Open") {
            writeFile(u"read.css"_s,
                      header + "x.read {font-family:Arial;font-size:12pt;} \r\n"
                               "y.read {font-family:Arial;} \r\n"
                               "/**End Orvanta*****************************************/\r\n");
            m_windows->answers = {MsgAnswer::No};
            m_windows->choices = {FileChoice{m_dir->filePath(u"read.css"_s), u"read.css"_s}};
            m_window->commands().Open();
            QCOMPARE(m_doc->strFileTitle, u"read.css"_s);
        } else if (change == u"New") {
            m_windows->answers = {MsgAnswer::No};
            openDocument(u"new.css"_s);
        } else if (change == u"failed Open") {
            writeFile(u"bad.css"_s, header + "z.left {font-family:Arial;} \r\nbroken\r\n");
            m_windows->answers = {MsgAnswer::No, MsgAnswer::Ok};
            m_windows->choices = {FileChoice{m_dir->filePath(u"bad.css"_s), u"bad.css"_s}};
            m_window->commands().Open();
            QVERIFY(!m_doc->blnFileOpened);
        }
        QCOMPARE(m_window->specimenWindow(), specimen);
        QCOMPARE(shownLines(), expected);
        for (int section = 1; section < StyleListModel::ColumnCount; ++section)
            QVERIFY(lines()->header()->isSectionHidden(section));
        // The list is usable exactly when the main list is.
        QCOMPARE(lines()->isEnabled(), list()->isEnabled());
        QCOMPARE(lines()->isEnabled(), m_doc->blnFileOpened);
    }

    void specimen_remeasuresAModifiedLine()
    {
        openDocument();
        addRule(u"p"_s, u"x"_s, {{Field::FontSize, u"8"_s}});
        openSpecimen();
        QList<int> before;
        shownLines(&before);
        m_table->selectRow(0);
        QVERIFY(m_table->ModifyStyle(ruleOf(u"p"_s, u"x"_s, {{Field::FontSize, u"48"_s}})));
        QList<int> after;
        shownLines(&after);
        QVERIFY2(after[0] >= before[0] + 40,
                 qPrintable(u"%1 -> %2"_s.arg(before[0]).arg(after[0])));
    }

    // While nothing else waits, the specimen makes ready the lines a page down or up would
    // show, and only those; a line drawn with what was made ready looks as it does drawn
    // from nothing.
    void specimen_preparesTheNextPagesWhileIdle_data()
    {
        QTest::addColumn<int>("scrollTo");
        QTest::newRow("at the top") << 0;
        QTest::newRow("in the middle") << 150;
    }
    void specimen_preparesTheNextPagesWhileIdle()
    {
        QFETCH(int, scrollTo);
        openDocument();
        const int rules = 300;
        // Every line in a style of its own.
        for (int k = 0; k < rules; ++k) {
            addRule(u"p"_s, u"r%1"_s.arg(k),
                    {{Field::FontSize, QString::number(8 + k % 20)},
                     {Field::FontFamily, k % 2 ? u"Arial,sans-serif"_s : u"serif"_s},
                     {Field::FontColor, u"#%1"_s.arg(k, 6, 16, QChar(u'0'))}});
        }
        QVERIFY(openSpecimen());
        auto *view = qobject_cast<SpecimenList *>(lines());
        QVERIFY(view);
        view->scrollTo(view->model()->index(scrollTo, 0), QAbstractItemView::PositionAtTop);
        view->viewport()->repaint();
        const SpecimenDelegate *delegate = m_window->specimenWindow()->delegate();
        // The lines are made ready at the width the view draws them at.
        const qreal width = view->visualRect(view->model()->index(scrollTo, 0)).width();
        const QList<int> next = view->nextRows();
        QVERIFY(!next.isEmpty());
        QVERIFY(next.size() < 100);
        const auto allPrepared = [&] {
            return std::all_of(next.begin(), next.end(),
                               [&](int row) { return delegate->isLinePrepared(row, width); });
        };
        QTRY_VERIFY(allPrepared());
        const int top = view->indexAt(QPoint(2, 2)).row();
        QCOMPARE(top, scrollTo);
        if (scrollTo > 0)
            QVERIFY(next.contains(scrollTo - 1));
        QVERIFY(next.contains(view->indexAt(QPoint(2, view->viewport()->height() - 1)).row() + 1));
        // Far from the page, nothing is made ahead.
        QVERIFY(!delegate->isLinePrepared(rules - 1, width));

        const int row = next.first();
        const QFont font = view->font();
        const auto drawnLine = [&](const SpecimenDelegate &lines) {
            QImage image(QSize(int(width), 120), QImage::Format_RGB32);
            image.fill(Qt::gray);
            QPainter painter(&image);
            lines.paintLine(painter, QRectF(0, 0, width, 120), m_table->row(row), font, Qt::black,
                            false, view);
            return image;
        };
        const SpecimenDelegate fresh(*m_table, m_windows->catalogue, delegate->sampleText());
        QVERIFY(!fresh.isLinePrepared(row, width));
        QCOMPARE(drawnLine(*delegate), drawnLine(fresh));
    }

    void selection_isSharedBothWays()
    {
        openDocument();
        addRule(u"a"_s, u"one"_s);
        addRule(u"b"_s, u"two"_s);
        addRule(u"c"_s, u"three"_s);
        openSpecimen();
        QCOMPARE(lines()->selectionModel(), list()->selectionModel());

        // Chosen in the main list: selected in the specimen.
        list()->setCurrentIndex(list()->model()->index(2, 0));
        QCOMPARE(m_table->selectedIndex(), 2);
        QVERIFY(lines()->selectionModel()->isRowSelected(2, {}));
        QCOMPARE(lines()->currentIndex().row(), 2);

        // Clicked in the specimen: selected in the table and the main list.
        const QRect first = lines()->visualRect(lines()->model()->index(0, 0));
        QTest::mouseClick(lines()->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(m_table->selectedIndex(), 0);
        QCOMPARE(list()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list()->selectionModel()->selectedRows().first().row(), 0);

        // A key in the specimen moves the table's row too.
        QTest::keyClick(lines(), Qt::Key_Down);
        QCOMPARE(m_table->selectedIndex(), 1);

        // The table's own choice (Remove selects the next row) shows in both.
        m_windows->answers = {MsgAnswer::Yes};
        m_window->removeStyle();
        QCOMPARE(m_table->selectedIndex(), 1);
        QVERIFY(lines()->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(lines()->currentIndex().siblingAtColumn(0).data().toString(), u"c.three"_s);
    }

    // A key that moves the row to the other end of a long sheet, in either list, measures
    // the lines it brings on screen, not every line between.
    void keys_measureOnlyTheLinesTheyShow_data()
    {
        QTest::addColumn<bool>("inSpecimen");
        QTest::addColumn<QList<int>>("keys");
        const QList<int> endHome{Qt::Key_End, Qt::Key_Home};
        QTest::newRow("End and Home in the specimen") << true << endHome;
        QTest::newRow("End and Home in the main list") << false << endHome;
        // The current row far out of sight: Page Down counts from it.
        QTest::newRow("Page Down after scrolling away")
            << true << QList<int>{Qt::Key_End, -1, Qt::Key_PageDown, Qt::Key_PageUp};
    }
    void keys_measureOnlyTheLinesTheyShow()
    {
        QFETCH(bool, inSpecimen);
        QFETCH(QList<int>, keys);
        openDocument();
        const int rules = 3000;
        for (int k = 0; k < rules; ++k)
            addRule(u"p"_s, u"r%1"_s.arg(k), {{Field::FontSize, QString::number(8 + k % 20)}});
        frmSpecimen *specimen = openSpecimen();
        QVERIFY(specimen);
        auto *counting = new CountingDelegate(*m_table, m_windows->catalogue,
                                              specimen->delegate()->sampleText(), lines());
        lines()->setItemDelegate(counting);
        lines()->doItemsLayout();
        lines()->viewport()->repaint();
        QTreeView *view = inSpecimen ? lines() : list();
        view->setCurrentIndex(view->model()->index(0, 0));
        for (const int key : keys) {
            counting->measured = 0;
            if (key < 0) {
                // The wheel back to the top; the current row stays at the end.
                lines()->verticalScrollBar()->setValue(0);
            } else {
                QTest::keyClick(view, Qt::Key(key));
            }
            lines()->viewport()->repaint();
            // A page of lines, and the last page's for the scroll bar: never the sheet.
            QVERIFY2(counting->measured < 200,
                     qPrintable(u"key %1: %2 lines measured"_s.arg(key).arg(counting->measured)));
            if (key == Qt::Key_End)
                QCOMPARE(m_table->selectedIndex(), rules - 1);
            else if (key == Qt::Key_Home)
                QCOMPARE(m_table->selectedIndex(), 0);
            else if (key == Qt::Key_PageUp)
                QVERIFY(m_table->selectedIndex() < rules - 1);
            if (key < 0)
                continue;
            // The row is selected in the specimen too, and on its screen.
            const QModelIndex selected = lines()->model()->index(m_table->selectedIndex(), 0);
            QVERIFY(lines()->selectionModel()->isRowSelected(selected.row(), {}));
            QVERIFY(lines()->viewport()->rect().intersects(lines()->visualRect(selected)));
        }
    }

    void selection_survivesTheSpecimenClosing()
    {
        openDocument();
        addRule(u"a"_s, u"one"_s);
        addRule(u"b"_s, u"two"_s);
        openSpecimen()->close();
        QTRY_VERIFY(!m_window->specimenWindow());
        // The main list keeps its selection model and goes on selecting.
        list()->setCurrentIndex(list()->model()->index(1, 0));
        QCOMPARE(m_table->selectedIndex(), 1);
        QVERIFY(list()->selectionModel()->isRowSelected(1, {}));
    }

    void enterAndDoubleClick_modifyTheRule()
    {
        openDocument();
        addRule(u"a"_s, u"one"_s);
        addRule(u"b"_s, u"two"_s);
        openSpecimen();
        QStringList editors;
        // Nothing selected: nothing to modify, as in the main list.
        QTest::keyClick(lines(), Qt::Key_Return);
        QCOMPARE(m_doc->intStyleEditMode, 0);

        lines()->setCurrentIndex(lines()->model()->index(1, 0));
        QCOMPARE(m_table->selectedIndex(), 1);
        closeNextDialog(&editors);
        QTest::keyClick(lines(), Qt::Key_Return);
        QCOMPARE(m_doc->intStyleEditMode, 2);
        m_doc->intStyleEditMode = 0;

        const QRect row = lines()->visualRect(lines()->model()->index(0, 0));
        closeNextDialog(&editors);
        // Through the window, as the window system delivers it: Qt makes the double click of
        // a second press.
        frmSpecimen *specimen = m_window->specimenWindow();
        QTest::mouseDClick(specimen->windowHandle(), Qt::LeftButton, {},
                           lines()->viewport()->mapTo(specimen, row.center()));
        QCOMPARE(m_doc->intStyleEditMode, 2);
        QCOMPARE(m_table->selectedIndex(), 0);
        QCOMPARE(editors, (QStringList{u"Modify Existing Style"_s, u"Modify Existing Style"_s}));
    }

    // After the editor that Enter or a double click in the specimen opened, the keys go to
    // the specimen's lines again, not to the main window.
    void modify_givesTheFocusBackToTheSpecimen_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double click") << true;
    }
    void modify_givesTheFocusBackToTheSpecimen()
    {
        QFETCH(bool, doubleClick);
        openDocument();
        addRule(u"a"_s, u"one"_s);
        addRule(u"b"_s, u"two"_s);
        frmSpecimen *specimen = openSpecimen();
        QVERIFY(specimen);
        lines()->setCurrentIndex(lines()->model()->index(1, 0));
        QStringList editors;
        closeNextDialog(&editors);
        if (doubleClick) {
            const QRect row = lines()->visualRect(lines()->model()->index(1, 0));
            QTest::mouseDClick(specimen->windowHandle(), Qt::LeftButton, {},
                               lines()->viewport()->mapTo(specimen, row.center()));
        } else {
            QTest::keyClick(lines(), Qt::Key_Return);
        }
        QCOMPARE(editors, QStringList{u"Modify Existing Style"_s});
        QTRY_COMPARE(QApplication::activeWindow(), specimen);
        QTRY_COMPARE(QApplication::focusWidget(), lines());
        // The next key moves in the specimen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(m_table->selectedIndex(), 0);
    }

    // Esc and Ctrl+W close the specimen, from its lines and from its button alike.
    void closeKeys_closeTheSpecimen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("fromButton");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << false;
        QTest::newRow("Esc on the button")
            << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    }
    void closeKeys_closeTheSpecimen()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, fromButton);
        openDocument();
        addRule(u"a"_s, u"one"_s);
        frmSpecimen *specimen = openSpecimen();
        QVERIFY(specimen);
        QWidget *target = lines();
        if (fromButton) {
            target = specimen->findChild<QPushButton *>(u"cmdExportPdf"_s);
            target->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QTRY_VERIFY(!m_window->specimenWindow());
        // The main window stays, with its list.
        QVERIFY(m_window->isVisible());
        QVERIFY(m_doc->blnFileOpened);
    }

    // The button has an access key of its own in the window: Alt and that letter export.
    void exportButton_hasAnAccessKey()
    {
        openDocument();
        addRule(u"a"_s, u"one"_s);
        frmSpecimen *specimen = openSpecimen();
        QVERIFY(specimen);
        auto *button = specimen->findChild<QPushButton *>(u"cmdExportPdf"_s);
        const QString caption = button->text();
        const qsizetype amp = caption.indexOf(u'&');
        QVERIFY2(amp >= 0 && amp + 1 < caption.size(), qPrintable(caption));
        QCOMPARE(QString(caption).remove(u'&'), u"Export PDF..."_s);
        m_windows->choices = {std::nullopt};
        m_windows->chooserRequests.clear();
        QTest::keyClick(lines(), char(caption.at(amp + 1).toLower().unicode()), Qt::AltModifier);
        // The button shows itself pressed for a moment, then clicks.
        QTRY_COMPARE(m_windows->chooserRequests.size(), 1);
        QCOMPARE(m_windows->chooserRequests.first().title, u"Export PDF"_s);
    }

    void warningMark_showsWhenTheRuleHasAFinding()
    {
        openDocument();
        addRule(u"p"_s, u"clean"_s,
                {{Field::FontFamily, u"Arial,sans-serif"_s}, {Field::FontColor, u"#000000"_s}});
        // Grey on grey: a contrast below AA.
        addRule(u"p"_s, u"faint"_s,
                {{Field::FontFamily, u"Arial,sans-serif"_s},
                 {Field::FontColor, u"#777777"_s},
                 {Field::BGColor, u"#888888"_s}});
        openSpecimen();
        SpecimenDelegate *delegate = m_window->specimenWindow()->delegate();
        QVERIFY(delegate->findings(lines()->model()->index(0, 0)).isEmpty());
        QVERIFY(!delegate->findings(lines()->model()->index(1, 0)).isEmpty());

        // The mark's column of each line: blank for the clean rule, drawn for the other.
        shownLines();
        // No selection and no current row: every line on the plain background.
        lines()->selectionModel()->clear();
        const QImage image = lines()->viewport()->grab().toImage();
        auto inkIn = [&](int row) {
            const QRect line = lines()->visualRect(lines()->model()->index(row, 0));
            const QRect mark(line.right() - SpecimenDelegate::markWidth + 1, line.top(),
                             SpecimenDelegate::markWidth, line.height());
            const QRgb background = image.pixel(mark.topLeft());
            int differing = 0;
            for (int y = mark.top(); y <= mark.bottom(); ++y)
                for (int x = mark.left(); x <= mark.right(); ++x)
                    differing += image.pixel(x, y) != background;
            return differing;
        };
        QCOMPARE(inkIn(0), 0);
        QVERIFY(inkIn(1) > 20);
        // Only that mark: the list's own stays out of the selector's column, so both lines,
        // whose selectors begin with the same letters, begin alike.
        auto selectorStart = [&](int row) {
            const QRect line = lines()->visualRect(lines()->model()->index(row, 0));
            return image.copy(QRect(line.topLeft(), QSize(12, line.height())));
        };
        QCOMPARE(selectorStart(1), selectorStart(0));

        // Over the mark, the tool tip says what the check found; over a clean line's mark
        // column, it names the rule.
        auto tipAt = [&](int row) {
            const QModelIndex index = lines()->model()->index(row, 0);
            QStyleOptionViewItem option;
            option.rect = lines()->visualRect(index);
            const QPoint at(option.rect.right() - SpecimenDelegate::markWidth / 2,
                            option.rect.center().y());
            QHelpEvent event(QEvent::ToolTip, at, lines()->viewport()->mapToGlobal(at));
            QToolTip::hideText();
            delegate->helpEvent(&event, lines(), option, index);
            return QToolTip::text();
        };
        const QStringList found =
            lines()->model()->index(1, 0).data(StyleListModel::FindingsRole).toStringList();
        QVERIFY(!found.isEmpty());
        QCOMPARE(tipAt(1), found.join(u'\n'));
        QCOMPARE(tipAt(0), u"p.clean"_s);
    }

    void title_followsTheFileTitle()
    {
        openDocument(u"first.css"_s);
        frmSpecimen *specimen = openSpecimen();
        QCOMPARE(specimen->windowTitle(), u"Specimen - first.css"_s);
        m_windows->answers = {MsgAnswer::No};
        openDocument(u"second.css"_s);
        QCOMPARE(specimen->windowTitle(), u"Specimen - second.css"_s);
        // A failed Open leaves no file.
        writeFile(u"bad.css"_s, "/**Begin Orvanta*****************************************/\r\n"
                                "/**1.1**/\r\n"
                                "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n"
                                "broken\r\n");
        m_windows->answers = {MsgAnswer::No, MsgAnswer::Ok};
        m_windows->choices = {FileChoice{m_dir->filePath(u"bad.css"_s), u"bad.css"_s}};
        m_window->commands().Open();
        QVERIFY(!m_doc->blnFileOpened);
        QCOMPARE(specimen->windowTitle(), u"Specimen - "_s);
    }

    void geometry_isRememberedInTheSettingsFile()
    {
        const QRect chosen(160, 110, 720, 430);
        {
            openDocument();
            frmSpecimen *specimen = openSpecimen();
            specimen->setGeometry(chosen);
            QTRY_COMPARE(specimen->geometry(), chosen);
            // Ending the program hides every window, the specimen with them.
            m_window->endProgram();
            m_window.reset();
            m_settings.reset();
        }
        // The next run reads the same file.
        m_settings = std::make_unique<UserSettings>(settingsFile());
        QVERIFY(!m_settings->specimenGeometry().isEmpty());
        makeWindow();
        openDocument();
        frmSpecimen *specimen = openSpecimen();
        QTRY_COMPARE(specimen->geometry(), chosen);
        // Resizable.
        QVERIFY(specimen->minimumSize() != specimen->maximumSize());
    }

    void geometry_firstRunHasTheDefaultSize()
    {
        openDocument();
        frmSpecimen *specimen = openSpecimen();
        QCOMPARE(specimen->size(),
                 QSize(Twips::toPixelsX(specimen, frmSpecimen::clientWidthTwips),
                       Twips::toPixelsY(specimen, frmSpecimen::clientHeightTwips)));
    }

    void placeBeside_choosesTheSideThatFits_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1000, 800);
        QTest::newRow("right of it")
            << QRect(0, 0, 400, 300) << QSize(300, 200) << screen << QPoint(400, 0);
        QTest::newRow("left where the right has no room")
            << QRect(600, 50, 300, 300) << QSize(400, 200) << screen << QPoint(200, 50);
        // Neither side has room: below it, where it covers nothing.
        QTest::newRow("below where neither side has room")
            << QRect(200, 0, 600, 500) << QSize(400, 300) << screen << QPoint(600, 500);
        // No place is free: against the right edge, covering least of it.
        QTest::newRow("covering the least of it")
            << QRect(100, 100, 700, 600) << QSize(400, 300) << screen << QPoint(600, 500);
        // Its top stays within the screen's free area.
        QTest::newRow("raised into the screen")
            << QRect(0, 600, 400, 300) << QSize(300, 400) << screen << QPoint(400, 400);
        QTest::newRow("larger than the screen")
            << QRect(0, 0, 400, 300) << QSize(1200, 900) << screen << QPoint(0, 0);
        // The main window's screen, not the first one.
        QTest::newRow("on a second screen") << QRect(2000, 100, 800, 600) << QSize(640, 440)
                                            << QRect(1920, 0, 1280, 1024) << QPoint(2560, 584);
        QTest::newRow("beside it on a second screen")
            << QRect(1920, 24, 400, 300) << QSize(640, 440) << QRect(1920, 24, 1280, 1000)
            << QPoint(2320, 24);
    }
    void placeBeside_choosesTheSideThatFits()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        const QPoint place = frmSpecimen::placeBeside(main, frame, available);
        QCOMPARE(place, expected);
        if (frame.width() <= available.width() && frame.height() <= available.height())
            QVERIFY(available.contains(QRect(place, frame)));
    }

    // The first time, the specimen opens beside the main window on its screen, not over it.
    void geometry_firstRunStandsBesideTheMainWindow()
    {
        openDocument();
        frmSpecimen *specimen = openSpecimen();
        QVERIFY(specimen);
        QScreen *screen = m_window->screen();
        QCOMPARE(specimen->screen(), screen);
        const QRect main = m_window->frameGeometry();
        const QRect frame = specimen->frameGeometry();
        QCOMPARE(frame.topLeft(),
                 frmSpecimen::placeBeside(main, frame.size(), screen->availableGeometry()));
        QVERIFY(screen->availableGeometry().contains(frame));
        // On this small screen it cannot stand clear of the main window, but it covers less of
        // it than a window centred on the screen would.
        QRect centred(QPoint(), frame.size());
        centred.moveCenter(screen->availableGeometry().center());
        const auto area = [](const QRect &r) { return r.isEmpty() ? 0 : r.width() * r.height(); };
        QVERIFY(area(frame.intersected(main)) < area(centred.intersected(main)));
    }

    void exportPdf_writesEveryRuleOnAsManyPagesAsItTakes_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("pages");
        // Samples of 300 pixels (225pt) with their captions on A4 less 15 mm margins (1009
        // pixels high): two to a page, the first page's heading above them.
        QTest::newRow("one rule") << 1 << 1;
        QTest::newRow("two rules") << 2 << 1;
        QTest::newRow("three rules") << 3 << 2;
        QTest::newRow("ten rules") << 10 << 5;
    }
    void exportPdf_writesEveryRuleOnAsManyPagesAsItTakes()
    {
        QFETCH(int, rules);
        QFETCH(int, pages);
        openDocument();
        for (int k = 0; k < rules; ++k)
            addRule(u"p"_s, u"r%1"_s.arg(k),
                    {{Field::FontFamily, u"Arial"_s},
                     {Field::FontSize, u"12"_s},
                     {Field::LineHeight, u"225"_s}});
        frmSpecimen *specimen = openSpecimen();
        const QString path = m_dir->filePath(u"out.pdf"_s);
        m_windows->choices = {FileChoice{path, u"out.pdf"_s}};
        m_windows->chooserRequests.clear();
        specimen->findChild<QPushButton *>(u"cmdExportPdf"_s)->click();

        QCOMPARE(m_windows->chooserRequests.size(), 1);
        const FileChooserRequest &request = m_windows->chooserRequests.first();
        QCOMPARE(request.mode, FileChooserRequest::Mode::Save);
        QVERIFY(request.confirmOverwrite);
        QVERIFY(request.filter.contains(u"*.pdf"_s));
        QCOMPARE(request.defaultExtension, u"pdf"_s);
        // Beside the document, named after it.
        QCOMPARE(request.initialPath, m_dir->filePath(u"doc.pdf"_s));
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_windows->busyDepth, 0);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPages(pdf), pages);
    }

    void exportPdf_sheetOfManyRulesTakesManyPages()
    {
        openDocument();
        for (int k = 0; k < 400; ++k)
            addRule(u"p"_s, u"r%1"_s.arg(k), {{Field::FontSize, QString::number(8 + k % 20)}});
        const QString path = m_dir->filePath(u"many.pdf"_s);
        QString failure;
        QVERIFY2(resultOf(openSpecimen()->writePdf(path), &failure) == PdfResult::Written,
                 qPrintable(failure));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // Lines of 8pt to 27pt: at least 16 pixels each, at most 63 to a page of 1009.
        QVERIFY2(pdfPages(pdf) >= 7, qPrintable(QString::number(pdfPages(pdf))));
        // The lines need the room of their size: not a page per line.
        QVERIFY(pdfPages(pdf) < 60);
    }

    // Every page says which it is of how many, and names the sheet; the first page names the
    // day and the sample text too.
    void pdf_everyPageIsNumbered_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rule") << 0 << 1;
        QTest::newRow("one rule") << 1 << 1;
        QTest::newRow("seven rules") << 7 << 4;
    }
    void pdf_everyPageIsNumbered()
    {
        QFETCH(int, rules);
        QFETCH(int, pages);
        openDocument();
        for (int k = 0; k < rules; ++k)
            addRule(u"p"_s, u"r%1"_s.arg(k),
                    {{Field::FontFamily, u"Arial"_s}, {Field::LineHeight, u"225"_s}});
        const QString path = m_dir->filePath(u"numbered.pdf"_s);
        QCOMPARE(writeSpecimen(path), PdfResult::Written);
        QCOMPARE(pdfPages(readBytes(path)), pages);
        const QStringList text = pdfText(path);
        QCOMPARE(text.size(), pages);
        for (int page = 1; page <= pages; ++page) {
            const QString &on = text[page - 1];
            QVERIFY2(on.contains(u"page %1 of %2"_s.arg(page).arg(pages)), qPrintable(on));
            QVERIFY2(on.startsWith(u"site.css"_s), qPrintable(on));
        }
        const QString &first = text.first();
        QVERIFY(first.contains(QLocale().toString(exportDay, QLocale::LongFormat)));
        QVERIFY(first.contains(u"Rules: %1"_s.arg(rules)));
        QVERIFY(first.contains(u"Sample text: Sphinx of black quartz, judge my vow"_s));
        if (rules == 0)
            QVERIFY(first.contains(u"The style sheet has no rules."_s));
        // Every rule once, in the table's order.
        const QString all = text.join(u' ');
        qsizetype at = 0;
        for (int k = 0; k < rules; ++k) {
            const qsizetype found = all.indexOf(u"p.r%1 "_s.arg(k), at);
            QVERIFY2(found >= 0, qPrintable(u"p.r%1"_s.arg(k)));
            at = found;
        }
    }

    // Under each sample, the face drawn with its size, weight and line height, then the
    // comment; the selector stands beside the sample.
    void pdf_captionsNameTheFaceAndTheComment_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("lineHeight");
        QTest::addColumn<QString>("caption");
        QTest::newRow("bold") << u"18"_s << u"bold"_s << u""_s << u"27"_s
                              << u"24 px bold, line 1.5"_s;
        // No weight of the rule's: the h2's own bold.
        QTest::newRow("italic, normal line")
            << u"10"_s << u""_s << u"italic"_s << u""_s << u"13.33 px bold italic, line normal"_s;
        QTest::newRow("light") << u"12"_s << u"300"_s << u""_s << u"12"_s
                               << u"16 px light, line 1"_s;
        QTest::newRow("a weight without a name") << u"12"_s << u"450"_s << u"oblique"_s << u"15"_s
                                                 << u"16 px weight 450 oblique, line 1.25"_s;
    }
    void pdf_captionsNameTheFaceAndTheComment()
    {
        QFETCH(QString, size);
        QFETCH(QString, weight);
        QFETCH(QString, style);
        QFETCH(QString, lineHeight);
        QFETCH(QString, caption);
        openDocument();
        const orvanta::model::StyleRule rule = ruleOf(u"h2"_s, u"lead"_s,
                                                      {{Field::FontFamily, u"Arial,sans-serif"_s},
                                                       {Field::FontSize, size},
                                                       {Field::FontWeight, weight},
                                                       {Field::FontStyle, style},
                                                       {Field::LineHeight, lineHeight},
                                                       {Field::Comment, u"Lead paragraphs"_s}});
        QVERIFY(m_table->AddStyle(rule));
        const QString path = m_dir->filePath(u"captions.pdf"_s);
        QCOMPARE(writeSpecimen(path), PdfResult::Written);
        const QStringList text = pdfText(path);
        QCOMPARE(text.size(), 1);
        // The face the check finds a browser draws in, from the test's catalogue.
        const QString face = RuleCheck::check(m_table->row(0), m_windows->catalogue).used;
        QVERIFY(!face.isEmpty());
        const QString expected = u"h2.lead "_s + u"Sphinx of black quartz, judge my vow "_s + face +
                                 u' ' + caption + u" Lead paragraphs"_s;
        QVERIFY2(text.first().contains(expected),
                 qPrintable(text.first() + u"\n does not hold \n"_s + expected));
    }

    // A rule with findings has each written out after a warning mark drawn as a path: the
    // file holds no picture, and the mark's amber shows only where there is a finding.
    void pdf_findingsAreWrittenOutBesideDrawnMarks()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
        QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm is not installed (Debian package poppler-utils)");
        openDocument();
        addRule(u"p"_s, u"clean"_s,
                {{Field::FontFamily, u"Arial,sans-serif"_s}, {Field::FontColor, u"#000000"_s}});
        // Grey on grey, below AA, and a font that is not installed with no generic family.
        addRule(u"p"_s, u"faint"_s,
                {{Field::FontFamily, u"Missing Face"_s},
                 {Field::FontColor, u"#777777"_s},
                 {Field::BGColor, u"#888888"_s}});
        addRule(u"p"_s, u"plain"_s, {{Field::FontFamily, u"Arial,sans-serif"_s}});
        const QStringList found =
            list()->model()->index(1, 0).data(StyleListModel::FindingsRole).toStringList();
        QCOMPARE(found.size(), 2);

        const QString path = m_dir->filePath(u"findings.pdf"_s);
        QCOMPARE(writeSpecimen(path), PdfResult::Written);
        QVERIFY(!readBytes(path).contains("/Subtype /Image"));
        const QString text = pdfText(path).join(u' ');
        const qsizetype faint = text.indexOf(u"p.faint "_s);
        const qsizetype plain = text.indexOf(u"p.plain "_s);
        QVERIFY(faint >= 0 && plain > faint);
        for (const QString &finding : found) {
            const qsizetype at = text.indexOf(finding.simplified(), faint);
            QVERIFY2(at > faint && at < plain, qPrintable(finding + u"\n"_s + text));
        }

        // The amber of the marks, in the page's picture: in the faint rule's entry only.
        QProcess render;
        render.start(pdftoppm, {u"-png"_s, u"-r"_s, u"96"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path,
                                m_dir->filePath(u"findings"_s)});
        QVERIFY(render.waitForFinished(120000) && render.exitCode() == 0);
        const QImage page(m_dir->filePath(u"findings-1.png"_s));
        QVERIFY(!page.isNull());
        QList<int> amberRows;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.red() > 220 && c.green() > 150 && c.green() < 200 && c.blue() < 60) {
                    amberRows.append(y);
                    break;
                }
            }
        }
        QVERIFY(!amberRows.isEmpty());
        // Two marks, one above the other: two bands of rows.
        int bands = 1;
        for (qsizetype k = 1; k < amberRows.size(); ++k)
            bands += amberRows[k] > amberRows[k - 1] + 1;
        QCOMPARE(bands, 2);
    }

    // The progress hears of the counting and then of every page once, in order, and can
    // cancel at any of them: then a file of that name stays as it was, and none is left
    // where none stood.
    void pdf_progressCountsThenWritesEveryPage()
    {
        openDocument();
        for (int k = 0; k < 600; ++k)
            addRule(u"p"_s, u"r%1"_s.arg(k), {{Field::FontFamily, u"Arial"_s}});
        QList<SpecimenPdf::Progress> heard;
        const QString path = m_dir->filePath(u"progress.pdf"_s);
        QCOMPARE(writeSpecimen(path,
                               [&](const SpecimenPdf::Progress &p) {
                                   heard.append(p);
                                   return true;
                               }),
                 PdfResult::Written);
        const int pages = pdfPages(readBytes(path));
        QVERIFY(pages > 2);
        QList<int> written;
        int done = 0;
        for (const SpecimenPdf::Progress &p : heard) {
            QCOMPARE(p.total, 2 * 600);
            QVERIFY(p.done > done);
            done = p.done;
            if (p.pages == 0) {
                // Counting comes first.
                QVERIFY(written.isEmpty());
            } else {
                QCOMPARE(p.pages, pages);
                written.append(p.page);
            }
        }
        QCOMPARE(done, 2 * 600);
        QList<int> expected;
        for (int page = 1; page <= pages; ++page)
            expected.append(page);
        QCOMPARE(written, expected);
    }

    void pdf_cancelLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<bool>("whileCounting");
        QTest::addColumn<bool>("existing");
        QTest::newRow("while counting, no file") << true << false;
        QTest::newRow("while writing, no file") << false << false;
        QTest::newRow("while counting, a file") << true << true;
        QTest::newRow("while writing, a file") << false << true;
    }
    void pdf_cancelLeavesTheFileAsItWas()
    {
        QFETCH(bool, whileCounting);
        QFETCH(bool, existing);
        openDocument();
        for (int k = 0; k < 600; ++k)
            addRule(u"p"_s, u"r%1"_s.arg(k), {{Field::FontFamily, u"Arial"_s}});
        const QString path = m_dir->filePath(u"kept.pdf"_s);
        const QByteArray old = "%PDF-1.4 an older specimen\n";
        if (existing)
            QVERIFY(writeBytes(path, old));
        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        int calls = 0;
        const PdfResult outcome = writeSpecimen(path, [&](const SpecimenPdf::Progress &p) {
            ++calls;
            // The second page written, or the first step of the counting.
            return whileCounting ? p.pages != 0 : p.page < 2;
        });
        QCOMPARE(outcome, PdfResult::Cancelled);
        QVERIFY(calls > 0);
        if (existing)
            QCOMPARE(readBytes(path), old);
        else
            QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // The window's dialog shows how far the export is, and its Cancel stops it.
    void showProgress_saysHowFarAndHearsCancel()
    {
        openDocument();
        frmSpecimen *specimen = openSpecimen();
        QVERIFY(specimen);
        QProgressDialog dialog(specimen);
        dialog.setWindowModality(Qt::WindowModal);
        QVERIFY(frmSpecimen::showProgress(dialog, SpecimenPdf::Progress{10, 40, 1, 0}));
        QCOMPARE(dialog.labelText(), u"Counting the pages..."_s);
        QCOMPARE(dialog.maximum(), 40);
        QCOMPARE(dialog.value(), 10);
        QVERIFY(frmSpecimen::showProgress(dialog, SpecimenPdf::Progress{30, 40, 2, 5}));
        QCOMPARE(dialog.labelText(), u"Writing page 2 of 5..."_s);
        QCOMPARE(dialog.value(), 30);
        dialog.cancel();
        QVERIFY(!frmSpecimen::showProgress(dialog, SpecimenPdf::Progress{32, 40, 3, 5}));
    }

    // A cancelled export from the window says nothing: the user asked for it.
    void exportPdf_cancelledSaysNothing()
    {
        openDocument();
        addRule(u"p"_s, u"x"_s);
        frmSpecimen *specimen = openSpecimen();
        const QString path = m_dir->filePath(u"out.pdf"_s);
        QString failure;
        QCOMPARE(
            resultOf(specimen->writePdf(path, [](const SpecimenPdf::Progress &) { return false; }),
                     &failure),
            PdfResult::Cancelled);
        QVERIFY(failure.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }

    void exportPdf_failureIsReported_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder that does not exist") << u"missing/out.pdf"_s;
        QTest::newRow("a folder as the file") << u"folder"_s;
    }
    void exportPdf_failureIsReported()
    {
        QFETCH(QString, target);
        QVERIFY(QDir(m_dir->path()).mkpath(u"folder"_s));
        openDocument();
        addRule(u"p"_s, u"x"_s);
        frmSpecimen *specimen = openSpecimen();
        const QString path = m_dir->filePath(target);
        m_windows->choices = {FileChoice{path, QFileInfo(path).fileName()}};
        m_windows->answers = {MsgAnswer::Ok};
        specimen->exportPdf();
        QCOMPARE(m_windows->messages.size(), 1);
        const Message &message = m_windows->messages.first();
        QCOMPARE(message.title, u"Export PDF"_s);
        QCOMPARE(message.icon, MsgIcon::Critical);
        QVERIFY(message.text.startsWith(u"Orvanta is unable to write the PDF file.\r\n"_s));
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)), qPrintable(message.text));
        QCOMPARE(m_windows->busyDepth, 0);
        QVERIFY(!QFileInfo(path).isFile());
    }

    // A device, a pipe or a link to one chosen as the PDF file is refused with the reason,
    // whatever the chooser's overwrite question was answered, and stays as it was.
    void exportPdf_leavesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : specialKinds)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void exportPdf_leavesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        const QString path = m_dir->filePath(u"out.pdf"_s);
        if (!makeSpecial(kind, path))
            QSKIP("this system does not let the test make such a file");
        openDocument();
        addRule(u"p"_s, u"x"_s);
        frmSpecimen *specimen = openSpecimen();
        m_windows->choices = {FileChoice{path, u"out.pdf"_s}};
        specimen->exportPdf();
        QCOMPARE(m_windows->messages.size(), 1);
        const Message &message = m_windows->messages.first();
        QCOMPARE(message.title, u"Export PDF"_s);
        QCOMPARE(message.icon, MsgIcon::Critical);
        QCOMPARE(message.text, u"Orvanta is unable to write the PDF file.\r\n"_s + path +
                                   u": It is not a regular file."_s);
        QVERIFY(isStillSpecial(kind, path));
        QCOMPARE(m_windows->busyDepth, 0);
    }

    // The open style sheet's own file is never replaced by its PDF, under whatever name the
    // chooser gives it.
    void exportPdf_refusesTheStyleSheetsOwnFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("its own name") << u"doc.css"_s;
        QTest::newRow("a second name of it") << u"second-name.pdf"_s;
        QTest::newRow("a link to it") << u"link.pdf"_s;
        QTest::newRow("through a link to its folder") << u"alias/doc.css"_s;
    }
    void exportPdf_refusesTheStyleSheetsOwnFile()
    {
        QFETCH(QString, name);
        openDocument();
        addRule(u"p"_s, u"x"_s);
        m_window->commands().Save();
        const QString document = m_dir->filePath(u"doc.css"_s);
        const QByteArray saved = readBytes(document);
        QVERIFY(saved.contains("p.x {"));
        QVERIFY(makeHardLink(document, m_dir->filePath(u"second-name.pdf"_s)));
        QVERIFY(makeSymLink(document, m_dir->filePath(u"link.pdf"_s)));
        QVERIFY(makeSymLink(m_dir->path(), m_dir->filePath(u"alias"_s)));
        frmSpecimen *specimen = openSpecimen();
        const QString path = m_dir->filePath(name);
        m_windows->choices = {FileChoice{path, QFileInfo(path).fileName()}};
        specimen->exportPdf();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().text,
                 u"Orvanta is unable to write the PDF file.\r\n"_s + path +
                     u": It is the file of the open style sheet."_s);
        QCOMPARE(readBytes(document), saved);
        QCOMPARE(fileKind(m_dir->filePath(u"link.pdf"_s)), mode_t(S_IFLNK));
        QCOMPARE(readBytes(m_dir->filePath(u"second-name.pdf"_s)), saved);
    }

    void exportPdf_cancelWritesNothing()
    {
        openDocument();
        addRule(u"p"_s, u"x"_s);
        m_windows->choices = {std::nullopt};
        openSpecimen()->exportPdf();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(QDir(m_dir->path()).entryList({u"*.pdf"_s}, QDir::Files), QStringList());
    }

    void previewInBrowser_opensThePageOfThePreviewFolder()
    {
        openDocument();
        addRule(u"h1"_s, u"title"_s);
        m_settings->setSampleText(u"Sphinx of black quartz"_s);
        action(u"mnuViewPreview"_s)->trigger();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_windows->openedUrls.size(), 1);
        PreviewFolder &folder = m_window->previewFolder();
        QVERIFY(folder.isMade());
        const QUrl page =
            QUrl::fromLocalFile(QDir(folder.path()).filePath(PreviewFolder::pageName()));
        QCOMPARE(m_windows->openedUrls.first(), page);
        QFile html(page.toLocalFile());
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QByteArray text = html.readAll();
        QVERIFY(text.contains("data-selector=\"h1.title\""));
        // The user's sample text, not the default one.
        QVERIFY(text.contains("Sphinx of black quartz"));
        // The document's file is untouched: New made none.
        QVERIFY(!QFileInfo::exists(m_dir->filePath(u"doc.css"_s)));

        // A second preview writes into the same folder; the folder goes with the program.
        const QString made = folder.path();
        action(u"mnuViewPreview"_s)->trigger();
        QCOMPARE(m_windows->openedUrls.size(), 2);
        QCOMPARE(m_windows->openedUrls.last(), page);
        m_window.reset();
        QVERIFY(!QFileInfo::exists(made));
    }

    void emptySampleText_drawsTheDefaultSample_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u"  \t "_s;
    }

    // A sample text the user cleared in the editor gives the default sample, not blank ones.
    void emptySampleText_drawsTheDefaultSample()
    {
        QFETCH(QString, remembered);
        openDocument();
        addRule(u"h1"_s, u"title"_s);
        m_settings->setSampleText(remembered);
        QCOMPARE(m_settings->sampleText(), std::optional<QString>(remembered));
        const QString pangram = SpecimenPage::defaultSampleText();
        QCOMPARE(openSpecimen()->delegate()->sampleText(), pangram);

        action(u"mnuViewPreview"_s)->trigger();
        QCOMPARE(m_windows->openedUrls.size(), 1);
        QFile html(m_windows->openedUrls.first().toLocalFile());
        QVERIFY(html.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(html.readAll()).contains(pangram));
    }

    void previewInBrowser_opensNothingOnFailure()
    {
        openDocument();
        addRule(u"h1"_s, u"title"_s);
        // The folder for temporary files is missing: no preview folder can be made.
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(u"missing"_s)));
        m_windows->answers = {MsgAnswer::Ok};
        action(u"mnuViewPreview"_s)->trigger();
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        QVERIFY(m_windows->openedUrls.isEmpty());
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().title, u"Preview in Browser"_s);
        QVERIFY(!m_window->previewFolder().isMade());

        // Once it can be made, the preview works.
        action(u"mnuViewPreview"_s)->trigger();
        QCOMPARE(m_windows->openedUrls.size(), 1);
    }
};

QTEST_MAIN(FrmSpecimenTest)
#include "test_frmsamples.moc"

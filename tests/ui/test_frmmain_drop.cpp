// Files dropped onto the main window from the file manager.
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "stylerules.h"
#include "styletable.h"
#include "testfiles.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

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

namespace {

// The directory macro is pasted to "/" by the preprocessor, so it has to expand to a plain string
// literal.
QByteArray fixture(const QString &name)
{
    return readBytes(QStringLiteral(ORVANTA_FIXTURES "/") + name);
}

// The caller owns the result and must keep it alive while events that carry it are in use, since a
// drag or drop event holds just a bare pointer to its data.
std::unique_ptr<QMimeData> filesData(const QStringList &files)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    data->setUrls(urls);
    return data;
}

} // namespace

// Each data row gets its own window, document and table from init(). A row sends made-up drag
// events to a widget, then reads the outcome from the shared DocumentState and StyleTable and from
// the messages and chooser requests the fake window system recorded. Results are awaited with
// QTRY_COMPARE, which runs the event loop, so the checks hold whether the window acts inside the
// drop event or after it.
class FrmMainDropTest : public QObject
{
    Q_OBJECT

private:
    // The window is built on the three objects declared above it and must go first; declared last,
    // it is also destroyed first if cleanup() has not reset it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;
    std::unique_ptr<frmMain> m_window;

    // Builds a name inside the row's temporary directory without needing the file to exist, so it
    // also serves for documents yet to be saved. Valid once init() has made the directory.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // The widget under the pointer, by the name the test rows give it.
    QWidget *target(const QString &name) const
    {
        // An item view is a scroll area, so the pointer is really over its viewport, not the view
        // itself.
        if (name == u"list")
            return m_window->styleList()->viewport();
        if (name == u"file name box")
            return m_window->findChild<QLineEdit *>(u"txtCurrentFileName"_s);
        if (name == u"tool bar")
            return m_window->findChild<QToolBar *>(u"tbMain"_s);
        // Any name not matched above ends here, so a new row name needs its own branch or it will
        // test the window.
        return m_window.get();
    }

    // The pointer enters over the widget carrying the data, as the window system delivers
    // it: to the widget, else the first one above it that takes drops. True when taken.
    static bool dragEnter(QWidget *widget, const QMimeData *data)
    {
        // Drop events start out ignored, so isAccepted() is true afterwards only if a handler took
        // the drag.
        QDragEnterEvent enter(widget->rect().center(), Qt::CopyAction | Qt::MoveAction, data,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        return enter.isAccepted();
    }

    // Qt hands a drop to the widget that accepted the last drag enter, so dragEnter() must have
    // succeeded first; the widget given here sets the position and where sending starts.
    static bool drop(QWidget *widget, const QMimeData *data)
    {
        QDropEvent event(QPointF(widget->rect().center()), Qt::CopyAction | Qt::MoveAction, data,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }

    // Drags the files over the widget and lets go.
    bool dragAndDrop(QWidget *widget, const QStringList &files)
    {
        const std::unique_ptr<QMimeData> data = filesData(files);
        // A refused enter ends the gesture: no drop is sent and the result is false. The data
        // outlives both events.
        return dragEnter(widget, data.get()) && drop(widget, data.get());
    }

    // A document that is open, with a rule added and not saved.
    void makeChangedDocument()
    {
        // The chooser's answer has to be in place before New runs, as New asks for the file name.
        m_windows->choices = {FileChoice{path(u"doc.css"_s), u"doc.css"_s}};
        m_window->commands().New();
        // A failing check here returns from this helper alone; the calling test carries on.
        QVERIFY(m_doc->blnFileOpened);
        QVERIFY(m_table->AddStyle(
            ruleOf(u"h2", u"changed", {{orvanta::model::Field::FontFamily, u"Arial"_s}})));
        m_doc->markChanged();
        // Callers expect exactly one message after their drop, so the count has to start from
        // zero.
        m_windows->messages.clear();
    }

private slots:
    void init()
    {
        // The dropped files are copies in a fresh directory, so a test that saves cannot alter the
        // fixtures.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(writeBytes(path(u"site.css"_s), fixture(u"worked-example.css"_s)));
        QVERIFY(writeBytes(path(u"broken.css"_s), fixture(u"fifth-rule-line-fails.css"_s)));
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
        m_windows = std::make_unique<FakeWindowSystem>();
        m_window = std::make_unique<frmMain>(*m_doc, *m_table, *m_windows, m_windows->catalogue);
        m_window->load();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Read while the fake still exists but compared last, because a failing QCOMPARE returns
        // at once and would skip the resets.
        const int unexpected = m_windows->unexpected;
        m_window.reset();
        m_windows.reset();
        m_table.reset();
        m_doc.reset();
        m_dir.reset();
        QCOMPARE(unexpected, 0);
    }

    // One file opens, wherever over the window it is dropped, with or without a document.
    void oneFile_opensAsOpenDoes_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("documentOpen");
        // Four places times two states gives eight rows.
        for (const QString &where : {u"window"_s, u"list"_s, u"file name box"_s, u"tool bar"_s}) {
            QTest::newRow(qPrintable(where + u", nothing open"_s)) << where << false;
            QTest::newRow(qPrintable(where + u", a document open"_s)) << where << true;
        }
    }
    void oneFile_opensAsOpenDoes()
    {
        QFETCH(QString, where);
        QFETCH(bool, documentOpen);
        if (documentOpen) {
            m_windows->choices = {FileChoice{path(u"new.css"_s), u"new.css"_s}};
            m_window->commands().New();
            QVERIFY(m_doc->blnFileOpened);
        }
        QVERIFY(dragAndDrop(target(where), {path(u"site.css"_s)}));
        QTRY_COMPARE(m_doc->strFileTitle, u"site.css"_s);
        QCOMPARE(m_doc->strFilePath, path(u"site.css"_s));
        QVERIFY(m_doc->blnFileOpened);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(m_table->Count(), 3);
        QCOMPARE(m_window->findChild<QLineEdit *>(u"txtCurrentFileName"_s)->text(), u"site.css"_s);
        QVERIFY(m_window->styleList()->isEnabled());
        QVERIFY(m_windows->messages.isEmpty());
        // No chooser: the dropped file is the answer.
        QCOMPARE(m_windows->chooserRequests.size(), documentOpen ? 1 : 0);
    }

    // A changed document is asked about first, as Open asks.
    void oneFile_asksTheSaveQuestionFirst_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes") << MsgAnswer::Yes << true << true;
        QTest::newRow("No") << MsgAnswer::No << true << false;
        QTest::newRow("Cancel") << MsgAnswer::Cancel << false << false;
    }
    void oneFile_asksTheSaveQuestionFirst()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, opens);
        QFETCH(bool, saved);
        makeChangedDocument();
        m_windows->answers = {answer};
        QVERIFY(dragAndDrop(m_window.get(), {path(u"site.css"_s)}));
        // This has to come before the title check: on Cancel the title is doc.css from the start,
        // so that check alone would pass without any question asked.
        QTRY_COMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().text,
                 u"Current file is NOT saved. Do you want to Save it?"_s);
        QTRY_COMPARE(m_doc->strFileTitle, opens ? u"site.css"_s : u"doc.css"_s);
        // The changed document held one rule and site.css has three, so 3 shows the table was
        // replaced; adding to it would give 4.
        QCOMPARE(m_table->Count(), opens ? 3 : 1);
        QCOMPARE(m_doc->blnFileSaved, opens);
        // Yes wrote the changed document before the drop replaced it.
        QCOMPARE(readBytes(path(u"doc.css"_s)).contains("h2.changed"), saved);
    }

    void brokenFile_givesOpensFailureMessage()
    {
        // The drop itself is accepted even though loading then fails; acceptance says nothing
        // about the file's contents.
        QVERIFY(dragAndDrop(target(u"list"_s), {path(u"broken.css"_s)}));
        QTRY_COMPARE(m_windows->messages.size(), 1);
        const Message message = m_windows->messages.first();
        QCOMPARE(message.title, u"Open"_s);
        QCOMPARE(message.icon, MsgIcon::Critical);
        // Just the opening words are fixed here; the full text is printed if they differ.
        QVERIFY2(message.text.startsWith(u"Orvanta is unable to load specified file!"_s),
                 qPrintable(message.text));
        QVERIFY(!m_doc->blnFileOpened);
    }

    // Several files open none, and a message says why; a changed document is not asked about,
    // since nothing replaces it.
    void severalFiles_openNoneAndSayWhy_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing open") << false;
        QTest::newRow("changed document") << true;
    }
    void severalFiles_openNoneAndSayWhy()
    {
        QFETCH(bool, changed);
        if (changed)
            makeChangedDocument();
        // Two local files are still taken as a drag, so the user gets the message instead of a
        // silent refusal.
        QVERIFY(dragAndDrop(m_window.get(), {path(u"site.css"_s), path(u"broken.css"_s)}));
        QTRY_COMPARE(m_windows->messages.size(), 1);
        const Message expected{
            u"Orvanta opens one file at a time.\r\nDrop a single file to open it."_s,
            MsgButtons::Ok, MsgIcon::Information, MsgDefault::First, u"Open"_s};
        QCOMPARE(m_windows->messages.first(), expected);
        // The literal pins the wording: changing it in the window's function makes this test fail
        // too.
        QCOMPARE(frmMain::severalFilesDroppedMessage(), expected);
        QCOMPARE(m_doc->blnFileOpened, changed);
        QCOMPARE(m_doc->strFileTitle, changed ? u"doc.css"_s : QString());
        // False in both rows, either because nothing is open or because the added rule is still
        // unsaved.
        QVERIFY(!m_doc->blnFileSaved);
        QCOMPARE(m_table->Count(), changed ? 1 : 0);
    }

    // A drag that carries anything but local files is not taken.
    void otherDrags_areRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << u"text"_s;
        QTest::newRow("web address") << u"web"_s;
        QTest::newRow("a file and a web address") << u"mixed"_s;
        QTest::newRow("no address") << u"empty"_s;
    }
    void otherDrags_areRefused()
    {
        QFETCH(QString, kind);
        QMimeData data;
        // The text is the path of a real file, yet it counts as text because it is not given as a
        // URL.
        if (kind == u"text")
            data.setText(path(u"site.css"_s));
        else if (kind == u"web")
            data.setUrls({QUrl(u"https://example.org/site.css"_s)});
        else if (kind == u"mixed")
            data.setUrls({QUrl::fromLocalFile(path(u"site.css"_s)),
                          QUrl(u"https://example.org/site.css"_s)});
        else
            data.setUrls({});
        QVERIFY(!dragEnter(m_window.get(), &data));
        QVERIFY(!dragEnter(target(u"list"_s), &data));
        // Dropped all the same where a file drag was taken before, it opens nothing.
        const std::unique_ptr<QMimeData> file = filesData({path(u"site.css"_s)});
        // This accepted enter makes the window the drop target; without it the drop below would
        // not reach the window's handler.
        QVERIFY(dragEnter(m_window.get(), file.get()));
        QVERIFY(!drop(m_window.get(), &data));
        // There is no change to wait for, so a fixed 50 ms of event loop gives a delayed open or
        // message the chance to show up.
        QTest::qWait(50);
        QVERIFY(m_windows->messages.isEmpty());
        QVERIFY(!m_doc->blnFileOpened);
    }
};

// The class is declared in a source file, so its moc output is included below; without that, its
// meta-object code would be missing at link time.
QTEST_MAIN(FrmMainDropTest)
#include "test_frmmain_drop.moc"

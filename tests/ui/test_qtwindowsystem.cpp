/*
 * Checks the message boxes, file choosers and colour choosers of QtWindowSystem from inside their
 * own modal loops: what they show, who owns them and what they hand back. Such a call blocks, so a
 * test first arms whenShown with a callback and then makes the call. The callback runs from a
 * timer in the dialog's event loop, notes the dialog's state in the test's local variables and
 * ends the dialog; the comparisons follow once the call has returned. A callback that left its
 * dialog open would hang the test. Some tests go through a whole main window or the style editor,
 * to check owners and the live preview.
 */
#include "filecommands.h"
#include "qtfontcatalogue.h"
#include "qtwindowsystem.h"

#include "colorswatch.h"
#include "documentstate.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "stylerules.h"
#include "stylesample.h"
#include "styletable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

// What the file commands ask the chooser for, by the command's name.
FileChooserRequest chooserFor(const QString &kind)
{
    // Any name other than new and open gives the Save As request, so a data row has to spell its
    // kind exactly.
    if (kind == u"new")
        return FileCommands::newChooser();
    if (kind == u"open")
        return FileCommands::openChooser();
    return FileCommands::saveAsChooser();
}

// Runs check on the next modal dialog of type T once it is up.
template <typename T> void whenShown(QObject *context, std::function<void(T *)> check)
{
    // The check runs once, and until then the timer is armed again every 10 ms without a time
    // limit. Destroying context ends the waiting. The cast accepts subclasses as well, so
    // whenShown<QDialog> also answers to a file or colour chooser; a modal dialog of another type
    // is passed over until it closes.
    QTimer::singleShot(10, context, [context, check] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
            check(dialog);
        else
            whenShown<T>(context, check);
    });
}

// Calls then once ready() holds, asking every 10 ms; after five seconds it calls giveUp
// instead, so that a state that never comes fails the test rather than hanging it.
void pollUntil(QObject *context, std::function<bool()> ready, std::function<void()> then,
               std::function<void()> giveUp, QDeadlineTimer deadline = QDeadlineTimer(5000))
{
    // Everything is captured by value, since the caller has returned by the time the timer fires.
    // The deadline is handed on unchanged, so all the retries share the first call's five seconds.
    // ready() is asked before the deadline, so a state reached at the last look still counts.
    QTimer::singleShot(10, context, [=] {
        if (ready())
            then();
        else if (deadline.hasExpired())
            giveUp();
        else
            pollUntil(context, ready, then, giveUp, deadline);
    });
}

// Puts path into the chooser's name box and calls then once the chooser reports that name as
// chosen. selectFile() leaves the name box alone while the box has the focus, and accept()
// would then open the folder instead of ending the dialog: the name goes into the box
// itself, and nothing goes on before the dialog has taken it.
void typeName(QFileDialog *dialog, const QString &path, std::function<void()> then)
{
    // The name box is found by the object name it has in Qt's own file dialog. Without it the
    // chooser is rejected, so that exec() returns, and then is not called.
    auto *nameBox = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!nameBox) {
        dialog->reject();
        return;
    }
    // path has to be absolute, because selectedFiles() reports absolute paths and the two are
    // compared as they stand.
    nameBox->setText(path);
    pollUntil(
        dialog, [dialog, path] { return dialog->selectedFiles() == QStringList{path}; }, then,
        [dialog] { dialog->reject(); });
}

// Ends the chooser with path, as its Open or Save button does.
void chooseName(QFileDialog *dialog, const QString &path)
{
    typeName(dialog, path, [dialog] {
        // QFileDialog declares accept() protected while QDialog has it public, hence the cast. The
        // call is virtual, so the file dialog's own checks of the name still run.
        static_cast<QDialog *>(dialog)->accept();
        // A dialog that stays up would leave exec() waiting for ever.
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
    });
}

// Answers a message box as Esc does.
void closeBox(QMessageBox *box)
{
    // Without an escape button to click, reject() still ends the box, so the call that showed it
    // returns.
    if (QAbstractButton *button = box->escapeButton())
        button->click();
    else
        box->reject();
}

// Whether a window sits in the middle of its owner, give or take rounding.
bool centredOn(const QRect &shown, const QRect &owner)
{
    // The distance is the horizontal and the vertical offset added up: one pixel off in both
    // directions gives 2 and passes, three in one direction fail. Both rectangles must be in the
    // same coordinates, as the geometry() of two top-level windows is.
    return (shown.center() - owner.center()).manhattanLength() <= 2;
}

// The main window and the window system that serves it, shown away from the middle of the
// screen, where a window without owner comes up, yet with room for a file chooser around it.
struct MainWindowUp
{
    // The order matters: window is built from references to the four members above it, so they
    // must be constructed before it and are destroyed after it.
    DocumentState doc;
    StyleTable table;
    QtWindowSystem windows;
    QtFontCatalogue fonts;
    frmMain window{doc, table, windows, fonts};

    MainWindowUp()
    {
        // The two know each other: the window was given the window system at construction, and
        // here the window system learns which window owns its dialogs when no modal one is up.
        windows.setMainWindow(&window);
        window.load();
        // move() places the frame's top left corner, so the wanted middle is first turned into a
        // frame rectangle of the same size.
        QRect frame = window.frameGeometry();
        frame.moveCenter(QPoint(330, 260));
        window.move(frame.topLeft());
        window.show();
    }
};

const QString cssFilter = u"CSS files (*.css)|*.css|All files (*.*)|*.*"_s;

} // namespace

// The Qt side of the window-system services: what the user sees and what comes back.
class QtWindowSystemTest : public QObject
{
    Q_OBJECT

private slots:
    void messageBox_showsTheMessageAsGiven_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        // click holds a QMessageBox button and answer the MsgAnswer it must be turned into. These
        // are two enumerations, so their numbers need not agree. Plain int columns spare the
        // enumerations a meta-type declaration.
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("answer");
        QTest::newRow("save question, Yes")
            << int(MsgButtons::YesNoCancel) << int(MsgIcon::Question) << int(MsgDefault::First)
            << int(QMessageBox::Yes) << int(MsgAnswer::Yes);
        QTest::newRow("save question, Cancel")
            << int(MsgButtons::YesNoCancel) << int(MsgIcon::Question) << int(MsgDefault::First)
            << int(QMessageBox::Cancel) << int(MsgAnswer::Cancel);
        QTest::newRow("exit question, No")
            << int(MsgButtons::YesNo) << int(MsgIcon::Question) << int(MsgDefault::Second)
            << int(QMessageBox::No) << int(MsgAnswer::No);
        QTest::newRow("overwrite question, Yes")
            << int(MsgButtons::YesNo) << int(MsgIcon::Information) << int(MsgDefault::First)
            << int(QMessageBox::Yes) << int(MsgAnswer::Yes);
        QTest::newRow("failure") << int(MsgButtons::Ok) << int(MsgIcon::Critical)
                                 << int(MsgDefault::First) << int(QMessageBox::Ok)
                                 << int(MsgAnswer::Ok);
    }
    void messageBox_showsTheMessageAsGiven()
    {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(int, click);
        QFETCH(int, answer);
        // The text goes in with a Windows line end and must be shown with a bare line feed, as the
        // comparison further down expects.
        const Message message{u"First line.\r\nSecond line."_s, MsgButtons(buttons), MsgIcon(icon),
                              MsgDefault(defaultButton), u"Title"_s};
        QtWindowSystem windows;
        QString text, title;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        // Capturing by reference works because showMessage blocks: the locals outlive the box. The
        // click comes last since it ends the box, so all that is to be compared is read before it.
        whenShown<QMessageBox>(this, [&](QMessageBox *box) {
            text = box->text();
            title = box->windowTitle();
            shownIcon = box->icon();
            shownButtons = box->standardButtons();
            shownDefault = box->standardButton(box->defaultButton());
            box->button(QMessageBox::StandardButton(click))->click();
        });
        QCOMPARE(int(windows.showMessage(message)), answer);
        QCOMPARE(text, u"First line.\nSecond line."_s);
        QCOMPARE(title, u"Title"_s);
        const QMap<int, QMessageBox::Icon> icons{
            {int(MsgIcon::Critical), QMessageBox::Critical},
            {int(MsgIcon::Question), QMessageBox::Question},
            {int(MsgIcon::Information), QMessageBox::Information}};
        QCOMPARE(shownIcon, icons.value(icon));
        // The sets are compared whole, so a button too many fails as much as one that is missing.
        const QMap<int, QMessageBox::StandardButtons> sets{
            {int(MsgButtons::Ok), QMessageBox::Ok},
            {int(MsgButtons::YesNo), QMessageBox::Yes | QMessageBox::No},
            {int(MsgButtons::YesNoCancel),
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel}};
        QCOMPARE(shownButtons, sets.value(buttons));
        // A box with Ok alone has Ok as its default, whatever was asked for. Otherwise Second
        // means No and First means Yes: the exit question (YesNo, Second) must start on No, the
        // save question (YesNoCancel, First) on Yes.
        const QMessageBox::StandardButton expectedDefault =
            buttons == int(MsgButtons::Ok)             ? QMessageBox::Ok
            : defaultButton == int(MsgDefault::Second) ? QMessageBox::No
                                                       : QMessageBox::Yes;
        QCOMPARE(shownDefault, expectedDefault);
    }

    void messageBox_escapeAnswersCancelOrNo_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes no cancel") << int(MsgButtons::YesNoCancel) << int(MsgAnswer::Cancel);
        QTest::newRow("yes no") << int(MsgButtons::YesNo) << int(MsgAnswer::No);
    }
    void messageBox_escapeAnswersCancelOrNo()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QtWindowSystem windows;
        // The key goes to the box itself rather than to one of its buttons, so the box has to work
        // out which answer Esc stands for.
        whenShown<QMessageBox>(this,
                               [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        // First makes Yes the default, so the expected No or Cancel cannot come from the default
        // button being pressed.
        const Message message{u"Sure?"_s, MsgButtons(buttons), MsgIcon::Question, MsgDefault::First,
                              u"Q"_s};
        QCOMPARE(int(windows.showMessage(message)), answer);
    }

    void fileChooser_followsTheRequest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("confirmsOverwrite");
        // New picks a name without the chooser asking about an existing file; that question comes
        // from the command afterwards, as commands_boxAfterTheChooserBelongsToTheMainWindow shows.
        // With Save As the chooser asks itself.
        QTest::newRow("new") << u"new"_s << int(QFileDialog::AnyFile) << false;
        QTest::newRow("open") << u"open"_s << int(QFileDialog::ExistingFile) << false;
        QTest::newRow("save as") << u"save as"_s << int(QFileDialog::AnyFile) << true;
    }
    void fileChooser_followsTheRequest()
    {
        QFETCH(QString, kind);
        FileChooserRequest request = chooserFor(kind);
        const int mode = int(request.mode);
        QFETCH(int, fileMode);
        QFETCH(bool, confirmsOverwrite);
        QTemporaryDir dir;
        const QString previous = dir.filePath(u"previous.css"_s);
        // Creates an empty file; the temporary QFile closes it at the end of the statement. The
        // request thus names an existing file, and the chooser must open in that file's folder.
        QFile(previous).open(QIODevice::WriteOnly);
        request.title = u"Choose"_s;
        request.initialPath = previous;
        QtWindowSystem windows;
        // Serves as a sign that the callback ran. The pointer is tested but not followed after
        // chooseFile has returned, when the dialog may be gone.
        QFileDialog *seen = nullptr;
        QStringList filters;
        QString title, suffix, directory;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode shownFileMode = QFileDialog::AnyFile;
        bool confirms = false;
        bool ownDialog = false;
        whenShown<QFileDialog>(this, [&](QFileDialog *dialog) {
            seen = dialog;
            ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            suffix = dialog->defaultSuffix();
            directory = dialog->directory().absolutePath();
            acceptMode = dialog->acceptMode();
            shownFileMode = dialog->fileMode();
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->reject();
        });
        // Cancel ends the command: nothing comes back.
        QVERIFY(!windows.chooseFile(request));
        QVERIFY(seen);
        // Qt's own dialog, which can stay open when it refuses a name.
        QVERIFY(ownDialog);
        QCOMPARE(title, u"Choose"_s);
        QCOMPARE(filters, (QStringList{u"CSS files (*.css)"_s, u"All files (*)"_s}));
        // Qt keeps the default suffix without its dot and adds it to a name typed without one, so
        // site would become site.css.
        QCOMPARE(suffix, u"css"_s);
        QCOMPARE(directory, QDir(dir.path()).absolutePath());
        QCOMPARE(acceptMode, mode == int(FileChooserRequest::Mode::Save) ? QFileDialog::AcceptSave
                                                                         : QFileDialog::AcceptOpen);
        QCOMPARE(int(shownFileMode), fileMode);
        // The overwrite setting matters where a file is to be saved, so the value in the Open row
        // is not compared.
        if (mode == int(FileChooserRequest::Mode::Save))
            QCOMPARE(confirms, confirmsOverwrite);
    }

    void fileChooser_returnsThePathAndTheName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new") << u"new"_s;
        QTest::newRow("save as") << u"save as"_s;
    }
    void fileChooser_returnsThePathAndTheName()
    {
        QFETCH(QString, kind);
        FileChooserRequest request = chooserFor(kind);
        QTemporaryDir dir;
        // The file is not created, so Save As has nothing to ask about overwriting, and accepting
        // the name ends the chooser at once.
        const QString chosen = dir.filePath(u"site.css"_s);
        QtWindowSystem windows;
        whenShown<QFileDialog>(this, [&](QFileDialog *dialog) { chooseName(dialog, chosen); });
        request.title = u"New"_s;
        // The choice comes back in two parts: fileName is the full path and fileTitle its last
        // part, here site.css.
        const std::optional<FileChoice> choice = windows.chooseFile(request);
        QVERIFY(choice);
        QCOMPARE(choice->fileName, chosen);
        QCOMPARE(choice->fileTitle, u"site.css"_s);
    }

    // The first chooser of a run starts in the folder the last run remembered, with no file
    // named in it; later ones on the file the previous one returned.
    void fileChooser_startsInARememberedFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new") << u"new"_s;
        QTest::newRow("open") << u"open"_s;
        QTest::newRow("save as") << u"save as"_s;
    }
    void fileChooser_startsInARememberedFolder()
    {
        QFETCH(QString, kind);
        FileChooserRequest request = chooserFor(kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"styles"_s);
        // The folder must really exist, since that is what sets a remembered folder apart from a
        // path that ends in a file name.
        QVERIFY(QDir().mkpath(folder));
        request.initialPath = folder;
        QtWindowSystem windows;
        QString directory;
        // Starts as a text that the test does not expect, so that a chooser without a name box
        // fails the last comparison instead of passing for an empty box.
        QString typedName = u"<no name box>"_s;
        whenShown<QFileDialog>(this, [&](QFileDialog *dialog) {
            directory = dialog->directory().absolutePath();
            if (const auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s))
                typedName = name->text();
            dialog->reject();
        });
        QVERIFY(!windows.chooseFile(request));
        QCOMPARE(directory, QDir(folder).absolutePath());
        // The folder's own name is not offered as a file name.
        QCOMPARE(typedName, QString());
    }

    // New and Save As take a name only in a folder that exists: the chooser says which
    // folder is missing and stays open, instead of a first Save that fails later.
    void fileChooser_refusesAFolderThatDoesNotExist_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("new, missing folder") << u"new"_s << u"missing/site.css"_s << u"missing"_s;
        // The message has to name the whole parent of the typed file: for a/b/site.css that is
        // a/b, although a is missing as well.
        QTest::newRow("new, missing folders") << u"new"_s << u"a/b/site.css"_s << u"a/b"_s;
        QTest::newRow("save as, missing folder")
            << u"save as"_s << u"missing/site.css"_s << u"missing"_s;
        // plain.css exists, but as a file. A path that merely exists is thus not enough; it must
        // be a folder.
        QTest::newRow("save as, a file for a folder")
            << u"save as"_s << u"plain.css/site.css"_s << u"plain.css"_s;
    }
    void fileChooser_refusesAFolderThatDoesNotExist()
    {
        QFETCH(QString, kind);
        FileChooserRequest request = chooserFor(kind);
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(QFile(dir.filePath(u"plain.css"_s)).open(QIODevice::WriteOnly));
        const QString path = dir.filePath(typed);
        QtWindowSystem windows;
        // Context for the timers of this one run. The callbacks refer to the locals below, while
        // the test object lives on through later rows, so a timer bound to it could fire after
        // those locals are gone.
        QObject scope;
        QFileDialog *chooser = nullptr;
        QWidget *boxOwner = nullptr;
        QString boxText, boxTitle;
        QRect boxGeometry, chooserGeometry;
        bool stayedOpen = false;
        bool nameKept = false;
        whenShown<QFileDialog>(&scope, [&](QFileDialog *dialog) {
            chooser = dialog;
            // dialog is captured by value because it is a parameter of the outer callback, which
            // has returned by the time the name has been taken. The other names are the test's own
            // locals and are still there.
            typeName(dialog, path, [&, dialog] {
                // Gone with the chooser when no box comes.
                whenShown<QMessageBox>(dialog, [&](QMessageBox *box) {
                    boxOwner = box->parentWidget();
                    boxText = box->text();
                    boxTitle = box->windowTitle();
                    boxGeometry = box->geometry();
                    chooserGeometry = dialog->geometry();
                    closeBox(box);
                });
                // The refusal's box runs its own modal loop inside accept(), so its callback had
                // to be armed first. When accept() returns the box is closed, and the next lines
                // see whether the chooser is still up with the name in it.
                static_cast<QDialog *>(dialog)->accept();
                stayedOpen = dialog->isVisible();
                nameKept = dialog->selectedFiles() == QStringList{path};
                // Ends the chooser that stayed open; without this chooseFile would not return. Its
                // result is then empty, as after Cancel.
                if (dialog->isVisible())
                    dialog->reject();
            });
        });
        request.title = u"Choose"_s;
        const std::optional<FileChoice> choice = windows.chooseFile(request);
        QVERIFY(!choice);
        QVERIFY(chooser);
        QVERIFY(stayedOpen);
        QVERIFY(nameKept);
        QCOMPARE(boxOwner, chooser);
        QCOMPARE(boxTitle, u"Choose"_s);
        // Both rectangles were taken while the box was up, as neither window can be asked once
        // chooseFile has returned.
        QVERIFY(centredOn(boxGeometry, chooserGeometry));
        QVERIFY2(boxText.contains(QDir::toNativeSeparators(dir.filePath(folder))),
                 qPrintable(boxText));
    }

    // A message box and a file chooser belong to the modal dialog that is up, else to the
    // main window, and come up in the middle of it. Right after a dialog closes no window is
    // active, which must not leave them without an owner in the middle of the screen.
    void owner_isTheModalDialogElseTheMainWindow_data()
    {
        QTest::addColumn<bool>("chooser");
        QTest::addColumn<bool>("overDialog");
        QTest::newRow("message box, main window") << false << false;
        QTest::newRow("message box, modal dialog") << false << true;
        QTest::newRow("file chooser, main window") << true << false;
        QTest::newRow("file chooser, modal dialog") << true << true;
    }
    void owner_isTheModalDialogElseTheMainWindow()
    {
        QFETCH(bool, chooser);
        QFETCH(bool, overDialog);
        MainWindowUp up;
        QVERIFY(QTest::qWaitForWindowExposed(&up.window));
        QObject scope;
        {
            // Opens and closes a dialog in order to reach the state without an active window. The
            // rows without a modal dialog check that state before they go on, as they would prove
            // nothing otherwise.
            QDialog closed(&up.window);
            whenShown<QDialog>(&scope, [](QDialog *dialog) { dialog->accept(); });
            closed.exec();
        }
        if (!overDialog)
            QVERIFY(!QApplication::activeWindow());

        QWidget *expectedOwner = &up.window;
        QWidget *shownOwner = nullptr;
        QRect shownGeometry, ownerGeometry;
        // Reads both rectangles while the shown window is still open. expectedOwner is captured by
        // reference, so the modal dialog set further down is the one that gets measured.
        const auto record = [&](QWidget *shown) {
            shownOwner = shown->parentWidget();
            shownGeometry = shown->geometry();
            ownerGeometry = expectedOwner->geometry();
        };
        // Shows the box or the chooser and returns once it has been closed. Each branch arms its
        // callback before the blocking call.
        const auto showIt = [&] {
            if (chooser) {
                whenShown<QFileDialog>(&scope, [&](QFileDialog *dialog) {
                    record(dialog);
                    dialog->reject();
                });
                up.windows.chooseFile(FileCommands::openChooser());
            } else {
                whenShown<QMessageBox>(&scope, [&](QMessageBox *box) {
                    record(box);
                    closeBox(box);
                });
                up.windows.showMessage(Message{u"Done."_s, MsgButtons::Ok, MsgIcon::Information,
                                               MsgDefault::First, u"Title"_s});
            }
        };
        if (overDialog) {
            // Its middle comes out at (459, 519), while the main window's frame is centred on
            // (330, 260). That is far beyond the two pixels centredOn allows, so a box placed over
            // the wrong owner is noticed.
            QDialog modal(&up.window);
            // Its middle is not the main window's, and a chooser has room around it.
            modal.setGeometry(340, 430, 240, 180);
            expectedOwner = &modal;
            // Fires for the modal dialog itself. showIt then runs a second modal loop inside this
            // callback, and the dialog is rejected only after that loop has ended.
            whenShown<QDialog>(&scope, [&](QDialog *dialog) {
                showIt();
                dialog->reject();
            });
            modal.exec();
            // Compared inside the block because expectedOwner points to modal, which is destroyed
            // at its end.
            QCOMPARE(shownOwner, expectedOwner);
        } else {
            showIt();
            QCOMPARE(shownOwner, expectedOwner);
        }
        QVERIFY2(centredOn(shownGeometry, ownerGeometry),
                 qPrintable(u"middle %1,%2, owner's %3,%4"_s.arg(shownGeometry.center().x())
                                .arg(shownGeometry.center().y())
                                .arg(ownerGeometry.center().x())
                                .arg(ownerGeometry.center().y())));
    }

    // The boxes that come right after the chooser closes: the overwrite question of New and
    // the refusal of Open.
    void commands_boxAfterTheChooserBelongsToTheMainWindow_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("new on an existing file") << false << QByteArray("body {margin:0;}\n");
        // The length is given because the bytes contain zeros: without it the array would stop at
        // the first one and hold just body, which is plain text.
        QTest::newRow("open on a binary file") << true << QByteArray("body\0\0\0{}", 10);
    }
    void commands_boxAfterTheChooserBelongsToTheMainWindow()
    {
        QFETCH(bool, open);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.css"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        // Closing writes out what is buffered, so the command finds the full content on disk.
        file.close();
        MainWindowUp up;
        QVERIFY(QTest::qWaitForWindowExposed(&up.window));
        QObject scope;
        bool chosen = false;
        QWidget *boxOwner = nullptr;
        QString boxTitle;
        QRect boxGeometry;
        // Both callbacks are armed before the command starts, since the command blocks from the
        // chooser through to the end of the box that follows. Each one waits for its own type of
        // dialog.
        whenShown<QFileDialog>(&scope, [&](QFileDialog *dialog) {
            chosen = true;
            chooseName(dialog, path);
        });
        // Asked while the chooser is up too, and taken once the box is up.
        whenShown<QMessageBox>(&scope, [&](QMessageBox *box) {
            boxOwner = box->parentWidget();
            boxTitle = box->windowTitle();
            boxGeometry = box->geometry();
            closeBox(box);
        });
        if (open)
            up.window.commands().Open();
        else
            up.window.commands().New();
        // Tells a command that showed its box without a chooser from one that went through both.
        QVERIFY(chosen);
        QCOMPARE(boxTitle, open ? u"Open"_s : u"New"_s);
        QCOMPARE(boxOwner, &up.window);
        QVERIFY(centredOn(boxGeometry, up.window.geometry()));
    }

    // The colour chooser starts on the colour it is given and hands back the one chosen, as
    // a colour value with red in the lowest byte; the opacity only when it is offered.
    void colorChooser_startsOnTheGivenColourAndReturnsTheChosenOne_data()
    {
        QTest::addColumn<int>("startAlpha");
        QTest::addColumn<bool>("showAlpha");
        QTest::addColumn<int>("chosenAlpha");
        QTest::newRow("opaque") << 255 << false << 255;
        QTest::newRow("with alpha") << 0x40 << true << 0x80;
    }
    void colorChooser_startsOnTheGivenColourAndReturnsTheChosenOne()
    {
        QFETCH(int, startAlpha);
        QFETCH(bool, showAlpha);
        QFETCH(int, chosenAlpha);
        QtWindowSystem windows;
        QColor shownStart;
        // Starts as the opposite of the expected value, so the comparison fails if the callback
        // does not set it.
        bool alphaShown = !showAlpha;
        whenShown<QColorDialog>(this, [&](QColorDialog *dialog) {
            shownStart = dialog->currentColor();
            alphaShown = dialog->testOption(QColorDialog::ShowAlphaChannel);
            // Both rows set the opacity 0x80. Where it is offered, 0x80 must come back; where it
            // is not, the result must stay at 255.
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56, 0x80));
            dialog->accept();
        });
        const std::optional<ChooserColor> chosen =
            windows.chooseColor({ChooserColor{0x0080FF, startAlpha}, showAlpha, {}});
        // With red in the lowest byte, 0x0080FF splits into red 0xFF, green 0x80 and blue 0x00,
        // which is 255, 128, 0. In the same way the chosen 0x12, 0x34, 0x56 comes back as
        // 0x563412.
        QCOMPARE(shownStart, QColor(255, 128, 0, startAlpha));
        QCOMPARE(alphaShown, showAlpha);
        QVERIFY(chosen);
        QCOMPARE(*chosen, (ChooserColor{0x563412, chosenAlpha}));
    }

    // Each colour the user moves to is reported while the chooser is open, the start not.
    void colorChooser_reportsTheUsersMoves_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void colorChooser_reportsTheUsersMoves()
    {
        QFETCH(bool, accepted);
        QtWindowSystem windows;
        QList<ChooserColor> moves;
        // A copy taken before the dialog ends, so that a report sent on closing cannot pass for
        // one sent while it was open.
        QList<ChooserColor> movesWhileOpen;
        whenShown<QColorDialog>(this, [&](QColorDialog *dialog) {
            // The colour's name box, as the user types into it.
            QLineEdit *name = nullptr;
            // The box is recognised by its content: the start colour 0x0080FF, red lowest, reads
            // #ff8000 when written with red first.
            for (QLineEdit *box : dialog->findChildren<QLineEdit *>()) {
                if (box->text() == u"#ff8000"_s)
                    name = box;
            }
            // Ending the dialog here leaves movesWhileOpen empty, so a chooser without such a box
            // fails the test instead of hanging it.
            if (!name) {
                dialog->reject();
                return;
            }
            name->selectAll();
            QTest::keyClicks(name, u"#123456"_s);
            // Leaves the box as a user would, so that an edit taken over on losing the focus
            // counts as well.
            QTest::keyClick(name, Qt::Key_Tab);
            movesWhileOpen = moves;
            if (accepted)
                dialog->accept();
            else
                dialog->reject();
        });
        ColorChooserRequest request{ChooserColor{0x0080FF}, false, {}};
        request.changed = [&](const ChooserColor &color) { moves.append(color); };
        const std::optional<ChooserColor> chosen = windows.chooseColor(request);
        QVERIFY(!movesWhileOpen.isEmpty());
        // Typing may pass through other colours on the way, so the last report is the one
        // compared. The start colour must not be among them.
        QCOMPARE(movesWhileOpen.last(), ChooserColor{0x563412});
        QVERIFY(!movesWhileOpen.contains(ChooserColor{0x0080FF}));
        QCOMPARE(chosen.has_value(), accepted);
        if (accepted)
            QCOMPARE(*chosen, ChooserColor{0x563412});
    }

    // The editor's preview follows the real chooser while it is open and goes back on
    // Cancel.
    void colorChooser_editorPreviewFollowsIt_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("after");
        QTest::newRow("OK") << true << u"#123456"_s;
        QTest::newRow("Cancel") << false << u"#ff8000"_s;
    }
    void colorChooser_editorPreviewFollowsIt()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, after);
        MainWindowUp up;
        QVERIFY(QTest::qWaitForWindowExposed(&up.window));
        QVERIFY(up.table.AddStyle(ruleOf(
            u"p"_s, u"x"_s, {{Field::FontFamily, u"serif"_s}, {Field::BGColor, u"#ff8000"_s}})));
        // The row and the mode are set before the editor is built, and the first comparison
        // expects the editor to start on this rule's background.
        up.table.selectRow(0);
        up.doc.intStyleEditMode = 2;
        frmNewStyle editor(up.doc, up.table, up.windows, up.fonts, &up.window);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Reads the preview afresh at each call, so the same helper serves before, during and
        // after the chooser. The name has the form #rrggbb in small letters.
        const auto background = [&editor] {
            return editor.preview()->sampleStyle().backgroundColor.name();
        };
        QCOMPARE(background(), u"#ff8000"_s);
        QString whileOpen;
        whenShown<QColorDialog>(this, [&](QColorDialog *dialog) {
            QLineEdit *name = nullptr;
            for (QLineEdit *box : dialog->findChildren<QLineEdit *>()) {
                if (box->text() == u"#ff8000"_s)
                    name = box;
            }
            // Without the name box whileOpen stays empty and its comparison fails, but the chooser
            // is still ended below, so the click returns.
            if (name) {
                name->selectAll();
                QTest::keyClicks(name, u"#123456"_s);
                QTest::keyClick(name, Qt::Key_Tab);
                whileOpen = background();
            }
            if (accepted)
                dialog->accept();
            else
                dialog->reject();
        });
        // The click opens the chooser and returns when it has closed, so whileOpen is filled by
        // the next line. The callback had to be armed before it.
        QTest::mouseClick(editor.findChild<ColorSwatch *>(u"picBGColor"_s), Qt::LeftButton);
        QCOMPARE(whileOpen, u"#123456"_s);
        // After OK the preview keeps the new colour #123456; after Cancel it must be back at
        // #ff8000, although it showed the new one in between.
        QCOMPARE(background(), after);
        editor.reject();
    }

    void colorChooser_cancelHandsBackNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void colorChooser_cancelHandsBackNothing()
    {
        QFETCH(bool, escape);
        QtWindowSystem windows;
        QColor shownStart;
        whenShown<QColorDialog>(this, [&](QColorDialog *dialog) {
            shownStart = dialog->currentColor();
            // Moves away from the start colour first, so that a cancelled chooser has a changed
            // colour it could wrongly hand back.
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->reject();
        });
        QVERIFY(!windows.chooseColor({ChooserColor{0xFFFFFF}, false, {}}));
        QCOMPARE(shownStart, QColor(Qt::white));
    }

    // The colour chooser belongs to the modal dialog that opens it, as a message box does.
    void colorChooser_belongsToTheModalDialog()
    {
        MainWindowUp up;
        QVERIFY(QTest::qWaitForWindowExposed(&up.window));
        QObject scope;
        QDialog modal(&up.window);
        QWidget *chooserOwner = nullptr;
        bool chooserModal = false;
        // The outer callback fires for modal, which is the dialog on top at that time. The inner
        // one waits for the colour chooser that chooseColor opens above it, and both loops end
        // from the inside out.
        whenShown<QDialog>(&scope, [&](QDialog *dialog) {
            whenShown<QColorDialog>(&scope, [&](QColorDialog *chooser) {
                chooserOwner = chooser->parentWidget();
                chooserModal = chooser->isModal();
                chooser->reject();
            });
            up.windows.chooseColor({});
            dialog->reject();
        });
        modal.exec();
        // modal is still alive here, having been declared outside the callbacks, so the comparison
        // is with a living window.
        QCOMPARE(chooserOwner, &modal);
        QVERIFY(chooserModal);
    }

    void busyPointer_isTheOverrideCursor()
    {
        QtWindowSystem windows;
        // Qt keeps override cursors on a stack, and overrideCursor() is null when it is empty. The
        // last check thus shows that setBusy(false) took away what setBusy(true) had put there.
        windows.setBusy(true);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        windows.setBusy(false);
        QVERIFY(!QApplication::overrideCursor());
    }
};

// Supplies main() with a QApplication, which the dialogs and windows of these tests need before
// any widget is made.
QTEST_MAIN(QtWindowSystemTest)
#include "test_qtwindowsystem.moc"

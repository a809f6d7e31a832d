#include "qtwindowsystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs check on the next modal dialog of type T once it is up.
template<typename T>
void whenShown(QObject *context, std::function<void(T *)> check)
{
    QTimer::singleShot(10, context, [context, check] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
            check(dialog);
        else
            whenShown<T>(context, check);
    });
}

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
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("answer");
        QTest::newRow("save question, Yes") << int(MsgButtons::YesNoCancel) << int(MsgIcon::Question)
                                            << int(MsgDefault::First) << int(QMessageBox::Yes) << int(MsgAnswer::Yes);
        QTest::newRow("save question, Cancel") << int(MsgButtons::YesNoCancel) << int(MsgIcon::Question)
                                               << int(MsgDefault::First) << int(QMessageBox::Cancel)
                                               << int(MsgAnswer::Cancel);
        QTest::newRow("exit question, No") << int(MsgButtons::YesNo) << int(MsgIcon::Question)
                                           << int(MsgDefault::Second) << int(QMessageBox::No) << int(MsgAnswer::No);
        QTest::newRow("overwrite question, Yes") << int(MsgButtons::YesNo) << int(MsgIcon::Information)
                                                 << int(MsgDefault::First) << int(QMessageBox::Yes)
                                                 << int(MsgAnswer::Yes);
        QTest::newRow("failure") << int(MsgButtons::Ok) << int(MsgIcon::Critical) << int(MsgDefault::First)
                                 << int(QMessageBox::Ok) << int(MsgAnswer::Ok);
    }
    void messageBox_showsTheMessageAsGiven()
    {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(int, click);
        QFETCH(int, answer);
        const Message message{u"First line.\r\nSecond line."_s, MsgButtons(buttons), MsgIcon(icon),
                              MsgDefault(defaultButton), u"Title"_s};
        QtWindowSystem windows;
        QString text, title;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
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
        const QMap<int, QMessageBox::Icon> icons{{int(MsgIcon::Critical), QMessageBox::Critical},
                                                 {int(MsgIcon::Question), QMessageBox::Question},
                                                 {int(MsgIcon::Information), QMessageBox::Information}};
        QCOMPARE(shownIcon, icons.value(icon));
        const QMap<int, QMessageBox::StandardButtons> sets{
            {int(MsgButtons::Ok), QMessageBox::Ok},
            {int(MsgButtons::YesNo), QMessageBox::Yes | QMessageBox::No},
            {int(MsgButtons::YesNoCancel), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel}};
        QCOMPARE(shownButtons, sets.value(buttons));
        const QMessageBox::StandardButton expectedDefault =
            buttons == int(MsgButtons::Ok) ? QMessageBox::Ok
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
        whenShown<QMessageBox>(this, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        const Message message{u"Sure?"_s, MsgButtons(buttons), MsgIcon::Question, MsgDefault::First, u"Q"_s};
        QCOMPARE(int(windows.showMessage(message)), answer);
    }

    void fileChooser_followsTheRequest_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("confirmsOverwrite");
        QTest::newRow("new") << int(FileChooserRequest::Mode::Open) << 2052 << int(QFileDialog::AnyFile) << false;
        QTest::newRow("open") << int(FileChooserRequest::Mode::Open) << 6148 << int(QFileDialog::ExistingFile)
                              << false;
        QTest::newRow("save as") << int(FileChooserRequest::Mode::Save) << 2054 << int(QFileDialog::AnyFile) << true;
    }
    void fileChooser_followsTheRequest()
    {
        QFETCH(int, mode);
        QFETCH(int, flags);
        QFETCH(int, fileMode);
        QFETCH(bool, confirmsOverwrite);
        QTemporaryDir dir;
        const QString previous = dir.filePath(u"previous.css"_s);
        QFile(previous).open(QIODevice::WriteOnly);
        const FileChooserRequest request{FileChooserRequest::Mode(mode), u"Choose"_s,
                                         u"CSS files (*.css)|*.css|All files (*.*)|*.*"_s, u"css"_s, flags,
                                         previous};
        QtWindowSystem windows;
        QFileDialog *seen = nullptr;
        QStringList filters;
        QString title, suffix, directory;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode shownFileMode = QFileDialog::AnyFile;
        bool confirms = false;
        whenShown<QFileDialog>(this, [&](QFileDialog *dialog) {
            seen = dialog;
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
        QCOMPARE(title, u"Choose"_s);
        QCOMPARE(filters, (QStringList{u"CSS files (*.css)"_s, u"All files (*)"_s}));
        QCOMPARE(suffix, u"css"_s);
        QCOMPARE(directory, QDir(dir.path()).absolutePath());
        QCOMPARE(acceptMode, mode == int(FileChooserRequest::Mode::Save) ? QFileDialog::AcceptSave
                                                                         : QFileDialog::AcceptOpen);
        QCOMPARE(int(shownFileMode), fileMode);
        if (mode == int(FileChooserRequest::Mode::Save))
            QCOMPARE(confirms, confirmsOverwrite);
    }

    void fileChooser_returnsThePathAndTheName()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(u"site.css"_s);
        QtWindowSystem windows;
        // selectFile() leaves the name box alone while the box has the focus, and accept()
        // would then open the folder instead of ending the dialog: the name goes into the box
        // itself, and the dialog is accepted only once it reports that name as chosen.
        std::function<void(QFileDialog *)> acceptWhenChosen = [&](QFileDialog *dialog) {
            if (dialog->selectedFiles() != QStringList{chosen}) {
                QTimer::singleShot(10, dialog, [&, dialog] { acceptWhenChosen(dialog); });
                return;
            }
            static_cast<QDialog *>(dialog)->accept();
            // A dialog that stays up would leave exec() waiting for ever.
            QTimer::singleShot(0, dialog, [dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
        };
        whenShown<QFileDialog>(this, [&](QFileDialog *dialog) {
            auto *nameBox = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            if (!nameBox) {
                dialog->reject();
                return;
            }
            nameBox->setText(chosen);
            acceptWhenChosen(dialog);
        });
        const FileChooserRequest request{FileChooserRequest::Mode::Open, u"New"_s,
                                         u"CSS files (*.css)|*.css|All files (*.*)|*.*"_s, u"css"_s, 2052, {}};
        const std::optional<FileChoice> choice = windows.chooseFile(request);
        QVERIFY(choice);
        QCOMPARE(choice->fileName, chosen);
        QCOMPARE(choice->fileTitle, u"site.css"_s);
    }

    void busyPointer_isTheOverrideCursor()
    {
        QtWindowSystem windows;
        windows.setBusy(true);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        windows.setBusy(false);
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(QtWindowSystemTest)
#include "test_qtwindowsystem.moc"

/*
 * Drives the additional CSS dialog of a real main window through simulated keys, clicks, clipboard
 * and input method events, with a fake window system standing in for file choices and message
 * boxes. Before a test the fixture builds document, style table, fake and window and starts a new
 * document. A test then sets the document's additional text, opens the dialog through the main
 * window, edits in its box and ends with OK, Cancel, Esc or a command. Results are read in three
 * places: the dialog's text, the document's text and saved flag, and the messages the fake
 * recorded. File choices and answers have to be queued on the fake before the call that asks for
 * them. Position checks work in twips and are converted to pixels.
 */
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmwrite.h"
#include "styletable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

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

// The private slots are the tests. Qt Test calls init before and cleanup after each data row, so
// no row sees the document, clipboard script or window state another row left in these members.
class FrmWriteTest : public QObject
{
    Q_OBJECT

private:
    // Declared in the order of dependence: the window is built on the document, the table and the
    // fake, so it comes last. Should the object be destroyed with the members still set, reverse
    // destruction again takes the window first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;
    std::unique_ptr<frmMain> m_window;

    // Goes through the main window's own command, so the dialog is created and filled as it is for
    // a user. Returns null when there is no dialog or when it is not exposed in time; tests that
    // need the window on screen check the pointer first.
    frmWrite *openDialog()
    {
        m_window->writeAdditionalText();
        frmWrite *dialog = m_window->additionalTextDialog();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }
    static QPlainTextEdit *body(frmWrite *dialog)
    {
        return dialog->findChild<QPlainTextEdit *>(u"txtBody"_s);
    }
    static QPushButton *button(frmWrite *dialog, const QString &name)
    {
        return dialog->findChild<QPushButton *>(name);
    }

    // Writes bytes into the test's temporary directory and returns the full path. The bytes are
    // given raw, so line breaks reach the disk exactly as the caller spells them. The file closes
    // as the function returns, which flushes it before a command opens the path. A failed open
    // aborts the whole run.
    QString fileAt(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write");
        f.write(bytes);
        return path;
    }
    // A file that can't be opened gives empty bytes, so a comparison with the expected content
    // fails instead of stopping the run.
    QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Replaces the queued file choices with a single one and then calls New, which would otherwise
    // have no choice to work with. When the dialog holds edits, the caller must queue the answer
    // to the question about them first.
    void newDocument(const QString &name = u"doc.css"_s)
    {
        m_windows->choices = {FileChoice{m_dir->filePath(name), name}};
        m_window->commands().New();
    }

    // Texts that must come back from the box character for character.
    static QList<std::pair<const char *, QString>> exactTexts()
    {
        return {
            {"lines", u"body {margin:0;}\r\na:hover {color:#ff0000;}\r\n"_s},
            {"no last break", u"a\r\nb"_s},
            {"blank lines and blanks", u"\r\n\r\n  x  \r\n\r\n"_s},
            {"no-break space and tab", u"a\u00A0b\tc\r\n"_s},
            {"Windows-1252 and beyond", u"\u20AC \u0081 \u00FF \u4E2D\r\n"_s},
            {"empty", QString()},
            {"paragraph separator", u"a\u2029b\r\n\u2029"_s},
            {"frame separators", u"\uFDD0x\uFDD1\r\ny\uFDD1"_s},
            // The characters the box shows in place of the separators, beside the separators.
            {"stand-ins themselves", u"\u00B6\u2029\u00B6 \uFFFD\uFDD0\uFFFD\uFDD1"_s},
            {"lone CR and LF", u"a\rb\nc\r\r\nd\n\r"_s},
            {"line separator and surrogates", u"a\u2028b \U0001F600\r\n"_s},
        };
    }

    // Every line break as CR LF, as a paste puts it.
    static QString withCrlfBreaks(const QString &text)
    {
        // Worked example: "c\r\r\nd" becomes c, CR LF, CR LF, d. The first CR is followed by
        // another CR and counts alone; the second is followed by LF, and the extra step of k keeps
        // the pair from being counted as two breaks.
        QString out;
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (text[k] == u'\r' || text[k] == u'\n') {
                out += u"\r\n"_s;
                if (text[k] == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                    ++k;
            } else {
                out += text[k];
            }
        }
        return out;
    }

    // Types the characters one key at a time, as a keyboard sends them.
    static void type(QWidget *widget, const QString &text)
    {
        // The character travels as the text of the event, with Key_unknown as its key, so
        // characters no key constant stands for, such as U+FFFD, arrive unchanged. A surrogate
        // pair would be sent as two events, one per QChar.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // The same box with its own type, for the tests that need its loading state and piece sizes.
    // Several tests name a local variable box too, which hides this function; that is why they
    // call it as FrmWriteTest::box.
    static AdditionalTextEdit *box(frmWrite *dialog) { return dialog->body(); }

    static void placeCursor(QPlainTextEdit *edit, int position)
    {
        // textCursor() returns a copy, so moving it has no effect on the widget until it is set
        // back. The position counts document characters, where a block end is one character even
        // though the dialog's text has CR LF there.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    }

    // A line with no break opportunity, every character told apart from its neighbours.
    static QString longLine(qsizetype size)
    {
        static const char16_t digits[] =
            u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        QString text(size, Qt::Uninitialized);
        // A xorshift generator with a fixed, nonzero start: the same size gives the same text in
        // each run, so a failure can be repeated. Zero would stay zero under the shifts and fill
        // the line with one letter. The remainder by 64 picks from the 64 characters above and
        // leaves out the terminating null. The tilde is not among them, which the tests use to
        // find what they typed.
        quint32 x = 88172645u;
        for (QChar &c : text) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = QChar(digits[x % 64]);
        }
        return text;
    }

    // Length in characters of the longest block. QTextBlock::length() counts the block's separator
    // as well, hence the 1 taken off; an empty block gives 0.
    static qsizetype longestBlock(const QTextDocument *document)
    {
        qsizetype longest = 0;
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            longest = std::max<qsizetype>(longest, b.length() - 1);
        return longest;
    }

private slots:
    // The window keeps working on the document, table and fake passed to it, so these have to
    // exist first. It is shown and exposed before New runs, and a document with a file choice
    // behind it is in place when a test starts, marked as saved.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
        m_windows = std::make_unique<FakeWindowSystem>();
        m_window = std::make_unique<frmMain>(*m_doc, *m_table, *m_windows, m_windows->catalogue);
        m_window->load();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        newDocument();
    }

    void cleanup()
    {
        // Everything goes, window first, even when a check below fails.
        const int unexpected = m_windows->unexpected;
        // Both counters are copied out now because the fake is gone by the time they are compared.
        // The comparisons come last since a failing QCOMPARE returns at once and would skip the
        // resets.
        const int busyDepth = m_windows->busyDepth;
        m_window.reset();
        m_windows.reset();
        m_table.reset();
        m_doc.reset();
        m_dir.reset();
        QCOMPARE(unexpected, 0);
        QCOMPARE(busyDepth, 0);
    }

    void opening_showsTheDocumentsTextModeless()
    {
        m_doc->strAdditionalCSS = u"body {margin:0;}\r\na:hover {color:#ff0000;}"_s;
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Write Additional CSS Information"_s);
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->parentWidget(), m_window.get());
        const Qt::WindowFlags flags = dialog->windowFlags();
        // The mask strips the hint bits, leaving the window type alone to compare. The hints are
        // checked separately below: none of the title bar's buttons or its system menu may be
        // asked for.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
        // A fixed size sets minimum and maximum to the same value, so a difference between them
        // shows that the user can resize the dialog.
        QVERIFY(dialog->minimumSize() != dialog->maximumSize());
        QCOMPARE(dialog->bodyText(), m_doc->strAdditionalCSS);
        // Focus arrives through the event loop after the window is shown, so it is waited for. OK
        // has the focus yet is neither default nor autoDefault; otherwise QDialog could press it
        // on an Enter meant for another control.
        QTRY_COMPARE(QApplication::focusWidget(), button(dialog, u"cmdOK"_s));
        QVERIFY(!button(dialog, u"cmdOK"_s)->isDefault());
        QVERIFY(!button(dialog, u"cmdOK"_s)->autoDefault());
        QVERIFY(dialog->captionsFit());
        QVERIFY(body(dialog)->lineWrapMode() == QPlainTextEdit::WidgetWidth);
        // The main window stays usable beside it.
        QVERIFY(m_window->isEnabled());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void secondShow_bringsTheOpenDialogForward()
    {
        frmWrite *dialog = openDialog();
        // Text that exists in the box only. Were the second command to build a new dialog or fill
        // this one again from the document, it would be lost.
        body(dialog)->setPlainText(u"unconfirmed"_s);
        m_window->centralWidget()->setFocus();
        m_window->writeAdditionalText();
        QCOMPARE(m_window->additionalTextDialog(), dialog);
        QCOMPARE(m_window->findChildren<frmWrite *>().size(), 1);
        QCOMPARE(dialog->bodyText(), u"unconfirmed"_s);
    }

    void secondShow_givesTheFocusBackToTheControlThatHadIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("hadFocus");
        QTest::addColumn<QString>("getsFocus");
        // Three ways to the same command, each with five starting points, make 15 rows. Where the
        // dialog had no focused control, or was itself the focus widget, the text box is expected
        // to get the focus.
        for (const char *command : {"mnuStyleWrite", "tool bar", "cmdWrite"}) {
            const QString c = QString::fromLatin1(command);
            QTest::addRow("%s, OK had it", command) << c << u"cmdOK"_s << u"cmdOK"_s;
            QTest::addRow("%s, Cancel had it", command) << c << u"cmdCancel"_s << u"cmdCancel"_s;
            QTest::addRow("%s, the text box had it", command) << c << u"txtBody"_s << u"txtBody"_s;
            QTest::addRow("%s, no control had it", command) << c << u"none"_s << u"txtBody"_s;
            QTest::addRow("%s, the dialog itself had it", command)
                << c << u"frmWrite"_s << u"txtBody"_s;
        }
    }
    void secondShow_givesTheFocusBackToTheControlThatHadIt()
    {
        QFETCH(QString, command);
        QFETCH(QString, hadFocus);
        QFETCH(QString, getsFocus);
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        // A tool window counts as active while its owner is: ask for the window itself.
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        // With no control focused, the dialog's own focusWidget() must be null too. That is the
        // widget Qt remembers for a window while another one is active, so the global focus alone
        // would not prove the starting point.
        if (hadFocus == u"none") {
            QTRY_VERIFY(QApplication::focusWidget());
            QApplication::focusWidget()->clearFocus();
            QVERIFY(!dialog->focusWidget());
        } else {
            // findChild searches below the dialog and can't return the dialog itself, so that row
            // is picked out by name.
            QWidget *control =
                hadFocus == u"frmWrite" ? dialog : dialog->findChild<QWidget *>(hadFocus);
            QVERIFY(control);
            control->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), control);
        }
        // The user goes on in the main window, then asks for the dialog again.
        m_window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        // Without this the final check could pass simply because the focus had never left the
        // dialog.
        QVERIFY(!dialog->isAncestorOf(QApplication::focusWidget()));
        // The button and the tool button are really clicked, while the menu's action is triggered
        // directly. The tool bar makes its own button for the action, so it is fetched with
        // widgetForAction.
        if (command == u"cmdWrite")
            m_window->findChild<QPushButton *>(command)->click();
        else if (command == u"tool bar")
            qobject_cast<QToolButton *>(
                m_window->findChild<QToolBar *>(u"tbMain"_s)
                    ->widgetForAction(m_window->findChild<QAction *>(u"mnuStyleWrite"_s)))
                ->click();
        else
            m_window->findChild<QAction *>(command)->trigger();
        QCOMPARE(m_window->additionalTextDialog(), dialog);
        QWidget *expected = dialog->findChild<QWidget *>(getsFocus);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(QApplication::activeWindow(), dialog);
        // Focus on paper is not enough for the text box: keys sent to the focus widget must end up
        // in its text. The new document has no additional text, so the result is exactly what was
        // typed.
        if (expected == body(dialog)) {
            // Typing goes into the box.
            QTest::keyClicks(QApplication::focusWidget(), u"typed"_s);
            QCOMPARE(dialog->bodyText(), u"typed"_s);
        }
    }

    // OK counts as a change even when nothing was edited: the text is the same before and after,
    // but the saved flag goes from true to false.
    void ok_storesTheTextAndMarksTheDocumentChanged()
    {
        m_doc->strAdditionalCSS = u"p {}\r\n"_s;
        QVERIFY(m_doc->blnFileSaved);
        frmWrite *dialog = openDialog();
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, u"p {}\r\n"_s);
        QVERIFY(!m_doc->blnFileSaved);
        // The dialog may go away only after control returns to the event loop, so the window is
        // asked repeatedly until it reports none.
        QTRY_VERIFY(!m_window->additionalTextDialog());
    }

    void cancelAndEsc_dropTheEdits_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel") << false;
        QTest::newRow("esc") << true;
    }
    void cancelAndEsc_dropTheEdits()
    {
        QFETCH(bool, escape);
        m_doc->strAdditionalCSS = u"kept"_s;
        frmWrite *dialog = openDialog();
        body(dialog)->setPlainText(u"dropped"_s);
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            button(dialog, u"cmdCancel"_s)->click();
        QTRY_VERIFY(!m_window->additionalTextDialog());
        QCOMPARE(m_doc->strAdditionalCSS, u"kept"_s);
        QVERIFY(m_doc->blnFileSaved);
        // A freshly opened dialog takes its text from the document again, so the dropped edit must
        // not survive in anything the window kept.
        QCOMPARE(openDialog()->bodyText(), u"kept"_s);
    }

    void enter_startsANewLine()
    {
        frmWrite *dialog = openDialog();
        body(dialog)->setFocus();
        QTest::keyClicks(body(dialog), u"a"_s);
        QTest::keyClick(body(dialog), Qt::Key_Return);
        QTest::keyClicks(body(dialog), u"b"_s);
        // Shift+Return in a plain QPlainTextEdit inserts a line separator, U+2028. Here it has to
        // give the same CR LF as Return and the keypad's Enter, and none of the three may press OK
        // or close the dialog.
        QTest::keyClick(body(dialog), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(body(dialog), u"c"_s);
        QTest::keyClick(body(dialog), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(body(dialog), u"d"_s);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->bodyText(), u"a\r\nb\r\nc\r\nd"_s);
        QVERIFY(m_doc->blnFileSaved);
    }

    void enterOnAFocusedButton_pressesIt_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        for (const char *name : {"cmdOK", "cmdCancel"}) {
            QTest::addRow("%s, Return", name)
                << QString::fromLatin1(name) << int(Qt::Key_Return) << false;
            QTest::addRow("%s, keypad Enter", name)
                << QString::fromLatin1(name) << int(Qt::Key_Enter) << true;
        }
    }
    void enterOnAFocusedButton_pressesIt()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        m_doc->strAdditionalCSS = u"kept"_s;
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        body(dialog)->setPlainText(u"typed"_s);
        QPushButton *pressed = button(dialog, buttonName);
        pressed->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pressed);
        // The spy has to be connected before the key is sent. Exactly one click is expected; a
        // second one would mean that both the button and the dialog had acted on the same key.
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        QTest::keyClick(pressed, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(clicks.size(), 1);
        QTRY_VERIFY(!m_window->additionalTextDialog());
        // One flag settles both results. OK stores "typed" and clears the saved flag; Cancel
        // leaves "kept" and the flag as it was.
        const bool ok = buttonName == u"cmdOK";
        QCOMPARE(m_doc->strAdditionalCSS, ok ? u"typed"_s : u"kept"_s);
        QCOMPARE(m_doc->blnFileSaved, !ok);
    }

    void tab_typesATabAndCtrlTabMovesOn()
    {
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        QPlainTextEdit *text = body(dialog);
        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QTest::keyClicks(text, u"a"_s);
        QTest::keyClick(text, Qt::Key_Tab);
        QTest::keyClicks(text, u"b"_s);
        QCOMPARE(dialog->bodyText(), u"a\tb"_s);
        QCOMPARE(QApplication::focusWidget(), text);
        // Ctrl+Tab leaves the box for the next control of the tab order, OK.
        QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), button(dialog, u"cmdOK"_s));
        // Ctrl+Shift+Tab goes back from the box to the control before it, Cancel.
        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        // Qt reports Shift+Tab as Key_Backtab, so the backward step is sent with that key and with
        // both modifiers. The last comparison of the text shows that neither jump left a tab
        // character behind.
        QTest::keyClick(text, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), button(dialog, u"cmdCancel"_s));
        QCOMPARE(dialog->bodyText(), u"a\tb"_s);
    }

    void text_comesBackCharacterForCharacter_data()
    {
        QTest::addColumn<QString>("text");
        for (const auto &[name, text] : exactTexts())
            QTest::newRow(name) << text;
    }
    // Checked twice, because text is converted on both ways: once as the dialog gives it back
    // untouched, and once as OK stores it in the document.
    void text_comesBackCharacterForCharacter()
    {
        QFETCH(QString, text);
        m_doc->strAdditionalCSS = text;
        frmWrite *dialog = openDialog();
        QCOMPARE(dialog->bodyText(), text);
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, text);
    }

    // Eleven texts by four edits give 44 rows. An edit must not disturb characters it did not
    // touch, even where the box shows something else in their place.
    void editedText_keepsEveryOtherCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("edit");
        for (const auto &[name, text] : exactTexts()) {
            for (const char *edit : {"typed at the start", "typed at the end", "typed and erased",
                                     "cut and pasted back"})
                QTest::addRow("%s, %s", name, edit) << text << QString::fromLatin1(edit);
        }
    }
    void editedText_keepsEveryOtherCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, edit);
        m_doc->strAdditionalCSS = text;
        frmWrite *dialog = openDialog();
        AdditionalTextEdit *box = FrmWriteTest::box(dialog);
        // The box's own stand-ins among the typed characters: typed, they stay what they are.
        const QString typed = u"X\u00B6\uFFFD"_s;
        QString expected = text;
        if (edit == u"typed at the start") {
            box->moveCursor(QTextCursor::Start);
            type(box, typed);
            expected = typed + text;
        } else if (edit == u"typed at the end") {
            box->moveCursor(QTextCursor::End);
            type(box, typed);
            expected = text + typed;
        } else if (edit == u"typed and erased") {
            // Three characters typed and three erased bring back the loaded text, so expected
            // keeps its first value. One Backspace too far reaching, for instance over a whole CR
            // LF, would show here.
            box->moveCursor(QTextCursor::End);
            type(box, typed);
            for (int k = 0; k < typed.size(); ++k)
                QTest::keyClick(box, Qt::Key_Backspace);
        } else {
            // Clearing first keeps an earlier row's clipboard out of this one. It matters most for
            // the empty text, where Cut has nothing to put there and Paste must insert nothing.
            QApplication::clipboard()->clear();
            QTest::keySequence(box, QKeySequence::SelectAll);
            QTest::keySequence(box, QKeySequence::Cut);
            QVERIFY(box->document()->isEmpty());
            if (!text.isEmpty())
                QCOMPARE(QApplication::clipboard()->text(), text);
            QTest::keySequence(box, QKeySequence::Paste);
            // Cut hands over the breaks as they are, a lone CR included, as the clipboard check
            // above shows. Paste then turns each break into CR LF, so "a\rb" comes back as
            // "a\r\nb".
            expected = withCrlfBreaks(text);
        }
        QCOMPARE(dialog->bodyText(), expected);
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, expected);
    }

    void insertedText_keepsItsCharacters_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("expected");
        for (const bool paste : {true, false}) {
            const char *way = paste ? "pasted" : "input method";
            QTest::addRow("%s separators", way)
                << paste << u"a\u2029b\uFDD0\uFDD1c"_s << u"a\u2029b\uFDD0\uFDD1c"_s;
            QTest::addRow("%s stand-ins", way) << paste << u"\u00B6\uFFFD"_s << u"\u00B6\uFFFD"_s;
            QTest::addRow("%s line breaks", way)
                << paste << u"x\ny\rz\r\nw"_s << u"x\r\ny\r\nz\r\nw"_s;
        }
    }
    void insertedText_keepsItsCharacters()
    {
        QFETCH(bool, paste);
        QFETCH(QString, inserted);
        QFETCH(QString, expected);
        m_doc->strAdditionalCSS = u"[]"_s;
        frmWrite *dialog = openDialog();
        AdditionalTextEdit *box = FrmWriteTest::box(dialog);
        // Between the two brackets, so that a character lost or added on either side of the
        // insertion shows in the result.
        placeCursor(box, 1);
        if (paste) {
            QApplication::clipboard()->setText(inserted);
            QTest::keySequence(box, QKeySequence::Paste);
        } else {
            QInputMethodEvent event;
            // A commit string reaches the box without key events or the clipboard, so it tests a
            // separate way in that must treat characters and line breaks just as a paste does.
            event.setCommitString(inserted);
            QApplication::sendEvent(box, &event);
        }
        const QString result = u"["_s + expected + u"]"_s;
        QCOMPARE(dialog->bodyText(), result);
        // What the box gives to the clipboard is the text it holds.
        QTest::keySequence(box, QKeySequence::SelectAll);
        QTest::keySequence(box, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), result);
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, result);
    }

    void longLine_isHeldInPiecesAndComesBackExactly()
    {
        // Three whole pieces and 123 characters over, so the length is no multiple of the loading
        // piece. The short lines on both sides show that the real breaks stay apart from the
        // joints inside the long line.
        const QString text =
            u"a {}\r\n"_s + longLine(3 * AdditionalTextEdit::loadPieceSize + 123) + u"\r\nz"_s;
        m_doc->strAdditionalCSS = text;
        frmWrite *dialog = openDialog();
        AdditionalTextEdit *box = FrmWriteTest::box(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!box->isLoading(), 30000);
        // No block of the box, each laid out whole, holds much more than a piece of the line.
        QVERIFY(box->document()->blockCount() > 3);
        QVERIFY(longestBlock(box->document()) <= AdditionalTextEdit::longLinePieceSize + 1);
        QCOMPARE(dialog->bodyText(), text);
        // A character typed into the middle of the line is the only change.
        placeCursor(box, box->document()->characterCount() / 2);
        QTest::keyClicks(box, u"~"_s);
        const QString result = dialog->bodyText();
        const qsizetype at = result.indexOf(u'~');
        QVERIFY(at > 0);
        QCOMPARE(result, QString(text).insert(at, u'~'));
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, result);
    }

    void keysAtAPieceJoint_actOnTheNeighbouringCharacter_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("action");
        // The names are built rather than formatted: GCC at -O3 takes the action for a null
        // argument of "%s" (-Wformat-overflow).
        for (const char *action : {"type", "enter", "backspace", "delete", "select two and type"}) {
            // Five actions at nine cursor paths give 45 rows. The rights go from 0 to 4; the lefts
            // then start from 4 rights and come back over the joint, beginning at 1 because "right
            // 4" with no left is already in the first loop.
            const QByteArray named = QByteArray(", ") + action;
            for (int right = 0; right <= 4; ++right)
                QTest::newRow(QByteArray("right " + QByteArray::number(right) + named).constData())
                    << right << 0 << QString::fromLatin1(action);
            for (int left = 1; left <= 4; ++left)
                QTest::newRow(
                    QByteArray("right 4, left " + QByteArray::number(left) + named).constData())
                    << 4 << left << QString::fromLatin1(action);
        }
    }
    void keysAtAPieceJoint_actOnTheNeighbouringCharacter()
    {
        QFETCH(int, right);
        QFETCH(int, left);
        QFETCH(QString, action);
        const qsizetype piece = AdditionalTextEdit::longLinePieceSize;
        const QString text = longLine(3 * piece);
        m_doc->strAdditionalCSS = text;
        frmWrite *dialog = openDialog();
        AdditionalTextEdit *box = FrmWriteTest::box(dialog);
        QVERIFY(!box->isLoading());
        // The line is held in three pieces, so the cursor starts two characters before a joint.
        QCOMPARE(box->document()->blockCount(), 3);
        placeCursor(box, int(piece) - 2);
        for (int k = 0; k < right; ++k)
            QTest::keyClick(box, Qt::Key_Right);
        for (int k = 0; k < left; ++k)
            QTest::keyClick(box, Qt::Key_Left);
        // With a piece of P characters, two rights lead to P, the joint itself, and four rights
        // with one left to P + 1. The formula holds only if crossing the joint costs one key
        // press, like any other step: the joint must not act as a character of its own.
        const qsizetype at = piece - 2 + right - left;
        QString expected = text;
        if (action == u"type") {
            QTest::keyClicks(box, u"~"_s);
            expected.insert(at, u'~');
        } else if (action == u"enter") {
            QTest::keyClick(box, Qt::Key_Return);
            expected.insert(at, u"\r\n"_s);
        } else if (action == u"backspace") {
            QTest::keyClick(box, Qt::Key_Backspace);
            // At the joint, where at is P, Backspace has to remove character P - 1 from the end of
            // the piece before, and Delete further down character P from the start of the next.
            // Merging the two blocks alone would change nothing in the text.
            expected.remove(at - 1, 1);
        } else if (action == u"delete") {
            QTest::keyClick(box, Qt::Key_Delete);
            expected.remove(at, 1);
        } else {
            // Two steps with Shift select two characters of the text. Starting at P - 1 the
            // selection spans the joint, and typing must replace both characters and nothing else.
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClicks(box, u"~"_s);
            expected.replace(at, 2, u"~"_s);
        }
        QCOMPARE(dialog->bodyText(), expected);
        // One Undo has to take back the whole action, with any rearranging of pieces it caused,
        // and one Redo has to bring it back.
        QTest::keySequence(box, QKeySequence::Undo);
        QCOMPARE(dialog->bodyText(), text);
        QTest::keySequence(box, QKeySequence::Redo);
        QCOMPARE(dialog->bodyText(), expected);
    }

    void pastedLongLine_isHeldInPieces()
    {
        const qsizetype piece = AdditionalTextEdit::longLinePieceSize;
        m_doc->strAdditionalCSS = u"head\r\ntail"_s;
        frmWrite *dialog = openDialog();
        AdditionalTextEdit *box = FrmWriteTest::box(dialog);
        // The end of "head", so the pasted line continues an existing one and is followed by a
        // real break.
        placeCursor(box, 4);
        const QString line = longLine(5 * piece + 7);
        QApplication::clipboard()->setText(line);
        QTest::keySequence(box, QKeySequence::Paste);
        QVERIFY(box->document()->blockCount() > 5);
        // The bound is wider than for loaded text, where a block may exceed a piece by one
        // character at most: after a paste, blocks of up to two pieces are accepted.
        QVERIFY(longestBlock(box->document()) <= 2 * piece);
        const QString pasted = u"head"_s + line + u"\r\ntail"_s;
        QCOMPARE(dialog->bodyText(), pasted);
        QTest::keySequence(box, QKeySequence::Undo);
        QCOMPARE(dialog->bodyText(), u"head\r\ntail"_s);
        QTest::keySequence(box, QKeySequence::Redo);
        QCOMPARE(dialog->bodyText(), pasted);
    }

    void ok_asksBeforeAWindows1252DocumentBecomesUtf8_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<MsgAnswer>("answer");
        // Both characters exist in Windows-1252, the euro sign included, so no question may come
        // and the answer in this row goes unused. The character in the other two rows has no place
        // in that encoding.
        QTest::newRow("Windows-1252 text") << u"\u00E9\u20AC"_s << false << MsgAnswer::Yes;
        QTest::newRow("beyond Windows-1252, Yes") << u"\u4E2D"_s << true << MsgAnswer::Yes;
        QTest::newRow("beyond Windows-1252, No") << u"\u4E2D"_s << true << MsgAnswer::No;
    }
    void ok_asksBeforeAWindows1252DocumentBecomesUtf8()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(MsgAnswer, answer);
        m_doc->encoding = FileEncoding::Windows1252;
        m_doc->strAdditionalCSS = u"a"_s;
        QVERIFY(m_doc->blnFileSaved);
        frmWrite *dialog = openDialog();
        AdditionalTextEdit *box = FrmWriteTest::box(dialog);
        box->moveCursor(QTextCursor::End);
        type(box, typed);
        // The answer is queued only where a question is due. The comparison of the recorded
        // messages then covers both cases: exactly one question, or an empty list.
        if (asked)
            m_windows->answers = {answer};
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_windows->messages,
                 asked ? QList<Message>{encodingQuestion()} : QList<Message>{});
        if (!asked || answer == MsgAnswer::Yes) {
            QCOMPARE(m_doc->strAdditionalCSS, u"a"_s + typed);
            QVERIFY(!m_doc->blnFileSaved);
            // Only a Yes to the question changes the encoding. Text that fits leaves the document
            // in Windows-1252.
            QCOMPARE(m_doc->encoding, asked ? FileEncoding::Utf8 : FileEncoding::Windows1252);
            QTRY_VERIFY(!m_window->additionalTextDialog());
            return;
        }
        // No: the dialog stays on the user's text, and the document is as it was.
        QVERIFY(dialog->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QCOMPARE(dialog->bodyText(), u"a"_s + typed);
        QCOMPARE(m_doc->strAdditionalCSS, u"a"_s);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(m_doc->encoding, FileEncoding::Windows1252);
        // Asked again at the next OK.
        m_windows->answers = {MsgAnswer::Yes};
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_windows->messages.size(), 2);
        QCOMPARE(m_doc->strAdditionalCSS, u"a"_s + typed);
        QCOMPARE(m_doc->encoding, FileEncoding::Utf8);
        QTRY_VERIFY(!m_window->additionalTextDialog());
    }

    // U+0000, pasted or typed, would make the file binary to the reader: OK refuses it, and
    // the dialog stays on the user's text with the character selected. Save then writes
    // the document's text, which does not hold it.
    void ok_refusesANullCharacter_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::newRow("pasted") << true;
        QTest::newRow("input method") << false;
    }
    void ok_refusesANullCharacter()
    {
        QFETCH(bool, paste);
        m_doc->strAdditionalCSS = u"a {}\r\n"_s;
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        AdditionalTextEdit *box = FrmWriteTest::box(dialog);
        box->moveCursor(QTextCursor::End);
        // The literal operator takes its length from the literal, so the null in the middle is
        // kept and the string has three characters. Built from a plain pointer it would end after
        // the b.
        const QString inserted = u"b\u0000c"_s;
        if (paste) {
            QApplication::clipboard()->setText(inserted);
            QTest::keySequence(box, QKeySequence::Paste);
        } else {
            QInputMethodEvent event;
            event.setCommitString(inserted);
            QApplication::sendEvent(box, &event);
        }
        QCOMPARE(dialog->bodyText(), u"a {}\r\n"_s + inserted);
        // Something else in front, so that the focus is seen to come back.
        button(dialog, u"cmdOK"_s)->setFocus();
        button(dialog, u"cmdOK"_s)->click();
        const Message refused{
            u"The additional CSS information cannot contain a null character (U+0000)."_s,
            MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
            u"Write Additional CSS Information"_s};
        QCOMPARE(m_windows->messages, QList<Message>{refused});
        QVERIFY(dialog->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), box);
        // A selection of exactly one character, the null. A string made from QChar(0) has length
        // one and so differs from an empty selection.
        QCOMPARE(box->textCursor().selectedText(), QString(QChar(0)));
        QCOMPARE(dialog->bodyText(), u"a {}\r\n"_s + inserted);
        QCOMPARE(m_doc->strAdditionalCSS, u"a {}\r\n"_s);
        QVERIFY(m_doc->blnFileSaved);
        // Kept at the question of a command, the edits stop it as OK does.
        m_windows->answers = {MsgAnswer::Yes};
        m_window->commands().Exit();
        QCOMPARE(m_windows->messages.size(), 3);
        QCOMPARE(m_windows->messages.at(1), unconfirmedAdditionalTextQuestion());
        QCOMPARE(m_windows->messages.at(2), refused);
        QVERIFY(!m_windows->ended);
        QVERIFY(dialog->isVisible());
    }

    void longText_fillsTheBoxPieceByPiece_data()
    {
        QTest::addColumn<bool>("okAtOnce");
        QTest::newRow("left to load") << false;
        QTest::newRow("OK while loading") << true;
    }
    void longText_fillsTheBoxPieceByPiece()
    {
        QFETCH(bool, okAtOnce);
        QString text;
        // The number makes each rule different, so a piece that was dropped, doubled or put in the
        // wrong order would show in the comparison. The last line has no break after it, which
        // checks the end of the final piece.
        for (int k = 0; text.size() < 3 * AdditionalTextEdit::loadPieceSize; ++k)
            text += u"p.c%1 {margin:0;}\u00A0\r\n"_s.arg(k);
        text += u"last line"_s;
        m_doc->strAdditionalCSS = text;
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        AdditionalTextEdit *box = dialog->body();
        // OK pressed while only part of the text is in the box must still store all of it. Taking
        // just what had been loaded would cut the document's text short.
        if (okAtOnce) {
            QVERIFY(box->isLoading());
            button(dialog, u"cmdOK"_s)->click();
            QCOMPARE(m_doc->strAdditionalCSS, text);
            return;
        }
        // The window answers while the box fills; it takes no typing until it is full.
        QVERIFY(box->isLoading());
        QVERIFY(box->isReadOnly());
        // Filling goes on in the event loop, which this wait keeps running. The limit is raised
        // well above the default because the text is long.
        QTRY_VERIFY_WITH_TIMEOUT(!box->isLoading(), 30000);
        QVERIFY(!box->isReadOnly());
        QCOMPARE(dialog->bodyText(), text);
    }

    void save_writesTheConfirmedText()
    {
        m_doc->strAdditionalCSS = u"confirmed\r\n"_s;
        frmWrite *dialog = openDialog();
        body(dialog)->setPlainText(u"not yet"_s);
        m_window->commands().Save();
        // Save writes the document's text, which follows the end marker and closes the file. The
        // box's unconfirmed text is neither written nor thrown away.
        QVERIFY(
            bytesOf(m_doc->strFilePath)
                .endsWith(
                    "/**End Orvanta*****************************************/\r\nconfirmed\r\n"));
        QCOMPARE(dialog->bodyText(), u"not yet"_s);
    }

    void documentChanges_reachTheOpenDialog()
    {
        frmWrite *dialog = openDialog();
        body(dialog)->setPlainText(u"edits"_s);
        // This file has no marker lines, so after opening it the whole content is the additional
        // text, and the open dialog must show it in place of the edits.
        const QString good = fileAt(u"good.css"_s, "body {margin:0;}\r\n");
        m_windows->choices = {FileChoice{good, u"good.css"_s}};
        // The edits are not to be kept.
        m_windows->answers = {MsgAnswer::No};
        m_window->commands().Open();
        QCOMPARE(m_windows->messages, QList<Message>{unconfirmedAdditionalTextQuestion()});
        QCOMPARE(dialog->bodyText(), u"body {margin:0;}\r\n"_s);
        QVERIFY(dialog->isVisible());

        body(dialog)->setPlainText(u"edits"_s);
        m_windows->answers = {MsgAnswer::No};
        newDocument(u"other.css"_s);
        QCOMPARE(dialog->bodyText(), QString());

        m_doc->strAdditionalCSS = u"x"_s;
        body(dialog)->setPlainText(u"edits"_s);
        // This file has a begin marker and no end marker. After the attempt to open it, both the
        // dialog and the document's additional text are expected to be empty, so the "x" set above
        // must be gone as well.
        const QString bad = fileAt(
            u"bad.css"_s, "/**Begin Orvanta*****************************************/\r\n\r\n");
        m_windows->choices = {FileChoice{bad, u"bad.css"_s}};
        m_windows->answers = {MsgAnswer::No};
        // Just one answer is queued, the one for the dialog's edits, so the document is marked as
        // saved before Open is called.
        m_doc->markSaved();
        m_window->commands().Open();
        QCOMPARE(dialog->bodyText(), QString());
        // Its OK can no longer carry one document's text into another.
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, QString());
    }

    void resizeRule_movesTheControlsOnlyAboveItsLimits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("moves");
        // The limits are where the layout runs out of room. At width 3510 Cancel starts at 3510 -
        // 240 - 1575 = 1695 and OK at 1695 - 120 - 1575 = 0; at height 1080 the box would be 1080
        // - 1080 = 0 high. Controls move only when both sizes are above their limits, so the limit
        // itself counts as outside.
        QTest::newRow("width at the limit") << 3510 << 3000 << false;
        QTest::newRow("width just inside") << 3511 << 3000 << true;
        QTest::newRow("height at the limit") << 5000 << 1080 << false;
        QTest::newRow("height just inside") << 5000 << 1081 << true;
        QTest::newRow("both below") << 3000 << 900 << false;
        QTest::newRow("large") << 9000 << 6000 << true;
    }
    void resizeRule_movesTheControlsOnlyAboveItsLimits()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, moves);
        frmWrite *dialog = openDialog();
        // A first call well above the limits puts the controls at known places. A second call that
        // must not move them can then be told from one that was never able to.
        dialog->applyResizeRule(7000, 4000);
        QWidget *text = body(dialog);
        QWidget *ok = button(dialog, u"cmdOK"_s);
        QWidget *cancel = button(dialog, u"cmdCancel"_s);
        const QList<QRect> before{text->geometry(), ok->geometry(), cancel->geometry()};
        dialog->applyResizeRule(width, height);
        if (!moves) {
            QCOMPARE((QList<QRect>{text->geometry(), ok->geometry(), cancel->geometry()}), before);
            return;
        }
        // For 9000 by 6000 the box becomes 8880 by 4920, Cancel starts at 7185 and OK at 5490,
        // both 5040 down. The buttons keep their size and stay at the lower right.
        QCOMPARE(text->geometry(),
                 Twips::toPixels(dialog, QRect(0, 0, width - 120, height - 1080)));
        const int cancelLeft = width - 240 - 1575;
        QCOMPARE(cancel->geometry(),
                 Twips::toPixels(dialog, QRect(cancelLeft, height - 960, 1575, 375)));
        QCOMPARE(ok->geometry(),
                 Twips::toPixels(dialog, QRect(cancelLeft - 120 - 1575, height - 960, 1575, 375)));
    }

    void opening_placesTheControlsAtTheLayoutTable()
    {
        // Offscreen the dialog has no frame at all; it opens all the same as its table says.
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->size(),
                 QSize(Twips::toPixelsX(dialog, 6015), Twips::toPixelsY(dialog, 3255)));
        QCOMPARE(frmWrite::layoutTable().size(), 3);
        // This loop compares the controls with the table itself, so a wrong number in the table
        // would pass. The sizes written out below catch that, and the pixel values after them
        // catch a wrong conversion.
        for (const LayoutRow &place : frmWrite::layoutTable()) {
            const QWidget *control = dialog->findChild<QWidget *>(place.name);
            QVERIFY2(control, qPrintable(place.name));
            QCOMPARE(control->geometry(), Twips::toPixels(dialog, place.twips));
        }
        QCOMPARE(body(dialog)->geometry(), Twips::toPixels(dialog, QRect(0, 0, 6015, 2535)));
        QCOMPARE(button(dialog, u"cmdOK"_s)->geometry(),
                 Twips::toPixels(dialog, QRect(2640, 2640, 1575, 375)));
        QCOMPARE(button(dialog, u"cmdCancel"_s)->geometry(),
                 Twips::toPixels(dialog, QRect(4320, 2640, 1575, 375)));
        // Worked out by hand from the table, 15 twips to the pixel.
        QCOMPARE(dialog->logicalDpiX(), 96);
        QCOMPARE(dialog->logicalDpiY(), 96);
        QCOMPARE(dialog->size(), QSize(401, 217));
        QCOMPARE(body(dialog)->geometry(), QRect(0, 0, 401, 169));
        QCOMPARE(button(dialog, u"cmdOK"_s)->geometry(), QRect(176, 176, 105, 25));
        QCOMPARE(button(dialog, u"cmdCancel"_s)->geometry(), QRect(288, 176, 105, 25));
    }

    void resizing_appliesTheRuleToTheOuterSize_data()
    {
        // Client sizes in twips, whole pixels at 96 dpi (15 twips each); the rule's outer size
        // adds its frame, 120 by 360 twips, so its limits of 3510 and 1080 twips of outer size
        // are 3390 and 720 twips of client size.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("moves");
        QTest::newRow("larger") << 8010 << 5010 << true;
        QTest::newRow("narrower and lower") << 4500 << 1500 << true;
        QTest::newRow("a pixel inside the width limit") << 3405 << 3000 << true;
        QTest::newRow("at the width limit") << 3390 << 3000 << false;
        QTest::newRow("a pixel inside the height limit") << 5010 << 735 << true;
        QTest::newRow("at the height limit") << 5010 << 720 << false;
    }
    void resizing_appliesTheRuleToTheOuterSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, moves);
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        QWidget *text = body(dialog);
        QWidget *ok = button(dialog, u"cmdOK"_s);
        QWidget *cancel = button(dialog, u"cmdCancel"_s);
        // A first resize, so that the controls stand where the rule puts them.
        dialog->resize(Twips::toPixelsX(dialog, 7000), Twips::toPixelsY(dialog, 4000));
        QTRY_COMPARE(dialog->size(),
                     QSize(Twips::toPixelsX(dialog, 7000), Twips::toPixelsY(dialog, 4000)));
        // The nominal outer size, 7120 by 4360, is a few twips off the real one because the dialog
        // has whole pixels. Both give the same rectangle: 5305 and 5310 twips each round to pixel
        // 354.
        QCOMPARE(cancel->geometry(),
                 Twips::toPixels(dialog, QRect(7120 - 240 - 1575, 4360 - 960, 1575, 375)));
        // By hand at 96 dpi: 467 x 267 pixels are 7005 x 4005 twips, an outer size of
        // 7125 x 4365; Cancel at 5310, 3405 twips, edges rounded to the nearest pixel.
        QCOMPARE(dialog->size(), QSize(467, 267));
        QCOMPARE(cancel->geometry(), QRect(354, 227, 105, 25));
        const QList<QRect> before{text->geometry(), ok->geometry(), cancel->geometry()};

        const QSize size(Twips::toPixelsX(dialog, width), Twips::toPixelsY(dialog, height));
        dialog->resize(size);
        QTRY_COMPARE(dialog->size(), size);
        if (!moves) {
            QCOMPARE((QList<QRect>{text->geometry(), ok->geometry(), cancel->geometry()}), before);
            return;
        }
        // Worked back from the whole pixels the dialog really has, then the frame is added. For
        // "larger", 534 by 334 pixels are 8010 by 5010 twips, so the outer size is 8130 by 5370;
        // the box is 8010 by 4290, Cancel starts at 6315 and OK at 4620.
        const int w = qRound(size.width() * 1440.0 / dialog->logicalDpiX()) + 120;
        const int h = qRound(size.height() * 1440.0 / dialog->logicalDpiY()) + 360;
        QCOMPARE(text->geometry(), Twips::toPixels(dialog, QRect(0, 0, w - 120, h - 1080)));
        QCOMPARE(cancel->geometry(),
                 Twips::toPixels(dialog, QRect(w - 240 - 1575, h - 960, 1575, 375)));
        QCOMPARE(ok->geometry(),
                 Twips::toPixels(dialog, QRect(w - 240 - 1575 - 120 - 1575, h - 960, 1575, 375)));
    }

    void exit_closesTheDialogWithTheProgram()
    {
        frmWrite *dialog = openDialog();
        QVERIFY(dialog->isVisible());
        // The dialog has no edits here, and a single Yes is enough for Exit to go through.
        m_windows->answers = {MsgAnswer::Yes};
        m_window->commands().Exit();
        QVERIFY(m_window->hasEnded());
        // The pointer is used again after Exit, so the dialog may be hidden by then but not yet
        // deleted.
        QVERIFY(!dialog->isVisible());
        QVERIFY(!m_window->isVisible());
    }
};

// Supplies main() with an application object and runs the private slots, pairing a test with the
// slot of the same name ending in _data. The include after it is needed because the class with
// Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(FrmWriteTest)
#include "test_frmwrite.moc"

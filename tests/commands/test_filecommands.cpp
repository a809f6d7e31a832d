/*
 * Drives the file commands of the program (new, open, save, save as, exit) end to end against real
 * files in a temporary folder, with a fake window system in place of the user. A test scripts
 * answers and chooser results in the fake, runs a command, then compares the recorded messages,
 * requests, titles and control switches with the document state, the rule table and the bytes on
 * disk. The fixture is rebuilt for each test, so the recordings start from what startUp leaves
 * behind. Answers are used in the order scripted, so a list must follow the order of the
 * questions.
 */
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "filecommands.h"
#include "messages.h"
#include "savestylesheet.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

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

using orvanta::model::Field;
using orvanta::model::StyleRule;

using namespace Qt::Literals::StringLiterals;

namespace {

// The fields are text, buttons, icon, default button and title. These four messages are spelled
// out here instead of being fetched from the program, so a change of wording, icon or default
// button fails the tests that compare with them.
const Message saveQuestion{QStringLiteral("Current file is NOT saved. Do you want to Save it?"),
                           MsgButtons::YesNoCancel, MsgIcon::Question, MsgDefault::First,
                           QStringLiteral("File")};
// The second button is the default, so on this Yes/No question a plain Enter means No and the
// program stays open.
const Message exitQuestion{QStringLiteral("Are you sure you want to Exit this application?"),
                           MsgButtons::YesNo, MsgIcon::Question, MsgDefault::Second,
                           QStringLiteral("Exit")};
// Unlike the exit question this one defaults to Yes and carries the information icon, which is why
// its flags differ in two places: 4 + 64 = 68 against 4 + 32 + 256 = 292.
const Message overwriteQuestion{
    QStringLiteral("The specified file already exists. Do you want to overwrite it?"),
    MsgButtons::YesNo, MsgIcon::Information, MsgDefault::First, QStringLiteral("New")};
// Only the fixed part of the failure text. The tests append a line break and the reason to it, so
// the reason can vary while this part stays pinned.
const Message loadFailure{QStringLiteral("Orvanta is unable to load specified file!\r\n"
                                         "The file is NOT Orvanta-compatible file!"),
                          MsgButtons::Ok, MsgIcon::Critical, MsgDefault::First,
                          QStringLiteral("Open")};

// A file that cannot be opened gives an empty array, the same as an empty file. Tests that care
// whether a file exists ask QFile::exists instead.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// WriteOnly truncates, so the bytes replace what the file held; tests use this to play another
// program writing to an open document's file. The folder must exist already.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Builds the chooser result as a pair of full path and bare file name. The name part is what the
// tests later expect as the title of the document, for example existing.css.
FileChoice choiceOf(const QString &path)
{
    return FileChoice{path, QFileInfo(path).fileName()};
}

} // namespace

// QtTest runs the private slots as tests, except initTestCase, init, cleanup and those ending in
// _data. A _data slot feeds the test of the same name without the suffix, so the two must be
// renamed together.
class FileCommandsTest : public QObject
{
    Q_OBJECT

private:
    // Recreated for each test and removed with its content in cleanup, so files of one test cannot
    // be met by another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // These four are raw pointers made in init and deleted in cleanup. The commands work on the
    // other three objects for as long as they live, which fixes the order: created last, deleted
    // first.
    DocumentState *m_doc = nullptr;
    StyleTable *m_table = nullptr;
    FakeWindowSystem *m_windows = nullptr;
    FileCommands *m_commands = nullptr;
    // The messages in English as the program shows them, plural forms included.
    QTranslator m_english;
    // Both translators are members because an installed translator has to outlive its use by the
    // application; they are set up once and serve the whole run.
    QTranslator m_local;

    // Gives the full path of a name inside the temporary folder without creating anything; a name
    // such as missing/new.css therefore points into a folder that does not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A document that is open and changed, with one rule, as the user leaves it after an Add.
    void makeChangedDocument(const QString &file)
    {
        // The file must not exist yet, or New would ask about taking it over and no answer is
        // scripted here. Its folder may be missing too, since New writes nothing; some tests use
        // that to make a later save fail.
        m_windows->choices = {choiceOf(file)};
        m_commands->New();
        QVERIFY(m_doc->blnFileOpened);
        m_table->AddStyle(ruleOf(QStringLiteral("h1"), QStringLiteral("title"),
                                 {{Field::FontFamily, QStringLiteral("Arial")}}));
        // New leaves the document marked as saved, so the change has to be set by hand; without it
        // no save question would come.
        m_doc->markChanged();
        // Drops what startUp and New recorded, so that a test sees only the effects of its own
        // command. The history calls and the busy count are not cleared: the history test checks
        // the one call New made, and the busy test compares with a count it stored.
        m_windows->messages.clear();
        m_windows->chooserRequests.clear();
        m_windows->controlSwitches.clear();
        m_windows->fileTitles.clear();
    }

private slots:
    // Runs once before the first test. The application object exists by then, as the main function
    // at the end of the file creates it.
    void initTestCase() { installTranslations(*QCoreApplication::instance(), m_english, m_local); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // A check that fails in init makes QtTest skip the test function, so no test runs without
        // its folder.
        QVERIFY(m_dir->isValid());
        m_doc = new DocumentState;
        m_table = new StyleTable;
        m_windows = new FakeWindowSystem;
        // The fake is passed twice because it fills two separate parameters of the commands; the
        // tests can therefore read the effects of both from one object.
        m_commands = new FileCommands(*m_doc, *m_table, *m_windows, *m_windows);
        // Part of the fixture, so each test begins with one control switch (off) and one busy call
        // already recorded. Tests that compare these lists count that entry in or clear it first.
        m_commands->startUp();
    }

    void cleanup()
    {
        // Checked after each test, so that single tests need not: a depth of 0 means the busy
        // pointer was taken back as often as it was set, also on the paths where a write or read
        // failed.
        QCOMPARE(m_windows->busyDepth, 0);
        QCOMPARE(m_windows->unexpected, 0);
        delete m_commands;
        delete m_windows;
        delete m_table;
        delete m_doc;
        m_dir.reset();
    }

    void startUp_disablesFileControlsAndAsksNothing()
    {
        // The list holds exactly one entry, so the controls were switched off once and not toggled
        // on in between.
        QCOMPARE(m_windows->controlSwitches, QList<bool>{false});
        QVERIFY(!m_doc->blnFileOpened);
        // Without a document the saved flag is false as well. It is the opened flag that keeps
        // Exit and ConfirmSave from asking about saving at this point.
        QVERIFY(!m_doc->blnFileSaved);
        QVERIFY(m_doc->strAdditionalCSS.isEmpty());
        QCOMPARE(m_windows->busyCalls, 1);
        QVERIFY(m_windows->messages.isEmpty());
    }

    // Both rows ask the same single question; just the effect of the answer differs.
    void exitAtStart_asksOnlyTheExitQuestion_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("ended");
        QTest::newRow("yes") << MsgAnswer::Yes << true;
        QTest::newRow("no") << MsgAnswer::No << false;
    }
    void exitAtStart_asksOnlyTheExitQuestion()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, ended);
        m_windows->answers = {answer};
        // closeRequest returns false for Yes as well as for No. That the program ends is seen in
        // the ended flag of the fake, not in the return value.
        QVERIFY(!m_commands->closeRequest());
        QCOMPARE(m_windows->messages, QList<Message>{exitQuestion});
        // 292 = 4 for Yes/No + 32 for the question icon + 256 for the second button as default.
        QCOMPARE(m_windows->messages.first().flags(), 292);
        QCOMPARE(m_windows->ended, ended);
    }

    // Yes writes and goes on, No goes on without writing, Cancel stops before the exit question.
    void exitWithChangedDocument_data()
    {
        QTest::addColumn<MsgAnswer>("saveAnswer");
        QTest::addColumn<bool>("exitAsked");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << MsgAnswer::Yes << true << true;
        QTest::newRow("no") << MsgAnswer::No << true << false;
        QTest::newRow("cancel") << MsgAnswer::Cancel << false << false;
    }
    void exitWithChangedDocument()
    {
        QFETCH(MsgAnswer, saveAnswer);
        QFETCH(bool, exitAsked);
        QFETCH(bool, written);
        const QString file = path(QStringLiteral("exit.css"));
        makeChangedDocument(file);
        // The second answer is for the exit question. It is No, so the program keeps running and
        // the document can still be examined afterwards.
        m_windows->answers = {saveAnswer, MsgAnswer::No};
        // Cancel ends the command at the save question, so the answer for the exit question is
        // taken out again.
        if (!exitAsked)
            m_windows->answers.removeLast();
        m_commands->Exit();
        QList<Message> expected{saveQuestion};
        if (exitAsked)
            expected.append(exitQuestion);
        QCOMPARE(m_windows->messages, expected);
        // 35 = 3 for Yes/No/Cancel + 32 for the question icon; the first button as default adds 0.
        QCOMPARE(m_windows->messages.first().flags(), 35);
        QCOMPARE(QFile::exists(file), written);
        // On No the flag stays false: declining to save does not mark the document as saved.
        QCOMPARE(m_doc->blnFileSaved, written);
        QVERIFY(!m_windows->ended);
    }

    // The chooser comes after the save question, and only if that was not cancelled.
    void newOverChangedDocument_data()
    {
        QTest::addColumn<MsgAnswer>("saveAnswer");
        QTest::addColumn<bool>("chooserShown");
        QTest::newRow("yes writes, then chooses") << MsgAnswer::Yes << true;
        QTest::newRow("no chooses") << MsgAnswer::No << true;
        QTest::newRow("cancel stops") << MsgAnswer::Cancel << false;
    }
    void newOverChangedDocument()
    {
        QFETCH(MsgAnswer, saveAnswer);
        QFETCH(bool, chooserShown);
        const QString file = path(QStringLiteral("changed.css"));
        makeChangedDocument(file);
        m_windows->answers = {saveAnswer};
        // The user cancels the chooser: the document that was there stays open.
        if (chooserShown)
            m_windows->choices = {std::nullopt};
        m_commands->New();
        QCOMPARE(m_windows->messages, QList<Message>{saveQuestion});
        QCOMPARE(m_windows->chooserRequests.size(), chooserShown ? 1 : 0);
        // Yes has written the old document before the chooser appears, so cancelling the chooser
        // does not undo the save. The document itself is kept in all three rows.
        QCOMPARE(QFile::exists(file), saveAnswer == MsgAnswer::Yes);
        QCOMPARE(m_doc->blnFileSaved, saveAnswer == MsgAnswer::Yes);
        QVERIFY(m_doc->blnFileOpened);
        QCOMPARE(m_table->Count(), 1);
        QCOMPARE(m_doc->strFilePath, file);
    }

    // Runs New twice on the same existing file, first with No and then with Yes, and checks that
    // the content on disk survives both.
    void newWithExistingFile_asksBeforeTakingItOver()
    {
        const QString file = path(QStringLiteral("existing.css"));
        const QByteArray old("body {margin:0;}\r\n");
        writeBytes(file, old);

        m_windows->choices = {choiceOf(file)};
        m_windows->answers = {MsgAnswer::No};
        m_commands->New();
        QCOMPARE(m_windows->messages, QList<Message>{overwriteQuestion});
        QCOMPARE(m_windows->messages.first().flags(), 68);
        QVERIFY(!m_doc->blnFileOpened);
        // The one entry is from startUp: after No the controls were not touched, neither on nor
        // off.
        QCOMPARE(m_windows->controlSwitches, QList<bool>{false});

        // Leaves a rule and some text behind although no document is open, so that the empty table
        // and text after the second New prove a reset and not merely an untouched start.
        m_table->AddStyle(ruleOf(QStringLiteral("p"), QStringLiteral("left")));
        m_doc->strAdditionalCSS = QStringLiteral("left over");
        m_windows->messages.clear();
        m_windows->choices = {choiceOf(file)};
        m_windows->answers = {MsgAnswer::Yes};
        // Set up after the first New and after the direct assignment above, so the single signal
        // counted is the one from the second New.
        QSignalSpy replaced(m_doc, &DocumentState::additionalTextReplaced);
        m_commands->New();
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.first().first().toString(), QString());
        QVERIFY(m_doc->blnFileOpened);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(m_table->Count(), 0);
        QVERIFY(m_doc->strAdditionalCSS.isEmpty());
        QCOMPARE(m_doc->strFilePath, file);
        QCOMPARE(m_doc->strFileTitle, QStringLiteral("existing.css"));
        QCOMPARE(m_windows->fileTitles.last(), QStringLiteral("existing.css"));
        QCOMPARE(m_windows->controlSwitches.last(), true);
        // New writes nothing: the file on disk is as it was.
        QCOMPARE(readBytes(file), old);

        // The new document counts as saved: Exit asks only the exit question.
        m_windows->messages.clear();
        m_windows->answers = {MsgAnswer::Yes};
        m_commands->Exit();
        QCOMPARE(m_windows->messages, QList<Message>{exitQuestion});
        QVERIFY(m_windows->ended);
        QCOMPARE(readBytes(file), old);
    }

    // Runs the three choosers in a row on one document, because each request carries the path the
    // document had at that moment.
    void chooserRequests_carryTheirSettingsAndSharedPath()
    {
        const QString first = path(QStringLiteral("one.css"));
        const QString second = path(QStringLiteral("two.css"));
        m_windows->choices = {choiceOf(first)};
        m_commands->New();
        // A cancelled chooser leaves the document open under its old path; that is why Save As
        // below is still offered the first path.
        m_windows->choices = {std::nullopt};
        m_commands->Open();
        m_windows->choices = {choiceOf(second)};
        m_commands->SaveAs();

        const QString filter = QStringLiteral("CSS files (*.css)|*.css|All files (*.*)|*.*");
        // Mode, title, filter, extension, the folder and the file must exist, ask before
        // overwriting, the previous path.
        const QList<FileChooserRequest> expected{
            {FileChooserRequest::Mode::Open, QStringLiteral("New"), filter, QStringLiteral("css"),
             true, false, false, QString()},
            {FileChooserRequest::Mode::Open, QStringLiteral("Open"), filter, QStringLiteral("css"),
             true, true, false, first},
            {FileChooserRequest::Mode::Save, QStringLiteral("Save As"), filter,
             QStringLiteral("css"), true, false, true, first},
        };
        // The flag numbers the three choosers are described with.
        QCOMPARE(expected[0].flags(), 2052);
        // The numbers differ by the settings that differ: 6148 - 2052 = 4096 for a file that must
        // exist, and 2054 - 2052 = 2 for asking before overwriting.
        QCOMPARE(expected[1].flags(), 6148);
        QCOMPARE(expected[2].flags(), 2054);
        // Checked before the loop, since the loop indexes both lists with the same k. The index is
        // printed on failure and tells which chooser was wrong: 0 New, 1 Open, 2 Save As.
        QCOMPARE(m_windows->chooserRequests.size(), expected.size());
        for (int k = 0; k < expected.size(); ++k)
            QVERIFY2(m_windows->chooserRequests[k] == expected[k], qPrintable(QString::number(k)));
        // Save As moves the document to the chosen path and writes it there at once, while New
        // before it only took the name.
        QCOMPARE(m_doc->strFilePath, second);
        QVERIFY(QFile::exists(second));
    }

    // Each row fails at a different depth of reading, so the number of rules already in the table
    // differs, but the document ends up closed in the same way.
    void openOfRefusedFile_leavesNothingOpen_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<QString>("reason");
        const QByteArray header = "/**Begin Orvanta*****************************************/\r\n"
                                  "/**1.1**/\r\n"
                                  "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n";
        QTest::newRow("bad notice")
            << QByteArray("/**Begin Orvanta*****************************************/\r\n"
                          "/**1.1**/\r\nnot the notice\r\n")
            << 0
            << QStringLiteral("Line 3: the notice line \"/**DO NOT MODIFY ANYTHING IN THIS "
                              "SECTION.**/\" was expected here.");
        QTest::newRow("fails after two rules")
            << header + "a.one {font-family:A;} \r\nb.two {font-family:B;} \r\n\r\n"
            << 2 << QStringLiteral("Line 6: a rule line is empty.");
        // The length of 16 is given because the data holds zero bytes; without it the array would
        // end at the first of them, after 8 bytes.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0
                                << QStringLiteral("It holds binary data, not text.");
    }
    void openOfRefusedFile_leavesNothingOpen()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, rowsLeft);
        QFETCH(QString, reason);
        const QString good = path(QStringLiteral("good.css"));
        // Gives Open something to discard: a changed document with one rule, a path and a title.
        makeChangedDocument(good);
        const QString bad = path(QStringLiteral("bad.css"));
        writeBytes(bad, content);
        m_doc->strAdditionalCSS = QStringLiteral("old text");

        // No answers the save question and Ok closes the failure message; the chooser comes
        // between the two.
        m_windows->answers = {MsgAnswer::No, MsgAnswer::Ok};
        m_windows->choices = {choiceOf(bad)};
        QSignalSpy replaced(m_doc, &DocumentState::additionalTextReplaced);
        m_commands->Open();

        // The fixed text, then why on a line of its own.
        Message failure = loadFailure;
        failure.text += QStringLiteral("\r\n") + reason;
        QCOMPARE(m_windows->messages, (QList<Message>{saveQuestion, failure}));
        QCOMPARE(m_windows->messages.last().flags(), 16);
        QVERIFY(!m_doc->blnFileOpened);
        QVERIFY(m_doc->strFilePath.isEmpty());
        QVERIFY(m_doc->strFileTitle.isEmpty());
        QVERIFY(m_doc->strAdditionalCSS.isEmpty());
        // One switch to off, from the reset ahead of the reading; on a failure the switch back to
        // on does not follow.
        QCOMPARE(m_windows->controlSwitches, QList<bool>{false});
        QCOMPARE(m_windows->fileTitles, QStringList{QString()});
        // The old h1.title rule is gone in all rows: after two good rules the table holds 2, not
        // 3.
        QCOMPARE(m_table->Count(), rowsLeft);
        // An open additional text dialog is told that the text is now empty.
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.first().first().toString(), QString());
        // The unsaved document was dropped on No: nothing was written.
        QVERIFY(!QFile::exists(good));
    }

    // A named file that does not exist: the question names it; Yes starts a new document of
    // that name without a chooser, No leaves the document as it was. In a folder that does
    // not exist either, only the fact is told.
    void openFileThatDoesNotExist_offersANewDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("Yes") << QStringLiteral("new.css") << MsgAnswer::Yes;
        QTest::newRow("No") << QStringLiteral("new.css") << MsgAnswer::No;
        // Ok also serves as the mark of this row; the test below uses it to tell the plain message
        // from the question.
        QTest::newRow("folder missing") << QStringLiteral("missing/new.css") << MsgAnswer::Ok;
    }
    void openFileThatDoesNotExist_offersANewDocument()
    {
        QFETCH(QString, name);
        QFETCH(MsgAnswer, answer);
        const QString file = path(name);
        if (answer != MsgAnswer::Ok)
            m_windows->answers = {answer};
        // Removes the entry from startUp, so that the list is empty unless openFile switches the
        // controls itself.
        m_windows->controlSwitches.clear();
        m_commands->openFile(file);

        QCOMPARE(m_windows->messages.size(), 1);
        const Message shown = m_windows->messages.first();
        QVERIFY2(shown.text.contains(QStringLiteral("The file %1 does not exist.").arg(file)),
                 qPrintable(shown.text));
        QCOMPARE(shown.title, QStringLiteral("Open"));
        QVERIFY(m_windows->chooserRequests.isEmpty());
        QVERIFY(!QFile::exists(file));
        if (answer == MsgAnswer::Ok) {
            // For a missing folder the message is the usual load failure with the missing file as
            // its reason; it offers no choice, because a new document could not be saved there.
            QCOMPARE(shown, loadFailureMessage(missingFileReason(file)));
            QVERIFY(shown.text.startsWith(loadFailure.text + QStringLiteral("\r\n")));
        } else {
            QCOMPARE(shown, createMissingFileQuestion(file));
            QCOMPARE(shown.buttons, MsgButtons::YesNo);
        }
        const bool created = answer == MsgAnswer::Yes;
        QCOMPARE(m_doc->blnFileOpened, created);
        QCOMPARE(m_doc->strFilePath, created ? file : QString());
        QCOMPARE(m_doc->strFileTitle, created ? QStringLiteral("new.css") : QString());
        // A single switch to on when created. Open of an existing file would record an off first,
        // from its reset.
        QCOMPARE(m_windows->controlSwitches, created ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(m_table->Count(), 0);
        if (created) {
            // The new document is saved as the file it was named for.
            QVERIFY(m_doc->blnFileSaved);
            // Yes by itself left the disk alone, as checked above; the file comes into being with
            // this first save.
            m_commands->Save();
            QVERIFY(QFile::exists(file));
        }
    }

    // The question comes after an unsaved document is settled, as Open's chooser does.
    void openFileThatDoesNotExist_asksAboutUnsavedChangesFirst()
    {
        const QString good = path(QStringLiteral("good.css"));
        makeChangedDocument(good);
        const QString missing = path(QStringLiteral("new.css"));
        // Cancel at the save question ends the command before the missing file is mentioned, and
        // the old document keeps its path.
        m_windows->answers = {MsgAnswer::Cancel};
        m_commands->openFile(missing);
        QCOMPARE(m_windows->messages, QList<Message>{saveQuestion});
        QCOMPARE(m_doc->strFilePath, good);

        m_windows->messages.clear();
        // No drops the changed document and Yes starts the new one, so the old rule is gone and
        // good.css was not written.
        m_windows->answers = {MsgAnswer::No, MsgAnswer::Yes};
        m_commands->openFile(missing);
        QCOMPARE(m_windows->messages,
                 (QList<Message>{saveQuestion, createMissingFileQuestion(missing)}));
        QCOMPARE(m_doc->strFilePath, missing);
        QCOMPARE(m_table->Count(), 0);
        QVERIFY(!QFile::exists(good));
    }

    void openOfGoodFile_opensItSaved()
    {
        const QString file = path(QStringLiteral("site.css"));
        // The text follows the program's own layout to the byte, with CRLF ends and a blank after
        // the closing brace of a rule. The save at the end is compared byte for byte, so a tidied
        // line here would break that check.
        writeBytes(file, "/**Begin Orvanta*****************************************/\r\n"
                         "/**1.1**/\r\n"
                         "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n"
                         "h1.title {font-family:Arial;} \r\n"
                         "/**End Orvanta*****************************************/\r\n"
                         "body {margin:0;}\r\n");
        m_windows->choices = {choiceOf(file)};
        m_commands->Open();
        QVERIFY(m_windows->messages.isEmpty());
        QVERIFY(m_doc->blnFileOpened);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(m_doc->strFilePath, file);
        QCOMPARE(m_doc->strFileTitle, QStringLiteral("site.css"));
        // What follows the end line of the section is taken over as additional text unchanged,
        // line ends included.
        QCOMPARE(m_doc->strAdditionalCSS, QStringLiteral("body {margin:0;}\r\n"));
        // The first row is selected, so that the keys of the list act on it.
        QCOMPARE(m_table->selectedIndex(), 0);
        QCOMPARE(m_table->Count(), 1);
        // Reset first (controls off), then on after the read.
        QCOMPARE(m_windows->controlSwitches, (QList<bool>{false, false, true}));
        QCOMPARE(m_windows->fileTitles, (QStringList{QString(), QStringLiteral("site.css")}));

        // Saving it unchanged gives the same bytes back.
        const QByteArray before = readBytes(file);
        m_commands->Save();
        QCOMPARE(readBytes(file), before);
    }

    void saveAsToFailingPlace_keepsTheNewNameForSave()
    {
        makeChangedDocument(path(QStringLiteral("first.css")));
        const QString folder = path(QStringLiteral("later"));
        // The folder is not created yet, which makes the write fail while the path itself is one
        // the chooser could return.
        const QString target = folder + QStringLiteral("/second.css");
        m_windows->choices = {choiceOf(target)};
        m_windows->answers = {MsgAnswer::Ok};
        const int busyBefore = m_windows->busyCalls;
        m_commands->SaveAs();
        QCOMPARE(withoutReasons(m_windows->messages), QList<Message>{saveFailureMessage()});
        QVERIFY(!m_doc->blnFileSaved);
        // The document takes the new path and title even though the write failed; the next Save
        // therefore goes to the new place and not back to the old one.
        QCOMPARE(m_doc->strFilePath, target);
        QCOMPARE(m_windows->fileTitles, QStringList{QStringLiteral("second.css")});
        // The write ran under the busy pointer, which is back (checked in cleanup).
        QCOMPARE(m_windows->busyCalls, busyBefore + 1);

        // Once the folder exists, Save writes to the new path.
        QVERIFY(QDir().mkpath(folder));
        m_commands->Save();
        QVERIFY(m_doc->blnFileSaved);
        QVERIFY(readBytes(target).startsWith("/**Begin Orvanta"));
        QVERIFY(!QFile::exists(path(QStringLiteral("first.css"))));
    }

    // Save writes even if the document counts as saved, so the failure shows up in both rows, and
    // the flag must come out as it went in.
    void saveFailure_keepsTheSavedFlag_data()
    {
        QTest::addColumn<bool>("savedBefore");
        QTest::newRow("changed") << false;
        QTest::newRow("saved") << true;
    }
    void saveFailure_keepsTheSavedFlag()
    {
        QFETCH(bool, savedBefore);
        makeChangedDocument(path(QStringLiteral("dir-target")));
        // A directory at the document's path makes the write fail. It is created only now, because
        // New in the helper should find nothing there.
        QVERIFY(QDir().mkpath(m_doc->strFilePath));
        savedBefore ? m_doc->markSaved() : m_doc->markChanged();
        m_windows->answers = {MsgAnswer::Ok};
        m_commands->Save();
        QCOMPARE(withoutReasons(m_windows->messages), QList<Message>{saveFailureMessage()});
        QCOMPARE(m_doc->blnFileSaved, savedBefore);
    }

    // A Yes whose write fails must not let New, Open or Exit drop the unsaved document.
    void confirmSaveYesWithFailedWrite_stopsTheCommand_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("new") << 0;
        QTest::newRow("open") << 1;
        QTest::newRow("exit") << 2;
    }
    void confirmSaveYesWithFailedWrite_stopsTheCommand()
    {
        QFETCH(int, command);
        // New accepts this path without a look at the folder; the missing folder shows only when
        // Yes tries to write.
        makeChangedDocument(path(QStringLiteral("missing-folder/file.css")));
        m_windows->answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        if (command == 0)
            m_commands->New();
        else if (command == 1)
            m_commands->Open();
        else
            m_commands->Exit();
        // After the failure message no further question and no chooser may follow: Exit must not
        // reach its own question, nor New and Open their choosers.
        QCOMPARE(withoutReasons(m_windows->messages),
                 (QList<Message>{saveQuestion, saveFailureMessage()}));
        QVERIFY(m_windows->chooserRequests.isEmpty());
        QVERIFY(!m_windows->ended);
        QVERIFY(m_doc->blnFileOpened);
        QVERIFY(!m_doc->blnFileSaved);
        QCOMPARE(m_table->Count(), 1);
    }

    // The window's history hears of every write that makes the file hold the document (and
    // of none that fails), and of every document that New or Open puts in its place.
    void history_hearsOfWritesAndNewDocuments_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("calls");
        const QStringList saved{u"saved"_s};
        // For save, new and open the target is where the current document gets written; for save
        // as it is what the chooser returns. The name folder is an existing directory, so writing
        // to it fails.
        QTest::newRow("save") << u"save"_s << u"file.css"_s << saved;
        QTest::newRow("save to a folder") << u"save"_s << u"folder"_s << QStringList();
        QTest::newRow("save as") << u"save as"_s << u"file.css"_s << saved;
        QTest::newRow("save as into a missing folder")
            << u"save as"_s << u"missing/file.css"_s << QStringList();
        QTest::newRow("yes to the save question, then new")
            << u"new"_s << u"file.css"_s << QStringList{u"saved"_s, u"replaced"_s};
        QTest::newRow("yes to the save question, failing")
            << u"new"_s << u"folder"_s << QStringList();
        // The call for the replaced document comes although the file is refused, since Open has by
        // then emptied the old document. The call before it is from the Yes to the save question.
        QTest::newRow("open a refused file")
            << u"open"_s << u"file.css"_s << QStringList{u"saved"_s, u"replaced"_s};
    }
    void history_hearsOfWritesAndNewDocuments()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QStringList, calls);
        makeChangedDocument(path(u"first.css"_s));
        QVERIFY(QDir().mkpath(path(u"folder"_s)));
        // The one call is from New inside the helper; it is cleared so that the rows list only
        // what their own command causes.
        QCOMPARE(m_windows->historyCalls, QStringList{u"replaced"_s});
        m_windows->historyCalls.clear();
        if (command == u"save") {
            // Setting the path directly redirects the next write without going through Save As,
            // which would make calls of its own.
            m_doc->strFilePath = path(target);
            m_windows->answers = {MsgAnswer::Ok};
            m_commands->Save();
        } else if (command == u"save as") {
            m_windows->choices = {choiceOf(path(target))};
            m_windows->answers = {MsgAnswer::Ok};
            m_commands->SaveAs();
        } else if (command == u"new") {
            m_doc->strFilePath = path(target);
            m_windows->answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            m_windows->choices = {choiceOf(path(u"second.css"_s))};
            m_commands->New();
        } else {
            writeBytes(path(u"refused.css"_s), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
            m_doc->strFilePath = path(target);
            m_windows->answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            m_windows->choices = {choiceOf(path(u"refused.css"_s))};
            m_commands->Open();
            QVERIFY(!m_doc->blnFileOpened);
        }
        QCOMPARE(m_windows->historyCalls, calls);
        // The rows script answers and choices for the longest course a command can take. A save
        // that works leaves its Ok unused, and a failed one leaves the chooser result, so both are
        // cleared before cleanup looks at the fake.
        m_windows->answers.clear();
        m_windows->choices.clear();
    }

    void confirmSave_asksOnlyForAnOpenChangedDocument()
    {
        // No is also the result when there is nothing to ask, here because no document is open.
        // Callers can thus treat it as going on without a write; whether the user was asked shows
        // only in the messages.
        QCOMPARE(m_commands->ConfirmSave(), MsgAnswer::No);
        m_windows->choices = {choiceOf(path(QStringLiteral("s.css")))};
        m_commands->New();
        // A new document counts as saved, so no question comes although no file was written.
        QCOMPARE(m_commands->ConfirmSave(), MsgAnswer::No);
        // Sorting is no change.
        m_table->SortByColumn(2);
        QCOMPARE(m_commands->ConfirmSave(), MsgAnswer::No);
        QVERIFY(m_windows->messages.isEmpty());
        m_doc->markChanged();
        m_windows->answers = {MsgAnswer::No};
        QCOMPARE(m_commands->ConfirmSave(), MsgAnswer::No);
        QCOMPARE(m_windows->messages, QList<Message>{saveQuestion});
    }

    // Rule lines whose selector repeats an earlier one move to the additional text, and
    // Open says how many.
    void openWithRepeatedSelectors_saysHowManyMoved()
    {
        const QString file = path(QStringLiteral("site.css"));
        // Selectors are compared without regard to case, so the three rule lines name the same
        // one. The first stays in the table and the other two move: 3 lines give 1 row and a count
        // of 2.
        writeBytes(file, "/**Begin Orvanta*****************************************/\r\n"
                         "/**1.1**/\r\n"
                         "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n"
                         "h1.title {font-family:Arial;} \r\n"
                         "H1.Title {font-family:Times;} \r\n"
                         "h1.TITLE {font-family:Courier;} /* third */ \r\n"
                         "/**End Orvanta*****************************************/\r\n"
                         "body {margin:0;}\r\n");
        m_windows->choices = {choiceOf(file)};
        m_commands->Open();
        QCOMPARE(m_windows->messages, QList<Message>{movedRulesMessage(2)});
        QVERIFY(m_windows->messages.first().text.startsWith(QStringLiteral("2 rule lines")));
        QCOMPARE(m_windows->messages.first().flags(), 64);
        QVERIFY(m_doc->blnFileOpened);
        QCOMPARE(m_table->Count(), 1);
        // The moved lines keep their order, spelling and trailing comment, and stand before the
        // text that was there already.
        QCOMPARE(m_doc->strAdditionalCSS,
                 QStringLiteral("H1.Title {font-family:Times;} \r\n"
                                "h1.TITLE {font-family:Courier;} /* third */ \r\n"
                                "body {margin:0;}\r\n"));
    }

    // Save asks before it overwrites what another program wrote; No keeps that and the
    // document stays changed.
    void saveOverChangesMadeElsewhere_asksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no keeps the other program's file") << int(MsgAnswer::No);
        QTest::newRow("yes overwrites it") << int(MsgAnswer::Yes);
    }
    void saveOverChangesMadeElsewhere_asksFirst()
    {
        const QString file = path(QStringLiteral("site.css"));
        // A file without the program's own section opens without any message.
        writeBytes(file, "body {margin:0;}\r\n");
        m_windows->choices = {choiceOf(file)};
        m_commands->Open();
        m_table->AddStyle(ruleOf(QStringLiteral("h1"), QStringLiteral("x"),
                                 {{Field::FontFamily, QStringLiteral("Arial")}}));
        m_doc->markChanged();
        // Written after the document was opened, so the file no longer matches what Open read.
        const QByteArray elsewhere("body {margin:0;}\r\n/* added by a colleague */\r\n");
        writeBytes(file, elsewhere);

        QFETCH(int, answer);
        m_windows->answers = {MsgAnswer(answer)};
        m_commands->Save();
        QCOMPARE(m_windows->messages, QList<Message>{changedOnDiskQuestion()});
        // Yes/No, question icon and second button as default: Enter means No and keeps the other
        // program's work.
        QCOMPARE(m_windows->messages.first().flags(), 4 + 32 + 256);
        if (MsgAnswer(answer) == MsgAnswer::No) {
            QCOMPARE(readBytes(file), elsewhere);
            QVERIFY(!m_doc->blnFileSaved);
            // On No there is nothing more to check; the lines below hold only for an overwritten
            // file.
            return;
        }
        QVERIFY(m_doc->blnFileSaved);
        QVERIFY(readBytes(file).contains("h1.x {font-family:Arial;} "));
        // What was written is now what the program knows: the next save asks nothing.
        m_windows->messages.clear();
        m_commands->Save();
        QVERIFY(m_windows->messages.isEmpty());
    }

    // The save question's Yes runs into the same check; No there stops the command.
    void confirmSaveOverChangesMadeElsewhere_stopsOnNo()
    {
        const QString file = path(QStringLiteral("site.css"));
        writeBytes(file, "body {}\r\n");
        m_windows->choices = {choiceOf(file)};
        m_commands->Open();
        // Marks the document as changed without a real edit, which is enough for Exit to ask about
        // saving.
        m_doc->markChanged();
        writeBytes(file, "p {}\r\n");
        m_windows->answers = {MsgAnswer::Yes, MsgAnswer::No};
        m_commands->Exit();
        // Two questions and no exit question: a No to overwriting counts as a failed save, not as
        // leave to drop the document.
        QCOMPARE(m_windows->messages, (QList<Message>{saveQuestion, changedOnDiskQuestion()}));
        QCOMPARE(readBytes(file), QByteArray("p {}\r\n"));
        QVERIFY(!m_windows->ended);
    }

    // Save As writes where the chooser, which asked about a file there, pointed.
    void saveAs_asksNothingAboutTheNewPlace()
    {
        const QString file = path(QStringLiteral("site.css"));
        writeBytes(file, "body {}\r\n");
        m_windows->choices = {choiceOf(file)};
        m_commands->Open();
        writeBytes(file, "p {}\r\n");
        // Picks the very file that was changed behind the document's back, the case in which plain
        // Save would ask.
        m_windows->choices = {choiceOf(file)};
        m_commands->SaveAs();
        QVERIFY(m_windows->messages.isEmpty());
        QVERIFY(m_doc->blnFileSaved);
    }

    // Edits in the additional text dialog that OK has not confirmed are asked about first.
    void unconfirmedAdditionalText_isAskedAbout_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        // Three commands with four rows each give 12 rows. In the second row of each, the user
        // says Yes but the dialog does not accept the text.
        for (const QString &command :
             {QStringLiteral("new"), QStringLiteral("open"), QStringLiteral("exit")}) {
            QTest::addRow("%s, yes", qPrintable(command)) << command << int(MsgAnswer::Yes) << true;
            QTest::addRow("%s, yes but OK refuses", qPrintable(command))
                << command << int(MsgAnswer::Yes) << false;
            QTest::addRow("%s, no", qPrintable(command)) << command << int(MsgAnswer::No) << true;
            QTest::addRow("%s, cancel", qPrintable(command))
                << command << int(MsgAnswer::Cancel) << true;
        }
    }
    void unconfirmedAdditionalText_isAskedAbout()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        makeChangedDocument(path(QStringLiteral("site.css")));
        m_windows->unconfirmedAdditionalText = true;
        m_windows->additionalTextAccepted = accepted;
        // The command goes on after No, or after Yes if the dialog took the text. Cancel and a
        // refused Yes stop it before the save question.
        const bool goesOn =
            MsgAnswer(answer) == MsgAnswer::No || (MsgAnswer(answer) == MsgAnswer::Yes && accepted);
        m_windows->answers = {MsgAnswer(answer)};
        // Cancel at the save question ends the command there, so the checks need neither a chooser
        // result nor an answer to the exit question.
        if (goesOn)
            m_windows->answers.append(MsgAnswer::Cancel); // the save question follows as usual
        if (command == u"new")
            m_commands->New();
        else if (command == u"open")
            m_commands->Open();
        else
            m_commands->Exit();
        QList<Message> expected{unconfirmedAdditionalTextQuestion()};
        if (goesOn)
            expected.append(saveQuestion);
        QCOMPARE(m_windows->messages, expected);
        QCOMPARE(m_windows->messages.first().flags(), 3 + 32);
        // Yes asks the dialog to confirm once, even if it then refuses. Only No discards the
        // edits; Cancel does neither and leaves them in the dialog.
        QCOMPARE(m_windows->additionalTextConfirmed, MsgAnswer(answer) == MsgAnswer::Yes ? 1 : 0);
        QCOMPARE(m_windows->additionalTextDiscarded, MsgAnswer(answer) == MsgAnswer::No ? 1 : 0);
        QVERIFY(m_windows->chooserRequests.isEmpty());
        QVERIFY(m_doc->blnFileOpened);
    }

    // A Windows-1252 document takes a character it cannot hold only after the user agrees
    // to UTF-8 from then on.
    void confirmEncoding_asksOnlyWhenTheFileCannotHoldTheText_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("encodingAfter");
        const int windows = int(FileEncoding::Windows1252);
        const int utf8 = int(FileEncoding::Utf8);
        // An answer of 0 means that no question is expected. Both characters exist in
        // Windows-1252, the euro sign at 0x80, so a check against Latin-1 would be too strict
        // here.
        QTest::newRow("e acute fits")
            << windows << QStringLiteral("caf\u00e9 \u20ac") << 0 << false << true << windows;
        QTest::newRow("l with stroke, yes")
            << windows << QStringLiteral("\u0142") << int(MsgAnswer::Yes) << true << true << utf8;
        QTest::newRow("l with stroke, no") << windows << QStringLiteral("\u0142")
                                           << int(MsgAnswer::No) << true << false << windows;
        // Includes a character beyond U+FFFF, which takes two UTF-16 units in a QString.
        QTest::newRow("UTF-8 holds anything")
            << utf8 << QStringLiteral("\u4e2d\U0001F600") << 0 << false << true << utf8;
    }
    void confirmEncoding_asksOnlyWhenTheFileCannotHoldTheText()
    {
        QFETCH(int, encoding);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, accepted);
        QFETCH(int, encodingAfter);
        m_doc->encoding = FileEncoding(encoding);
        // Depends on Yes and No being non-zero values; 0 is kept for the rows without a question.
        if (answer)
            m_windows->answers = {MsgAnswer(answer)};
        // The text under test comes second, after one that fits, so the function has to look past
        // the first entry of the list.
        QCOMPARE(ConfirmEncoding(*m_doc, *m_windows, {QStringLiteral("plain"), text}), accepted);
        QCOMPARE(m_windows->messages,
                 asked ? QList<Message>{encodingQuestion()} : QList<Message>{});
        // The encoding changes on Yes alone. After No it stays as it was and the result is false,
        // so the caller can keep the text out of the document.
        QCOMPARE(int(m_doc->encoding), encodingAfter);
    }

    // Relies on the state after startUp, with no document open: both commands return without
    // showing a chooser or a message.
    void saveAndSaveAs_doNothingWithoutADocument()
    {
        m_commands->Save();
        m_commands->SaveAs();
        QVERIFY(m_windows->chooserRequests.isEmpty());
        QVERIFY(m_windows->messages.isEmpty());
    }
};

// Runs on a QCoreApplication without a GUI, which is enough because choosers and messages go to
// the fake. The moc file has to be included after it, as the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(FileCommandsTest)
#include "test_filecommands.moc"

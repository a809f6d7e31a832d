#pragma once
#include "fontplatform.h"
#include "layers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvanta::commands {
class FileCommands;
}
class QTextStream;
namespace orvanta::commands {
class WindowSystem;
}

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// A command that runs in place of the window: it prints to the terminal and ends the
// program with its exit status. A new command is one more entry in
// CommandLine::standardCommands(); the command line does the rest: its option and its own
// options in the help, refusing its own options without it, two commands at once, or a
// wrong number of arguments, and calling run.
struct CommandLineCommand
{
    explicit CommandLineCommand(QCommandLineOption selecting) : option(std::move(selecting)) {}

    // The option that selects the command, such as --check.
    QCommandLineOption option;
    // Options that only this command takes, such as the form of its report.
    QList<QCommandLineOption> ownOptions;
    // How many positional arguments it takes; -1 for no upper limit.
    int minimumArguments = 0;
    int maximumArguments = 0;
    // The arguments as the help names them, such as "FILE..." or "FILE OUT.html".
    QString argumentNames;
    // Checks the values of its options; an empty text when they are fine, else what is wrong,
    // which is a usage error. May be left empty.
    std::function<QString(const QCommandLineParser &line)> checkOptions;
    // The command reads the screen fonts: it runs with Qt's offscreen platform, which needs
    // no display, in place of a plain terminal program.
    bool needsFonts = false;
    // Set for a command that asks Qt's font database only for some inputs: it starts as a
    // plain terminal program, which starts sooner, and asks fonts, which brings up the
    // offscreen platform at its first question; a run without them (nullptr) has none of
    // Qt's fonts. Takes the place of run.
    std::function<int(const QCommandLineParser &line, const QStringList &arguments,
                      QTextStream &out, QTextStream &err, FontPlatform *fonts)>
        runNeedingFonts;
    // Runs the command on the parsed line and its positional arguments; returns the exit
    // status.
    std::function<int(const QCommandLineParser &line, const QStringList &arguments,
                      QTextStream &out, QTextStream &err)>
        run;
};

// What the program's command line asks for: `orvanta [FILE]`, --help, --version, or one of
// the commands that run without a window.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Action { OpenWindow, PrintHelp, PrintVersion, RunCommand, UsageError };

    struct Request
    {
        Action action = Action::OpenWindow;
        // OpenWindow: the file to open after the start-up steps, an absolute path; empty
        // for none.
        QString file;
        // RunCommand: the command's place in the list, and its positional arguments.
        qsizetype command = -1;
        QStringList arguments;
        // UsageError: what is wrong, in one line.
        QString error;
    };

    // The exit status of a command line that cannot be carried out.
    static constexpr int usageErrorStatus = 2;
    // The exit status when what is printed on the output cannot be written.
    static constexpr int outputFailureStatus = 2;

    explicit CommandLine(QList<CommandLineCommand> commands = standardCommands());

    // Every command the program has.
    static QList<CommandLineCommand> standardCommands();

    // Reads a command line, the program's name first. A relative file name is taken from
    // currentFolder.
    Request parse(const QStringList &arguments, const QString &currentFolder);

    // Carries out what parse returned when it needs no window: prints the help or the
    // version on out, or the error and the help on err, or runs the command. Returns the
    // exit status; when out cannot take what was printed, outputFailureStatus, with the
    // reason on err.
    int finish(const Request &request, QTextStream &out, QTextStream &err);

    // Whether the command that parse returned reads the screen fonts from its start.
    bool needsFonts(const Request &request) const;
    // Qt's fonts for a command that needs them only on the way (runNeedingFonts), which
    // bring up the offscreen platform at the first question; without them, such a command
    // has the platform from its start.
    void setFontPlatform(FontPlatform *fonts) { m_fontPlatform = fonts; }

    QString helpText() const;
    static QString versionText();

    // main()'s arguments as texts, before any application object exists. Qt names files
    // by UTF-8 text and turns every other byte into U+FFFD, so that the name of a file that
    // holds one (a Latin-1 "é", as old archives give) names no file. Such a byte is kept
    // here as a character that no text holds, U+DC80 to U+DCFF, which nativeName() gives
    // back as the byte.
    static QStringList arguments(int argc, char *argv[]);
    // The current folder, read as arguments() reads a name.
    static QString currentFolder();
    // The bytes of a name that arguments() gave, as the system gave them.
    static QByteArray nativeName(QStringView name);
    // Whether a name that arguments() gave is text, which Qt can name a file by.
    static bool isTextName(QStringView name);
    // The name as it is shown: every byte that is not UTF-8 as U+FFFD.
    static QString shownName(QStringView name);
    // Why a name that is not text cannot be used, in a sentence that names it.
    static QString unreadableName(QStringView name);

    // Opens the file of the command line in the window as File > Open would; a name Qt
    // cannot name a file by gets Open's message that says so.
    static void openStartFile(const QString &file, FileCommands &commands, WindowSystem &windows);

private:
    int carryOut(const Request &request, QTextStream &out, QTextStream &err);
    Request usageError(const QString &error) const;
    static QString optionName(const QCommandLineOption &option);

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QList<CommandLineCommand> m_commands;
    FontPlatform *m_fontPlatform = nullptr;
};

} // namespace orvanta::cli

/*
 * Turns the program's arguments into a Request and carries it out on two text streams, leaving the
 * work itself to the command entries. parse() must run before finish() on the same object, because
 * a request holds only an index into m_commands, while the option values stay in m_parser for the
 * command to read. The static name functions share no state: arguments() and currentFolder()
 * encode bytes that are not UTF-8 as lone surrogates, and nativeName() turns them back. The other
 * name functions tell such characters from text, for messages and for opening a file.
 */
#include "commandline.h"

#include "checkcommand.h"
#include "samplepagecommand.h"

#include "filecommands.h"
#include "layers.h"
#include "version.h"

#include <QByteArrayView>
#include <QDir>
#include <QIODevice>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

QList<CommandLineCommand> CommandLine::standardCommands()
{
    // Each command of the program is one entry here.
    return {checkCommandLine(), specimenCommandLine()};
}

CommandLine::CommandLine(QList<CommandLineCommand> commands)
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, tr("Show this help and exit.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")}, tr("Show the version and exit.")),
      m_commands(std::move(commands))
{
    m_parser.setApplicationDescription(tr("Write the font styles of a CSS style sheet."));
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    // All commands share one parser, so an own option given without its command is still
    // recognised and parse() can say which command it belongs to.
    for (const CommandLineCommand &command : std::as_const(m_commands)) {
        m_parser.addOption(command.option);
        for (const QCommandLineOption &own : command.ownOptions)
            m_parser.addOption(own);
    }
    m_parser.addPositionalArgument(QStringLiteral("FILE"),
                                   tr("A style sheet to open in the window, as File > Open would."),
                                   QStringLiteral("[FILE]"));
}

QString CommandLine::optionName(const QCommandLineOption &option)
{
    // The last name is taken, so a long name must come last in its option: {"h", "help"} gives
    // "--help".
    return QStringLiteral("--") + option.names().constLast();
}

CommandLine::Request CommandLine::usageError(const QString &error) const
{
    Request request;
    request.action = Action::UsageError;
    request.error = error;
    return request;
}

CommandLine::Request CommandLine::parse(const QStringList &arguments, const QString &currentFolder)
{
    // QCommandLineParser::parse() only reports a failure, where process() would end the program,
    // so the error can pass through finish() with its own status.
    if (!m_parser.parse(arguments))
        return usageError(m_parser.errorText());
    // Help and the version win over everything else on the line, as in other programs.
    if (m_parser.isSet(m_help))
        return Request{Action::PrintHelp, {}, -1, {}, {}};
    if (m_parser.isSet(m_version))
        return Request{Action::PrintVersion, {}, -1, {}, {}};

    const QStringList positional = m_parser.positionalArguments();
    qsizetype chosen = -1;
    for (qsizetype k = 0; k < m_commands.size(); ++k) {
        if (!m_parser.isSet(m_commands[k].option))
            continue;
        if (chosen >= 0)
            return usageError(
                tr("%1 and %2 cannot be used together.")
                    .arg(optionName(m_commands[chosen].option), optionName(m_commands[k].option)));
        chosen = k;
    }
    // A separate pass, because the chosen command must be known before another's option is
    // refused. With no command chosen is -1, which matches no index, so every own option is
    // refused. isSet() goes by name, so own options of two commands need different names, or using
    // one command would trip the refusal for the other.
    for (qsizetype k = 0; k < m_commands.size(); ++k) {
        if (k == chosen)
            continue;
        for (const QCommandLineOption &own : m_commands[k].ownOptions) {
            if (m_parser.isSet(own))
                return usageError(tr("%1 is used only with %2.")
                                      .arg(optionName(own), optionName(m_commands[k].option)));
        }
    }

    if (chosen >= 0) {
        const CommandLineCommand &command = m_commands[chosen];
        const qsizetype count = positional.size();
        // A negative maximum switches off the upper check: with a minimum of 1 and a maximum of
        // -1, five files pass and none is refused.
        if (count < command.minimumArguments ||
            (command.maximumArguments >= 0 && count > command.maximumArguments))
            return usageError(
                tr("%1 takes %2.").arg(optionName(command.option), command.argumentNames));
        if (command.checkOptions) {
            const QString problem = command.checkOptions(m_parser);
            if (!problem.isEmpty())
                return usageError(problem);
        }
        // The values follow the order of Request's fields, so a change of that order must be made
        // here too.
        return Request{Action::RunCommand, {}, chosen, positional, {}};
    }

    if (positional.size() > 1)
        return usageError(tr("Only one file can be opened at a time."));
    Request request;
    if (!positional.isEmpty()) {
        // An empty name would otherwise resolve to the current folder itself.
        if (positional.first().isEmpty())
            return usageError(tr("The file name is empty."));
        // "../a.css" in /home/x/css becomes /home/x/a.css.
        request.file = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(positional.first()));
    }
    return request;
}

int CommandLine::finish(const Request &request, QTextStream &out, QTextStream &err)
{
    const int status = carryOut(request, out, err);
    // A report that did not reach its reader (a full disk, /dev/full) is no success.
    out.flush();
    // QTextStream buffers, so a failed write may show only after the flush. This status replaces
    // the command's own, even a 0.
    if (out.status() != QTextStream::Ok) {
        // A stream that writes to a string has no device.
        const QString reason = out.device() ? out.device()->errorString() : QString();
        err << QStringLiteral("orvanta: ") << tr("The output cannot be written: %1.").arg(reason)
            << '\n';
        err.flush();
        return outputFailureStatus;
    }
    return status;
}

int CommandLine::carryOut(const Request &request, QTextStream &out, QTextStream &err)
{
    switch (request.action) {
    case Action::PrintHelp:
        out << helpText();
        return 0;
    case Action::PrintVersion:
        out << versionText() << '\n';
        return 0;
    case Action::UsageError:
        // The parser's error text can quote an argument, so it may hold characters that stand for
        // raw bytes.
        err << QStringLiteral("orvanta: ") << shownName(request.error) << "\n\n" << helpText();
        return usageErrorStatus;
    case Action::RunCommand: {
        const CommandLineCommand &command = m_commands[request.command];
        // An empty std::function throws when called, so an entry must set at least one of
        // runNeedingFonts and run.
        if (command.runNeedingFonts)
            return command.runNeedingFonts(m_parser, request.arguments, out, err, m_fontPlatform);
        return command.run(m_parser, request.arguments, out, err);
    }
    case Action::OpenWindow:
        break;
    }
    return 0;
}

bool CommandLine::needsFonts(const Request &request) const
{
    if (request.action != Action::RunCommand)
        return false;
    const CommandLineCommand &command = m_commands[request.command];
    // The answer depends on m_fontPlatform, so setFontPlatform() has to come before this question.
    return command.needsFonts && !(command.runNeedingFonts && m_fontPlatform);
}

QString CommandLine::helpText() const
{
    QString text = m_parser.helpText();
    if (m_commands.isEmpty())
        return text;
    // How each command is called, which the parser's own usage line cannot say.
    text += u'\n' + tr("Commands:") + u'\n';
    for (const CommandLineCommand &command : m_commands) {
        QString usage = QStringLiteral("  orvanta ") + optionName(command.option);
        for (const QCommandLineOption &own : command.ownOptions)
            usage += QStringLiteral(" [") + optionName(own) + u' ' + own.valueName() + u']';
        text += usage + u' ' + command.argumentNames + u'\n';
    }
    text += u'\n' +
            tr("A file whose name begins with \"-\" follows \"--\", after which nothing is an "
               "option:") +
            QStringLiteral("\n  orvanta --check -- -draft.css\n");
    return text;
}

QString CommandLine::versionText()
{
    return QStringLiteral("orvanta %1.%2").arg(Version::major).arg(Version::minor);
}

namespace {

// The first character that stands for a byte that is not UTF-8: U+DC00 plus the byte. UTF-8
// text never holds a lone low surrogate, so that such a character stands for nothing else.
constexpr char16_t byteCharacters = 0xDC00;

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at k (RFC 3629: no overlong form, no surrogate, nothing
// beyond U+10FFFF); 0 when no sequence starts there.
qsizetype utf8Length(QByteArrayView bytes, qsizetype k)
{
    // Past the end this gives 0, which fails the range checks below, so a sequence cut short at
    // the end counts as invalid.
    const auto at = [&](qsizetype i) { return k + i < bytes.size() ? uchar(bytes[k + i]) : 0; };
    const uchar first = at(0);
    if (first < 0x80)
        return 1;
    // The second byte's range carries the special cases. ED B3 A9 would decode to U+DCE9, but
    // after ED the limit is 9F, so its three bytes are escaped one by one and no input can imitate
    // an escape character.
    uchar low = 0x80;
    uchar high = 0xBF;
    qsizetype length = 0;
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to 0.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(at(i)))
            return 0;
    }
    return length;
}

// text marks the start of the valid run not yet copied. For the bytes 61 E9 62, k stops at 1, "a"
// and U+DCE9 are appended, text becomes 2, and "b" follows after the loop.
QString decodedName(QByteArrayView bytes)
{
    QString name;
    // Enough for any input: a sequence never gives more UTF-16 units than it has bytes, and an
    // escaped byte gives one.
    name.reserve(bytes.size());
    qsizetype text = 0;
    qsizetype k = 0;
    while (k < bytes.size()) {
        const qsizetype length = utf8Length(bytes, k);
        if (length > 0) {
            k += length;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(text, k - text));
        name += QChar(char16_t(byteCharacters + uchar(bytes[k])));
        text = ++k;
    }
    name += QString::fromUtf8(bytes.sliced(text));
    return name;
}

// The byte that the character at k stands for; -1 for a character of text.
int byteAt(QStringView name, qsizetype k)
{
    const char16_t c = name[k].unicode();
    // The range alone is not enough: U+1F4A9 is stored as D83D DCA9, whose second half falls
    // inside it. Looking at the character before settles it, since decoded text never ends in a
    // lone high surrogate.
    if (c < byteCharacters + 0x80 || c > byteCharacters + 0xFF)
        return -1;
    // The second half of a character beyond U+FFFF is text.
    if (k > 0 && name[k - 1].isHighSurrogate())
        return -1;
    return c - byteCharacters;
}

} // namespace

QStringList CommandLine::arguments(int argc, char *argv[])
{
    QStringList result;
    for (int k = 0; k < argc; ++k)
        result.append(decodedName(QByteArrayView(argv[k])));
    return result;
}

QString CommandLine::currentFolder()
{
    QByteArray folder(PATH_MAX, '\0');
    // getcwd() fails with ERANGE when the buffer is too small, which doubles it for another try;
    // any other failure falls back to Qt's own answer.
    while (!::getcwd(folder.data(), size_t(folder.size()))) {
        if (errno != ERANGE)
            return QDir::currentPath();
        folder.resize(folder.size() * 2);
    }
    // Viewed from a plain pointer, the name ends at the first null byte and not at the end of the
    // buffer.
    return decodedName(QByteArrayView(folder.constData()));
}

// Runs of text and single bytes are written in turn, the reverse of decodedName(): "a", U+DCE9,
// "b" gives 61 E9 62. The escapes must be taken out before toUtf8(), which cannot encode a lone
// surrogate.
QByteArray CommandLine::nativeName(QStringView name)
{
    QByteArray bytes;
    qsizetype text = 0;
    for (qsizetype k = 0; k < name.size(); ++k) {
        const int byte = byteAt(name, k);
        if (byte < 0)
            continue;
        bytes += name.sliced(text, k - text).toUtf8();
        bytes += char(byte);
        text = k + 1;
    }
    bytes += name.sliced(text).toUtf8();
    return bytes;
}

bool CommandLine::isTextName(QStringView name)
{
    for (qsizetype k = 0; k < name.size(); ++k) {
        if (byteAt(name, k) >= 0)
            return false;
    }
    return true;
}

QString CommandLine::shownName(QStringView name)
{
    QString shown = name.toString();
    for (qsizetype k = 0; k < shown.size(); ++k) {
        // Tested on name and not on the copy being changed; both keep the same length, so k fits
        // both.
        if (byteAt(name, k) >= 0)
            shown[k] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString CommandLine::unreadableName(QStringView name)
{
    return tr("The name %1 cannot be read: it holds bytes that are not UTF-8 text.")
        .arg(shownName(name));
}

// An empty name counts as text and is passed to openFile() as it is.
void CommandLine::openStartFile(const QString &file, FileCommands &commands, WindowSystem &windows)
{
    // The window names its file by text, to save it again as to open it: a name that is no
    // text would name another file, or none.
    if (isTextName(file))
        commands.openFile(file);
    else
        windows.showMessage(loadFailureMessage(unreadableName(file)));
}

} // namespace orvanta::cli

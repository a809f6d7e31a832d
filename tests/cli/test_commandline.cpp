/*
 * Drives CommandLine without starting the program: parse() turns arguments and a working folder
 * into a Request, and finish() prints or runs what the Request says and returns the exit status.
 * The tests first check the Request alone, then the two outputs and the status, and then how fonts
 * are brought up, how a failing output is reported and how names that are not UTF-8 survive. Two
 * made-up commands and a counting font platform take the place of the program's own, so that the
 * results are known exactly. Where a font platform is used, it is set before needsFonts() and
 * finish() are asked.
 */
#include "commandline.h"
#include "version.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextStream>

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

// Gives Action a metatype under its own name, as it is a column type in the data tables of parse()
// and commands().
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// Qt's fonts as a command would ask them: counts the questions, each of which would bring
// up the platform.
class CountingFontPlatform : public FontPlatform
{
public:
    // Both overrides add to this one counter, so a test learns how often the fonts were asked for,
    // not in which of the two ways.
    int calls = 0;

    const FontCatalogue &database() override
    {
        ++calls;
        return m_none;
    }
    std::unique_ptr<SheetFontLoader> sheetFonts(const FontCatalogue &) override
    {
        ++calls;
        return nullptr;
    }

private:
    // A catalogue in which nothing is installed. It is a member, so the reference that database()
    // hands out stays valid as long as the platform does.
    struct NoFonts : FontCatalogue
    {
        QString installedFamily(QStringView) const override { return {}; }
        QStringList screenFamilies() const override { return {}; }
        QString genericFace(QStringView) const override { return {}; }
    } m_none;
};

// The working folder given to parse(). The expected paths are written out against it, so a change
// here has to be repeated in the rows of parse_data().
const QString folder = u"/home/ann/web"_s;

// Two commands of the shapes the program's own take: one over any number of files with an
// option of its own, one over exactly two arguments.
QList<CommandLineCommand> testCommands()
{
    CommandLineCommand count(QCommandLineOption(u"count"_s, u"Count the files' lines."_s));
    count.ownOptions = {QCommandLineOption(u"unit"_s, u"What to count."_s, u"lines|bytes"_s)};
    count.minimumArguments = 1;
    // -1 sets no upper limit, which is how two files pass in the "files" row although the minimum
    // is 1.
    count.maximumArguments = -1;
    // The text is quoted as it stands in the usage error, which adds its own full stop: "FILE..."
    // becomes "--count takes FILE....", with four dots.
    count.argumentNames = u"FILE..."_s;
    // An empty string accepts the options; other text refuses them and becomes the error of the
    // Request. An absent --unit has an empty value and so passes, while "pages" does not.
    count.checkOptions = [](const QCommandLineParser &line) {
        const QString unit = line.value(u"unit"_s);
        return unit.isEmpty() || unit == u"lines" || unit == u"bytes"
                   ? QString()
                   : u"--unit takes lines or bytes."_s;
    };
    // The output shows which option value and which files reached the command. The status 3
    // differs from the 0 of help and the 2 of a usage error, so a test can tell that the command's
    // own status was passed on.
    count.run = [](const QCommandLineParser &line, const QStringList &files, QTextStream &out,
                   QTextStream &) {
        out << line.value(u"unit"_s) << u':' << files.join(u',');
        return 3;
    };
    CommandLineCommand pair(QCommandLineOption(u"pair"_s, u"Pair two files."_s));
    pair.minimumArguments = 2;
    pair.maximumArguments = 2;
    pair.argumentNames = u"FILE OUT.html"_s;
    // Writes to the error output only and still returns 0, which shows that text there does not by
    // itself turn a command into a failure.
    pair.run = [](const QCommandLineParser &, const QStringList &, QTextStream &,
                  QTextStream &err) {
        err << "paired";
        return 0;
    };
    // The position in this list is the number that Request::command holds: 0 for --count and 1 for
    // --pair. Reordering them breaks the rows of commands_data().
    return {count, pair};
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("file");
        // A part of the error text; the whole of it where it is the program's own.
        QTest::addColumn<QString>("error");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::OpenWindow << QString() << QString();
        QTest::newRow("relative file") << QStringList{u"site.css"_s} << A::OpenWindow
                                       << u"/home/ann/web/site.css"_s << QString();
        // The path is tidied as well as made absolute: ".." takes "web" off the folder and "."
        // drops out, which leaves /home/ann/css/site.css.
        QTest::newRow("relative, with dots") << QStringList{u"../css/./site.css"_s} << A::OpenWindow
                                             << u"/home/ann/css/site.css"_s << QString();
        QTest::newRow("absolute file") << QStringList{u"/srv/www/a b.css"_s} << A::OpenWindow
                                       << u"/srv/www/a b.css"_s << QString();
        QTest::newRow("a name like an option, after --")
            << QStringList{u"--"_s, u"-x.css"_s} << A::OpenWindow << u"/home/ann/web/-x.css"_s
            << QString();
        QTest::newRow("--help") << QStringList{u"--help"_s} << A::PrintHelp << QString()
                                << QString();
        QTest::newRow("-h") << QStringList{u"-h"_s} << A::PrintHelp << QString() << QString();
        // Help is printed instead of opening the window, and the file named beside it does not
        // appear in the Request.
        QTest::newRow("--help beside a file")
            << QStringList{u"a.css"_s, u"--help"_s} << A::PrintHelp << QString() << QString();
        QTest::newRow("--version")
            << QStringList{u"--version"_s} << A::PrintVersion << QString() << QString();
        QTest::newRow("-v") << QStringList{u"-v"_s} << A::PrintVersion << QString() << QString();
        QTest::newRow("unknown long option")
            << QStringList{u"--bogus"_s} << A::UsageError << QString() << u"bogus"_s;
        QTest::newRow("unknown short option")
            << QStringList{u"-x"_s, u"a.css"_s} << A::UsageError << QString() << u"'x'"_s;
        // An unknown option outweighs --version, so a mistyped call is reported rather than
        // answered with a success.
        QTest::newRow("unknown option beside --version")
            << QStringList{u"--version"_s, u"--bogus"_s} << A::UsageError << QString()
            << u"bogus"_s;
        QTest::newRow("value given to --help")
            << QStringList{u"--help=all"_s} << A::UsageError << QString() << u"help"_s;
        // Qt's own window-system options are not taken; its environment variables are.
        QTest::newRow("Qt option") << QStringList{u"-platform"_s, u"offscreen"_s} << A::UsageError
                                   << QString() << u"Unknown option"_s;
        QTest::newRow("second file") << QStringList{u"a.css"_s, u"b.css"_s} << A::UsageError
                                     << QString() << u"Only one file can be opened at a time."_s;
        QTest::newRow("empty file name")
            << QStringList{u""_s} << A::UsageError << QString() << u"The file name is empty."_s;
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, file);
        QFETCH(QString, error);
        CommandLine line;
        // The program's name goes first, as in argv, because parse() takes a full argument list;
        // the rows leave it out.
        const CommandLine::Request request =
            line.parse(QStringList{u"orvanta"_s} + arguments, folder);
        QCOMPARE(request.action, action);
        QCOMPARE(request.file, file);
        // The empty case is handled apart because contains() is true for an empty string, and a
        // row that expects no error would then accept one.
        QVERIFY2(error.isEmpty() ? request.error.isEmpty() : request.error.contains(error),
                 qPrintable(request.error));
    }

    void commands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        // The index into the list from testCommands(), or -1 where no command is to run.
        QTest::addColumn<qsizetype>("command");
        QTest::addColumn<QStringList>("commandArguments");
        QTest::addColumn<QString>("error");
        using A = CommandLine::Action;
        QTest::newRow("files") << QStringList{u"--count"_s, u"a.css"_s, u"b.css"_s} << A::RunCommand
                               << qsizetype(0) << QStringList{u"a.css"_s, u"b.css"_s} << QString();
        // "bytes" is taken as the value of --unit and so is missing from the expected arguments;
        // only the file is left.
        QTest::newRow("own option")
            << QStringList{u"--count"_s, u"--unit"_s, u"bytes"_s, u"a.css"_s} << A::RunCommand
            << qsizetype(0) << QStringList{u"a.css"_s} << QString();
        // The command's option may stand between its files. They keep their order, x.css and then
        // y.html, which matters to a command whose second argument is its output.
        QTest::newRow("exact count")
            << QStringList{u"x.css"_s, u"--pair"_s, u"y.html"_s} << A::RunCommand << qsizetype(1)
            << QStringList{u"x.css"_s, u"y.html"_s} << QString();
        QTest::newRow("too few files")
            << QStringList{u"--count"_s} << A::UsageError << qsizetype(-1) << QStringList{}
            << u"--count takes FILE...."_s;
        // This row and the next lie one below and one above the two arguments that --pair takes,
        // so both limits are tried, and both give the same message.
        QTest::newRow("one short")
            << QStringList{u"--pair"_s, u"x.css"_s} << A::UsageError << qsizetype(-1)
            << QStringList{} << u"--pair takes FILE OUT.html."_s;
        QTest::newRow("one over") << QStringList{u"--pair"_s, u"x"_s, u"y"_s, u"z"_s}
                                  << A::UsageError << qsizetype(-1) << QStringList{}
                                  << u"--pair takes FILE OUT.html."_s;
        QTest::newRow("refused option value")
            << QStringList{u"--count"_s, u"--unit=pages"_s, u"a.css"_s} << A::UsageError
            << qsizetype(-1) << QStringList{} << u"--unit takes lines or bytes."_s;
        QTest::newRow("own option without its command")
            << QStringList{u"--unit"_s, u"lines"_s, u"a.css"_s} << A::UsageError << qsizetype(-1)
            << QStringList{} << u"--unit is used only with --count."_s;
        // Two files would satisfy --count and --pair alike, so the error can only come from the
        // two commands standing together.
        QTest::newRow("two commands")
            << QStringList{u"--count"_s, u"--pair"_s, u"a"_s, u"b"_s} << A::UsageError
            << qsizetype(-1) << QStringList{} << u"--count and --pair cannot be used together."_s;
        // --count without a file is a usage error by itself, as the "too few files" row shows, so
        // this row proves that help is decided before the files are counted.
        QTest::newRow("help wins") << QStringList{u"--count"_s, u"--help"_s} << A::PrintHelp
                                   << qsizetype(-1) << QStringList{} << QString();
    }
    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(qsizetype, command);
        QFETCH(QStringList, commandArguments);
        QFETCH(QString, error);
        CommandLine line(testCommands());
        const CommandLine::Request request =
            line.parse(QStringList{u"orvanta"_s} + arguments, folder);
        QCOMPARE(request.action, action);
        QCOMPARE(request.command, command);
        QCOMPARE(request.arguments, commandArguments);
        // Compared whole, unlike in parse(), because each expected error here is written out in
        // full.
        QCOMPARE(request.error, error);
        // The file belongs to a request for the window; what a command is given stands in
        // arguments.
        QVERIFY(request.file.isEmpty());
    }

    // What is printed where, and the exit status.
    void finish_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Taken from a CommandLine with the same commands, so these rows check where the help goes
        // and with which status; its wording is left to help_namesEveryOption().
        const QString help = CommandLine(testCommands()).helpText();
        const QString version = u"orvanta %1.%2\n"_s.arg(Version::major).arg(Version::minor);
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << help << QString();
        QTest::newRow("version") << QStringList{u"--version"_s} << 0 << version << QString();
        // A usage error leaves the normal output empty: the message, a blank line and the whole
        // help go to the error output.
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 2 << QString()
                                        << u"orvanta: Unknown option 'bogus'.\n\n"_s + help;
        QTest::newRow("second file")
            << QStringList{u"a.css"_s, u"b.css"_s} << 2 << QString()
            << u"orvanta: Only one file can be opened at a time.\n\n"_s + help;
        // The files reach the command as typed, "a,b", and not joined to the folder as the
        // window's file is.
        QTest::newRow("command") << QStringList{u"--count"_s, u"--unit=lines"_s, u"a"_s, u"b"_s}
                                 << 3 << u"lines:a,b"_s << QString();
        QTest::newRow("other command")
            << QStringList{u"--pair"_s, u"a"_s, u"b"_s} << 0 << QString() << u"paired"_s;
    }
    void finish()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        CommandLine line(testCommands());
        const CommandLine::Request request =
            line.parse(QStringList{u"orvanta"_s} + arguments, folder);
        QString printed, reported;
        {
            // The streams end with this block, which flushes them before the strings are compared.
            QTextStream outStream(&printed);
            QTextStream errStream(&reported);
            QCOMPARE(line.finish(request, outStream, errStream), status);
        }
        QCOMPARE(printed, out);
        QCOMPARE(reported, err);
    }

    // A command that needs the fonts from its start has the platform before it runs; one
    // that needs them on the way starts without it and brings it up when it asks, or, where
    // nothing can bring it up, has it from the start.
    void fonts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("canBringUp");
        // What needsFonts() has to answer for the parsed request, before the command runs.
        QTest::addColumn<bool>("fromTheStart");
        // How many questions the platform has counted once finish() has returned.
        QTest::addColumn<int>("broughtUp");
        QTest::newRow("always, with a way to bring them up")
            << QStringList{u"--show"_s} << true << true << 0;
        QTest::newRow("on the way, not asked for")
            << QStringList{u"--scan"_s, u"plain"_s} << true << false << 0;
        QTest::newRow("on the way, asked for")
            << QStringList{u"--scan"_s, u"fonts"_s} << true << false << 1;
        // The same arguments as in the row above, but no platform is set: needsFonts() now answers
        // true, and the count stays 0 because the line never learns of the platform.
        QTest::newRow("on the way, nothing to bring them up")
            << QStringList{u"--scan"_s, u"fonts"_s} << false << true << 0;
        QTest::newRow("a command without fonts")
            << QStringList{u"--count"_s, u"a"_s} << true << false << 0;
        QTest::newRow("help") << QStringList{u"--help"_s} << true << false << 0;
    }
    void fonts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, canBringUp);
        QFETCH(bool, fromTheStart);
        QFETCH(int, broughtUp);
        QList<CommandLineCommand> commands = testCommands();
        // Uses the plain run, which has no parameter for a platform. That is why needsFonts() has
        // to be true for it from the start, even when a platform is set.
        CommandLineCommand show(QCommandLineOption(u"show"_s, u"Show the fonts."_s));
        show.needsFonts = true;
        show.run = [](const QCommandLineParser &, const QStringList &, QTextStream &,
                      QTextStream &) { return 0; };
        CommandLineCommand scan(QCommandLineOption(u"scan"_s, u"Scan a file."_s));
        scan.needsFonts = true;
        scan.minimumArguments = 1;
        scan.maximumArguments = 1;
        // runNeedingFonts receives the platform as a parameter, and this is what lets scan start
        // without the fonts.
        scan.runNeedingFonts = [](const QCommandLineParser &, const QStringList &files,
                                  QTextStream &, QTextStream &, FontPlatform *fonts) {
            // first() needs a non-empty list, which the minimum of one argument ensures. The
            // pointer is tested because one row sets no platform.
            if (files.first() == u"fonts" && fonts)
                fonts->database();
            return 0;
        };
        commands << show << scan;
        CommandLine line(commands);
        CountingFontPlatform platform;
        // Set before needsFonts() is asked, since its answer depends on it: with "--scan fonts" it
        // is false with a platform and true without one.
        if (canBringUp)
            line.setFontPlatform(&platform);
        const CommandLine::Request request =
            line.parse(QStringList{u"orvanta"_s} + arguments, folder);
        QCOMPARE(line.needsFonts(request), fromTheStart);
        QString printed;
        // Both streams share one string, as this test looks only at the status and the count, not
        // at the text.
        QTextStream out(&printed);
        QTextStream err(&printed);
        // --count returns its own 3; help, --show and --scan all end with 0.
        QCOMPARE(line.finish(request, out, err), arguments.first() == u"--count" ? 3 : 0);
        QCOMPARE(platform.calls, broughtUp);
    }

    // What cannot be written on the output is no success: status 2, and the reason on the
    // error output, whatever was printed and whatever the command's own status.
    void finish_outputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("help") << QStringList{u"--help"_s};
        QTest::newRow("version") << QStringList{u"--version"_s};
        // This command would return 3 by itself, so the row shows that the failed output replaces
        // a command's own status.
        QTest::newRow("command") << QStringList{u"--count"_s, u"a"_s};
    }
    void finish_outputThatCannotBeWritten()
    {
        QFETCH(QStringList, arguments);
        CommandLine line(testCommands());
        const CommandLine::Request request =
            line.parse(QStringList{u"orvanta"_s} + arguments, folder);
        // A device open only for reading refuses every write.
        QBuffer output;
        QVERIFY(output.open(QIODevice::ReadOnly));
        // Qt warns about the refused write. The expected warning is kept out of the log, and QTest
        // fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        QString reported;
        QTextStream outStream(&output);
        QTextStream errStream(&reported);
        QCOMPARE(line.finish(request, outStream, errStream), CommandLine::outputFailureStatus);
        // Pins the number itself, which callers see as the exit status; the comparison above would
        // still pass if the constant changed.
        QCOMPARE(CommandLine::outputFailureStatus, 2);
        QVERIFY2(reported.startsWith(u"orvanta: The output cannot be written: "_s),
                 qPrintable(reported));
        // The reason in the middle is left open. The message has to be a single line, so no help
        // follows it as it does after a usage error.
        QVERIFY(reported.endsWith(u".\n"_s));
        QCOMPARE(reported.count(u'\n'), 1);
    }

    // The arguments as the system gives them, bytes: UTF-8 text is read as text, and every
    // other byte is kept, so that a file is named by the very bytes of its name.
    void arguments_keepEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("text");
        // Stands once for each byte that is not part of valid UTF-8, so the number of marks in a
        // row equals the number of such bytes.
        const QString bad = QString(QChar::ReplacementCharacter);
        QTest::newRow("ASCII") << QByteArray("site.css") << u"site.css"_s << true;
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.css") << u"caf\u00e9.css"_s << true;
        QTest::newRow("beyond U+FFFF")
            << QByteArray("\xf0\x9f\x98\x80.css") << u"\U0001F600.css"_s << true;
        // U+10080 is written with the surrogate pair D800 DC80, whose second half lies among
        // the characters that stand for bytes.
        QTest::newRow("U+10080") << QByteArray("\xf0\x90\x82\x80") << u"\U00010080"_s << true;
        // 0xE9 opens a three-byte sequence, but "." does not continue it, so that byte alone is
        // replaced and the text goes on at the dot.
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.css") << u"caf"_s + bad + u".css"_s
                                 << false;
        QTest::newRow("two Latin-1 letters") << QByteArray("\xe9\xe8") << bad + bad << false;
        QTest::newRow("a lone continuation") << QByteArray("a\x80") << u"a"_s + bad << false;
        // Read loosely, C0 AF would give 0x2F, the "/" that separates folders. UTF-8 forbids the
        // longer form, and both bytes are kept as bytes.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << bad + bad << false;
        // ED A0 80 works out to U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("a surrogate's bytes")
            << QByteArray("\xed\xa0\x80") << bad + bad + bad << false;
        // F4 90 80 80 works out to 0x110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << bad + bad + bad + bad << false;
        // 0xE2 needs two continuation bytes and has one, so both bytes present are marked.
        QTest::newRow("cut short") << QByteArray("\xe2\x82") << bad + bad << false;
        QTest::newRow("cut short, then text")
            << QByteArray("\xe2\x82x") << bad + bad + u"x"_s << false;
        QTest::newRow("0xFF") << QByteArray("\xff") << bad << false;
    }
    void arguments_keepEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(bool, text);
        QByteArray program("orvanta");
        // Laid out as main() receives it: writable strings, and a null pointer after the last
        // argument that the count of 2 leaves out.
        char *argv[] = {program.data(), bytes.data(), nullptr};
        const QStringList arguments = CommandLine::arguments(2, argv);
        QCOMPARE(arguments.size(), 2);
        QCOMPARE(arguments[0], u"orvanta"_s);
        const QString name = arguments[1];
        // The round trip has to hold in every row, whereas shownName() below may lose the bytes,
        // since U+FFFD is the same for each of them.
        QCOMPARE(CommandLine::nativeName(name), bytes);
        QCOMPARE(CommandLine::isTextName(name), text);
        QCOMPARE(CommandLine::shownName(name), shown);
        // Text is stored as ordinary characters, so here the name and its shown form agree; for
        // the other rows only shownName() is compared.
        if (text)
            QCOMPARE(name, shown);
        // What Qt itself would make of the bytes, which names another file or none.
        QCOMPARE(QFile::encodeName(QFile::decodeName(bytes)) == bytes, text);

        // Through the parser, a file of the window keeps its bytes too.
        CommandLine line;
        const CommandLine::Request request = line.parse({u"orvanta"_s, name}, folder);
        // fileName() takes off the folder that parse() put in front. No row holds a "/" byte, so
        // what is left is the whole name.
        QCOMPARE(CommandLine::nativeName(QFileInfo(request.file).fileName()), bytes);
    }

    // A usage error shows a name that is not text as the terminal can show it.
    void usageError_showsNamesThatAreNotText()
    {
        QByteArray program("orvanta");
        QByteArray option("--caf\xe9");
        char *argv[] = {program.data(), option.data(), nullptr};
        CommandLine line;
        const CommandLine::Request request = line.parse(CommandLine::arguments(2, argv), folder);
        QCOMPARE(request.action, CommandLine::Action::UsageError);
        QString printed, reported;
        QTextStream out(&printed);
        QTextStream err(&reported);
        QCOMPARE(line.finish(request, out, err), 2);
        // err is still alive here, unlike the streams in finish(), so it is flushed by hand before
        // its string is read.
        err.flush();
        // The option is named without its dashes, and its last byte, 0xE9, appears as U+FFFD. Only
        // the start is compared, because the help follows.
        QVERIFY2(reported.startsWith(u"orvanta: Unknown option 'caf\ufffd'."_s),
                 qPrintable(reported));
    }

    // The help names every option and command, with the file the window opens.
    void help_namesEveryOption()
    {
        const QString help = CommandLine(testCommands()).helpText();
        // These parts come from the test's own commands as well as the built-in text;
        // "<lines|bytes>" is the value name given to --unit in testCommands().
        for (const QString &part :
             {u"[FILE]"_s, u"--help"_s, u"--version"_s, u"--count"_s, u"Count the files' lines."_s,
              u"--unit <lines|bytes>"_s, u"--pair"_s, u"File > Open"_s})
            QVERIFY2(help.contains(part), qPrintable(part));
        // Qt's options are not offered, since the program does not take them.
        QVERIFY(!help.contains(u"--help-all"_s));
        // How to name a file that looks like an option.
        QVERIFY(help.contains(u"A file whose name begins with \"-\" follows \"--\""_s));
        // --check is not among the test's commands, so this example is in the help whatever
        // commands the CommandLine was given.
        QVERIFY(help.contains(u"orvanta --check -- -draft.css"_s));
    }
};

// No GUI application is created, so the tests need no display; the one test that hands over a font
// platform uses the counting one.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_commandline.moc"

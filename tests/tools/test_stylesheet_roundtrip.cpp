// stylesheet-roundtrip run as a separate process on files written here: what it prints
// for a read, how it escapes, its exit codes, and the file it writes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <utility>

namespace {

// Field numbers: column n + 1 of a printed row is field n.
enum {
    // Starting at 1 leaves index 0 to the selector, so a field number indexes the columns in row()
    // directly. Comment comes out as 11, the last of the twelve columns there; a field added here
    // needs a longer list in row().
    Family = 1,
    Size,
    Weight,
    Style,
    Decoration,
    LineHeight,
    LetterSpacing,
    WordSpacing,
    Color,
    BgColor,
    Comment
};

// The files are opened without QIODevice::Text, so these two bytes reach the disk unchanged on
// every platform.
const QByteArray crlf("\r\n");

QByteArray beginMarker()
{
    return "/**Begin Orvanta" + QByteArray(41, '*') + "/";
}

QByteArray endMarker()
{
    return "/**End Orvanta" + QByteArray(41, '*') + "/";
}

// A file as the writer lays it out: the generated section with these rule lines, then
// the additional text.
QByteArray styleSheet(const QByteArrayList &ruleLines, const QByteArray &additional)
{
    // The additional text follows the End marker's CR LF with nothing added after it, so a caller
    // who wants a final line break puts it in the text.
    QByteArray bytes = beginMarker() + crlf + "/**1.1**/" + crlf +
                       "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/" + crlf;
    // Rule lines come without a line end. An empty list puts the End marker right under the
    // notice, and an empty item gives a blank line, which failedRead_data() uses.
    for (const QByteArray &line : ruleLines)
        bytes += line + crlf;
    return bytes + endMarker() + crlf + additional;
}

// Three rules, parted by the commas; neighbouring literals join into one line, even in the middle
// of a colour. The space that ends each line belongs to it, because write() compares whole files
// byte for byte.
const QByteArrayList exampleRules = {
    "h1.title {font-family:Arial,Helvetica;font-size:18pt;font-weight:bold;color:#000080;} /* Page "
    "title */ ",
    "p.note {font-family:Times New "
    "Roman;font-size:10pt;font-style:italic;text-decoration:underline;"
    "line-height:14pt;letter-spacing:normal;word-spacing:2pt;color:#333333;background-color:#"
    "ffffcc;} ",
    "td.small {font-family:Verdana;font-size:x-small;} /* Table cells */ ",
};
// It has a CR LF inside but none at its end. write_data() uses it both ways, with a break added
// and without.
const QByteArray exampleAdditional = "body {margin:0;}\r\na:hover {color:#ff0000;}";

QByteArray exampleFile()
{
    return styleSheet(exampleRules, exampleAdditional);
}

// One printed row: the selector, then fields 1 to 11, the ones not given empty.
QByteArray row(const QByteArray &selector, std::initializer_list<std::pair<int, QByteArray>> fields)
{
    // Twelve empty columns are there from the start, so a row has eleven tabs however few fields
    // are given: a selector p.x with only Family A prints as p.x, a tab, A, ten more tabs and the
    // line feed.
    QByteArrayList columns(12);
    columns[0] = selector;
    // The text goes in as given, so callers write it in the escaped form the tool prints. A field
    // given twice keeps its last text.
    for (const auto &[field, text] : fields)
        columns[field] = text;
    return columns.join('\t') + '\n';
}

// The bytes 0x80 to 0xFF, in order.
QByteArray highBytes()
{
    QByteArray bytes;
    // The counter is an int because an unsigned char could never pass 0xFF to end the loop.
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += char(b);
    return bytes;
}

// The characters Windows-1252 gives the bytes 0x80 to 0xFF, in UTF-8. The five bytes it
// leaves unassigned stand for the control character of the same number.
QByteArray highBytesAsUtf8()
{
    // Entry k belongs to the byte 0x80 + k, so the order must match highBytes(); the 32 entries
    // reach up to 0x9F.
    static const char16_t low[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text;
    for (char16_t c : low)
        text += QChar(c);
    // From 0xA0 on, Windows-1252 and Unicode agree, so the byte's number is also the character's.
    // char16_t can hold 0x100, which ends the loop.
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        text += QChar(c);
    return text.toUtf8();
}

struct Run
{
    // No test expects -1, so a run that never got as far as an exit code can't pass for one that
    // did.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool to its end; a crash or a hang fails the calling test.
void runTool(const QStringList &arguments, Run *run)
{
    // The QTest macros return from this function only, not from the calling test, so each caller
    // has to check QTest::currentTestFailed() before it looks at the result. Their bare return
    // also needs a void function, which is why the result goes out through a pointer.
    QProcess process;
    // ROUNDTRIP_TOOL has to be defined by the build as a string literal. The arguments go as a
    // list, so a temporary path with spaces needs no quoting.
    process.start(QStringLiteral(ROUNDTRIP_TOOL), arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // The limit is a minute, in milliseconds. When it runs out, the return destroys the QProcess,
    // which kills the tool.
    QVERIFY2(process.waitForFinished(60000), "the tool did not finish");
    // This comes before the exit code is read, since that code means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    run->exitCode = process.exitCode();
    // QProcess keeps the two streams apart by default, which lets the tests demand an empty error
    // stream beside a full output.
    run->out = process.readAllStandardOutput();
    run->err = process.readAllStandardError();
}

// Opening with WriteOnly drops any earlier content. A failure ends the whole test program through
// qFatal, as a function that returns a value can't use QVERIFY. The file is closed, and so
// flushed, by the time the caller has the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(path));
    return path;
}

// A file that can't be opened gives an empty array, the same as an empty file, so a comparison
// proves that the file exists only when the expected bytes are not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// This is matched byte for byte, spelling and CR LF included, so it must follow the writer's
// message exactly. The line break after it is added in failedWrite().
const QByteArray saveFailureText = "Fatal error has occured.\r\nOrvanta is unable to Save the "
                                   "file.\r\nCheck if the file is read-only.";

} // namespace

// Qt Test runs the slots by name: a slot with a partner ending in _data runs once for each row the
// partner adds, and workedExample() runs once. Every test works in a temporary folder of its own,
// so none depends on another having run.
class TestStyleSheetRoundtrip : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void escaping_data();
    void escaping();
    void decoding_data();
    void decoding();
    void failedRead_data();
    void failedRead();
    void write_data();
    void write();
    void failedWrite_data();
    void failedWrite();
    void wrongUsage_data();
    void wrongUsage();
};

void TestStyleSheetRoundtrip::workedExample()
{
    // The folder and all in it are removed when this goes out of scope, also when a check returns
    // early.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = writeFile(dir, QStringLiteral("example.css"), exampleFile());

    Run run;
    runTool({in}, &run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // The rows are spelled out here instead of built with row(), so this also checks the layout
    // row() assumes. Points lose their unit, 18pt printing as 18, while keywords such as x-small
    // stay. The nine tabs after x-small lead from field 2 to field 11.
    QCOMPARE(
        run.out,
        QByteArray(
            "h1.title\tArial,Helvetica\t18\tbold\t\t\t\t\t\t#000080\t\tPage title\n"
            "p.note\tTimes New Roman\t10\t\titalic\tunderline\t14\tnormal\t2\t#333333\t#ffffcc\t\n"
            "td.small\tVerdana\tx-small\t\t\t\t\t\t\t\t\tTable cells\n"
            "additional:\tbody {margin:0;}\\r\\na:hover {color:#ff0000;}\n"));
}

void TestStyleSheetRoundtrip::escaping_data()
{
    // In the raw literals below a backslash is itself, so they show the printed form; in ordinary
    // literals \t is a real tab.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");

    // Rule values can hold backslashes and tabs; a line break can only reach the
    // additional text, which carries every one as CR LF.
    QTest::newRow("backslashes in selector, value and comment")
        << styleSheet({R"(p.back\slash {font-family:C\Fonts\;} /* \\ */ )"}, QByteArray())
        << row(R"(p.back\\slash)", {{Family, R"(C\\Fonts\\)"}, {Comment, R"(\\\\)"}}) +
               "additional:\t\n";
    // A tab left as it is would look like the start of another column, so the output must turn
    // each into a backslash and a t.
    QTest::newRow("tabs in selector, values and comment")
        << styleSheet({"p.a\tb {font-family:x\ty;font-weight:\tbold\t;} /* c\td */ "}, QByteArray())
        << row(R"(p.a\tb)", {{Family, R"(x\ty)"}, {Weight, R"(\tbold\t)"}, {Comment, R"(c\td)"}}) +
               "additional:\t\n";
    // A backslash and a letter typed as text print apart from a real tab or line break.
    QTest::newRow("escapes typed as text")
        << styleSheet({R"(p.x {font-family:\t\r\n;} )"}, R"(a\tb\\c)")
        << row("p.x", {{Family, R"(\\t\\r\\n)"}}) +
               "additional:\t"
               R"(a\\tb\\\\c)" +
               '\n';
    // With no markers in the file, all of it is additional text and no row is printed. The three
    // kinds of break come out alike.
    QTest::newRow("CR LF, lone LF and lone CR in the additional text")
        << QByteArray("one\r\ntwo\nthree\rfour")
        << QByteArray("additional:\t"
                      R"(one\r\ntwo\r\nthree\r\nfour)"
                      "\n");
    // The first part ends in a backslash, a tab and a lone LF, which print as three escapes. The
    // text from both sides of the section is joined in file order, with nothing left of the
    // section between them.
    QTest::newRow("text before and after the section")
        << "before\\\t\n" + styleSheet({"p.x {font-family:A;} "}, "after\n")
        << row("p.x", {{Family, "A"}}) +
               "additional:\t"
               R"(before\\\t\r\nafter\r\n)" +
               '\n';
}

void TestStyleSheetRoundtrip::escaping()
{
    // QFETCH finds a column by the variable's name and type, so both must match what the _data
    // slot declares.
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = writeFile(dir, QStringLiteral("in.css"), file);

    Run run;
    runTool({in}, &run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, expected);
}

void TestStyleSheetRoundtrip::decoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");

    // The run starts with 0x80, which can't begin a UTF-8 character, so the file must be taken as
    // Windows-1252. The bytes stand in a comment and in the additional text, to check both paths.
    QTest::newRow("Windows-1252 bytes 0x80 to 0xFF")
        << styleSheet({"p.x {font-family:Arial;} /* " + highBytes() + " */ "}, highBytes() + crlf)
        << row("p.x", {{Family, "Arial"}, {Comment, highBytesAsUtf8()}}) + "additional:\t" +
               highBytesAsUtf8() + "\\r\\n\n";
    // A single byte of 0xE9 is no UTF-8: the file is Windows-1252.
    QTest::newRow("Windows-1252 letter")
        << styleSheet({"p.caf\xE9 {font-family:Arial;} "}, QByteArray())
        << row("p.caf\xC3\xA9", {{Family, "Arial"}}) + "additional:\t\n";
    // A hex escape takes in every hex digit that follows it; \x9C ends properly only because Q is
    // not one. The four-byte character needs two QChars, so it also checks that surrogate pairs
    // survive.
    QTest::newRow("UTF-8") << styleSheet(
                                  {"p.caf\xC3\xA9 {font-family:\xE2\x80\x9CQuoted\xE2\x80\x9D;} "},
                                  "/* \xF0\x9F\x98\x80 */")
                           << row("p.caf\xC3\xA9", {{Family, "\xE2\x80\x9CQuoted\xE2\x80\x9D"}}) +
                                  "additional:\t/* \xF0\x9F\x98\x80 */\n";
    // The section must be recognised with the mark in front of it, and the mark must not count as
    // text before the section.
    QTest::newRow("byte-order mark, not printed")
        << "\xEF\xBB\xBF" + styleSheet({"p.x {font-family:Arial;} "}, "a")
        << row("p.x", {{Family, "Arial"}}) + "additional:\ta\n";
}

void TestStyleSheetRoundtrip::decoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = writeFile(dir, QStringLiteral("in.css"), file);

    Run run;
    runTool({in}, &run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, expected);
}

void TestStyleSheetRoundtrip::failedRead_data()
{
    // Where exists is false, no input file is written and the file column is not used.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");

    // Rows are printed for the rules read before the bad line, and no additional line follows
    // them.
    const QByteArray twoRows = row("h1.title", {{Family, "Arial,Helvetica"},
                                                {Size, "18"},
                                                {Weight, "bold"},
                                                {Color, "#000080"},
                                                {Comment, "Page title"}}) +
                               row("p.note", {{Family, "Times New Roman"},
                                              {Size, "10"},
                                              {Style, "italic"},
                                              {Decoration, "underline"},
                                              {LineHeight, "14"},
                                              {LetterSpacing, "normal"},
                                              {WordSpacing, "2"},
                                              {Color, "#333333"},
                                              {BgColor, "#ffffcc"}});
    const QByteArrayList firstTwo = exampleRules.first(2);

    // Only a rule or the End marker may stand here, so the blank line stops the read after two
    // good rules.
    QTest::newRow("blank line before the End marker")
        << true << styleSheet(firstTwo + QByteArrayList{""}, exampleAdditional) << twoRows;
    QTest::newRow("third rule line without a brace")
        << true
        << styleSheet(firstTwo + QByteArrayList{"td.small font-family:Verdana;"}, QByteArray())
        << twoRows;
    // The font-family before the stray word is well formed, yet no part of this rule may be
    // printed.
    QTest::newRow("third rule line with a stray word")
        << true
        << styleSheet(firstTwo + QByteArrayList{"td.small {font-family:Verdana;oops;} "},
                      QByteArray())
        << twoRows;
    // The notice differs only in its capitals. It fails before the first rule is reached, so
    // nothing is printed although that rule is good.
    QTest::newRow("notice line changed") << true
                                         << beginMarker() + crlf + "/**1.1**/" + crlf +
                                                "/**Do not modify anything in this section.**/" +
                                                crlf + exampleRules[0] + crlf + endMarker() + crlf
                                         << QByteArray();
    QTest::newRow("missing file") << false << QByteArray() << QByteArray();
}

void TestStyleSheetRoundtrip::failedRead()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = exists ? writeFile(dir, QStringLiteral("in.css"), file)
                              : dir.filePath(QStringLiteral("missing.css"));
    const QString out = dir.filePath(QStringLiteral("out.css"));

    // An OUT is never written after a failed read.
    Run run;
    // OUT is given although the read is bound to fail, so that the last check can show it was not
    // created.
    runTool({in, out}, &run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, expected);
    // The prefix is 13 characters and the line feed one more, so a size over 15 asks for at least
    // two characters of reason.
    QVERIFY2(run.err.startsWith("load failed: ") && run.err.endsWith('\n') && run.err.size() > 15,
             run.err.constData());
    QVERIFY(!QFileInfo::exists(out));
}

void TestStyleSheetRoundtrip::write_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("outExists");

    // Files the writer produces come back byte for byte, in the encoding they were read in.
    const QByteArray example = styleSheet(exampleRules, exampleAdditional + crlf);
    QTest::newRow("worked example") << example << example << false;
    QTest::newRow("worked example over an existing file") << example << example << true;
    QTest::newRow("worked example, without a final line break")
        << exampleFile() << exampleFile() << false;
    // A document with no rules and no additional text still has its whole section written.
    QTest::newRow("empty document")
        << styleSheet({}, QByteArray()) << styleSheet({}, QByteArray()) << false;
    // This includes the five bytes Windows-1252 leaves unassigned, which must not be replaced on
    // the way through.
    const QByteArray windows1252 =
        styleSheet({"p.x {font-family:Arial;} /* " + highBytes() + " */ "}, highBytes() + crlf);
    QTest::newRow("Windows-1252 bytes 0x80 to 0xFF") << windows1252 << windows1252 << false;
    const QByteArray utf8 =
        styleSheet({"p.caf\xC3\xA9 {font-family:\xE2\x80\x9CQuoted\xE2\x80\x9D;} "},
                   "/* \xF0\x9F\x98\x80 */\r\n");
    QTest::newRow("UTF-8") << utf8 << utf8 << false;
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xEF\xBB\xBF" + utf8 << "\xEF\xBB\xBF" + utf8 << false;
    // The text is plain ASCII, so only the mark tells the encoding, and it must be written again.
    QTest::newRow("ASCII with byte-order mark")
        << "\xEF\xBB\xBF" + example << "\xEF\xBB\xBF" + example << false;

    // Other files are written as Save writes what Open read from them.
    QTest::newRow("plain CSS")
        << QByteArray("body {margin:0;}\na {color:red;}")
        << styleSheet({}, "body {margin:0;}\na {color:red;}").replace("\r\n", "\n") << false;
    // The output keeps the LF ends of the input, so replace() takes the CR out of what
    // styleSheet() builds. The version line goes from 9.9 to 1.1, the size from 12.5 to 12pt, the
    // spaces around bold go and the comment keeps one on each side, while the family keeps its
    // spaces.
    QTest::newRow("LF line ends, values the writer tidies")
        << QByteArray(beginMarker() +
                      "\n/**9.9**/\n/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\n"
                      "p.x {font-family: Arial ;font-size:12.5;font-weight: bold;} /*  note  */\n" +
                      endMarker() + "\ntail")
        << styleSheet({"p.x {font-family: Arial ;font-size:12pt;font-weight:bold;} /* note */ "},
                      "tail")
               .replace("\r\n", "\n")
        << true;
}

void TestStyleSheetRoundtrip::write()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QFETCH(bool, outExists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = writeFile(dir, QStringLiteral("in.css"), file);
    const QString out = dir.filePath(QStringLiteral("out.css"));
    // An OUT that is already there must be replaced: output appended to it would fail the
    // comparison below.
    if (outExists)
        writeFile(dir, QStringLiteral("out.css"),
                  "old content that is longer than some of the new files");

    Run run;
    runTool({in, out}, &run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // A loose check is enough, as the other tests compare the printed text in full.
    QVERIFY(run.out.contains("additional:\t"));
    QCOMPARE(readFile(out), expected);
    // Reading must leave the input file as it was.
    QCOMPARE(readFile(in), file);
}

void TestStyleSheetRoundtrip::failedWrite_data()
{
    QTest::addColumn<QString>("outName");
    QTest::addColumn<bool>("outIsFolder");

    // The folder is not created here, and the tool must not create it either.
    QTest::newRow("folder does not exist") << QStringLiteral("missing/out.css") << false;
    QTest::newRow("OUT is a folder") << QStringLiteral("folder") << true;
}

void TestStyleSheetRoundtrip::failedWrite()
{
    QFETCH(QString, outName);
    QFETCH(bool, outIsFolder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = writeFile(dir, QStringLiteral("in.css"), exampleFile());
    const QString out = dir.filePath(outName);
    if (outIsFolder)
        QVERIFY(QDir(dir.path()).mkdir(outName));

    Run run;
    runTool({in, out}, &run);
    if (QTest::currentTestFailed())
        return;
    // 2 tells a failed write from a failed read, which gives 1. In the size check below, the 3 is
    // the CR LF after the message and the final line feed, so at least one more character must
    // follow.
    QCOMPARE(run.exitCode, 2);
    // The writer's message, and on the next line what went wrong.
    QVERIFY2(run.err.startsWith(QByteArray(saveFailureText + "\r\n")) && run.err.endsWith('\n') &&
                 run.err.size() > saveFailureText.size() + 3,
             run.err.constData());
    // The read succeeded, so everything it gave was printed before the write.
    QVERIFY(run.out.startsWith("h1.title\t"));
    QVERIFY(run.out.endsWith("additional:\tbody {margin:0;}\\r\\na:hover {color:#ff0000;}\n"));
    // For the missing folder both sides are false, as nothing exists at that path.
    QCOMPARE(QFileInfo(out).isDir(), outIsFolder);
    // A failed write must leave nothing behind: no file inside the folder that was named as OUT,
    // and no new parent folder for the other row.
    if (outIsFolder)
        QVERIFY(QDir(out).isEmpty());
    else
        QVERIFY(!QFileInfo::exists(QFileInfo(out).path()));
    QCOMPARE(readFile(in), exampleFile());
}

void TestStyleSheetRoundtrip::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("three arguments")
        << QStringList{QStringLiteral("a.css"), QStringLiteral("b.css"), QStringLiteral("c.css")};
}

void TestStyleSheetRoundtrip::wrongUsage()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With the first file readable, a tool that took the arguments would write the second.
    QStringList paths;
    for (const QString &name : arguments)
        paths << dir.filePath(name);
    // Only the first path gets a file. With no arguments there is no first name to take, hence the
    // check.
    if (!paths.isEmpty())
        writeFile(dir, arguments.first(), exampleFile());

    Run run;
    runTool(paths, &run);
    if (QTest::currentTestFailed())
        return;
    // Wrong usage has a code of its own, apart from 1 and 2, and prints no rows even though the
    // first file could be read.
    QCOMPARE(run.exitCode, 64);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("usage: stylesheet-roundtrip IN [OUT]"), run.err.constData());
    // The count starts at 1 because the first file was written above. With no arguments the loop
    // does not run.
    for (qsizetype k = 1; k < paths.size(); ++k)
        QVERIFY2(!QFileInfo::exists(paths.at(k)), qPrintable(paths.at(k)));
}

// Processes and files need no display, so the main without a GUI is enough. The moc file is
// included because the Q_OBJECT class stands in a source file.
QTEST_GUILESS_MAIN(TestStyleSheetRoundtrip)
#include "test_stylesheet_roundtrip.moc"

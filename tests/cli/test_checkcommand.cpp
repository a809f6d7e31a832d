/*
 * Runs runCheck inside the test process, on fixture sheets and on sheets written to temporary
 * folders, and compares its status and both output streams with what is expected. The checks go
 * through run(), which builds a new scripted font catalogue each time, so the expected texts do
 * not hang on the fonts of the machine. The expected statuses are 0 without findings, 1 with
 * findings and 2 where a file cannot be read. Text reports are compared by lines, while JSON
 * reports are parsed again and looked up by key. A function ending in _data supplies the rows for
 * the test it is named after.
 */
#include "checkcommand.h"
#include "scriptedfontcatalogue.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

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

// The build has to define ORVANTA_FIXTURES as a string literal, because QStringLiteral accepts
// nothing else.
const QString fixtures = QStringLiteral(ORVANTA_FIXTURES);

// Joins folder and name with a plain slash and does not normalise the result. The tests expect
// this same string in front of each finding and under "file" in the JSON, so the path passed in
// and the path expected must both come from here.
QString fixture(const char *name)
{
    return fixtures + u'/' + QString::fromUtf8(name);
}

struct Run
{
    // Starts outside the statuses 0, 1 and 2 that the tests expect, so a status that was never set
    // cannot pass for a real one.
    int status = -1;
    QString out;
    QString err;
};

// With lookAlikes, Arial draws in the metric-compatible Liberation Sans.
Run run(const QStringList &files, CheckFormat format, bool lookAlikes = false)
{
    // Only DejaVu Sans counts as installed. A sheet that names another family gets a match from
    // the script below or is expected to be reported as missing.
    ScriptedFontCatalogue fonts;
    fonts.installed = {u"DejaVu Sans"_s};
    if (lookAlikes)
        fonts.matches = {
            {u"arial"_s, {FontCatalogue::FaceMatch::Kind::LookAlike, u"Liberation Sans"_s}}};
    // Three generic families have a face here. "emoji" is left out, and
    // json_namesHowEachFontIsDrawn relies on that for its "no-face" entry.
    fonts.generics = {{u"serif"_s, u"DejaVu Serif"_s},
                      {u"sans-serif"_s, u"DejaVu Sans"_s},
                      {u"monospace"_s, u"DejaVu Sans Mono"_s}};
    // Declared before the two streams, which hold pointers to its strings, so that the strings
    // outlive the streams.
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = runCheck(files, format, fonts, out, err);
    return result;
}

} // namespace

// The --check command on small style sheets, in both formats, with its exit statuses.
class CheckCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // A sheet without findings prints nothing at all, not even its own name or a closing summary,
    // so empty output together with status 0 is the sign of success.
    void text_cleanFile()
    {
        const Run r = run({fixture("check-clean.css")}, CheckFormat::Text);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QString());
    }

    // One line per finding with the rule's line in the file, which has text before the
    // section; the rule after the section is no rule of the table.
    void text_findings()
    {
        const QString file = fixture("check-findings.css");
        const Run r = run({file}, CheckFormat::Text);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QString());
        // The order matters as well as the text: findings follow the rules down the file, and one
        // rule can have several, as p.icon and p.pale do with two each. That makes five lines from
        // three rules, a count that later tests on this fixture use again.
        const QStringList expected{
            file + u":7: p.icon: font-family: The browser ignores this declaration. An unquoted "
                   u"font name must be made of CSS "
                   u"identifiers (no digit at the start of a word, no punctuation but \"-\" and "
                   u"\"_\"); put the name in quotes."_s,
            file + u":7: p.icon: line-height: The browser ignores this declaration. The value "
                   u"cannot be negative."_s,
            file + u":8: p.pale: font-family: None of these fonts is installed, and no generic "
                   u"family (such as sans-serif) ends the list."_s,
            file + u":8: p.pale: color: The contrast 4.47:1 of text and background is below the "
                   u"4.5:1 that AA asks of text of this size."_s,
            file + u":9: td.small: color: The browser ignores this declaration. Not a CSS "
                   u"colour: use a colour name, #rgb, #rrggbb or "
                   u"a function such as rgb(), hsl() or oklch()."_s,
        };
        // Splitting without empty parts drops the piece after the last line break, which would
        // otherwise be a sixth entry.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), expected);
    }

    // A report far larger than one piece of output keeps every line whole and in order,
    // and the next file's lines follow it.
    void text_largeReport()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"many.css"_s);
        // Each of the 3000 rules yields exactly one finding, because #12345 has five digits and is
        // no valid colour, while the generic serif keeps font-family free of findings. The
        // expected report can therefore be built by the same count.
        constexpr int rules = 3000;
        QByteArray bytes = "/**Begin Orvanta*****************************************/\r\n"
                           "/**1.1**/\r\n/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n";
        for (int k = 0; k < rules; ++k)
            bytes += "td.cell" + QByteArray::number(k) + " {font-family:serif;color:#12345;} \r\n";
        bytes += "/**End Orvanta*****************************************/\r\n";
        {
            // The inner block closes the file before the check starts. Without it, bytes still in
            // QFile's buffer would be missing when runCheck opens the file.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        const QString findings = fixture("check-findings.css");
        const Run r = run({file, findings}, CheckFormat::Text);
        QCOMPARE(r.status, 1);
        QStringList expected;
        for (int k = 0; k < rules; ++k)
            expected.append(
                file + u":%1: td.cell%2: color: The browser ignores this declaration. Not a CSS "
                       u"colour: use a colour name, "
                       u"#rgb, #rrggbb or a function such as rgb(), hsl() or oklch()."_s.arg(k + 4)
                           .arg(k));
        // The second file's lines are taken from a check of that file alone. This shows that a
        // large report before it changes neither their text nor their line numbers.
        expected += run({findings}, CheckFormat::Text).out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), expected);
        // The split above drops empty parts and so would not notice a missing line break at the
        // very end.
        QVERIFY(r.out.endsWith(u'\n'));
    }

    // Each entry's status names how the browser draws it, with the face; none is a finding.
    void json_namesHowEachFontIsDrawn()
    {
        // The text report of the same sheet comes first, to show that a look-alike, an alias, an
        // entry without a face and a missing font are all silent there. They show up only in the
        // JSON, and its status stays 0 too.
        const Run text = run({fixture("check-faces.css")}, CheckFormat::Text, true);
        QCOMPARE(text.status, 0);
        QCOMPARE(text.out, QString());
        const Run r = run({fixture("check-faces.css")}, CheckFormat::Json, true);
        QCOMPARE(r.status, 0);
        const QJsonObject rule =
            QJsonDocument::fromJson(r.out.toUtf8()).array()[0][u"rules"_s][0].toObject();
        // The face is a QJsonValue and not a string, because an entry without a face must be a
        // JSON null; an empty string would not compare equal to it.
        const auto entry = [](const char *name, const char *status, const QJsonValue &face) {
            return QJsonObject{{u"name"_s, QString::fromUtf8(name)},
                               {u"status"_s, QString::fromUtf8(status)},
                               {u"face"_s, face}};
        };
        // The script has its look-alike under arial only, yet the entry expected to draw in
        // Liberation Sans is Helvetica. Tahoma has neither an installed font nor a match in the
        // script.
        QCOMPARE(rule[u"fonts"_s].toArray(),
                 QJsonArray({entry("Helvetica", "look-alike", u"Liberation Sans"_s),
                             entry("serif", "alias", u"DejaVu Serif"_s),
                             entry("emoji", "no-face", QJsonValue::Null),
                             entry("Tahoma", "missing", QJsonValue::Null)}));
        // "used" names the face of the first entry that has one. It is the face drawn, Liberation
        // Sans, and not the family written in the sheet, Helvetica.
        QCOMPARE(rule[u"used"_s].toString(), u"Liberation Sans"_s);
    }

    // Walks through one report of two files key by key: the clean one for the shape of an entry
    // and for values without findings, the other for findings, null contrast and sizes. The status
    // covers the whole run, so findings in the second file give 1 although the first has none.
    void json()
    {
        const QString clean = fixture("check-clean.css");
        const QString findings = fixture("check-findings.css");
        const Run r = run({clean, findings}, CheckFormat::Json);
        QCOMPARE(r.status, 1);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray files = doc.array();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0][u"file"_s].toString(), clean);
        QCOMPARE(files[1][u"file"_s].toString(), findings);

        const QJsonArray cleanRules = files[0][u"rules"_s].toArray();
        QCOMPARE(cleanRules.size(), 2);
        const QJsonObject title = cleanRules[0].toObject();
        // QJsonObject returns its keys sorted, so this fixes the set of keys and says nothing
        // about the order in which the report writes them. A key added to the report has to be
        // added here as well.
        QCOMPARE(title.keys(), QStringList({u"contrast"_s, u"findings"_s, u"fontSizePx"_s,
                                            u"fonts"_s, u"line"_s, u"selector"_s, u"used"_s}));
        QCOMPARE(title[u"selector"_s].toString(), u"h1.title"_s);
        QCOMPARE(title[u"line"_s].toInt(), 5);
        QCOMPARE(title[u"fontSizePx"_s].toDouble(), 24.0);
        QCOMPARE(title[u"used"_s].toString(), u"DejaVu Sans"_s);
        QCOMPARE(title[u"fonts"_s].toArray(),
                 QJsonArray({QJsonObject{{u"name"_s, u"DejaVu Sans"_s},
                                         {u"status"_s, u"installed"_s},
                                         {u"face"_s, u"DejaVu Sans"_s}},
                             QJsonObject{{u"name"_s, u"sans-serif"_s},
                                         {u"status"_s, u"generic"_s},
                                         {u"face"_s, u"DejaVu Sans"_s}}}));
        // At 24px the text counts as large, where AA asks for 3:1 and AAA for 4.5:1, so 16:1
        // passes both. "assumed" lists the properties whose values the verdict had to suppose;
        // here it holds the background, and for the next rule it is empty.
        const QJsonObject contrast = title[u"contrast"_s].toObject();
        QCOMPARE(contrast[u"ratio"_s].toDouble(), 16.0);
        QCOMPARE(contrast[u"large"_s].toBool(), true);
        QCOMPARE(contrast[u"aa"_s].toBool(), true);
        QCOMPARE(contrast[u"aaa"_s].toBool(), true);
        QCOMPARE(contrast[u"assumed"_s].toArray(), QJsonArray({u"background-color"_s}));
        QCOMPARE(title[u"findings"_s].toArray(), QJsonArray());

        const QJsonObject note = cleanRules[1].toObject();
        QCOMPARE(note[u"line"_s].toInt(), 6);
        // The first font of this rule is missing, so "used" has to come from a later entry, the
        // face that the script gives for serif.
        QCOMPARE(note[u"fonts"_s][0][u"status"_s].toString(), u"missing"_s);
        // isNull() is false for a key that is absent, so this also shows that "face" is written as
        // null and not left out.
        QVERIFY(note[u"fonts"_s][0][u"face"_s].isNull());
        QCOMPARE(note[u"used"_s].toString(), u"DejaVu Serif"_s);
        QCOMPARE(note[u"contrast"_s][u"assumed"_s].toArray(), QJsonArray());

        const QJsonArray rules = files[1][u"rules"_s].toArray();
        // One rule more than the text report mentions: the first has no finding, and the JSON
        // lists it all the same. That is why p.icon is found at index 1.
        QCOMPARE(rules.size(), 4);
        const QJsonObject icon = rules[1].toObject();
        QCOMPARE(icon[u"line"_s].toInt(), 7);
        QVERIFY(icon[u"contrast"_s].isNull());
        // The stored 12 is written as 12pt; a line height of -2pt as read loses its "pt" and
        // is written as -2pt again.
        QCOMPARE(icon[u"fontSizePx"_s].toDouble(), 16.0);
        // The findings come in the order of the text report, font-family first and line-height
        // second, so index 1 is the negative line height.
        const QJsonArray iconFindings = icon[u"findings"_s].toArray();
        QCOMPARE(iconFindings.size(), 2);
        QCOMPARE(iconFindings[1].toObject(),
                 (QJsonObject{
                     {u"property"_s, u"line-height"_s},
                     {u"value"_s, u"-2pt"_s},
                     {u"message"_s,
                      u"The browser ignores this declaration. The value cannot be negative."_s}}));
        const QJsonObject pale = rules[2].toObject();
        // The ratio has the same two decimals as the text report. 4.47 falls just short of 4.5, so
        // AA fails; rounded to one decimal it would read 4.5 and seem to pass.
        QCOMPARE(pale[u"contrast"_s][u"ratio"_s].toDouble(), 4.47);
        QCOMPARE(pale[u"contrast"_s][u"aa"_s].toBool(), false);
        QCOMPARE(rules[3][u"fontSizePx"_s].toDouble(), 10.0);
    }

    // A file that cannot be read is named on standard error; the others are still checked,
    // and the status is 2 even where they have findings.
    void unreadableAmongReadable_data()
    {
        QTest::addColumn<CheckFormat>("format");
        QTest::newRow("text") << CheckFormat::Text;
        QTest::newRow("json") << CheckFormat::Json;
    }
    void unreadableAmongReadable()
    {
        QFETCH(CheckFormat, format);
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"no-such-folder/none.css"_s);
        // The two unreadable paths stand second and last, one a file in a folder that does not
        // exist and one a folder itself, with readable files around them. A check that stopped at
        // the first error would lose the clean file and the second message.
        const Run r =
            run({fixture("check-findings.css"), missing, fixture("check-clean.css"), dir.path()},
                format);
        QCOMPARE(r.status, 2);
        const QStringList errors = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].startsWith(missing + u": "_s));
        QVERIFY(errors[0].contains(u"The file does not exist."_s));
        QVERIFY(errors[1].startsWith(dir.path() + u": "_s));
        QVERIFY(errors[1].contains(u"It is a folder, not a file."_s));
        if (format == CheckFormat::Text) {
            // All five lines belong to check-findings.css, since the clean sheet adds none.
            QCOMPARE(r.out.count(u'\n'), 5);
        } else {
            const QJsonArray files = QJsonDocument::fromJson(r.out.toUtf8()).array();
            // Unreadable files have no entry in the array, not even an empty one, so the clean
            // sheet, third on the command line, is at index 1.
            QCOMPARE(files.size(), 2);
            QCOMPARE(files[1][u"file"_s].toString(), fixture("check-clean.css"));
        }
        // Unreadable alone is 2 as well; a malformed section cannot be read either.
        QCOMPARE(run({missing}, format).status, 2);
        QCOMPARE(run({fixture("fifth-rule-line-fails.css")}, format).status, 2);
    }

    // The JSON report carries every text as it stands: quotes, backslashes, a tab and letters
    // beyond ASCII in a selector or a value come back unchanged from a JSON reader.
    void json_keepsEveryCharacter()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"odd.css"_s);
        // The last letter lies beyond the 16-bit range and takes two QChars, so the selector also
        // covers surrogate pairs.
        const QString selector = u"p.caf\u00e9\U0001F600"_s;
        // Stands for "x\y" in quotes, a tab and z. It is deliberately no colour: the report
        // repeats a value only in a finding, so a valid one would never show up in the output.
        const QString color = u"\"x\\y\"\tz"_s;
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write((u"/**Begin Orvanta*****************************************/\n"
                   "/**1.1**/\n"
                   "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\n"_s +
                   selector + u" {font-family:serif;color:"_s + color +
                   u";} \n/**End Orvanta*****************************************/\n"_s)
                      .toUtf8());
        // Closing writes out what QFile still buffers; out lives until the end of the test, long
        // after the check has read the file.
        out.close();
        const Run r = run({file}, CheckFormat::Json);
        QCOMPARE(r.err, QString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject rule = doc.array()[0][u"rules"_s][0].toObject();
        QCOMPARE(rule[u"selector"_s].toString(), selector);
        QCOMPARE(rule[u"findings"_s][0][u"property"_s].toString(), u"color"_s);
        QCOMPARE(rule[u"findings"_s][0][u"value"_s].toString(), color);
    }

    // The text report keeps one finding a line whatever the file is called: its name is
    // escaped as the JSON report escapes it, and so is a name on the error output. The JSON
    // report gives the name back as it stands.
    void text_escapesNamesAsTheJsonDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line break") << u"two\nlines.css"_s << u"two\\nlines.css"_s;
        QTest::newRow("carriage return") << u"a\rb.css"_s << u"a\\rb.css"_s;
        QTest::newRow("tab") << u"a\tb.css"_s << u"a\\tb.css"_s;
        QTest::newRow("other control") << u"a\u0001b.css"_s << u"a\\u0001b.css"_s;
        // Here the name holds a real backslash followed by n, not a line break. Doubling the
        // backslash keeps the two apart: this one shows as \\n, and the line break of the first
        // row as \n.
        QTest::newRow("backslash") << u"a\\nb.css"_s << u"a\\\\nb.css"_s;
        // The one character where the text report differs from JSON, which would have to write \"
        // inside a string. A text line is not enclosed in quotes, so the quote needs no escape.
        QTest::newRow("quote, as it stands") << u"say \"hi\".css"_s << u"say \"hi\".css"_s;
        QTest::newRow("plain") << u"caf\u00e9.css"_s << u"caf\u00e9.css"_s;
    }
    void text_escapesNamesAsTheJsonDoes()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        // The sheet is a copy of the findings fixture under the odd name, so its five findings are
        // known and only the name can change the output.
        QVERIFY(QFile::copy(fixture("check-findings.css"), file));
        const Run text = run({file}, CheckFormat::Text);
        QCOMPARE(text.status, 1);
        const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
        // A name printed with a raw line break would cut every finding in two and give ten pieces
        // instead of five.
        QCOMPARE(lines.size(), 5);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(dir.path() + u'/' + shown + u":"_s), qPrintable(line));

        const Run json = run({file}, CheckFormat::Json);
        // After parsing, the name must equal the real path again, not the escaped form that the
        // text report shows.
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).array()[0][u"file"_s].toString(), file);

        // The folder "gone" is never made, so reading fails for every row while the odd name still
        // ends the path. Exactly one line break shows that the error stays on a single line.
        const QString missing = dir.filePath(u"gone/"_s + name);
        const Run unreadable = run({missing}, CheckFormat::Text);
        QCOMPARE(unreadable.status, 2);
        QCOMPARE(unreadable.err.count(u'\n'), 1);
        QVERIFY2(unreadable.err.startsWith(dir.path() + u"/gone/"_s + shown + u": "_s),
                 qPrintable(unreadable.err));
    }

    // A name whose bytes are not UTF-8, as the command line reads it, names the file by
    // those bytes: the file is checked, and named with U+FFFD for each such byte.
    void nameThatIsNotText_isReadByItsBytes_data()
    {
        QTest::addColumn<CheckFormat>("format");
        QTest::newRow("text") << CheckFormat::Text;
        QTest::newRow("json") << CheckFormat::Json;
    }
    void nameThatIsNotText_isReadByItsBytes()
    {
        QFETCH(CheckFormat, format);
        QTemporaryDir dir;
        // Built as bytes, since a lone 0xE9 is not valid UTF-8 and would not survive in a QString.
        // The escape ends at the dot because that is no hexadecimal digit; a letter from a to f
        // there would be taken into it.
        const QByteArray file = QFile::encodeName(dir.path()) + "/caf\xe9.css";
        const QByteArray bytes = readBytes(fixture("check-findings.css"));
        // Made with the system's own calls, which take the name as bytes. O_EXCL makes the call
        // fail if the file already exists.
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        // Removes the file by the bytes it was made with, also when a failed comparison returns
        // early. The guard is declared after dir and so runs before the temporary folder is
        // cleared away.
        const auto removing = qScopeGuard([&file] { ::unlink(file.constData()); });
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        QCOMPARE(::close(fd), 0);
        QByteArray program("orvanta");
        QByteArray missing = QFile::encodeName(dir.path()) + "/gone\xe9.css";
        QByteArray argument = file;
        // argv needs writable characters and a null pointer at its end, hence the separate
        // QByteArrays. The count of 3 includes the program's name, which sliced(1) drops again,
        // leaving two files.
        char *argv[] = {program.data(), argument.data(), missing.data(), nullptr};
        const QStringList names = CommandLine::arguments(3, argv).sliced(1);
        // What the report prints is only a way to show the name: U+FFFD does not lead back to the
        // byte, so the file cannot be opened by this string.
        const QString shown = dir.path() + u"/caf\ufffd.css"_s;

        const Run r = run(names, format);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err,
                 dir.path() + u"/gone\ufffd.css: cannot be read: The file does not exist.\n"_s);
        if (format == CheckFormat::Text) {
            const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 5);
            QVERIFY2(lines[1].startsWith(shown + u":7: p.icon: line-height: "_s),
                     qPrintable(lines[1]));
        } else {
            const QJsonArray files = QJsonDocument::fromJson(r.out.toUtf8()).array();
            QCOMPARE(files.size(), 1);
            QCOMPARE(files[0][u"file"_s].toString(), shown);
            QCOMPARE(files[0][u"rules"_s].toArray().size(), 4);
        }
    }

    // Every number in the JSON report is a JSON number, whatever the sizes in the file: a
    // size too large to compute is null, with its finding.
    void json_sizesAreAlwaysNumbers_data()
    {
        QTest::addColumn<QString>("size");
        // The pixels of the size; NaN where there are none.
        QTest::addColumn<double>("px");
        QTest::addColumn<bool>("finding");
        // Marks rows where the report must give null. NaN never equals itself, so the test asks
        // std::isnan and does not compare.
        const double none = std::nan("");
        QTest::newRow("1e999px") << u"1e999px"_s << none << true;
        QTest::newRow("1e999 as points") << u"1e999"_s << none << true;
        // One point is 96/72 of a pixel, so this gives about 1.33e308, still below the largest
        // double of about 1.80e308. In the next row 1.7e308 would become about 2.27e308, which
        // overflows, although the number itself can be read.
        QTest::newRow("1e308pt") << u"1e308pt"_s << 1e308 * (96.0 / 72) << false;
        QTest::newRow("1.7e308pt") << u"1.7e308pt"_s << none << true;
        QTest::newRow("1e999%") << u"1e999%"_s << none << true;
        QTest::newRow("1e308in") << u"1e308in"_s << none << true;
        // A negative size is dropped whatever its magnitude, so the element keeps its default of
        // 16 pixels and the finding is about the sign.
        QTest::newRow("-1e999px, dropped") << u"-1e999px"_s << 16.0 << true;
        QTest::newRow("1e-999px") << u"1e-999px"_s << 0.0 << false;
        QTest::newRow("4.9e-324px") << u"4.9e-324px"_s << 4.9e-324 << false;
        // The only row that has neither a size nor a finding.
        QTest::newRow("1e999vw") << u"1e999vw"_s << none << false;
    }
    void json_sizesAreAlwaysNumbers()
    {
        QFETCH(QString, size);
        QFETCH(double, px);
        QFETCH(bool, finding);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"huge.css"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write((u"/**Begin Orvanta*****************************************/\n"
                   "/**1.1**/\n"
                   "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\n"
                   "p.huge {font-family:serif;font-size:"_s +
                   size + u";} \n/**End Orvanta*****************************************/\n"_s)
                      .toUtf8());
        out.close();
        const Run r = run({file}, CheckFormat::Json);
        QCOMPARE(r.status, finding ? 1 : 0);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        // JSON has no way to write infinity or NaN, so a report that printed one would already
        // fail to parse here.
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(r.out));
        const QJsonObject rule = doc.array()[0][u"rules"_s][0].toObject();
        const QJsonValue fontSize = rule[u"fontSizePx"_s];
        if (std::isnan(px)) {
            QVERIFY2(fontSize.isNull(), qPrintable(r.out));
        } else {
            QVERIFY2(fontSize.isDouble(), qPrintable(r.out));
            QCOMPARE(fontSize.toDouble(), px);
        }
        const QJsonArray findings = rule[u"findings"_s].toArray();
        QCOMPARE(findings.size(), finding ? 1 : 0);
        if (finding)
            QCOMPARE(findings[0][u"property"_s].toString(), u"font-size"_s);
    }

    // The report is of each rule's element: the size of its tag, and its contrast verdict for
    // that size. #949494 on white is 3.03:1, AA for large text only.
    void json_theRulesElement_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("px");
        QTest::addColumn<bool>("finding");
        // Headings scale the default of 16 pixels: h1 doubles it and h2 takes one and a half
        // times, 24. That is just enough for large text, where 3.03:1 passes the 3:1 of AA, so
        // neither has a finding.
        QTest::newRow("h1") << u"h1"_s << u"serif"_s << 32.0 << false;
        QTest::newRow("h2") << u"h2"_s << u"serif"_s << 24.0 << false;
        QTest::newRow("p") << u"p"_s << u"serif"_s << 16.0 << true;
        // 16 / 1.2 is about 13.33 and no round number, which is why the test compares sizes with a
        // small tolerance.
        QTest::newRow("small") << u"small"_s << u"serif"_s << 16 / 1.2 << true;
        // Browsers start from 13 pixels, not 16, when the family is monospace alone. The next row
        // has the same tag with serif and gets 16, so the family decides here and not the tag.
        QTest::newRow("code in monospace") << u"code"_s << u"monospace"_s << 13.0 << true;
        QTest::newRow("code in serif") << u"code"_s << u"serif"_s << 16.0 << true;
    }
    void json_theRulesElement()
    {
        QFETCH(QString, tag);
        QFETCH(QString, family);
        QFETCH(double, px);
        QFETCH(bool, finding);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"tags.css"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write((u"/**Begin Orvanta*****************************************/\n"
                   "/**1.1**/\n"
                   "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\n"_s +
                   tag + u".plain {font-family:"_s + family +
                   u";color:#949494;} \n"
                   "/**End Orvanta*****************************************/\n"_s)
                      .toUtf8());
        out.close();
        const Run r = run({file}, CheckFormat::Json);
        QCOMPARE(r.status, finding ? 1 : 0);
        const QJsonObject rule =
            QJsonDocument::fromJson(r.out.toUtf8()).array()[0][u"rules"_s][0].toObject();
        QVERIFY2(std::abs(rule[u"fontSizePx"_s].toDouble() - px) < 1e-9, qPrintable(r.out));
        QCOMPARE(rule[u"findings"_s].toArray().size(), finding ? 1 : 0);
    }

    // An empty list of files is not an error: the status is 0, the text report prints nothing, and
    // the JSON is read as an array without entries.
    void noFiles_isClean()
    {
        const Run text = run({}, CheckFormat::Text);
        QCOMPARE(text.status, 0);
        QCOMPARE(text.out, QString());
        const Run json = run({}, CheckFormat::Json);
        QCOMPARE(json.status, 0);
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).array(), QJsonArray());
    }
};

// No GUI application is needed, since the fonts come from the script and runCheck is called
// without a font platform.
QTEST_GUILESS_MAIN(CheckCommandTest)

#include "test_checkcommand.moc"

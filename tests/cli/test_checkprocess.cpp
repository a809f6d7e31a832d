/*
 * Checks the same sheets twice, once by calling runCheck in this process with the real fonts and a
 * platform passed in, and once by starting the built program with --check, and expects the same
 * status and the same bytes on both outputs. main() sets up the offscreen application and the
 * translations that the in-process side needs. The sheets, the program's cache and a private font
 * configuration live in one temporary folder shared by all tests, so file names must not clash.
 * Each comparison starts the program with an empty answer file and then again with the kept one.
 */
#include "checkcommand.h"
#include "qtfontcatalogue.h"
#include "qtfontplatform.h"
#include "testfiles.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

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

const QString fixtures = QStringLiteral(ORVANTA_FIXTURES);

struct Report
{
    // Stays -1 when the program does not start, crashes or runs out of time, so such a run never
    // equals a real report.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A sheet of many rules in the shapes a user writes, a few of them with the faces' own
// measures, then additional text that brings a font.
QByteArray generatedSheet(bool withFontFace, int rules = 600, bool faceUnits = true)
{
    // Line ends are CR LF, and every rule has a line of its own, so a wrong line number would show
    // up in the comparison.
    QByteArray text = "/**Begin Orvanta*****************************************/\r\n"
                      "/**1.1**/\r\n"
                      "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n";
    for (int k = 0; k < rules; ++k) {
        const QByteArray n = QByteArray::number(k);
        switch (k % 4) {
        case 0:
            text += "h1.t" + n +
                    " {font-family:Arial,Helvetica;font-size:" + QByteArray::number(8 + k % 17) +
                    "pt;font-weight:bold;color:#000080;} ";
            break;
        case 1:
            // Greys from 000000 to e0e0e0 on pale yellow, so that some pass the contrast check and
            // some fail. The padding matters where k % 15 is 0, as for k = 45: the number prints
            // as "0" and needs six digits to be a colour.
            text += "p.n" + n + " {font-family:Times New Roman;font-size:10pt;color:#" +
                    QByteArray::number(0x101010 * (k % 15), 16).rightJustified(6, '0') +
                    ";background-color:#ffffcc;} ";
            break;
        case 2:
            text += "td.s" + n + " {font-family:Verdana, Orvanta Test Sans;font-size:x-small;} ";
            break;
        default:
            // ex and ch are measured from the font itself, the height of its x and the width of
            // its 0, so these rules need the real face. em and a bare line height need only
            // numbers, and faceUnits = false keeps the sheet free of such measures.
            text += "pre.m" + n +
                    " {font-family:monospace;font-size:" + QByteArray::number(1 + k % 3) +
                    (faceUnits ? "ex;line-height:3ch;} " : "em;line-height:3;} ");
            break;
        }
        text += "\r\n";
    }
    text += "/**End Orvanta*****************************************/\r\n";
    // The rule goes after the end marker, outside the section. Its src is the full path of the
    // fixture font, because the sheet itself lies in the temporary folder.
    if (withFontFace)
        text += "@font-face {font-family: \"Orvanta Test Sans\"; "
                "src: url(" +
                (fixtures + u"/sheetfonts/fonts/test-sans.ttf"_s).toUtf8() + ");}\r\n";
    return text;
}

} // namespace

// orvanta --check as a process starts without Qt's platform and brings it up only for a
// sheet that needs it: its report is the one of a check that has the platform from the
// start.
class CheckProcessTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Returns an empty path when the file cannot be opened or written in full, which callers test
    // before using it. An older file of the same name is overwritten.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // The platform is passed in from the start, so this side never has to bring one up midway. The
    // inner block ends the streams and the platform before the texts are converted.
    static Report inProcess(const QStringList &files, CheckFormat format)
    {
        Report r;
        QString out;
        QString err;
        {
            QTextStream outStream(&out);
            QTextStream errStream(&err);
            const QtFontCatalogue fonts;
            QtFontPlatform platform;
            r.status = runCheck(files, format, fonts, outStream, errStream, &platform);
        }
        r.out = out.toUtf8();
        r.err = err.toUtf8();
        return r;
    }

    // The program as a user runs it, with a cache folder of the test's: fontconfig's answers
    // are kept there from one run to the next.
    Report asProcess(const QStringList &files, CheckFormat format,
                     const QList<std::pair<QString, QString>> &variables = {})
    {
        QStringList arguments{u"--check"_s};
        if (format == CheckFormat::Json)
            arguments << u"--format"_s << u"json"_s;
        arguments += files;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program chooses its platform itself.
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, m_dir.filePath(u"cache"_s));
        // Inserted last, so a caller can replace the cache folder set above, as
        // installedFont_isFoundByTheNextCheck does to start without answers from other tests.
        for (const auto &[name, value] : variables)
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANTA_PROGRAM), arguments);
        Report r;
        // Gives up after 60 seconds. The report returned is still the untouched one, and QProcess
        // ends a program that is still running when it is destroyed.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return r;
        r.status = process.exitCode();
        r.out = process.readAllStandardOutput();
        r.err = process.readAllStandardError();
        return r;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void sameReport_data()
    {
        QTest::addColumn<QStringList>("files");
        const QString plain = write(u"plain.css"_s, generatedSheet(false));
        const QString withFont = write(u"with-font.css"_s, generatedSheet(true));
        QVERIFY(!plain.isEmpty() && !withFont.isEmpty());
        const QString clean = fixtures + u"/check-clean.css"_s;
        const QString findings = fixtures + u"/check-findings.css"_s;
        const QString faces = fixtures + u"/check-faces.css"_s;
        const QString units = fixtures + u"/check-face-units.css"_s;
        const QString sheet = fixtures + u"/sheetfonts/sheet.css"_s;
        QTest::newRow("clean") << QStringList{clean};
        QTest::newRow("findings") << QStringList{findings};
        QTest::newRow("faces") << QStringList{faces};
        QTest::newRow("the faces' measures") << QStringList{units};
        QTest::newRow("fonts of the sheet and its imports") << QStringList{sheet};
        QTest::newRow("generated, installed fonts only") << QStringList{plain};
        QTest::newRow("generated, with a font of its own") << QStringList{withFont};
        // Large enough for the JSON report's threads, once without the faces' measures and
        // once with them at the end, which the threads leave to the program's own thread.
        const QString large = write(u"large.css"_s, generatedSheet(false, 5000, false));
        QByteArray measuredLast = generatedSheet(false, 5000, false);
        // The end marker occurs once, so this puts one rule with a font measure in front of it, as
        // the last of 5001.
        measuredLast.replace("/**End Orvanta", "pre.x {font-size:2ex;} \r\n/**End Orvanta");
        const QString lastMeasured = write(u"measured-last.css"_s, measuredLast);
        QVERIFY(!large.isEmpty() && !lastMeasured.isEmpty());
        QTest::newRow("generated, large") << QStringList{large};
        QTest::newRow("generated, large, the faces' measures last") << QStringList{lastMeasured};
        QTest::newRow("large, then needing the platform, then large")
            << QStringList{large, units, large};
        // The platform comes up after the first file has been reported.
        QTest::newRow("a plain file, then one that needs the platform")
            << QStringList{clean, plain, units, sheet, findings};
        QTest::newRow("a file that brings fonts, then plain ones")
            << QStringList{withFont, clean, plain};
        QTest::newRow("a missing file among them")
            << QStringList{clean, m_dir.filePath(u"gone.css"_s), sheet};
    }
    void sameReport()
    {
        QFETCH(QStringList, files);
        for (const CheckFormat format : {CheckFormat::Text, CheckFormat::Json}) {
            // Worked out once per format and used for both runs of the program, so the run with
            // kept answers is held to the same bytes as the one without.
            const Report expected = inProcess(files, format);
            // The first run asks fontconfig, which reads its configuration while the sheets
            // are read, and keeps its answers; the second gives the kept ones.
            QFile::remove(m_dir.filePath(u"cache/orvanta/fontconfig-answers"_s));
            for (int run = 0; run < 2; ++run) {
                const Report got = asProcess(files, format);
                QCOMPARE(got.status, expected.status);
                QCOMPARE(got.out, expected.out);
                QCOMPARE(got.err, expected.err);
            }
        }
        // Shows that the program did keep answers in the folder it was given; otherwise the second
        // run would have been no different from the first.
        QVERIFY(QFileInfo::exists(m_dir.filePath(u"cache/orvanta/fontconfig-answers"_s)));
    }

    // A font installed after a check is found by the next one, though that one has
    // answers kept from the first.
    void installedFont_isFoundByTheNextCheck()
    {
        const QString config = m_dir.filePath(u"fontconfig"_s);
        const QString fonts = config + u"/fonts"_s;
        QVERIFY(QDir().mkpath(fonts));
        // This configuration knows a single font folder, empty for now, so the fonts of the
        // machine cannot satisfy the sheet. Both paths go into one arg() call, which fills them in
        // together and leaves a percent sign inside a path alone.
        const QString xml = uR"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>
)"_s.arg(fonts, m_dir.filePath(u"fontconfig-cache"_s));
        QFile file(config + u"/fonts.conf"_s);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml.toUtf8()) > 0);
        file.close();
        for (const QString &path : {file.fileName(), fonts, config})
            QVERIFY(setTimesBack(path));
        // The font is the only one in the list and no generic follows. The check therefore has a
        // finding exactly as long as the font is not installed.
        const QString sheet = write(u"new-font.css"_s,
                                    "/**Begin Orvanta*****************************************/\r\n"
                                    "/**1.1**/\r\n"
                                    "/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/\r\n"
                                    "p.x {font-family:Orvanta Test Sans;} \r\n"
                                    "/**End Orvanta*****************************************/\r\n");
        const QList<std::pair<QString, QString>> variables = {
            {u"FONTCONFIG_FILE"_s, file.fileName()},
            {u"XDG_CACHE_HOME"_s, m_dir.filePath(u"new-font-cache"_s)}};
        const QString store = m_dir.filePath(u"new-font-cache/orvanta/fontconfig-answers"_s);

        const Report before = asProcess({sheet}, CheckFormat::Text, variables);
        QCOMPARE(before.status, 1);
        QVERIFY(before.out.contains("None of these fonts is installed"));
        // The answers of the first check must really be kept, or the later runs would have nothing
        // outdated to get past.
        QVERIFY(QFileInfo::exists(store));

        QVERIFY(QFile::copy(fixtures + u"/sheetfonts/fonts/test-sans.ttf"_s,
                            fonts + u"/test-sans.ttf"_s));
        // Copying the font in changes the folder's own modification time, so this has to come
        // after the copy.
        QVERIFY(setTimesBack(fonts));
        // The first run has to see past the answers kept from before the font came; the second
        // starts from what the first left behind and must find the font as well.
        for (int run = 0; run < 2; ++run) {
            const Report after = asProcess({sheet}, CheckFormat::Text, variables);
            QCOMPARE(after.status, 0);
            QCOMPARE(after.out, QByteArray());
        }
    }
};

// Written out because the order matters: the platform variable must be set before QGuiApplication
// is built, which reads it then. The application keeps only pointers to its translators, so both
// live here until the tests are done.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTranslator english;
    QTranslator local;
    installTranslations(app, english, local);
    CheckProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_checkprocess.moc"

/*
 * Runs runCheck on one fixture sheet with QtFontCatalogue and QtFontPlatform, and compares its
 * status and output with expectations written out here. The helper run() gathers the status and
 * both outputs into a Run, which the test methods then read: text() compares whole lines, json()
 * looks up one rule for each data row, and jsonSheetFindings() reads the list of problems with the
 * sheet's own fonts. The line numbers, selectors and file names come from sheet.css and its fonts
 * folder, so an edit of the fixture has to be matched here. Each call of run() builds its own
 * catalogue and platform.
 */
#include "checkcommand.h"
#include "qtfontcatalogue.h"
#include "qtfontplatform.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::platform;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

namespace {

const QString folder = QStringLiteral(ORVANTA_FIXTURES "/sheetfonts");
const QString sheet = folder + u"/sheet.css"_s;

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run run(CheckFormat format)
{
    const QtFontCatalogue fonts;
    QtFontPlatform platform;
    Run result;
    // The streams write into the strings of result, so result is declared before them and outlives
    // them.
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = runCheck({sheet}, format, fonts, out, err, &platform);
    return result;
}

} // namespace

// --check on a sheet that brings its own fonts, with the platform's font database.
class CheckSheetFontsTest : public QObject
{
    Q_OBJECT

private slots:
    // The rules that name a family of the sheet have nothing to say; what the sheet's
    // fonts lack stands on the line of its rule in the file.
    void text()
    {
        const Run r = run(CheckFormat::Text);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QString());
        const QString fonts = folder + u"/fonts/"_s;
        const QStringList expected{
            sheet + u":26: @font-face: src: The file "_s + fonts +
                u"missing-first.woff2 does not exist. (fonts/missing-first.woff2)"_s,
            sheet + u":34: @font-face: src: The file "_s + fonts +
                u"missing.woff2 does not exist. (fonts/missing.woff2)"_s,
            sheet + u":38: @font-face: src: This is not a font file. (fonts/not-a-font.woff2)"_s,
            sheet + u":42: @font-face: src: A remote font is not fetched. "
                    "(https://fonts.example.com/far.woff2)"_s,
            sheet + u":2: @import: url: The fonts of a remote sheet are not fetched. "
                    "(https://fonts.example.com/remote.css)"_s,
            sheet + u":12: p.gone: font-family: None of these fonts is installed, and no "
                    "generic family (such as sans-serif) ends the list."_s,
        };
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), expected);
    }

    void json_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("source");
        QTest::newRow("ttf") << u"p.sans"_s << u"sheet"_s << folder + u"/fonts/test-sans.ttf"_s;
        QTest::newRow("woff2") << u"div.bold"_s << u"sheet"_s
                               << folder + u"/fonts/test-sans-bold.woff2"_s;
        QTest::newRow("imported") << u"em.italic"_s << u"sheet"_s
                                  << folder + u"/fonts/test-serif-italic.ttf"_s;
        QTest::newRow("data") << u"code.data"_s << u"sheet"_s << u"data:"_s;
        // The empty source means that the entry must have no source key at all, not an empty one.
        QTest::newRow("missing") << u"p.gone"_s << u"missing"_s << QString();
    }
    void json()
    {
        QFETCH(QString, selector);
        QFETCH(QString, status);
        QFETCH(QString, source);
        const Run r = run(CheckFormat::Json);
        QCOMPARE(r.status, 1);
        QJsonParseError error;
        const QJsonArray files = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(files.size(), 1);
        QJsonObject rule;
        // Without a match rule stays empty, and the status comparison below fails for the row.
        for (const QJsonValue &v : files[0][u"rules"_s].toArray())
            if (v[u"selector"_s].toString() == selector)
                rule = v.toObject();
        const QJsonObject first = rule[u"fonts"_s].toArray().first().toObject();
        QCOMPARE(first[u"status"_s].toString(), status);
        // Only an entry of the sheet names a source.
        QCOMPARE(first.contains(u"source"_s), !source.isEmpty());
        QCOMPARE(first[u"source"_s].toString(), source);
        if (status == u"sheet") {
            QCOMPARE(rule[u"used"_s].toString(), first[u"face"_s].toString());
            QVERIFY(rule[u"findings"_s].toArray().isEmpty());
        }
    }

    void jsonSheetFindings()
    {
        const Run r = run(CheckFormat::Json);
        const QJsonArray files = QJsonDocument::fromJson(r.out.toUtf8()).array();
        const QJsonArray findings = files[0][u"sheetFonts"_s].toArray();
        // The text output has six findings; the one about p.gone concerns a rule, which leaves
        // four of @font-face and one of @import.
        QCOMPARE(findings.size(), 5);
        const QJsonObject fake = findings[2].toObject();
        QCOMPARE(fake[u"sheet"_s].toString(), sheet);
        QCOMPARE(fake[u"line"_s].toInt(), 38);
        QCOMPARE(fake[u"rule"_s].toString(), u"@font-face"_s);
        QCOMPARE(fake[u"family"_s].toString(), u"Orvanta Fake"_s);
        QCOMPARE(fake[u"property"_s].toString(), u"src"_s);
        QCOMPARE(fake[u"value"_s].toString(), u"fonts/not-a-font.woff2"_s);
        QCOMPARE(fake[u"message"_s].toString(), u"This is not a font file."_s);
        const QJsonObject import = findings[4].toObject();
        QCOMPARE(import[u"rule"_s].toString(), u"@import"_s);
        QCOMPARE(import[u"line"_s].toInt(), 2);
        // isNull() holds only for a JSON null, not for an absent key, so the key has to be written
        // even where an @import has no family.
        QVERIFY(import[u"family"_s].isNull());
    }
};

// Qt's font database needs a QGuiApplication, which QTEST_MAIN creates in a build with Qt Gui and
// QTEST_GUILESS_MAIN would not.
QTEST_MAIN(CheckSheetFontsTest)
#include "test_checksheetfonts.moc"

// Renders the program's windows offscreen to PNG files, for looking at the layout:
//   render-windows OUTDIR
#include "captionfont.h"
#include "documentstate.h"
#include "frmabout.h"
#include "frmfontsel.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "frmsamples.h"
#include "frmtakerules.h"
#include "frmwrite.h"
#include "programstyle.h"
#include "qtfontcatalogue.h"
#include "qtwindowsystem.h"
#include "stylerules.h"
#include "styletable.h"
#include "workedexample.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPixmap>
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

using orvanta::model::Field;

namespace {

// Showing the window and running the waiting events lets it lay itself out before grab() draws it
// into a pixmap. The window stays visible afterwards. The format follows from the ending of the
// path, and a failure is printed and returned rather than ending the run.
bool save(QWidget *w, const QString &path)
{
    w->show();
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
    return ok;
}

} // namespace

// Each block below starts with its own document state and table, so nothing carries over from one
// group of pictures to the next. Both are declared before the windows built on them and so are
// destroyed after them.
int main(int argc, char *argv[])
{
    // Must be set before QApplication is constructed, since the platform plugin is loaded there.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    // Style and font are set before any window exists, so that the windows are built and measured
    // with them.
    useProgramStyle();
    useProgramFont();
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates missing parent directories too, and does no harm if the directory is already there.
    // Its result is not needed here: without the directory the saves fail and are counted.
    QDir().mkpath(outDir);
    // Gathered with &=, which still calls save() after an earlier failure, so one bad picture does
    // not keep the others from being written.
    bool ok = true;
    // The windows as the program shows them: Qt's window system and this machine's fonts.
    QtWindowSystem windows;
    QtFontCatalogue fonts;

    {
        DocumentState doc;
        StyleTable table;
        frmMain window(doc, table, windows, fonts);
        window.load();
        ok &= save(&window, outDir + QStringLiteral("/frmMain-empty.png"));
    }
    {
        DocumentState doc;
        StyleTable table;
        frmMain window(doc, table, windows, fonts);
        window.load();
        // The rules go into the table after load(), and the window gets them through the table it
        // was constructed with.
        addWorkedExampleRules(table);
        doc.strFileTitle = QStringLiteral("site.css");
        doc.blnFileOpened = true;
        window.setFileControlsEnabled(true);
        window.showFileTitle(doc.strFileTitle);
        // The row is selected before the sort, so the picture shows where sorting leaves the
        // selection.
        table.selectRow(1);
        window.sortByColumn(1);
        ok &= save(&window, outDir + QStringLiteral("/frmMain-rules.png"));
    }
    {
        DocumentState doc;
        StyleTable table;
        // The mode is set before the editor is constructed: 1 for the picture of adding, 2 further
        // down for the one of modifying.
        doc.intStyleEditMode = 1;
        frmNewStyle editor(doc, table, windows, fonts);
        ok &= save(&editor, outDir + QStringLiteral("/frmNewStyle-add.png"));

        // Fills a wide range of fields, so that the picture of modifying shows few empty controls.
        // The sizes are bare numbers, as text.
        table.AddStyle(ruleOf(QStringLiteral("p"), QStringLiteral("note"),
                              {{Field::FontFamily, QStringLiteral("Times New Roman,Arial,serif")},
                               {Field::FontSize, QStringLiteral("10")},
                               {Field::FontWeight, QStringLiteral("bold")},
                               {Field::FontStyle, QStringLiteral("italic")},
                               {Field::FontDecoration, QStringLiteral("underline")},
                               {Field::LineHeight, QStringLiteral("14")},
                               {Field::LetterSpacing, QStringLiteral("normal")},
                               {Field::WordSpacing, QStringLiteral("2")},
                               {Field::FontColor, QStringLiteral("#ff8000")},
                               {Field::BGColor, QStringLiteral("#ffffcc")},
                               {Field::Comment, QStringLiteral("Body text of notes")}}));
        // The table of this block was empty until now, so the new rule is row 0.
        table.selectRow(0);
        doc.intStyleEditMode = 2;
        frmNewStyle modify(doc, table, windows, fonts);
        ok &= save(&modify, outDir + QStringLiteral("/frmNewStyle-modify.png"));

        // Four font entries, whose chain wraps under the sample; a size with a fraction,
        // which the file rounds; a background with alpha.
        table.AddStyle(ruleOf(
            QStringLiteral("h2"), QStringLiteral("section"),
            {{Field::FontFamily, QStringLiteral("Georgia,Liberation Serif,DejaVu Serif,serif")},
             {Field::FontSize, QStringLiteral("18")},
             {Field::FontWeight, QStringLiteral("bold")},
             {Field::FontColor, QStringLiteral("#1a3c6e")},
             {Field::BGColor, QStringLiteral("rgb(255 204 0 / 40%)")},
             {Field::Comment, QStringLiteral("Section headings")}}));
        // Counted from the end, so this does not depend on how many rules were added before. The
        // mode is still 2, so this editor too opens on a rule that exists.
        table.selectRow(table.Count() - 1);
        frmNewStyle fourFonts(doc, table, windows, fonts);
        // The field is reached by its object name. findChild() gives null for a name it does not
        // find, so a renamed field must be renamed here as well. The new text replaces the 18 of
        // the rule without changing the rule above.
        fourFonts.findChild<QLineEdit *>(QStringLiteral("txtFontSize"))
            ->setText(QStringLiteral("18.5"));
        ok &= save(&fourFonts, outDir + QStringLiteral("/frmNewStyle-fonts.png"));

        // The generic families first, in the program's face with the face each gives; names
        // in their own faces, a symbol font in the program's face; a search typed.
        frmFontSel picker(
            QStringList{QStringLiteral("Arial")},
            QStringList{QStringLiteral("Arial"), QStringLiteral("C059"), QStringLiteral("D050000L"),
                        QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                        QStringLiteral("DejaVu Serif"), QStringLiteral("P052"),
                        QStringLiteral("Standard Symbols PS"), QStringLiteral("URW Gothic"),
                        QStringLiteral("Z003"), QStringLiteral("serif"),
                        QStringLiteral("sans-serif"), QStringLiteral("cursive")},
            fonts, windows);
        // setText() emits textChanged, as typing does, but not textEdited. The letter is common
        // enough to leave several families in the list.
        picker.findChild<QLineEdit *>(QStringLiteral("txtSearch"))->setText(QStringLiteral("s"));
        ok &= save(&picker, outDir + QStringLiteral("/frmFontSel.png"));
    }
    {
        DocumentState doc;
        StyleTable table;
        frmMain window(doc, table, windows, fonts);
        window.load();
        doc.strAdditionalCSS = QStringLiteral("body {margin:0;}\r\na:hover {color:#ff0000;}\r\n"
                                              "td.small a {text-decoration:none;}\r\n");
        // The main window is shown first, as the dialog is opened from it. The text it is to show
        // was put into the document state before that.
        window.show();
        window.writeAdditionalText();
        // The dialog belongs to an open window, so it is fetched and drawn while that window is
        // still in scope.
        ok &= save(window.additionalTextDialog(), outDir + QStringLiteral("/frmWrite.png"));

        // The box names the program as it is installed, not this tool.
        VersionData version = VersionData::current();
        // The version data describes the running executable, which is this tool, so the name is
        // replaced before the box is built.
        version.executableName = QStringLiteral("orvanta");
        frmAbout about(version, windows);
        ok &= save(&about, outDir + QStringLiteral("/frmAbout.png"));

        // A sheet made elsewhere: rules that move, and one of each kind that stays.
        table.AddStyle(StyleRuleView(QStringLiteral("h1"), QStringLiteral("title")));
        // The sheet mixes plain class rules with a bare element, a descendant selector, a media
        // block and a pseudo-class. It also has sizes in em and px, a line height without a unit,
        // a short colour and a comment after a rule.
        frmTakeRules take(QStringLiteral("body {margin:0;}\r\n"
                                         "p.note {font-family:Georgia,serif;font-style:italic;}"
                                         " /* Notes */\r\n"
                                         ".lead {font-size:1.25em;line-height:1.5;}\r\n"
                                         "td.small {font-size:11px;color:#333;}\r\n"
                                         "h1.title {letter-spacing:1px;}\r\n"
                                         "nav a.current {font-weight:bold;}\r\n"
                                         "@media print {\r\n  p.note {color:black;}\r\n}\r\n"
                                         "a.more {color:#004080;}\r\n"
                                         "a:hover {color:#ff0000;}\r\n"),
                          table, windows);
        ok &= save(&take, outDir + QStringLiteral("/frmTakeRules.png"));
    }
    {
        DocumentState doc;
        StyleTable table;
        frmMain window(doc, table, windows, fonts);
        window.load();
        // The sets differ in length, from four fields to six, which a list of initializer lists
        // allows. One size is a keyword instead of a number, and that rule also puts grey text on
        // a grey close to it.
        const std::initializer_list<std::pair<Field, QString>> rules[] = {
            {{Field::FontFamily, QStringLiteral("DejaVu Serif,Georgia,serif")},
             {Field::FontSize, QStringLiteral("20")},
             {Field::FontWeight, QStringLiteral("bold")},
             {Field::FontColor, QStringLiteral("#000080")}},
            {{Field::FontFamily, QStringLiteral("DejaVu Sans,Arial,sans-serif")},
             {Field::FontSize, QStringLiteral("14")},
             {Field::FontColor, QStringLiteral("#804000")},
             {Field::FontDecoration, QStringLiteral("underline")}},
            {{Field::FontFamily, QStringLiteral("DejaVu Serif,serif")},
             {Field::FontSize, QStringLiteral("10")},
             {Field::FontStyle, QStringLiteral("italic")},
             {Field::LineHeight, QStringLiteral("16")},
             {Field::FontColor, QStringLiteral("#333333")},
             {Field::BGColor, QStringLiteral("#ffffcc")}},
            {{Field::FontFamily, QStringLiteral("DejaVu Sans Mono,monospace")},
             {Field::FontSize, QStringLiteral("10")},
             {Field::LetterSpacing, QStringLiteral("1")},
             {Field::BGColor, QStringLiteral("#eeeeee")}},
            {{Field::FontFamily, QStringLiteral("Verdana,sans-serif")},
             {Field::FontSize, QStringLiteral("x-small")},
             {Field::FontColor, QStringLiteral("#999999")},
             {Field::BGColor, QStringLiteral("#aaaaaa")}},
            {{Field::FontFamily, QStringLiteral("DejaVu Sans,sans-serif")},
             {Field::FontSize, QStringLiteral("12")},
             {Field::FontWeight, QStringLiteral("bold")},
             {Field::FontDecoration, QStringLiteral("line-through")},
             {Field::FontColor, QStringLiteral("#c00000")}},
        };
        // Runs parallel to the rules above: entry k here names rule k there, so p.note at index 2
        // gets the italic text with a line height of 16. A rule added above needs its selector at
        // the same position.
        const std::pair<const char16_t *, const char16_t *> selectors[] = {
            {u"h1", u"title"},    {u"a", u"link"},   {u"p", u"note"},
            {u"code", u"sample"}, {u"td", u"small"}, {u"span", u"removed"}};
        // The loop is bounded by the rules alone, so the selectors must be at least as many.
        for (size_t k = 0; k < std::size(rules); ++k)
            table.AddStyle(ruleOf(QString::fromUtf16(selectors[k].first),
                                  QString::fromUtf16(selectors[k].second), rules[k]));
        doc.strFileTitle = QStringLiteral("site.css");
        doc.blnFileOpened = true;
        window.setFileControlsEnabled(true);
        window.showFileTitle(doc.strFileTitle);
        window.show();
        // Opened after the rules, the title and the file controls are in place, so the specimen
        // starts from a filled table.
        window.showSpecimen();
        // Selected once the specimen is open, so the picture includes whatever the specimen does
        // when the selection changes.
        table.selectRow(2);
        frmSpecimen *specimen = window.specimenWindow();
        // At 96 dpi, with 15 twips to the pixel, this is 640 by 360 pixels. The size is set before
        // save(), which draws the window as large as it is then.
        specimen->resize(Twips::toPixelsX(specimen, 9600), Twips::toPixelsY(specimen, 5400));
        ok &= save(specimen, outDir + QStringLiteral("/frmSampleSheet.png"));
    }
    // One failed picture is enough for exit code 1, though the others have been written.
    return ok ? 0 : 1;
}

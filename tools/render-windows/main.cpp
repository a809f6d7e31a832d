// Renders the program's windows offscreen to PNG files, for looking at the layout:
//   render-windows OUTDIR
#include "captionfont.h"
#include "documentstate.h"
#include "frmabout.h"
#include "frmfontsel.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "frmwrite.h"
#include "stylerules.h"
#include "styletable.h"
#include "windowtestsystem.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

using orvanta::Field;

namespace {

bool save(QWidget *w, const QString &path)
{
    w->show();
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    useProgramFont();
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);
    bool ok = true;

    {
        DocumentState doc;
        StyleTable table;
        WindowTestSystem windows;
        frmMain window(doc, table, windows);
        windows.window = &window;
        window.load();
        ok &= save(&window, outDir + QStringLiteral("/frmMain-empty.png"));
    }
    {
        DocumentState doc;
        StyleTable table;
        WindowTestSystem windows;
        frmMain window(doc, table, windows);
        windows.window = &window;
        window.load();
        table.AddStyle(ruleOf(QStringLiteral("h1"), QStringLiteral("title"),
                              {{Field::FontFamily, QStringLiteral("Arial,Helvetica")},
                               {Field::FontSize, QStringLiteral("18")},
                               {Field::FontWeight, QStringLiteral("bold")},
                               {Field::FontColor, QStringLiteral("#000080")},
                               {Field::Comment, QStringLiteral("Page title")}}));
        table.AddStyle(ruleOf(QStringLiteral("p"), QStringLiteral("note"),
                              {{Field::FontFamily, QStringLiteral("Times New Roman")},
                               {Field::FontSize, QStringLiteral("10")},
                               {Field::FontStyle, QStringLiteral("italic")},
                               {Field::FontDecoration, QStringLiteral("underline")},
                               {Field::LineHeight, QStringLiteral("14")},
                               {Field::LetterSpacing, QStringLiteral("normal")},
                               {Field::WordSpacing, QStringLiteral("2")},
                               {Field::FontColor, QStringLiteral("#333333")},
                               {Field::BGColor, QStringLiteral("#ffffcc")}}));
        table.AddStyle(ruleOf(QStringLiteral("td"), QStringLiteral("small"),
                              {{Field::FontFamily, QStringLiteral("Verdana")},
                               {Field::FontSize, QStringLiteral("x-small")},
                               {Field::Comment, QStringLiteral("Table cells")}}));
        doc.strFileTitle = QStringLiteral("site.css");
        doc.blnFileOpened = true;
        window.setFileControlsEnabled(true);
        window.showFileTitle(doc.strFileTitle);
        table.selectRow(1);
        window.sortByColumn(1);
        ok &= save(&window, outDir + QStringLiteral("/frmMain-rules.png"));
    }
    {
        DocumentState doc;
        StyleTable table;
        WindowTestSystem windows;
        doc.intStyleEditMode = 1;
        frmNewStyle editor(doc, table, windows);
        ok &= save(&editor, outDir + QStringLiteral("/frmNewStyle-add.png"));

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
        table.selectRow(0);
        doc.intStyleEditMode = 2;
        frmNewStyle modify(doc, table, windows);
        ok &= save(&modify, outDir + QStringLiteral("/frmNewStyle-modify.png"));

        frmFontSel picker(QStringList{QStringLiteral("Arial")},
                          QStringList{QStringLiteral("Arial"), QStringLiteral("Courier New"),
                                      QStringLiteral("DejaVu Sans"), QStringLiteral("Georgia"),
                                      QStringLiteral("Tahoma"), QStringLiteral("Times New Roman"),
                                      QStringLiteral("Verdana")},
                          windows);
        ok &= save(&picker, outDir + QStringLiteral("/frmFontSel.png"));
    }
    {
        DocumentState doc;
        StyleTable table;
        WindowTestSystem windows;
        frmMain window(doc, table, windows);
        windows.window = &window;
        window.load();
        doc.strAdditionalCSS = QStringLiteral("body {margin:0;}\r\na:hover {color:#ff0000;}\r\n"
                                              "td.small a {text-decoration:none;}\r\n");
        window.show();
        window.writeAdditionalText();
        ok &= save(window.additionalTextDialog(), outDir + QStringLiteral("/frmWrite.png"));

        // The box names the program as it is installed, not this tool.
        VersionData version = VersionData::current();
        version.executableName = QStringLiteral("orvanta");
        frmAbout about(version, windows);
        ok &= save(&about, outDir + QStringLiteral("/frmAbout.png"));
    }
    return ok ? 0 : 1;
}

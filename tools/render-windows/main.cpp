// Renders the program's windows offscreen to PNG files, for looking at the layout:
//   render-windows OUTDIR
#include "captionfont.h"
#include "documentstate.h"
#include "frmabout.h"
#include "frmfontsel.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "frmwrite.h"
#include "styletable.h"
#include "windowtestsystem.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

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
        table.AddStyle(QStringLiteral("h1"), QStringLiteral("title"),
                       QStringLiteral("Arial,Helvetica"), QStringLiteral("18"),
                       QStringLiteral("bold"), {}, {}, {}, {}, {}, QStringLiteral("#000080"), {},
                       QStringLiteral("Page title"));
        table.AddStyle(QStringLiteral("p"), QStringLiteral("note"),
                       QStringLiteral("Times New Roman"), QStringLiteral("10"), {},
                       QStringLiteral("italic"), QStringLiteral("underline"), QStringLiteral("14"),
                       QStringLiteral("normal"), QStringLiteral("2"), QStringLiteral("#333333"),
                       QStringLiteral("#ffffcc"), {});
        table.AddStyle(QStringLiteral("td"), QStringLiteral("small"), QStringLiteral("Verdana"),
                       QStringLiteral("x-small"), {}, {}, {}, {}, {}, {}, {}, {},
                       QStringLiteral("Table cells"));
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

        table.AddStyle(QStringLiteral("p"), QStringLiteral("note"),
                       QStringLiteral("Times New Roman,Arial,serif"), QStringLiteral("10"),
                       QStringLiteral("bold"), QStringLiteral("italic"),
                       QStringLiteral("underline"), QStringLiteral("14"), QStringLiteral("normal"),
                       QStringLiteral("2"), QStringLiteral("#ff8000"), QStringLiteral("#ffffcc"),
                       QStringLiteral("Body text of notes"));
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

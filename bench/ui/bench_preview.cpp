// How fast the style editor's preview follows a keystroke:
//   bench_preview [--runs N] [--kb K]
// The editor opens on the largest rule that a style sheet holds in practice: a font list of
// 60 families (58 of them not installed), every property set, a sample text of about 2,700
// characters. Then N keystrokes (200 by default) go into the Font Size box, a digit and a
// backspace in turns, and each is timed from the key press until the preview has painted:
// the rule read from the controls, checked, turned into a style and drawn, with the panel's
// texts under it. The median and the slowest. With --kb K the font list is instead one of K
// kilobytes (the long values of bench_longvalues, which no site writes), for comparison.
#include "benchoptions.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmnewstyle.h"
#include "qtfontcatalogue.h"
#include "stylerules.h"
#include "stylesample.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <vector>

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

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString fontList(int kilobytes)
{
    QStringList families;
    if (kilobytes <= 0) {
        for (int i = 0; i < 58; ++i)
            families << QStringLiteral("Not Installed Family %1").arg(i);
    } else {
        qsizetype size = 0;
        for (int i = 0; size < qsizetype(kilobytes) * 1024; ++i) {
            families << QStringLiteral("Arial Narrow %1").arg(i);
            size += families.last().size() + 1;
        }
    }
    families << QStringLiteral("DejaVu Serif") << QStringLiteral("serif");
    return families.join(u',');
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = commandLineOption(args, "--runs", 200);
    const int kilobytes = commandLineOption(args, "--kb", 0);

    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    // This machine's fonts, as the program sees them.
    const QtFontCatalogue screen;
    windows.catalogue.installed = QFontDatabase::families();
    for (const QString &generic : FontCatalogue::genericFamilies())
        windows.catalogue.generics.insert(generic, screen.genericFace(generic));

    table.AddStyle(ruleOf(QStringLiteral("p"), QStringLiteral("largest"),
                          {{Field::FontFamily, fontList(kilobytes)},
                           {Field::FontSize, QStringLiteral("14")},
                           {Field::FontWeight, QStringLiteral("bold")},
                           {Field::FontStyle, QStringLiteral("italic")},
                           {Field::FontDecoration, QStringLiteral("underline")},
                           {Field::LineHeight, QStringLiteral("21")},
                           {Field::LetterSpacing, QStringLiteral("1")},
                           {Field::WordSpacing, QStringLiteral("3")},
                           {Field::FontColor, QStringLiteral("#333366")},
                           {Field::BGColor, QStringLiteral("#ffffcc")},
                           {Field::Comment, QStringLiteral("the largest rule")}}));
    table.selectRow(0);
    doc.intStyleEditMode = 2;
    frmNewStyle editor(doc, table, windows, windows.catalogue);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        qFatal("the editor did not show");
    auto *sampleText = editor.findChild<QLineEdit *>(QStringLiteral("txtSampleText"));
    QString text;
    while (text.size() < 2700)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789. ");
    sampleText->setText(text);
    auto *size = editor.findChild<QLineEdit *>(QStringLiteral("txtFontSize"));
    size->setFocus();
    size->end(false);
    QApplication::processEvents();

    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(size, k % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
        editor.preview()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    QTextStream(stdout) << "preview per keystroke, font list of " << fontList(kilobytes).size()
                        << " characters, " << runs << " keystrokes: median " << median(times)
                        << " ms, slowest " << *std::max_element(times.begin(), times.end())
                        << " ms\n";
    return 0;
}

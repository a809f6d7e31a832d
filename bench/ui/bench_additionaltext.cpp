// How the additional text dialog keeps up with long texts:
//   bench_additionaltext [--mb M] [--keys N]
// For a text of one M-megabyte line (an embedded font as a data: address), a text of M
// megabytes in many short lines and a text of a few hundred lines: the dialog's opening, the
// longest step of the event loop while its box fills, the whole fill, and the time per
// character typed into the middle of the text (the key, the layout and the repaint). OK's
// text is checked to be the text with the typed characters in place.
#include "benchoptions.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmmain.h"
#include "frmwrite.h"
#include "styletable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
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

namespace {

double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One line: a font embedded as a base64 data: address, as a style sheet carries it.
QString dataAddressLine(qsizetype size)
{
    const QString head =
        QStringLiteral("@font-face {font-family:Embedded;src:url(data:font/woff2;base64,");
    const QString tail = QStringLiteral(") format('woff2');}");
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QString text = head;
    text.reserve(size);
    quint32 x = 2463534242u;
    while (text.size() < size - tail.size()) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        text += QLatin1Char(digits[x % 64]);
    }
    return text + tail;
}

QString styleLines(qsizetype size)
{
    QString text;
    text.reserve(size + 100);
    for (int k = 0; text.size() < size; ++k)
        text += QStringLiteral("p.note%1 {margin:0 0 %2px 0; font-family:Georgia,serif;} "
                               "/* note %3 */\r\n")
                    .arg(k)
                    .arg(k % 17)
                    .arg(k * 7919 % 1000);
    return text;
}

struct Figures
{
    double show = 0;
    double longestStep = 0;
    double fill = 0;
    double keyMedian = 0;
    double keyLongest = 0;
    bool exact = false;
};

Figures measure(frmMain &window, DocumentState &doc, const QString &text, int keys)
{
    Figures f;
    doc.strAdditionalCSS = text;
    frmWrite *dialog = nullptr;
    f.show = msOf([&] {
        window.writeAdditionalText();
        dialog = window.additionalTextDialog();
        QApplication::processEvents();
    });
    AdditionalTextEdit *box = dialog->body();
    f.longestStep = f.show;
    f.fill = f.show + msOf([&] {
                 while (box->isLoading())
                     f.longestStep =
                         std::max(f.longestStep, msOf([] { QApplication::processEvents(); }));
                 QApplication::processEvents();
             });

    // The cursor in the middle of the text, then characters typed one at a time, each
    // drawn before the next.
    dialog->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(box->document()->characterCount() / 2);
    box->setTextCursor(cursor);
    QApplication::processEvents();
    std::vector<double> times;
    for (int k = 0; k < keys; ++k) {
        times.push_back(msOf([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_AsciiTilde, Qt::NoModifier,
                            QStringLiteral("~"));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_AsciiTilde, Qt::NoModifier,
                              QStringLiteral("~"));
            QApplication::sendEvent(box, &release);
            QApplication::processEvents();
        }));
    }
    std::sort(times.begin(), times.end());
    f.keyMedian = times[times.size() / 2];
    f.keyLongest = times.back();

    dialog->accept();
    QApplication::processEvents();
    const QString typed(keys, QLatin1Char('~'));
    const qsizetype at = doc.strAdditionalCSS.indexOf(typed);
    f.exact = at >= 0 && doc.strAdditionalCSS.size() == text.size() + keys &&
              QStringView(doc.strAdditionalCSS).first(at) == QStringView(text).first(at) &&
              QStringView(doc.strAdditionalCSS).sliced(at + keys) == QStringView(text).sliced(at);
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int mb = commandLineOption(args, "--mb", 8);
    const int keys = std::max(1, commandLineOption(args, "--keys", 40));

    DocumentState doc;
    StyleTable table;
    FakeWindowSystem windows;
    frmMain window(doc, table, windows, windows.catalogue);
    window.load();
    window.show();
    QApplication::processEvents();

    const qsizetype size = qsizetype(mb) * 1024 * 1024;
    const struct
    {
        QString name;
        QString text;
    } cases[] = {
        {QStringLiteral("one line of %1 MB (data: address)").arg(mb), dataAddressLine(size)},
        {QStringLiteral("%1 MB in lines of 80 characters").arg(mb), styleLines(size)},
        {QStringLiteral("typical, 300 lines"), styleLines(300 * 80)},
    };
    QTextStream out(stdout);
    out << "characters typed per text: " << keys << "\n";
    bool allExact = true;
    for (const auto &c : cases) {
        const Figures f = measure(window, doc, c.text, keys);
        allExact &= f.exact;
        out << c.name << " (" << c.text.size() << " characters)\n"
            << QStringLiteral("  dialog shown                  %1 ms\n").arg(f.show, 8, 'f', 1)
            << QStringLiteral("  longest event-loop step       %1 ms (target < 100)\n")
                   .arg(f.longestStep, 8, 'f', 1)
            << QStringLiteral("  filled, in all                %1 ms\n").arg(f.fill, 8, 'f', 1)
            << QStringLiteral("  per typed character, median   %1 ms (target < 50)\n")
                   .arg(f.keyMedian, 8, 'f', 1)
            << QStringLiteral("  per typed character, longest  %1 ms\n")
                   .arg(f.keyLongest, 8, 'f', 1)
            << "  OK gives the text with the typed characters in place: "
            << (f.exact ? "yes" : "NO") << "\n";
        out.flush();
    }
    return allExact ? 0 : 1;
}

// Where a browser draws an overline, against where a sample draws it: Debian's chromium,
// headless and without a network, takes a picture of blocks and a table's header cell with an
// overline over a background, and the test draws the same blocks as samples. The faces are
// the generic families, which chromium and Qt take from the same fontconfig.
#include "computedstyle.h"
#include "qtfontcatalogue.h"
#include "stylesample.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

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

struct Block
{
    QString family;
    int pixels;
    qreal lineHeight; // in ems; 0 for normal
    QPoint at;        // the block's top left in the page
};

const QColor background(0xee, 0xee, 0xff);

QList<Block> blocks()
{
    QList<Block> list;
    int y = 20;
    for (const QString &family : {u"serif"_s, u"sans-serif"_s, u"monospace"_s}) {
        for (const int pixels : {12, 18, 24, 40}) {
            for (const qreal lineHeight : {0.0, 1.0, 2.0, 3.0}) {
                list.append(Block{family, pixels, lineHeight, QPoint(20, y)});
                y += pixels * 3 + 20;
            }
        }
    }
    return list;
}

// The rows of an area that hold the overline's red, and those of the background.
struct Rows
{
    std::optional<int> firstRed, lastRed, firstBackground;
};

Rows rowsIn(const QImage &image, const QRect &area)
{
    Rows rows;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        bool red = false;
        bool filled = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red |= c.red() > 200 && c.green() < 80 && c.blue() < 80;
            filled |= c.rgb() == background.rgb();
        }
        if (red) {
            if (!rows.firstRed)
                rows.firstRed = y;
            rows.lastRed = y;
        }
        if (filled && !rows.firstBackground)
            rows.firstBackground = y;
    }
    return rows;
}

QString css(qreal lineHeight)
{
    return lineHeight > 0 ? QString::number(lineHeight) : u"normal"_s;
}

} // namespace

class BrowserOverlineTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QImage m_page;
    QRect m_headerCell;

    // The picture chromium takes of the page.
    QImage screenshot(const QString &page, const QSize &window, QString *failure)
    {
        const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
        if (chromium.isEmpty()) {
            *failure =
                u"chromium is not installed; ./dev test installs it (Debian package chromium)"_s;
            return {};
        }
        QTemporaryDir profile;
        const QString picture = m_dir.filePath(u"page.png"_s);
        QProcess browser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, profile.path());
        env.insert(u"XDG_CONFIG_HOME"_s, profile.filePath(u"config"_s));
        env.insert(u"XDG_CACHE_HOME"_s, profile.filePath(u"cache"_s));
        browser.setProcessEnvironment(env);
        browser.start(chromium,
                      {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                       u"--disable-dev-shm-usage"_s, u"--no-first-run"_s,
                       u"--no-default-browser-check"_s, u"--disable-extensions"_s,
                       u"--disable-background-networking"_s, u"--disable-sync"_s, u"--mute-audio"_s,
                       u"--user-data-dir="_s + profile.filePath(u"profile"_s),
                       u"--proxy-server=127.0.0.1:9"_s, u"--host-resolver-rules=MAP * ~NOTFOUND"_s,
                       u"--force-device-scale-factor=1"_s, u"--hide-scrollbars"_s,
                       u"--window-size=%1,%2"_s.arg(window.width()).arg(window.height()),
                       u"--screenshot="_s + picture, QUrl::fromLocalFile(page).toString()});
        // The wait is for its end, not a guess at how long it takes on a loaded machine.
        if (!browser.waitForFinished(240000) || browser.exitStatus() != QProcess::NormalExit ||
            browser.exitCode() != 0) {
            browser.kill();
            browser.waitForFinished();
            *failure = u"chromium failed: "_s +
                       QString::fromUtf8(browser.readAllStandardError().right(2000));
            return {};
        }
        QImage image(picture);
        if (image.isNull())
            *failure = u"chromium took no picture"_s;
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // The block drawn as a sample, at the same place of an image of the page's grey.
    static QImage sample(const Block &block, const QSize &size)
    {
        SampleStyle style;
        // The faces the engine says the browser draws the generic family with.
        static const QtFontCatalogue fonts;
        style.families = computeStyle({{u"font-family"_s, block.family}}, fonts).families;
        style.pixelSize = block.pixels;
        if (block.lineHeight > 0)
            style.lineHeight = block.lineHeight * block.pixels;
        style.decorationLines = SampleStyle::Overline;
        style.decorationColor = QColor(Qt::red);
        style.backgroundColor = background;
        const SampleLayout layout(style);
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x80, 0x80, 0x80));
        QPainter painter(&image);
        const QString text = u"HHHH"_s;
        layout.paint(painter, QRectF(block.at, QSizeF(200, layout.size(text, 200).height())), text);
        return image;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString html = u"<!doctype html><html><head><style>"
                       "body { margin: 0; background: #808080; }"
                       "div, table { position: absolute; }"
                       "div { width: 200px; white-space: nowrap; }"
                       ".o { text-decoration: overline; text-decoration-color: #ff0000;"
                       " background-color: #eeeeff; color: #000000; }"
                       "</style></head><body>\n"_s;
        int bottom = 0;
        for (const Block &b : blocks()) {
            html += u"<div class=\"o\" style=\"left: %1px; top: %2px; font-family: %3;"
                    " font-size: %4px; line-height: %5\">HHHH</div>\n"_s.arg(b.at.x())
                        .arg(b.at.y())
                        .arg(b.family)
                        .arg(b.pixels)
                        .arg(css(b.lineHeight));
            bottom = b.at.y() + b.pixels * 3;
        }
        // A header cell as a page shows it, with the padding a browser gives it.
        m_headerCell = QRect(20, bottom + 40, 200, 60);
        html += u"<table style=\"left: %1px; top: %2px\"><tr><th class=\"o\""
                " style=\"font-family: monospace; font-size: large\">HHHH</th></tr></table>\n"_s
                    .arg(m_headerCell.left())
                    .arg(m_headerCell.top());
        html += u"</body></html>\n"_s;
        const QString page = m_dir.filePath(u"overline.html"_s);
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
        file.close();
        QString failure;
        m_page = screenshot(page, QSize(300, m_headerCell.bottom() + 40), &failure);
        QVERIFY2(!m_page.isNull(), qPrintable(failure));
    }

    // Where the line box leaves room above the text, the sample's overline has the
    // browser's rows; where the browser's stands above the block, outside its background,
    // the sample's lies on the block's top edge, where nothing else would show it.
    void overline_standsWhereTheBrowserDrawsIt_data()
    {
        QTest::addColumn<int>("index");
        const QList<Block> all = blocks();
        for (int k = 0; k < all.size(); ++k) {
            const Block &b = all[k];
            QTest::newRow(qPrintable(
                u"%1 %2px, line height %3"_s.arg(b.family).arg(b.pixels).arg(css(b.lineHeight))))
                << k;
        }
    }
    void overline_standsWhereTheBrowserDrawsIt()
    {
        QFETCH(int, index);
        const Block block = blocks().at(index);
        const QRect area(block.at.x(), block.at.y() - 10, 200, block.pixels * 3 + 20);
        const Rows browser = rowsIn(m_page, area);
        const Rows drawn = rowsIn(sample(block, m_page.size()), area);
        QVERIFY(browser.firstRed && drawn.firstRed);
        QCOMPARE(browser.firstBackground, std::optional<int>(block.at.y()));
        QCOMPARE(drawn.firstBackground, std::optional<int>(block.at.y()));
        if (*browser.firstRed >= block.at.y()) {
            // The lines' bottom edges agree; their thickness is the font's own here, a
            // tenth of the size in chromium.
            QCOMPARE(*drawn.lastRed, *browser.lastRed);
        } else {
            // Above the block, but for the part of a row that its smoothed edge may colour
            // (Liberation Serif at 40 px).
            QVERIFY2(*browser.lastRed <= block.at.y(), "above the block");
            QCOMPARE(*drawn.firstRed, block.at.y());
        }
    }

    // In a table's header cell, the case of a page's th, the browser's overline lies on the
    // top edge of the cell's background, in its padding.
    void headerCell_showsTheOverlineOnTheBackgroundsTopEdge()
    {
        const Rows cell = rowsIn(m_page, m_headerCell);
        QVERIFY(cell.firstRed && cell.firstBackground);
        QCOMPARE(*cell.firstRed, *cell.firstBackground);
    }
};

QTEST_MAIN(BrowserOverlineTest)
#include "test_browser_overline.moc"

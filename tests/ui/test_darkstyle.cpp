/*
 * Opens the real windows under styles and palettes other than the default and measures whether
 * their text can be read. Both tests are data-driven: a row sets the application's palette, and
 * for the field test its style too, open() builds and shows one window, and the test then measures
 * a field's geometry or the pixels of a list row. Style and palette belong to the whole
 * application, so initTestCase() notes the starting style and cleanup() puts it back after each
 * row. The document, style table and fake window system are new for each row.
 */
#include "captionfont.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmfontsel.h"
#include "frmmain.h"
#include "frmnewstyle.h"
#include "frmwrite.h"
#include "styletable.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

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

// Stands in for the desktop's styles that frame a text box more widely than Fusion does,
// as Adwaita does.
class WideFrameStyle : public QProxyStyle
{
public:
    WideFrameStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // Only the frame width differs from Fusion; other metrics pass through, so a failure under
        // this style points to the frame.
        if (metric == PM_DefaultFrameWidth)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// "wide frames" is this test's own name and not one that QStyleFactory knows, so it is caught
// before the factory is asked. QApplication takes ownership of the style it is given.
void useStyle(const QString &name)
{
    if (name == u"wide frames")
        QApplication::setStyle(new WideFrameStyle);
    else
        QApplication::setStyle(QStyleFactory::create(name));
}

// A dark palette as the desktop's dark styles give it: light text on a dark base.
QPalette darkPalette()
{
    QPalette dark(QColor(0x35, 0x35, 0x35));
    // setColor() without a colour group sets the role for active, inactive and disabled widgets
    // alike, so a disabled control has these colours too.
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2c));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// Relative luminance, from 0 for black to 1 for white: each channel's gamma is undone first, then
// the channels are weighted by how bright the eye sees them.
double luminance(QColor c)
{
    const auto linear = [](double v) {
        // Near black the curve is a straight line; both branches give about 0.00304 at the
        // threshold, so there is no jump between them.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    c = c.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The contrast ratio of two colours as readability guidelines measure it: 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value as numerator makes the order of the arguments irrelevant. Black and
    // white give 1.05 / 0.05 = 21, equal colours give 1, and the 0.05 keeps black from dividing by
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The windows read well in the desktop's other styles too: dark palettes, wider frames.
class DarkStyleTest : public QObject
{
    Q_OBJECT

private:
    QString m_style;
    // These must outlive the window under test, which is handed references to them. The window is
    // a local of the test function, so it is gone before init() replaces them.
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;

    // Returns the window already exposed. Failures end the program through qFatal(), because
    // QVERIFY returns without a value and cannot be used in a function that has a result. The
    // fonts matter to the editor and the picker only.
    std::unique_ptr<QWidget> open(const QString &window, const QStringList &fonts = {})
    {
        std::unique_ptr<QWidget> shown;
        if (window == u"frmMain") {
            // Held by its own type at first, because load() is called on it before it is handed
            // over as a plain QWidget.
            auto *main = new frmMain(*m_doc, *m_table, *m_windows, m_windows->catalogue);
            main->load();
            shown.reset(main);
        } else if (window == u"frmNewStyle") {
            m_doc->intStyleEditMode = 1;
            shown =
                std::make_unique<frmNewStyle>(*m_doc, *m_table, *m_windows, m_windows->catalogue);
            // The editor's entries go straight into its list after it is built, whereas the picker
            // takes them through its constructor.
            auto *list = shown->findChild<QListWidget *>(u"lstFontFamily"_s);
            list->addItems(fonts);
        } else if (window == u"frmFontSel") {
            shown = std::make_unique<frmFontSel>(QStringList(), fonts, m_windows->catalogue,
                                                 *m_windows);
        } else if (window == u"frmWrite") {
            shown = std::make_unique<frmWrite>(*m_doc, *m_windows, nullptr);
        }
        if (!shown)
            qFatal("no window %s", qPrintable(window));
        shown->show();
        // Measuring and grabbing wait until the window is really on screen, when its layout and
        // style have been applied.
        if (!QTest::qWaitForWindowExposed(shown.get()))
            qFatal("%s did not show", qPrintable(window));
        return shown;
    }

private slots:
    void initTestCase()
    {
        useProgramFont();
        // Noted before any row changes the style, so that cleanup() has a name to go back to.
        m_style = QApplication::style()->name();
    }

    void init()
    {
        m_windows = std::make_unique<FakeWindowSystem>();
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
    }

    void cleanup()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        // The palette is asked of the style just restored, so this has to follow setStyle(). The
        // check comes last, so that its failure cannot leave a dark palette to the next row.
        QApplication::setPalette(QApplication::style()->standardPalette());
        QCOMPARE(m_windows->unexpected, 0);
    }

    // Each single-line field shows its font's full height, descenders included, at the
    // height its window's layout gives it, in a style with wide frames as in the default.
    void singleLineFields_holdTheirFontsHeight_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QRect>("place");
        const std::pair<const char *, const LayoutTable &> windows[] = {
            {"frmMain", frmMain::layoutTable()},
            {"frmNewStyle", frmNewStyle::layoutTable()},
            {"frmFontSel", frmFontSel::layoutTable()},
            {"frmWrite", frmWrite::layoutTable()},
        };
        // The rows come from the windows' own layout tables: a text box added to a table is tested
        // in both styles without a change here.
        for (const char *style : {"Fusion", "wide frames"}) {
            for (const auto &[window, table] : windows) {
                for (const LayoutRow &row : table) {
                    if (row.kind == ControlKind::TextBox)
                        QTest::addRow("%s, %s %s", style, window, qPrintable(row.name))
                            << QString::fromLatin1(style) << QString::fromLatin1(window) << row.name
                            << row.twips;
                }
            }
        }
    }
    void singleLineFields_holdTheirFontsHeight()
    {
        QFETCH(QString, style);
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QRect, place);
        useStyle(style);
        QApplication::setPalette(darkPalette());
        const std::unique_ptr<QWidget> shown = open(window);
        auto *box = shown->findChild<QLineEdit *>(field);
        QVERIFY(box);
        // The field keeps the place its window's layout gives it.
        QCOMPARE(box->height(), Twips::toPixels(shown.get(), place).height());
        // The rectangle QLineEdit draws its text in, and clips it to.
        QStyleOptionFrame option;
        // Filled in by hand because QLineEdit keeps its own initStyleOption() protected. The
        // field's style is asked, not the application's, so a style set on the field itself
        // counts.
        option.initFrom(box);
        option.rect = box->rect();
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        option.state |= QStyle::State_Sunken;
        // A frame takes its width at both top and bottom: a box 19 pixels high with frames of 4
        // keeps 11 for its text. The margins the field adds for itself come off as well.
        const QRect text = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
        const QFontMetrics metrics = box->fontMetrics();
        QVERIFY2(text.height() >= metrics.ascent() + metrics.descent(),
                 qPrintable(u"%1 px for a font of %2 + %3 px"_s.arg(text.height())
                                .arg(metrics.ascent())
                                .arg(metrics.descent())));
    }

    // The font entries of the editor and the picker are drawn in the palette's text
    // colour: in a dark palette, light ink on the dark base.
    void fontEntries_contrastWithTheBase_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("later");
        // With the palette set while the window is open, a colour that was read once at building
        // and kept would show as dark ink on the dark base.
        for (const bool later : {false, true}) {
            const char *when = later ? "palette set while open" : "palette set before";
            QTest::addRow("picker, a family, %s", when)
                << u"frmFontSel"_s << u"lstAvailableFontFamily"_s << u"DejaVu Sans"_s << later;
            QTest::addRow("picker, a generic family, %s", when)
                << u"frmFontSel"_s << u"lstAvailableFontFamily"_s << u"serif"_s << later;
            QTest::addRow("editor, a family, %s", when)
                << u"frmNewStyle"_s << u"lstFontFamily"_s << u"DejaVu Sans"_s << later;
            QTest::addRow("editor, a generic family, %s", when)
                << u"frmNewStyle"_s << u"lstFontFamily"_s << u"serif"_s << later;
        }
    }
    void fontEntries_contrastWithTheBase()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(bool, later);
        if (!later)
            QApplication::setPalette(darkPalette());
        const std::unique_ptr<QWidget> shown = open(window, {entry});
        if (later)
            QApplication::setPalette(darkPalette());
        auto *view = shown->findChild<QListWidget *>(list);
        QVERIFY(view);
        // One entry only, so row 0 is sure to be the entry under test.
        QCOMPARE(view->count(), 1);
        const QRect row = view->visualItemRect(view->item(0));
        const QImage image = view->viewport()->grab(row).toImage();
        const QColor base = view->palette().color(QPalette::Base);
        // A point near the right edge, clear of a short name, must show the plain base. Otherwise
        // the contrast below would be measured against a colour that is not behind the text.
        QCOMPARE(image.pixelColor(image.width() - 2, image.height() / 2), base);
        // 1 is the contrast of a colour with itself, so a row without ink stays at 1 and fails.
        double best = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, contrast(image.pixelColor(x, y), base));
        }
        // The best pixel counts, since the smoothed edges of letters are paler than their strokes.
        // The palette's text on its base gives about 13.4, black ink on it only about 1.35, so 7
        // tells them apart clearly.
        QVERIFY2(best >= 7.0, qPrintable(u"contrast %1"_s.arg(best)));
    }
};

QTEST_MAIN(DarkStyleTest)
#include "test_darkstyle.moc"

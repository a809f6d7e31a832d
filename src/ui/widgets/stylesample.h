#pragma once
#include "layers.h"

#include <QCache>
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QPainter;
class QScrollBar;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// A rule's font style as a browser computes it, ready to draw: lengths in CSS pixels
// (1/96 inch), colours as colours. A property left unset draws as a browser's default.
struct SampleStyle
{
    enum class FontStyle { Normal, Italic, Oblique };
    enum DecorationLine { NoLine = 0x0, Underline = 0x1, Overline = 0x2, LineThrough = 0x4 };
    Q_DECLARE_FLAGS(DecorationLines, DecorationLine)
    enum class DecorationStyle { Solid, Double, Dotted, Dashed, Wavy };

    // The font list in the rule's order, each entry a family name; the generic families
    // (serif, sans-serif, monospace, cursive, fantasy, system-ui, math, ...) by their keyword.
    // An entry in double quotes is a family name even where it spells a keyword ("\"serif\""
    // names a family called serif), as a quoted name does in CSS. Where no entry is installed,
    // the text falls back to the browser's default face, serif, as it does in a browser.
    QStringList families;
    qreal pixelSize = 16;
    int weight = 400; // 1 to 1000 as in CSS: 400 normal, 700 bold
    FontStyle fontStyle = FontStyle::Normal;
    DecorationLines decorationLines;
    DecorationStyle decorationStyle = DecorationStyle::Solid;
    QColor decorationColor;                   // unset (invalid): the text's colour
    std::optional<qreal> decorationThickness; // unset: the font's own underline thickness
    std::optional<qreal> lineHeight;          // unset: normal, from the font's metrics
    qreal letterSpacing = 0;
    qreal wordSpacing = 0;
    QColor color;           // unset (invalid): black
    QColor backgroundColor; // unset (invalid): transparent, the white page shows

    bool operator==(const SampleStyle &other) const = default;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(SampleStyle::DecorationLines)

// The fonts of recently drawn samples, kept ready. Qt lets go of a font that nothing
// holds once it has loaded a few hundred, and loading one again (its face, its glyphs)
// costs far more than drawing with it: a list of many rules, whose styles share a site's
// few hundred fonts, keeps one of these for all its rows. The least recently used font
// goes first.
class SampleFonts
{
public:
    explicit SampleFonts(int capacity = 512);
    ~SampleFonts();
    SampleFonts(const SampleFonts &) = delete;
    SampleFonts &operator=(const SampleFonts &) = delete;

private:
    friend class SampleLayout;
    // A font at a whole pixel size and its metrics.
    struct Font
    {
        QFont font;
        qreal ascent = 0;
        qreal descent = 0;
        qreal leading = 0;
        qreal underlinePos = 0;
        qreal strikeOutPos = 0;
        qreal lineWidth = 1;
    };
    static Font make(const QStringList &families, QFont::StyleHint hint, int pixels, int weight,
                     QFont::Style style);
    Font font(const QStringList &families, QFont::StyleHint hint, int pixels, int weight,
              QFont::Style style);

    QCache<QString, Font> m_fonts;
};

// One style made ready for drawing: its font and metrics are built once, so that a list
// of many rules builds one per style on screen and draws every row with it. The last text
// laid out is kept, so that repainting the same text at the same width shapes nothing.
//
// A sample is drawn as a block of a browser's page: the block is filled with the page's
// white and then the background colour; the text starts at the block's top left and wraps
// at spaces as a browser wraps it in the block's width (a word longer than the width runs
// past it and is cut off at the block's edge); runs of spaces, tabs and line breaks count as
// one space, as in HTML. Every line box is the line height tall, with the text centred
// in it as CSS centres it (half the leading above, half below). An overline stands on the
// top of the text's ascent, as a browser draws it, or on the block's top edge where that
// would put it above the block.
class SampleLayout
{
public:
    // With fonts, the font comes from there and stays there for the next layouts.
    explicit SampleLayout(const SampleStyle &style = {}, SampleFonts *fonts = nullptr);

    // The style as it is drawn: its figures within a browser's limits (the largest font
    // size, the longest length), a figure that is not a number unset.
    const SampleStyle &style() const { return m_style; }

    // The height of one line box in pixels.
    qreal lineBoxHeight() const { return m_lineBox; }

    // The block the text takes at the given width: as wide as its widest line, as tall
    // as its lines. An empty text still takes one line box, so that a row never vanishes.
    QSizeF size(const QString &text, qreal width) const;

    // Draws the text into the block rect, cut off at its edges. Coordinates are CSS pixels
    // in the painter's coordinates, whatever the device's resolution: a painter scaled by
    // dpi/96 draws at the browser's physical size (a PDF writer, a printer).
    void paint(QPainter &painter, const QRectF &rect, const QString &text) const;

private:
    struct Lines;
    std::shared_ptr<const Lines> linesFor(const QString &text, qreal width) const;
    void paintDecoration(QPainter &painter, const QRectF &block, SampleStyle::DecorationLine line,
                         qreal left, qreal right, qreal baseline) const;
    const QImage &waveTile(const QColor &colour, qreal scale) const;

    SampleStyle m_style;
    QFont m_font;      // at a whole pixel size, as Qt's fonts take no fractions
    qreal m_scale = 1; // from the font's pixel size to the style's
    bool m_hasText = true;
    qreal m_ascent = 0; // the first available font's, in pixels
    qreal m_descent = 0;
    qreal m_lineBox = 0;
    qreal m_underlineOffset = 0; // below the baseline, to the line's top edge
    qreal m_strikeOutOffset = 0; // above the baseline, to the line's middle
    qreal m_thickness = 1;
    mutable std::shared_ptr<const Lines> m_lines;
    mutable QImage m_waveTile; // one wave of a wavy line, drawn for the device's scale
    mutable qreal m_waveTileScale = 0;
    mutable QColor m_waveTileColour;
};

// Samples made ready before they are drawn, for a list of many rules: while the list is
// idle it prepares the rows that will scroll into view next, so that their page draws with
// the fonts loaded, the text shaped and the glyphs drawn once already, which otherwise
// cost the page nearly all its time. A sample is kept by its style, text and width; the
// least recently used goes first.
class PreparedSamples
{
public:
    // The fonts come from fonts, which must outlive this.
    explicit PreparedSamples(SampleFonts &fonts, int capacity = 128);
    PreparedSamples(const PreparedSamples &) = delete;
    PreparedSamples &operator=(const PreparedSamples &) = delete;

    // The layout of the style with the text laid out at width: the prepared one, or one
    // made now and kept.
    const SampleLayout &layout(const SampleStyle &style, const QString &text, qreal width);
    // Makes the sample ready and draws it once off screen, on a device of the given pixel
    // ratio, so that its glyphs are loaded; nothing when it is ready already.
    void prepare(const SampleStyle &style, const QString &text, qreal width,
                 qreal devicePixelRatio = 1);
    bool isPrepared(const SampleStyle &style, const QString &text, qreal width) const;
    // How many samples are kept; the least recently used go first when it shrinks.
    void setCapacity(int capacity);

private:
    struct Entry
    {
        explicit Entry(SampleLayout made) : layout(std::move(made)) {}
        SampleLayout layout;
        qreal drawnAtRatio = 0; // the pixel ratio its glyphs were loaded for; 0 when none
    };
    Entry *entry(const SampleStyle &style, const QString &text, qreal width);

    SampleFonts &m_fonts;
    QCache<QString, Entry> m_samples;
};

// The block of one sample, drawn and measured with a layout made for the call; to draw
// the same style many times, keep a SampleLayout.
void paintSample(QPainter &painter, const QRectF &rect, const SampleStyle &style,
                 const QString &text);
QSizeF sampleSize(const SampleStyle &style, const QString &text, qreal width);

// Shows one sample as a browser would show it on a page of its own: the white page with
// a browser's default margin of 8 pixels, and the sample's block in it.
class StyleSampleView : public QFrame
{
    Q_OBJECT

public:
    explicit StyleSampleView(QWidget *parent = nullptr);

    static constexpr int pageMargin = 8;

    const SampleStyle &sampleStyle() const { return m_layout.style(); }
    void setSampleStyle(const SampleStyle &style);
    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // The rectangle of the sample's block, in the widget's coordinates, as scrolled.
    QRectF sampleRect() const;
    // Shown only while the sample is taller than the page.
    QScrollBar *scrollBar() const { return m_scroll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The page beside the scroll bar, when it shows.
    QRect pageRect() const;
    void updateScrollBar();

    SampleLayout m_layout;
    QString m_text;
    QScrollBar *m_scroll = nullptr;
};

} // namespace orvanta::ui

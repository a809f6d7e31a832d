#include "elementdefaults.h"

#include "layers.h"

namespace orvanta::css {

using namespace orvanta::model;

namespace {

using Color = CssColor4::Color;
using VerticalAlign = ComputedStyle::VerticalAlign;

struct NamedDefaults
{
    QStringView name;
    ElementDefaults defaults;
};

constexpr double smaller = 1 / 1.2;
constexpr double larger = 1.2;
constexpr int bold = 700;
// "bolder" against the parent's 400.
constexpr int bolder = 700;

constexpr ElementDefaults sized(double factor, std::optional<int> weight = std::nullopt)
{
    ElementDefaults d;
    d.fontSizeFactor = factor;
    d.weight = weight;
    return d;
}

constexpr ElementDefaults weighted(int weight)
{
    ElementDefaults d;
    d.weight = weight;
    return d;
}

constexpr ElementDefaults italic()
{
    ElementDefaults d;
    d.italic = true;
    return d;
}

constexpr ElementDefaults monospace()
{
    ElementDefaults d;
    d.monospace = true;
    return d;
}

constexpr ElementDefaults lined(int lines)
{
    ElementDefaults d;
    d.decorationLines = lines;
    return d;
}

constexpr ElementDefaults shifted(VerticalAlign align)
{
    ElementDefaults d;
    d.fontSizeFactor = smaller;
    d.verticalAlign = align;
    return d;
}

// A link with an address, as the sample writes it: Chromium's unvisited link colour.
constexpr ElementDefaults link()
{
    ElementDefaults d;
    d.decorationLines = ComputedStyle::Underline;
    d.color = Color{Color::Kind::Rgb, 0, 0, 238 / 255.0, 1};
    return d;
}

// The row groups are middle, and their rows and cells take it from them.
constexpr ElementDefaults middle(std::optional<int> weight = std::nullopt)
{
    ElementDefaults d;
    d.weight = weight;
    d.verticalAlign = VerticalAlign::Middle;
    return d;
}

constexpr ElementDefaults marked()
{
    ElementDefaults d;
    d.color = Color{Color::Kind::Rgb, 0, 0, 0, 1};
    d.backgroundColor = Color{Color::Kind::Rgb, 1, 1, 0, 1};
    return d;
}

// The text elements whose defaults touch what a rule sets. The headings are bold in the
// rendering rules, b and strong bolder, which against the parent's 400 is the same 700.
constexpr NamedDefaults table[] = {
    {u"h1", sized(2, bold)},
    {u"h2", sized(1.5, bold)},
    {u"h3", sized(1.17, bold)},
    {u"h4", sized(1, bold)},
    {u"h5", sized(0.83, bold)},
    {u"h6", sized(0.67, bold)},
    {u"small", sized(smaller)},
    {u"big", sized(larger)},
    {u"sub", shifted(VerticalAlign::Sub)},
    {u"sup", shifted(VerticalAlign::Super)},
    {u"b", weighted(bolder)},
    {u"strong", weighted(bolder)},
    {u"thead", middle()},
    {u"tbody", middle()},
    {u"tfoot", middle()},
    {u"tr", middle()},
    {u"th", middle(bold)},
    {u"td", middle()},
    {u"em", italic()},
    {u"i", italic()},
    {u"cite", italic()},
    {u"var", italic()},
    {u"dfn", italic()},
    {u"address", italic()},
    {u"code", monospace()},
    {u"kbd", monospace()},
    {u"samp", monospace()},
    {u"pre", monospace()},
    {u"tt", monospace()},
    {u"a", link()},
    {u"ins", lined(ComputedStyle::Underline)},
    {u"u", lined(ComputedStyle::Underline)},
    {u"del", lined(ComputedStyle::LineThrough)},
    {u"s", lined(ComputedStyle::LineThrough)},
    {u"strike", lined(ComputedStyle::LineThrough)},
    {u"mark", marked()},
};

constexpr ElementDefaults none{};

} // namespace

const ElementDefaults &elementDefaults(QStringView element)
{
    for (const NamedDefaults &entry : table) {
        if (entry.name.size() == element.size() &&
            entry.name.compare(element, Qt::CaseInsensitive) == 0)
            return entry.defaults;
    }
    return none;
}

} // namespace orvanta::css

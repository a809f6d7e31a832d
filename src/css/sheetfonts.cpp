/*
 * Reads a style sheet's imports and font faces out of its text, and picks from a list of faces the
 * one that best suits a request. The text is lexed once into a token list, which the reader then
 * walks by index: rules are split first, then the descriptors of each @font-face, and each known
 * descriptor goes to a function that fills a part of one face. Such a function writes to the face
 * only after the value has proved readable, so a bad value leaves an earlier good one in place.
 * Matching works on finished faces alone: it leaves out those without the wanted character and
 * ranks the others by width, then slope, then weight.
 */
#include "sheetfonts.h"

#include "csstokens.h"
#include "fontcatalogue.h"
#include "layers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace orvanta::css {

using namespace orvanta::model;

namespace SheetFonts {

namespace {

using CssTokens::SheetToken;
using Kind = SheetToken::Kind;

// Only a bare identifier counts: a quoted "bold" is a string token and so no keyword.
bool isKeyword(const SheetToken &t, QStringView keyword)
{
    return t.kind == Kind::Ident && sameFamily(t.value, keyword);
}

// The tokens of a sheet without white space and comments, which no rule read here needs.
class Reader
{
public:
    // Keeps a view of css and no copy, so the text must outlive the reader. The tokens' offsets
    // point into it, and line numbers, numeric values and unicode ranges are read from it later.
    explicit Reader(QStringView css) : m_css(css)
    {
        CssTokens::SheetTokenizer tokenizer(css);
        while (!tokenizer.atEnd()) {
            SheetToken t = tokenizer.next();
            if (t.kind != Kind::Whitespace && t.kind != Kind::Comment)
                m_tokens.append(std::move(t));
        }
    }

    Sheet read()
    {
        Sheet sheet;
        rules(0, m_tokens.size(), true, sheet);
        return sheet;
    }

private:
    int lineAt(qsizetype offset)
    {
        // Tokens are read in order, so the count goes on from the last one.
        if (offset < m_lineOffset) {
            // An offset before the last one starts the count again from the top; without this the
            // line of the later offset would be returned.
            m_lineOffset = 0;
            m_line = 1;
        }
        for (; m_lineOffset < offset && m_lineOffset < m_css.size(); ++m_lineOffset) {
            const QChar c = m_css[m_lineOffset];
            if (c == u'\n' ||
                (c == u'\r' &&
                 (m_lineOffset + 1 >= m_css.size() || m_css[m_lineOffset + 1] != u'\n')) ||
                c == u'\f')
                ++m_line;
        }
        return m_line;
    }

    QStringView textOf(const SheetToken &t) const { return m_css.sliced(t.start, t.end - t.start); }

    // The index after the block or bracket that opens at k, or end.
    qsizetype skipNested(qsizetype k, qsizetype end) const
    {
        // The token at k must be the opening one. It is taken in before the first test, so the
        // stack empties only at its partner. For url("a") the tokens are the function, the string
        // and the ")", and the result is k + 3.
        CssTokens::OpenBrackets open;
        for (; k < end; ++k) {
            open.take(m_tokens[k].kind);
            if (CssTokens::OpenBrackets::isClosing(m_tokens[k].kind) && open.isEmpty())
                return k + 1;
        }
        return end;
    }

    // From k, the index of the first "{" or ";" outside brackets, or end.
    qsizetype preludeEnd(qsizetype k, qsizetype end) const
    {
        while (k < end) {
            const Kind kind = m_tokens[k].kind;
            if (kind == Kind::OpenCurly || kind == Kind::Semicolon)
                return k;
            // A ";" or "{" inside such a group belongs to the prelude, so the group is passed in
            // one step. A function token holds its own opening bracket, which is why it is listed
            // here.
            if (kind == Kind::Function || kind == Kind::OpenParen || kind == Kind::OpenSquare)
                k = skipNested(k, end);
            else
                ++k;
        }
        return end;
    }

    // The block that opens at k: its inside and the index after it.
    std::tuple<qsizetype, qsizetype, qsizetype> block(qsizetype k, qsizetype end) const
    {
        // For "{ a }" with the "{" at 5 this gives 6, 7 and 8. A block that nothing closes runs to
        // end, and its inside then does too.
        const qsizetype after = skipNested(k, end);
        const bool closed =
            after > k + 1 && m_tokens[after - 1].kind == Kind::CloseCurly && after <= end;
        return {k + 1, closed ? after - 1 : after, after};
    }

    // Walks the sibling rules from k to end, each turn moving on by at least one token. It calls
    // itself for conditional groups with top false, so that an @import inside one is never taken.
    void rules(qsizetype k, qsizetype end, bool top, Sheet &sheet)
    {
        // An @import counts only before the other rules. Style rules, @font-face and unknown
        // at-rules end that stretch; @charset, a @layer statement and another @import do not.
        bool importsAllowed = top;
        while (k < end) {
            const SheetToken &t = m_tokens[k];
            // Comment marks of HTML and stray semicolons start no rule here, so they leave
            // importsAllowed as it is.
            if (t.kind == Kind::Cdo || t.kind == Kind::Cdc || t.kind == Kind::Semicolon) {
                ++k;
                continue;
            }
            const qsizetype stop = preludeEnd(k + 1, end);
            const bool hasBlock = stop < end && m_tokens[stop].kind == Kind::OpenCurly;
            // A rule without a block gets an empty inside, and after steps over its ";". The min
            // keeps after within the range where the rule stops at the end without one.
            const auto [inside, insideEnd, after] =
                hasBlock ? block(stop, end)
                         : std::tuple<qsizetype, qsizetype, qsizetype>{stop, stop,
                                                                       std::min(stop + 1, end)};
            // A style rule is jumped over together with its block, so nothing nested in it is
            // read.
            if (t.kind != Kind::AtKeyword) {
                importsAllowed = false;
                k = after;
                continue;
            }
            const QString &name = t.value;
            if (sameFamily(name, u"import") && !hasBlock) {
                // Only the address is read. A media condition or layer after it is not looked at,
                // so the import is listed whatever that says.
                if (importsAllowed)
                    if (std::optional<QString> address = importAddress(k + 1, stop))
                        sheet.imports.append(Import{*address, lineAt(t.start)});
            } else if (sameFamily(name, u"charset") && !hasBlock) {
            } else if (sameFamily(name, u"layer") && !hasBlock) {
                // A statement that names layers keeps the imports after it.
            } else if (sameFamily(name, u"font-face")) {
                importsAllowed = false;
                const int line = lineAt(t.start);
                // stop == k + 1 means that the "{" follows the name at once; anything between them
                // makes the rule invalid. A rule that yields no face leaves its line behind, so
                // that it can still be reported.
                if (!hasBlock || stop != k + 1 || !fontFace(inside, insideEnd, line, sheet))
                    sheet.skippedLines.append(line);
            } else {
                importsAllowed = false;
                // The conditions are not evaluated: a @font-face inside @media print is listed
                // like one outside.
                if (hasBlock && (sameFamily(name, u"media") || sameFamily(name, u"supports") ||
                                 sameFamily(name, u"layer") || sameFamily(name, u"container")))
                    rules(inside, insideEnd, false, sheet);
            }
            k = after;
        }
    }

    // Takes "a.css", url(a.css) and url("a.css"). The lexer gives the unquoted form as one token,
    // but the quoted one as a function, a string and a bracket, hence the two cases for url.
    std::optional<QString> importAddress(qsizetype k, qsizetype end) const
    {
        if (k >= end)
            return std::nullopt;
        const SheetToken &t = m_tokens[k];
        if (t.kind == Kind::String || t.kind == Kind::Url)
            return t.value;
        if (t.kind == Kind::Function && sameFamily(t.value, u"url") && k + 2 < end &&
            m_tokens[k + 1].kind == Kind::String && m_tokens[k + 2].kind == Kind::CloseParen)
            return m_tokens[k + 1].value;
        return std::nullopt;
    }

    // A declaration of the block: its name and the tokens of its value.
    struct Declaration
    {
        // In lower case, so that fontFace() can compare it with ==.
        QString name;
        // Token indices, from included and to excluded. The two are equal for an empty value,
        // which each reader of a descriptor has to refuse before it looks at a token.
        qsizetype from = 0;
        qsizetype to = 0;
    };

    // Fills a face of its own and appends it only when a readable family and a readable src were
    // both found; otherwise the sheet stays untouched and false tells rules() to note the line.
    bool fontFace(qsizetype k, qsizetype end, int line, Sheet &sheet)
    {
        Face face;
        face.line = line;
        bool family = false;
        bool sources = false;
        while (k < end) {
            if (m_tokens[k].kind == Kind::Semicolon) {
                ++k;
                continue;
            }
            // Up to the ";" outside brackets that ends the declaration.
            qsizetype stop = k;
            // A "{" nests here as well, so a ";" within a stray block does not end the
            // declaration.
            while (stop < end && m_tokens[stop].kind != Kind::Semicolon) {
                const Kind kind = m_tokens[stop].kind;
                stop = kind == Kind::Function || kind == Kind::OpenParen ||
                               kind == Kind::OpenSquare || kind == Kind::OpenCurly
                           ? skipNested(stop, end)
                           : stop + 1;
            }
            // Anything that does not start with a name and a colon is dropped up to its ";", and
            // reading goes on behind it. The size test keeps k + 1 within this declaration.
            if (stop - k >= 2 && m_tokens[k].kind == Kind::Ident &&
                m_tokens[k + 1].kind == Kind::Colon) {
                const Declaration d{m_tokens[k].value.toLower(), k + 2, stop};
                // The call stands before the "||" so that a repeated descriptor is read too. The
                // last readable one wins: "src: url(a); src: 5" keeps url(a), and the flag stays
                // true.
                if (d.name == u"font-family")
                    family = readFamily(d, face) || family;
                else if (d.name == u"src")
                    sources = readSources(d, face) || sources;
                else if (d.name == u"font-weight")
                    readWeight(d, face);
                else if (d.name == u"font-style")
                    readStyle(d, face);
                else if (d.name == u"font-stretch")
                    readStretch(d, face);
                else if (d.name == u"unicode-range")
                    readUnicodeRange(d, face);
            }
            k = stop;
        }
        if (!family || !sources)
            return false;
        sheet.faces.append(std::move(face));
        return true;
    }

    // A value of the descriptor without "!important", which no descriptor takes: nothing.
    bool important(const Declaration &d) const
    {
        // The "!" and the word are two tokens, and white space is gone by now, so "! important" is
        // found too.
        return d.to - d.from >= 2 && m_tokens[d.to - 2].kind == Kind::Delim &&
               m_tokens[d.to - 2].value == u"!" && isKeyword(m_tokens[d.to - 1], u"important");
    }

    bool readFamily(const Declaration &d, Face &face) const
    {
        if (d.from >= d.to || important(d))
            return false;
        // A quoted name is taken as it stands, even "serif", since the test for generic names
        // below is for bare words only.
        if (d.to - d.from == 1 && m_tokens[d.from].kind == Kind::String) {
            if (m_tokens[d.from].value.isEmpty())
                return false;
            face.family = m_tokens[d.from].value;
            return true;
        }
        // Bare words are joined by one space, whatever stood between them in the sheet. A comma is
        // no identifier, so a list of families is refused as a whole.
        QString name;
        for (qsizetype k = d.from; k < d.to; ++k) {
            const SheetToken &t = m_tokens[k];
            if (t.kind != Kind::Ident)
                return false;
            name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + t.value;
        }
        // A generic family is no name a sheet can give its own fonts.
        const qsizetype words = d.to - d.from;
        // Only a lone word is refused; a keyword that is one of several words is part of an
        // ordinary name.
        if (words == 1 && (FontCatalogue::isGenericFamily(name) || isWideKeyword(name) ||
                           sameFamily(name, u"default")))
            return false;
        face.family = name;
        return true;
    }

    static bool isWideKeyword(QStringView name)
    {
        return sameFamily(name, u"inherit") || sameFamily(name, u"initial") ||
               sameFamily(name, u"unset") || sameFamily(name, u"revert") ||
               sameFamily(name, u"revert-layer");
    }

    // One entry of a src list from k to the comma that ends it; an entry a browser cannot
    // read is passed over, as browsers now do.
    std::optional<Source> readSource(qsizetype k, qsizetype end) const
    {
        // Nothing stands between two commas or after a trailing one; such an entry is passed over.
        if (k >= end)
            return std::nullopt;
        Source source;
        const SheetToken &t = m_tokens[k];
        // The index after the address, where the hints begin.
        qsizetype next = k + 1;
        if (t.kind == Kind::Url) {
            source.address = t.value;
        } else if (t.kind == Kind::Function && sameFamily(t.value, u"url")) {
            next = skipNested(k, end);
            // A quoted address makes three tokens: the function, the string and the ")". A
            // modifier after the string makes more, and the entry is refused.
            if (next - k != 3 || m_tokens[k + 1].kind != Kind::String)
                return std::nullopt;
            source.address = m_tokens[k + 1].value;
        } else if (t.kind == Kind::Function && sameFamily(t.value, u"local")) {
            next = skipNested(k, end);
            if (m_tokens[next - 1].kind != Kind::CloseParen)
                return std::nullopt;
            source.kind = Source::Kind::Local;
            if (next - k == 3 && m_tokens[k + 1].kind == Kind::String) {
                source.address = m_tokens[k + 1].value;
            } else {
                // An unquoted name is put together as in readFamily(): local(Open Sans) gives
                // "Open Sans".
                for (qsizetype j = k + 1; j < next - 1; ++j) {
                    if (m_tokens[j].kind != Kind::Ident)
                        return std::nullopt;
                    source.address += (source.address.isEmpty() ? QString() : QStringLiteral(" ")) +
                                      m_tokens[j].value;
                }
            }
            if (source.address.isEmpty())
                return std::nullopt;
            // local() takes no hints.
            return next == end ? std::optional<Source>(source) : std::nullopt;
        } else {
            return std::nullopt;
        }
        // Reads the hints behind the address. For url(a) format("WOFF2") next is k + 1, close is k
        // + 4, and formats becomes "woff2". One hint that cannot be read refuses the whole entry.
        while (next < end) {
            const SheetToken &hint = m_tokens[next];
            if (hint.kind != Kind::Function)
                return std::nullopt;
            const qsizetype close = skipNested(next, end);
            if (m_tokens[close - 1].kind != Kind::CloseParen)
                return std::nullopt;
            if (sameFamily(hint.value, u"format")) {
                // A second format() is refused. The list can serve as the mark of a first one
                // because an empty format() is refused as well.
                if (!source.formats.isEmpty())
                    return std::nullopt;
                for (qsizetype j = next + 1; j < close - 1; ++j) {
                    const SheetToken &f = m_tokens[j];
                    if (f.kind == Kind::String || f.kind == Kind::Ident)
                        source.formats.append(f.value.toLower());
                    else if (f.kind != Kind::Comma)
                        return std::nullopt;
                }
                if (source.formats.isEmpty())
                    return std::nullopt;
            } else if (!sameFamily(hint.value, u"tech")) {
                // tech() is let through, but what it asks for is not kept; any other function
                // refuses the entry.
                return std::nullopt;
            }
            next = close;
        }
        return source;
    }

    bool readSources(const Declaration &d, Face &face) const
    {
        // Needed here because a bad entry drops only itself: "url(a), url(b) !important" would
        // otherwise keep url(a).
        if (important(d))
            return false;
        // Gathered apart, so that a readable src replaces the face's earlier list instead of
        // adding to it, and one without a readable entry leaves that list alone.
        QList<Source> sources;
        qsizetype k = d.from;
        while (k <= d.to) {
            qsizetype comma = k;
            // A comma inside brackets, as in format("woff2", "woff"), does not end the entry.
            while (comma < d.to && m_tokens[comma].kind != Kind::Comma) {
                const Kind kind = m_tokens[comma].kind;
                comma =
                    kind == Kind::Function || kind == Kind::OpenParen || kind == Kind::OpenSquare
                        ? skipNested(comma, d.to)
                        : comma + 1;
            }
            if (std::optional<Source> source = readSource(k, comma))
                sources.append(std::move(*source));
            k = comma + 1;
        }
        if (sources.isEmpty())
            return false;
        face.sources = std::move(sources);
        return true;
    }

    std::optional<double> numberOf(const SheetToken &t) const
    {
        // The figure is read from the sheet's text with its unit cut off: "14deg" loses the three
        // letters of its unit and gives 14, "87.5%" gives 87.5.
        QStringView text = textOf(t);
        if (t.kind == Kind::Percentage)
            text.chop(1);
        else if (t.kind == Kind::Dimension)
            text.chop(t.value.size());
        else if (t.kind != Kind::Number)
            return std::nullopt;
        bool ok = false;
        const double n = text.toDouble(&ok);
        if (!ok || !std::isfinite(n))
            return std::nullopt;
        return n;
    }

    std::optional<int> weightOf(const SheetToken &t) const
    {
        if (isKeyword(t, u"normal"))
            return 400;
        if (isKeyword(t, u"bold"))
            return 700;
        if (t.kind != Kind::Number)
            return std::nullopt;
        const std::optional<double> n = numberOf(t);
        // The range is tested before rounding, so 0.6 is refused rather than rounded to 1, while
        // 350.5 becomes 351.
        if (!n || *n < 1 || *n > 1000)
            return std::nullopt;
        return int(std::lround(*n));
    }

    void readWeight(const Declaration &d, Face &face) const
    {
        const qsizetype count = d.to - d.from;
        // auto stands alone and covers the whole range, so such a face fits every weight that can
        // be asked for.
        if (count == 1 && isKeyword(m_tokens[d.from], u"auto")) {
            face.weightMin = 1;
            face.weightMax = 1000;
            return;
        }
        if (count < 1 || count > 2)
            return;
        const std::optional<int> low = weightOf(m_tokens[d.from]);
        // A single value is both ends of the range: 700 gives 700 to 700.
        const std::optional<int> high = count == 2 ? weightOf(m_tokens[d.from + 1]) : low;
        if (!low || !high)
            return;
        // A reversed range is read in order.
        face.weightMin = std::min(*low, *high);
        face.weightMax = std::max(*low, *high);
    }

    void readStyle(const Declaration &d, Face &face) const
    {
        const qsizetype count = d.to - d.from;
        if (count < 1)
            return;
        const SheetToken &first = m_tokens[d.from];
        if (count == 1 && isKeyword(first, u"normal"))
            face.slope = Slope::Normal;
        else if (count == 1 && isKeyword(first, u"italic"))
            face.slope = Slope::Italic;
        else if (isKeyword(first, u"oblique") && count <= 3) {
            // Up to two angles may follow, as in "oblique 10deg 20deg". They must be numbers with
            // a unit, but they are not kept: the face is just oblique.
            for (qsizetype k = d.from + 1; k < d.to; ++k)
                if (m_tokens[k].kind != Kind::Dimension || !numberOf(m_tokens[k]))
                    return;
            face.slope = Slope::Oblique;
        }
    }

    std::optional<double> stretchOf(const SheetToken &t) const
    {
        static constexpr std::pair<QStringView, double> keywords[] = {
            {u"ultra-condensed", 50},  {u"extra-condensed", 62.5}, {u"condensed", 75},
            {u"semi-condensed", 87.5}, {u"normal", 100},           {u"semi-expanded", 112.5},
            {u"expanded", 125},        {u"extra-expanded", 150},   {u"ultra-expanded", 200},
        };
        for (const auto &[keyword, value] : keywords)
            if (isKeyword(t, keyword))
                return value;
        if (t.kind != Kind::Percentage)
            return std::nullopt;
        const std::optional<double> n = numberOf(t);
        // A negative percentage is refused; zero is allowed.
        return n && *n >= 0 ? n : std::nullopt;
    }

    void readStretch(const Declaration &d, Face &face) const
    {
        const qsizetype count = d.to - d.from;
        if (count < 1 || count > 2)
            return;
        const std::optional<double> low = stretchOf(m_tokens[d.from]);
        // As for the weight, one value is both ends: "condensed" gives 75 to 75, "condensed 125%"
        // gives 75 to 125.
        const std::optional<double> high = count == 2 ? stretchOf(m_tokens[d.from + 1]) : low;
        if (!low || !high)
            return;
        face.stretchMin = std::min(*low, *high);
        face.stretchMax = std::max(*low, *high);
    }

    // U+0-7F, U+4??, U+1F600: read from the text, since the lexer splits such a range into
    // an identifier and numbers.
    void readUnicodeRange(const Declaration &d, Face &face) const
    {
        if (d.from >= d.to)
            return;
        const QStringView text =
            m_css.sliced(m_tokens[d.from].start, m_tokens[d.to - 1].end - m_tokens[d.from].start);
        // Unlike in a src list, one bad part drops the whole descriptor, and the face keeps the
        // ranges it had.
        QList<CodeRange> ranges;
        for (QStringView part : text.split(u',')) {
            part = part.trimmed();
            if (part.size() < 3 || (part[0] != u'u' && part[0] != u'U') || part[1] != u'+')
                return;
            part = part.sliced(2);
            const qsizetype dash = part.indexOf(u'-');
            // Without a dash both ends are the same text, so U+41 gives the single character 0x41.
            QStringView from = dash < 0 ? part : part.first(dash);
            QStringView to = dash < 0 ? part : part.sliced(dash + 1);
            bool ok = from.size() <= 6 && !from.isEmpty() && to.size() <= 6 && !to.isEmpty();
            uint low = 0;
            uint high = 0;
            const qsizetype wild = from.indexOf(u'?');
            if (ok && dash < 0 && wild >= 0) {
                // The wildcards stand at the end only.
                ok = from.sliced(wild).count(u'?') == from.size() - wild;
                const QString digits = from.toString();
                QString lowText = digits;
                QString highText = digits;
                lowText.replace(u'?', u'0');
                highText.replace(u'?', u'F');
                if (ok)
                    low = lowText.toUInt(&ok, 16);
                if (ok)
                    high = highText.toUInt(&ok, 16);
            } else if (ok) {
                low = from.toUInt(&ok, 16);
                if (ok)
                    high = to.toUInt(&ok, 16);
            }
            if (!ok || low > high || low > 0x10FFFF)
                return;
            ranges.append({char32_t(low), char32_t(std::min(high, 0x10FFFFu))});
        }
        face.unicodeRange = std::move(ranges);
    }

    QStringView m_css;
    // Not changed after the constructor, so the indices and references that the readers hold stay
    // good while rules() calls itself.
    QList<SheetToken> m_tokens;
    // Where lineAt() stopped, with m_line as the line there; the two must change together.
    qsizetype m_lineOffset = 0;
    int m_line = 1;
};

int slopeRank(Slope wanted, Slope slope)
{
    // The order in which a browser falls back from the style asked for.
    static constexpr Slope order[3][3] = {
        {Slope::Normal, Slope::Oblique, Slope::Italic},
        {Slope::Italic, Slope::Oblique, Slope::Normal},
        {Slope::Oblique, Slope::Italic, Slope::Normal},
    };
    // The row is picked by the enumerator's number, so the rows must stand in the order of Slope's
    // enumerators, each starting with its own. A lower result is better: for italic, an oblique
    // face gives 1 and an upright one 2.
    const Slope *row = order[int(wanted)];
    return int(std::find(row, row + 3, slope) - row);
}

// How far a face's weight range stands from the weight asked for, in the order of CSS
// Fonts 4: first a tier, then the distance within it.
std::pair<int, double> weightRank(int wanted, int low, int high)
{
    if (wanted >= low && wanted <= high)
        return {0, 0};
    // The range lies wholly on one side here, so the distance is to its nearer end.
    const bool above = low > wanted;
    const double distance = above ? low - wanted : wanted - high;
    // From 400 to 500 a browser tries heavier faces up to 500, then lighter ones, then those above
    // 500. For 450, a face of 500 gives {1, 50}, one of 400 {2, 50} and one of 600 {3, 150}.
    if (wanted >= 400 && wanted <= 500) {
        if (above && low <= 500)
            return {1, distance};
        return {above ? 3 : 2, distance};
    }
    // Below 400 lighter faces come first, above 500 heavier ones. For 700, a face of 900 gives {1,
    // 200} and beats one of 600 with {2, 100}, though that is nearer.
    if (wanted < 400)
        return {above ? 2 : 1, distance};
    return {above ? 1 : 2, distance};
}

std::pair<int, double> stretchRank(double low, double high)
{
    // The width wanted is fixed at normal, 100 percent. A face of 75 gives {1, 25} and so comes
    // before one of 125 with {2, 25}.
    constexpr double wanted = 100;
    if (wanted >= low && wanted <= high)
        return {0, 0};
    // For normal width a browser looks to the narrower faces first.
    return high < wanted ? std::pair<int, double>{1, wanted - high}
                         : std::pair<int, double>{2, low - wanted};
}

} // namespace

// Folds only the letters A to Z, as CSS does for its keywords; "É" and "é" stay different.
bool sameFamily(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k) {
        char16_t x = a[k].unicode();
        char16_t y = b[k].unicode();
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

Sheet read(QStringView css)
{
    return Reader(css).read();
}

// Gives an index into faces, negative when none has the character. The family is not compared, so
// the faces of several families in one list would compete with each other.
Match match(const QList<Face> &faces, const Request &request)
{
    Match result;
    // Starts as all zeros, which is the rank of a perfect face, so it means nothing until a first
    // face is chosen; hence the test of result.face before the comparison.
    std::tuple<std::pair<int, double>, int, std::pair<int, double>> best;
    for (qsizetype k = 0; k < faces.size(); ++k) {
        const Face &f = faces[k];
        // A face without ranges holds every character. Both ends of a range belong to it.
        if (!f.unicodeRange.isEmpty() &&
            std::none_of(f.unicodeRange.begin(), f.unicodeRange.end(),
                         [c = request.character](const CodeRange &range) {
                             return c >= range.first && c <= range.second;
                         }))
            continue;
        // Tuples compare from the left, so width decides before slope and slope before weight: for
        // italic 700 an italic face of 400 beats an upright one of 700.
        const auto rank = std::make_tuple(stretchRank(f.stretchMin, f.stretchMax),
                                          slopeRank(request.slope, f.slope),
                                          weightRank(request.weight, f.weightMin, f.weightMax));
        // The later of two equal faces wins, as the later rule does in a browser.
        if (result.face < 0 || rank <= best) {
            best = rank;
            result.face = k;
        }
    }
    if (result.face < 0)
        return result;
    const Face &chosen = faces[result.face];
    // Bold is imitated only where the face's range ends below 600: for 700, a face of 400 needs it
    // and one of 100 to 900 does not.
    result.syntheticBold = request.weight >= 600 && chosen.weightMax < 600;
    // Only an upright face is slanted; an oblique one that stands in for italic is used as it is.
    result.syntheticItalic = request.slope != Slope::Normal && chosen.slope == Slope::Normal;
    return result;
}

} // namespace SheetFonts

} // namespace orvanta::css

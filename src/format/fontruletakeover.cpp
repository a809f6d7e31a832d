/*
 * Works out which rules of a style sheet's text can become rows of a style table without changing
 * what they declare or which rule wins a tie, and cuts those rules out of the text. The text is
 * split into tokens, the tokens into a flat list of items in sheet order, and one walk over that
 * list tries each listed style rule as a candidate. Rules that stay are collected during the walk
 * as rivals, so a candidate is compared only with rules before it, and the order of the items must
 * be kept. The walk is repeated with one more rule held back for as long as the cut would change
 * the length of the sheet's head. Positions in the entries are offsets into the analysed text, so
 * the cut must be made on that same text.
 */
#include "fontruletakeover.h"

#include "csstokens.h"
#include "declarationparser.h"
#include "layers.h"
#include "measure.h"
#include "ruledeclarations.h"
#include "stylesheetformat.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using CssTokens::SheetToken;
using Kind = CssTokens::SheetToken::Kind;
using Status = FontRuleTakeOver::Entry::Status;

namespace {

// The texts of this unit, translated in the context "FontRuleTakeOver".
class Text
{
    // Gives the class a static tr(), which the free functions below call, as they have no class of
    // their own to translate in.
    Q_DECLARE_TR_FUNCTIONS(FontRuleTakeOver)
};

// The two positions are offsets into the sheet's text and bound the value without the blanks
// around it and without "!important". In "b{size:12pt !important}" they are 7 and 11.
struct Declaration
{
    // In lower case, escapes undone.
    QString name;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    bool important = false;
};

struct Block
{
    // Kept in sheet order with repeats, so that candidateOf can notice a property that is set
    // twice.
    QList<Declaration> declarations;
    // The declarations of the rules nested in it, at any depth.
    QList<Declaration> nestedDeclarations;
    bool nested = false;
    // A comment within the brackets of a value does not set this, since parseBlock steps over
    // brackets whole. Such a comment stays part of the value's text.
    bool comment = false;
    // Something between its semicolons that is no declaration.
    bool junk = false;
};

// The order of a selector in the cascade; unknown where this unit does not work it out,
// which counts as equal to any.
struct Specificity
{
    int ids = 0;
    int classes = 0;
    int types = 0;
    // When this is false the three counts are 0 and mean nothing, so they must not be compared.
    bool known = true;

    bool operator==(const Specificity &) const = default;
};

// Ids are compared first, then classes, then types, because std::array compares element by
// element: (0,1,0) beats (0,0,5). One unknown side makes the result unknown, since the true
// maximum could lie on that side.
Specificity maxOf(const Specificity &a, const Specificity &b)
{
    if (!a.known || !b.known)
        return Specificity{0, 0, 0, false};
    const auto key = [](const Specificity &s) { return std::array{s.ids, s.classes, s.types}; };
    return key(a) < key(b) ? b : a;
}

// One complex selector of a rule that stays: how specific it is, and the element type its
// subject must be (empty for any).
struct Subject
{
    Specificity specificity;
    // In lower case, and taken from the last compound only: "ul p.x" gives "p", while "ul .x"
    // gives an empty tag, because the element that is styled need not be a ul.
    QString tag;
};

// One entry of the flat list that the parser makes: a style rule, or an at-rule that holds no
// rules of the cascade. A group such as @media leaves no item of its own unless it is nested too
// deep to be read.
struct Item
{
    bool style = false;
    // Shown in the list: every rule outside another style rule.
    bool listed = true;
    // Its declarations apply to elements in the order of the sheet.
    bool applies = false;
    // False when the sheet ends before the closing brace. The end of the item is then the end of
    // the last token in reach, and candidateOf refuses the rule.
    bool closed = true;
    // Start and end count characters of the text, while the prelude's two numbers below are token
    // indexes. Both ranges exclude their end.
    qsizetype start = 0;
    qsizetype end = 0;
    int preludeBegin = 0;
    int preludeEnd = 0;
    // The outermost at-rule around it, empty at the top.
    QString outer;
    // For an at-rule: its name.
    QString atName;
    Block block;
    // A comment that stands right after the block, on its line, or -1.
    int commentToken = -1;
};

// The white space of CSS alone. QChar::isSpace would also accept characters such as the no-break
// space, which CSS treats as part of a name.
bool isCssSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// For text that is all blank, begin runs up to end, the second loop then has nothing to do, and
// the result is empty.
QStringView trimCssSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isCssSpace(text[begin]))
        ++begin;
    while (end > begin && isCssSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// CSS folds only the letters A to Z when it compares names. QString::toLower would also fold
// others, the Kelvin sign to "k" for one, and so make names equal that CSS holds apart.
QString asciiLower(QStringView text)
{
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

// A Function token counts as an opener because it takes in its own "(", so no OpenParen token
// follows it.
bool isOpener(Kind kind)
{
    return kind == Kind::OpenCurly || kind == Kind::OpenSquare || kind == Kind::OpenParen ||
           kind == Kind::Function;
}

Kind closerOf(Kind opener)
{
    switch (opener) {
    case Kind::OpenCurly:
        return Kind::CloseCurly;
    case Kind::OpenSquare:
        return Kind::CloseSquare;
    // Reached for OpenParen and for Function, which both end at a round bracket. Callers pass only
    // kinds for which isOpener is true.
    default:
        return Kind::CloseParen;
    }
}

// At-rules whose block holds no rules of the cascade: descriptors, key frames, a page box.
bool holdsNoStyleRules(QStringView name)
{
    // The comparison is exact, so the name must already be in lower case. An at-rule that is
    // missing here is read as a group, and the rules in its block then count in the cascade.
    static constexpr std::array<QStringView, 12> names = {
        u"font-face",       u"page",         u"keyframes",           u"-webkit-keyframes",
        u"counter-style",   u"property",     u"font-feature-values", u"font-palette-values",
        u"view-transition", u"position-try", u"color-profile",       u"-moz-keyframes",
    };
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Holds a view of the text, not a copy, so the text must outlive the parser. The tokens are made
// in the constructor, and items stays empty until parseSheet is called, once, since a second call
// would append the same items again.
class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text)
    {
        CssTokens::SheetTokenizer tokenizer(text);
        while (!tokenizer.atEnd())
            m_tokens.append(tokenizer.next());
    }

    const QList<SheetToken> &tokens() const { return m_tokens; }
    QList<Item> items;

    void parseSheet() { parseRules(0, int(m_tokens.size()), QString(), 0); }

    bool blank(int i) const
    {
        const Kind kind = m_tokens[i].kind;
        return kind == Kind::Whitespace || kind == Kind::Comment;
    }

    // The index of the token that closes the one at i, or the end.
    int matching(int i, int end) const
    {
        // A stack of the closers still awaited. Only the innermost one is looked for, and a closer
        // of another kind is passed over: in "{ ( } ) }" the first "}" stands inside the round
        // bracket, so the last one closes the block. The token at i must be an opener.
        QVarLengthArray<Kind, 16> open{closerOf(m_tokens[i].kind)};
        for (int k = i + 1; k < end; ++k) {
            const Kind kind = m_tokens[k].kind;
            if (kind == open.back()) {
                open.pop_back();
                if (open.isEmpty())
                    return k;
            } else if (isOpener(kind)) {
                open.append(closerOf(kind));
            }
        }
        // Nothing closed the bracket. Callers that go on at the result plus 1 can therefore land
        // at end + 1, which is why they test with < or >= and not for equality.
        return end;
    }

    // The next token at i or after that is not white space or a comment, or end.
    int skipBlank(int i, int end) const
    {
        while (i < end && blank(i))
            ++i;
        return i;
    }
    // The last token before end and at begin or after that is not blank, or begin - 1.
    int lastNonBlank(int begin, int end) const
    {
        // When the range is all blank the result is begin - 1, so adding 1 gives begin and an
        // empty range, which is how the selector code trims its preludes.
        int k = end - 1;
        while (k >= begin && blank(k))
            --k;
        return k;
    }

    QStringView textOf(int begin, int end) const
    {
        // An empty range has no last token to take the end from, and begin may even be one past
        // the last token.
        if (begin >= end)
            return {};
        const qsizetype from = m_tokens[begin].start;
        return m_text.sliced(from, m_tokens[end - 1].end - from);
    }

private:
    // Deeper than this, groups and nested rules are not read: they count as one rule that
    // may set anything for any element.
    static constexpr int deepest = 32;

    // Reads the rules of the sheet or of one group, and appends them to the same flat list
    // whatever their depth. The name in outer is the only trace of the group that is left on a
    // rule.
    void parseRules(int begin, int end, const QString &outer, int depth)
    {
        int i = begin;
        while (i < end) {
            const Kind kind = m_tokens[i].kind;
            if (blank(i) || kind == Kind::Cdo || kind == Kind::Cdc) {
                ++i;
                continue;
            }
            if (kind == Kind::AtKeyword) {
                i = parseAtRule(i, end, outer, depth);
                continue;
            }
            int j = i;
            // Brackets in the prelude are stepped over whole, so that a curly bracket inside them
            // is not taken for the start of the block. An unclosed bracket moves j past end, and
            // the test below then stops the reading.
            while (j < end && m_tokens[j].kind != Kind::OpenCurly)
                j = isOpener(m_tokens[j].kind) ? matching(j, end) + 1 : j + 1;
            // A prelude that the sheet ends in is no rule.
            if (j >= end)
                return;
            Item item;
            item.style = true;
            item.applies = true;
            item.outer = outer;
            item.start = m_tokens[i].start;
            item.preludeBegin = i;
            item.preludeEnd = j;
            const int close = matching(j, end);
            item.closed = close < end;
            // With no closing brace, close equals end, which may be one past the last token, so
            // the last token before it gives the position.
            item.end = item.closed ? m_tokens[close].end : m_tokens[end - 1].end;
            parseBlock(j + 1, close, item.block, depth + 1);
            if (item.closed && outer.isEmpty()) {
                int k = close + 1;
                if (k < end && m_tokens[k].kind == Kind::Whitespace) {
                    const QStringView space = textOf(k, k + 1);
                    if (!space.contains(u'\n') && !space.contains(u'\r') && !space.contains(u'\f'))
                        ++k;
                }
                if (k < end && m_tokens[k].kind == Kind::Comment)
                    item.commentToken = k;
            }
            items.append(std::move(item));
            i = close + 1;
        }
    }

    // Returns the index of the token after the at-rule, which can be end + 1 when the sheet stops
    // inside it. The loop in parseRules ends on either.
    int parseAtRule(int i, int end, const QString &outer, int depth)
    {
        int j = i + 1;
        while (j < end && m_tokens[j].kind != Kind::Semicolon &&
               m_tokens[j].kind != Kind::OpenCurly)
            j = isOpener(m_tokens[j].kind) ? matching(j, end) + 1 : j + 1;
        const QString name = asciiLower(m_tokens[i].value);
        Item item;
        item.outer = outer;
        item.atName = name;
        item.start = m_tokens[i].start;
        item.preludeBegin = i;
        // The scan above can overshoot to end + 1 at an unclosed bracket, and the prelude must not
        // reach past the tokens.
        item.preludeEnd = std::min(j, end);
        if (j < end && m_tokens[j].kind == Kind::OpenCurly) {
            const int close = matching(j, end);
            item.end = close < end ? m_tokens[close].end : m_tokens[end - 1].end;
            if (!holdsNoStyleRules(name)) {
                // A group of rules: its rules are listed one by one, and an unknown at-rule
                // counts as one too, whatever a browser makes of it.
                if (depth >= deepest) {
                    // At the limit the group becomes one unlisted rule that counts as a rival for
                    // each table property. Dropping it instead would let a later rule move ahead
                    // of declarations nobody has compared it with.
                    item.style = true;
                    item.listed = false;
                    item.applies = true;
                    setsAnything(item.block);
                    items.append(std::move(item));
                } else {
                    // The outermost name is passed on: a rule in @supports within @media is
                    // reported as standing inside @media.
                    parseRules(j + 1, close, outer.isEmpty() ? name : outer, depth + 1);
                }
                return close + 1;
            }
            items.append(std::move(item));
            return close + 1;
        }
        item.end = j < end ? m_tokens[j].end : m_tokens[end - 1].end;
        items.append(std::move(item));
        return j + 1;
    }

    // The property "all" overlaps whatever the table holds, and the nested flag makes subjectsOf
    // answer with an unknown specificity and no tag. Together they make the block a rival of any
    // later candidate.
    static void setsAnything(Block &block)
    {
        block.nested = true;
        block.nestedDeclarations.append(Declaration{u"all"_s, 0, 0, false});
    }

    // Cuts the block into pieces at its semicolons and hands each to takePiece. In "x:1; b{y:2}
    // z:3" the pieces are "x:1" and "z:3", while "b" is a prelude and y goes to the nested
    // declarations. Something like "a:hover{}" is thus read as a nested rule and not as a
    // declaration of a.
    void parseBlock(int begin, int end, Block &block, int depth)
    {
        int piece = begin;
        int i = begin;
        while (i < end) {
            const Kind kind = m_tokens[i].kind;
            if (kind == Kind::Semicolon) {
                takePiece(piece, i, block);
                piece = ++i;
            } else if (kind == Kind::OpenCurly) {
                // A nested rule: its prelude is no declaration.
                block.nested = true;
                const int close = matching(i, end);
                Block inner;
                // The limit keeps the recursion bounded however deep the braces go. What lies
                // below it counts as setting anything.
                if (depth >= deepest)
                    setsAnything(inner);
                else
                    parseBlock(i + 1, close, inner, depth + 1);
                block.nestedDeclarations += inner.declarations;
                block.nestedDeclarations += inner.nestedDeclarations;
                block.comment = block.comment || inner.comment;
                i = close + 1;
                // The next piece begins after the nested block, so its prelude never reaches
                // takePiece and is not counted as junk.
                piece = i;
            } else if (isOpener(kind)) {
                i = matching(i, end) + 1;
            } else {
                if (kind == Kind::Comment)
                    block.comment = true;
                ++i;
            }
        }
        // The last declaration needs no semicolon, so what is left is taken here. An unclosed
        // bracket can have moved i to end + 1, hence the minimum.
        takePiece(piece, std::min(i, end), block);
    }

    void takePiece(int begin, int end, Block &block)
    {
        // A piece with nothing but blanks is dropped without a mark, so ";;" or a semicolon before
        // the closing brace is not junk.
        const int first = skipBlank(begin, end);
        if (first >= end)
            return;
        const int colon = skipBlank(first + 1, end);
        if (m_tokens[first].kind != Kind::Ident || colon >= end ||
            m_tokens[colon].kind != Kind::Colon) {
            block.junk = true;
            return;
        }
        Declaration declaration;
        declaration.name = asciiLower(m_tokens[first].value);
        const int valueBegin = skipBlank(colon + 1, end);
        int last = lastNonBlank(valueBegin, end);
        // Looks backwards from the last token for "important" and then for "!", with blanks
        // allowed between the two, as in "1 ! important". The value then ends before the "!".
        if (last >= valueBegin && m_tokens[last].kind == Kind::Ident &&
            asciiLower(m_tokens[last].value) == u"important") {
            const int bang = lastNonBlank(valueBegin, last);
            if (bang >= valueBegin && m_tokens[bang].kind == Kind::Delim &&
                m_tokens[bang].value == u"!") {
                declaration.important = true;
                last = lastNonBlank(valueBegin, bang);
            }
        }
        if (last >= valueBegin) {
            declaration.valueStart = m_tokens[valueBegin].start;
            declaration.valueEnd = m_tokens[last].end;
        } else {
            // An empty value gets an empty range right after the colon. There may be no token at
            // valueBegin to take a position from.
            declaration.valueStart = declaration.valueEnd = m_tokens[colon].end;
        }
        block.declarations.append(std::move(declaration));
    }

    QStringView m_text;
    QList<SheetToken> m_tokens;
};

// How specific the complex selector from begin to end is, and the element type of its
// subject.
Subject subjectOf(const Parser &parser, int begin, int end);

// The highest specificity of the selectors of a list, as :is() takes it.
Specificity listSpecificity(const Parser &parser, int begin, int end)
{
    // Commas inside brackets are stepped over, as they belong to an inner list. The loop runs to
    // end itself, so that the last selector, which no comma follows, is counted too. For ":is(.a,
    // #b)" the two parts give (0,1,0) and (1,0,0), and the result is (1,0,0).
    const QList<SheetToken> &tokens = parser.tokens();
    Specificity highest;
    bool any = false;
    int from = begin;
    for (int k = begin; k <= end; ++k) {
        if (k < end && isOpener(tokens[k].kind)) {
            k = parser.matching(k, end);
            continue;
        }
        if (k == end || tokens[k].kind == Kind::Comma) {
            const Specificity one = subjectOf(parser, from, k).specificity;
            highest = any ? maxOf(highest, one) : one;
            any = true;
            from = k + 1;
        }
    }
    return highest;
}

// Adds up the simple selectors from left to right and keeps the tag of the compound read last.
// "div.a > p:hover" has the types div and p and the classes .a and :hover, so it gives (0,2,2) and
// the tag "p". What it cannot weigh makes the whole selector unknown, which counts as equal to any
// and so can only hold more rules back.
Subject subjectOf(const Parser &parser, int begin, int end)
{
    const QList<SheetToken> &tokens = parser.tokens();
    Subject subject;
    Specificity &s = subject.specificity;
    const auto unknown = [&subject] {
        subject.specificity = Specificity{0, 0, 0, false};
        subject.tag.clear();
        return subject;
    };
    bool newCompound = true;
    // The tag is cleared when a new compound begins and not at the combinator. Without this "ul
    // .x" would keep "ul" and wrongly be thought unable to match a p.
    const auto compound = [&] {
        if (newCompound) {
            subject.tag.clear();
            newCompound = false;
        }
    };
    begin = parser.skipBlank(begin, end);
    end = parser.lastNonBlank(begin, end) + 1;
    for (int i = begin; i < end;) {
        const SheetToken &t = tokens[i];
        switch (t.kind) {
        case Kind::Whitespace:
        case Kind::Comment:
            // A comment ends the compound as well, although CSS lets it separate nothing. At worst
            // that loses the tag, and an empty tag is the wider reading.
            newCompound = true;
            ++i;
            continue;
        case Kind::Ident:
            compound();
            ++s.types;
            subject.tag = asciiLower(t.value);
            ++i;
            continue;
        case Kind::Hash:
            compound();
            ++s.ids;
            ++i;
            continue;
        case Kind::OpenSquare:
            compound();
            ++s.classes;
            i = parser.matching(i, end) + 1;
            continue;
        case Kind::Delim:
            if (t.value == u">" || t.value == u"+" || t.value == u"~") {
                newCompound = true;
                ++i;
                continue;
            }
            // The universal selector adds nothing to the specificity, but it does begin a
            // compound, so the tag of the one before is dropped.
            if (t.value == u"*") {
                compound();
                ++i;
                continue;
            }
            if (t.value == u"." && i + 1 < end && tokens[i + 1].kind == Kind::Ident) {
                compound();
                ++s.classes;
                i += 2;
                continue;
            }
            return unknown();
        case Kind::Colon: {
            compound();
            const bool element = i + 1 < end && tokens[i + 1].kind == Kind::Colon;
            const int k = element ? i + 2 : i + 1;
            if (k >= end)
                return unknown();
            const QString name = asciiLower(tokens[k].value);
            if (tokens[k].kind == Kind::Ident) {
                // These four may be written with one colon and are pseudo-elements all the same,
                // so they count as types: "p:before" gives (0,0,2), while "p:hover" gives (0,1,1).
                const bool legacyElement = name == u"before" || name == u"after" ||
                                           name == u"first-line" || name == u"first-letter";
                ++(element || legacyElement ? s.types : s.classes);
                i = k + 1;
                continue;
            }
            if (tokens[k].kind != Kind::Function || element)
                return unknown();
            const int close = parser.matching(k, end);
            if (name == u"is" || name == u"not" || name == u"has" || name == u"matches" ||
                name == u"-webkit-any") {
                // These take the specificity of their most specific argument and add nothing for
                // themselves: "a:not(.x, #y)" gives (1,0,1). The tags of the arguments are not
                // used, so ":is(p, div)" counts as matching any element.
                const Specificity inner = listSpecificity(parser, k + 1, close);
                if (!inner.known)
                    return unknown();
                s.ids += inner.ids;
                s.classes += inner.classes;
                s.types += inner.types;
            } else if (name == u"where") {
                // Adds nothing.
            } else if (name == u"host" || name == u"host-context" || name == u"slotted" ||
                       parser.textOf(k + 1, close).contains(QLatin1StringView("of"))) {
                // The form ":nth-child(2 of .x)" depends on the selectors after "of". The test is
                // a plain search for the two letters, so other arguments that contain them end up
                // unknown too, which costs no more than a rule that stays.
                return unknown();
            } else {
                ++s.classes;
            }
            i = close + 1;
            continue;
        }
        default:
            return unknown();
        }
    }
    return subject;
}

QList<Subject> subjectsOf(const Parser &parser, const Item &item)
{
    const QList<SheetToken> &tokens = parser.tokens();
    QList<Subject> subjects;
    // The selectors of the nested rules were not kept, so the rule as a whole stands for one
    // subject that may match any element with any specificity.
    if (item.block.nested)
        return {Subject{Specificity{0, 0, 0, false}, {}}};
    int from = item.preludeBegin;
    // Splits at the commas outside brackets, and ends at preludeEnd itself to take the last
    // selector. Each selector keeps its own specificity, because in the cascade each one competes
    // by itself.
    for (int k = item.preludeBegin; k <= item.preludeEnd; ++k) {
        if (k < item.preludeEnd && isOpener(tokens[k].kind)) {
            k = parser.matching(k, item.preludeEnd);
            continue;
        }
        if (k == item.preludeEnd || tokens[k].kind == Kind::Comma) {
            subjects.append(subjectOf(parser, from, k));
            from = k + 1;
        }
    }
    return subjects;
}

// Whether a declaration of property other can decide the value of the table's property.
bool overlaps(QStringView property, QString other)
{
    // A custom property sets no other property by itself.
    if (other.startsWith(u"--"))
        return false;
    if (other.startsWith(u'-')) {
        // Cuts off a vendor prefix: in "-webkit-font-size" the second hyphen is at 7, which leaves
        // "font-size".
        const qsizetype vendorEnd = other.indexOf(u'-', 1);
        if (vendorEnd > 0)
            other = other.sliced(vendorEnd + 1);
    }
    // A longhand and its shorthand are matched by their names in both directions: "font" overlaps
    // "font-size", and "text-decoration-line" overlaps "text-decoration". The line height needs
    // its own case, since font resets it but shares no prefix with it.
    return other == property || other == u"all" || other.startsWith(property + u'-') ||
           property.startsWith(QString(other + u'-')) ||
           (other == u"font" && property == u"line-height");
}

// The rule that decides a cascade tie, for the reason that names it.
struct Rival
{
    QString selector;
    int line = 0;
};

// A selector on one line of the list: its white space as single spaces, and at most 60
// characters.
QString shortened(QStringView text)
{
    constexpr qsizetype longest = 60;
    const QString line = text.toString().simplified();
    if (line.size() <= longest)
        return line;
    // 59 characters and the ellipsis make up the 60.
    return QStringView(line).first(longest - 1) + u'…';
}

// Notes the position of each line break once. A "\r\n" counts at its "\n", and an "\r" alone
// counts as a break of its own.
class LineNumbers
{
public:
    explicit LineNumbers(QStringView text)
    {
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (text[k] == u'\n' ||
                (text[k] == u'\r' && (k + 1 >= text.size() || text[k + 1] != u'\n')))
                m_breaks.append(k);
        }
    }
    int lineOf(qsizetype position) const
    {
        return int(std::lower_bound(m_breaks.begin(), m_breaks.end(), position) -
                   m_breaks.begin()) +
               1;
    }

private:
    QList<qsizetype> m_breaks;
};

// The text that leaves with a rule from start to end: its whole lines when it has them to
// itself.
std::pair<qsizetype, qsizetype> removal(QStringView text, qsizetype start, qsizetype end)
{
    // Widens the range over spaces and tabs on both sides and keeps the wider range only if it
    // meets a line break or an edge of the text on both. In "a{}\n  b.c{}\nd{}" the rule at 6 to
    // 11 gives 4 to 12, which leaves "a{}\nd{}". A rule that shares its line leaves alone, with
    // the text around it untouched.
    qsizetype lineStart = start;
    while (lineStart > 0 && (text[lineStart - 1] == u' ' || text[lineStart - 1] == u'\t'))
        --lineStart;
    qsizetype lineEnd = end;
    while (lineEnd < text.size() && (text[lineEnd] == u' ' || text[lineEnd] == u'\t'))
        ++lineEnd;
    const bool ownStart =
        lineStart == 0 || text[lineStart - 1] == u'\n' || text[lineStart - 1] == u'\r';
    const bool ownEnd = lineEnd == text.size() || text[lineEnd] == u'\n' || text[lineEnd] == u'\r';
    if (!ownStart || !ownEnd)
        return {start, end};
    // The break after the rule goes with it, both characters of a "\r\n" included, so that no
    // empty line is left.
    if (lineEnd < text.size())
        lineEnd += text.sliced(lineEnd).startsWith(u"\r\n") ? 2 : 1;
    return {lineStart, lineEnd};
}

// What the reader gives back from the line that Save writes for candidate.
std::optional<StyleRule> readBack(const StyleRule &candidate)
{
    const QString line = StyleSheetFormat::ruleLine(candidate);
    StyleRuleView read;
    StyleSheetFormat::DeclarationCopies copies;
    if (!StyleSheetFormat::parseRuleLine(line, read, copies))
        return std::nullopt;
    // Declared outside the loop so that the strings last until the row is built, in case a field
    // of the view refers to its text and does not hold it.
    std::array<QString, FieldCount> normalized;
    for (const Field field : allFields) {
        if (!isMeasureField(field))
            continue;
        if (std::optional<QString> stored = Measure::normalized(read.field(field))) {
            normalized[size_t(fieldIndex(field))] = *std::move(stored);
            read.setField(field, normalized[size_t(fieldIndex(field))]);
        }
    }
    return StyleRule(read);
}

// The selector's tag and class names when it is tag.class, .class or tag.a.b, else why not.
struct SelectorForm
{
    QString reason;
    QString tag;
    int classes = 0;
};

// The order of the checks decides which reason is given. Lists are looked for before combinators,
// because the space in "a, b" would otherwise be reported as a combinator. The blanks at both ends
// are trimmed first for the same reason.
SelectorForm selectorForm(const Parser &parser, const Item &item)
{
    const QList<SheetToken> &tokens = parser.tokens();
    const int begin = parser.skipBlank(item.preludeBegin, item.preludeEnd);
    const int end = parser.lastNonBlank(begin, item.preludeEnd) + 1;
    SelectorForm form;
    // Its text would leave with the rule, and the line has no place for it.
    for (int k = item.preludeBegin; k < item.preludeEnd; ++k) {
        if (tokens[k].kind == Kind::Comment) {
            form.reason = Text::tr("selector holds a comment");
            return form;
        }
    }
    // What stands inside brackets (":is(a, b)") is no list and no combinator.
    for (int k = begin; k < end; ++k) {
        if (isOpener(tokens[k].kind))
            k = parser.matching(k, end);
        else if (tokens[k].kind == Kind::Comma) {
            form.reason = Text::tr("selector is a list of selectors");
            return form;
        }
    }
    for (int k = begin; k < end; ++k) {
        const SheetToken &t = tokens[k];
        if (isOpener(t.kind))
            k = parser.matching(k, end);
        else if (t.kind == Kind::Whitespace ||
                 (t.kind == Kind::Delim &&
                  (t.value == u">" || t.value == u"+" || t.value == u"~"))) {
            form.reason = Text::tr("selector has a combinator");
            return form;
        }
    }
    int k = begin;
    if (k < end && tokens[k].kind == Kind::Ident) {
        form.tag = asciiLower(tokens[k].value);
        ++k;
    }
    // Takes a dot and its name as a pair, so "p.a.b" counts 2. The first token that begins no such
    // pair stops the loop, and it names the reason below.
    for (; k + 1 < end && tokens[k].kind == Kind::Delim && tokens[k].value == u"." &&
           tokens[k + 1].kind == Kind::Ident;
         k += 2)
        ++form.classes;
    if (k < end) {
        const SheetToken &t = tokens[k];
        if (t.kind == Kind::Colon)
            form.reason = k + 1 < end && tokens[k + 1].kind == Kind::Colon
                              ? Text::tr("selector has a pseudo-element")
                              : Text::tr("selector has a pseudo-class");
        else if (t.kind == Kind::Hash)
            form.reason = Text::tr("selector has an id");
        else if (t.kind == Kind::OpenSquare)
            form.reason = Text::tr("selector has an attribute");
        else if (t.kind == Kind::Comment)
            form.reason = Text::tr("selector holds a comment");
        else
            form.reason = Text::tr("selector is not of the form tag.class");
        return form;
    }
    // Holds for a bare "p" and also for a rule with no selector at all.
    if (form.classes == 0)
        form.reason = Text::tr("selector has no class");
    return form;
}

// Either the reason says why the rule stays, or the reason is empty and the row is filled. The
// selector, tag and specificity are set as soon as the selector's form has passed, even if a later
// check refuses the rule.
struct Candidate
{
    QString reason;
    QString selector;
    QString tag;
    Specificity specificity;
    StyleRule row;
};

QString written(const Declaration &d, QStringView text)
{
    return d.name + u':' + text.sliced(d.valueStart, d.valueEnd - d.valueStart);
}

// Whether the rule can move as far as it goes by itself, and the row it becomes.
Candidate candidateOf(const Parser &parser, const Item &item, QStringView text)
{
    Candidate c;
    if (!item.outer.isEmpty()) {
        c.reason = Text::tr("inside @%1").arg(item.outer);
        return c;
    }
    if (!item.closed) {
        c.reason = Text::tr("has no closing brace");
        return c;
    }
    const SelectorForm form = selectorForm(parser, item);
    if (!form.reason.isEmpty()) {
        c.reason = form.reason;
        return c;
    }
    c.selector = trimCssSpaces(parser.textOf(item.preludeBegin, item.preludeEnd)).toString();
    c.tag = form.tag;
    c.specificity = Specificity{0, form.classes, form.tag.isEmpty() ? 0 : 1, true};
    const Block &block = item.block;
    if (block.nested) {
        c.reason = Text::tr("holds a nested rule");
        return c;
    }
    if (block.junk) {
        c.reason = Text::tr("holds text that is no declaration");
        return c;
    }
    // One slot for each field. An optional tells a property that is absent from one that is set to
    // an empty value.
    std::array<std::optional<QString>, FieldCount> values;
    for (const Declaration &d : block.declarations) {
        const std::optional<Field> field = fieldOfProperty(d.name);
        if (!field) {
            c.reason = Text::tr("holds %1").arg(d.name);
            return c;
        }
        if (d.important) {
            c.reason = Text::tr("holds !important");
            return c;
        }
        std::optional<QString> &value = values[size_t(fieldIndex(*field))];
        // The row has one place for the property, while in the sheet the later of two may be a
        // fallback or an override, so neither is picked.
        if (value) {
            c.reason = Text::tr("sets %1 twice").arg(d.name);
            return c;
        }
        value = text.sliced(d.valueStart, d.valueEnd - d.valueStart).toString();
    }
    if (block.comment) {
        c.reason = Text::tr("holds a comment inside its braces");
        return c;
    }
    // The form check has made sure of a class, so there is a dot. ".x" splits into an empty tag
    // and "x", and "p.a.b" into "p" and "a.b".
    const qsizetype dot = c.selector.indexOf(u'.');
    const QStringView tag = QStringView(c.selector).first(dot);
    const QStringView name = QStringView(c.selector).sliced(dot + 1);
    for (const QStringView part : {tag, name}) {
        const QString unkept =
            StyleSheetFormat::unkeptPart(part, StyleSheetFormat::RulePart::SelectorPart);
        if (!unkept.isEmpty()) {
            c.reason = Text::tr("selector holds %1").arg(unkept);
            return c;
        }
    }
    for (const Declaration &d : block.declarations) {
        // The lookup cannot come back empty here, because the loop above has returned for a
        // property without a field.
        const Field field = *fieldOfProperty(d.name);
        const auto part = field == Field::FontWeight || field == Field::FontStyle ||
                                  field == Field::FontDecoration
                              ? StyleSheetFormat::RulePart::Keyword
                              : StyleSheetFormat::RulePart::Value;
        const QString unkept =
            StyleSheetFormat::unkeptPart(*values[size_t(fieldIndex(field))], part);
        if (!unkept.isEmpty()) {
            c.reason = Text::tr("the value of %1 holds %2").arg(d.name, unkept);
            return c;
        }
        if (field != Field::FontFamily && isBlank(*values[size_t(fieldIndex(field))])) {
            c.reason = Text::tr("the value of %1 is empty").arg(d.name);
            return c;
        }
    }
    QString comment;
    if (item.commentToken >= 0) {
        const QStringView whole = parser.textOf(item.commentToken, item.commentToken + 1);
        // An unclosed comment runs to the end of the sheet.
        const qsizetype innerEnd =
            whole.endsWith(u"*/") && whole.size() >= 4 ? whole.size() - 2 : whole.size();
        comment = trimCssSpaces(whole.sliced(2, innerEnd - 2)).toString();
        const QString unkept =
            StyleSheetFormat::unkeptPart(comment, StyleSheetFormat::RulePart::Comment);
        if (!unkept.isEmpty()) {
            c.reason = Text::tr("its comment holds %1").arg(unkept);
            return c;
        }
    }

    StyleRuleView view(tag, name);
    for (const Field field : allFields) {
        if (field == Field::Comment)
            view.setField(field, comment);
        else if (const std::optional<QString> &value = values[size_t(fieldIndex(field))])
            view.setField(field, *value);
    }
    // Compares what the reader would give back, not what was put in, so that a rule whose text
    // changes on its way through the file stays in the sheet.
    const std::optional<StyleRule> row = readBack(StyleRule(view));
    if (!row || row->selector() != c.selector ||
        row->field(Field::Comment) != trimSpaces(comment)) {
        c.reason = Text::tr("the file would not give the rule back as it stands");
        return c;
    }
    // The line must declare what the rule declares, value for value; the font family, which
    // the line always declares, may be empty where the rule has none, and the browser then
    // drops it.
    QHash<QString, QString> lineValues;
    for (const CssDeclaration &d : ruleDeclarations(*row))
        lineValues.insert(d.property, d.value);
    for (const Declaration &d : block.declarations) {
        const QString original = text.sliced(d.valueStart, d.valueEnd - d.valueStart).toString();
        // Taking the value out of the hash leaves only what the line declares beyond the rule,
        // which is checked after the loop.
        const QString now = lineValues.take(d.name);
        if (now == original)
            continue;
        const Field field = *fieldOfProperty(d.name);
        // This only picks the wording of the reason. A number, with or without "pt", that the
        // measure code accepts was rounded, and anything else was rewritten. The rule is refused
        // in both cases.
        QString bare = original;
        if (bare.endsWith(u"pt"))
            bare.chop(2);
        if (isMeasureField(field) && Measure::isNumeric(trimSpaces(bare)) &&
            Measure::normalized(bare))
            c.reason = Text::tr("the file would round %1 to %2").arg(written(d, text), now);
        else
            c.reason = Text::tr("the file would write %1 as %2").arg(written(d, text), now);
        return c;
    }
    lineValues.remove(propertyName(Field::FontFamily).toString());
    // A property that the line would add could override other rules that the original left alone.
    if (!lineValues.isEmpty()) {
        c.reason = Text::tr("the file would not give the rule back as it stands");
        return c;
    }
    c.row = *row;
    return c;
}

// The rules that stay, by the table's property they may set, by their specificity: the
// rules a moved rule must not pass.
class Rivals
{
public:
    void add(const Item &item, const QList<Subject> &subjects, const Rival &rival)
    {
        // The declarations of nested rules count as the rule's own here, which fits the single
        // unknown subject that subjectsOf gives for such a rule.
        QList<Declaration> declarations = item.block.declarations;
        declarations += item.block.nestedDeclarations;
        for (const FieldFacts &facts : fieldFacts) {
            if (facts.property.isEmpty())
                continue;
            const bool sets =
                std::any_of(declarations.begin(), declarations.end(), [&](const Declaration &d) {
                    // An important declaration wins over a normal one wherever the two stand, and
                    // candidates with one are refused, so moving a rule past it changes nothing.
                    return !d.important && overlaps(facts.property, d.name);
                });
            if (!sets)
                continue;
            for (const Subject &subject : subjects) {
                Slot &slot = m_slots[key(facts.property, subject.specificity)];
                // The first rival to arrive is kept, so add must be called in sheet order for the
                // reason to name the earliest rule.
                if (!slot.anyTag)
                    slot.anyTag = rival;
                if (subject.tag.isEmpty()) {
                    if (!slot.noTag)
                        slot.noTag = rival;
                } else if (!slot.byTag.contains(subject.tag)) {
                    slot.byTag.insert(subject.tag, rival);
                }
            }
        }
    }

    // The first rule that stays before the candidate, could match what it matches, is as
    // specific and sets property.
    std::optional<Rival> find(QStringView property, const Candidate &c) const
    {
        std::optional<Rival> first;
        const auto consider = [&first](const std::optional<Rival> &rival) {
            if (rival && (!first || rival->line < first->line))
                first = rival;
        };
        // A candidate can tie only with its own specificity or with an unknown one, so two lookups
        // are enough. If ".a" stays and sets a property, a later ".b" that sets it is held back,
        // both being (0,1,0), while "p.b" with (0,1,1) passes.
        for (const Specificity &s : {c.specificity, Specificity{0, 0, 0, false}}) {
            const auto slot = m_slots.constFind(key(property, s));
            if (slot == m_slots.constEnd())
                continue;
            // Without a tag the candidate may match any element, so every rule in the slot
            // matters. With the tag "p" only rules without a type or with the type p can meet it,
            // since an element has just one type.
            if (c.tag.isEmpty()) {
                consider(slot->anyTag);
            } else {
                consider(slot->noTag);
                const auto tagged = slot->byTag.constFind(c.tag);
                if (tagged != slot->byTag.constEnd())
                    consider(*tagged);
            }
        }
        return first;
    }

private:
    // Joins the property and the counts, as in "font-size|0,1,1". Unknown specificities share the
    // one key that ends in "?", which no known one can produce.
    static QString key(QStringView property, const Specificity &s)
    {
        if (!s.known)
            return property + u"|?";
        return property + u'|' + QString::number(s.ids) + u',' + QString::number(s.classes) + u',' +
               QString::number(s.types);
    }

    // The first rules, the earliest, of one property and specificity: of any subject, of a
    // subject of any type, and by the type their subject must be.
    struct Slot
    {
        std::optional<Rival> anyTag;
        std::optional<Rival> noTag;
        QHash<QString, Rival> byTag;
    };
    QHash<QString, Slot> m_slots;
};

// One walk over the items with a fixed set of rules held back. Each listed item adds exactly one
// entry, so an entry's index means the same rule in each pass, and the numbers in declined and
// forced rely on that.
QList<FontRuleTakeOver::Entry> analyseOnce(const Parser &parser, QStringView text,
                                           const StyleTable &table, const QSet<int> &declined,
                                           const QHash<int, QString> &forced)
{
    using FontRuleTakeOver::Entry;
    const LineNumbers lines(text);
    QList<Entry> entries;
    Rivals rivals;
    // The rows taken so far, with the lines they stood on.
    StyleTable taken;
    // Runs parallel to the rows in taken: an index found there is looked up here, so the two must
    // grow together.
    QList<int> takenLines;
    for (const Item &item : parser.items) {
        if (!item.listed) {
            // A rule that is not listed uses up no index, but it still stays in the sheet and can
            // be passed by a later one.
            rivals.add(item, subjectsOf(parser, item),
                       Rival{shortened(parser.textOf(item.preludeBegin, item.preludeEnd)),
                             lines.lineOf(item.start)});
            continue;
        }
        const int index = int(entries.size());
        const Rival self{
            shortened(trimCssSpaces(parser.textOf(item.preludeBegin, item.preludeEnd))),
            lines.lineOf(item.start)};
        if (!item.style) {
            Entry entry;
            entry.selector = u'@' + item.atName;
            entry.line = self.line;
            entry.reason = Text::tr("is an @%1 rule").arg(item.atName);
            entries.append(std::move(entry));
            continue;
        }
        Entry entry;
        entry.selector = self.selector;
        entry.line = self.line;
        const Candidate c = candidateOf(parser, item, text);
        if (!c.reason.isEmpty()) {
            entry.reason = c.reason;
        } else if (forced.contains(index)) {
            entry.reason = forced.value(index);
        } else {
            // The row and the range to cut are noted even if the rule is then held or declined, so
            // they do not show that it was taken. Only the status does.
            entry.row = c.row;
            std::tie(entry.removeStart, entry.removeEnd) =
                removal(text, item.start,
                        item.commentToken >= 0 ? parser.tokens()[item.commentToken].end : item.end);
            const int held = table.FindItem(c.selector);
            const int earlier = taken.FindItem(c.selector);
            // Only a property the rule sets can change hands.
            for (const Declaration &d : item.block.declarations) {
                if (const std::optional<Rival> r = rivals.find(d.name, c)) {
                    entry.reason =
                        Text::tr("would come before %1 (line %2), which sets %3 as specifically")
                            .arg(r->selector)
                            .arg(r->line)
                            .arg(d.name);
                    break;
                }
            }
            // The order sets which status wins: a selector that already has a row comes before a
            // cascade tie, and a tie before the user's refusal. A rule is thus marked as declined
            // only if it could have been taken.
            if (held >= 0) {
                entry.status = Status::Held;
                entry.reason =
                    Text::tr("the table already holds %1").arg(table.row(held).selector());
            } else if (earlier >= 0) {
                entry.status = Status::Held;
                entry.reason = Text::tr("the rule on line %1 is taken for this selector")
                                   .arg(takenLines[earlier]);
            } else if (!entry.reason.isEmpty()) {
                entry.status = Status::NotTaken;
            } else if (declined.contains(index)) {
                entry.status = Status::Declined;
            } else {
                entry.status = Status::Taken;
                taken.AddStyle(StyleRuleView(c.row));
                takenLines.append(entry.line);
            }
        }
        // Whatever stays becomes a rival of the rules after it, declined rules included, so
        // declining one rule can hold back others. Taken rules are left out, because their rows
        // keep their order among themselves.
        if (entry.status != Status::Taken && item.applies)
            rivals.add(item, subjectsOf(parser, item), self);
        entries.append(std::move(entry));
    }
    return entries;
}

} // namespace

namespace FontRuleTakeOver {

// Copies the text between the ranges of the taken entries: with one range from 1 to 3, "AbbC"
// becomes "AC". The entries must be in text order and their ranges must not overlap, or a slice
// would get a negative length. With nothing taken the text comes back unchanged.
Move move(QStringView additionalText, const QList<Entry> &entries)
{
    Move result;
    QString remaining;
    remaining.reserve(additionalText.size());
    qsizetype from = 0;
    for (const Entry &entry : entries) {
        if (entry.status != Entry::Status::Taken)
            continue;
        result.rows.append(entry.row);
        remaining += additionalText.sliced(from, entry.removeStart - from);
        from = entry.removeEnd;
    }
    remaining += additionalText.sliced(from);
    result.additionalText = std::move(remaining);
    return result;
}

QList<Entry> analyse(QStringView additionalText, const StyleTable &table, const QSet<int> &declined)
{
    Parser parser(additionalText);
    parser.parseSheet();
    // Measured once on the original text. It is the length that each trial cut below has to
    // reproduce.
    const qsizetype head = StyleSheetFormat::headLength(additionalText);
    QHash<int, QString> forced;
    for (;;) {
        // The whole walk is done again after a rule is held back, since that rule can now stand in
        // the way of later ones. Each round adds one index, and once no rule is taken the text and
        // its head are unchanged, so the loop ends.
        QList<Entry> entries = analyseOnce(parser, additionalText, table, declined, forced);
        const Move moved = move(additionalText, entries);
        if (StyleSheetFormat::headLength(moved.additionalText) == head)
            return entries;
        // The rules that moved left statements of the head's kind at the head, where a
        // browser would now take them: the first of them stays.
        const auto first = std::find_if(entries.begin(), entries.end(), [](const Entry &e) {
            return e.status == Entry::Status::Taken;
        });
        // A head of another length means that the text was cut, and only a taken entry cuts it.
        Q_ASSERT(first != entries.end());
        const int index = int(first - entries.begin());
        // Holding back the same rule again would give the same result, and the loop would not end.
        if (forced.contains(index))
            return entries;
        // Serves only the wording of the reason: the first statement of this kind after the rule
        // is named, and the name is empty if there is none.
        const auto statement = std::find_if(first, entries.end(), [](const Entry &e) {
            return e.selector == u"@import" || e.selector == u"@charset" ||
                   e.selector == u"@namespace" || e.selector == u"@layer";
        });
        const QString name = statement != entries.end() ? statement->selector : QString();
        forced.insert(index, Text::tr("taking it would bring %1 after it into the head of the "
                                      "sheet, where it takes effect")
                                 .arg(name));
    }
}

} // namespace FontRuleTakeOver

} // namespace orvanta::format

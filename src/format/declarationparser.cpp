#include "declarationparser.h"

#include "layers.h"
#include "ruledeclarations.h"
#include "textcodec.h"
#include "textutil.h"

#include <QCoreApplication>

#include <algorithm>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::Failure;
using orvanta::model::Field;
using orvanta::model::Outcome;
using orvanta::model::StyleRule;
using orvanta::model::StyleRuleView;
using StyleSheetFormat::DeclarationCopies;

namespace {

// The texts of this unit, translated in the context "StyleSheet".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(StyleSheet)
};

struct DeclarationOutput
{
    StyleRuleView &rule;
    DeclarationCopies &copies;
    // The field after the one the last declaration named: the writer puts them in order.
    int next = 0;

    std::optional<Field> fieldNamed(QStringView property)
    {
        std::optional<Field> field;
        if (next < orvanta::model::FieldCount - 1) {
            const Field guess = Field(next);
            const QStringView name = orvanta::model::propertyName(guess);
            if (name.size() == property.size() &&
                std::equal(name.begin(), name.end(), property.begin()))
                field = guess;
        }
        if (!field)
            field = orvanta::model::fieldOfProperty(property);
        if (field)
            next = orvanta::model::fieldIndex(*field) + 1;
        return field;
    }

    void setCopy(Field field, QString text)
    {
        QString &copy = copies.fields[size_t(orvanta::model::fieldIndex(field))];
        copy = std::move(text);
        copies.rejoin(copy);
        rule.setField(field, copy);
    }
};

bool isBrace(QChar c)
{
    return c == u'{' || c == u'}';
}

// The first place of c in text at or after from, or -1. The pieces of a rule line are a few
// characters long: a plain loop costs less than a call into the library for each.
qsizetype find(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t *const data = text.utf16();
    for (qsizetype k = from; k < text.size(); ++k) {
        if (data[k] == c)
            return k;
    }
    return -1;
}

// The first "pt" in text, or -1.
qsizetype findPt(QStringView text)
{
    const char16_t *const data = text.utf16();
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        if (data[k] == u'p' && data[k + 1] == u't')
            return k;
    }
    return -1;
}

// The declarations with every brace removed, a copy in out.body: for braces that stand
// before the last ";". Braces after it fall into the comment, which is copied anyway.
QStringView withoutBraces(QStringView declarations, DeclarationCopies &out)
{
    out.body.reserve(declarations.size());
    for (const QChar c : declarations) {
        if (!isBrace(c))
            out.body.append(c);
    }
    out.rejoin(out.body);
    return out.body;
}

// What one pass over a piece of the declarations found: where it ends (at its ";" or the
// end of the text), its first two ":", and whether it holds a brace.
struct Piece
{
    qsizetype end = 0;
    qsizetype colon = -1;
    qsizetype nextColon = -1;
    bool brace = false;
};

Piece scanPiece(QStringView text, qsizetype start)
{
    // ':' and ';' below 64, '{' and '}' above: the one test most characters take.
    constexpr quint64 low = (1ULL << ':') | (1ULL << ';');
    constexpr quint64 high = (1ULL << ('{' - 64)) | (1ULL << ('}' - 64));
    const char16_t *const data = text.utf16();
    const qsizetype n = text.size();
    Piece piece;
    qsizetype k = start;
    for (; k < n; ++k) {
        const char16_t c = data[k];
        if (c < 64 ? !((low >> c) & 1) : c >= 128 || !((high >> (c - 64)) & 1))
            continue;
        if (c == u';')
            break;
        if (c == u':') {
            if (piece.colon < 0)
                piece.colon = k;
            else if (piece.nextColon < 0)
                piece.nextColon = k;
        } else {
            piece.brace = true;
        }
    }
    piece.end = k;
    return piece;
}

// One "name:value" piece, with its first two ":" (-1 for none): a property the file format knows
// fills its field, with every "pt" removed from a measure; any other name is passed over. False for
// a piece without
// ":".
bool takeProperty(QStringView piece, qsizetype colon, qsizetype nextColon, DeclarationOutput &out)
{
    if (colon < 0)
        return false;
    const std::optional<Field> named = out.fieldNamed(piece.first(colon));
    if (!named)
        return true;
    const Field field = *named;
    QStringView value = piece.sliced(colon + 1);
    if (nextColon >= 0)
        value = value.first(nextColon - colon - 1);
    const qsizetype pt = isMeasureField(field) ? findPt(value) : -1;
    if (pt >= 0 && pt == value.size() - 2) {
        // One "pt", at the end, as the writer puts it: the rest stands in the line.
        out.rule.setField(field, value.first(pt));
    } else if (pt >= 0) {
        QString stored = value.toString();
        stored.remove(QLatin1StringView("pt"));
        out.setCopy(field, std::move(stored));
    } else {
        out.rule.setField(field, value);
    }
    return true;
}

// The piece after the last ";" gives the comment, without "/*", "*/" and braces, trimmed.
void takeComment(QStringView last, DeclarationOutput &out)
{
    // The comment as the writer puts it, "} /* text */ ", needs no copy: what stands
    // between the markers, trimmed, when it holds no "/" or "*" that a removal could join
    // into another marker.
    out.rule.setField(Field::Comment, {});
    qsizetype open = 0;
    while (open < last.size() && (last[open] == u' ' || isBrace(last[open])))
        ++open;
    const QStringView rest = trimSpaces(last.sliced(open));
    if (rest.isEmpty())
        return;
    if (rest.size() >= 4 && rest.startsWith(u"/*") && rest.endsWith(u"*/")) {
        const QStringView inner = rest.sliced(2, rest.size() - 4);
        const auto marks = [](QChar c) { return c == u'/' || c == u'*' || isBrace(c); };
        if (std::none_of(inner.begin(), inner.end(), marks)) {
            out.rule.setField(Field::Comment, trimSpaces(inner));
            return;
        }
    }
    QString comment = last.toString();
    comment.removeIf(isBrace);
    comment.remove(QLatin1StringView("/*"));
    comment.remove(QLatin1StringView("*/"));
    const QStringView kept = trimSpaces(comment);
    if (kept.size() == comment.size())
        out.setCopy(Field::Comment, std::move(comment));
    else if (!kept.isEmpty())
        out.setCopy(Field::Comment, kept.toString());
}

// Fills the fields of rule from the declaration text; the texts that are not views of it
// live in copies. Fails with why the text is not one that the file format allows.
Outcome<> parseDeclarations(QStringView text, StyleRuleView &rule, DeclarationCopies &copies)
{
    const qsizetype brace = find(text, u'{');
    if (brace < 0)
        return Failure{Text::tr("the rule has no \"{\".")};
    DeclarationOutput out{rule, copies};
    QStringView view = text.sliced(brace + 1);
    bool bracesRemoved = false;
    // Every piece before the last ";" is a declaration; the last piece is the comment.
    qsizetype start = 0;
    for (;;) {
        const Piece piece = scanPiece(view, start);
        if (piece.end == view.size())
            break;
        if (piece.brace && !bracesRemoved) {
            // A brace before the last ";": the declarations are read again without any.
            // The pieces before it are the same in both, and name the same fields again.
            view = withoutBraces(view, copies);
            bracesRemoved = true;
            out.next = 0;
            start = 0;
            continue;
        }
        const auto at = [start](qsizetype k) { return k < 0 ? k : k - start; };
        if (!takeProperty(view.sliced(start, piece.end - start), at(piece.colon),
                          at(piece.nextColon), out))
            return Failure{
                Text::tr("a declaration before the last \";\" has no \":\" (\"name:value\").")};
        start = piece.end + 1;
    }
    const QStringView last = view.sliced(start);
    // No pieces at all: the braces were all there was.
    if (start == 0 && std::all_of(last.begin(), last.end(), isBrace))
        return Failure{Text::tr("the rule holds nothing between its braces.")};
    takeComment(last, out);
    return {};
}

} // namespace

bool ParseStyleRule(QStringView text, StyleRule &rule)
{
    // A field that no declaration names keeps its value: the view starts as the rule.
    StyleRuleView parsed(rule);
    DeclarationCopies copies;
    if (!parseDeclarations(text, parsed, copies))
        return false;
    // The new rule is complete before the texts the view points into go.
    rule = StyleRule(parsed);
    return true;
}

namespace StyleSheetFormat {

// Takes apart one rule line of the generated section: the selector before its first space,
// split at its first ".", and the declarations after that ".". The texts that are not
// views of the line live in copies. Fails with why the line is malformed.
Outcome<> parseRuleLine(QStringView line, StyleRuleView &rule, DeclarationCopies &copies)
{
    const qsizetype space = find(line, u' ');
    if (space < 0)
        return Failure{line.isEmpty() ? Text::tr("a rule line is empty.")
                                      : Text::tr("a rule line has no space after its selector.")};
    const QStringView head = line.first(space);
    const qsizetype dot = find(head, u'.');
    if (dot < 0)
        return Failure{Text::tr("the selector before the first space has no \".\" (tag.class).")};
    rule = StyleRuleView(head.first(dot), head.sliced(dot + 1));
    return parseDeclarations(line.sliced(dot + 1), rule, copies);
}

Outcome<> readableRuleLine(QStringView line)
{
    StyleRuleView rule;
    DeclarationCopies copies;
    return parseRuleLine(line, rule, copies);
}

} // namespace StyleSheetFormat

} // namespace orvanta::format

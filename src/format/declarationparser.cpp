#include "declarationparser.h"

#include "layers.h"
#include "ruledeclarations.h"
#include "textcodec.h"
#include "textutil.h"

#include <QCoreApplication>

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

// The declarations after the first "{" with every brace removed: a view of the line when
// braces stand only after the last ";" (they fall into the comment, which is copied
// anyway), else a copy in out.body.
QStringView withoutBraces(QStringView declarations, DeclarationCopies &out)
{
    const qsizetype lastSemicolon = declarations.lastIndexOf(u';');
    if (std::none_of(declarations.begin(),
                     declarations.begin() + std::max<qsizetype>(lastSemicolon, 0), isBrace))
        return declarations;
    out.body.reserve(declarations.size());
    for (const QChar c : declarations) {
        if (!isBrace(c))
            out.body.append(c);
    }
    out.rejoin(out.body);
    return out.body;
}

// One "name:value" piece: a property the file format knows fills its field, with every
// "pt" removed from a measure; any other name is passed over. False for a piece without
// ":".
bool takeProperty(QStringView piece, DeclarationOutput &out)
{
    const qsizetype colon = piece.indexOf(u':');
    if (colon < 0)
        return false;
    const std::optional<Field> named = orvanta::model::fieldOfProperty(piece.first(colon));
    if (!named)
        return true;
    const Field field = *named;
    QStringView value = piece.sliced(colon + 1);
    const qsizetype nextColon = value.indexOf(u':');
    if (nextColon >= 0)
        value = value.first(nextColon);
    const qsizetype pt = isMeasureField(field) ? value.indexOf(u"pt") : -1;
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
    const qsizetype brace = text.indexOf(u'{');
    if (brace < 0)
        return Failure{Text::tr("the rule has no \"{\".")};
    DeclarationOutput out{rule, copies};
    const QStringView view = withoutBraces(text.sliced(brace + 1), copies);
    // Every piece before the last ";" is a declaration; the last piece is the comment.
    qsizetype start = 0;
    for (qsizetype semicolon; (semicolon = view.indexOf(u';', start)) >= 0; start = semicolon + 1) {
        if (!takeProperty(view.sliced(start, semicolon - start), out))
            return Failure{
                Text::tr("a declaration before the last \";\" has no \":\" (\"name:value\").")};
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
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return Failure{line.isEmpty() ? Text::tr("a rule line is empty.")
                                      : Text::tr("a rule line has no space after its selector.")};
    const QStringView head = line.first(space);
    const qsizetype dot = head.indexOf(u'.');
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

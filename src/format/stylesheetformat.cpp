#include "stylesheetformat.h"

#include "csstokens.h"
#include "layers.h"
#include "textutil.h"
#include "version.h"

#include <QCoreApplication>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

using namespace Qt::Literals::StringLiterals;
using orvanta::model::StyleRule;

namespace {

// The texts of this unit, translated in the context "StyleSheet".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(StyleSheet)
};

} // namespace

namespace StyleSheetFormat {

QString versionLine()
{
    return QStringLiteral("/**%1.%2**/").arg(Version::major).arg(Version::minor);
}

namespace {

bool isCssSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The end of the comment that starts at k, or -1 when it never ends.
qsizetype commentEnd(QStringView text, qsizetype k)
{
    const qsizetype close = text.indexOf(u"*/", k + 2);
    return close < 0 ? -1 : close + 2;
}

// The statements a style sheet must hold before its first rule, or a browser ignores them:
// @layer statements may stand before and among the @import rules, @namespace after them.
bool isHeadStatement(QStringView name)
{
    for (const QStringView head : {u"charset", u"import", u"layer", u"namespace"}) {
        if (name.compare(head, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

struct HeadWalk
{
    // The end of the head, in whole lines, in the text with the breaks put in.
    qsizetype length = 0;
    // Where a statement shares its line with what follows it: a line break put there would
    // let the head go on.
    QList<qsizetype> breaks;
};

// Walks the head statements of the text, with the comments and blank lines among them. A
// statement must end its line, but for spaces and comments; with breakLines the walk goes on
// past one that does not, as if a line break stood after it.
HeadWalk walkHead(QStringView text, bool breakLines)
{
    HeadWalk walk;
    const qsizetype n = text.size();
    // What the breaks found so far add before the present place.
    qsizetype added = 0;
    qsizetype k = 0;
    QString name;
    for (;;) {
        while (k < n && isCssSpace(text[k]))
            ++k;
        if (k >= n)
            break;
        if (text.sliced(k).startsWith(u"/*")) {
            k = commentEnd(text, k);
            if (k < 0)
                break;
            continue;
        }
        const qsizetype end = CssTokens::atStatementEnd(text, k, &name);
        if (end < 0 || !isHeadStatement(name))
            break;
        qsizetype rest = end;
        while (rest < n) {
            if (text[rest] == u' ' || text[rest] == u'\t') {
                ++rest;
            } else if (text.sliced(rest).startsWith(u"/*")) {
                rest = commentEnd(text, rest);
                if (rest < 0)
                    break;
            } else {
                break;
            }
        }
        if (rest == n) {
            walk.length = n + added;
            break;
        }
        if (rest >= 0 && text.sliced(rest).startsWith(crlf)) {
            k = rest + 2;
            walk.length = k + added;
            continue;
        }
        if (!breakLines)
            break;
        walk.breaks.append(end);
        added += crlf.size();
        walk.length = end + added;
        k = end;
    }
    return walk;
}

} // namespace

qsizetype headLength(QStringView text)
{
    const qsizetype head = walkHead(text, false).length;
    // A head whose lines held the Begin marker line would not read back as it stood.
    for (qsizetype line = 0; line < head;) {
        qsizetype next = text.indexOf(crlf, line);
        if (next < 0 || next > head)
            next = head;
        if (text.sliced(line, next - line) == beginMarker)
            return 0;
        line = next + 2;
    }
    return head;
}

int breakHeadLines(QString &text)
{
    const HeadWalk walk = walkHead(text, true);
    if (walk.breaks.isEmpty())
        return 0;
    QString broken;
    broken.reserve(text.size() + crlf.size() * walk.breaks.size());
    qsizetype from = 0;
    for (const qsizetype at : walk.breaks) {
        broken += QStringView(text).sliced(from, at - from);
        broken += crlf;
        from = at;
    }
    broken += QStringView(text).sliced(from);
    // The head must then be all that the walk found, or the breaks would change the file
    // for nothing.
    if (headLength(broken) != walk.length)
        return 0;
    text = std::move(broken);
    return int(walk.breaks.size());
}

QString unkeptPart(QStringView text, RulePart part)
{
    if (text.contains(QChar(0)))
        return Text::tr("a null character (U+0000)");
    for (const char16_t *c : {u";", u"{", u"}"}) {
        if (text.contains(QStringView(c)))
            return u'"' + QString::fromUtf16(c) + u'"';
    }
    if (text.contains(u'\n') || text.contains(u'\r'))
        return Text::tr("a line break");
    const bool colon = part == RulePart::Value || part == RulePart::Keyword;
    const bool commentMarks = part != RulePart::Keyword;
    const bool backslash = part == RulePart::SelectorPart || part == RulePart::Value;
    if (colon && text.contains(u':'))
        return u"\":\""_s;
    if (commentMarks) {
        // A browser would read a comment there, swallowing what follows.
        if (text.contains(u"/*"))
            return u"\"/*\""_s;
        if (text.contains(u"*/"))
            return u"\"*/\""_s;
    }
    // A browser would read an escape, swallowing the character that ends the value.
    if (backslash && text.contains(u'\\'))
        return Text::tr("a backslash");
    if (part == RulePart::SelectorPart && text.contains(u' '))
        return Text::tr("a space");
    return {};
}

QString unkeptPart(QStringView additionalText)
{
    if (additionalText.contains(QChar(0)))
        return QCoreApplication::translate("StyleSheet", "a null character (U+0000)");
    return {};
}

QString writtenAdditionalText(const QString &additionalText)
{
    const qsizetype head = headLength(additionalText);
    if (head > 0 && !QStringView(additionalText).first(head).endsWith(crlf))
        return additionalText + crlf;
    return additionalText;
}

QString ruleLine(const StyleRule &rule)
{
    QString line;
    writeRuleLine(line, rule);
    return line;
}

} // namespace StyleSheetFormat

} // namespace orvanta::format

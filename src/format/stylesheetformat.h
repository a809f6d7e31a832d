#pragma once

#include "layers.h"
#include "ruledeclarations.h"
#include "stylerule.h"
#include "textutil.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

// The style sheet file: its marker, version and notice lines, the rule line, the head that
// stands before the generated section, and what the file keeps of a text as typed.
namespace StyleSheetFormat {
inline constexpr QLatin1StringView crlf("\r\n");
inline const QString beginMarker =
    QStringLiteral("/**Begin Orvanta*****************************************/");
inline const QString endMarker =
    QStringLiteral("/**End Orvanta*****************************************/");
inline const QString noticeLine = QStringLiteral("/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/");
QString versionLine();

// One rule line without its terminator.
QString ruleLine(const orvanta::model::StyleRule &rule);
// The one writer of a rule line, without its terminator, to a QString or a FileEncoder:
// ruleLine and the writer of the file both take it from here.
// Rule: a StyleRule, or a StyleRuleView of a rule's stored texts, whose selector is
// written as its pieces.
template <typename Out> void appendSelector(Out &out, const orvanta::model::StyleRule &rule)
{
    out.append(rule.selector());
}
template <typename Out> void appendSelector(Out &out, const orvanta::model::StyleRuleView &rule)
{
    out.append(rule.htmlTag());
    out.append(u".");
    out.append(rule.styleName());
}
template <typename Out, typename Rule> void writeRuleLine(Out &out, const Rule &rule)
{
    appendSelector(out, rule);
    out.append(u" {");
    orvanta::model::visitDeclarations(
        rule, [&out](QStringView name, QStringView value, QStringView unit) {
            out.append(name);
            out.append(u":");
            out.append(value);
            if (!unit.isEmpty())
                out.append(unit);
            out.append(u";");
        });
    out.append(u"} ");
    const QStringView comment = trimSpaces(rule.field(orvanta::model::Field::Comment));
    if (!comment.isEmpty()) {
        out.append(u"/* ");
        out.append(comment);
        out.append(u" */ ");
    }
}

// The length of the head of an additional text: its leading @charset, @import, @namespace
// and @layer statements (not a @layer block), as a browser reads them, with the comments
// and blank lines among them, in whole lines. A style sheet must hold them before any rule,
// so they are written before the generated section.
qsizetype headLength(QStringView additionalText);
// Puts a line break after each head statement that shares its line with what follows it
// (a minified sheet's "@import url(...);/*! ..."), so that the whole head stands in lines of
// its own. Returns the number of line breaks put in; the text changes in nothing else.
int breakHeadLines(QString &additionalText);
// Where a text of a rule stands in its line, for what the file keeps there as typed.
enum class RulePart {
    // The tag and the style name: no space, "/*", "*/" or "\\".
    SelectorPart,
    // A font entry, the size and the other measures: no ":", "/*", "*/" or "\\".
    Value,
    // The font weight, style and decoration: no ":".
    Keyword,
    // No "/*" or "*/".
    Comment,
};
// The first thing in a text of a rule that the file would not give back as typed, as a
// message names it ("\";\"", "a line break", "a space"); empty when the file keeps the
// text. Beside what the part refuses, no text of a rule line holds ";", "{", "}", a line
// break or U+0000.
QString unkeptPart(QStringView text, RulePart part);
// The same for the additional text, which keeps every character but U+0000: a file that
// holds its byte is binary to the reader.
QString unkeptPart(QStringView additionalText);
// The additional text as the file holds it once written: a text that is all head and ends
// without a line break gains the line break that must stand before the section, so that a
// read of the file gives it back as it was written.
QString writtenAdditionalText(const QString &additionalText);
} // namespace StyleSheetFormat

// The largest file that the reader takes.
inline constexpr qint64 maximumFileSize = 256 * 1024 * 1024;

} // namespace orvanta::format

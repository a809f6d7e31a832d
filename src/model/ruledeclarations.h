#pragma once

#include "cssdeclaration.h"
#include "stylerule.h"
#include "styletable.h"
#include "textutil.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace orvanta::model {

// The property that a field declares; every field but the comment has one.
QStringView propertyName(Field field);
// The field that a property fills, or none for a property the table does not hold.
std::optional<Field> fieldOfProperty(QStringView property);

// Hands each declaration of a rule, in file order, to visit(name, value, unit): the font
// family as stored, then every optional property that is not blank, trimmed, with "pt" as
// the unit of a numeric measure (an empty unit otherwise). The file's rule line and every
// reading of what a rule declares take them from here.
// Rule: a StyleRule, or a StyleRuleView of a rule's stored texts.
template <typename Rule, typename Visit> void visitDeclarations(const Rule &rule, Visit &&visit)
{
    visit(propertyName(Field::FontFamily), rule.field(Field::FontFamily), QStringView());
    for (const Field field : allFields) {
        if (field == Field::FontFamily || field == Field::Comment)
            continue;
        const QStringView value = trimSpaces(rule.field(field));
        if (value.isEmpty())
            continue;
        const bool points = isMeasureField(field) && StyleTable::IsNumericText(value);
        visit(propertyName(field), value, points ? QStringView(u"pt") : QStringView());
    }
}

// The declarations that the rule's line in the file holds, in the order it holds them,
// each value as it stands there ("10" of a font size as "10pt").
QList<CssDeclaration> ruleDeclarations(const StyleRule &rule);

} // namespace orvanta::model

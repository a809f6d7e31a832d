/*
 * Maps fields to CSS property names and back through one table of facts, and lists a rule's
 * declarations by collecting what visitDeclarations hands out, so that list and visitor agree on
 * order, trimming and units.
 */
#include "ruledeclarations.h"

namespace orvanta::model {

QStringView propertyName(Field field)
{
    Q_ASSERT(field != Field::Comment);
    return factsOf(field).property;
}

std::optional<Field> fieldOfProperty(QStringView property)
{
    for (const FieldFacts &facts : fieldFacts) {
        // The lengths first: most names differ in length, which needs no call to compare.
        if (facts.property.size() == property.size() && !facts.property.isEmpty() &&
            facts.property == property)
            return facts.field;
    }
    return std::nullopt;
}

QList<CssDeclaration> ruleDeclarations(const StyleRule &rule)
{
    QList<CssDeclaration> list;
    // Each field but the comment gives at most one declaration, so the list never outgrows this.
    list.reserve(FieldCount - 1);
    visitDeclarations(rule, [&list](QStringView name, QStringView value, QStringView unit) {
        QString text = value + unit;
        list.append(CssDeclaration{name.toString(), std::move(text)});
    });
    return list;
}

} // namespace orvanta::model

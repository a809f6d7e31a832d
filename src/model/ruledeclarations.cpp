#include "ruledeclarations.h"

namespace orvanta {

namespace {

struct PropertyName
{
    QStringView name;
    Field field;
};

// In the order of the fields, which propertyName relies on.
constexpr PropertyName propertyNames[] = {
    {u"font-family", Field::FontFamily},
    {u"font-size", Field::FontSize},
    {u"font-weight", Field::FontWeight},
    {u"font-style", Field::FontStyle},
    {u"text-decoration", Field::FontDecoration},
    {u"line-height", Field::LineHeight},
    {u"letter-spacing", Field::LetterSpacing},
    {u"word-spacing", Field::WordSpacing},
    {u"color", Field::FontColor},
    {u"background-color", Field::BGColor},
};

} // namespace

QStringView propertyName(Field field)
{
    Q_ASSERT(field != Field::Comment);
    return propertyNames[fieldIndex(field)].name;
}

std::optional<Field> fieldOfProperty(QStringView property)
{
    for (const PropertyName &p : propertyNames) {
        if (p.name == property)
            return p.field;
    }
    return std::nullopt;
}

QList<CssDeclaration> ruleDeclarations(const StyleRule &rule)
{
    QList<CssDeclaration> list;
    list.reserve(FieldCount - 1);
    visitDeclarations(rule, [&list](QStringView name, QStringView value, QStringView unit) {
        QString text = value + unit;
        list.append(CssDeclaration{name.toString(), std::move(text)});
    });
    return list;
}

} // namespace orvanta

#include "stylerule.h"

#include <algorithm>

namespace orvanta::model {

StyleRuleView::StyleRuleView(const StyleRule &rule)
    : m_htmlTag(rule.htmlTag()), m_styleName(rule.styleName())
{
    for (const Field field : allFields)
        setField(field, rule.field(field));
}

StyleRule::StyleRule(const StyleRuleView &rule)
{
    qsizetype total = rule.htmlTag().size() + 1 + rule.styleName().size();
    for (const Field field : allFields)
        total += rule.field(field).size();
    // One allocation of the exact size, filled in place.
    m_text = QString(total, Qt::Uninitialized);
    QChar *const begin = m_text.data();
    QChar *out = std::copy(rule.htmlTag().begin(), rule.htmlTag().end(), begin);
    *out++ = u'.';
    out = std::copy(rule.styleName().begin(), rule.styleName().end(), out);
    m_end[0] = quint32(out - begin);
    for (const Field field : allFields) {
        const QStringView text = rule.field(field);
        out = std::copy(text.begin(), text.end(), out);
        m_end[size_t(fieldIndex(field)) + 1] = quint32(out - begin);
    }
}

QStringView StyleRule::htmlTag() const
{
    const QStringView all = selector();
    const qsizetype dot = all.indexOf(u'.');
    return dot < 0 ? all : all.first(dot);
}

QStringView StyleRule::styleName() const
{
    const QStringView all = selector();
    const qsizetype dot = all.indexOf(u'.');
    return dot < 0 ? QStringView() : all.sliced(dot + 1);
}

void StyleRule::setField(Field field, QStringView text)
{
    StyleRuleView view(*this);
    view.setField(field, text);
    // The new rule is complete before the texts the view points into go; it has no line of
    // a file.
    *this = StyleRule(view);
}

} // namespace orvanta::model

#include "stylerule.h"

StyleRule::StyleRule(QStringView selector, const StyleFields &fields)
{
    qsizetype total = selector.size();
    for (int field = 1; field <= FieldCount; ++field)
        total += fields[field].size();
    m_text.reserve(total);
    m_text += selector;
    m_end[0] = quint32(m_text.size());
    for (int field = 1; field <= FieldCount; ++field) {
        m_text += fields[field];
        m_end[field] = quint32(m_text.size());
    }
}

StyleFields StyleRule::fields() const
{
    StyleFields result;
    for (int n = 1; n <= FieldCount; ++n)
        result[n] = field(n).toString();
    return result;
}

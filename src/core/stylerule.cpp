#include "stylerule.h"

#include <algorithm>

StyleRule::StyleRule(QStringView selector, const StyleFields &fields)
{
    qsizetype total = selector.size();
    for (int field = 1; field <= FieldCount; ++field)
        total += fields[field].size();
    // One allocation of the exact size, filled in place.
    m_text = QString(total, Qt::Uninitialized);
    QChar *const begin = m_text.data();
    QChar *out = std::copy(selector.begin(), selector.end(), begin);
    m_end[0] = quint32(out - begin);
    for (int field = 1; field <= FieldCount; ++field) {
        out = std::copy(fields[field].begin(), fields[field].end(), out);
        m_end[field] = quint32(out - begin);
    }
}

StyleFields StyleRule::fields() const
{
    StyleFields result;
    for (int n = 1; n <= FieldCount; ++n)
        result[n] = field(n).toString();
    return result;
}

StyleRule::StyleRule(QStringView htmlTag, QStringView styleName,
                     const std::array<QStringView, FieldCount> &fields)
{
    qsizetype total = htmlTag.size() + 1 + styleName.size();
    for (const QStringView field : fields)
        total += field.size();
    m_text = QString(total, Qt::Uninitialized);
    QChar *const begin = m_text.data();
    QChar *out = std::copy(htmlTag.begin(), htmlTag.end(), begin);
    *out++ = u'.';
    out = std::copy(styleName.begin(), styleName.end(), out);
    m_end[0] = quint32(out - begin);
    for (int field = 1; field <= FieldCount; ++field) {
        out = std::copy(fields[field - 1].begin(), fields[field - 1].end(), out);
        m_end[field] = quint32(out - begin);
    }
}

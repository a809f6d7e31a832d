/*
 * Packs a rule's selector and field texts end to end in one string and records where each ends.
 * Both constructors go through fill; fields() cuts the string back into separate texts.
 */
#include "stylerule.h"

#include <algorithm>

StyleRule::StyleRule(QStringView selector, const StyleFields &fields)
{
    // These views borrow the caller's texts, which must live until fill has copied them.
    std::array<QStringView, FieldCount> views;
    for (int field = 1; field <= FieldCount; ++field)
        views[field - 1] = fields[field];
    fill({selector}, views);
}

StyleRule::StyleRule(QStringView htmlTag, QStringView styleName,
                     const std::array<QStringView, FieldCount> &fields)
{
    fill({htmlTag, u".", styleName}, fields);
}

void StyleRule::fill(std::initializer_list<QStringView> selectorParts,
                     const std::array<QStringView, FieldCount> &fields)
{
    qsizetype total = 0;
    for (const QStringView part : selectorParts)
        total += part.size();
    for (const QStringView field : fields)
        total += field.size();
    // One allocation of the exact size, filled in place.
    m_text = QString(total, Qt::Uninitialized);
    QChar *const begin = m_text.data();
    QChar *out = begin;
    for (const QStringView part : selectorParts)
        out = std::copy(part.begin(), part.end(), out);
    // Ends are offsets from the start: selector "p.a" and font family "Arial" give 3 and 8. An
    // empty field repeats the previous end.
    m_end[0] = quint32(out - begin);
    for (int field = 1; field <= FieldCount; ++field) {
        out = std::copy(fields[field - 1].begin(), fields[field - 1].end(), out);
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

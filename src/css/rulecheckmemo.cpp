#include "rulecheckmemo.h"

#include "layers.h"
#include "stylerule.h"

#include <algorithm>

namespace orvanta::css {

using namespace orvanta::model;

namespace RuleCheck {

namespace {

// Each text with its length before it, so that no two lists of texts give one key.
QChar *appendPiece(QChar *out, QStringView text)
{
    const auto size = quint32(text.size());
    *out++ = QChar(char16_t(size >> 16));
    *out++ = QChar(char16_t(size & 0xffff));
    std::copy(text.begin(), text.end(), out);
    return out + text.size();
}

} // namespace

const Result &Memo::check(const orvanta::model::StyleRule &rule)
{
    // What the check reads of a rule: its tag and its declarations, never the class name
    // or the comment. The key is written in place, in the memory of the last one.
    const QStringView tag = rule.htmlTag();
    qsizetype size = 2 + tag.size();
    for (const orvanta::model::Field field : orvanta::model::allFields) {
        if (field != orvanta::model::Field::Comment)
            size += 2 + rule.field(field).size();
    }
    m_key.resize(size);
    QChar *out = appendPiece(m_key.data(), tag);
    for (const orvanta::model::Field field : orvanta::model::allFields) {
        if (field != orvanta::model::Field::Comment)
            out = appendPiece(out, rule.field(field));
    }
    if (const auto found = m_results.constFind(m_key); found != m_results.constEnd())
        return *found;
    if (m_results.size() >= capacity)
        m_results.clear();
    return *m_results.insert(m_key, RuleCheck::check(rule, m_fonts));
}

} // namespace RuleCheck

} // namespace orvanta::css

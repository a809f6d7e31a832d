#include "rulecheckmemo.h"

#include "layers.h"
#include "stylerule.h"

namespace orvanta::css {

using namespace orvanta::model;

namespace RuleCheck {

namespace {

// Each text with its length before it, so that no two lists of texts give one key.
void appendPiece(QString &key, QStringView text)
{
    const auto size = quint32(text.size());
    key += QChar(char16_t(size >> 16));
    key += QChar(char16_t(size & 0xffff));
    key += text;
}

} // namespace

const Result &Memo::check(const orvanta::model::StyleRule &rule)
{
    // What the check reads of a rule: its tag and its declarations, never the class name
    // or the comment.
    m_key.clear();
    appendPiece(m_key, rule.htmlTag());
    for (const orvanta::model::Field field : orvanta::model::allFields) {
        if (field != orvanta::model::Field::Comment)
            appendPiece(m_key, rule.field(field));
    }
    if (const auto found = m_results.constFind(m_key); found != m_results.constEnd())
        return *found;
    if (m_results.size() >= capacity)
        m_results.clear();
    return *m_results.insert(m_key, RuleCheck::check(rule, m_fonts));
}

} // namespace RuleCheck

} // namespace orvanta::css

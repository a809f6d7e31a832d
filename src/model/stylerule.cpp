/*
 * Packs a rule's selector and fields into one string and notes where each text ends, so that a
 * text is read as a view between two ends. A rule made alone gets a string of its own; a RuleBatch
 * appends many rules to one string, and take() hands out rules that share it and the file's bytes.
 * Both use appendTexts, so the layout is the same. No text is changed in place: setField builds a
 * new rule.
 */
#include "stylerule.h"

#include <algorithm>

namespace orvanta::model {

StyleRuleView::StyleRuleView(const StyleRule &rule)
    : m_htmlTag(rule.htmlTag()), m_styleName(rule.styleName())
{
    for (const Field field : allFields)
        setField(field, rule.field(field));
}

namespace {

qsizetype textSize(const StyleRuleView &rule)
{
    qsizetype total = rule.htmlTag().size() + 1 + rule.styleName().size();
    for (const Field field : allFields)
        total += rule.field(field).size();
    return total;
}

// The texts of a rule, one after the other, appended to text in one step; each end, from
// where they start, in end.
void appendTexts(QString &text, const StyleRuleView &rule, std::array<quint32, FieldCount + 1> &end)
{
    // The ends count from here, not from the front of the string, so they hold wherever the rule
    // stands in a batch. For tag "p" and name "a", end[0] is 3.
    const qsizetype start = text.size();
    text.resize(start + textSize(rule));
    QChar *const begin = text.data() + start;
    QChar *out = std::copy(rule.htmlTag().begin(), rule.htmlTag().end(), begin);
    *out++ = u'.';
    out = std::copy(rule.styleName().begin(), rule.styleName().end(), out);
    end[0] = quint32(out - begin);
    for (const Field field : allFields) {
        const QStringView part = rule.field(field);
        out = std::copy(part.begin(), part.end(), out);
        end[size_t(fieldIndex(field)) + 1] = quint32(out - begin);
    }
}

} // namespace

StyleRule::StyleRule(const StyleRuleView &rule)
{
    // One string of the exact size, shared with no other rule.
    QString text;
    text.reserve(textSize(rule));
    appendTexts(text, rule, m_end);
    m_texts =
        QExplicitlySharedDataPointer<const RuleTexts>(new RuleTexts(std::move(text), QByteArray()));
    m_chars = m_texts->texts.constData();
}

void RuleBatch::add(const StyleRuleView &rule, QByteArrayView line)
{
    Made made;
    made.start = m_texts.size();
    if (!line.isEmpty()) {
        // Only the offset of the line is kept, so it must be a view into this batch's own bytes,
        // not into a copy.
        Q_ASSERT(line.data() >= m_fileBytes.constData() &&
                 line.data() + line.size() <= m_fileBytes.constEnd());
        made.lineStart = quint32(line.data() - m_fileBytes.constData());
        made.lineSize = quint32(line.size());
    }
    appendTexts(m_texts, rule, made.end);
    m_rules.push_back(made);
}

std::vector<StyleRule> RuleBatch::take()
{
    std::vector<StyleRule> rules(m_rules.size());
    // Squeezing may move the characters, so it comes before any rule takes a pointer to them. From
    // then on the string is const and stays put while a rule holds it.
    m_texts.squeeze();
    const QExplicitlySharedDataPointer<const RuleTexts> texts(
        new RuleTexts(std::exchange(m_texts, QString()), m_fileBytes));
    for (size_t k = 0; k < m_rules.size(); ++k) {
        StyleRule &rule = rules[k];
        rule.m_chars = texts->texts.constData() + m_rules[k].start;
        rule.m_end = m_rules[k].end;
        rule.m_texts = texts;
        rule.m_lineStart = m_rules[k].lineStart;
        rule.m_lineSize = m_rules[k].lineSize;
    }
    m_rules.clear();
    return rules;
}

QStringView StyleRule::htmlTag() const
{
    // The first "." splits, so "p.a.b" gives the tag "p" and the name "a.b".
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

#pragma once

#include "field.h"
#include "fieldfacts.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>

namespace orvanta::model {

class StyleRule;

// The thirteen texts of a rule as views of texts that live elsewhere: what the reader finds
// in a line, and what AddStyle and ModifyStyle take. The selector is the tag, ".", and the
// style name.
class StyleRuleView
{
public:
    StyleRuleView() = default;
    StyleRuleView(QStringView htmlTag, QStringView styleName)
        : m_htmlTag(htmlTag), m_styleName(styleName)
    {
    }
    // The texts of a stored rule; valid while the rule lives unchanged.
    StyleRuleView(const StyleRule &rule);

    QStringView htmlTag() const { return m_htmlTag; }
    QStringView styleName() const { return m_styleName; }
    QStringView field(Field field) const { return m_fields[fieldIndex(field)]; }

    void setHtmlTag(QStringView text) { m_htmlTag = text; }
    void setStyleName(QStringView text) { m_styleName = text; }
    void setField(Field field, QStringView text) { m_fields[fieldIndex(field)] = text; }

private:
    QStringView m_htmlTag;
    QStringView m_styleName;
    std::array<QStringView, FieldCount> m_fields;
};

// One rule that owns its texts: the selector and the eleven fields, kept together in one
// string so that a large document costs little more memory than its file.
class StyleRule
{
public:
    StyleRule() = default;
    explicit StyleRule(const StyleRuleView &rule);

    // The tag, ".", and the style name.
    QStringView selector() const { return text(0); }
    // The selector split at its first ".", as the editor shows it.
    QStringView htmlTag() const;
    QStringView styleName() const;
    QStringView field(Field field) const { return text(fieldIndex(field) + 1); }
    // The eleven fields one after the other, as the rule keeps them: one scan for them all.
    QStringView fieldTexts() const { return QStringView(m_text).sliced(m_end[0]); }

    // Replaces one field; copies all texts, for building a rule a field at a time. The
    // table and the reader build a rule from a StyleRuleView at once.
    void setField(Field field, QStringView text);

    bool operator==(const StyleRule &) const = default;

private:
    // Text 0 is the selector, text n + 1 field n.
    QStringView text(int index) const
    {
        Q_ASSERT(index >= 0 && index < int(m_end.size()));
        const quint32 begin = index == 0 ? 0 : m_end[size_t(index) - 1];
        return QStringView(m_text).sliced(begin, m_end[size_t(index)] - begin);
    }

    QString m_text;
    std::array<quint32, FieldCount + 1> m_end{};
};

} // namespace orvanta::model

// A rule moves as its bytes: a growing table of a large document is then reallocated in
// place, not moved a rule at a time.
Q_DECLARE_TYPEINFO(orvanta::model::StyleRule, Q_RELOCATABLE_TYPE);

#pragma once

#include "field.h"
#include "fieldfacts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <utility>
#include <vector>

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

// The texts of rules made together, one after the other, and the bytes of the file they
// were read from: what those rules share, alive as long as one of them is.
class RuleTexts : public QSharedData
{
public:
    RuleTexts(QString allTexts, QByteArray file)
        : texts(std::move(allTexts)), fileBytes(std::move(file))
    {
    }
    const QString texts;
    // Empty where the rules keep no line of their file.
    const QByteArray fileBytes;
};

// One rule: the selector and the eleven fields, kept together in one string, which the
// rules that a reader made together share, so that a large document costs little more
// memory than its file.
class StyleRule
{
public:
    StyleRule() = default;
    explicit StyleRule(const StyleRuleView &rule);
    StyleRule(const StyleRule &) = default;
    StyleRule &operator=(const StyleRule &) = default;
    // The rule moved from is empty.
    StyleRule(StyleRule &&other) noexcept { swap(other); }
    StyleRule &operator=(StyleRule &&other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(StyleRule &other) noexcept
    {
        std::swap(m_chars, other.m_chars);
        std::swap(m_end, other.m_end);
        m_texts.swap(other.m_texts);
        std::swap(m_lineStart, other.m_lineStart);
        std::swap(m_lineSize, other.m_lineSize);
    }

    // The tag, ".", and the style name.
    QStringView selector() const { return text(0); }
    // The selector split at its first ".", as the editor shows it.
    QStringView htmlTag() const;
    QStringView styleName() const;
    QStringView field(Field field) const { return text(fieldIndex(field) + 1); }
    // The eleven fields one after the other, as the rule keeps them: one scan for them all.
    QStringView fieldTexts() const
    {
        return QStringView(m_chars + m_end[0], m_end[FieldCount] - m_end[0]);
    }

    // Replaces one field; copies all texts, for building a rule a field at a time. The
    // table and the reader build a rule from a StyleRuleView at once.
    void setField(Field field, QStringView text);

    // The rule's line in the UTF-8 file it was read from, without its line break, where
    // writing the rule in UTF-8 gives exactly these bytes; empty for a rule made otherwise.
    // A write of UTF-8 copies them; every change of a rule makes a new rule, which has none.
    QByteArrayView utf8Line() const
    {
        return m_lineSize ? QByteArrayView(m_texts->fileBytes).sliced(m_lineStart, m_lineSize)
                          : QByteArrayView();
    }

    // The bytes of the file that utf8Line() lies in.
    const QByteArray &utf8LineFile() const
    {
        Q_ASSERT(m_lineSize > 0);
        return m_texts->fileBytes;
    }

    // The texts decide: where a rule was read from is no part of it.
    bool operator==(const StyleRule &other) const
    {
        return m_end == other.m_end && QStringView(m_chars, m_end[FieldCount]) ==
                                           QStringView(other.m_chars, other.m_end[FieldCount]);
    }

private:
    friend class RuleBatch;

    // Text 0 is the selector, text n + 1 field n.
    QStringView text(int index) const
    {
        Q_ASSERT(index >= 0 && index < int(m_end.size()));
        const quint32 begin = index == 0 ? 0 : m_end[size_t(index) - 1];
        return QStringView(m_chars + begin, m_end[size_t(index)] - begin);
    }

    // The rule's texts, which stand in m_texts.
    const QChar *m_chars = nullptr;
    std::array<quint32, FieldCount + 1> m_end{};
    QExplicitlySharedDataPointer<const RuleTexts> m_texts;
    // Where its line stands in the file's bytes; none when m_lineSize is 0.
    quint32 m_lineStart = 0;
    quint32 m_lineSize = 0;
};

// Rules made together, whose texts share one string of the exact size: a reader makes
// many at a time with one allocation for them all, and nothing to free for each one.
class RuleBatch
{
public:
    // fileBytes: the bytes of the file the rules are read from, where they keep their lines.
    explicit RuleBatch(QByteArray fileBytes = {}) : m_fileBytes(std::move(fileBytes)) {}

    // Whether the rules can keep lines of a file.
    bool keepsLines() const { return !m_fileBytes.isEmpty(); }

    // Adds a rule of the view's texts. line, when given, is the rule's line in the file's
    // bytes, which the writer gives again exactly.
    void add(const StyleRuleView &rule, QByteArrayView line = {});
    qsizetype size() const { return qsizetype(m_rules.size()); }
    // The rules in the order added; the batch is empty afterwards.
    std::vector<StyleRule> take();

private:
    struct Made
    {
        qsizetype start = 0;
        std::array<quint32, FieldCount + 1> end{};
        quint32 lineStart = 0;
        quint32 lineSize = 0;
    };

    QByteArray m_fileBytes;
    QString m_texts;
    std::vector<Made> m_rules;
};

} // namespace orvanta::model

// A rule moves as its bytes: a growing table of a large document is then reallocated in
// place, not moved a rule at a time.
Q_DECLARE_TYPEINFO(orvanta::model::StyleRule, Q_RELOCATABLE_TYPE);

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

// The bytes of a file that the rules read from it share: each rule whose line the writer
// would write again exactly as it stands keeps where that line is.
struct FileBytes : QSharedData
{
    explicit FileBytes(QByteArray b) : bytes(std::move(b)) {}
    const QByteArray bytes;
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

    // The rule's line in the UTF-8 file it was read from, without its line break, where
    // writing the rule in UTF-8 gives exactly these bytes; empty for a rule made otherwise.
    // A write of UTF-8 copies them; every change of a rule makes a new rule, which has none.
    QByteArrayView utf8Line() const
    {
        return m_file ? QByteArrayView(m_file->bytes).sliced(m_lineStart, m_lineSize)
                      : QByteArrayView();
    }
    void keepUtf8Line(QExplicitlySharedDataPointer<const FileBytes> file, quint32 start,
                      quint32 size)
    {
        Q_ASSERT(file && qsizetype(start) + size <= file->bytes.size());
        m_file = std::move(file);
        m_lineStart = start;
        m_lineSize = size;
    }

    // The texts decide: where a rule was read from is no part of it.
    bool operator==(const StyleRule &other) const
    {
        return m_end == other.m_end && m_text == other.m_text;
    }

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
    QExplicitlySharedDataPointer<const FileBytes> m_file;
    quint32 m_lineStart = 0;
    quint32 m_lineSize = 0;
};

} // namespace orvanta::model

// A rule moves as its bytes: a growing table of a large document is then reallocated in
// place, not moved a rule at a time.
Q_DECLARE_TYPEINFO(orvanta::model::StyleRule, Q_RELOCATABLE_TYPE);

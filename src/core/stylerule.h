#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>

// Fields of a rule, numbered as the list shows them: field n is in column n + 1.
enum Field : int {
    FontFamily = 1,
    FontSize,
    FontWeight,
    FontStyle,
    FontDecoration,
    LineHeight,
    LetterSpacing,
    WordSpacing,
    FontColor,
    BGColor,
    Comment,
};

inline constexpr int FieldCount = 11;
inline constexpr int ColumnCount = FieldCount + 1;

// The eleven field texts of a rule, indexed by field number.
class StyleFields
{
public:
    QString &operator[](int field) { return m_texts[field - 1]; }
    const QString &operator[](int field) const { return m_texts[field - 1]; }
    bool operator==(const StyleFields &) const = default;

private:
    std::array<QString, FieldCount> m_texts;
};

inline bool isMeasureField(int field)
{
    return field == FontSize || field == LineHeight || field == LetterSpacing ||
           field == WordSpacing;
}

// One rule: a selector and eleven field texts, kept together in one string so that a
// large document costs little more memory than its file.
class StyleRule
{
public:
    StyleRule() = default;
    StyleRule(QStringView selector, const StyleFields &fields);
    // The selector joined from its tag and name; field n at n - 1.
    StyleRule(QStringView htmlTag, QStringView styleName,
              const std::array<QStringView, FieldCount> &fields);

    QStringView selector() const { return columnText(1); }
    QStringView field(int field) const { return columnText(field + 1); }
    // Column 1 is the selector, column n + 1 is field n.
    QStringView columnText(int column) const
    {
        const quint32 begin = column == 1 ? 0 : m_end[column - 2];
        return QStringView(m_text).sliced(begin, m_end[column - 1] - begin);
    }
    StyleFields fields() const;

    bool operator==(const StyleRule &) const = default;

private:
    void fill(std::initializer_list<QStringView> selectorParts,
              const std::array<QStringView, FieldCount> &fields);

    QString m_text;
    std::array<quint32, ColumnCount> m_end{};
};

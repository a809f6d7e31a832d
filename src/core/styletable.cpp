#include "styletable.h"

#include "textutil.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A decimal number split into its parts: value = (-1)^negative * digits * 10^exponent,
// with digits free of leading zeros.
struct DecimalNumber
{
    bool negative = false;
    QString digits;
    qint64 exponent = 0;
};

// Reads [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits], nothing more.
bool parseDecimal(QStringView text, DecimalNumber *out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    DecimalNumber number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    qsizetype mantissaDigits = 0;
    qint64 fractionDigits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        if (out)
            number.digits.append(text[i]);
        ++mantissaDigits;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            if (out)
                number.digits.append(text[i]);
            ++mantissaDigits;
            ++fractionDigits;
            ++i;
        }
    }
    if (mantissaDigits == 0)
        return false;
    qint64 exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        qsizetype exponentDigits = 0;
        while (i < n && isAsciiDigit(text[i])) {
            // Saturate: any exponent this large already decides the result.
            if (exponent < 1'000'000'000'000LL)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    if (out) {
        qsizetype firstNonZero = 0;
        while (firstNonZero < number.digits.size() && number.digits[firstNonZero] == u'0')
            ++firstNonZero;
        number.digits.remove(0, firstNonZero);
        number.exponent = exponent - fractionDigits;
        *out = std::move(number);
    }
    return true;
}

// Rounds to the nearest whole number, a half to the even neighbour. False when the
// result lies outside the 32-bit range.
bool roundToInt32(const DecimalNumber &number, qint32 *result)
{
    if (number.digits.isEmpty()) {
        *result = 0;
        return true;
    }
    const qint64 length = number.digits.size();
    // Digits before the decimal point.
    const qint64 integerLength = length + number.exponent;
    if (integerLength > 10)
        return false;
    quint64 magnitude = 0;
    if (integerLength > 0) {
        for (qint64 k = 0; k < integerLength; ++k) {
            const int digit = k < length ? number.digits[k].unicode() - u'0' : 0;
            magnitude = magnitude * 10 + quint64(digit);
        }
    }
    // The dropped fraction compared with one half.
    int firstDropped = 0;
    bool restNonZero = false;
    if (integerLength >= 0) {
        if (integerLength < length) {
            firstDropped = number.digits[integerLength].unicode() - u'0';
            for (qint64 k = integerLength + 1; k < length; ++k) {
                if (number.digits[k] != u'0') {
                    restNonZero = true;
                    break;
                }
            }
        }
    } else {
        // The number is below 0.1 in magnitude (the digits hold no leading zeros).
        firstDropped = 0;
    }
    const bool roundUp = firstDropped > 5 || (firstDropped == 5 && (restNonZero || magnitude % 2 == 1));
    if (roundUp)
        ++magnitude;
    const quint64 limit = number.negative ? quint64(std::numeric_limits<qint32>::max()) + 1
                                          : quint64(std::numeric_limits<qint32>::max());
    if (magnitude > limit)
        return false;
    *result = number.negative ? qint32(-qint64(magnitude)) : qint32(magnitude);
    return true;
}

// A whole number written as QString::number writes it, and short enough to lie within
// the 32-bit range: its stored form is itself.
bool isStoredInteger(QStringView text)
{
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    if (digits < 1 || digits > 9 || (text[sign] == u'0' && (digits > 1 || sign)))
        return false;
    for (qsizetype k = sign; k < text.size(); ++k) {
        if (!isAsciiDigit(text[k]))
            return false;
    }
    return true;
}

// The code points of up to three texts read one after the other, each case folded by
// Unicode simple case folding. The duplicate test compares selectors this way, without
// building folded copies.
class FoldedCodePoints
{
public:
    explicit FoldedCodePoints(QStringView a, QStringView b = {}, QStringView c = {})
        : m_parts{a, b, c}
    {
    }

    bool next(char32_t *out)
    {
        while (m_part < 3 && m_pos >= m_parts[m_part].size()) {
            ++m_part;
            m_pos = 0;
        }
        if (m_part >= 3)
            return false;
        const QStringView text = m_parts[m_part];
        char32_t c = text[m_pos].unicode();
        if (QChar::isHighSurrogate(c) && m_pos + 1 < text.size() && text[m_pos + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[m_pos + 1].unicode());
            m_pos += 2;
        } else {
            m_pos += 1;
        }
        *out = QChar::toCaseFolded(c);
        return true;
    }

private:
    std::array<QStringView, 3> m_parts;
    int m_part = 0;
    qsizetype m_pos = 0;
};

size_t foldedHash(QStringView a, QStringView b = {}, QStringView c = {})
{
    // FNV-1a over the folded code points.
    size_t hash = 14695981039346656037ULL;
    FoldedCodePoints points(a, b, c);
    char32_t point;
    while (points.next(&point)) {
        hash ^= point;
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool foldedEqual(FoldedCodePoints a, FoldedCodePoints b)
{
    char32_t x = 0;
    char32_t y = 0;
    for (;;) {
        const bool moreA = a.next(&x);
        const bool moreB = b.next(&y);
        if (moreA != moreB)
            return false;
        if (!moreA)
            return true;
        if (x != y)
            return false;
    }
}

const QStringView dot = u".";

// Fields 1 to 11 from the texts in their order.
StyleFields fieldsOf(std::initializer_list<QString> texts)
{
    StyleFields fields;
    int field = 1;
    for (const QString &text : texts)
        fields[field++] = text;
    return fields;
}

} // namespace

StyleTable::StyleTable(QObject *parent)
    : QObject(parent)
{
}

bool StyleTable::AddStyle(const QString &strHTMLTag, const QString &strStyleName,
                          const QString &strFontFamily, const QString &strFontSize,
                          const QString &strFontWeight, const QString &strFontStyle,
                          const QString &strFontDecoration, const QString &strLineHeight,
                          const QString &strLetterSpacing, const QString &strWordSpacing,
                          const QString &strFontColor, const QString &strBGColor,
                          const QString &strComment)
{
    return AddStyle(strHTMLTag, strStyleName,
                    fieldsOf({strFontFamily, strFontSize, strFontWeight, strFontStyle, strFontDecoration,
                              strLineHeight, strLetterSpacing, strWordSpacing, strFontColor, strBGColor,
                              strComment}));
}

bool StyleTable::AddStyle(const QString &strHTMLTag, const QString &strStyleName, const StyleFields &fields)
{
    RuleViews rule{strHTMLTag, strStyleName, {}};
    for (int field = 1; field <= FieldCount; ++field)
        rule.fields[field - 1] = fields[field];
    return AddStyle(rule);
}

bool StyleTable::AddStyle(const RuleViews &rule)
{
    const size_t hash = foldedHash(rule.htmlTag, dot, rule.styleName);
    if (findFolded(hash, rule.htmlTag, dot, rule.styleName) >= 0)
        return false;
    // Measure fields that numeric normalisation changes are held here meanwhile.
    std::array<std::optional<QString>, FieldCount> normalized;
    std::array<QStringView, FieldCount> fields = rule.fields;
    for (int field : {FontSize, LineHeight, LetterSpacing, WordSpacing}) {
        normalized[field - 1] = normalizedMeasure(fields[field - 1]);
        if (normalized[field - 1])
            fields[field - 1] = *normalized[field - 1];
    }
    const int position = Count();
    if (!m_bulkAppends)
        emit rowsAboutToBeAppended(position, position);
    m_rows.append(StyleRule(rule.htmlTag, rule.styleName, fields));
    m_index.insert(hash, position);
    if (!m_bulkAppends)
        emit rowsAppended(position, position);
    return true;
}

bool StyleTable::ModifyStyle(const QString &strHTMLTag, const QString &strStyleName,
                             const QString &strFontFamily, const QString &strFontSize,
                             const QString &strFontWeight, const QString &strFontStyle,
                             const QString &strFontDecoration, const QString &strLineHeight,
                             const QString &strLetterSpacing, const QString &strWordSpacing,
                             const QString &strFontColor, const QString &strBGColor,
                             const QString &strComment)
{
    return ModifyStyle(strHTMLTag, strStyleName,
                       fieldsOf({strFontFamily, strFontSize, strFontWeight, strFontStyle, strFontDecoration,
                                 strLineHeight, strLetterSpacing, strWordSpacing, strFontColor, strBGColor,
                                 strComment}));
}

bool StyleTable::ModifyStyle(const QString &strHTMLTag, const QString &strStyleName, const StyleFields &fields)
{
    if (m_selected < 0)
        return false;
    StyleRule &rule = m_rows[m_selected];
    const QStringView current = rule.selector();
    const bool selectorChanges = current.size() != strHTMLTag.size() + 1 + strStyleName.size()
                                 || !current.startsWith(strHTMLTag) || current[strHTMLTag.size()] != u'.'
                                 || !current.endsWith(strStyleName);
    const size_t newHash = foldedHash(strHTMLTag, dot, strStyleName);
    // A change of letter case alone finds the selected row itself and is refused.
    if (selectorChanges && findFolded(newHash, strHTMLTag, dot, strStyleName) >= 0)
        return false;
    std::array<std::optional<QString>, FieldCount> normalized;
    std::array<QStringView, FieldCount> views;
    for (int field = 1; field <= FieldCount; ++field) {
        views[field - 1] = fields[field];
        if (isMeasureField(field)) {
            normalized[field - 1] = normalizedMeasure(fields[field]);
            if (normalized[field - 1])
                views[field - 1] = *normalized[field - 1];
        }
    }
    if (selectorChanges) {
        m_index.remove(foldedHash(current), m_selected);
        m_index.insert(newHash, m_selected);
    }
    rule = StyleRule(strHTMLTag, strStyleName, views);
    emit rowChanged(m_selected);
    return true;
}

void StyleTable::RemoveSelected()
{
    if (m_selected < 0)
        return;
    const int position = m_selected;
    emit rowAboutToBeRemoved(position);
    m_index.remove(foldedHash(m_rows.at(position).selector()), position);
    m_rows.removeAt(position);
    // The rows after it move up by one.
    for (auto it = m_index.begin(); it != m_index.end(); ++it) {
        if (it.value() > position)
            --it.value();
    }
    // The selected row is gone: listeners of rowRemoved must not find a selection that
    // names another row, or one past the end.
    m_selected = -1;
    emit rowRemoved(position);
    selectRow(std::min(position, Count() - 1));
}

void StyleTable::Clear()
{
    if (m_rows.isEmpty())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_index.clear();
    const bool hadSelection = m_selected >= 0;
    m_selected = -1;
    emit resetDone();
    if (hadSelection)
        emit selectionChanged(-1);
}

const StyleRule *StyleTable::SelectedItem() const
{
    return m_selected >= 0 ? &m_rows.at(m_selected) : nullptr;
}

void StyleTable::selectRow(int index)
{
    if (index < 0 || index >= Count())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectionChanged(index);
}

int StyleTable::FindItem(const QString &text) const
{
    return findFolded(foldedHash(text), text, {}, {});
}

int StyleTable::findFolded(size_t hash, QStringView tag, QStringView dotPart, QStringView name) const
{
    for (auto it = m_index.constFind(hash); it != m_index.cend() && it.key() == hash; ++it) {
        if (foldedEqual(FoldedCodePoints(m_rows.at(it.value()).selector()),
                        FoldedCodePoints(tag, dotPart, name)))
            return it.value();
    }
    return -1;
}

void StyleTable::SortByColumn(int column)
{
    if (column < 1 || column > ColumnCount)
        return;
    m_sorted = true;
    m_sortKey = column - 1;
    m_sortOrder = m_sortOrder == 0 ? 1 : 0;

    const qsizetype n = m_rows.size();
    QList<QString> keys;
    keys.reserve(n);
    for (const StyleRule &rule : std::as_const(m_rows))
        keys.append(rule.columnText(column).toString().toCaseFolded());
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (m_sortOrder == 0)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[b] < keys[a]; });

    emit aboutToReset();
    QList<StyleRule> sorted;
    sorted.reserve(n);
    int selected = -1;
    for (qsizetype k = 0; k < n; ++k) {
        if (order[size_t(k)] == m_selected)
            selected = int(k);
        sorted.append(std::move(m_rows[order[size_t(k)]]));
    }
    m_rows = std::move(sorted);
    // The index follows the rows to their new places.
    std::vector<int> newPosition(static_cast<size_t>(n));
    for (qsizetype k = 0; k < n; ++k)
        newPosition[size_t(order[size_t(k)])] = int(k);
    for (auto it = m_index.begin(); it != m_index.end(); ++it)
        it.value() = newPosition[size_t(it.value())];
    const bool selectionMoved = selected != m_selected;
    m_selected = selected;
    emit resetDone();
    if (selectionMoved)
        emit selectionChanged(m_selected);
}

StyleTable::BulkAppend::BulkAppend(StyleTable &table)
    : m_table(table)
{
    if (m_table.m_bulkAppends++ == 0)
        emit m_table.aboutToReset();
}

StyleTable::BulkAppend::~BulkAppend()
{
    if (--m_table.m_bulkAppends == 0)
        emit m_table.resetDone();
}

SelectorParts StyleTable::SplitSelector(const QString &selector)
{
    const qsizetype dot = selector.indexOf(u'.');
    if (dot < 0)
        return {selector, QString()};
    return {selector.left(dot), selector.mid(dot + 1)};
}

QString StyleTable::JoinSelector(const QString &strHTMLTag, const QString &strStyleName)
{
    QString selector(strHTMLTag.size() + 1 + strStyleName.size(), Qt::Uninitialized);
    QChar *out = std::copy(strHTMLTag.begin(), strHTMLTag.end(), selector.data());
    *out++ = u'.';
    std::copy(strStyleName.begin(), strStyleName.end(), out);
    return selector;
}

bool StyleTable::IsNumericText(QStringView text)
{
    return parseDecimal(trimSpaces(text), nullptr);
}

QString StyleTable::normalizeMeasure(const QString &value)
{
    std::optional<QString> normalized = normalizedMeasure(value);
    return normalized ? *std::move(normalized) : value;
}

std::optional<QString> StyleTable::normalizedMeasure(QStringView value)
{
    if (isStoredInteger(value))
        return std::nullopt;
    DecimalNumber number;
    if (!parseDecimal(trimSpaces(value), &number))
        return std::nullopt;
    qint32 whole = 0;
    // Outside the 32-bit range the text is kept as passed.
    if (!roundToInt32(number, &whole))
        return std::nullopt;
    QString stored = QString::number(whole);
    if (stored == value)
        return std::nullopt;
    return stored;
}


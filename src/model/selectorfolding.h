#pragma once

#include <QChar>
#include <QStringView>

#include <array>

namespace orvanta::model {

// Selectors are compared with letter case ignored: by Unicode simple case folding of their
// code points, without building folded copies.
namespace SelectorFolding {

// The code points of up to three texts read one after the other, each case folded by
// Unicode simple case folding. The duplicate test compares selectors this way, without
// building folded copies.
class CodePoints
{
public:
    explicit CodePoints(QStringView a, QStringView b = {}, QStringView c = {}) : m_parts{a, b, c} {}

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
        // ASCII, most selectors whole, folds without the Unicode tables.
        if (c < 0x80) {
            ++m_pos;
            *out = c >= u'A' && c <= u'Z' ? c + 32 : c;
            return true;
        }
        if (QChar::isHighSurrogate(c) && m_pos + 1 < text.size() &&
            text[m_pos + 1].isLowSurrogate()) {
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

// FNV-1a over the folded code points of the texts read one after the other.
size_t hash(QStringView a, QStringView b = {}, QStringView c = {});
bool equal(CodePoints a, CodePoints b);

} // namespace SelectorFolding

} // namespace orvanta::model

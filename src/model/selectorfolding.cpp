/*
 * Hashes and compares selectors with letter case ignored, so that a lookup can pick candidates by
 * hash and confirm them with equal. Both fold code points in the same way, so texts that equal
 * accepts also hash alike; a change to the folding here must be made in CodePoints::next too, or
 * lookups miss rows.
 */
#include "selectorfolding.h"

namespace orvanta::model {

namespace SelectorFolding {

size_t hash(QStringView a, QStringView b, QStringView c)
{
    // FNV-1a over the folded code points, a text at a time as CodePoints reads them: a
    // surrogate pair never spans two texts.
    size_t result = 14695981039346656037ULL;
    for (const QStringView text : {a, b, c}) {
        const char16_t *const data = text.utf16();
        const qsizetype n = text.size();
        for (qsizetype k = 0; k < n;) {
            char32_t point = data[k];
            if (point < 0x80) {
                if (point >= u'A' && point <= u'Z')
                    point += 32;
                ++k;
            } else if (QChar::isHighSurrogate(point) && k + 1 < n &&
                       QChar::isLowSurrogate(data[k + 1])) {
                point = QChar::toCaseFolded(QChar::surrogateToUcs4(char16_t(point), data[k + 1]));
                k += 2;
            } else {
                point = QChar::toCaseFolded(point);
                ++k;
            }
            // A whole code point goes in at a time and the borders between texts leave no trace:
            // "p", ".", "x" hashes as "p.x" does.
            result ^= point;
            result *= 1099511628211ULL;
        }
    }
    return result;
}

bool equal(CodePoints a, CodePoints b)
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

} // namespace SelectorFolding

} // namespace orvanta::model

#include "selectorfolding.h"

namespace orvanta::model {

namespace SelectorFolding {

size_t hash(QStringView a, QStringView b, QStringView c)
{
    // FNV-1a over the folded code points.
    size_t result = 14695981039346656037ULL;
    CodePoints points(a, b, c);
    char32_t point;
    while (points.next(&point)) {
        result ^= point;
        result *= 1099511628211ULL;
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

/*
 * Narrows a view by two indexes from both ends, so trimming itself copies no characters.
 */
#include "textutil.h"

namespace orvanta::model {

QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

QString trimmed(const QString &text)
{
    const QStringView view = trimSpaces(text);
    // Equal sizes mean nothing was cut, so the text returns without a copy.
    if (view.size() == text.size())
        return text;
    return view.toString();
}

bool isBlank(QStringView text)
{
    return trimSpaces(text).isEmpty();
}

} // namespace orvanta::model

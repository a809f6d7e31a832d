#pragma once

#include <QString>
#include <QStringView>

namespace orvanta::model {

// Trimming removes leading and trailing space characters (U+0020) only; tabs and every
// other character stay. A text is blank when nothing is left after trimming.
QStringView trimSpaces(QStringView text);
QString trimmed(const QString &text);
bool isBlank(QStringView text);

} // namespace orvanta::model

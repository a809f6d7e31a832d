#pragma once
#include "layers.h"

#include <QProxyStyle>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The application's style: the style Qt chose, except that the pictures of the extension
// buttons, which every tool bar and menu bar makes and shows only when its buttons overflow,
// are read when they are first drawn. Read at once, as the style reads them, the first of
// them loads every image format plugin of the machine before the window's first paint.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Over a new style of the kind the key names (QStyleFactory's keys).
    explicit ProgramStyle(const QString &key);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Makes the application's style a ProgramStyle over the kind of style Qt chose for it (the
// platform's, or the one QT_STYLE_OVERRIDE names). Needs a QApplication.
void useProgramStyle();

} // namespace orvanta::ui

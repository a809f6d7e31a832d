#include "translations.h"
#include "layers.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

void installTranslations(QCoreApplication &app, QTranslator &english, QTranslator &local)
{
    const QString folder = QStringLiteral(":/translations");
    if (english.load(QStringLiteral("orvanta_en"), folder))
        app.installTranslator(&english);
    // The user's own language, when it is not English: installed last, so it is asked first.
    if (local.load(QLocale(), QStringLiteral("orvanta"), QStringLiteral("_"), folder) &&
        local.language() != english.language())
        app.installTranslator(&local);
}

} // namespace orvanta::commands

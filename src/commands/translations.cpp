#include "translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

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

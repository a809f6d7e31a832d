#pragma once
#include "layers.h"

class QCoreApplication;
class QTranslator;

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

// Installs the program's texts in the user's language where a translation exists, over the
// English ones, which give the plural forms of every text that counts something. Both
// translators must live as long as the application.
void installTranslations(QCoreApplication &app, QTranslator &english, QTranslator &local);

} // namespace orvanta::commands

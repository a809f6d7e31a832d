#pragma once

class QCoreApplication;
class QTranslator;

// Installs the program's texts in the user's language where a translation exists, over the
// English ones, which give the plural forms of every text that counts something. Both
// translators must live as long as the application.
void installTranslations(QCoreApplication &app, QTranslator &english, QTranslator &local);

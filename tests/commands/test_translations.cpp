// The program's English texts: the plural forms of the texts that count something come
// from the English translation that the program installs at start.
#include "filecommands.h"
#include "translations.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

// Checks that two messages carrying a count read correctly in the singular and the plural. Each
// test hands two empty translators to installTranslations, builds the messages for chosen counts,
// compares their wording and takes both translators out again, so the next test starts without
// them.
class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void movedRules_countsInEnglish_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1
                             << u"1 rule line repeated the selector of an earlier rule. It was "
                                "moved, as it stood, to the start of the additional CSS "
                                "information."_s;
        QTest::newRow("two") << 2
                             << u"2 rule lines repeated the selector of an earlier rule. They "
                                "were moved, as they stood, to the start of the additional CSS "
                                "information."_s;
        // A large count takes the same plural form as 2, and its digits stand without a group
        // separator: 1000, not 1,000.
        QTest::newRow("a thousand")
            << 1000
            << u"1000 rule lines repeated the selector of an earlier rule. They were moved, as "
               "they stood, to the start of the additional CSS information."_s;
    }
    void movedRules_countsInEnglish()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QTranslator english;
        QTranslator local;
        // Comes before the message is built: Qt picks the plural form when a text is looked up, so
        // a string made earlier would keep its old wording.
        installTranslations(*QCoreApplication::instance(), english, local);
        // Stops here if no English translation was loaded, ahead of a less telling text mismatch.
        QVERIFY(!english.isEmpty());
        QCOMPARE(movedRulesMessage(count).text, text);
        // The application holds only pointers to these locals. Removing a translator that was
        // never installed does nothing but return false.
        QCoreApplication::removeTranslator(&local);
        QCoreApplication::removeTranslator(&english);
    }

    void headLinesBroken_countsInEnglish()
    {
        QTranslator english;
        QTranslator local;
        installTranslations(*QCoreApplication::instance(), english, local);
        // Only the opening is compared, up to the last word that changes with the count: "its
        // line" and "it" for 1, "their lines" and "them" for 3.
        QVERIFY(headLinesBrokenMessage(1).text.startsWith(
            u"1 statement at the head of the style sheet (@charset, @import, @layer or "
            "@namespace) shared its line with the text after it. A line break was put after "
            "it,"_s));
        QVERIFY(headLinesBrokenMessage(3).text.startsWith(
            u"3 statements at the head of the style sheet (@charset, @import, @layer or "
            "@namespace) shared their lines with the text after them."_s));
        QCoreApplication::removeTranslator(&local);
        QCoreApplication::removeTranslator(&english);
    }
};

// Creates the QCoreApplication that the tests dereference through instance(), with no need for a
// display.
QTEST_GUILESS_MAIN(TranslationsTest)
#include "test_translations.moc"

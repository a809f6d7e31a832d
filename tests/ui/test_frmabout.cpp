/*
 * Builds the About dialog from version data and checks its captions, its geometry and how the
 * keyboard closes it. Caption rows use made-up data, so that the expected texts do not change with
 * the program's version, while the other tests use VersionData::current(). Each test has its own
 * FakeWindowSystem, declared before the dialog and so destroyed after it. Nothing is shared
 * between the tests.
 */
#include "fakewindowsystem.h"
#include "frmabout.h"
#include "version.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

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

class FrmAboutTest : public QObject
{
    Q_OBJECT

private:
    // The name has to be that of a label in the dialog, since the pointer found is used directly.
    static QString caption(const frmAbout &about, const QString &name)
    {
        return about.findChild<QLabel *>(name)->text();
    }

private slots:
    void versionData_comesFromTheBuild()
    {
        const VersionData data = VersionData::current();
        // The expected name is that of this test's own executable, so renaming the test program
        // means changing it here.
        QCOMPARE(data.executableName, u"test_frmabout"_s);
        QCOMPARE(data.major, Version::major);
        QCOMPARE(data.minor, Version::minor);
        QCOMPARE(frmAbout::versionCaption(data.major, data.minor),
                 u"Version %1.%2"_s.arg(Version::major).arg(Version::minor));
        QCOMPARE(data.postalAddress.size(), 3);
    }

    void captions_followTheVersionData_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("author");
        QTest::newRow("release")
            << 1 << 1 << u"Orvanta Software"_s << u"Version 1.1"_s
            << u"This program is created and maintained by Orvanta Software."_s;
        // The minor number is a whole number and not a decimal fraction: 2 and 10 give "2.10",
        // which differs from 2.1.
        QTest::newRow("two digits") << 2 << 10 << u"Acme"_s << u"Version 2.10"_s
                                    << u"This program is created and maintained by Acme."_s;
        // Without a company the sentence keeps its full stop right after "by ", and the
        // constructor has to accept the empty name.
        QTest::newRow("no company") << 1 << 0 << QString() << u"Version 1.0"_s
                                    << u"This program is created and maintained by ."_s;
    }
    void captions_followTheVersionData()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, company);
        QFETCH(QString, version);
        QFETCH(QString, author);
        FakeWindowSystem windows;
        // The values are given by position, so the order of the fields in VersionData matters
        // here.
        const VersionData data{u"stylist"_s,
                               major,
                               minor,
                               company,
                               u"help@example.org"_s,
                               {u"Line one"_s, u"Line two"_s, u"Line three"_s}};
        frmAbout about(data, windows);
        QCOMPARE(about.windowTitle(), u"About"_s);
        QCOMPARE(caption(about, u"lblTitle"_s), u"stylist"_s);
        QVERIFY(about.findChild<QLabel *>(u"lblTitle"_s)->font().bold());
        QCOMPARE(caption(about, u"lblVersion"_s), version);
        QCOMPARE(caption(about, u"lblAuthor"_s), author);
        QVERIFY(caption(about, u"lblDesc"_s).contains(u"help@example.org"_s));
        const QString support = caption(about, u"lblSupport"_s);
        QVERIFY(support.contains(u"stylist"_s));
        // A blank line parts the address from the text before it, and its three lines are joined
        // by single line breaks.
        QVERIFY(support.endsWith(u"\n\nLine one\nLine two\nLine three"_s));
        QVERIFY(caption(about, u"lblCopyright"_s).startsWith(u"Copyright"_s));
        QVERIFY(company.isEmpty() || caption(about, u"lblCopyright"_s).endsWith(company));
        QVERIFY(about.captionsFit());
        // Building the dialog reports busy once and has ended it again by the time the constructor
        // returns.
        QCOMPARE(windows.busyDepth, 0);
        QCOMPARE(windows.busyCalls, 1);
    }

    void layout_followsTheTable()
    {
        FakeWindowSystem windows;
        frmAbout about(VersionData::current(), windows);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.size(),
                 QSize(Twips::toPixelsX(&about, 4695), Twips::toPixelsY(&about, 4455)));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(about.isModal());
        for (const LayoutRow &place : frmAbout::layoutTable()) {
            auto *w = about.findChild<QWidget *>(place.name);
            QVERIFY2(w, qPrintable(place.name));
            QCOMPARE(w->geometry(), Twips::toPixels(&about, place.twips));
        }
        // Worked out by hand from the table, 15 twips to the pixel.
        QCOMPARE(about.logicalDpiX(), 96);
        // The pixel numbers below hold at 96 dots per inch only: 1440 twips to the inch / 96 = 15.
        QCOMPARE(about.logicalDpiY(), 96);
        // The loop above uses the same table and conversion as the dialog, so an error in either
        // could pass it; these fixed numbers catch that. 4695 / 15 = 313 and 4455 / 15 = 297.
        QCOMPARE(about.size(), QSize(313, 297));
        QCOMPARE(about.findChild<QWidget *>(u"Picture1"_s)->geometry(), QRect(16, 16, 33, 33));
        QCOMPARE(about.findChild<QWidget *>(u"lblSupport"_s)->geometry(), QRect(64, 128, 241, 89));
        QCOMPARE(about.findChild<QWidget *>(u"cmdClose"_s)->geometry(), QRect(224, 256, 81, 25));
        const QPixmap icon = about.findChild<QLabel *>(u"Picture1"_s)->pixmap();
        QCOMPARE(icon.size(), QSize(32, 32));
        auto *close = about.findChild<QPushButton *>(u"cmdClose"_s);
        QCOMPARE(close->text(), u"&Close"_s);
        // Focus arrives only once the window is active, which can be later than its exposure, so
        // this waits.
        QTRY_COMPARE(QApplication::focusWidget(), close);
        QCOMPARE(close->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        // Close is the only stop for Tab, so the keyboard focus cannot wander to a label.
        for (QWidget *w : about.findChildren<QWidget *>())
            QVERIFY2(w == close || !(w->focusPolicy() & Qt::TabFocus), qPrintable(w->objectName()));
    }

    void keys_onlyCloseClosesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }
    void keys_onlyCloseClosesIt()
    {
        QFETCH(int, key);
        FakeWindowSystem windows;
        frmAbout about(VersionData::current(), windows);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // QDialog closes on Escape by default; this dialog must stay open.
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(about.isVisible());
        auto *close = about.findChild<QPushButton *>(u"cmdClose"_s);
        QTRY_COMPARE(QApplication::focusWidget(), close);
        QTest::keyClick(close, Qt::Key(key));
        // A button acts on Space when the key is released; keyClick() sends press and release, and
        // the wait allows for a close that follows later.
        QTRY_VERIFY(!about.isVisible());
    }
};

QTEST_MAIN(FrmAboutTest)
#include "test_frmabout.moc"

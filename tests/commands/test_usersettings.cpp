#include "documentstate.h"
#include "fakewindowsystem.h"
#include "filecommands.h"
#include "nonregularfiles.h"
#include "styletable.h"
#include "testfiles.h"
#include "usersettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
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

class UserSettingsTest : public QObject
{
    Q_OBJECT

private:
    // The user's configuration folder for the whole run: QSettings finds the standard
    // place once per process.
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    static FileChoice choiceOf(const QString &file)
    {
        return FileChoice{file, QFileInfo(file).fileName()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void standardPlace_isTheUsersConfigurationFolder()
    {
        const QString expected = m_config.filePath(u"orvanta/orvanta.conf"_s);
        {
            UserSettings settings;
            QCOMPARE(settings.fileName(), expected);
            settings.setLastFolder(u"/srv/www/styles"_s);
        }
        QVERIFY(QFileInfo(expected).isFile());
        const UserSettings nextRun;
        QCOMPARE(nextRun.lastFolder(), u"/srv/www/styles"_s);
        QVERIFY(QFile::remove(expected));
    }

    // What one run sets, the next reads as it was set: texts with the characters an INI file
    // treats specially, and bytes that are not text.
    void values_lastToTheNextRun_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<QString>("sample");
        QTest::newRow("plain") << u"/home/ann/site"_s << QByteArray("\x01\xd9\xd0\xcb", 4)
                               << u"The quick brown fox"_s;
        QTest::newRow("commas, quotes and breaks")
            << u"/home/ann/a, b; \"c\" = d"_s << QByteArray("\0\0\xff\n\r=,", 7)
            << u"Grumpy wizards, make\ntoxic \"brew\"; = for the queen"_s;
        QTest::newRow("not ASCII") << u"/home/añn/Stíle ✓"_s << QByteArray(300, '\xfe')
                                   << u"Zwölf Boxkämpfer jagen Viktor — ✓"_s;
        QTest::newRow("empty sample text") << u"/tmp"_s << QByteArray("x") << QString(u""_s);
    }
    void values_lastToTheNextRun()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, geometry);
        QFETCH(QString, sample);
        const QString file = path(u"orvanta.conf"_s);
        {
            UserSettings settings(file);
            settings.setLastFolder(folder);
            settings.setSpecimenGeometry(geometry);
            settings.setSampleText(sample);
        }
        const UserSettings nextRun(file);
        QCOMPARE(nextRun.lastFolder(), folder);
        QCOMPARE(nextRun.specimenGeometry(), geometry);
        QVERIFY(nextRun.sampleText().has_value());
        QCOMPARE(*nextRun.sampleText(), sample);
    }

    // A settings file that is missing or cannot be read is a first run: nothing is set, and
    // setting a value in it neither fails nor stops the program.
    void unreadableFile_isAFirstRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("folder of the file missing") << u"no folder"_s;
        QTest::newRow("a folder in its place") << u"folder"_s;
        QTest::newRow("binary bytes") << u"binary"_s;
        QTest::newRow("values of other types") << u"other types"_s;
    }
    void unreadableFile_isAFirstRun()
    {
        QFETCH(QString, kind);
        QString file = path(u"orvanta.conf"_s);
        if (kind == u"no folder") {
            file = path(u"gone/orvanta.conf"_s);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == u"binary") {
            QVERIFY(writeBytes(file, QByteArray("\0\xff[\x01=\0\n\x7f]]\xc3(", 13)));
        } else if (kind == u"other types") {
            QVERIFY(writeBytes(file,
                               "[FileChooser]\nLastFolder=/a, /b\n"
                               "[Specimen]\nGeometry=600x400\n"
                               "[Preview]\nSampleText=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"));
        }
        UserSettings settings(file);
        QCOMPARE(settings.lastFolder(), QString());
        QCOMPARE(settings.specimenGeometry(), QByteArray());
        QVERIFY(!settings.sampleText().has_value());
        // This run still keeps what it sets.
        settings.setLastFolder(u"/srv/styles"_s);
        settings.setSampleText(u"Sample"_s);
        QCOMPARE(settings.lastFolder(), u"/srv/styles"_s);
        QCOMPARE(settings.sampleText(), std::optional<QString>(u"Sample"_s));
        // Where the file can be written, the next run reads what this one set, and nothing
        // of the old file.
        if (kind != u"no folder" && kind != u"folder") {
            const UserSettings nextRun(file);
            QCOMPARE(nextRun.lastFolder(), u"/srv/styles"_s);
            QCOMPARE(nextRun.specimenGeometry(), QByteArray());
        }
    }

    // A settings file that is no regular file once links are followed (a link to /dev/null,
    // the usual way to keep a program from remembering anything; a pipe) is neither read nor
    // written: the start does not wait on it, the run is a first run, and it stays as it was.
    void specialFile_isNeitherReadNorWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("standardPlace");
        for (const QString &kind : specialKinds)
            QTest::newRow(qPrintable(kind)) << kind << false;
        QTest::newRow("the standard place, a link to a device node")
            << u"link to a device node"_s << true;
    }
    void specialFile_isNeitherReadNorWritten()
    {
        QFETCH(QString, kind);
        QFETCH(bool, standardPlace);
        QString file = path(u"orvanta.conf"_s);
        if (standardPlace) {
            QVERIFY(QDir().mkpath(m_config.filePath(u"orvanta"_s)));
            file = m_config.filePath(u"orvanta/orvanta.conf"_s);
        }
        if (!makeSpecial(kind, file))
            QSKIP("this system does not let the test make such a file");
        const auto cleanUp = qScopeGuard([&] {
            QFile::remove(file);
            QFile::remove(file + u".target"_s);
        });
        {
            const std::unique_ptr<UserSettings> settings =
                standardPlace ? std::make_unique<UserSettings>()
                              : std::make_unique<UserSettings>(file);
            QCOMPARE(settings->fileName(), file);
            QCOMPARE(settings->lastFolder(), QString());
            QVERIFY(!settings->sampleText().has_value());
            settings->setLastFolder(u"/srv/styles"_s);
            settings->setSpecimenGeometry(QByteArray("geometry"));
            // This run still keeps what it sets.
            QCOMPARE(settings->lastFolder(), u"/srv/styles"_s);
            QCOMPARE(settings->specimenGeometry(), QByteArray("geometry"));
        }
        QVERIFY(isStillSpecial(kind, file));
        const QStringList left =
            QDir(QFileInfo(file).path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList made{u"orvanta.conf"_s};
        if (kind.startsWith(u"link"_s))
            made.append(u"orvanta.conf.target"_s);
        QCOMPARE(left, made);
        const UserSettings nextRun(file);
        QCOMPARE(nextRun.lastFolder(), QString());
    }

    // A settings file that a pipe or a device takes the place of during the run: what the
    // run read and set stays for the run, and the new file is left as it is.
    void specialFilePutInPlace_isLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : specialKinds)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void specialFilePutInPlace_isLeftAlone()
    {
        QFETCH(QString, kind);
        const QString file = path(u"orvanta.conf"_s);
        {
            UserSettings lastRun(file);
            lastRun.setLastFolder(u"/srv/kept"_s);
        }
        UserSettings settings(file);
        QCOMPARE(settings.lastFolder(), u"/srv/kept"_s);
        settings.setSpecimenGeometry(QByteArray("geometry"));
        QVERIFY(QFile::remove(file));
        if (!makeSpecial(kind, file))
            QSKIP("this system does not let the test make such a file");
        // The event loop runs between two values set, as in the program.
        QCoreApplication::processEvents();
        settings.setSampleText(u"Sample"_s);
        QCoreApplication::processEvents();
        QCOMPARE(settings.lastFolder(), u"/srv/kept"_s);
        QCOMPARE(settings.specimenGeometry(), QByteArray("geometry"));
        QCOMPARE(settings.sampleText(), std::optional<QString>(u"Sample"_s));
        QVERIFY(isStillSpecial(kind, file));
    }

    // The choosers start, the first time in a run, in the folder that the last run's
    // choosers returned a file from; then on the file the previous one returned.
    void choosers_startInTheLastRunsFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("New") << u"New"_s;
        QTest::newRow("Open") << u"Open"_s;
    }
    void choosers_startInTheLastRunsFolder()
    {
        QFETCH(QString, command);
        const QString first = path(u"first"_s);
        const QString second = path(u"second"_s);
        QVERIFY(QDir().mkpath(first));
        QVERIFY(QDir().mkpath(second));
        const QString firstFile = first + u"/a.css"_s;
        const QString secondFile = second + u"/b.css"_s;
        // New takes names for files to be made, Open files that stand there.
        if (command == u"Open") {
            QVERIFY(writeBytes(firstFile, QByteArray()));
            QVERIFY(writeBytes(secondFile, QByteArray()));
        }
        UserSettings settings(path(u"orvanta.conf"_s));
        settings.setLastFolder(first);

        DocumentState doc;
        StyleTable table;
        FakeWindowSystem windows;
        FileCommands commands(doc, table, windows, windows);
        commands.setUserSettings(settings);
        const auto run = [&] {
            if (command == u"New")
                commands.New();
            else
                commands.Open();
        };
        windows.choices = {choiceOf(secondFile), choiceOf(firstFile)};
        run();
        run();
        QCOMPARE(windows.chooserRequests.size(), 2);
        QCOMPARE(windows.chooserRequests[0].initialPath, first);
        QCOMPARE(windows.chooserRequests[1].initialPath, secondFile);
        // The last folder a chooser returned a file from is the one kept.
        QCOMPARE(settings.lastFolder(), first);
        QCOMPARE(windows.unexpected, 0);

        // The next run starts there.
        DocumentState nextDoc;
        FakeWindowSystem nextWindows;
        FileCommands nextRun(nextDoc, table, nextWindows, nextWindows);
        nextRun.setUserSettings(settings);
        nextWindows.choices = {std::nullopt};
        nextRun.SaveAs(); // nothing open: no chooser
        nextRun.Open();
        QCOMPARE(nextWindows.chooserRequests.size(), 1);
        QCOMPARE(nextWindows.chooserRequests[0].initialPath, first);
    }

    void choosers_forgetAFolderThatIsGoneAndKeepItOnCancel()
    {
        const QString gone = path(u"gone"_s);
        UserSettings settings(path(u"orvanta.conf"_s));
        settings.setLastFolder(gone);
        DocumentState doc;
        StyleTable table;
        FakeWindowSystem windows;
        FileCommands commands(doc, table, windows, windows);
        commands.setUserSettings(settings);
        windows.choices = {std::nullopt};
        commands.Open();
        QCOMPARE(windows.chooserRequests.size(), 1);
        QCOMPARE(windows.chooserRequests[0].initialPath, QString());
        // A cancelled chooser changes nothing that is kept.
        QCOMPARE(settings.lastFolder(), gone);
    }

    // Without settings the choosers behave as they always did: the first starts anywhere.
    void choosers_withoutSettingsStartEmpty()
    {
        DocumentState doc;
        StyleTable table;
        FakeWindowSystem windows;
        FileCommands commands(doc, table, windows, windows);
        windows.choices = {std::nullopt};
        commands.Open();
        QCOMPARE(windows.chooserRequests.size(), 1);
        QCOMPARE(windows.chooserRequests[0].initialPath, QString());
    }
};

QTEST_GUILESS_MAIN(UserSettingsTest)
#include "test_usersettings.moc"

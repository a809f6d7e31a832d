// fontconfig's answers kept between runs: given while what they were read from is as it
// was, never after a change, and written only when nothing changed during the run.
#include "fontconfiganswers.h"
#include "qtfontcatalogue.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::platform;
using namespace Qt::Literals::StringLiterals;

using Match = FontCatalogue::FaceMatch;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

const QStringList askedNames = {
    u"DejaVu Sans"_s,    u"dejavu serif"_s, u"Arial"_s,     u"Times New Roman"_s,
    u"No Such Family"_s, u"sans"_s,         u"monospace"_s, QString(),
};

} // namespace

class FontconfigAnswersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_run = 0;

    // A folder of its own for each case, with two watched files and a watched folder, aged.
    struct Case
    {
        QString store;
        QStringList watched;
        QString file;
        QString folder;
        QString absent;
    };
    Case makeCase()
    {
        const QString root = m_dir.filePath(QString::number(++m_run));
        // The cache folder, outside what is watched, as the user's is.
        const QString cache = m_dir.filePath(u"cache "_s + QString::number(m_run));
        Case c;
        c.store = cache + u"/orvanta/fontconfig-answers"_s;
        c.file = root + u"/fonts.conf"_s;
        c.folder = root + u"/fonts"_s;
        c.absent = root + u"/user.conf"_s;
        if (!QDir().mkpath(c.folder) || !QDir().mkpath(cache) ||
            !writeFile(c.file, "<fontconfig/>") || !setTimesBack(c.file) ||
            !setTimesBack(c.folder) || !setTimesBack(root))
            return {};
        c.watched = {c.file, c.folder, c.absent, root};
        return c;
    }

    static bool saveOne(const Case &c, const QString &key = u"orvanta sans"_s)
    {
        FontconfigAnswers answers(c.store);
        if (answers.find(key))
            return false;
        answers.noteConfiguration(c.watched);
        answers.remember(key, Match{Match::Kind::Named, u"Orvanta Sans"_s});
        return answers.save();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A catalogue with the kept answers gives fontconfig's answers without asking it.
    void keptAnswers_areFontconfigs()
    {
        const QString store = m_dir.filePath(u"system/fontconfig-answers"_s);
        const QtFontCatalogue plain;
        QList<Match> expected;
        for (const QString &name : askedNames)
            expected.append(plain.matchFamily(name));
        {
            FontconfigAnswers answers(store);
            const QtFontCatalogue first(&answers);
            for (qsizetype k = 0; k < askedNames.size(); ++k)
                QCOMPARE(first.matchFamily(askedNames[k]), expected[k]);
            QVERIFY(first.askedFontconfig());
            QVERIFY(answers.save());
        }
        QVERIFY(QFileInfo(store).exists());
        QCOMPARE(QFileInfo(store).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        {
            FontconfigAnswers answers(store);
            const QtFontCatalogue second(&answers);
            // Letter case aside, as the catalogue keys its names.
            for (qsizetype k = 0; k < askedNames.size(); ++k)
                QCOMPARE(second.matchFamily(askedNames[k].toUpper()), expected[k]);
            QCOMPARE(second.systemFace(), plain.systemFace());
            QVERIFY(!second.askedFontconfig());
            // Nothing new learnt: nothing to write.
            QVERIFY(!answers.save());
            // A name the file does not hold goes to fontconfig, and is added.
            QCOMPARE(second.matchFamily(u"DejaVu Sans Mono"_s),
                     plain.matchFamily(u"DejaVu Sans Mono"_s));
            QVERIFY(second.askedFontconfig());
            QVERIFY(answers.save());
        }
        FontconfigAnswers answers(store);
        QCOMPARE(answers.find(u"dejavu sans mono"_s), plain.matchFamily(u"DejaVu Sans Mono"_s));
        QCOMPARE(answers.find(u"dejavu sans"_s), expected[0]);
    }

    // Any change to what the answers were read from, and any damage to the file, leaves the
    // kept answers unused.
    void change_dropsTheAnswers_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing changed") << u"none"_s;
        QTest::newRow("a configuration file rewritten") << u"rewrite"_s;
        QTest::newRow("a configuration file touched") << u"touch"_s;
        QTest::newRow("a font added to a folder") << u"add font"_s;
        QTest::newRow("a user's configuration made") << u"make absent"_s;
        QTest::newRow("a configuration file removed") << u"remove"_s;
        QTest::newRow("another language") << u"language"_s;
        QTest::newRow("another configuration named") << u"environment"_s;
        QTest::newRow("the file cut short") << u"truncate"_s;
        QTest::newRow("the file of another program") << u"garbage"_s;
        QTest::newRow("the file empty") << u"empty"_s;
    }
    void change_dropsTheAnswers()
    {
        QFETCH(QString, change);
        const Case c = makeCase();
        QVERIFY(!c.store.isEmpty());
        QVERIFY(saveOne(c));
        const QByteArray language = qgetenv("FC_LANG");
        const QByteArray configuration = qgetenv("FONTCONFIG_PATH");
        const auto restore = qScopeGuard([&] {
            qputenv("FC_LANG", language);
            if (configuration.isNull())
                qunsetenv("FONTCONFIG_PATH");
            else
                qputenv("FONTCONFIG_PATH", configuration);
        });
        QByteArray kept;
        {
            QFile file(c.store);
            QVERIFY(file.open(QIODevice::ReadOnly));
            kept = file.readAll();
        }
        if (change == u"rewrite") {
            QVERIFY(writeFile(c.file, "<fontconfig></fontconfig>"));
            QVERIFY(setTimesBack(c.file));
        } else if (change == u"touch") {
            QVERIFY(setTimesBack(c.file, 1800));
        } else if (change == u"add font") {
            QVERIFY(writeFile(c.folder + u"/new.ttf"_s, "font"));
            QVERIFY(setTimesBack(c.folder, 1800));
        } else if (change == u"make absent") {
            QVERIFY(writeFile(c.absent, "<fontconfig/>"));
        } else if (change == u"remove") {
            QVERIFY(QFile::remove(c.file));
        } else if (change == u"language") {
            qputenv("FC_LANG", language == "fr" ? "de" : "fr");
        } else if (change == u"environment") {
            qputenv("FONTCONFIG_PATH", QFile::encodeName(m_dir.path()));
        } else if (change == u"truncate") {
            QVERIFY(writeFile(c.store, kept.first(kept.size() - 3)));
        } else if (change == u"garbage") {
            QVERIFY(writeFile(c.store, QByteArray(kept.size(), '\x7f')));
        } else if (change == u"empty") {
            QVERIFY(writeFile(c.store, {}));
        }
        FontconfigAnswers answers(c.store);
        const std::optional<Match> found = answers.find(u"orvanta sans"_s);
        if (change == u"none") {
            QCOMPARE(found, (Match{Match::Kind::Named, u"Orvanta Sans"_s}));
        } else {
            QCOMPARE(found, std::nullopt);
            // And a later run that learns the answer again writes a good file over it.
            if (change != u"remove" && change != u"language" && change != u"environment") {
                QVERIFY(setTimesBack(c.file) && setTimesBack(c.folder) &&
                        setTimesBack(QFileInfo(c.file).path()));
                QVERIFY(change == u"make absent" ? setTimesBack(c.absent) : true);
                QVERIFY(saveOne(c));
                QVERIFY(FontconfigAnswers(c.store).find(u"orvanta sans"_s).has_value());
            }
        }
    }

    // Answers are not written when what they were read from changed during the run, or
    // just before it, where the change may not show in its times.
    void save_refusesUnsettledAnswers_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("changed during the run") << u"during"_s;
        QTest::newRow("changed just before the run") << u"before"_s;
        QTest::newRow("nothing noted") << u"unnoted"_s;
    }
    void save_refusesUnsettledAnswers()
    {
        QFETCH(QString, change);
        const Case c = makeCase();
        QVERIFY(!c.store.isEmpty());
        if (change == u"before")
            QVERIFY(writeFile(c.file, "<fontconfig> </fontconfig>"));
        FontconfigAnswers answers(c.store);
        if (change != u"unnoted")
            answers.noteConfiguration(c.watched);
        if (change == u"during")
            QVERIFY(writeFile(c.folder + u"/new.ttf"_s, "font"));
        answers.remember(u"orvanta sans"_s, Match{Match::Kind::Named, u"Orvanta Sans"_s});
        QVERIFY(!answers.save());
        QVERIFY(!QFileInfo::exists(c.store));
    }

    // A store that cannot be written is no failure of the run: nothing is written, nothing
    // is lost.
    void save_whereNoFileCanBe()
    {
        const Case c = makeCase();
        QVERIFY(!c.store.isEmpty());
        // The file's place is taken by a folder.
        QVERIFY(QDir().mkpath(c.store));
        QVERIFY(!saveOne(c));
        QVERIFY(QFileInfo(c.store).isDir());
        // The cache folder is a file.
        Case d = makeCase();
        QVERIFY(writeFile(QFileInfo(d.store).path(), "a file"));
        QVERIFY(!saveOne(d));
    }

    // The file keeps the newest answers when it is full: this run's first.
    void save_keepsTheNewestWhenFull()
    {
        const Case c = makeCase();
        QVERIFY(!c.store.isEmpty());
        {
            FontconfigAnswers answers(c.store);
            answers.noteConfiguration(c.watched);
            for (qsizetype k = 0; k < FontconfigAnswers::capacity; ++k)
                answers.remember(u"old "_s + QString::number(k), Match{});
            QVERIFY(answers.save());
        }
        {
            FontconfigAnswers answers(c.store);
            QVERIFY(answers.find(u"old 0"_s).has_value());
            answers.noteConfiguration(c.watched);
            answers.remember(u"new"_s, Match{Match::Kind::Alias, u"DejaVu Sans"_s});
            QVERIFY(answers.save());
        }
        FontconfigAnswers answers(c.store);
        QCOMPARE(answers.find(u"new"_s), (Match{Match::Kind::Alias, u"DejaVu Sans"_s}));
        QVERIFY(answers.find(u"old 0"_s).has_value());
        const QString last = u"old "_s + QString::number(FontconfigAnswers::capacity - 1);
        QCOMPARE(answers.find(last), std::nullopt);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    FontconfigAnswersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_fontconfiganswers.moc"

#include "documentstate.h"
#include "fakewindowsystem.h"
#include "nonregularfiles.h"
#include "previewcommand.h"
#include "previewfolder.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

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

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// The mode bits of a file or folder, or -1.
int modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

orvanta::model::StyleRule
fieldsOf(std::initializer_list<std::pair<orvanta::model::Field, QString>> values)
{
    return ruleOf(u"", u"", values);
}

} // namespace

// Preview in Browser: the private folder's life, the address the desktop is asked to open,
// and what the page and the sheet beside it hold.
class PreviewCommandTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_location;

private slots:
    void init()
    {
        QVERIFY(m_location.isValid());
        QVERIFY(entries(m_location.path()).isEmpty());
    }

    // Made at the first preview, private, kept for the next one, gone with the object.
    void folder_life()
    {
        StyleTable table;
        DocumentState doc;
        QVERIFY(table.AddStyle(withSelector(fieldsOf({{orvanta::model::Field::FontSize, u"18"_s}}),
                                            u"h1"_s, u"title"_s)));
        FakeWindowSystem windows;
        QString folderPath;
        {
            PreviewFolder folder(m_location.path());
            QVERIFY(!folder.isMade());
            QVERIFY(folder.path().isEmpty());
            QVERIFY(entries(m_location.path()).isEmpty());

            QVERIFY(PreviewInBrowser(table, doc, windows, folder));
            QVERIFY(folder.isMade());
            folderPath = folder.path();
            QCOMPARE(QFileInfo(folderPath).absolutePath(),
                     QFileInfo(m_location.path()).absoluteFilePath());
            QVERIFY(QFileInfo(folderPath).isDir());
            QCOMPARE(modeOf(folderPath), 0700);
            QCOMPARE(entries(folderPath), (QStringList{u"specimen.css"_s, u"specimen.html"_s}));
            const QUrl page = QUrl::fromLocalFile(folderPath + u"/specimen.html"_s);
            QCOMPARE(windows.openedUrls, QList<QUrl>{page});
            QVERIFY(windows.openedUrls.first().isLocalFile());

            // The next preview writes into the same folder and opens the same address.
            QVERIFY(table.AddStyle(ruleOf(u"p"_s, u"note"_s)));
            QVERIFY(PreviewInBrowser(table, doc, windows, folder));
            QCOMPARE(folder.path(), folderPath);
            QCOMPARE(entries(m_location.path()).size(), 1);
            QCOMPARE(windows.openedUrls, (QList<QUrl>{page, page}));
            QVERIFY(
                readBytes(folderPath + u"/specimen.html"_s).contains("data-selector=\"p.note\""));
            QVERIFY(windows.messages.isEmpty());
            QCOMPARE(windows.busyDepth, 0);
        }
        QVERIFY(!QFileInfo::exists(folderPath));
        QVERIFY(entries(m_location.path()).isEmpty());
    }

    // The page shows the document as it stands, unsaved changes included; its file and what
    // the document knows of that file stay as they were.
    void preview_showsUnsavedChanges()
    {
        QTemporaryDir site;
        QVERIFY(site.isValid());
        const QString file = site.filePath(u"styles.css"_s);
        QVERIFY(QFile::copy(QStringLiteral(ORVANTA_FIXTURES "/worked-example.css"), file));
        const QByteArray onDisk = readBytes(file);
        StyleTable table;
        DocumentState doc;
        QVERIFY(LoadStyleSheet(file, table, doc));
        doc.strFilePath = file;
        doc.strFileTitle = u"styles.css"_s;
        doc.markSaved();
        const DiskIdentity identity = doc.onDisk;

        QVERIFY(table.AddStyle(withSelector(
            fieldsOf({{orvanta::model::Field::FontColor, u"#008000"_s}}), u"li"_s, u"added"_s)));
        doc.strAdditionalCSS += u"\r\nh2 {color:#800000;}"_s;
        doc.markChanged();

        FakeWindowSystem windows;
        PreviewFolder folder(m_location.path());
        QVERIFY(PreviewInBrowser(table, doc, windows, folder, u"Sample text"_s));
        const QByteArray page = readBytes(folder.path() + u"/specimen.html"_s);
        QVERIFY(page.contains(
            "<ul><li class=\"added\" data-selector=\"li.added\">Sample text</li></ul>"));
        QVERIFY(page.contains("<title>Specimen - styles.css</title>"));

        // The sheet is what a save would write now.
        StyleTable savedTable;
        DocumentState saved;
        QVERIFY(LoadStyleSheet(file, savedTable, saved));
        QVERIFY(savedTable.AddStyle(withSelector(
            fieldsOf({{orvanta::model::Field::FontColor, u"#008000"_s}}), u"li"_s, u"added"_s)));
        saved.strAdditionalCSS = doc.strAdditionalCSS;
        saved.strFilePath = site.filePath(u"saved.css"_s);
        QVERIFY(WriteStyleSheet(savedTable, saved));
        const QByteArray sheet = readBytes(folder.path() + u"/specimen.css"_s);
        QCOMPARE(sheet, readBytes(saved.strFilePath));
        QVERIFY(sheet.contains("li.added {font-family:;color:#008000;}"));
        QVERIFY(sheet.endsWith("h2 {color:#800000;}"));

        QCOMPARE(readBytes(file), onDisk);
        QVERIFY(!doc.blnFileSaved);
        QCOMPARE(doc.strFilePath, file);
        QCOMPARE(doc.onDisk.size, identity.size);
        QCOMPARE(doc.onDisk.modifiedNs, identity.modifiedNs);
        QCOMPARE(doc.onDisk.hash, identity.hash);
        QVERIFY(!changedOnDisk(doc));
    }

    // No folder can be made: the message says why, nothing is opened, and the next preview
    // tries again.
    void preview_folderCannotBeMade()
    {
        StyleTable table;
        DocumentState doc;
        FakeWindowSystem windows;
        const QString missing = m_location.filePath(u"missing"_s);
        {
            PreviewFolder folder(missing);
            QVERIFY(!PreviewInBrowser(table, doc, windows, folder));
            QVERIFY(windows.openedUrls.isEmpty());
            QVERIFY(!folder.isMade());
            QCOMPARE(windows.messages.size(), 1);
            const Message message = windows.messages.first();
            const Message fixed = previewFailureMessage(QString());
            QCOMPARE(message.title, u"Preview in Browser"_s);
            QCOMPARE(message.flags(), 16);
            QVERIFY(message.text.startsWith(fixed.text + u"\r\n"_s));
            QVERIFY2(message.text.contains(missing), qPrintable(message.text));
            QCOMPARE(windows.busyDepth, 0);

            QVERIFY(QDir().mkpath(missing));
            QVERIFY(PreviewInBrowser(table, doc, windows, folder));
            QVERIFY(folder.isMade());
            QCOMPARE(windows.openedUrls.size(), 1);
        }
        // Empty again, so that it can be removed.
        QVERIFY(QDir().rmdir(missing));
    }

    // A page that cannot be written: the message names the file, nothing is opened.
    void preview_pageCannotBeWritten()
    {
        StyleTable table;
        DocumentState doc;
        FakeWindowSystem windows;
        PreviewFolder folder(m_location.path());
        QVERIFY(PreviewInBrowser(table, doc, windows, folder));
        QVERIFY(QFile::remove(folder.path() + u"/specimen.html"_s));
        QVERIFY(QDir(folder.path()).mkdir(u"specimen.html"_s));
        QVERIFY(!PreviewInBrowser(table, doc, windows, folder));
        QCOMPARE(windows.openedUrls.size(), 1);
        QCOMPARE(windows.messages.size(), 1);
        QVERIFY2(windows.messages.first().text.contains(u"specimen.html"_s),
                 qPrintable(windows.messages.first().text));
    }

    // The page is written but the desktop starts no browser: the message names the page's
    // file, which stays for the user to open by hand, and the next preview tries again.
    void preview_noBrowser()
    {
        StyleTable table;
        DocumentState doc;
        FakeWindowSystem windows;
        windows.urlOpens = false;
        PreviewFolder folder(m_location.path());
        QVERIFY(!PreviewInBrowser(table, doc, windows, folder));
        QCOMPARE(windows.openedUrls.size(), 1);
        const QString page = windows.openedUrls.first().toLocalFile();
        QVERIFY(QFileInfo(page).isFile());
        QCOMPARE(windows.messages.size(), 1);
        const Message message = windows.messages.first();
        QCOMPARE(message, noBrowserMessage(page));
        QCOMPARE(message.title, u"Preview in Browser"_s);
        QVERIFY2(message.text.endsWith(u"\r\n"_s + page), qPrintable(message.text));
        QVERIFY(message.text != previewFailureMessage(QString()).text);
        QCOMPARE(windows.busyDepth, 0);

        windows.urlOpens = true;
        QVERIFY(PreviewInBrowser(table, doc, windows, folder));
        QCOMPARE(windows.openedUrls.size(), 2);
        QCOMPARE(windows.messages.size(), 1);
    }

    // A pipe or a device put in the folder in place of the page or the sheet stays there:
    // the message says why, and nothing is opened.
    void preview_leavesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const QString &name : {PreviewFolder::pageName(), PreviewFolder::styleSheetName()}) {
            for (const QString &kind : specialKinds)
                QTest::addRow("%s is a %s", qPrintable(name), qPrintable(kind)) << name << kind;
        }
    }
    void preview_leavesWhatIsNoRegularFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        StyleTable table;
        DocumentState doc;
        FakeWindowSystem windows;
        {
            PreviewFolder folder(m_location.path());
            QVERIFY(PreviewInBrowser(table, doc, windows, folder));
            const QString special = folder.path() + u'/' + name;
            QVERIFY(QFile::remove(special));
            if (!makeSpecial(kind, special))
                QSKIP("this system does not let the test make such a file");
            QVERIFY(!PreviewInBrowser(table, doc, windows, folder));
            QCOMPARE(windows.openedUrls.size(), 1);
            QCOMPARE(windows.messages.size(), 1);
            QVERIFY2(
                windows.messages.first().text.endsWith(special + u": It is not a regular file."_s),
                qPrintable(windows.messages.first().text));
            QVERIFY(isStillSpecial(kind, special));
        }
        QVERIFY(entries(m_location.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(PreviewCommandTest)
#include "test_previewcommand.moc"

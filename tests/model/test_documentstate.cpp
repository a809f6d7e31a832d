#include "documentstate.h"

#include <QSignalSpy>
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

// The document state tells its listeners of its own changes.
class DocumentStateTest : public QObject
{
    Q_OBJECT

private slots:
    // Saved and changed are announced when they change, not again while they hold.
    void savedAndChanged_areAnnouncedOnce()
    {
        DocumentState doc;
        QSignalSpy spy(&doc, &DocumentState::savedChanged);
        doc.markSaved();
        doc.markSaved();
        doc.markChanged();
        doc.markChanged();
        doc.markSaved();
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy[0].first().toBool(), true);
        QCOMPARE(spy[1].first().toBool(), false);
        QCOMPARE(spy[2].first().toBool(), true);
        QVERIFY(doc.blnFileSaved);
    }

    // A new additional text is in place when its listeners hear of it.
    void replacedAdditionalText_isInPlaceForItsListeners()
    {
        DocumentState doc;
        QString seen;
        QObject::connect(&doc, &DocumentState::additionalTextReplaced, &doc,
                         [&](const QString &text) { seen = doc.strAdditionalCSS + u'|' + text; });
        doc.replaceAdditionalText(u"body {}"_s);
        QCOMPARE(seen, u"body {}|body {}"_s);
        QCOMPARE(doc.strAdditionalCSS, u"body {}"_s);
    }
};

QTEST_GUILESS_MAIN(DocumentStateTest)
#include "test_documentstate.moc"

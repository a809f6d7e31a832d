#include "documentstate.h"
#include "frmmain.h"
#include "frmwrite.h"
#include "styletable.h"
#include "windowtestsystem.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class FrmWriteTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<WindowTestSystem> m_windows;
    std::unique_ptr<frmMain> m_window;

    frmWrite *openDialog()
    {
        m_window->writeAdditionalText();
        frmWrite *dialog = m_window->additionalTextDialog();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }
    static QPlainTextEdit *body(frmWrite *dialog) { return dialog->findChild<QPlainTextEdit *>(u"txtBody"_s); }
    static QPushButton *button(frmWrite *dialog, const QString &name) { return dialog->findChild<QPushButton *>(name); }

    QString fileAt(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write");
        f.write(bytes);
        return path;
    }
    QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void newDocument(const QString &name = u"doc.css"_s)
    {
        m_windows->choices = {FileChoice{m_dir->filePath(name), name}};
        m_window->commands().New();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
        m_windows = std::make_unique<WindowTestSystem>();
        m_window = std::make_unique<frmMain>(*m_doc, *m_table, *m_windows);
        m_windows->window = m_window.get();
        m_window->load();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        newDocument();
    }

    void cleanup()
    {
        QCOMPARE(m_windows->unexpected, 0);
        QCOMPARE(m_windows->busyDepth, 0);
        m_window.reset();
        m_windows.reset();
        m_table.reset();
        m_doc.reset();
        m_dir.reset();
    }

    void opening_showsTheDocumentsTextModeless()
    {
        m_doc->strAdditionalCSS = u"body {margin:0;}\r\na:hover {color:#ff0000;}"_s;
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Write Additional CSS Information"_s);
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->parentWidget(), m_window.get());
        const Qt::WindowFlags flags = dialog->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowSystemMenuHint)));
        QVERIFY(dialog->minimumSize() != dialog->maximumSize());
        QCOMPARE(dialog->bodyText(), m_doc->strAdditionalCSS);
        QTRY_COMPARE(QApplication::focusWidget(), button(dialog, u"cmdOK"_s));
        QVERIFY(!button(dialog, u"cmdOK"_s)->isDefault());
        QVERIFY(!button(dialog, u"cmdOK"_s)->autoDefault());
        QVERIFY(dialog->captionsFit());
        QVERIFY(body(dialog)->lineWrapMode() == QPlainTextEdit::WidgetWidth);
        // The main window stays usable beside it.
        QVERIFY(m_window->isEnabled());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void secondShow_bringsTheOpenDialogForward()
    {
        frmWrite *dialog = openDialog();
        body(dialog)->setPlainText(u"unconfirmed"_s);
        m_window->centralWidget()->setFocus();
        m_window->writeAdditionalText();
        QCOMPARE(m_window->additionalTextDialog(), dialog);
        QCOMPARE(m_window->findChildren<frmWrite *>().size(), 1);
        QCOMPARE(dialog->bodyText(), u"unconfirmed"_s);
    }

    void ok_storesTheTextAndMarksTheDocumentChanged()
    {
        m_doc->strAdditionalCSS = u"p {}\r\n"_s;
        QVERIFY(m_doc->blnFileSaved);
        frmWrite *dialog = openDialog();
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, u"p {}\r\n"_s);
        QVERIFY(!m_doc->blnFileSaved);
        QTRY_VERIFY(!m_window->additionalTextDialog());
    }

    void cancelAndEsc_dropTheEdits_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel") << false;
        QTest::newRow("esc") << true;
    }
    void cancelAndEsc_dropTheEdits()
    {
        QFETCH(bool, escape);
        m_doc->strAdditionalCSS = u"kept"_s;
        frmWrite *dialog = openDialog();
        body(dialog)->setPlainText(u"dropped"_s);
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            button(dialog, u"cmdCancel"_s)->click();
        QTRY_VERIFY(!m_window->additionalTextDialog());
        QCOMPARE(m_doc->strAdditionalCSS, u"kept"_s);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(openDialog()->bodyText(), u"kept"_s);
    }

    void enter_startsANewLine()
    {
        frmWrite *dialog = openDialog();
        body(dialog)->setFocus();
        QTest::keyClicks(body(dialog), u"a"_s);
        QTest::keyClick(body(dialog), Qt::Key_Return);
        QTest::keyClicks(body(dialog), u"b"_s);
        QTest::keyClick(body(dialog), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(body(dialog), u"c"_s);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->bodyText(), u"a\r\nb\r\nc"_s);
    }

    void text_comesBackCharacterForCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << u"body {margin:0;}\r\na:hover {color:#ff0000;}\r\n"_s;
        QTest::newRow("no last break") << u"a\r\nb"_s;
        QTest::newRow("blank lines and blanks") << u"\r\n\r\n  x  \r\n\r\n"_s;
        QTest::newRow("no-break space and tab") << u"a\u00A0b\tc\r\n"_s;
        QTest::newRow("Windows-1252 and beyond") << u"\u20AC \u0081 \u00FF \u4E2D\r\n"_s;
        QTest::newRow("empty") << QString();
    }
    void text_comesBackCharacterForCharacter()
    {
        QFETCH(QString, text);
        m_doc->strAdditionalCSS = text;
        frmWrite *dialog = openDialog();
        QCOMPARE(dialog->bodyText(), text);
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, text);
    }

    void longText_fillsTheBoxPieceByPiece_data()
    {
        QTest::addColumn<bool>("okAtOnce");
        QTest::newRow("left to load") << false;
        QTest::newRow("OK while loading") << true;
    }
    void longText_fillsTheBoxPieceByPiece()
    {
        QFETCH(bool, okAtOnce);
        QString text;
        for (int k = 0; text.size() < 3 * AdditionalTextEdit::loadPieceSize; ++k)
            text += u"p.c%1 {margin:0;}\u00A0\r\n"_s.arg(k);
        text += u"last line"_s;
        m_doc->strAdditionalCSS = text;
        frmWrite *dialog = openDialog();
        QVERIFY(dialog);
        AdditionalTextEdit *box = dialog->body();
        if (okAtOnce) {
            QVERIFY(box->isLoading());
            button(dialog, u"cmdOK"_s)->click();
            QCOMPARE(m_doc->strAdditionalCSS, text);
            return;
        }
        // The window answers while the box fills; it takes no typing until it is full.
        QVERIFY(box->isLoading());
        QVERIFY(box->isReadOnly());
        QTRY_VERIFY_WITH_TIMEOUT(!box->isLoading(), 30000);
        QVERIFY(!box->isReadOnly());
        QCOMPARE(dialog->bodyText(), text);
    }

    void save_writesTheConfirmedText()
    {
        m_doc->strAdditionalCSS = u"confirmed\r\n"_s;
        frmWrite *dialog = openDialog();
        body(dialog)->setPlainText(u"not yet"_s);
        m_window->commands().Save();
        QVERIFY(bytesOf(m_doc->strFilePath).endsWith("/**End Orvanta*****************************************/\r\nconfirmed\r\n"));
        QCOMPARE(dialog->bodyText(), u"not yet"_s);
    }

    void documentChanges_reachTheOpenDialog()
    {
        frmWrite *dialog = openDialog();
        body(dialog)->setPlainText(u"edits"_s);
        const QString good = fileAt(u"good.css"_s, "body {margin:0;}\r\n");
        m_windows->choices = {FileChoice{good, u"good.css"_s}};
        m_window->commands().Open();
        QCOMPARE(dialog->bodyText(), u"body {margin:0;}\r\n"_s);
        QVERIFY(dialog->isVisible());

        body(dialog)->setPlainText(u"edits"_s);
        newDocument(u"other.css"_s);
        QCOMPARE(dialog->bodyText(), QString());

        m_doc->strAdditionalCSS = u"x"_s;
        body(dialog)->setPlainText(u"edits"_s);
        const QString bad = fileAt(u"bad.css"_s, "/**Begin Orvanta*****************************************/\r\n\r\n");
        m_windows->choices = {FileChoice{bad, u"bad.css"_s}};
        m_windows->answers = {MsgAnswer::No};
        m_doc->blnFileSaved = true;
        m_window->commands().Open();
        QCOMPARE(dialog->bodyText(), QString());
        // Its OK can no longer carry one document's text into another.
        button(dialog, u"cmdOK"_s)->click();
        QCOMPARE(m_doc->strAdditionalCSS, QString());
    }

    void resizeRule_movesTheControlsOnlyAboveItsLimits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("moves");
        QTest::newRow("width at the limit") << 3510 << 3000 << false;
        QTest::newRow("width just inside") << 3511 << 3000 << true;
        QTest::newRow("height at the limit") << 5000 << 1080 << false;
        QTest::newRow("height just inside") << 5000 << 1081 << true;
        QTest::newRow("both below") << 3000 << 900 << false;
        QTest::newRow("large") << 9000 << 6000 << true;
    }
    void resizeRule_movesTheControlsOnlyAboveItsLimits()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, moves);
        frmWrite *dialog = openDialog();
        dialog->applyResizeRule(7000, 4000);
        QWidget *text = body(dialog);
        QWidget *ok = button(dialog, u"cmdOK"_s);
        QWidget *cancel = button(dialog, u"cmdCancel"_s);
        const QList<QRect> before{text->geometry(), ok->geometry(), cancel->geometry()};
        dialog->applyResizeRule(width, height);
        if (!moves) {
            QCOMPARE((QList<QRect>{text->geometry(), ok->geometry(), cancel->geometry()}), before);
            return;
        }
        QCOMPARE(text->geometry(), Twips::toPixels(dialog, QRect(0, 0, width - 120, height - 1080)));
        const int cancelLeft = width - 240 - 1575;
        QCOMPARE(cancel->geometry(), Twips::toPixels(dialog, QRect(cancelLeft, height - 960, 1575, 375)));
        QCOMPARE(ok->geometry(), Twips::toPixels(dialog, QRect(cancelLeft - 120 - 1575, height - 960, 1575, 375)));
    }

    void resizing_appliesTheRuleToTheOuterSize()
    {
        frmWrite *dialog = openDialog();
        dialog->resize(Twips::toPixelsX(dialog, 8000), Twips::toPixelsY(dialog, 5000));
        QTRY_COMPARE(dialog->size(), QSize(Twips::toPixelsX(dialog, 8000), Twips::toPixelsY(dialog, 5000)));
        const QRect outer = dialog->frameGeometry();
        const int w = qRound(outer.width() * 1440.0 / dialog->logicalDpiX());
        const int h = qRound(outer.height() * 1440.0 / dialog->logicalDpiY());
        QCOMPARE(button(dialog, u"cmdCancel"_s)->geometry(),
                 Twips::toPixels(dialog, QRect(w - 240 - 1575, h - 960, 1575, 375)));
    }

    void exit_closesTheDialogWithTheProgram()
    {
        frmWrite *dialog = openDialog();
        QVERIFY(dialog->isVisible());
        m_windows->answers = {MsgAnswer::Yes};
        m_window->commands().Exit();
        QVERIFY(m_windows->ended);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!m_window->isVisible());
    }
};

QTEST_MAIN(FrmWriteTest)
#include "test_frmwrite.moc"

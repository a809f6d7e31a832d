/*
 * Edits one text of the document in a tool window. The document holds line breaks as CR LF and the
 * box holds paragraphs, so the text is converted on its way in and out. A long text enters the box
 * in pieces on a timer, and crlfText finishes that loading before it reads, so that accept stores
 * the whole text. The window fills the box when it is built and again when the document announces
 * a replaced text; once shown, it places its controls by its outer size in twips.
 */
#include "frmwrite.h"

#include "captionfont.h"
#include "documentstate.h"
#include "windowsystem.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

// One pass each way between the document's CR LF and the box's line breaks; long texts
// have hundreds of thousands of them.
QString crlfToLf(const QString &text)
{
    // The result is never longer than the input, so the buffer starts at full size and is cut to
    // what was written: "a", CR, LF, "b" goes from 4 units to 3.
    QString out(text.size(), Qt::Uninitialized);
    QChar *o = out.data();
    const QChar *in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        // Only a CR directly before an LF is dropped; a CR elsewhere is copied.
        if (in[k] == u'\r' && k + 1 < n && in[k + 1] == u'\n')
            continue;
        *o++ = in[k];
    }
    out.truncate(o - out.constData());
    return out;
}

QString paragraphsToCrlf(const QString &text)
{
    // Each separator grows from one unit to two, so counting them first gives the exact size: 10
    // units with 2 separators become 12.
    const qsizetype breaks = text.count(QChar::ParagraphSeparator);
    QString out(text.size() + breaks, Qt::Uninitialized);
    QChar *o = out.data();
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator) {
            *o++ = u'\r';
            *o++ = u'\n';
        } else {
            *o++ = c;
        }
    }
    return out;
}

int toTwipsX(const QWidget *w, int pixels)
{
    // An inch is 1440 twips: at 96 dots per inch, 100 pixels are 1500 twips.
    return qRound(pixels * 1440.0 / w->logicalDpiX());
}

int toTwipsY(const QWidget *w, int pixels)
{
    return qRound(pixels * 1440.0 / w->logicalDpiY());
}

} // namespace

AdditionalTextEdit::AdditionalTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    m_loadTimer.setInterval(0);
    connect(&m_loadTimer, &QTimer::timeout, this, &AdditionalTextEdit::loadNextPiece);
}

QString AdditionalTextEdit::crlfText()
{
    finishLoading();
    // The raw text keeps every character as typed (toPlainText would turn no-break
    // spaces into spaces); blocks are separated by the paragraph separator.
    return paragraphsToCrlf(document()->toRawText());
}

void AdditionalTextEdit::setCrlfText(const QString &text)
{
    QString plain = crlfToLf(text);
    // Drops what is left of an earlier load and lifts its lock, so that a call in the middle of
    // one starts afresh with the new text.
    m_loadTimer.stop();
    m_loadText.clear();
    m_loadPos = 0;
    setReadOnly(false);
    document()->setUndoRedoEnabled(true);
    if (plain.size() <= loadPieceSize) {
        setPlainText(plain);
        return;
    }
    // Until the last piece is in, the box takes no typing: every piece goes to its end.
    m_loadText = std::move(plain);
    setReadOnly(true);
    // With undo off, no piece becomes a step that could be taken back on its own.
    document()->setUndoRedoEnabled(false);
    setPlainText(QString());
    // The start of the text shows at once, without waiting for the timer. The text is longer than
    // one piece here, so some is left for the timer.
    loadNextPiece();
    m_loadTimer.start();
}

void AdditionalTextEdit::loadNextPiece()
{
    if (!isLoading())
        return;
    // The last piece is what remains: 1,200,000 units go in as 524,288, then 524,288, then
    // 151,424.
    const qsizetype length = std::min(loadPieceSize, m_loadText.size() - m_loadPos);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringView(m_loadText).sliced(m_loadPos, length).toString());
    m_loadPos += length;
    if (isLoading())
        return;
    // With the text empty and the position 0, isLoading stays false until the next long text.
    m_loadTimer.stop();
    m_loadText.clear();
    m_loadPos = 0;
    document()->setUndoRedoEnabled(true);
    setReadOnly(false);
    // The box's own cursor can have been carried along by the inserted text, so it is put back at
    // the top.
    moveCursor(QTextCursor::Start);
}

void AdditionalTextEdit::finishLoading()
{
    // Each round moves m_loadPos on by at least one unit, and the last one also stops the timer.
    while (isLoading())
        loadNextPiece();
}

void AdditionalTextEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ShiftModifier)) {
        // The base class would insert a line separator here, which paragraphsToCrlf does not turn
        // into CR LF. A newline starts a new block instead.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

const QList<ControlPlace> &frmWrite::layoutTable()
{
    static const QList<ControlPlace> table = {
        {QStringLiteral("txtBody"), QString(), QRect(0, 0, 6015, 2535)},
        {QStringLiteral("cmdOK"), QStringLiteral("&OK"), QRect(2640, 2640, 1575, 375)},
        {QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), QRect(4320, 2640, 1575, 375)},
    };
    return table;
}

frmWrite::frmWrite(DocumentState &doc, WindowSystem &windows, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("frmWrite"));
    setWindowTitle(QStringLiteral("Write Additional CSS Information"));
    setModal(false);
    setSizeGripEnabled(false);

    m_txtBody = new AdditionalTextEdit(this);
    m_txtBody->setObjectName(QStringLiteral("txtBody"));
    m_txtBody->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtBody->setTabChangesFocus(false);
    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // No default button: Enter in the text starts a new line.
    for (QPushButton *button : {m_cmdOK, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(m_cmdOK, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_txtBody);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmWrite::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmWrite::reject);

    layOut(this, this, layoutTable(), [this] { return captionsFit(); });
    resize(Twips::toPixelsX(this, clientWidthTwips), Twips::toPixelsY(this, clientHeightTwips));

    // An open dialog follows every new additional text of the document.
    connect(&doc, &DocumentState::additionalTextReplaced, this,
            [this](const QString &text) { m_txtBody->setCrlfText(text); });

    const BusyPointer busy(windows);
    m_txtBody->setCrlfText(m_doc.strAdditionalCSS);
}

bool frmWrite::captionsFit() const
{
    return layoutCaptionsFit(this, this, layoutTable());
}

QString frmWrite::bodyText() const
{
    // Although const, this completes a load still under way, since crlfText does.
    return m_txtBody->crlfText();
}

void frmWrite::applyResizeRule(int outerWidthTwips, int outerHeightTwips)
{
    const int w = outerWidthTwips;
    const int h = outerHeightTwips;
    // OK's left edge comes out at w - 3510, from two buttons of 1575 and gaps of 240 and 120; at
    // this limit it would be 0.
    if (w <= buttonWidthTwips + buttonWidthTwips + 360)
        return;
    // The text box gets h - 1080, so nothing would be left of it at this height.
    if (h <= 1080)
        return;
    m_txtBody->setGeometry(Twips::toPixels(this, QRect(0, 0, w - 120, h - 1080)));
    // An outer width of 6135 gives the text 6015, Cancel a left edge of 4320 and OK one of 2625.
    const int cancelLeft = w - 240 - buttonWidthTwips;
    m_cmdCancel->setGeometry(Twips::toPixels(this, QRect(cancelLeft, h - 960, buttonWidthTwips, 375)));
    m_cmdOK->setGeometry(Twips::toPixels(this, QRect(cancelLeft - 120 - buttonWidthTwips, h - 960,
                                                     buttonWidthTwips, 375)));
}

void frmWrite::resizeToOuterSize()
{
    // The outer size counts the border and the title bar.
    const QRect outer = frameGeometry();
    applyResizeRule(toTwipsX(this, outer.width()), toTwipsY(this, outer.height()));
}

void frmWrite::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // resizeEvent passes over a hidden window, so the first placing by the outer size happens
    // here.
    resizeToOuterSize();
    m_cmdOK->setFocus(Qt::OtherFocusReason);
}

void frmWrite::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        resizeToOuterSize();
}

void frmWrite::accept()
{
    // The document is marked as changed even if the text is the same as before.
    m_doc.strAdditionalCSS = m_txtBody->crlfText();
    m_doc.markChanged();
    QDialog::accept();
}

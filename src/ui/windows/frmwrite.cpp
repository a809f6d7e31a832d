#include "frmwrite.h"

#include "captionfont.h"
#include "documentstate.h"
#include "filecommands.h"
#include "layers.h"
#include "stylesheet.h"
#include "windowhelpers.h"
#include "windowsystem.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

// Which line break of the text stands before a block, kept in the block's format. A block
// without the property follows a CR LF; the first block follows nothing.
constexpr int breakBeforeProperty = QTextFormat::UserProperty + 1;
enum class BreakBefore { CrLf = 0, Lf = 1, Cr = 2, None = 3 };

// The character of the text that a stand-in shows, kept in the stand-in's format.
constexpr int standsForProperty = QTextFormat::UserProperty + 2;

BreakBefore breakBefore(const QTextBlock &block)
{
    return BreakBefore(block.blockFormat().intProperty(breakBeforeProperty));
}

QTextBlockFormat blockFormatAfter(BreakBefore kind)
{
    QTextBlockFormat format;
    if (kind != BreakBefore::CrLf)
        format.setProperty(breakBeforeProperty, int(kind));
    return format;
}

// The text document takes these characters for its block and frame separators; the box
// shows a stand-in for each.
char16_t standInFor(QChar c)
{
    switch (c.unicode()) {
    case 0x2029:
        return u'\u00B6';
    case 0xFDD0:
    case 0xFDD1:
        return u'\uFFFD';
    default:
        return 0;
    }
}

void appendBreak(QString &out, BreakBefore kind)
{
    switch (kind) {
    case BreakBefore::CrLf:
        out += u"\r\n";
        break;
    case BreakBefore::Lf:
        out += u'\n';
        break;
    case BreakBefore::Cr:
        out += u'\r';
        break;
    case BreakBefore::None:
        break;
    }
}

// The text of the block between two document positions, stand-ins given back as the
// characters they stand for.
void appendBlockText(QString &out, const QTextBlock &block, int from, int to)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        const QString text = fragment.text();
        const QStringView part = QStringView(text).sliced(start - fragment.position(), end - start);
        const QTextCharFormat format = fragment.charFormat();
        if (!format.hasProperty(standsForProperty)) {
            out += part;
            continue;
        }
        const QChar original(char16_t(format.intProperty(standsForProperty)));
        const QChar shown(standInFor(original));
        for (const QChar c : part)
            out += c == shown ? original : c;
    }
}

} // namespace

AdditionalTextEdit::AdditionalTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    m_loadTimer.setInterval(0);
    connect(&m_loadTimer, &QTimer::timeout, this, &AdditionalTextEdit::loadNextPiece);
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (!m_filling)
            m_edited = true;
    });
}

QString AdditionalTextEdit::crlfText()
{
    // Untouched, the box holds the text it was given; that is also the quick answer while
    // a long text is still loading.
    if (!m_edited)
        return m_given;
    finishLoading();
    return exactText(0, document()->characterCount() - 1);
}

void AdditionalTextEdit::selectFirst(QChar c)
{
    finishLoading();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int at = int(block.text().indexOf(c));
        if (at < 0)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(block.position() + at);
        cursor.setPosition(block.position() + at + 1, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
}

bool AdditionalTextEdit::differsFromGivenText()
{
    return m_edited && crlfText() != m_given;
}

void AdditionalTextEdit::setCrlfText(const QString &text)
{
    m_loadTimer.stop();
    m_given = text;
    m_edited = false;
    m_loadText = text;
    m_loadPos = 0;
    {
        const QScopedValueRollback filling(m_filling, true);
        document()->setUndoRedoEnabled(false);
        setPlainText(QString());
    }
    if (text.size() <= loadPieceSize) {
        loadNextPiece();
        endLoading();
        return;
    }
    // Until the last piece is in, the box takes no typing: every piece goes to its end.
    setReadOnly(true);
    loadNextPiece();
    m_loadTimer.start();
}

void AdditionalTextEdit::loadNextPiece()
{
    if (!isLoading())
        return;
    qsizetype end = std::min(m_loadText.size(), m_loadPos + loadPieceSize);
    // A CR LF pair or a surrogate pair stays in one piece.
    if (end < m_loadText.size() && ((m_loadText[end - 1] == u'\r' && m_loadText[end] == u'\n') ||
                                    m_loadText[end - 1].isHighSurrogate()))
        ++end;
    {
        const QScopedValueRollback filling(m_filling, true);
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        insertExact(cursor, QStringView(m_loadText).sliced(m_loadPos, end - m_loadPos),
                    Source::Document);
        cursor.endEditBlock();
    }
    m_loadPos = end;
    if (!isLoading())
        endLoading();
}

void AdditionalTextEdit::endLoading()
{
    m_loadTimer.stop();
    m_loadText.clear();
    m_loadPos = 0;
    document()->setUndoRedoEnabled(true);
    setReadOnly(false);
    moveCursor(QTextCursor::Start);
}

void AdditionalTextEdit::finishLoading()
{
    while (isLoading())
        loadNextPiece();
}

void AdditionalTextEdit::insertExact(QTextCursor &cursor, QStringView text, Source source) const
{
    qsizetype start = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c != u'\r' && c != u'\n')
            continue;
        insertLine(cursor, text.sliced(start, k - start), source);
        BreakBefore kind = BreakBefore::CrLf;
        if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
            ++k;
        else if (source == Source::Document)
            kind = c == u'\r' ? BreakBefore::Cr : BreakBefore::Lf;
        cursor.insertBlock(blockFormatAfter(kind), QTextCharFormat());
        start = k + 1;
    }
    insertLine(cursor, text.sliced(start), source);
}

void AdditionalTextEdit::insertLine(QTextCursor &cursor, QStringView line, Source source) const
{
    // Loading fills the last block up to a whole piece; the user's paste keeps a short text
    // whole in its block and cuts only a long one.
    qsizetype room = source == Source::Document ? longLinePieceSize - (cursor.block().length() - 1)
                                                : longLinePieceSize;
    while (!line.isEmpty()) {
        if (room <= 0) {
            cursor.insertBlock(blockFormatAfter(BreakBefore::None), QTextCharFormat());
            room = longLinePieceSize;
        }
        qsizetype take = std::min(room, line.size());
        if (take < line.size() && line[take - 1].isHighSurrogate())
            ++take;
        insertRun(cursor, line.first(take));
        line = line.sliced(take);
        room = 0;
    }
}

void AdditionalTextEdit::insertRun(QTextCursor &cursor, QStringView run) const
{
    qsizetype start = 0;
    for (qsizetype k = 0; k < run.size(); ++k) {
        const char16_t shown = standInFor(run[k]);
        if (!shown)
            continue;
        if (k > start)
            cursor.insertText(run.sliced(start, k - start).toString(), QTextCharFormat());
        QTextCharFormat standIn;
        standIn.setProperty(standsForProperty, int(run[k].unicode()));
        standIn.setForeground(palette().brush(QPalette::PlaceholderText));
        cursor.insertText(QString(QChar(shown)), standIn);
        start = k + 1;
    }
    if (start < run.size())
        cursor.insertText(run.sliced(start).toString(), QTextCharFormat());
}

QString AdditionalTextEdit::exactText(int from, int to) const
{
    QString out;
    out.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // The separator before the block stands at the position before it.
        if (block.position() > from)
            appendBreak(out, breakBefore(block));
        appendBlockText(out, block, std::max(from, block.position()),
                        std::min(to, block.position() + block.length() - 1));
    }
    return out;
}

bool AdditionalTextEdit::isPieceJointAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    return block.isValid() && position == block.position() + block.length() - 1 &&
           block.next().isValid() && breakBefore(block.next()) == BreakBefore::None;
}

void AdditionalTextEdit::replaceSelection(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertExact(cursor, text, Source::User);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void AdditionalTextEdit::keepTypingOutOfStandIns()
{
    // Typed text takes the format of the character beside it; beside a stand-in it must not
    // become one.
    QTextCursor cursor = textCursor();
    if (!cursor.charFormat().hasProperty(standsForProperty))
        return;
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    setTextCursor(cursor);
}

void AdditionalTextEdit::keyPressEvent(QKeyEvent *event)
{
    // Tab types a tab character; Ctrl+Tab moves on to the next control and Ctrl+Shift+Tab
    // back to the one before.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier) &&
        !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // The text box's own focusNextPrevChild keeps the focus, for Tab to type.
        QWidget::focusNextPrevChild(!back);
        return;
    }
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Enter and Shift+Enter start a new line, a CR LF in the text, also inside a piece.
    if (event->matches(QKeySequence::InsertParagraphSeparator) ||
        event->matches(QKeySequence::InsertLineSeparator)) {
        QTextCursor cursor = textCursor();
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    const QTextCursor cursor = textCursor();
    const int position = cursor.position();
    // Backspace and Delete beside a joint of pieces delete the character beyond it.
    if (!cursor.hasSelection() && event->key() == Qt::Key_Backspace &&
        !(event->modifiers() & ~Qt::ShiftModifier) && position > 0 &&
        isPieceJointAt(position - 1)) {
        int at = position - 1;
        while (at > 0 && isPieceJointAt(at - 1))
            --at;
        if (at > 0) {
            QTextCursor before(document());
            before.setPosition(at);
            before.deletePreviousChar();
        }
        return;
    }
    if (!cursor.hasSelection() && event->matches(QKeySequence::Delete) &&
        isPieceJointAt(position)) {
        int at = position + 1;
        while (isPieceJointAt(at))
            ++at;
        if (at < document()->characterCount() - 1) {
            QTextCursor after(document());
            after.setPosition(at);
            after.deleteChar();
        }
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\t') &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        keepTypingOutOfStandIns();

    QPlainTextEdit::keyPressEvent(event);

    // A step of the cursor across a joint passed no character: one more step.
    if (event->matches(QKeySequence::MoveToNextChar) ||
        event->matches(QKeySequence::SelectNextChar) ||
        event->matches(QKeySequence::MoveToPreviousChar) ||
        event->matches(QKeySequence::SelectPreviousChar)) {
        const QTextCursor::MoveMode mode =
            textCursor().hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        int before = position;
        int now = textCursor().position();
        while ((now == before + 1 && isPieceJointAt(before)) ||
               (now == before - 1 && isPieceJointAt(now))) {
            moveCursor(now > before ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                       mode);
            before = now;
            now = textCursor().position();
            if (now == before)
                break;
        }
    }
}

void AdditionalTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (isReadOnly() || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    keepTypingOutOfStandIns();
    const bool plain = std::none_of(commit.begin(), commit.end(), [](QChar c) {
        return c == u'\r' || c == u'\n' || standInFor(c);
    });
    if (plain) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Line breaks and separator characters go in as a paste puts them.
    replaceSelection(commit);
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&rest);
}

QMimeData *AdditionalTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(exactText(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void AdditionalTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    replaceSelection(source->text());
}

const LayoutTable &frmWrite::layoutTable()
{
    static const LayoutTable table = {
        {ControlKind::TextArea, QStringLiteral("txtBody"), QString(), QRect(0, 0, 6015, 2535)},
        {ControlKind::Button, QStringLiteral("cmdOK"), tr("&OK"), QRect(2640, 2640, 1575, 375)},
        {ControlKind::Button, QStringLiteral("cmdCancel"), tr("&Cancel"),
         QRect(4320, 2640, 1575, 375)},
    };
    return table;
}

frmWrite::frmWrite(DocumentState &doc, WindowSystem &windows, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_doc(doc),
      m_windows(windows)
{
    setObjectName(QStringLiteral("frmWrite"));
    setWindowTitle(tr("Write Additional CSS Information"));
    setModal(false);
    setSizeGripEnabled(false);

    createControls();

    // The dialog opens with the places of the layout table; from its first change of size on,
    // the resize rule places the controls. (At the opening size the rule would put the
    // buttons 15 twips lower, and OK 15 twips further left, than the table does.)
    fitCaptionFont(this, [this] { return captionsFit(); });
    m_placedForSize =
        QSize(Twips::toPixelsX(this, clientWidthTwips), Twips::toPixelsY(this, clientHeightTwips));
    resize(m_placedForSize);

    // An open dialog follows every new additional text of the document.
    connect(&doc, &DocumentState::additionalTextReplaced, this,
            [this](const QString &text) { m_txtBody->setCrlfText(text); });

    const BusyPointer busy(windows);
    m_txtBody->setCrlfText(m_doc.strAdditionalCSS);
}

void frmWrite::createControls()
{
    WindowLayout::createControls(this, this, layoutTable());
    m_txtBody = WindowLayout::control<AdditionalTextEdit>(this, u"txtBody");
    m_cmdOK = WindowLayout::control<QPushButton>(this, u"cmdOK");
    m_cmdCancel = WindowLayout::control<QPushButton>(this, u"cmdCancel");

    m_txtBody->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtBody->setTabChangesFocus(false);
    // No default button: Enter in the text starts a new line. Enter on a focused button
    // presses that button (see eventFilter).
    for (QPushButton *button : {m_cmdOK, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(this);
    }
    setTabOrder(m_cmdOK, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_txtBody);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmWrite::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmWrite::reject);
}

bool frmWrite::captionsFit() const
{
    return WindowLayout::captionsFit(this, this, layoutTable());
}

QString frmWrite::bodyText() const
{
    return m_txtBody->crlfText();
}

void frmWrite::applyResizeRule(int outerWidthTwips, int outerHeightTwips)
{
    const int w = outerWidthTwips;
    const int h = outerHeightTwips;
    if (w <= buttonWidthTwips + buttonWidthTwips + 360)
        return;
    if (h <= 1080)
        return;
    m_txtBody->setGeometry(Twips::toPixels(this, QRect(0, 0, w - 120, h - 1080)));
    const int cancelLeft = w - 240 - buttonWidthTwips;
    m_cmdCancel->setGeometry(
        Twips::toPixels(this, QRect(cancelLeft, h - 960, buttonWidthTwips, 375)));
    m_cmdOK->setGeometry(Twips::toPixels(
        this, QRect(cancelLeft - 120 - buttonWidthTwips, h - 960, buttonWidthTwips, 375)));
}

QSize frmWrite::ruleOuterSizeTwips() const
{
    // Window managers draw frames of every size, or none, and report them late or not at all:
    // the rule counts the frame its numbers were made for, so that the controls stand where
    // the rule puts them on any desktop.
    return QSize(Twips::fromPixelsX(this, width()) + ruleFrameWidthTwips,
                 Twips::fromPixelsY(this, height()) + ruleFrameHeightTwips);
}

void frmWrite::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_cmdOK->setFocus(Qt::OtherFocusReason);
}

void frmWrite::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (event->size() == m_placedForSize)
        return;
    m_placedForSize = event->size();
    const QSize outer = ruleOuterSizeTwips();
    applyResizeRule(outer.width(), outer.height());
}

bool frmWrite::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a focused button presses it, as Space does. Neither button is a default
    // button, so Enter in the text box still starts a new line.
    if ((watched == m_cmdOK || watched == m_cmdCancel) &&
        WindowHelpers::pressFocusedButton(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmWrite::bringForward()
{
    QWidget *control = focusWidget();
    if (!control || control == this)
        control = m_txtBody;
    raise();
    activateWindow();
    control->setFocus(Qt::ActiveWindowFocusReason);
}

bool frmWrite::hasUnconfirmedEdits()
{
    return m_txtBody->differsFromGivenText();
}

bool frmWrite::confirmEdits()
{
    const QString text = m_txtBody->crlfText();
    const QString unkept = StyleSheetFormat::unkeptPart(text);
    if (!unkept.isEmpty()) {
        m_windows.showMessage(
            Message{tr("The additional CSS information cannot contain %1.").arg(unkept),
                    MsgButtons::Ok, MsgIcon::Information, MsgDefault::First, windowTitle()});
        raise();
        activateWindow();
        m_txtBody->selectFirst(QChar(0));
        m_txtBody->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const FileForm formBefore = FileForm::of(m_doc);
    // A document that cannot store the text, and is not to change its encoding, keeps the
    // dialog open on the user's text.
    if (!ConfirmEncoding(m_doc, m_windows, QStringList{text})) {
        raise();
        activateWindow();
        m_txtBody->setFocus(Qt::OtherFocusReason);
        return false;
    }
    QString before = std::exchange(m_doc.strAdditionalCSS, text);
    m_doc.markChanged();
    emit textConfirmed(before, formBefore);
    QDialog::accept();
    return true;
}

void frmWrite::discardEdits()
{
    const BusyPointer busy(m_windows);
    m_txtBody->setCrlfText(m_doc.strAdditionalCSS);
}

void frmWrite::accept()
{
    confirmEdits();
}

} // namespace orvanta::ui

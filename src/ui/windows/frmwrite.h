#pragma once

#include "documentedit.h"
#include "layers.h"
#include "windowlayout.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

namespace orvanta::model {
class DocumentState;
}
namespace orvanta::commands {
class WindowSystem;
}
class QInputMethodEvent;
class QMimeData;
class QPushButton;

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// The text box of the additional text. It gives back exactly the text it was given, with the
// user's edits in place:
// - every line break is a block of the document that remembers which break it stands for
//   (CR LF, LF or CR); a line break the user types or pastes is CR LF;
// - a line longer than longLinePieceSize is held in pieces of that size, blocks joined with no
//   line break, so that typing lays out one piece and not the whole line;
// - the characters that the text document takes for its own separators (U+2029, U+FDD0,
//   U+FDD1) are shown by stand-ins that carry the original character in their format.
// Enter and Shift+Enter both start a new line; Backspace, Delete and the arrow keys step over
// the joints between pieces as over nothing.
class AdditionalTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit AdditionalTextEdit(QWidget *parent = nullptr);

    // The text, character for character, with the user's edits. A text still being loaded
    // is loaded to its end first when it was edited.
    QString crlfText();
    // A long text goes into the box a piece at a time, so that the window keeps
    // answering while it fills.
    void setCrlfText(const QString &text);
    bool isLoading() const { return m_loadPos < m_loadText.size(); }
    void finishLoading();
    // True when the text differs from the one setCrlfText was last given; compares the two
    // texts only when the box was edited since.
    bool differsFromGivenText();
    // Selects the first occurrence of the character, which is no line break, and scrolls to
    // it; does nothing when the text does not hold it.
    void selectFirst(QChar c);

    static constexpr qsizetype loadPieceSize = 512 * 1024;
    static constexpr qsizetype longLinePieceSize = 8 * 1024;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    enum class Source { Document, User };
    void loadNextPiece();
    void endLoading();
    void insertExact(QTextCursor &cursor, QStringView text, Source source) const;
    void insertLine(QTextCursor &cursor, QStringView line, Source source) const;
    void insertRun(QTextCursor &cursor, QStringView run) const;
    QString exactText(int from, int to) const;
    bool isPieceJointAt(int position) const;
    void replaceSelection(const QString &text);
    void keepTypingOutOfStandIns();

    // The part of the text not yet in the box, and the timer that puts in the next piece
    // each time the event loop comes round, between the user's own events.
    QTimer m_loadTimer;
    QString m_loadText;
    qsizetype m_loadPos = 0;
    // The text last given, and whether the box changed since, other than by loading it.
    QString m_given;
    bool m_edited = false;
    bool m_filling = false;
};

// Edits the additional CSS information beside the main window.
class frmWrite : public QDialog
{
    Q_OBJECT

public:
    frmWrite(DocumentState &doc, WindowSystem &windows, QWidget *owner);

    static constexpr int clientWidthTwips = 6015;
    static constexpr int clientHeightTwips = 3255;
    static constexpr int buttonWidthTwips = 1575;
    // The border and title bar that the resize rule counts in the outer size. With them the
    // rule gives the text box the whole width of the client area and the height of the
    // layout table at the opening size.
    static constexpr int ruleFrameWidthTwips = 120;
    static constexpr int ruleFrameHeightTwips = 360;
    static const LayoutTable &layoutTable();

    bool captionsFit() const;
    // Places the controls for the dialog's outer size in twips; does nothing below the limits.
    void applyResizeRule(int outerWidthTwips, int outerHeightTwips);
    // The outer size of the dialog's present client area in twips: the client area and the
    // frame the rule counts, whatever frame the window manager draws.
    QSize ruleOuterSizeTwips() const;
    // Brings the open dialog to the front, the keyboard focus back on the control that had
    // it, or on the text box when none had it.
    void bringForward();
    QString bodyText() const;
    AdditionalTextEdit *body() const { return m_txtBody; }

    // Edits that OK has not confirmed: the box's text differs from the text it was last
    // given, at opening or by the document.
    bool hasUnconfirmedEdits();
    // Does what OK does; false, with the dialog left open, when the text is refused.
    bool confirmEdits();
    // Drops the edits: the box shows the document's additional text again.
    void discardEdits();

    void accept() override;

signals:
    // OK took the text into the document, which held before and was written in formBefore
    // until then: one step to undo.
    void textConfirmed(const QString &before, const orvanta::model::FileForm &formBefore);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();

    DocumentState &m_doc;
    WindowSystem &m_windows;
    AdditionalTextEdit *m_txtBody = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    // The client size that the controls were last placed for.
    QSize m_placedForSize;
};

} // namespace orvanta::ui

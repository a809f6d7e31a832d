#pragma once

#include "twips.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

class DocumentState;
class WindowSystem;
class QPushButton;

// The text box of the additional text: Shift+Enter starts a new line as Enter does, so
// that every line break the user types is one that the file keeps.
class AdditionalTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit AdditionalTextEdit(QWidget *parent = nullptr);

    // The text with every line break as CR LF, character for character. A text still
    // being loaded is loaded to its end first.
    QString crlfText();
    // A long text goes into the box a piece at a time, so that the window keeps
    // answering while it fills.
    void setCrlfText(const QString &text);
    bool isLoading() const { return m_loadPos < m_loadText.size(); }
    void finishLoading();

    static constexpr qsizetype loadPieceSize = 512 * 1024;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadNextPiece();

    // The part of the text not yet in the box, and the timer that puts in the next piece
    // each time the event loop comes round, between the user's own events.
    QTimer m_loadTimer;
    QString m_loadText;
    qsizetype m_loadPos = 0;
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
    static const QList<ControlPlace> &layoutTable();

    bool captionsFit() const;
    // Places the controls for the dialog's outer size in twips; does nothing below the limits.
    void applyResizeRule(int outerWidthTwips, int outerHeightTwips);
    QString bodyText() const;
    AdditionalTextEdit *body() const { return m_txtBody; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void resizeToOuterSize();

    DocumentState &m_doc;
    AdditionalTextEdit *m_txtBody = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};

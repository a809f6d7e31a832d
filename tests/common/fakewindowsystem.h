#pragma once

#include "documentwindow.h"
#include "scriptedfontcatalogue.h"
#include "windowsystem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

// Records every call and plays back scripted answers, in order. A question or chooser
// that finds no scripted answer left is recorded as unexpected. It also stands for the
// window that shows the document, for commands that run without one, and holds the font
// catalogue that a test hands to the windows.
class FakeWindowSystem : public WindowSystem, public DocumentWindow
{
public:
    QList<Message> messages;
    QList<MsgAnswer> answers;

    QList<FileChooserRequest> chooserRequests;
    QList<std::optional<FileChoice>> choices;

    // What each colour chooser was asked to show (its start and whether it offered the
    // opacity), and what each one returns. Before it returns, each chooser reports the
    // colours of its entry in colorMoves as the user's moves, in order, then runs
    // onColorChooser, which lets a test look at the state while the chooser is open.
    struct ColorRequest
    {
        ChooserColor start;
        bool showAlpha = false;
        bool operator==(const ColorRequest &) const = default;
    };
    QList<ColorRequest> colorRequests;
    QList<std::optional<ChooserColor>> colors;
    QList<QList<ChooserColor>> colorMoves;
    std::function<void()> onColorChooser;

    QList<bool> controlSwitches;
    QStringList fileTitles;
    int busyDepth = 0;
    int busyCalls = 0;
    bool ended = false;
    int unexpected = 0;
    // Runs inside each message box, before it is answered; lets a test look at the state.
    std::function<void(const Message &)> onMessage;

    MsgAnswer showMessage(const Message &message) override
    {
        messages.append(message);
        if (onMessage)
            onMessage(message);
        // A box with one OK button has one answer; a script may name it or leave it out.
        if (message.buttons == MsgButtons::Ok) {
            if (!answers.isEmpty() && answers.first() == MsgAnswer::Ok)
                answers.removeFirst();
            return MsgAnswer::Ok;
        }
        if (answers.isEmpty()) {
            ++unexpected;
            return message.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
        }
        return answers.takeFirst();
    }

    std::optional<FileChoice> chooseFile(const FileChooserRequest &request) override
    {
        chooserRequests.append(request);
        if (choices.isEmpty()) {
            ++unexpected;
            return std::nullopt;
        }
        return choices.takeFirst();
    }

    std::optional<ChooserColor> chooseColor(const ColorChooserRequest &request) override
    {
        colorRequests.append({request.start, request.showAlpha});
        if (!colorMoves.isEmpty()) {
            for (const ChooserColor &move : colorMoves.takeFirst()) {
                if (request.changed)
                    request.changed(move);
            }
        }
        if (onColorChooser)
            onColorChooser();
        if (colors.isEmpty()) {
            ++unexpected;
            return std::nullopt;
        }
        return colors.takeFirst();
    }

    // What the font catalogue reports: the test sets its families, generic faces and
    // screen fonts.
    ScriptedFontCatalogue catalogue;

    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        if (busy)
            ++busyCalls;
    }

    void setFileControlsEnabled(bool enabled) override { controlSwitches.append(enabled); }
    void showFileTitle(const QString &title) override { fileTitles.append(title); }
    void endProgram() override { ended = true; }
    // The addresses the desktop was asked to open; nothing is opened. Each one is answered
    // with urlOpens: false stands for a desktop that starts no browser.
    QList<QUrl> openedUrls;
    bool urlOpens = true;
    bool openUrl(const QUrl &url) override
    {
        openedUrls.append(url);
        return urlOpens;
    }

    // A scripted additional text dialog: whether it holds unconfirmed edits, and whether
    // its OK would accept them.
    bool unconfirmedAdditionalText = false;
    bool additionalTextAccepted = true;
    int additionalTextConfirmed = 0;
    int additionalTextDiscarded = 0;
    bool hasUnconfirmedAdditionalText() const override { return unconfirmedAdditionalText; }
    bool confirmAdditionalText() override
    {
        ++additionalTextConfirmed;
        if (additionalTextAccepted)
            unconfirmedAdditionalText = false;
        return additionalTextAccepted;
    }
    void discardAdditionalText() override
    {
        ++additionalTextDiscarded;
        unconfirmedAdditionalText = false;
    }

    // What the window's edit history was told, in order: "saved" and "replaced".
    QStringList historyCalls;
    void documentSaved() override { historyCalls.append(QStringLiteral("saved")); }
    void documentReplaced() override { historyCalls.append(QStringLiteral("replaced")); }
};

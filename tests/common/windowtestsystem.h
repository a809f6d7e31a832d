#pragma once

#include "fakewindowsystem.h"
#include "frmmain.h"

// The scripted fake, switching the main window's controls as the real window system does.
class WindowTestSystem : public FakeWindowSystem
{
public:
    frmMain *window = nullptr;

    void setFileControlsEnabled(bool enabled) override
    {
        FakeWindowSystem::setFileControlsEnabled(enabled);
        if (window)
            window->setFileControlsEnabled(enabled);
    }
    void showFileTitle(const QString &title) override
    {
        FakeWindowSystem::showFileTitle(title);
        if (window)
            window->showFileTitle(title);
    }
    void endProgram() override
    {
        FakeWindowSystem::endProgram();
        if (window)
            window->endProgram();
    }
    // The additional text dialog's edits are the real dialog's, once a window is attached.
    bool hasUnconfirmedAdditionalText() override
    {
        return window ? window->hasUnconfirmedAdditionalText()
                      : FakeWindowSystem::hasUnconfirmedAdditionalText();
    }
    bool confirmAdditionalText() override
    {
        if (!window)
            return FakeWindowSystem::confirmAdditionalText();
        ++additionalTextConfirmed;
        return window->confirmAdditionalText();
    }
    void discardAdditionalText() override
    {
        if (!window) {
            FakeWindowSystem::discardAdditionalText();
            return;
        }
        ++additionalTextDiscarded;
        window->discardAdditionalText();
    }
};

#include "windowsystem.h"

#include "documentwindow.h"

WindowSystem::~WindowSystem() = default;

DocumentWindow::~DocumentWindow() = default;

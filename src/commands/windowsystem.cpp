/*
 * Defines the destructors of both window interfaces here, so that their headers need only declare
 * them.
 */
#include "windowsystem.h"

#include "documentwindow.h"
#include "layers.h"

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

WindowSystem::~WindowSystem() = default;

DocumentWindow::~DocumentWindow() = default;

} // namespace orvanta::commands

#include "windowsystem.h"

WindowSystem::~WindowSystem() = default;

#include "windowmodule.h"
#include "layers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvanta::cli {

WindowModule::WindowModule(QString path) : m_library(std::move(path))
{
    // Qt's platform and the window keep pointers into the module until the program ends.
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
}

QString WindowModule::installedPath()
{
    // The program's own file, read as Qt reads it, before any application object exists.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QDir::cleanPath(QFileInfo(program).absolutePath() +
                           QStringLiteral("/" ORVANTA_WINDOW_MODULE));
}

bool WindowModule::load()
{
    if (m_entries)
        return true;
    using Entry = const WindowModuleEntries *(*)();
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    const auto entry = reinterpret_cast<Entry>(m_library.resolve(windowModuleEntryName));
    if (!entry) {
        m_error = tr("%1 is not the module of this program.").arg(m_library.fileName());
        return false;
    }
    m_entries = entry();
    return true;
}

FontPlatform &FontPlatformOnDemand::up()
{
    if (!m_platform)
        m_platform = &m_bringUp();
    return *m_platform;
}

} // namespace orvanta::cli

#include "windowmodule.h"
#include "fontconfigcatalogue.h"
#include "layers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace orvanta::cli {

WindowModule::WindowModule(QString path) : m_path(std::move(path)) {}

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
    if (m_path.isEmpty())
        m_path = installedPath();
    // Never unloaded: Qt's platform and the window keep pointers into the module until the
    // program ends. Its names stay its own.
    void *handle =
        ::dlopen(QFile::encodeName(m_path).constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        m_error = QString::fromLocal8Bit(::dlerror());
        return false;
    }
    using Entry = const WindowModuleEntries *(*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, windowModuleEntryName));
    if (!entry) {
        ::dlclose(handle);
        m_error = tr("%1 is not the module of this program.").arg(m_path);
        return false;
    }
    m_entries = entry();
    return true;
}

int WindowModule::openWindow(int &argc, char **argv, const QString &startFile)
{
    // The window's first text needs fontconfig's configuration, which takes as long to read
    // as the module takes to load: the two go on side by side.
    {
        orvanta::platform::FontconfigStart fontconfig;
        if (!load()) {
            fontconfig.release();
            std::fprintf(stderr, "%s\n",
                         qPrintable(tr("orvanta: the window cannot be opened: %1").arg(error())));
            return EXIT_FAILURE;
        }
    }
    return m_entries->runWindow(argc, argv, startFile);
}

FontPlatform &FontPlatformOnDemand::up()
{
    if (!m_platform)
        m_platform = &m_bringUp();
    return *m_platform;
}

} // namespace orvanta::cli

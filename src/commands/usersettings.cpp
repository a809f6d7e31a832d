#include "usersettings.h"

#include "filereplacer.h"
#include "layers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStandardPaths>

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

namespace {

const QString lastFolderKey = QStringLiteral("FileChooser/LastFolder");
const QString specimenGeometryKey = QStringLiteral("Specimen/Geometry");
const QString editorSizeKey = QStringLiteral("Editor/Size");
const QString sampleTextKey = QStringLiteral("Preview/SampleText");

// Where QSettings keeps the user's settings of organization and application "orvanta", in its
// native format. Named here rather than through QCoreApplication's organization name, which
// would also move the program's cache folder; and as a file, so that it can be looked at
// before QSettings reads it.
QString standardFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvanta/orvanta.conf");
}

} // namespace

UserSettings::UserSettings() : UserSettings(standardFileName()) {}

UserSettings::UserSettings(const QString &fileName) : m_fileName(fileName)
{
    // Looked at first: QSettings would wait for ever on a pipe, and replace a device with a
    // file at its first write.
    if (!FileReplacer::refusal(fileName).isEmpty())
        return;
    m_settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    m_unparsable = m_settings->status() == QSettings::FormatError;
}

UserSettings::~UserSettings() = default;

QString UserSettings::fileName() const
{
    return m_fileName;
}

QVariant UserSettings::value(const QString &key) const
{
    if (!m_settings)
        return m_memory.value(key);
    // What could be made of a file that is not a settings file is not worth taking.
    if (m_unparsable)
        return QVariant();
    return m_settings->value(key);
}

void UserSettings::keepInMemory()
{
    if (!m_unparsable) {
        for (const QString &key : m_settings->allKeys())
            m_memory.insert(key, m_settings->value(key));
    }
    // Nothing is pending: every value set has been written at once.
    m_settings.reset();
}

void UserSettings::setValue(const QString &key, const QVariant &value)
{
    // What was a regular file at the start may have been put in place since.
    if (m_settings && !FileReplacer::refusal(m_fileName).isEmpty())
        keepInMemory();
    if (!m_settings) {
        m_memory.insert(key, value);
        return;
    }
    // As on a first run, the first value set starts a new file in place of one that could
    // not be parsed.
    if (m_unparsable) {
        m_settings->clear();
        m_unparsable = false;
    }
    m_settings->setValue(key, value);
    // Written at once, so that a second window or an ended program keeps it. A write that
    // fails (a folder where the file should be, a full disk) leaves the value for this run.
    m_settings->sync();
    // QSettings would read the file again from the event loop, unlooked at: by then it may
    // be a pipe, which would stop the program, or a device, which would lose the values.
    QCoreApplication::removePostedEvents(m_settings.get(), QEvent::UpdateRequest);
}

QString UserSettings::lastFolder() const
{
    const QVariant folder = value(lastFolderKey);
    return folder.typeId() == QMetaType::QString ? folder.toString() : QString();
}

void UserSettings::setLastFolder(const QString &folder)
{
    setValue(lastFolderKey, folder);
}

QByteArray UserSettings::specimenGeometry() const
{
    const QVariant geometry = value(specimenGeometryKey);
    return geometry.typeId() == QMetaType::QByteArray ? geometry.toByteArray() : QByteArray();
}

void UserSettings::setSpecimenGeometry(const QByteArray &geometry)
{
    setValue(specimenGeometryKey, geometry);
}

QSize UserSettings::editorSize() const
{
    const QVariant size = value(editorSizeKey);
    return size.typeId() == QMetaType::QSize ? size.toSize() : QSize();
}

void UserSettings::setEditorSize(const QSize &size)
{
    setValue(editorSizeKey, size);
}

std::optional<QString> UserSettings::sampleText() const
{
    const QVariant text = value(sampleTextKey);
    if (text.typeId() != QMetaType::QString)
        return std::nullopt;
    return text.toString();
}

void UserSettings::setSampleText(const QString &text)
{
    setValue(sampleTextKey, text);
}

} // namespace orvanta::commands

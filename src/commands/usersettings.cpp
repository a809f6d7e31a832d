#include "usersettings.h"

namespace {

const QString lastFolderKey = QStringLiteral("FileChooser/LastFolder");
const QString specimenGeometryKey = QStringLiteral("Specimen/Geometry");
const QString sampleTextKey = QStringLiteral("Preview/SampleText");

} // namespace

// Named here rather than through QCoreApplication's organization name, which would also
// move the program's cache folder.
UserSettings::UserSettings()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("orvanta"), QStringLiteral("orvanta"))),
      m_unparsable(m_settings->status() == QSettings::FormatError)
{
}

UserSettings::UserSettings(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)),
      m_unparsable(m_settings->status() == QSettings::FormatError)
{
}

UserSettings::~UserSettings() = default;

QString UserSettings::fileName() const
{
    return m_settings->fileName();
}

QVariant UserSettings::value(const QString &key) const
{
    // What could be made of a file that is not a settings file is not worth taking.
    if (m_unparsable)
        return QVariant();
    return m_settings->value(key);
}

void UserSettings::setValue(const QString &key, const QVariant &value)
{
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

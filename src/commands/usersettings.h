#pragma once
#include "layers.h"

#include <QByteArray>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QVariantHash>

#include <memory>
#include <optional>

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

// What the program remembers between runs, in the platform's standard place for a user's
// settings (~/.config/orvanta/orvanta.conf on Linux). Created once at start and handed to
// whoever needs it. A settings file that is missing or cannot be read is a first run: every
// value reads as never set, and nothing reports it. One that is no regular file once links
// are followed (a link to /dev/null, a pipe) is neither read nor written: the values set
// last for this run only.
class UserSettings
{
public:
    // The user's settings in the platform's standard place.
    UserSettings();
    // The settings kept in this file (an INI file), for a test or a tool.
    explicit UserSettings(const QString &fileName);
    ~UserSettings();
    UserSettings(const UserSettings &) = delete;
    UserSettings &operator=(const UserSettings &) = delete;

    // The folder the file choosers returned a file from last; empty when never set.
    QString lastFolder() const;
    void setLastFolder(const QString &folder);

    // The specimen window's size and place, as QWidget::saveGeometry gives them; empty
    // when never set.
    QByteArray specimenGeometry() const;
    void setSpecimenGeometry(const QByteArray &geometry);

    // The style editor's size; empty (invalid) when never set.
    QSize editorSize() const;
    void setEditorSize(const QSize &size);

    // The text the preview shows its styles on; empty when never set, which differs from
    // an empty text the user chose.
    std::optional<QString> sampleText() const;
    void setSampleText(const QString &text);

    // Where the values are kept.
    QString fileName() const;

private:
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    // Gives up the file for this run's memory, keeping what was read and set so far.
    void keepInMemory();

    QString m_fileName;
    // Empty while the values are kept in m_memory.
    std::unique_ptr<QSettings> m_settings;
    QVariantHash m_memory;
    // The file was there but is not a settings file.
    bool m_unparsable = false;
};

} // namespace orvanta::commands

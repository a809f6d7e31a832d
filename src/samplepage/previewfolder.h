#pragma once

#include "layers.h"
#include "outcome.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace orvanta::model {
class DocumentState;
}
class QDateTime;
class QTemporaryDir;
namespace orvanta::model {
class StyleTable;
}

namespace orvanta::specimen {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;

// The private folder of the browser preview: made at the first use, readable by the user
// alone (mode 0700), and removed with everything in it when the object ends. The program
// owns one for its life, so that every preview of a run writes into the same folder and
// nothing stays behind after it.
class PreviewFolder
{
public:
    // The folder is made inside location: the system's folder for temporary files unless
    // a test names another.
    explicit PreviewFolder(QString location = QString());
    ~PreviewFolder();
    PreviewFolder(const PreviewFolder &) = delete;
    PreviewFolder &operator=(const PreviewFolder &) = delete;

    // Whether the folder has been made.
    bool isMade() const { return bool(m_dir); }
    // The folder's path; empty before it is made.
    QString path() const;

    // Writes the style sheet as Save would write it now and the page that links it into the
    // folder, making the folder first when it is not yet made; the page's file: address, or
    // why not.
    orvanta::model::Outcome<QUrl> writePage(const StyleTable &table, const DocumentState &doc,
                                            const QString &sampleText);

    // Removes the preview folders that runs of the program left behind in location (the
    // system's folder for temporary files unless named), as a run that was killed or lost
    // its display leaves them: only this user's folders of the program's own name, made
    // before startedAt, whose run has ended. Returns how many were removed.
    static int removeStale(const QDateTime &startedAt, QString location = QString());

    // The names of the two files in the folder.
    static QString pageName();
    static QString styleSheetName();

private:
    QString m_location;
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace orvanta::specimen

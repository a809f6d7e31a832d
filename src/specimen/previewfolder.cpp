#include "previewfolder.h"

#include "specimenpage.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

PreviewFolder::PreviewFolder(QString location) : m_location(std::move(location)) {}

PreviewFolder::~PreviewFolder() = default;

QString PreviewFolder::path() const
{
    return m_dir ? m_dir->path() : QString();
}

QString PreviewFolder::pageName()
{
    return u"specimen.html"_s;
}

QString PreviewFolder::styleSheetName()
{
    return u"specimen.css"_s;
}

std::optional<QUrl> PreviewFolder::writePage(const StyleTable &table, const DocumentState &doc,
                                             const QString &sampleText, QString *failure)
{
    if (!m_dir) {
        const QString location = m_location.isEmpty() ? QDir::tempPath() : m_location;
        // QDir::tempPath() is empty when the system's folder for temporary files is missing;
        // the folder must not then be made at the top of the file system.
        if (location.isEmpty()) {
            *failure = QCoreApplication::translate("PreviewFolder",
                                                   "The folder for temporary files is missing: %1")
                           .arg(QDir::toNativeSeparators(qEnvironmentVariable("TMPDIR")));
            return std::nullopt;
        }
        // QTemporaryDir makes the folder with mode 0700 and removes it when it ends.
        auto dir = std::make_unique<QTemporaryDir>(location + u"/orvanta-preview-XXXXXX"_s);
        if (!dir->isValid()) {
            *failure = QCoreApplication::translate("PreviewFolder",
                                                   "No folder for the page can be made in %1: %2")
                           .arg(QDir::toNativeSeparators(location), dir->errorString());
            return std::nullopt;
        }
        m_dir = std::move(dir);
    }
    const QString page = m_dir->filePath(pageName());
    const SpecimenPage::WriteOutcome outcome = SpecimenPage::writeSpecimen(
        table, doc, page, m_dir->filePath(styleSheetName()), sampleText);
    if (!outcome.written) {
        *failure = outcome.reason;
        return std::nullopt;
    }
    return QUrl::fromLocalFile(page);
}

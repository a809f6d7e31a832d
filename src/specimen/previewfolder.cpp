#include "previewfolder.h"

#include "specimenpage.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using orvanta::Failure;
using orvanta::Outcome;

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

Outcome<QUrl> PreviewFolder::writePage(const StyleTable &table, const DocumentState &doc,
                                       const QString &sampleText)
{
    if (!m_dir) {
        const QString location = m_location.isEmpty() ? QDir::tempPath() : m_location;
        // QDir::tempPath() is empty when the system's folder for temporary files is missing;
        // the folder must not then be made at the top of the file system.
        if (location.isEmpty())
            return Failure{QCoreApplication::translate(
                               "PreviewFolder", "The folder for temporary files is missing: %1")
                               .arg(QDir::toNativeSeparators(qEnvironmentVariable("TMPDIR")))};
        // QTemporaryDir makes the folder with mode 0700 and removes it when it ends.
        auto dir = std::make_unique<QTemporaryDir>(location + u"/orvanta-preview-XXXXXX"_s);
        if (!dir->isValid())
            return Failure{QCoreApplication::translate(
                               "PreviewFolder", "No folder for the page can be made in %1: %2")
                               .arg(QDir::toNativeSeparators(location), dir->errorString())};
        m_dir = std::move(dir);
    }
    const QString page = m_dir->filePath(pageName());
    const Outcome<> written = SpecimenPage::writeSpecimen(
        table, doc, page, m_dir->filePath(styleSheetName()), sampleText);
    if (!written)
        return written.failure();
    return QUrl::fromLocalFile(page);
}

#pragma once

#include "layers.h"
#include "samplepage.h"
#include "windowsystem.h"

#include <QString>

namespace orvanta::model {
class DocumentState;
}
namespace orvanta::specimen {
class PreviewFolder;
}
namespace orvanta::model {
class StyleTable;
}

namespace orvanta::commands {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;

// Preview in Browser: writes the style sheet as Save would write it now (unsaved changes
// included, the document's file untouched) and the specimen page that links it into the
// preview folder, then asks the desktop to open the page. False after showing why the page
// could not be written, or that no browser could be started, with the page's path.
bool PreviewInBrowser(const StyleTable &table, const DocumentState &doc, WindowSystem &windows,
                      PreviewFolder &folder,
                      const QString &sampleText = SpecimenPage::defaultSampleText());

// What Preview in Browser says when the page cannot be written, with the reason on a line of
// its own.
Message previewFailureMessage(const QString &reason);

// What Preview in Browser says when the page is written but no browser can be started for it.
Message noBrowserMessage(const QString &pagePath);

} // namespace orvanta::commands

/*
 * Makes loaders of sheet fonts over a given catalogue, which must outlive them: they keep a
 * reference.
 */
#include "qtfontplatform.h"
#include "layers.h"
#include "sheetfontcatalogue.h"

namespace orvanta::platform {

std::unique_ptr<SheetFontLoader> QtFontPlatform::sheetFonts(const FontCatalogue &installed)
{
    return std::make_unique<SheetFontCatalogue>(installed);
}

} // namespace orvanta::platform

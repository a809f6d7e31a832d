#pragma once

#include "fontplatform.h"
#include "layers.h"
#include "qtfontcatalogue.h"

#include <memory>

namespace orvanta::platform {

using namespace orvanta::css;

// Qt's font database, for a program whose QGuiApplication is up.
class QtFontPlatform : public FontPlatform
{
public:
    const FontCatalogue &database() override { return m_database; }
    std::unique_ptr<SheetFontLoader> sheetFonts(const FontCatalogue &installed) override;

private:
    QtFontCatalogue m_database;
};

} // namespace orvanta::platform

#pragma once

#include "fontcatalogue.h"
#include "layers.h"

#include <QList>
#include <QString>

#include <memory>

namespace orvanta::css {

// The installed fonts with those that a document's additional text brings: its @font-face
// rules and those of the local sheets it imports, loaded for as long as the catalogue holds
// them. A family of the sheet comes before an installed one of the same name, as in a
// browser.
class SheetFontLoader : public FontCatalogue
{
public:
    // Something a rule asks for that cannot be had: a file that is missing, unreadable,
    // too large, no font or of a form this machine does not read, a remote address.
    struct Finding
    {
        // The sheet the rule stands in: empty for the additional text, else the file of
        // the imported sheet.
        QString sheet;
        int line = 0;
        // The rule's family; empty for an @import.
        QString family;
        QString property;
        QString value;
        QString message;

        bool operator==(const Finding &) const = default;
    };

    // Drops the fonts loaded so far and loads those of css, the additional text of the
    // document whose file is documentPath (empty for a new document, whose relative
    // addresses lead nowhere yet). The same text and path again keep what is loaded.
    // Returns whether the fonts changed.
    virtual bool load(const QString &css, const QString &documentPath) = 0;
    virtual const QList<Finding> &findings() const = 0;
};

// The fonts that only Qt's font database knows, which needs Qt's platform: a program that
// starts without it, as the command line does, brings it up at the first question that
// needs it.
class FontPlatform
{
public:
    virtual ~FontPlatform() = default;

    // Qt's font database: the installed families and the measures of their faces.
    virtual const FontCatalogue &database() = 0;
    // A catalogue of the fonts of installed with those a sheet brings, which it loads into
    // Qt's font database.
    virtual std::unique_ptr<SheetFontLoader> sheetFonts(const FontCatalogue &installed) = 0;
};

} // namespace orvanta::css

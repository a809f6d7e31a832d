#pragma once

#include <QString>

namespace orvanta::model {

// One declaration of a rule as it stands in the file: "property:value;".
struct CssDeclaration
{
    QString property;
    QString value;

    bool operator==(const CssDeclaration &) const = default;
};

} // namespace orvanta::model

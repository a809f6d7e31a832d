#pragma once

#include "fontcatalogue.h"
#include "layers.h"
#include "rulecheck.h"

#include <QHash>
#include <QString>

namespace orvanta::model {
class StyleRule;
}

namespace orvanta::css {

using namespace orvanta::model;

namespace RuleCheck {

// The checks of one run over many rules against one catalogue, each done once: style
// sheets repeat whole rules but for their selectors, and a rule whose tag and declarations
// equal an earlier one's has the earlier one's result. The caller owns it for the run;
// nothing outlives it.
class Memo
{
public:
    explicit Memo(const FontCatalogue &fonts) : m_fonts(fonts) {}

    // check(rule, fonts) of the catalogue given; valid until the next call.
    const Result &check(const orvanta::model::StyleRule &rule);

    // The results it holds at most; a full memo starts again empty. A sheet whose rules all
    // differ would otherwise keep one result per rule for nothing, a memory of its size.
    static constexpr qsizetype capacity = 256;

private:
    const FontCatalogue &m_fonts;
    QHash<QString, Result> m_results;
    QString m_key;
};

} // namespace RuleCheck

} // namespace orvanta::css

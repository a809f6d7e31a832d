#pragma once

#include "stylerule.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

// A rule with the given tag, style name and fields; the fields not named are empty.
inline orvanta::model::StyleRule
ruleOf(QStringView htmlTag, QStringView styleName,
       std::initializer_list<std::pair<orvanta::model::Field, QString>> fields = {})
{
    orvanta::model::StyleRuleView view(htmlTag, styleName);
    for (const auto &[field, text] : fields)
        view.setField(field, text);
    return orvanta::model::StyleRule(view);
}

// The fields of rule under another tag and style name.
inline orvanta::model::StyleRule withSelector(const orvanta::model::StyleRule &rule,
                                              QStringView htmlTag, QStringView styleName)
{
    orvanta::model::StyleRuleView view(rule);
    view.setHtmlTag(htmlTag);
    view.setStyleName(styleName);
    return orvanta::model::StyleRule(view);
}

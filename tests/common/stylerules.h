#pragma once

#include "stylerule.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

// A rule with the given tag, style name and fields; the fields not named are empty.
inline orvanta::StyleRule
ruleOf(QStringView htmlTag, QStringView styleName,
       std::initializer_list<std::pair<orvanta::Field, QString>> fields = {})
{
    orvanta::StyleRuleView view(htmlTag, styleName);
    for (const auto &[field, text] : fields)
        view.setField(field, text);
    return orvanta::StyleRule(view);
}

// The fields of rule under another tag and style name.
inline orvanta::StyleRule withSelector(const orvanta::StyleRule &rule, QStringView htmlTag,
                                       QStringView styleName)
{
    orvanta::StyleRuleView view(rule);
    view.setHtmlTag(htmlTag);
    view.setStyleName(styleName);
    return orvanta::StyleRule(view);
}

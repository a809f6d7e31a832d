#pragma once

#include "layers.h"
#include "outcome.h"
#include "stylerule.h"
#include "textcodec.h"

#include <QString>
#include <QStringView>

#include <array>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

namespace StyleSheetFormat {

// The declaration parser fills the fields of a StyleRuleView with views of the line where
// the texts stand in it unchanged. Where something had to be removed, the texts live here,
// as long as the view is used.
struct DeclarationCopies
{
    // The text a field's view points into when it is not in the line.
    std::array<QString, orvanta::model::FieldCount> fields;
    // The declarations with their braces removed, when a brace stands before the comment.
    QString body;
    // The line was read as UTF-8: a copy from which characters were taken out may have
    // brought stray bytes together, which then read back as the character they make.
    bool utf8 = false;

    void rejoin(QString &text) const
    {
        if (utf8)
            TextCodec::rejoinStrayBytes(text);
    }
};

// Takes apart one rule line of the generated section: the selector before its first space,
// split at its first ".", and the declarations after that ".". The texts that are not
// views of the line live in copies. Fails with why the line is malformed.
orvanta::model::Outcome<> parseRuleLine(QStringView line, orvanta::model::StyleRuleView &rule,
                                        DeclarationCopies &copies);
// Whether the reader takes the rule line, or why it refuses it.
orvanta::model::Outcome<> readableRuleLine(QStringView line);

} // namespace StyleSheetFormat

// Takes apart the declaration text of one rule line into the rule's fields: the ten
// properties from the declarations that name them (the others keep their values) and the
// comment from the text after the last ";". The tag and style name stay. False, and the
// rule is unchanged, when the text is not a declaration the file format allows.
bool ParseStyleRule(QStringView text, orvanta::model::StyleRule &rule);

} // namespace orvanta::format

#pragma once

#include "cssdeclaration.h"
#include "layers.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

// The declarations of one rule as a browser takes them: each is dropped or kept, and of
// the kept declarations of a property the last one wins, the last important one over all
// the others.
class KeptDeclarations
{
public:
    // The list must outlive this object.
    explicit KeptDeclarations(const QList<CssDeclaration> &declarations);

    const QList<CssDeclaration> &all() const { return m_declarations; }
    // Why a browser drops the k-th declaration, as a translatable text of the context
    // "RuleCheck"; nullptr when it keeps it.
    const char *whyDropped(qsizetype k) const { return m_why[k]; }
    // The value that wins for the property: the last declaration of it that a browser
    // keeps, or the last important one; nothing when there is none.
    std::optional<QStringView> value(QStringView property) const;
    // The index of that declaration; -1 when there is none.
    qsizetype winner(QStringView property) const;
    // The last declaration of the property as written, kept or dropped; nullptr for none.
    const CssDeclaration *last(QStringView property) const;

private:
    const QList<CssDeclaration> &m_declarations;
    QList<const char *> m_why;
};

} // namespace orvanta::css

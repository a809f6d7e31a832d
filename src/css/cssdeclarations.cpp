/*
 * Works out at construction which declarations of a rule a browser drops, then answers lookups
 * from that record. The constructor stores one reason per declaration in the same order, so one
 * index serves both lists; a null reason means kept. winner() scans backwards past the dropped
 * ones and value() reads the text at its index, while last() ignores the reasons.
 */
#include "cssdeclarations.h"

#include "cssvalues.h"
#include "layers.h"

#include <QCoreApplication>

namespace orvanta::css {

using namespace orvanta::model;

KeptDeclarations::KeptDeclarations(const QList<CssDeclaration> &declarations)
    : m_declarations(declarations)
{
    m_why.reserve(declarations.size());
    // A value that is not complete takes in the declarations after it.
    qsizetype lost = 0;
    for (const CssDeclaration &d : declarations) {
        if (lost > 0) {
            m_why.append(QT_TRANSLATE_NOOP("RuleCheck",
                                           "The browser loses this declaration: the value "
                                           "before it is not complete."));
            --lost;
            continue;
        }
        m_why.append(CssValues::whyDropped(d.property, d.value));
        // Reached only by a declaration that was not itself lost, so a swallowed value swallows
        // nothing further. With NextDeclaration at index 1, index 2 is lost and index 3 is judged
        // afresh.
        const CssValues::Loss loss = CssValues::lossAfter(d.value);
        if (loss == CssValues::Loss::NextDeclaration)
            lost = 1;
        else if (loss == CssValues::Loss::Rest)
            lost = declarations.size();
    }
}

std::optional<QStringView> KeptDeclarations::value(QStringView property) const
{
    const qsizetype k = winner(property);
    if (k < 0)
        return std::nullopt;
    return QStringView(m_declarations[k].value);
}

qsizetype KeptDeclarations::winner(QStringView property) const
{
    // An important declaration wins over every one that is not, wherever it stands.
    qsizetype last = -1;
    for (qsizetype k = m_declarations.size() - 1; k >= 0; --k) {
        if (m_declarations[k].property != property || m_why[k])
            continue;
        // A length that differs without the important mark shows that the value carries one;
        // scanning from the end, the first such hit is the last one written.
        if (CssValues::withoutImportant(m_declarations[k].value).size() !=
            m_declarations[k].value.size())
            return k;
        if (last < 0)
            last = k;
    }
    return last;
}

const CssDeclaration *KeptDeclarations::last(QStringView property) const
{
    for (qsizetype k = m_declarations.size() - 1; k >= 0; --k) {
        if (m_declarations[k].property == property)
            return &m_declarations[k];
    }
    return nullptr;
}

} // namespace orvanta::css

#pragma once

#include "fontcatalogue.h"

#include <QHash>
#include <QString>

// The font catalogue of Qt's font database: its families, and the faces that Qt's font
// matching gives the generic families. Needs a QGuiApplication; reads the database once,
// when it is made.
class QtFontCatalogue : public FontCatalogue
{
public:
    QtFontCatalogue();

    QString installedFamily(QStringView name) const override;
    QString genericFace(QStringView generic) const override;

    // A family name without the " [foundry]" that Qt adds where two foundries give a family.
    static QString withoutFoundry(const QString &family);

private:
    // Case-folded name -> the platform's spelling, with and without the foundry.
    QHash<QString, QString> m_families;
    // Generic keyword -> face.
    QHash<QString, QString> m_generics;
};

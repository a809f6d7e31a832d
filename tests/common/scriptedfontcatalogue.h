#pragma once

#include "fontcatalogue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

// A font catalogue whose installed families and generic faces a test sets.
class ScriptedFontCatalogue : public FontCatalogue
{
public:
    // The installed families, spelled as the platform spells them.
    QStringList installed;
    // Generic keyword (lower case) -> the face the platform uses for it.
    QHash<QString, QString> generics;
    // The screen fonts as the platform names them, for the font picker.
    QStringList screen;
    // What the system finds for a family asked for by name, by the name in lower case,
    // beside the installed families, which it finds by their names, and the system's
    // aliases serif, sans and monospace, which give the faces of generics.
    QHash<QString, FaceMatch> matches;
    // The face of a request that names no family; unset, that of sans-serif.
    QString system;

    QString installedFamily(QStringView name) const override
    {
        for (const QString &family : installed) {
            if (name.compare(family, Qt::CaseInsensitive) == 0)
                return family;
        }
        return {};
    }
    QStringList screenFamilies() const override { return screen; }
    QString genericFace(QStringView generic) const override
    {
        return generics.value(generic.toString());
    }
    FaceMatch matchFamily(QStringView name) const override
    {
        if (const auto scripted = matches.constFind(name.toString().toLower());
            scripted != matches.constEnd())
            return *scripted;
        static const QHash<QString, QString> aliases{
            {QStringLiteral("serif"), QStringLiteral("serif")},
            {QStringLiteral("sans"), QStringLiteral("sans-serif")},
            {QStringLiteral("monospace"), QStringLiteral("monospace")}};
        if (const auto alias = aliases.constFind(name.toString().toLower());
            alias != aliases.constEnd()) {
            const QString face = generics.value(*alias);
            return {face.isEmpty() ? FaceMatch::Kind::None : FaceMatch::Kind::Alias, face};
        }
        return FontCatalogue::matchFamily(name);
    }
    QString systemFace() const override
    {
        return system.isEmpty() ? FontCatalogue::systemFace() : system;
    }
};

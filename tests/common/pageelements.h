#pragma once

#include <QSet>
#include <QString>

// The element names of the specimen page around its samples: the page's own, which the
// tests of its markup and of the browser's DOM allow beside the samples'.
inline const QSet<QString> &specimenPageElements()
{
    static const QSet<QString> names{
        QStringLiteral("html"),
        QStringLiteral("head"),
        QStringLiteral("meta"),
        QStringLiteral("title"),
        QStringLiteral("style"),
        QStringLiteral("link"),
        QStringLiteral("body"),
        QStringLiteral("orvanta-specimen"),
        QStringLiteral("orvanta-heading"),
        QStringLiteral("orvanta-group"),
        QStringLiteral("orvanta-entry"),
        QStringLiteral("orvanta-sample"),
        QStringLiteral("orvanta-label"),
        QStringLiteral("orvanta-selector"),
        QStringLiteral("orvanta-comment"),
        QStringLiteral("orvanta-note"),
        QStringLiteral("orvanta-empty"),
    };
    return names;
}

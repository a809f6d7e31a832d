#pragma once

// The style sheet the benchmarks read: as the writer writes it, with unique selectors.
#include "stylesheet.h"

#include <QByteArray>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

inline const QByteArray crlf("\r\n");
inline constexpr int additionalLines = 200;

// A file as the writer writes it: rules of the three shapes of the format's worked
// example with unique selectors, then some additional text.
inline QByteArray makeStyleSheet(int rules)
{
    QByteArray text;
    text.reserve(qsizetype(rules) * 140 + additionalLines * 40 + 256);
    text += StyleSheetFormat::beginMarker.toLatin1() + crlf;
    text += StyleSheetFormat::versionLine().toLatin1() + crlf;
    text += StyleSheetFormat::noticeLine.toLatin1() + crlf;
    for (int k = 0; k < rules; ++k) {
        const QByteArray n = QByteArray::number(k);
        switch (k % 3) {
        case 0:
            text += "h1.title" + n +
                    " {font-family:Arial,Helvetica;font-size:" + QByteArray::number(8 + k % 17) +
                    "pt;font-weight:bold;color:#000080;} /* Page title " + n + " */ ";
            break;
        case 1:
            text += "p.note" + n +
                    " {font-family:Times New Roman;font-size:10pt;font-style:italic;"
                    "text-decoration:underline;line-height:14pt;letter-spacing:normal;"
                    "word-spacing:2pt;color:#333333;background-color:#ffffcc;} ";
            break;
        default:
            text += "td.small" + n + " {font-family:Verdana;font-size:x-small;} /* Table cells */ ";
            break;
        }
        text += crlf;
    }
    text += StyleSheetFormat::endMarker.toLatin1() + crlf;
    for (int k = 0; k < additionalLines; ++k)
        text += "div.block" + QByteArray::number(k) +
                " {margin:0 auto;padding:" + QByteArray::number(k % 9) + "px;}" + crlf;
    return text;
}

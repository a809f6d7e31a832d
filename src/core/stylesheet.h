#pragma once

#include "documentstate.h"
#include "stylerule.h"
#include "styletable.h"
#include "windowsystem.h"

#include <QString>
#include <QStringView>

namespace StyleSheetFormat {
inline const QString beginMarker = QStringLiteral("/**Begin Orvanta*****************************************/");
inline const QString endMarker = QStringLiteral("/**End Orvanta*****************************************/");
inline const QString noticeLine = QStringLiteral("/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/");
QString versionLine();

// One rule line without its terminator.
QString ruleLine(const StyleRule &rule);
// The whole file as text: the generated section, then the additional text.
QString documentText(const StyleTable &table, const QString &additionalText);
} // namespace StyleSheetFormat

// Writes the table and the additional text to doc.strFilePath. Returns 1 when the whole
// file is written, -1 after showing the failure message. The file on disk changes only
// once the whole text has been written.
int SaveStyleSheet(const StyleTable &table, const DocumentState &doc, WindowSystem &windows);

// The failure message of SaveStyleSheet.
Message saveFailureMessage();

// Reads the file at path into the table and the additional text. The caller has emptied
// both. On failure the rows read so far stay in the table and the additional text is
// left alone; nothing is shown.
bool LoadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc);

// Takes apart the declaration text of one rule line: fields 1 to 10 from the properties
// it names (others keep their values) and field 11 from the comment. False when the text
// is not a declaration the file format allows.
bool ParseStyleRule(QStringView text, StyleFields &fields);

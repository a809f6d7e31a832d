#pragma once

#include "documentstate.h"
#include "layers.h"
#include "outcome.h"
#include "styletable.h"

#include <QString>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

// The form a write gave the text: the document's, or UTF-8 for a Windows-1252 text that is
// all ASCII, which a read takes for UTF-8.
struct WrittenFile
{
    FileEncoding encoding = FileEncoding::Utf8;
    bool byteOrderMark = false;
};

// Writes the table and the additional text to doc.strFilePath, in the document's encoding
// and line ends, and notes in doc what the file now holds. The file on disk changes only
// once the whole text has been written, and never into a file that the reader refuses
// (U+0000, more than maximumFileSize bytes, a rule line that would not read back): the
// failure says why, as the system or the format says it. Shows and asks nothing.
orvanta::model::Outcome<WrittenFile> WriteStyleSheet(const StyleTable &table, DocumentState &doc);

// Writes the bytes that WriteStyleSheet would write now into path instead: the document,
// its file and what it notes of that file stay as they are.
orvanta::model::Outcome<WrittenFile>
WriteStyleSheetCopy(const StyleTable &table, const DocumentState &doc, const QString &path);
// The same with additionalText in place of the document's additional text.
orvanta::model::Outcome<WrittenFile> WriteStyleSheetCopy(const StyleTable &table,
                                                         const DocumentState &doc,
                                                         const QString &path,
                                                         const QString &additionalText);

// Whether the file at doc.strFilePath differs from what the program last read or wrote.
bool changedOnDisk(const DocumentState &doc);

} // namespace orvanta::format

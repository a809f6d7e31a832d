#pragma once

#include "documentstate.h"
#include "styletable.h"

#include <QString>

struct WriteResult
{
    bool written = false;
    // Why the write failed, as the system says it.
    QString reason;
    // Where a copy of the old file is kept when a write into the file itself failed.
    QString keptCopy;
    // The form the text was written in: the document's, or UTF-8 for a Windows-1252 text
    // that is all ASCII, which a read takes for UTF-8.
    FileEncoding encoding = FileEncoding::Utf8;
    bool byteOrderMark = false;
};

// Writes the table and the additional text to doc.strFilePath, in the document's encoding
// and line ends, and notes in doc what the file now holds. The file on disk changes only
// once the whole text has been written, and never into a file that the reader refuses
// (U+0000, more than maximumFileSize bytes, a rule line that would not read back): the
// reason says why. Shows and asks nothing.
WriteResult WriteStyleSheet(const StyleTable &table, DocumentState &doc);

// Writes the bytes that WriteStyleSheet would write now into path instead: the document,
// its file and what it notes of that file stay as they are.
WriteResult WriteStyleSheetCopy(const StyleTable &table, const DocumentState &doc,
                                const QString &path);
// The same with additionalText in place of the document's additional text.
WriteResult WriteStyleSheetCopy(const StyleTable &table, const DocumentState &doc,
                                const QString &path, const QString &additionalText);

// Whether the file at doc.strFilePath differs from what the program last read or wrote.
bool changedOnDisk(const DocumentState &doc);

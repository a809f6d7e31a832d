#pragma once

#include "cssdeclaration.h"
#include "documentstate.h"
#include "stylerule.h"
#include "styletable.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace StyleSheetFormat {
inline const QString beginMarker =
    QStringLiteral("/**Begin Orvanta*****************************************/");
inline const QString endMarker =
    QStringLiteral("/**End Orvanta*****************************************/");
inline const QString noticeLine = QStringLiteral("/**DO NOT MODIFY ANYTHING IN THIS SECTION.**/");
QString versionLine();

// One rule line without its terminator.
QString ruleLine(const orvanta::StyleRule &rule);
// The length of the head of an additional text: its leading @charset, @import, @namespace
// and @layer statements (not a @layer block), as a browser reads them, with the comments
// and blank lines among them, in whole lines. A style sheet must hold them before any rule,
// so they are written before the generated section.
qsizetype headLength(QStringView additionalText);
// Puts a line break after each head statement that shares its line with what follows it
// (a minified sheet's "@import url(...);/*! ..."), so that the whole head stands in lines of
// its own. Returns the number of line breaks put in; the text changes in nothing else.
int breakHeadLines(QString &additionalText);
// Where a text of a rule stands in its line, for what the file keeps there as typed.
enum class RulePart {
    // The tag and the style name: no space, "/*", "*/" or "\\".
    SelectorPart,
    // A font entry, the size and the other measures: no ":", "/*", "*/" or "\\".
    Value,
    // The font weight, style and decoration: no ":".
    Keyword,
    // No "/*" or "*/".
    Comment,
};
// The first thing in a text of a rule that the file would not give back as typed, as a
// message names it ("\";\"", "a line break", "a space"); empty when the file keeps the
// text. Beside what the part refuses, no text of a rule line holds ";", "{", "}", a line
// break or U+0000.
QString unkeptPart(QStringView text, RulePart part);
// The same for the additional text, which keeps every character but U+0000: a file that
// holds its byte is binary to the reader.
QString unkeptPart(QStringView additionalText);
// The additional text as the file holds it once written: a text that is all head and ends
// without a line break gains the line break that must stand before the section, so that a
// read of the file gives it back as it was written.
QString writtenAdditionalText(const QString &additionalText);
} // namespace StyleSheetFormat

// The largest file that the reader takes.
inline constexpr qint64 maximumFileSize = 256 * 1024 * 1024;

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

struct LoadReport
{
    // Why the read failed, for the user.
    QString failure;
    // Rule lines whose selector repeats an earlier one: moved to the additional text.
    int movedRules = 0;
    // Head statements of the additional text that shared their line with what follows
    // them: each got a line break after it (breakHeadLines).
    int brokenHeadLines = 0;
    // Asked for by setting it to an empty list before the read: the 1-based line in the
    // file of each row read, in table order.
    std::optional<QList<int>> ruleLines;
};

// Reads the file at path into the table and the additional text. The caller has emptied
// both. On failure the rows read so far stay in the table and the additional text is
// left alone; nothing is shown, and the report says why.
bool LoadStyleSheet(const QString &path, StyleTable &table, DocumentState &doc,
                    LoadReport *report = nullptr);

// Takes apart the declaration text of one rule line into the rule's fields: the ten
// properties from the declarations that name them (the others keep their values) and the
// comment from the text after the last ";". The tag and style name stay. False, and the
// rule is unchanged, when the text is not a declaration the file format allows.
bool ParseStyleRule(QStringView text, orvanta::StyleRule &rule);

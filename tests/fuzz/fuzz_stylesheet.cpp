// libFuzzer target for the style sheet reader and writer.
//
// Every input is a file the user might open. It is read as the Open command reads it,
// into an empty table and a fresh document. When the read succeeds, the document is
// saved as the Save command saves it, the saved file is read back into another empty
// table and document, and that document is saved once more. Then:
//   - the second read succeeds, with as many rows as the first;
//   - every row comes back with its selector and its eleven fields as the writer and the
//     reader define them (see expectedRow below);
//   - the saved bytes are the document's text in the document's encoding;
//   - the saved file reads back in the encoding it was saved in, except where the bytes of
//     a file without a mark read as the other 8-bit encoding (Windows-1252 bytes that form
//     UTF-8, UTF-8 whose stray bytes outnumber its characters): the save keeps the bytes,
//     and the read decides what they are;
//   - read in the encoding it was saved in, the additional text comes back exactly;
//   - the first save gives what writing the same rules anew gives: the lines that the rows
//     kept from the file are those bytes;
//   - the second save gives the same bytes as the first, whenever the first document's
//     rows are written the same way as the second one's (and, read in the other encoding,
//     still are as many).
// Read on several threads, in slices of a line or a few, every input gives what a read on
// one gives: rows, failure, additional text and line ends.
// A failed read leaves the additional text empty and sends no notification; a
// successful one sends exactly one, with the new additional text. After any read no two
// selectors of the table are equal when letter case is ignored.
//
// Any difference is printed to standard error and ends the run with a trap, so that
// libFuzzer keeps the input as a crash.
//
// Run by hand, from the build directory:
//   mkdir -p fuzz-work && tests/fuzz/fuzz_stylesheet fuzz-work ../tests/fuzz/corpus
// or on one input: tests/fuzz/fuzz_stylesheet FILE

#include "documentstate.h"
#include "sheetfonts.h"
#include "stylerule.h"
#include "stylesheet.h"
#include "styletable.h"
#include "textcodec.h"
#include "textutil.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

// The same three files for every input, in a folder of their own: inside
// $ORVANTA_FUZZ_TMPDIR when it is set (the fuzzing pass of the tests sets it, and removes
// the folder even after a crash), else in memory-backed storage when the machine has it,
// so that a long run neither fills the disk nor wears it.
struct WorkFiles
{
    std::unique_ptr<QTemporaryDir> dir;
    QString input;
    QString firstSave;
    QString secondSave;
};

WorkFiles &workFiles()
{
    static WorkFiles files = [] {
        WorkFiles f;
        QString base = qEnvironmentVariable("ORVANTA_FUZZ_TMPDIR");
        if (base.isEmpty()) {
            const QFileInfo shm(QStringLiteral("/dev/shm"));
            base = shm.isDir() && shm.isWritable() ? shm.absoluteFilePath() : QDir::tempPath();
        }
        f.dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orvanta-fuzz-XXXXXX"));
        if (!f.dir->isValid()) {
            std::fprintf(stderr, "cannot create a work folder in %s\n", qPrintable(base));
            std::abort();
        }
        f.input = f.dir->filePath(QStringLiteral("input.css"));
        f.firstSave = f.dir->filePath(QStringLiteral("first.css"));
        f.secondSave = f.dir->filePath(QStringLiteral("second.css"));
        return f;
    }();
    return files;
}

QString escaped(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u >= 0x20 && u < 0x7F)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    }
    return out;
}

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "\nround trip fault: %s\n%s\n", what, qPrintable(detail));
    std::fflush(stderr);
    __builtin_trap();
}

void require(bool condition, const char *what, const QString &detail = QString())
{
    if (!condition)
        fail(what, detail);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("a saved file cannot be read", path);
    return file.readAll();
}

// A document read as the Open command reads it: the table and the additional text are
// empty before the call, the document state fresh.
struct ReadResult
{
    bool ok = false;
    QList<QString> notifications;
};

ReadResult readAsOpenDoes(const QString &path, StyleTable &table, DocumentState &doc)
{
    ReadResult result;
    // Heard during the read alone: the document outlives the result.
    const QMetaObject::Connection heard =
        QObject::connect(&doc, &DocumentState::additionalTextReplaced,
                         [&result](const QString &text) { result.notifications.append(text); });
    result.ok = bool(LoadStyleSheet(path, table, doc));
    QObject::disconnect(heard);
    if (result.ok) {
        require(result.notifications.size() == 1 &&
                    result.notifications.first() == doc.strAdditionalCSS,
                "a successful read must announce its additional text once");
    } else {
        require(result.notifications.isEmpty(),
                "a failed read must not announce an additional text");
        require(doc.strAdditionalCSS.isEmpty(),
                "a failed read must leave the additional text empty");
    }
    return result;
}

// Writes as the Save command does, to path, as Save As would name it; the write must
// succeed.
QByteArray saveAsSaveDoes(const StyleTable &table, DocumentState &doc, const QString &path)
{
    doc.strFilePath = path;
    doc.onDisk = DiskIdentity{};
    const orvanta::model::Outcome<WrittenFile> result = WriteStyleSheet(table, doc);
    require(bool(result), "a save into the work folder failed", result.reason());
    return readBytes(path);
}

// The text of saved bytes, decoded in the form they were written in, whatever a read
// would take them for.
QString savedText(const QByteArray &bytes, const DocumentState &doc)
{
    switch (doc.encoding) {
    case FileEncoding::Windows1252:
        return TextCodec::decodeWindows1252(bytes);
    case FileEncoding::Utf8:
        return TextCodec::decodeUtf8(doc.byteOrderMark ? bytes.sliced(3) : bytes);
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        break;
    }
    return TextCodec::decodeFile(bytes);
}

// The document's text as a save writes it, taken from a copy in UTF-16, which holds every
// character as it stands.
QString textOf(const StyleTable &table, const DocumentState &doc)
{
    DocumentState wide;
    wide.encoding = FileEncoding::Utf16LE;
    wide.byteOrderMark = true;
    wide.lineEnd = doc.lineEnd;
    wide.finalLineBreak = doc.finalLineBreak;
    const QString path = workFiles().dir->filePath(QStringLiteral("wide.css"));
    const orvanta::model::Outcome<WrittenFile> result =
        WriteStyleSheetCopy(table, wide, path, doc.strAdditionalCSS);
    require(bool(result), "a copy in UTF-16 into the work folder failed", result.reason());
    return TextCodec::decodeFile(readBytes(path));
}

// What the second read must give for a row of the first read. An empty optional means
// the field is not determined; see below.
struct ExpectedRow
{
    QString selector;
    // Indexed by field.
    std::array<std::optional<QString>, orvanta::model::FieldCount> fields;
    std::optional<QString> &operator[](Field field)
    {
        return fields[size_t(orvanta::model::fieldIndex(field))];
    }
    const std::optional<QString> &operator[](Field field) const
    {
        return fields[size_t(orvanta::model::fieldIndex(field))];
    }
    // The rows are written the same way on both saves, so both give the same bytes.
    bool sameWrite = true;
};

ExpectedRow expectedRow(const StyleRule &first)
{
    ExpectedRow expected;
    expected.selector = first.selector().toString();
    // The reader takes the first "{" after the tag as the start of the declarations.
    // When the style name holds one, the end of the name and the written
    // "font-family:" run into one piece, and the name's own declarations apply before
    // the written ones: a property written here still comes back, but the font family
    // and every property left out as blank are whatever the name makes of them.
    const bool braceInSelector = first.selector().contains(u'{');
    if (braceInSelector)
        expected.sameWrite = false;

    if (!braceInSelector)
        expected[Field::FontFamily] = first.field(Field::FontFamily).toString();

    for (const Field field : orvanta::model::allFields) {
        if (field == Field::FontFamily || field == Field::Comment)
            continue;
        // The writer leaves out a blank property and writes the others trimmed.
        const QString written = trimSpaces(first.field(field)).toString();
        if (written.isEmpty()) {
            if (!braceInSelector)
                expected[field] = QString();
            continue;
        }
        if (!isMeasureField(field)) {
            expected[field] = written;
            continue;
        }
        // A measure gets "pt" when numeric; the reader then removes every "pt" in one
        // pass, left to right, so a "pt" that the first read's removal brought together
        // goes now, and the table normalises the number.
        QString read = written;
        if (StyleTable::IsNumericText(written))
            read += QStringLiteral("pt");
        read.replace(QStringLiteral("pt"), QString());
        read = StyleTable::normalizeMeasure(read);
        if (read != written)
            expected.sameWrite = false;
        expected[field] = read;
    }

    // The comment is written trimmed between "/* " and " */ "; the reader removes every
    // "/*", then every "*/", and trims. A marker that the first read's removal brought
    // together goes now.
    const QString comment = trimSpaces(first.field(Field::Comment)).toString();
    QString readComment = comment;
    readComment.replace(QStringLiteral("/*"), QString());
    readComment.replace(QStringLiteral("*/"), QString());
    readComment = trimSpaces(readComment).toString();
    if (readComment != comment)
        expected.sameWrite = false;
    expected[Field::Comment] = readComment;
    return expected;
}

// No two selectors of a table are equal when letter case is ignored, and the search
// finds each row at its place.
void checkSelectorsUnique(const StyleTable &table)
{
    QSet<QString> folded;
    for (int k = 0; k < table.Count(); ++k) {
        const QString selector = table.row(k).selector().toString();
        const QString key = selector.toCaseFolded();
        require(!folded.contains(key), "the table holds a selector twice", escaped(selector));
        folded.insert(key);
        require(table.FindItem(selector) == k, "the search does not find a row at its place",
                QStringLiteral("row %1: %2, found %3")
                    .arg(k)
                    .arg(escaped(selector))
                    .arg(table.FindItem(selector)));
    }
}

QString describeRow(const StyleRule &rule)
{
    QString out = escaped(rule.selector());
    for (const Field field : orvanta::model::allFields)
        out += QStringLiteral(" | %1").arg(escaped(rule.field(field)));
    return out;
}

// Everything a read gives, as one text.
QString readOutcome(const QString &path, ReadThreads threads)
{
    StyleTable table;
    DocumentState doc;
    const orvanta::model::Outcome<LoadReport> loaded =
        LoadStyleSheet(path, table, doc, RuleLines::Noted, threads);
    QString out = loaded ? QStringLiteral("read") : QStringLiteral("failed: ") + loaded.reason();
    if (loaded) {
        out += QStringLiteral("\nmoved %1, broken %2, lines")
                   .arg(loaded->movedRules)
                   .arg(loaded->brokenHeadLines);
        for (const int line : *loaded->ruleLines)
            out += u' ' + QString::number(line);
        out += QStringLiteral("\nend %1, final %2, encoding %3, mark %4\n")
                   .arg(int(doc.lineEnd))
                   .arg(doc.finalLineBreak)
                   .arg(int(doc.encoding))
                   .arg(doc.byteOrderMark);
        out += doc.strAdditionalCSS;
    }
    for (const StyleRule &rule : table.rows()) {
        out += u'\n' + rule.selector();
        for (const Field field : orvanta::model::allFields)
            out += u'\t' + rule.field(field);
    }
    return out;
}

// A read that shares the rule lines among threads, in slices of a line or a few, gives
// what one thread gives.
void checkThreadedRead(const QString &path, size_t size)
{
    const QString alone = readOutcome(path, {.threads = 1});
    const ReadThreads shared{.threads = 2 + int(size % 2), .sliceBytes = qsizetype(1 + size % 53)};
    const QString threaded = readOutcome(path, shared);
    require(threaded == alone, "threads read the file otherwise than one thread",
            escaped(alone) + QStringLiteral("\n-- threads --\n") + escaped(threaded));
}

// The rows read keep the bytes of the lines that the writer gives again, and the save copied
// them: the same rules written anew give the same bytes.
void checkKeptLines(const StyleTable &table, const DocumentState &doc, const QByteArray &saved,
                    const QString &path)
{
    StyleTable anew;
    for (const StyleRule &rule : table.rows())
        anew.insertRow(anew.Count(), StyleRule(StyleRuleView(rule)));
    DocumentState copy;
    copy.encoding = doc.encoding;
    copy.byteOrderMark = doc.byteOrderMark;
    copy.lineEnd = doc.lineEnd;
    copy.finalLineBreak = doc.finalLineBreak;
    copy.strAdditionalCSS = doc.strAdditionalCSS;
    const QByteArray written = saveAsSaveDoes(anew, copy, path);
    require(written == saved, "the kept lines wrote otherwise than the rules written anew",
            QString::fromLatin1(saved.toHex()) + QStringLiteral("\n-- anew --\n") +
                QString::fromLatin1(written.toHex()));
}

void checkRoundTrip(const uint8_t *data, size_t size)
{
    WorkFiles &files = workFiles();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    require(writeBytes(files.input, input), "the input cannot be written to the work folder");
    checkThreadedRead(files.input, size);

    StyleTable firstTable;
    DocumentState firstDoc;
    const bool read = readAsOpenDoes(files.input, firstTable, firstDoc).ok;
    checkSelectorsUnique(firstTable);
    if (!read)
        return;

    const QByteArray firstBytes = saveAsSaveDoes(firstTable, firstDoc, files.firstSave);
    checkKeptLines(firstTable, firstDoc, firstBytes, files.secondSave);

    StyleTable secondTable;
    DocumentState secondDoc;
    require(readAsOpenDoes(files.firstSave, secondTable, secondDoc).ok,
            "the saved file does not read back");
    require(savedText(firstBytes, firstDoc) == textOf(firstTable, firstDoc),
            "the saved bytes are not the document's text in its encoding",
            QString::fromLatin1(firstBytes.toHex()));
    const auto eightBit = [](FileEncoding encoding) {
        return encoding == FileEncoding::Windows1252 || encoding == FileEncoding::Utf8;
    };
    const bool otherEncoding = secondDoc.encoding != firstDoc.encoding && !firstDoc.byteOrderMark &&
                               eightBit(firstDoc.encoding) && eightBit(secondDoc.encoding);
    require((secondDoc.encoding == firstDoc.encoding || otherEncoding) &&
                secondDoc.byteOrderMark == firstDoc.byteOrderMark,
            "the saved file reads back in another encoding than it was saved in",
            QStringLiteral("saved %1 (mark %2), read %3 (mark %4)")
                .arg(int(firstDoc.encoding))
                .arg(firstDoc.byteOrderMark)
                .arg(int(secondDoc.encoding))
                .arg(secondDoc.byteOrderMark));
    if (otherEncoding) {
        // Read as other characters, two selectors may have become one when letter case is
        // ignored; else every row is written again as it was.
        if (secondTable.Count() != firstTable.Count())
            return;
        bool sameWrite = true;
        for (int k = 0; k < firstTable.Count(); ++k)
            sameWrite = sameWrite && expectedRow(firstTable.row(k)).sameWrite;
        const QByteArray secondBytes = saveAsSaveDoes(secondTable, secondDoc, files.secondSave);
        if (sameWrite)
            require(secondBytes == firstBytes,
                    "read in the other encoding, the second save gives other bytes",
                    QStringLiteral("first:  %1\nsecond: %2")
                        .arg(QString::fromLatin1(firstBytes.toHex()),
                             QString::fromLatin1(secondBytes.toHex())));
        return;
    }
    require(secondTable.Count() == firstTable.Count(),
            "the saved file reads back with another number of rows",
            QStringLiteral("%1 rows, then %2").arg(firstTable.Count()).arg(secondTable.Count()));

    bool sameWrite = true;
    for (int k = 0; k < firstTable.Count(); ++k) {
        const StyleRule &first = firstTable.row(k);
        const StyleRule &second = secondTable.row(k);
        const ExpectedRow expected = expectedRow(first);
        sameWrite = sameWrite && expected.sameWrite;
        const QString detail = QStringLiteral("row %1\nfirst:  %2\nsecond: %3")
                                   .arg(k)
                                   .arg(describeRow(first), describeRow(second));
        require(second.selector() == expected.selector, "a selector changed", detail);
        for (const Field field : orvanta::model::allFields) {
            if (expected[field])
                require(second.field(field) == *expected[field], "a field changed",
                        detail + QStringLiteral("\nfield %1 expected: %2")
                                     .arg(orvanta::model::fieldIndex(field))
                                     .arg(escaped(*expected[field])));
        }
    }
    require(secondDoc.strAdditionalCSS == firstDoc.strAdditionalCSS, "the additional text changed",
            QStringLiteral("first:  %1\nsecond: %2")
                .arg(escaped(firstDoc.strAdditionalCSS), escaped(secondDoc.strAdditionalCSS)));

    const QByteArray secondBytes = saveAsSaveDoes(secondTable, secondDoc, files.secondSave);
    if (sameWrite)
        require(secondBytes == firstBytes, "the second save gives other bytes than the first",
                QStringLiteral("first:  %1\nsecond: %2")
                    .arg(QString::fromLatin1(firstBytes.toHex()),
                         QString::fromLatin1(secondBytes.toHex())));
}

// The reader of the sheet's @font-face rules and imports on the same bytes, and the face
// matching over what it read: a hostile sheet gives no fault, only rules.
void readSheetFonts(const uint8_t *data, size_t size)
{
    using namespace orvanta::css;
    const QString css = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const SheetFonts::Sheet sheet = SheetFonts::read(css);
    const SheetFonts::Request request{700, SheetFonts::Slope::Italic};
    const SheetFonts::Match match = SheetFonts::match(sheet.faces, request);
    // A face is found exactly when one of them holds the character asked for.
    const bool held =
        std::any_of(sheet.faces.begin(), sheet.faces.end(), [&request](const auto &face) {
            return face.unicodeRange.isEmpty() ||
                   std::any_of(face.unicodeRange.begin(), face.unicodeRange.end(),
                               [&request](const SheetFonts::CodeRange &range) {
                                   return request.character >= range.first &&
                                          request.character <= range.second;
                               });
        });
    require(held == (match.face >= 0), "a face matched that holds no character asked for",
            QString::number(sheet.faces.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkRoundTrip(data, size);
    readSheetFonts(data, size);
    return 0;
}

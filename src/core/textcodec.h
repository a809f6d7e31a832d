#pragma once

#include "documentstate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace TextCodec {

// Windows-1252 with every one of the 256 byte values mapped to one character, so that
// any byte read comes back unchanged when written again.
QString decodeWindows1252(QByteArrayView bytes);
// False when the text holds a character that Windows-1252 cannot represent.
bool encodeWindows1252(QStringView text, QByteArray *out);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes, bool *hasMultiByte);

// True when the reader would take these bytes for UTF-8 rather than Windows-1252.
bool readsAsUtf8(QByteArrayView bytes);

// Builds Windows-1252 bytes piece by piece; fails for good at the first character that
// Windows-1252 cannot represent.
class Windows1252Writer
{
public:
    explicit Windows1252Writer(qsizetype expectedSize) { m_bytes.reserve(expectedSize); }

    void append(QStringView text);
    bool ok() const { return m_ok; }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
    bool m_ok = true;
};

// A file that starts with the byte-order mark, or is valid UTF-8 holding at least one
// multi-byte sequence, is UTF-8; every other file is Windows-1252. The mark is not part
// of the text.
QString decodeFile(const QByteArray &bytes, FileEncoding *encoding, bool *byteOrderMark);

// The bytes of a document in its encoding, with the mark when the file had it. A
// Windows-1252 document is written as UTF-8 when it holds a character Windows-1252
// cannot represent, or when its Windows-1252 bytes would read back as UTF-8, so that no
// save loses or changes a character.
QByteArray encodeFile(QStringView text, FileEncoding encoding, bool byteOrderMark);

} // namespace TextCodec

// Lines of a text, split at CR LF, a lone LF or a lone CR; no line holds its terminator.
// A terminator at the very end does not start another line.
class LineReader
{
public:
    explicit LineReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // The next line; call only when not atEnd().
    QStringView readLine();

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

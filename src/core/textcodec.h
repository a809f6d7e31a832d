#pragma once

#include "documentstate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace TextCodec {

// Windows-1252 with every one of the 256 byte values mapped to one character, so that
// any byte read comes back unchanged when written again.
QString decodeWindows1252(QByteArrayView bytes);
// True when Windows-1252 can represent every character of the text.
bool isWindows1252(QStringView text);
// False when the text holds a character that Windows-1252 cannot represent.
bool encodeWindows1252(QStringView text, QByteArray *out);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes, bool *hasMultiByte);

// True when the reader would take these bytes for UTF-8 rather than Windows-1252.
bool readsAsUtf8(QByteArrayView bytes);

// Follows a stream of bytes and tells whether, whole, they are strict UTF-8 holding at
// least one multi-byte sequence: what the reader takes for UTF-8 without the mark.
class Utf8Tracker
{
public:
    void feed(QByteArrayView bytes);
    bool readsAsUtf8() const { return m_valid && m_need == 0 && m_multiByte; }

private:
    bool m_valid = true;
    bool m_multiByte = false;
    int m_need = 0;
    char32_t m_code = 0;
    char32_t m_minimum = 0;
};

// Builds Windows-1252 bytes piece by piece; fails for good at the first character that
// Windows-1252 cannot represent. With a device, the bytes go to it as they come, a
// piece at a time, so that a large document is never held as bytes whole.
class Windows1252Writer
{
public:
    explicit Windows1252Writer(qsizetype expectedSize, QIODevice *device = nullptr);

    void append(QStringView text);
    // Sends what is left to the device; false when a character or a write failed.
    bool finish();
    bool ok() const { return m_ok; }
    bool writeFailed() const { return m_writeFailed; }
    // After finish(): whether the bytes would read back as UTF-8.
    bool readsAsUtf8() const { return m_utf8.readsAsUtf8(); }
    QByteArray take();

private:
    void flush();

    QByteArray m_bytes;
    qsizetype m_used = 0;
    QIODevice *m_device;
    Utf8Tracker m_utf8;
    bool m_ok = true;
    bool m_writeFailed = false;
};

// A file that starts with the byte-order mark, or is valid UTF-8 holding at least one
// multi-byte sequence, is UTF-8; every other file is Windows-1252. The mark is not part
// of the text.
QString decodeFile(const QByteArray &bytes, FileEncoding *encoding, bool *byteOrderMark);
// The same decision without decoding: the bytes of the text, the mark left out.
QByteArrayView detectEncoding(const QByteArray &bytes, FileEncoding *encoding, bool *byteOrderMark);

// The bytes of a document in its encoding, with the mark when the file had it. A
// Windows-1252 document is written as UTF-8 when it holds a character Windows-1252
// cannot represent, or when its Windows-1252 bytes would read back as UTF-8, so that no
// save loses or changes a character.
QByteArray encodeFile(QStringView text, FileEncoding encoding, bool byteOrderMark);

} // namespace TextCodec

// Lines of a file's bytes, split at CR LF, a lone LF or a lone CR, and decoded one at a
// time, so that a large file is never held as text whole. No line holds its terminator,
// and a terminator at the very end does not start another line. CR and LF bytes never
// stand inside a UTF-8 sequence, so the bytes split as their text would.
class DecodingLineReader
{
public:
    DecodingLineReader(QByteArrayView bytes, FileEncoding encoding);

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The next line, valid until the next call; call only when not atEnd().
    QStringView readLine();

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    FileEncoding m_encoding;
    QStringDecoder m_utf8;
    QString m_line;
};

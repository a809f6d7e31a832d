#pragma once

#include "documentstate.h"
#include "layers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QIODevice>
#include <QString>
#include <QStringView>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

namespace TextCodec {

// A fingerprint of a file's bytes, the same however they are fed in: it tells whether a
// file still holds what the program read or wrote. Not for security; fast enough to take
// on every read and write.
class ContentHash
{
public:
    void addData(QByteArrayView bytes);
    size_t result() const;

private:
    static constexpr qsizetype blockSize = 64 * 1024;
    size_t m_state = 0x9e3779b97f4a7c15ULL;
    qint64 m_total = 0;
    QByteArray m_pending;
};

// Windows-1252 with every one of the 256 byte values mapped to one character, so that
// any byte read comes back unchanged when written again.
QString decodeWindows1252(QByteArrayView bytes);
// Writes one character a byte to out; returns the end of what was written.
QChar *decodeWindows1252(QByteArrayView bytes, QChar *out);
// True when Windows-1252 can represent every character of the text.
bool isWindows1252(QStringView text);
// False when a file in the encoding cannot store a character of the text.
inline bool canStore(FileEncoding encoding, QStringView text)
{
    return encoding != FileEncoding::Windows1252 || isWindows1252(text);
}
// False when the text holds a character that Windows-1252 cannot represent.
bool encodeWindows1252(QStringView text, QByteArray *out);

// UTF-8 in which every byte that starts no valid sequence (strict UTF-8: no overlong
// forms, no surrogates, nothing above U+10FFFF) stands in the text as the lone surrogate
// U+DC80 to U+DCFF, and is written back as the same byte: no byte of a file is lost.
QString decodeUtf8(QByteArrayView bytes);
// Appends the decoded bytes to out; returns the end of what was written. out must have
// room for bytes.size() characters.
QChar *decodeUtf8(QByteArrayView bytes, QChar *out);
QByteArray encodeUtf8(QStringView text);
// In text that decodeUtf8 gave: where taking characters out of it has brought stray bytes
// together into a valid sequence, they become the character that a read of those bytes
// gives, so that the text is what its written bytes read back as.
void rejoinStrayBytes(QString &text);

// Counts, over a stream of bytes, the valid multi-byte UTF-8 sequences and the bytes that
// start none, as decodeUtf8 reads them.
class Utf8Census
{
public:
    void feed(QByteArrayView bytes);
    // A sequence cut short by the end of the stream counts as invalid bytes.
    void finish();
    qsizetype multiByte() const { return m_multiByte; }
    qsizetype invalid() const { return m_invalid; }
    // Text without the mark is UTF-8 when it holds no invalid byte (plain ASCII among
    // them), or when its valid multi-byte sequences outnumber its invalid bytes.
    bool readsAsUtf8() const { return m_invalid == 0 || m_multiByte > m_invalid; }

private:
    qsizetype scan(QByteArrayView bytes, bool atEnd);

    qsizetype m_multiByte = 0;
    qsizetype m_invalid = 0;
    QByteArray m_carry;
};

struct Detection
{
    FileEncoding encoding = FileEncoding::Utf8;
    bool byteOrderMark = false;
    // NUL bytes outside UTF-16, or UTF-16 that is not whole: not a text file.
    bool binary = false;
    // The bytes of the text, the mark left out.
    QByteArrayView body;
};

// A file with the UTF-8 mark is UTF-8, with a UTF-16 mark UTF-16 of that byte order; a
// file without a mark is UTF-8 by the rule of Utf8Census::readsAsUtf8, else Windows-1252.
Detection detectEncoding(QByteArrayView bytes);
// The whole text of a file; empty for a binary one.
QString decodeFile(QByteArrayView bytes, Detection *detection = nullptr);
// The bytes of a text in an encoding, with its mark when asked; false when the encoding
// cannot hold a character (Windows-1252 only).
bool encodeFile(QStringView text, FileEncoding encoding, bool byteOrderMark, QByteArray *out);

// Encodes a document piece by piece into a device (or into memory without one), so that
// a large document is never held as bytes whole. Fails for good at the first character
// that the encoding cannot hold, at a failed write, or at what keepReadable refuses. Keeps
// a hash of the bytes.
class FileEncoder
{
public:
    FileEncoder(FileEncoding encoding, bool byteOrderMark, qsizetype expectedSize,
                QIODevice *device = nullptr);

    // Writes nothing that a reader of text files refuses: fails at U+0000, whose byte makes
    // a file binary, and before the bytes, the mark included, pass the size limit.
    void keepReadable(qint64 sizeLimit)
    {
        m_limit = sizeLimit;
        m_refuseNul = true;
    }
    void append(QStringView text);
    // Bytes already in the encoding, as a UTF-8 encoder's append of their text would give
    // them. Only for UTF-8.
    void appendBytes(QByteArrayView bytes);
    // Sends what is left to the device; false when a character or a write failed.
    bool finish();
    bool heldNul() const { return m_heldNul; }
    bool tooLarge() const { return m_tooLarge; }
    bool writeFailed() const { return m_writeFailed; }
    // Why the write failed, as the system said it.
    QString writeError() const;
    // After finish(), for Windows-1252: how the bytes would read without a mark.
    const Utf8Census &census() const { return m_census; }
    // After finish(): every byte written, the mark included.
    qint64 size() const { return m_total; }
    size_t hash() const { return m_hash.result(); }
    // Without a device: the bytes.
    QByteArray take();

private:
    // Bytes waiting for the device are sent once they are this many.
    static constexpr qsizetype flushSize = 64 * 1024;

    void flush();
    // Counts fresh bytes in the hash, the census and the size; false, and the encoder
    // fails, where keepReadable refuses them.
    bool admit(QByteArrayView fresh);
    void send(QByteArrayView bytes);

    FileEncoding m_encoding;
    QByteArray m_bytes;
    qsizetype m_used = 0;
    // The bytes up to here are counted in the hash and the census.
    qsizetype m_fed = 0;
    qint64 m_total = 0;
    // A high surrogate that ended the last piece, waiting for its low half.
    char16_t m_pendingHigh = 0;
    QIODevice *m_device;
    Utf8Census m_census;
    ContentHash m_hash;
    qint64 m_limit = -1;
    bool m_refuseNul = false;
    bool m_ok = true;
    bool m_heldNul = false;
    bool m_tooLarge = false;
    bool m_writeFailed = false;
    int m_writeErrno = 0;
};

} // namespace TextCodec

// Lines of a file's text, split at CR LF, a lone LF or a lone CR, and decoded one at a
// time, so that a large 8-bit file is never held as text whole. No line holds its
// terminator, and a terminator at the very end does not start another line. CR and LF
// bytes never stand inside a UTF-8 sequence, so the bytes split as their text would.
class DecodingLineReader
{
public:
    DecodingLineReader(QByteArrayView body, FileEncoding encoding);

    bool atEnd() const { return m_pos >= size(); }
    // The next line, valid until the next call; call only when not atEnd().
    QStringView readLine();
    // The number of lines read so far: the 1-based number of the last one.
    qsizetype lineNumber() const { return m_lineNumber; }
    // What ended the first line that had a terminator; CR LF when none had one.
    LineEnd firstLineEnd() const { return m_firstLineEnd; }
    // Whether the last line read had a terminator.
    bool lastLineTerminated() const { return m_lastTerminated; }

    // The lines are decoded from the bytes a line at a time (not UTF-16, decoded whole).
    bool decodesLines() const { return !m_wide; }
    // The bytes not read yet, when decodesLines(): other readers may take their lines.
    QByteArrayView unreadBytes() const { return m_bytes.sliced(m_pos); }
    // Passes over lines that another reader took from unreadBytes(): bytes of them, lines
    // many, the last of which had a terminator or not. A line ending was seen before.
    void skipLines(qsizetype bytes, qsizetype lines, bool lastTerminated);

private:
    qsizetype size() const { return m_wide ? m_text.size() : m_bytes.size(); }
    void noteTerminator(bool cr, bool lf);

    QByteArrayView m_bytes;
    // A UTF-16 file is decoded whole; its lines are views of this text.
    QString m_text;
    bool m_wide = false;
    qsizetype m_pos = 0;
    FileEncoding m_encoding;
    QString m_line;
    qsizetype m_lineNumber = 0;
    bool m_terminatorSeen = false;
    bool m_lastTerminated = false;
    LineEnd m_firstLineEnd = LineEnd::CrLf;
};

} // namespace orvanta::format

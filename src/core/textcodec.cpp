/*
 * Turns file bytes into text and back, choosing between Windows-1252 and UTF-8 so that saving does
 * not change characters. Loading strips a byte-order mark, tests the rest as strict UTF-8 and
 * decodes it whole or line by line. Saving a Windows-1252 document tries one byte per character
 * and falls back to UTF-8 when a character does not fit or the result would be detected as UTF-8
 * on the next load. The writer and its tracker make that test on a stream, where a sequence may be
 * split between pieces.
 */
#include "textcodec.h"

#include <algorithm>
#include <cstring>

namespace {

// Characters of the bytes 0x80 to 0x9F; the five bytes that Windows-1252 leaves
// unassigned map to the control character of the same number.
constexpr char16_t highControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Inverse of the decoding table; -1 means that no byte stands for the character. U+20AC is entry 0
// and gives 0x80, while U+0080 is in neither the direct ranges nor the table and gives -1.
int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int k = 0; k < 32; ++k) {
        if (highControls[k] == c)
            return 0x80 + k;
    }
    return -1;
}

const char utf8Mark[] = "\xEF\xBB\xBF";

} // namespace

namespace TextCodec {

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const unsigned char b = static_cast<unsigned char>(bytes[k]);
        out[k] = (b >= 0x80 && b < 0xA0) ? highControls[b - 0x80] : char16_t(b);
    }
    return text;
}

bool isWindows1252(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return windows1252Byte(c.unicode()) >= 0; });
}

bool encodeWindows1252(QStringView text, QByteArray *out)
{
    Windows1252Writer writer(text.size());
    writer.append(text);
    if (!writer.ok())
        return false;
    *out = writer.take();
    return true;
}

// On a false result *hasMultiByte is left unset, so callers have to test the return value first.
bool isValidUtf8(QByteArrayView bytes, bool *hasMultiByte)
{
    bool multi = false;
    const qsizetype n = bytes.size();
    qsizetype k = 0;
    while (k < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[k]);
        if (b < 0x80) {
            ++k;
            continue;
        }
        int length;
        char32_t code;
        // The lowest code that needs this length. A smaller result is an overlong form: C0 80
        // decodes to 0, below 0x80, and is refused.
        char32_t minimum;
        if ((b & 0xE0) == 0xC0) {
            length = 2;
            code = b & 0x1F;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            code = b & 0x0F;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            code = b & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end is invalid, and this test keeps the loop below from
        // reading past the bytes.
        if (k + length > n)
            return false;
        for (int j = 1; j < length; ++j) {
            const unsigned char c = static_cast<unsigned char>(bytes[k + j]);
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82 and then
            // 0x20AC.
            code = (code << 6) | (c & 0x3F);
        }
        // The upper bound is needed because lead bytes F4 to F7 can start codes above it: F4 90 80
        // 80 gives 0x110000.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        multi = true;
        k += length;
    }
    if (hasMultiByte)
        *hasMultiByte = multi;
    return true;
}

bool readsAsUtf8(QByteArrayView bytes)
{
    Utf8Tracker tracker;
    tracker.feed(bytes);
    return tracker.readsAsUtf8();
}

// Keeps an open sequence in m_need, m_code and m_minimum between calls, so pieces may be cut
// anywhere. One bad sequence makes the stream invalid for good.
void Utf8Tracker::feed(QByteArrayView bytes)
{
    // Runs of ASCII, eight bytes at a time, change nothing between sequences.
    qsizetype start = 0;
    // Only between sequences: inside one, an ASCII byte is an error that the loop below has to
    // see.
    if (m_need == 0) {
        while (start + 8 <= bytes.size()) {
            quint64 word;
            // memcpy, because the position need not be aligned for a 64-bit read. The mask then
            // tests the top bit of all eight bytes, so byte order does not matter.
            std::memcpy(&word, bytes.data() + start, 8);
            if (word & 0x8080808080808080ULL)
                break;
            start += 8;
        }
    }
    for (const char ch : bytes.sliced(start)) {
        if (!m_valid)
            return;
        const unsigned char b = static_cast<unsigned char>(ch);
        if (m_need == 0) {
            if (b < 0x80)
                continue;
            if ((b & 0xE0) == 0xC0) {
                m_need = 1;
                m_code = b & 0x1F;
                m_minimum = 0x80;
            } else if ((b & 0xF0) == 0xE0) {
                m_need = 2;
                m_code = b & 0x0F;
                m_minimum = 0x800;
            } else if ((b & 0xF8) == 0xF0) {
                m_need = 3;
                m_code = b & 0x07;
                m_minimum = 0x10000;
            } else {
                m_valid = false;
            }
            continue;
        }
        if ((b & 0xC0) != 0x80) {
            m_valid = false;
            continue;
        }
        m_code = (m_code << 6) | (b & 0x3F);
        if (--m_need == 0) {
            if (m_code < m_minimum || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF))
                m_valid = false;
            m_multiByte = true;
        }
    }
}

Windows1252Writer::Windows1252Writer(qsizetype expectedSize, QIODevice *device) : m_device(device)
{
    m_bytes.resize(device ? std::min<qsizetype>(expectedSize, 256 * 1024) : expectedSize);
}

void Windows1252Writer::append(QStringView text)
{
    if (!m_ok)
        return;
    const qsizetype n = text.size();
    // The buffer is kept at its full size and filled up to m_used: the many short pieces
    // of a rule line then cost no resizing each.
    if (m_used + n > m_bytes.size())
        m_bytes.resize(std::max(2 * m_bytes.size(), m_used + n));
    char *out = m_bytes.data() + m_used;
    const char16_t *in = text.utf16();
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = in[k];
        if (c < 0x80) {
            out[k] = char(c);
            continue;
        }
        const int b = windows1252Byte(c);
        if (b < 0) {
            // m_used is not advanced, so the part of this piece already converted is dropped.
            // Earlier pieces may have reached the device by now, which leaves its output
            // incomplete.
            m_ok = false;
            return;
        }
        out[k] = char(b);
    }
    m_used += n;
    if (m_device && m_used >= 64 * 1024)
        flush();
}

void Windows1252Writer::flush()
{
    const QByteArrayView written(m_bytes.constData(), m_used);
    // Bytes pass the tracker as they leave for the device. Without a device they stay in the
    // buffer for take(), and the tracker sees them only through finish().
    m_utf8.feed(written);
    if (!m_device)
        return;
    if (m_device->write(written.data(), written.size()) != written.size()) {
        m_ok = false;
        m_writeFailed = true;
    }
    m_used = 0;
}

bool Windows1252Writer::finish()
{
    if (m_ok)
        flush();
    return m_ok;
}

// For use without a device, since flush() otherwise empties the buffer. The unused tail is cut
// off, and the writer is left empty.
QByteArray Windows1252Writer::take()
{
    m_bytes.truncate(m_used);
    m_used = 0;
    return std::move(m_bytes);
}

// The result is a view into bytes, so the caller has to keep them alive while using it.
QByteArrayView detectEncoding(const QByteArray &bytes, FileEncoding *encoding, bool *byteOrderMark)
{
    QByteArrayView body(bytes);
    *byteOrderMark = bytes.startsWith(utf8Mark);
    if (*byteOrderMark)
        body = body.sliced(3);
    bool multi = false;
    // A marked file is UTF-8 even without a multi-byte sequence. A marked file whose bytes
    // are not valid UTF-8 is read byte for byte, so that saving it loses none of them.
    *encoding = isValidUtf8(body, &multi) && (multi || *byteOrderMark) ? FileEncoding::Utf8
                                                                       : FileEncoding::Windows1252;
    return body;
}

QString decodeFile(const QByteArray &bytes, FileEncoding *encoding, bool *byteOrderMark)
{
    const QByteArrayView body = detectEncoding(bytes, encoding, byteOrderMark);
    return *encoding == FileEncoding::Utf8 ? QString::fromUtf8(body) : decodeWindows1252(body);
}

QByteArray encodeFile(QStringView text, FileEncoding encoding, bool byteOrderMark)
{
    QByteArray bytes;
    bool windows1252 = encoding == FileEncoding::Windows1252 && encodeWindows1252(text, &bytes);
    // Windows-1252 bytes that happen to form UTF-8 ("Ã©" gives the bytes of "é") would be
    // read back as UTF-8, as other characters: such a text is written as UTF-8 instead.
    if (windows1252 && readsAsUtf8(bytes))
        windows1252 = false;
    if (!windows1252)
        bytes = text.toUtf8();
    if (byteOrderMark)
        bytes.prepend(utf8Mark);
    return bytes;
}

} // namespace TextCodec

// Stateless, because each line is decoded on its own and nothing may carry over from the line
// before.
DecodingLineReader::DecodingLineReader(QByteArrayView bytes, FileEncoding encoding)
    : m_bytes(bytes), m_encoding(encoding),
      m_utf8(QStringDecoder::Utf8,
             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
}

QStringView DecodingLineReader::readLine()
{
    const qsizetype start = m_pos;
    const qsizetype n = m_bytes.size();
    const char *data = m_bytes.data();
    qsizetype k = start;
    while (k < n && data[k] != '\n' && data[k] != '\r')
        ++k;
    const QByteArrayView line = m_bytes.sliced(start, k - start);
    // CR LF counts as one terminator: with a, CR, LF, b the scan stops at 1 and the next line
    // starts at 3. A lone CR or LF skips one byte.
    if (k < n)
        k += (data[k] == '\r' && k + 1 < n && data[k + 1] == '\n') ? 2 : 1;
    m_pos = k;

    // The buffer keeps its room from line to line.
    m_line.resize(line.size());
    QChar *out = m_line.data();
    if (m_encoding == FileEncoding::Utf8) {
        // A U+FEFF that begins a line is a character of the text, not a mark.
        QChar *end = m_utf8.appendToBuffer(out, line);
        // The buffer was sized in bytes, and UTF-8 may give fewer characters: né is 3 bytes but 2
        // characters, so the tail is cut off.
        m_line.truncate(end - out);
    } else {
        for (qsizetype j = 0; j < line.size(); ++j) {
            const unsigned char b = static_cast<unsigned char>(line[j]);
            out[j] = QChar((b >= 0x80 && b < 0xA0) ? highControls[b - 0x80] : char16_t(b));
        }
    }
    return m_line;
}

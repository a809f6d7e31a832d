#include "textcodec.h"
#include "layers.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvanta::format {

using namespace orvanta::model;
using namespace orvanta::css;

namespace {

// Characters of the bytes 0x80 to 0x9F; the five bytes that Windows-1252 leaves
// unassigned map to the control character of the same number.
constexpr char16_t highControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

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
const char utf16LEMark[] = "\xFF\xFE";
const char utf16BEMark[] = "\xFE\xFF";

// The lone surrogates that stand for bytes no UTF-8 sequence explains.
constexpr char16_t escapeBase = 0xDC00;
bool isByteEscape(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

constexpr int incomplete = -1;

// The length of the valid UTF-8 sequence at p, 0 when none starts there, or incomplete
// when the bytes up to the end could still begin one.
int sequenceAt(const unsigned char *p, qsizetype available, char32_t *code)
{
    const unsigned char b = p[0];
    int length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t c;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
        // No overlong form, no surrogate.
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
        // No overlong form, nothing above U+10FFFF.
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int j = 1; j < length; ++j) {
        if (j >= available)
            return incomplete;
        const unsigned char x = p[j];
        if (x < low || x > high)
            return 0;
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (x & 0x3F);
    }
    *code = c;
    return length;
}

// Skips a run of ASCII eight bytes at a time.
qsizetype skipAscii(const char *data, qsizetype k, qsizetype n)
{
    while (k + 8 <= n) {
        quint64 word;
        std::memcpy(&word, data + k, 8);
        if (word & 0x8080808080808080ULL)
            break;
        k += 8;
    }
    return k;
}

// The place of the first CR or LF byte at or after k, or n. Eight bytes at a time: a zero
// byte of the word XOR the byte searched for marks it, and the lowest one marked is exact.
qsizetype lineEndAt(const char *data, qsizetype k, qsizetype n)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    while (k + 8 <= n) {
        quint64 word;
        std::memcpy(&word, data + k, 8);
        const quint64 lf = word ^ (ones * '\n');
        const quint64 cr = word ^ (ones * '\r');
        const quint64 found = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
        if (found) {
            if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
                return k + qCountTrailingZeroBits(found) / 8;
            break;
        }
        k += 8;
    }
    while (k < n && data[k] != '\n' && data[k] != '\r')
        ++k;
    return k;
}

// Appends the UTF-8 bytes of text to out, which has room for three bytes a code unit.
// A high surrogate at the end is left for the next piece: *pending holds it.
char *encodeUtf8Into(QStringView text, char *out, char16_t *pending)
{
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    qsizetype k = 0;
    auto put3 = [&out](char32_t c) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    };
    if (*pending) {
        if (n > 0 && QChar::isLowSurrogate(in[0])) {
            const char32_t c = QChar::surrogateToUcs4(*pending, in[0]);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
            k = 1;
        } else {
            put3(0xFFFD);
        }
        *pending = 0;
    }
    for (; k < n; ++k) {
        // Runs of ASCII, most of a style sheet, four code units at a time.
        while (k + 4 <= n) {
            quint64 units;
            std::memcpy(&units, in + k, 8);
            if (units & 0xFF80FF80FF80FF80ULL)
                break;
            out[0] = char(in[k]);
            out[1] = char(in[k + 1]);
            out[2] = char(in[k + 2]);
            out[3] = char(in[k + 3]);
            out += 4;
            k += 4;
        }
        if (k >= n)
            break;
        const char16_t c = in[k];
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c)) {
            if (k + 1 == n) {
                *pending = c;
            } else if (QChar::isLowSurrogate(in[k + 1])) {
                const char32_t u = QChar::surrogateToUcs4(c, in[k + 1]);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
                ++k;
            } else {
                put3(0xFFFD);
            }
        } else if (isByteEscape(c)) {
            *out++ = char(c - escapeBase);
        } else if (QChar::isLowSurrogate(c)) {
            // A lone surrogate that stands for no byte has no UTF-8 form.
            put3(0xFFFD);
        } else {
            put3(c);
        }
    }
    return out;
}

// Whether encoded bytes hold U+0000: a 0 byte, or in UTF-16 a code unit of two, which
// starts at an even place of the bytes as of the file.
bool holdsNul(QByteArrayView bytes, bool wide)
{
    if (!wide)
        return std::memchr(bytes.data(), 0, size_t(bytes.size())) != nullptr;
    for (qsizetype k = 0; k + 1 < bytes.size(); k += 2) {
        if (bytes[k] == 0 && bytes[k + 1] == 0)
            return true;
    }
    return false;
}

char *encodeUtf16Into(QStringView text, char *out, bool bigEndian)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (bigEndian)
            qToBigEndian(u, out);
        else
            qToLittleEndian(u, out);
        out += 2;
    }
    return out;
}

QString decodeUtf16(QByteArrayView body, bool bigEndian)
{
    QString text(body.size() / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const char *in = body.data();
    for (qsizetype k = 0; k < text.size(); ++k)
        out[k] = bigEndian ? qFromBigEndian<char16_t>(in + 2 * k)
                           : qFromLittleEndian<char16_t>(in + 2 * k);
    return text;
}

} // namespace

namespace TextCodec {

void ContentHash::addData(QByteArrayView bytes)
{
    m_total += bytes.size();
    if (!m_pending.isEmpty()) {
        const qsizetype take = std::min(blockSize - m_pending.size(), bytes.size());
        m_pending.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (m_pending.size() < blockSize)
            return;
        m_state = qHashBits(m_pending.constData(), size_t(blockSize), m_state);
        m_pending.clear();
    }
    while (bytes.size() >= blockSize) {
        m_state = qHashBits(bytes.data(), size_t(blockSize), m_state);
        bytes = bytes.sliced(blockSize);
    }
    m_pending.append(bytes);
}

size_t ContentHash::result() const
{
    return qHashMulti(m_total, qHashBits(m_pending.constData(), size_t(m_pending.size()), m_state));
}

QChar *decodeWindows1252(QByteArrayView bytes, QChar *out)
{
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        *out++ = QChar((b >= 0x80 && b < 0xA0) ? highControls[b - 0x80] : char16_t(b));
    }
    return out;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    decodeWindows1252(bytes, text.data());
    return text;
}

bool isWindows1252(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return windows1252Byte(c.unicode()) >= 0; });
}

bool encodeWindows1252(QStringView text, QByteArray *out)
{
    return encodeFile(text, FileEncoding::Windows1252, false, out);
}

QChar *decodeUtf8(QByteArrayView bytes, QChar *out)
{
    const char *data = bytes.data();
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const qsizetype n = bytes.size();
    qsizetype k = 0;
    while (k < n) {
        const qsizetype ascii = skipAscii(data, k, n);
        for (; k < ascii; ++k)
            *out++ = QChar(char16_t(p[k]));
        if (k >= n)
            break;
        const unsigned char b = p[k];
        if (b < 0x80) {
            *out++ = QChar(char16_t(b));
            ++k;
            continue;
        }
        char32_t code = 0;
        const int length = sequenceAt(p + k, n - k, &code);
        if (length <= 0) {
            *out++ = QChar(char16_t(escapeBase + b));
            ++k;
            continue;
        }
        if (code >= 0x10000) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(char16_t(code));
        }
        k += length;
    }
    return out;
}

QString decodeUtf8(QByteArrayView bytes)
{
    // No byte gives more than one code unit.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *end = decodeUtf8(bytes, text.data());
    text.truncate(end - text.constData());
    return text;
}

QByteArray encodeUtf8(QStringView text)
{
    QByteArray bytes;
    encodeFile(text, FileEncoding::Utf8, false, &bytes);
    return bytes;
}

void rejoinStrayBytes(QString &text)
{
    const auto stray = [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; };
    if (std::none_of(text.cbegin(), text.cend(), stray))
        return;
    text = decodeUtf8(encodeUtf8(text));
}

qsizetype Utf8Census::scan(QByteArrayView bytes, bool atEnd)
{
    const char *data = bytes.data();
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const qsizetype n = bytes.size();
    qsizetype k = 0;
    while (k < n) {
        k = skipAscii(data, k, n);
        if (k >= n)
            break;
        if (p[k] < 0x80) {
            ++k;
            continue;
        }
        char32_t code = 0;
        const int length = sequenceAt(p + k, n - k, &code);
        if (length > 0) {
            ++m_multiByte;
            k += length;
        } else if (length == 0 || atEnd) {
            ++m_invalid;
            ++k;
        } else {
            return k;
        }
    }
    return n;
}

void Utf8Census::feed(QByteArrayView bytes)
{
    if (m_carry.isEmpty()) {
        const qsizetype used = scan(bytes, false);
        m_carry = bytes.sliced(used).toByteArray();
        return;
    }
    // A sequence that the previous piece began: at most three bytes wait here.
    QByteArray joined = m_carry;
    joined.append(bytes);
    const qsizetype used = scan(joined, false);
    m_carry = joined.sliced(used);
}

void Utf8Census::finish()
{
    if (!m_carry.isEmpty())
        scan(m_carry, true);
    m_carry.clear();
}

Detection detectEncoding(QByteArrayView bytes)
{
    Detection d;
    if (bytes.startsWith(utf16LEMark) || bytes.startsWith(utf16BEMark)) {
        d.encoding = bytes.startsWith(utf16LEMark) ? FileEncoding::Utf16LE : FileEncoding::Utf16BE;
        d.byteOrderMark = true;
        d.body = bytes.sliced(2);
        // A file cut in the middle of a code unit, or holding U+0000 (UTF-32 among
        // them), is no UTF-16 text.
        d.binary = d.body.size() % 2 != 0;
        for (qsizetype k = 0; !d.binary && k + 1 < d.body.size(); k += 2)
            d.binary = d.body[k] == 0 && d.body[k + 1] == 0;
        return d;
    }
    d.byteOrderMark = bytes.startsWith(utf8Mark);
    d.body = d.byteOrderMark ? bytes.sliced(3) : bytes;
    d.binary = !d.body.isEmpty() && std::memchr(d.body.data(), 0, size_t(d.body.size())) != nullptr;
    if (d.byteOrderMark) {
        d.encoding = FileEncoding::Utf8;
        return d;
    }
    Utf8Census census;
    census.feed(d.body);
    census.finish();
    d.encoding = census.readsAsUtf8() ? FileEncoding::Utf8 : FileEncoding::Windows1252;
    return d;
}

QString decodeFile(QByteArrayView bytes, Detection *detection)
{
    const Detection d = detectEncoding(bytes);
    if (detection)
        *detection = d;
    if (d.binary)
        return QString();
    switch (d.encoding) {
    case FileEncoding::Windows1252:
        return decodeWindows1252(d.body);
    case FileEncoding::Utf8:
        return decodeUtf8(d.body);
    case FileEncoding::Utf16LE:
        return decodeUtf16(d.body, false);
    case FileEncoding::Utf16BE:
        return decodeUtf16(d.body, true);
    }
    return QString();
}

bool encodeFile(QStringView text, FileEncoding encoding, bool byteOrderMark, QByteArray *out)
{
    FileEncoder encoder(encoding, byteOrderMark, text.size());
    encoder.append(text);
    if (!encoder.finish())
        return false;
    *out = encoder.take();
    return true;
}

FileEncoder::FileEncoder(FileEncoding encoding, bool byteOrderMark, qsizetype expectedSize,
                         QIODevice *device)
    : m_encoding(encoding), m_device(device)
{
    m_bytes.resize(std::max<qsizetype>(8, device ? std::min<qsizetype>(expectedSize, 256 * 1024)
                                                 : expectedSize));
    QByteArrayView mark;
    if (byteOrderMark && encoding == FileEncoding::Utf8)
        mark = utf8Mark;
    else if (byteOrderMark && encoding == FileEncoding::Utf16LE)
        mark = utf16LEMark;
    else if (byteOrderMark && encoding == FileEncoding::Utf16BE)
        mark = utf16BEMark;
    if (!mark.isEmpty())
        std::memcpy(m_bytes.data(), mark.data(), size_t(mark.size()));
    m_used = mark.size();
}

void FileEncoder::append(QStringView text)
{
    if (!m_ok)
        return;
    const qsizetype n = text.size();
    // Room for the longest form of every code unit, and for a held surrogate.
    const qsizetype room = m_encoding == FileEncoding::Windows1252 ? n : 3 * n + 4;
    // The buffer is kept at its full size and filled up to m_used: the many short pieces
    // of a rule line then cost no resizing each.
    if (m_used + room > m_bytes.size())
        m_bytes.resize(std::max(2 * m_bytes.size(), m_used + room));
    char *out = m_bytes.data() + m_used;
    char *end = out;
    switch (m_encoding) {
    case FileEncoding::Windows1252: {
        const char16_t *in = text.utf16();
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = in[k];
            const int b = c < 0x80 ? int(c) : windows1252Byte(c);
            if (b < 0) {
                m_ok = false;
                return;
            }
            out[k] = char(b);
        }
        end = out + n;
        break;
    }
    case FileEncoding::Utf8:
        end = encodeUtf8Into(text, out, &m_pendingHigh);
        break;
    case FileEncoding::Utf16LE:
        end = encodeUtf16Into(text, out, false);
        break;
    case FileEncoding::Utf16BE:
        end = encodeUtf16Into(text, out, true);
        break;
    }
    m_used = end - m_bytes.data();
    if (m_device && m_used >= flushSize)
        flush();
}

void FileEncoder::appendBytes(QByteArrayView bytes)
{
    Q_ASSERT(m_encoding == FileEncoding::Utf8);
    if (bytes.isEmpty())
        return;
    // A high surrogate left by the last piece ends without its low half.
    if (m_pendingHigh)
        append(QStringView());
    if (!m_ok)
        return;
    // A long run goes to the device as it stands, after what waits before it.
    if (m_device && bytes.size() >= flushSize) {
        flush();
        if (m_ok && admit(bytes))
            send(bytes);
        return;
    }
    if (m_used + bytes.size() > m_bytes.size())
        m_bytes.resize(std::max(2 * m_bytes.size(), m_used + bytes.size()));
    std::memcpy(m_bytes.data() + m_used, bytes.data(), size_t(bytes.size()));
    m_used += bytes.size();
    if (m_device && m_used >= flushSize)
        flush();
}

bool FileEncoder::admit(QByteArrayView fresh)
{
    if (m_refuseNul && holdsNul(fresh, m_encoding == FileEncoding::Utf16LE ||
                                           m_encoding == FileEncoding::Utf16BE)) {
        m_ok = false;
        m_heldNul = true;
        return false;
    }
    if (m_limit >= 0 && m_total + fresh.size() > m_limit) {
        m_ok = false;
        m_tooLarge = true;
        return false;
    }
    m_hash.addData(fresh);
    if (m_encoding == FileEncoding::Windows1252)
        m_census.feed(fresh);
    m_total += fresh.size();
    return true;
}

void FileEncoder::send(QByteArrayView bytes)
{
    errno = 0;
    if (m_device->write(bytes.data(), bytes.size()) != bytes.size()) {
        m_writeErrno = errno;
        m_ok = false;
        m_writeFailed = true;
    }
}

void FileEncoder::flush()
{
    if (!admit(QByteArrayView(m_bytes.constData() + m_fed, m_used - m_fed)))
        return;
    m_fed = m_used;
    if (!m_device)
        return;
    send(QByteArrayView(m_bytes.constData(), m_used));
    m_used = 0;
    m_fed = 0;
}

QString FileEncoder::writeError() const
{
    // A buffered device may have lost the system's own word for it.
    if (m_writeErrno)
        return qt_error_string(m_writeErrno);
    return m_device ? m_device->errorString() : QString();
}

bool FileEncoder::finish()
{
    if (m_pendingHigh) {
        // A high surrogate that nothing followed has no UTF-8 form.
        m_pendingHigh = 0;
        append(u"\uFFFD");
    }
    if (m_ok)
        flush();
    m_census.finish();
    return m_ok;
}

QByteArray FileEncoder::take()
{
    m_bytes.truncate(m_used);
    m_used = 0;
    m_fed = 0;
    return std::move(m_bytes);
}

} // namespace TextCodec

DecodingLineReader::DecodingLineReader(QByteArrayView body, FileEncoding encoding)
    : m_bytes(body), m_encoding(encoding)
{
    if (encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE) {
        m_text = decodeUtf16(body, encoding == FileEncoding::Utf16BE);
        m_wide = true;
    }
}

void DecodingLineReader::noteTerminator(bool cr, bool lf)
{
    m_lastTerminated = cr || lf;
    if (m_terminatorSeen || !m_lastTerminated)
        return;
    m_terminatorSeen = true;
    m_firstLineEnd = cr && lf ? LineEnd::CrLf : cr ? LineEnd::Cr : LineEnd::Lf;
}

void DecodingLineReader::skipLines(qsizetype bytes, qsizetype lines, bool lastTerminated)
{
    Q_ASSERT(!m_wide && m_terminatorSeen && bytes <= m_bytes.size() - m_pos);
    m_pos += bytes;
    m_lineNumber += lines;
    if (lines > 0)
        m_lastTerminated = lastTerminated;
}

QStringView DecodingLineReader::readLine()
{
    ++m_lineNumber;
    const qsizetype start = m_pos;
    if (m_wide) {
        const qsizetype n = m_text.size();
        const QChar *data = m_text.constData();
        qsizetype k = start;
        while (k < n && data[k] != u'\n' && data[k] != u'\r')
            ++k;
        const bool cr = k < n && data[k] == u'\r';
        const bool crlf = cr && k + 1 < n && data[k + 1] == u'\n';
        noteTerminator(cr, k < n && !cr ? true : crlf);
        m_pos = k + (crlf ? 2 : k < n ? 1 : 0);
        return QStringView(m_text).sliced(start, k - start);
    }
    const qsizetype n = m_bytes.size();
    const char *data = m_bytes.data();
    const qsizetype k = lineEndAt(data, start, n);
    const QByteArrayView line = m_bytes.sliced(start, k - start);
    const bool cr = k < n && data[k] == '\r';
    const bool crlf = cr && k + 1 < n && data[k + 1] == '\n';
    noteTerminator(cr, k < n && !cr ? true : crlf);
    m_pos = k + (crlf ? 2 : k < n ? 1 : 0);

    // The buffer keeps its room from line to line.
    m_line.resize(line.size());
    QChar *out = m_line.data();
    // A U+FEFF that begins a line is a character of the text, not a mark.
    QChar *end = m_encoding == FileEncoding::Utf8 ? TextCodec::decodeUtf8(line, out)
                                                  : TextCodec::decodeWindows1252(line, out);
    m_line.truncate(end - out);
    return m_line;
}

} // namespace orvanta::format

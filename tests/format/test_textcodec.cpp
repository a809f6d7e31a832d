/*
 * Checks that style sheet bytes survive decoding and encoding, and that they split into the right
 * lines. Most cases are tables: a slot ending in _data adds rows, and Qt Test runs the slot of the
 * same name once for each row, which fetches its columns by name and type. Codec checks mostly go
 * both ways, comparing the text with the bytes and the bytes with the text. Streaming types are
 * fed the same input in several cuts and must agree with the result for the whole. The tests share
 * no state, so each builds its own input.
 */
#include "textcodec.h"

#include <QBuffer>
#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

namespace {

// The text with each "{xxxx}" turned into the code unit of that number: lone surrogates
// cannot stand in a literal.
QString units(const QString &text)
{
    // Each opening brace needs a closing one after it, and a brace cannot stand for itself here.
    QString out;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == u'{') {
            const qsizetype close = text.indexOf(u'}', k);
            // In "ab{dcc3}" the braces are at 2 and 7, so the four characters from 3 on are read
            // as hexadecimal and give the single code unit 0xDCC3.
            out.append(QChar(
                char16_t(QStringView(text).sliced(k + 1, close - k - 1).toUInt(nullptr, 16))));
            // Continues from the closing brace; the loop's own step then moves past it.
            k = close;
        } else {
            out.append(text[k]);
        }
    }
    return out;
}

// The 128 bytes from 0x80 to 0xFF in order, among them the five that Windows-1252 leaves
// unassigned.
QByteArray allHighBytes()
{
    // The counter is an int because an eight-bit one would wrap from 0xFF to 0 and the loop would
    // never end.
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.append(char(b));
    return bytes;
}

} // namespace

// How the bytes of a style sheet file become text and back, and how the text falls into lines.
class TextCodecTest : public QObject
{
    Q_OBJECT

private slots:
    // Every byte maps to one character and back; 0x80 to 0x9F by the Windows-1252 table,
    // the five unassigned ones to the control character of the same number.
    void windows1252_everyByteComesBack()
    {
        QByteArray bytes;
        for (int b = 0; b <= 0xFF; ++b)
            bytes.append(char(b));
        const QString text = TextCodec::decodeWindows1252(bytes);
        QCOMPARE(text.size(), 256);
        // Below 0x80 and from 0xA0 up, the character has the number of its byte, so only the 32
        // places between need the table below.
        for (int b = 0; b < 0x80; ++b)
            QCOMPARE(text[b].unicode(), char16_t(b));
        for (int b = 0xA0; b <= 0xFF; ++b)
            QCOMPARE(text[b].unicode(), char16_t(b));
        // Entry k belongs to byte 0x80 + k: entry 0 is the euro sign for 0x80, and entry 10 is
        // U+0160 for 0x8A. The unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D hold their own
        // number.
        const char16_t high[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
        };
        for (int k = 0; k < 32; ++k)
            QCOMPARE(text[0x80 + k].unicode(), high[k]);

        // The way back needs all 256 characters to be distinct and accepted, the five control
        // characters included.
        QByteArray back;
        QVERIFY(TextCodec::encodeWindows1252(text, &back));
        QCOMPARE(back, bytes);
    }

    void windows1252_refusesWhatItCannotHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Polish l with stroke") << QStringLiteral("a\u0142b");
        QTest::newRow("Chinese") << QStringLiteral("\u4e2d");
        QTest::newRow("Cyrillic") << QStringLiteral("\u0414");
        // Byte 0x80 already stands for U+20AC, so writing U+0080 as that byte would read back as a
        // euro sign. The same holds for U+009F, whose byte stands for U+0178, while U+0081 is
        // accepted because its byte is unassigned.
        QTest::newRow("C1 control that 0x80 does not stand for") << QStringLiteral("\u0080");
        QTest::newRow("C1 control 0x9F") << QStringLiteral("\u009f");
        QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600");
        QTest::newRow("byte-order mark character") << QStringLiteral("\ufeff");
    }
    void windows1252_refusesWhatItCannotHold()
    {
        QFETCH(QString, text);
        // The output is filled beforehand to show that a refused text leaves it as it was, with no
        // partly encoded result.
        QByteArray out("untouched");
        QVERIFY(!TextCodec::encodeWindows1252(text, &out));
        QCOMPARE(out, QByteArray("untouched"));
    }

    // Each byte that starts no valid sequence stands as one lone surrogate and comes back
    // as the same byte; valid sequences are strict UTF-8.
    void utf8_carriesInvalidBytesThrough_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Counts whole sequences of two to four bytes, not their bytes; ASCII adds nothing. The
        // invalid column counts single bytes.
        QTest::addColumn<int>("multiByte");
        QTest::addColumn<int>("invalid");
        QTest::newRow("empty") << QByteArray() << QString() << 0 << 0;
        QTest::newRow("ASCII") << QByteArray("p.x {font-family:Arial;} ")
                               << u"p.x {font-family:Arial;} "_s << 0 << 0;
        QTest::newRow("two bytes") << QByteArray("caf\xc3\xa9") << u"caf\u00e9"_s << 1 << 0;
        QTest::newRow("three bytes") << QByteArray("\xe4\xb8\xad") << u"\u4e2d"_s << 1 << 0;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << u"\U0001F600"_s << 1 << 0;
        QTest::newRow("largest code point")
            << QByteArray("\xf4\x8f\xbf\xbf") << u"\U0010FFFF"_s << 1 << 0;
        // A stray byte becomes 0xDC00 plus its value, so 0xA9 gives U+DCA9. Such a lone surrogate
        // cannot come out of valid UTF-8, which keeps the two apart on the way back.
        QTest::newRow("Latin-1 copyright sign")
            << QByteArray("(\xa9) 2024") << units(u"({dca9}) 2024"_s) << 0 << 1;
        QTest::newRow("cut short") << QByteArray("ab\xc3") << units(u"ab{dcc3}"_s) << 0 << 1;
        // Both bytes count as invalid and get a surrogate each; a broken sequence is not folded
        // into one mark, or its length would be lost.
        QTest::newRow("cut short in three")
            << QByteArray("\xe4\xb8") << units(u"{dce4}{dcb8}"_s) << 0 << 2;
        // Only the lead byte is invalid. The 0x41 after it must not be swallowed as part of the
        // sequence, and comes out as the letter A.
        QTest::newRow("continuation missing")
            << QByteArray("\xc3\x41") << units(u"{dcc3}A"_s) << 0 << 1;
        // Read loosely, these two bytes would give 0x2F, a slash, which would be written back as
        // the one byte 0x2F. Refusing the long form keeps the original bytes.
        QTest::newRow("overlong two bytes")
            << QByteArray("\xc0\xaf") << units(u"{dcc0}{dcaf}"_s) << 0 << 2;
        QTest::newRow("overlong three bytes")
            << QByteArray("\xe0\x80\xaf") << units(u"{dce0}{dc80}{dcaf}"_s) << 0 << 3;
        // These bytes spell U+D800. Decoded as that, they would be lost, because the encoder
        // writes a lone U+D800 as the replacement character.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << units(u"{dced}{dca0}{dc80}"_s) << 0 << 3;
        // Spells 0x110000, one past the last code point, so the lead byte 0xF4 is valid only with
        // a second byte up to 0x8F.
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << units(u"{dcf4}{dc90}{dc80}{dc80}"_s) << 0 << 4;
        QTest::newRow("FF") << QByteArray("\xff") << units(u"{dcff}"_s) << 0 << 1;
        // 0xE9 would lead a three-byte sequence, but 0xC3 does not continue it. Decoding has to
        // start again at 0xC3 to find the second valid pair, hence two sequences and one invalid
        // byte.
        QTest::newRow("valid around invalid")
            << QByteArray("\xc3\xa9\xe9\xc3\xa9") << units(u"\u00e9{dce9}\u00e9"_s) << 2 << 1;
    }
    void utf8_carriesInvalidBytesThrough()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, multiByte);
        QFETCH(int, invalid);
        QCOMPARE(TextCodec::decodeUtf8(bytes), text);
        QCOMPARE(TextCodec::encodeUtf8(text), bytes);
        // The census counts the same, whole or fed a byte at a time.
        TextCodec::Utf8Census whole;
        whole.feed(bytes);
        // Only the end of the input settles that the last byte of "ab\xc3" starts no valid
        // sequence, so the counts are read after finish().
        whole.finish();
        TextCodec::Utf8Census bytewise;
        // Every multi-byte sequence is split between calls here, so the census has to remember an
        // unfinished one from one feed to the next.
        for (const char b : bytes)
            bytewise.feed(QByteArrayView(&b, 1));
        bytewise.finish();
        for (const TextCodec::Utf8Census &census : {whole, bytewise}) {
            QCOMPARE(census.multiByte(), qsizetype(multiByte));
            QCOMPARE(census.invalid(), qsizetype(invalid));
        }
    }

    // A character that is not ASCII keeps its bytes wherever it stands among ASCII: at
    // every place of a run that the encoder may take several code units at a time.
    void utf8_nonAsciiAtEveryPlaceOfAnAsciiRun_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two bytes, below U+0100") << u"\u00e9"_s << QByteArray("\xc3\xa9");
        // U+0080 is the first character past ASCII, so a test for ASCII that is off by one would
        // show here.
        QTest::newRow("two bytes, the smallest") << u"\u0080"_s << QByteArray("\xc2\x80");
        QTest::newRow("three bytes") << u"\u20ac"_s << QByteArray("\xe2\x82\xac");
        QTest::newRow("a pair") << u"\U0001F600"_s << QByteArray("\xf0\x9f\x98\x80");
        // In the text this is the lone surrogate U+DCE9, yet it must come out as one byte and not
        // as a three-byte sequence.
        QTest::newRow("a stray byte") << units(u"{dce9}"_s) << QByteArray("\xe9");
    }
    void utf8_nonAsciiAtEveryPlaceOfAnAsciiRun()
    {
        QFETCH(QString, character);
        QFETCH(QByteArray, bytes);
        // Nine ASCII characters are split around the other one, which so stands at each place from
        // 0 to 9. With 3 before it there are 6 after it, and the expected bytes are built the same
        // way.
        for (int before = 0; before <= 9; ++before) {
            const int after = 9 - before;
            const QString text = QString(before, u'a') + character + QString(after, u'z');
            const QByteArray expected = QByteArray(before, 'a') + bytes + QByteArray(after, 'z');
            QCOMPARE(TextCodec::encodeUtf8(text), expected);
        }
    }

    // Lone surrogates that stand for no byte have no UTF-8 form.
    void utf8_writesOtherLoneSurrogatesAsReplacement()
    {
        // Stray bytes lie between 0x80 and 0xFF, so only U+DC80 to U+DCFF stand for one; U+D800
        // and U+DC00 fall outside and each becomes EF BF BD, the bytes of U+FFFD. The literal is
        // cut before b and c because both are hexadecimal digits and would join the escape before
        // them.
        QCOMPARE(TextCodec::encodeUtf8(units(u"a{d800}b{dc00}c"_s)), QByteArray("a\xef\xbf\xbd"
                                                                                "b\xef\xbf\xbd"
                                                                                "c"));
    }

    // The rows show how the encoding is chosen. A byte-order mark decides by itself. Without one,
    // bytes with nothing invalid are UTF-8; otherwise the valid multi-byte sequences must
    // outnumber the invalid bytes, or the file is Windows-1252. Each row must also come back
    // unchanged, since decodeFile() encodes its text again.
    void decodeFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("mark");
        const int utf8 = int(FileEncoding::Utf8);
        const int windows1252 = int(FileEncoding::Windows1252);
        QTest::newRow("empty") << QByteArray() << QString() << utf8 << false;
        QTest::newRow("ASCII is UTF-8")
            << QByteArray("body {}\r\n") << u"body {}\r\n"_s << utf8 << false;
        // Two invalid bytes, 0xE9 and 0x80, stand against no valid sequence.
        QTest::newRow("Windows-1252 letters")
            << QByteArray("caf\xe9 \x80") << u"caf\u00e9 \u20ac"_s << windows1252 << false;
        QTest::newRow("UTF-8 with a multi-byte sequence")
            << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << u"caf\u00e9 \u20ac"_s << utf8 << false;
        QTest::newRow("mark and ASCII") << QByteArray("\xef\xbb\xbf"
                                                      "body {}")
                                        << u"body {}"_s << utf8 << true;
        // The mark is not part of the text, so a file of these three bytes gives an empty one.
        QTest::newRow("mark alone") << QByteArray("\xef\xbb\xbf") << QString() << utf8 << true;
        QTest::newRow("mark and UTF-8")
            << QByteArray("\xef\xbb\xbf\xc5\x82") << u"\u0142"_s << utf8 << true;
        // By count alone, one invalid byte against no sequence would mean Windows-1252, but the
        // mark overrides this and 0xE9 is carried as a lone surrogate.
        QTest::newRow("mark, then a byte that is not UTF-8")
            << QByteArray("\xef\xbb\xbf"
                          "caf\xe9")
            << units(u"caf{dce9}"_s) << utf8 << true;
        QTest::newRow("mark in the middle is text")
            << QByteArray("a\xef\xbb\xbf") << u"a\ufeff"_s << utf8 << false;
        // Three sequences, C2 A9, C3 BC and E2 86 92, outnumber the one stray 0xA9.
        QTest::newRow("UTF-8 with a stray Latin-1 byte")
            << QByteArray("\xc2\xa9 Z\xc3\xbcrich \xe2\x86\x92 (\xa9)")
            << units(u"\u00a9 Z\u00fcrich \u2192 ({dca9})"_s) << utf8 << false;
        // One sequence against one invalid byte is a tie, and a tie goes to Windows-1252: each of
        // the three bytes is then a character of its own.
        QTest::newRow("as many invalid bytes as sequences is Windows-1252")
            << QByteArray("\xc3\xa9\xe9") << u"\u00c3\u00a9\u00e9"_s << windows1252 << false;
        // The length is given because the data holds zero bytes, at the first of which a plain
        // literal would end. The literal is split since the letter a would otherwise extend the
        // escape \xfe.
        QTest::newRow("UTF-16 little endian") << QByteArray("\xff\xfe"
                                                            "a\0\x42\x01",
                                                            6)
                                              << u"a\u0142"_s << int(FileEncoding::Utf16LE) << true;
        QTest::newRow("UTF-16 big endian") << QByteArray("\xfe\xff\0a\x01\x42", 6) << u"a\u0142"_s
                                           << int(FileEncoding::Utf16BE) << true;
        // UTF-16 can hold a lone surrogate as it is, so U+D800 is not replaced as it would be in
        // UTF-8.
        QTest::newRow("UTF-16 keeps a lone surrogate")
            << QByteArray("\xff\xfe\x00\xd8", 4) << units(u"{d800}"_s) << int(FileEncoding::Utf16LE)
            << true;
    }
    void decodeFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(bool, mark);
        TextCodec::Detection detection;
        QCOMPARE(TextCodec::decodeFile(bytes, &detection), text);
        QCOMPARE(int(detection.encoding), encoding);
        QCOMPARE(detection.byteOrderMark, mark);
        QVERIFY(!detection.binary);
        // Whatever was read is written back as it was.
        QByteArray back;
        // The mark has to be passed on from the detection: the text no longer holds it, and
        // without the flag the file would lose its first bytes.
        QVERIFY(TextCodec::encodeFile(text, detection.encoding, detection.byteOrderMark, &back));
        QCOMPARE(back, bytes);
    }

    // A zero byte marks a file as binary in the one-byte encodings and in UTF-8. In UTF-16 half of
    // an ASCII character is zero, so there it takes a whole zero code unit or an odd number of
    // bytes.
    void detect_binary_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("executable") << QByteArray("\x7f"
                                                  "ELF\x02\x01\x01\0\0\0",
                                                  10);
        // The given length of 8 keeps the last zero byte in the data; without it the row would be
        // plain text.
        QTest::newRow("one NUL in text") << QByteArray("body {}\0", 8);
        QTest::newRow("NUL after the UTF-8 mark") << QByteArray("\xef\xbb\xbf"
                                                                "a\0",
                                                                5);
        // After the two bytes of the mark three remain, which is one code unit and a half.
        QTest::newRow("UTF-16 cut in a code unit") << QByteArray("\xff\xfe"
                                                                 "a\0b",
                                                                 5);
        // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, and the code unit after
        // it is then U+0000, which makes the file binary.
        QTest::newRow("UTF-32 little endian") << QByteArray("\xff\xfe\0\0a\0\0\0", 8);
        QTest::newRow("UTF-16 holding U+0000") << QByteArray("\xfe\xff\0a\0\0", 6);
    }
    void detect_binary()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(TextCodec::detectEncoding(bytes).binary);
    }

    void encodeFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QByteArray>("bytes");
        const int utf8 = int(FileEncoding::Utf8);
        const int windows1252 = int(FileEncoding::Windows1252);
        QTest::newRow("euro stays Windows-1252")
            << u"\u20ac \u00e9"_s << windows1252 << false << QByteArray("\x80 \xe9");
        // The text comes from the decoder itself, so this row proves the round trip; the table in
        // the first test proves the characters.
        QTest::newRow("every high byte") << TextCodec::decodeWindows1252(allHighBytes())
                                         << windows1252 << false << allHighBytes();
        QTest::newRow("UTF-8") << u"\u00e9"_s << utf8 << false << QByteArray("\xc3\xa9");
        QTest::newRow("UTF-8 of ASCII alone") << u"a"_s << utf8 << false << QByteArray("a");
        QTest::newRow("UTF-8 with the mark")
            << u"\u00e9"_s << utf8 << true << QByteArray("\xef\xbb\xbf\xc3\xa9");
        // Line ends are kept as they are: CR and LF each become a code unit of two bytes, low byte
        // first.
        QTest::newRow("UTF-16 little endian with the mark")
            << u"a\r\n"_s << int(FileEncoding::Utf16LE) << true
            << QByteArray("\xff\xfe"
                          "a\0\r\0\n\0",
                          8);
        // U+1F600 is the pair D83D DE00; each half is written high byte first and the halves keep
        // their order.
        QTest::newRow("UTF-16 big endian, a pair")
            << u"\U0001F600"_s << int(FileEncoding::Utf16BE) << true
            << QByteArray("\xfe\xff\xd8\x3d\xde\x00", 6);
        QTest::newRow("empty") << QString() << windows1252 << false << QByteArray();
    }
    void encodeFile()
    {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(bool, mark);
        QFETCH(QByteArray, bytes);
        QByteArray out;
        QVERIFY(TextCodec::encodeFile(text, FileEncoding(encoding), mark, &out));
        QCOMPARE(out, bytes);
    }

    // The fingerprint of a file is the same however its bytes come in, and differs for
    // other bytes.
    void contentHash_dependsOnTheBytesAlone()
    {
        QByteArray bytes;
        // Without the k / 256 term the bytes would repeat every 256, as 7 * 256 is a multiple of
        // 256. With it the next block starts at 1 instead of 0, so a hash that mixed up
        // neighbouring blocks would be noticed.
        for (int k = 0; k < 300000; ++k)
            bytes.append(char(k * 7 + k / 256));
        TextCodec::ContentHash whole;
        whole.addData(bytes);
        for (const qsizetype piece :
             {qsizetype(1), qsizetype(4093), qsizetype(65536), qsizetype(100000)}) {
            TextCodec::ContentHash pieces;
            // The last piece may be shorter: at 65536 bytes a piece, the fifth holds the remaining
            // 37856.
            for (qsizetype k = 0; k < bytes.size(); k += piece)
                pieces.addData(QByteArrayView(bytes).sliced(k, std::min(piece, bytes.size() - k)));
            QCOMPARE(pieces.result(), whole.result());
        }
        // One byte differs by one, far from both ends, and the length stays the same.
        QByteArray changed = bytes;
        changed[200000] = char(changed[200000] + 1);
        TextCodec::ContentHash other;
        other.addData(changed);
        QVERIFY(other.result() != whole.result());
        // An added zero byte must change the hash too, which it would not if the data were merely
        // padded with zeros and the length left out.
        TextCodec::ContentHash longer;
        longer.addData(QByteArray(bytes + '\0'));
        QVERIFY(longer.result() != whole.result());
    }

    // A device gets the same bytes as memory, in pieces, with their hash.
    void encoder_streamsToADevice()
    {
        // Each line is 36 code units, with the surrogate pair at 29 and 30. As 36 and 7 share no
        // factor, the pieces of 7 below cut the lines at every place in turn; in the sixth line
        // the cut at 210 falls between the halves of the pair.
        QString text;
        for (int k = 0; k < 40000; ++k)
            text += u"p.x {font-family:Z\u00fcrich;} /* \U0001F600 */\r\n"_s;
        // In UTF-8 the two halves must be joined into one four-byte sequence, so the encoder has
        // to keep a high half until the next piece arrives. UTF-16 writes the halves one after the
        // other.
        for (const FileEncoding encoding : {FileEncoding::Utf8, FileEncoding::Utf16BE}) {
            QByteArray expected;
            QVERIFY(TextCodec::encodeFile(text, encoding, true, &expected));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            TextCodec::FileEncoder encoder(encoding, true, 1024, &buffer);
            // Pieces that cut the text between the halves of a surrogate pair.
            for (qsizetype k = 0; k < text.size(); k += 7)
                encoder.append(
                    QStringView(text).sliced(k, std::min<qsizetype>(7, text.size() - k)));
            // The buffer, size and hash are compared after finish(), when no further piece can
            // complete what came before.
            QVERIFY(encoder.finish());
            QCOMPARE(buffer.data(), expected);
            // The expected bytes were made with the mark, so the size and the hash both cover it.
            QCOMPARE(encoder.size(), qint64(expected.size()));
            TextCodec::ContentHash whole;
            whole.addData(expected);
            QCOMPARE(encoder.hash(), whole.result());
        }
    }

    void lineReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString a = QStringLiteral("a"), b = QStringLiteral("b"), e;
        // No text gives no line, while a terminator alone, further down, gives one empty line.
        QTest::newRow("empty text has no lines") << QString() << QStringList();
        QTest::newRow("no terminator") << QStringLiteral("a") << QStringList{a};
        // A break ends a line and does not open another, so the last CR LF adds no empty line
        // after b.
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{a, b};
        QTest::newRow("LF") << QStringLiteral("a\nb\n") << QStringList{a, b};
        QTest::newRow("CR") << QStringLiteral("a\rb\r") << QStringList{a, b};
        QTest::newRow("last line without terminator")
            << QStringLiteral("a\r\nb") << QStringList{a, b};
        QTest::newRow("a terminator alone") << QStringLiteral("\r\n") << QStringList{e};
        QTest::newRow("empty lines") << QStringLiteral("\n\n") << QStringList{e, e};
        QTest::newRow("empty line at the end") << QStringLiteral("a\r\n\r\n") << QStringList{a, e};
        // The first CR is not followed by LF and ends a by itself; the CR LF after it is one break
        // and ends an empty line.
        QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb") << QStringList{a, e, b};
        // Only CR followed by LF makes a single break. Here LF ends a and CR ends an empty line.
        QTest::newRow("LF then CR is two breaks")
            << QStringLiteral("a\n\rb") << QStringList{a, e, b};
        QTest::newRow("mixed") << QStringLiteral("a\rb\nc\r\nd")
                               << QStringList{a, b, QStringLiteral("c"), QStringLiteral("d")};
        QTest::newRow("other breaks are text")
            << QStringLiteral("a\u2028b\fc\u0085d\x0b")
            << QStringList{QStringLiteral("a\u2028b\fc\u0085d\x0b")};
        // The break at every place of the words the reader searches eight bytes at a time,
        // beside bytes that differ from LF or CR in their high bit alone (0x8A and 0x8D in
        // Windows-1252).
        const std::pair<const char *, QString> breaks[] = {
            {"LF", u"\n"_s}, {"CR", u"\r"_s}, {"CR LF", u"\r\n"_s}};
        // Up to 17 characters move the break through two whole words and into a third where a
        // character takes one byte. After 7 such characters CR LF has its CR at byte 7 and its LF
        // at byte 8, in different words.
        for (int length = 0; length <= 17; ++length) {
            for (const auto &[name, lineBreak] : breaks) {
                const QString line = QString(length, u'x');
                QTest::addRow("%s after %d characters", name, length)
                    << line + lineBreak + u"yz"_s << QStringList{line, u"yz"_s};
                // Both characters have a Windows-1252 byte, so lineReader() tries these rows in
                // that encoding too. A search that ignored the high bit would take each 0x8A for
                // LF and the 0x8D just before the break for CR.
                const QString near = QString(length, u'\u0160') + u"\u008d"_s;
                QTest::addRow("%s after %d characters with a high bit", name, length)
                    << near + lineBreak + u"\u0160"_s << QStringList{near, u"\u0160"_s};
            }
        }
    }
    void lineReader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The same lines from the file's bytes in either encoding that can hold the text.
        QList<std::pair<QByteArray, FileEncoding>> files{{text.toUtf8(), FileEncoding::Utf8}};
        // No mark is written, because the reader is told the encoding and would be given the mark
        // as part of the first line.
        for (const FileEncoding wide : {FileEncoding::Utf16LE, FileEncoding::Utf16BE}) {
            QByteArray bytes;
            QVERIFY(TextCodec::encodeFile(text, wide, false, &bytes));
            files.append({bytes, wide});
        }
        QByteArray windows1252;
        // Rows with a character that Windows-1252 lacks, such as U+2028, are refused here and run
        // in the other three encodings only.
        if (TextCodec::encodeWindows1252(text, &windows1252))
            files.append({windows1252, FileEncoding::Windows1252});
        for (const auto &[bytes, encoding] : files) {
            DecodingLineReader reader(bytes, encoding);
            QStringList read;
            // Allows one line more than expected: a surplus line then shows up in the comparison,
            // and a reader that never reaches its end cannot hang the test.
            while (!reader.atEnd() && read.size() <= lines.size())
                read.append(reader.readLine().toString());
            QCOMPARE(read, lines);
            QVERIFY(reader.atEnd());
        }
    }

    // The first line break decides the file's line end; the last line tells whether the
    // file ends with one.
    void lineReader_tellsTheLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lineEnd");
        QTest::addColumn<bool>("endsWithBreak");
        QTest::newRow("LF") << QByteArray("a\nb\r\n") << int(LineEnd::Lf) << true;
        QTest::newRow("CR LF") << QByteArray("a\r\nb\n") << int(LineEnd::CrLf) << true;
        QTest::newRow("CR") << QByteArray("a\rb") << int(LineEnd::Cr) << false;
        // With no break to go by, the line end is given as CR LF.
        QTest::newRow("no break at all") << QByteArray("a") << int(LineEnd::CrLf) << false;
        // The break of an empty line counts as the first one, so LF wins over the CR LF that
        // follows.
        QTest::newRow("an empty line first") << QByteArray("\n\r\n") << int(LineEnd::Lf) << true;
    }
    void lineReader_tellsTheLineEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lineEnd);
        QFETCH(bool, endsWithBreak);
        DecodingLineReader reader(bytes, FileEncoding::Utf8);
        // Reads to the end first, since whether the last line has a break is known only once that
        // line has been read.
        while (!reader.atEnd())
            reader.readLine();
        QCOMPARE(int(reader.firstLineEnd()), lineEnd);
        QCOMPARE(reader.lastLineTerminated(), endsWithBreak);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TextCodecTest)
#include "test_textcodec.moc"

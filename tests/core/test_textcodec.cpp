/*
 * Checks TextCodec and DecodingLineReader with fixed bytes and texts. Qt Test runs a test slot
 * once for each row that the slot of the same name ending in _data adds, and QFETCH takes the
 * row's values by column name. The tests build on one another's subject: first the Windows-1252
 * mapping alone, then the UTF-8 check, then whole files with their encoding and byte-order mark,
 * and last the splitting into lines. They share no state, so they can run singly and in any order.
 */
#include "textcodec.h"

#include <QTest>

namespace {

// Gives the 128 bytes 0x80 to 0xFF in rising order, as the input and the expected output of one
// encodeFile row.
QByteArray allHighBytes()
{
    QByteArray bytes;
    // The counter is an int because an unsigned char could not pass 0xFF, and the loop would not
    // end.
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
        // Position and byte value are the same in this array, so text[b] below is the character
        // that byte b became.
        QByteArray bytes;
        for (int b = 0; b <= 0xFF; ++b)
            bytes.append(char(b));
        const QString text = TextCodec::decodeWindows1252(bytes);
        QCOMPARE(text.size(), 256);
        for (int b = 0; b < 0x80; ++b)
            QCOMPARE(text[b].unicode(), char16_t(b));
        // From 0xA0 up, as below 0x80, the character has the number of its byte; only the 32 bytes
        // between need a table.
        for (int b = 0xA0; b <= 0xFF; ++b)
            QCOMPARE(text[b].unicode(), char16_t(b));
        // Entry k belongs to byte 0x80 + k: high[0] says that 0x80 is the euro sign U+20AC, and
        // high[1] that the unassigned 0x81 stays U+0081. The other unassigned bytes are 0x8D,
        // 0x8F, 0x90 and 0x9D.
        const char16_t high[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
        };
        for (int k = 0; k < 32; ++k)
            QCOMPARE(text[0x80 + k].unicode(), high[k]);

        // The way back shows that no two bytes share a character, since otherwise one of them
        // would return as the other.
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
        // The byte 0x80 already stands for the euro sign, so writing U+0080 as 0x80 would read
        // back as another character. In the same way 0x9F stands for U+0178, which rules out
        // U+009F in the next row.
        QTest::newRow("C1 control that 0x80 does not stand for") << QStringLiteral("\u0080");
        QTest::newRow("C1 control 0x9F") << QStringLiteral("\u009f");
        // A QString holds this character as two surrogate code units, and neither has a
        // Windows-1252 byte.
        QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600");
        QTest::newRow("byte-order mark character") << QStringLiteral("\ufeff");
    }
    void windows1252_refusesWhatItCannotHold()
    {
        QFETCH(QString, text);
        // The output starts with known content, so that a failed encoding that had already written
        // part of its result would show.
        QByteArray out("untouched");
        QVERIFY(!TextCodec::encodeWindows1252(text, &out));
        QCOMPARE(out, QByteArray("untouched"));
    }

    void isValidUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("multiByte");
        QTest::newRow("empty") << QByteArray() << true << false;
        QTest::newRow("ASCII") << QByteArray("p.x {font-family:Arial;} ") << true << false;
        QTest::newRow("two bytes") << QByteArray("caf\xc3\xa9") << true << true;
        QTest::newRow("three bytes") << QByteArray("\xe4\xb8\xad") << true << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true << true;
        // The bytes F4 8F BF BF carry the bits of U+10FFFF, the last code point; F4 90 80 80
        // further down would be U+110000, one too many.
        QTest::newRow("largest code point") << QByteArray("\xf4\x8f\xbf\xbf") << true << true;
        QTest::newRow("mark") << QByteArray("\xef\xbb\xbf") << true << true;
        QTest::newRow("Windows-1252 letter") << QByteArray("caf\xe9") << false << false;
        QTest::newRow("lone continuation byte") << QByteArray("\x80") << false << false;
        QTest::newRow("cut short") << QByteArray("ab\xc3") << false << false;
        QTest::newRow("cut short in three") << QByteArray("\xe4\xb8") << false << false;
        QTest::newRow("continuation missing") << QByteArray("\xc3\x41") << false << false;
        // An overlong form spends more bytes than the code point needs. C0 AF and E0 80 AF both
        // carry 0x2F, the slash, which is one byte in UTF-8; C1 BF carries 0x7F, and F0 8F BF BF
        // carries U+FFFF, which fits in three bytes.
        QTest::newRow("overlong two bytes") << QByteArray("\xc0\xaf") << false << false;
        QTest::newRow("overlong C1") << QByteArray("\xc1\xbf") << false << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false << false;
        QTest::newRow("overlong four bytes") << QByteArray("\xf0\x8f\xbf\xbf") << false << false;
        // These bytes carry U+D800, half of a UTF-16 pair and no character of its own.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << false;
        QTest::newRow("five-byte lead") << QByteArray("\xf8\x88\x80\x80\x80") << false << false;
        QTest::newRow("FF") << QByteArray("\xff") << false << false;
        QTest::newRow("valid then invalid") << QByteArray("\xc3\xa9\xe9") << false << false;
    }
    void isValidUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(bool, multiByte);
        bool multi = false;
        QCOMPARE(TextCodec::isValidUtf8(bytes, &multi), valid);
        // The flag counts for valid bytes only. The row C3 A9 E9 expects false there although it
        // begins with a complete two-byte sequence.
        if (valid)
            QCOMPARE(multi, multiByte);
    }

    // The expected encoding follows from the bytes: UTF-8 needs valid UTF-8 together with a
    // multi-byte sequence or a leading mark. Pure ASCII and an empty file would be valid either
    // way and count as Windows-1252.
    void decodeFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("mark");
        QTest::newRow("empty") << QByteArray() << QString() << false << false;
        QTest::newRow("ASCII is Windows-1252") << QByteArray("body {}\r\n") << QStringLiteral("body {}\r\n")
                                               << false << false;
        QTest::newRow("Windows-1252 letters") << QByteArray("caf\xe9 \x80") << QStringLiteral("caf\u00e9 \u20ac")
                                              << false << false;
        QTest::newRow("UTF-8 with a multi-byte sequence") << QByteArray("caf\xc3\xa9 \xe2\x82\xac")
                                                          << QStringLiteral("caf\u00e9 \u20ac") << true << false;
        QTest::newRow("mark and ASCII") << QByteArray("\xef\xbb\xbf" "body {}")
                                        << QStringLiteral("body {}") << true << true;
        QTest::newRow("mark alone") << QByteArray("\xef\xbb\xbf") << QString() << true << true;
        QTest::newRow("mark and UTF-8") << QByteArray("\xef\xbb\xbf\xc5\x82") << QStringLiteral("\u0142") << true
                                        << true;
        // The mark does not force UTF-8. It is still taken off and reported, but the lone E9 after
        // it makes the rest Windows-1252.
        QTest::newRow("mark, then bytes that are not UTF-8")
            << QByteArray("\xef\xbb\xbf" "caf\xe9") << QStringLiteral("caf\u00e9") << false << true;
        // Only a mark at the very start is taken off. Here it is a character of the text, and its
        // three bytes are what makes the file UTF-8.
        QTest::newRow("mark in the middle is text") << QByteArray("a\xef\xbb\xbf")
                                                    << QStringLiteral("a\ufeff") << true << false;
        // One invalid byte decides for the whole file, so the valid pair C3 A9 is read as two
        // characters too.
        QTest::newRow("mostly UTF-8 with one stray byte")
            << QByteArray("\xc3\xa9\xe9") << QStringLiteral("\u00c3\u00a9\u00e9") << false << false;
    }
    void decodeFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, utf8);
        QFETCH(bool, mark);
        // Both results start as the opposite of what the row expects, so the test passes only if
        // decodeFile sets them itself.
        FileEncoding encoding = utf8 ? FileEncoding::Windows1252 : FileEncoding::Utf8;
        bool byteOrderMark = !mark;
        QCOMPARE(TextCodec::decodeFile(bytes, &encoding, &byteOrderMark), text);
        QCOMPARE(encoding, utf8 ? FileEncoding::Utf8 : FileEncoding::Windows1252);
        QCOMPARE(byteOrderMark, mark);
        // Whatever was read is written back as it was.
        QCOMPARE(TextCodec::encodeFile(text, encoding, byteOrderMark), bytes);
    }

    // The utf8 column is the encoding asked for, not always the one written: a text that
    // Windows-1252 cannot hold comes out as UTF-8.
    void encodeFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("new document") << QStringLiteral("a\r\n") << false << false << QByteArray("a\r\n");
        QTest::newRow("euro stays Windows-1252") << QStringLiteral("\u20ac \u00e9") << false << false
                                                 << QByteArray("\x80 \xe9");
        QTest::newRow("every high byte") << TextCodec::decodeWindows1252(allHighBytes()) << false << false
                                         << allHighBytes();
        // The change covers the whole text. The e with acute, which alone would be the byte E9,
        // becomes C3 A9 because the l with stroke beside it has no Windows-1252 byte.
        QTest::newRow("l with stroke turns it to UTF-8 without the mark")
            << QStringLiteral("\u00e9\u0142") << false << false << QByteArray("\xc3\xa9\xc5\x82");
        QTest::newRow("Chinese turns it to UTF-8") << QStringLiteral("\u4e2d") << false << false
                                                   << QByteArray("\xe4\xb8\xad");
        QTest::newRow("UTF-8 stays UTF-8") << QStringLiteral("\u00e9") << true << false
                                           << QByteArray("\xc3\xa9");
        QTest::newRow("UTF-8 of ASCII alone") << QStringLiteral("a") << true << false << QByteArray("a");
        QTest::newRow("UTF-8 with the mark") << QStringLiteral("\u00e9") << true << true
                                             << QByteArray("\xef\xbb\xbf\xc3\xa9");
        // The mark is written whenever it is asked for, in front of Windows-1252 bytes as well, so
        // that a file read that way comes back unchanged.
        QTest::newRow("marked Windows-1252") << QStringLiteral("\u00e9") << false << true
                                             << QByteArray("\xef\xbb\xbf\xe9");
        QTest::newRow("marked Windows-1252 turned UTF-8 keeps the mark")
            << QStringLiteral("\u00e9\u0142") << false << true << QByteArray("\xef\xbb\xbf\xc3\xa9\xc5\x82");
        QTest::newRow("empty") << QString() << false << false << QByteArray();
    }
    void encodeFile()
    {
        QFETCH(QString, text);
        QFETCH(bool, utf8);
        QFETCH(bool, mark);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextCodec::encodeFile(text, utf8 ? FileEncoding::Utf8 : FileEncoding::Windows1252, mark),
                 bytes);
    }

    // A terminator ends a line and does not start another: "a\r\n" is one line, and a terminator
    // alone is one empty line. CR, LF and CR LF each count as one terminator.
    void lineReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString a = QStringLiteral("a"), b = QStringLiteral("b"), e;
        QTest::newRow("empty text has no lines") << QString() << QStringList();
        QTest::newRow("no terminator") << QStringLiteral("a") << QStringList{a};
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{a, b};
        QTest::newRow("LF") << QStringLiteral("a\nb\n") << QStringList{a, b};
        QTest::newRow("CR") << QStringLiteral("a\rb\r") << QStringList{a, b};
        QTest::newRow("last line without terminator") << QStringLiteral("a\r\nb") << QStringList{a, b};
        QTest::newRow("a terminator alone") << QStringLiteral("\r\n") << QStringList{e};
        QTest::newRow("empty lines") << QStringLiteral("\n\n") << QStringList{e, e};
        QTest::newRow("empty line at the end") << QStringLiteral("a\r\n\r\n") << QStringList{a, e};
        // The first CR ends "a", and the CR LF after it ends an empty line. Read as three
        // terminators, it would give one more empty line.
        QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb") << QStringList{a, e, b};
        QTest::newRow("LF then CR is two breaks") << QStringLiteral("a\n\rb") << QStringList{a, e, b};
        QTest::newRow("mixed") << QStringLiteral("a\rb\nc\r\nd")
                               << QStringList{a, b, QStringLiteral("c"), QStringLiteral("d")};
        // The line separator, form feed, next-line control and vertical tab do not split the line.
        QTest::newRow("other breaks are text") << QStringLiteral("a\u2028b\fc\u0085d\x0b")
                                               << QStringList{QStringLiteral("a\u2028b\fc\u0085d\x0b")};
    }
    void lineReader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The same lines from the file's bytes in either encoding that can hold the text.
        QList<std::pair<QByteArray, FileEncoding>> files{{text.toUtf8(), FileEncoding::Utf8}};
        QByteArray windows1252;
        // A row whose text has no Windows-1252 form is read from UTF-8 alone, such as the one with
        // U+2028.
        if (TextCodec::encodeWindows1252(text, &windows1252))
            files.append({windows1252, FileEncoding::Windows1252});
        for (const auto &[bytes, encoding] : files) {
            DecodingLineReader reader(bytes, encoding);
            QStringList read;
            // The loop stops at one line more than expected, so a reader that never reports its
            // end fails the comparison and does not hang.
            while (!reader.atEnd() && read.size() <= lines.size())
                read.append(reader.readLine().toString());
            QCOMPARE(read, lines);
            QVERIFY(reader.atEnd());
        }
    }
};

// This main makes a QCoreApplication, so the test needs no display. The moc output is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TextCodecTest)
#include "test_textcodec.moc"

#include "csstext.h"

#include <optional>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The value of a hexadecimal digit, or -1.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool isHexDigit(QChar c)
{
    return hexValue(c) >= 0;
}

bool isCssSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNewline(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\f';
}

struct Token
{
    // The index just past the token.
    qsizetype end = 0;
    // A string that a line break ends, which a browser drops.
    bool bad = false;
    // The address it names, its escapes read.
    QString value;
};

// The string whose quote stands at k; bad, and ending before the line break, when a line
// break ends it.
Token readString(QStringView text, qsizetype k)
{
    const QChar quote = text[k];
    Token token;
    for (qsizetype j = k + 1; j < text.size();) {
        const QChar c = text[j];
        if (c == quote) {
            token.end = j + 1;
            return token;
        }
        if (isNewline(c)) {
            token.end = j;
            token.bad = true;
            return token;
        }
        if (c == u'\\') {
            if (j + 1 < text.size() && isNewline(text[j + 1])) {
                // An escaped line break continues the string.
                j += text[j + 1] == u'\r' && j + 2 < text.size() && text[j + 2] == u'\n' ? 3 : 2;
                continue;
            }
            const qsizetype next = CssText::readEscape(text, j, token.value);
            if (next < 0)
                break;
            j = next;
            continue;
        }
        token.value += c;
        ++j;
    }
    // A string that the text ends is closed there.
    token.end = text.size();
    return token;
}

// The url(...) whose "url(" stands at k, or nothing when a browser would not read it as
// an address.
std::optional<Token> readUrl(QStringView text, qsizetype k)
{
    qsizetype j = k + 4;
    while (j < text.size() && isCssSpace(text[j]))
        ++j;
    if (j < text.size() && (text[j] == u'"' || text[j] == u'\'')) {
        Token string = readString(text, j);
        if (string.bad)
            return std::nullopt;
        j = string.end;
        while (j < text.size() && isCssSpace(text[j]))
            ++j;
        if (j >= text.size() || text[j] != u')')
            return std::nullopt;
        string.end = j + 1;
        return string;
    }
    Token token;
    while (j < text.size()) {
        const QChar c = text[j];
        if (c == u')') {
            token.end = j + 1;
            return token;
        }
        if (isCssSpace(c)) {
            while (j < text.size() && isCssSpace(text[j]))
                ++j;
            if (j < text.size() && text[j] == u')') {
                token.end = j + 1;
                return token;
            }
            return std::nullopt;
        }
        if (c == u'"' || c == u'\'' || c == u'(' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
        if (c == u'\\') {
            j = CssText::readEscape(text, j, token.value);
            if (j < 0)
                return std::nullopt;
            continue;
        }
        token.value += c;
        ++j;
    }
    return std::nullopt;
}

// The address as a quoted CSS string.
QString quoted(const QString &address)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : address) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

bool startsWithWord(QStringView text, qsizetype k, QStringView word)
{
    if (!text.sliced(k).startsWith(word, Qt::CaseInsensitive))
        return false;
    const qsizetype after = k + word.size();
    return after >= text.size() || !CssText::isNameChar(text[after]);
}

} // namespace

namespace CssText {

bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
           c.unicode() >= 0x80;
}

qsizetype readEscape(QStringView text, qsizetype k, QString &out)
{
    qsizetype j = k + 1;
    if (j >= text.size() || isNewline(text[j]))
        return -1;
    if (!isHexDigit(text[j])) {
        out += text[j];
        return j + 1;
    }
    char32_t code = 0;
    const qsizetype end = std::min(text.size(), j + 6);
    for (; j < end && isHexDigit(text[j]); ++j)
        code = code * 16 + char32_t(hexValue(text[j]));
    if (j < text.size() && isCssSpace(text[j])) {
        // CR LF after an escape counts as one space.
        if (text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n')
            ++j;
        ++j;
    }
    if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        code = 0xfffd;
    out += QString::fromUcs4(&code, 1);
    return j;
}

bool isRelativeAddress(QStringView address)
{
    // A browser strips leading and trailing spaces and controls from an address.
    while (!address.isEmpty() && address.front().unicode() <= 0x20)
        address = address.sliced(1);
    if (address.isEmpty() || address.front() == u'#' || address.front() == u'/' ||
        address.front() == u'\\')
        return false;
    if (!isAsciiLetter(address.front()))
        return true;
    for (const QChar c : address.sliced(1)) {
        if (c == u':')
            return false;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return true;
    }
    return true;
}

QString withAbsoluteAddresses(QStringView css, const QUrl &base)
{
    const auto absolute = [&base](const QString &address) {
        return base.resolved(QUrl(address.trimmed(), QUrl::TolerantMode))
            .toString(QUrl::FullyEncoded);
    };
    QString out;
    out.reserve(css.size());
    // After "@import" and the spaces and comments that follow it: a string there is an
    // address.
    bool afterImport = false;
    qsizetype k = 0;
    while (k < css.size()) {
        const QChar c = css[k];
        if (c == u'/' && k + 1 < css.size() && css[k + 1] == u'*') {
            const qsizetype close = css.indexOf(u"*/", k + 2);
            const qsizetype end = close < 0 ? css.size() : close + 2;
            out += css.sliced(k, end - k);
            k = end;
            continue;
        }
        if (isCssSpace(c)) {
            out += c;
            ++k;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            const Token string = readString(css, k);
            if (!string.bad && afterImport && isRelativeAddress(string.value))
                out += quoted(absolute(string.value));
            else
                out += css.sliced(k, string.end - k);
            k = string.end;
            afterImport = false;
            continue;
        }
        afterImport = false;
        if (c == u'\\') {
            // An escaped character is never the start of a string or a function.
            const qsizetype end = std::min(css.size(), k + 2);
            out += css.sliced(k, end - k);
            k = end;
            continue;
        }
        if (c == u'@' && startsWithWord(css, k, u"@import")) {
            out += css.sliced(k, 7);
            k += 7;
            afterImport = true;
            continue;
        }
        if ((c == u'u' || c == u'U') && (k == 0 || !isNameChar(css[k - 1])) &&
            css.sliced(k).startsWith(u"url(", Qt::CaseInsensitive)) {
            const std::optional<Token> url = readUrl(css, k);
            if (url && isRelativeAddress(url->value)) {
                out += css.sliced(k, 3);
                out += u'(';
                out += quoted(absolute(url->value));
                out += u')';
                k = url->end;
                continue;
            }
            const qsizetype end = url ? url->end : k + 4;
            out += css.sliced(k, end - k);
            k = end;
            continue;
        }
        // A name runs on: "myurl(" is not url(.
        qsizetype end = k + 1;
        if (isNameChar(c)) {
            while (end < css.size() && isNameChar(css[end]))
                ++end;
        }
        out += css.sliced(k, end - k);
        k = end;
    }
    return out;
}

} // namespace CssText

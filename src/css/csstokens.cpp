/*
 * Splits CSS text into tokens in two ways built on the same small scanners. tokenize() is strict:
 * it drops spaces and comments, takes a function with its arguments as one token, and gives up
 * with a message at an unclosed quote, comment or bracket. SheetTokenizer is lenient: next()
 * continues from the position it keeps, reports spaces and comments as tokens too, and makes bad
 * tokens of malformed text instead of failing. The scanners take a position and return the one
 * after what they read; failure is -1 or the unchanged position, so callers test the result before
 * they move on. atStatementEnd() runs SheetTokenizer together with OpenBrackets to find the
 * semicolon that ends an at-rule without a block.
 */
#include "csstokens.h"
#include "layers.h"

#include <QCoreApplication>

namespace orvanta::css {

using namespace orvanta::model;

namespace CssTokens {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// ASCII digits only. QChar::isDigit() would also accept the digits of other scripts, which CSS
// reads as name characters.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Everything from 0x80 up counts, surrogates included, so a character outside the BMP passes
// through a name as its two halves, one after the other.
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || isDigit(c) || c == u'-';
}

// A backslash that starts an escape: anything but a line break follows it.
bool isEscape(QStringView s, qsizetype k)
{
    // A backslash at the very end of the text is no escape either. This guarantees readEscape() a
    // character to read after the backslash.
    return k + 1 < s.size() && s[k] == u'\\' && s[k + 1] != u'\n' && s[k + 1] != u'\r' &&
           s[k + 1] != u'\f';
}

bool startsIdentifier(QStringView s, qsizetype k)
{
    if (k >= s.size())
        return false;
    // A hyphen needs more after it: "-a", "--" and a hyphen before an escape start a name, while
    // "-" alone and "-1" do not.
    if (s[k] == u'-') {
        if (k + 1 >= s.size())
            return false;
        return isNameStart(s[k + 1]) || s[k + 1] == u'-' || isEscape(s, k + 1);
    }
    return isNameStart(s[k]) || isEscape(s, k);
}

// Reads the escape at k (a backslash) into name; returns the position after it.
qsizetype readEscape(QStringView s, qsizetype k, QString &name)
{
    // The caller must have made sure that a character follows the backslash and that it is no line
    // break; nothing here checks it again.
    ++k;
    if (isHexDigit(s[k])) {
        uint code = 0;
        int digits = 0;
        // At most six hex digits belong to an escape: "\0000411" takes 000041, which is "A", and
        // leaves the "1" as ordinary text.
        while (k < s.size() && digits < 6 && isHexDigit(s[k])) {
            code = code * 16 + uint(QStringView(s.sliced(k, 1)).toUInt(nullptr, 16));
            ++k;
            ++digits;
        }
        // One space after the digits ends the escape and is swallowed with it, so that a hex digit
        // can follow as text: "\26 B" reads as "&B", where "\26B" would be the single character
        // 0x26B.
        if (k < s.size() && isSpace(s[k])) {
            // CR LF after an escape counts as one space.
            if (s[k] == u'\r' && k + 1 < s.size() && s[k + 1] == u'\n')
                ++k;
            ++k;
        }
        // Zero, surrogates and values beyond Unicode become the replacement character, so the
        // result is valid UTF-16.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        // A code above 0xFFFF is appended as two UTF-16 units, so name can grow by two here.
        name += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        return k;
    }
    // Any other character stands for itself. Of a surrogate pair only the first half is taken; the
    // reading loops here then take the second as an ordinary character.
    name += s[k];
    return k + 1;
}

// Reads the name at k into name; returns the position after it.
qsizetype readName(QStringView s, qsizetype k, QString &name)
{
    // Appends to name without clearing it, and does not check that the first character may start a
    // name: a caller that cares asks startsIdentifier() first, while a hash such as #123 does
    // without.
    while (k < s.size()) {
        if (isNameChar(s[k]))
            name += s[k++];
        else if (isEscape(s, k))
            k = readEscape(s, k, name);
        else
            break;
    }
    return k;
}

// The end of the number at k, or k when none starts there.
qsizetype numberEnd(QStringView s, qsizetype k, bool *integer)
{
    // *integer is written only when a number is found, so callers set it beforehand and compare
    // the returned position with k.
    qsizetype j = k;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
        ++j;
    const qsizetype digitsStart = j;
    while (j < s.size() && isDigit(s[j]))
        ++j;
    bool whole = true;
    qsizetype mantissa = j - digitsStart;
    // The point belongs to the number only with a digit after it: "1." ends after the 1, while
    // ".5" is a number without digits before the point.
    if (j + 1 < s.size() && s[j] == u'.' && isDigit(s[j + 1])) {
        whole = false;
        ++j;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
            ++mantissa;
        }
    }
    // A lone sign or point is no number.
    if (mantissa == 0)
        return k;
    // An exponent counts only with a digit in it. In "1em" the e is followed by m, so the number
    // ends after the 1 and "em" is left as the unit; "1e3" is taken whole, but is no integer even
    // though its value is 1000.
    if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
        qsizetype e = j + 1;
        if (e < s.size() && (s[e] == u'+' || s[e] == u'-'))
            ++e;
        if (e < s.size() && isDigit(s[e])) {
            while (e < s.size() && isDigit(s[e]))
                ++e;
            j = e;
            whole = false;
        }
    }
    *integer = whole;
    return j;
}

// The end of the comment at k, or -1 when it does not end.
qsizetype commentEnd(QStringView s, qsizetype k)
{
    const qsizetype close = s.indexOf(u"*/", k + 2);
    return close < 0 ? -1 : close + 2;
}

// The messages are only marked for translation here and are handed out untranslated; whoever shows
// them looks them up in the context "RuleCheck". As string literals they outlive every call.
const char *const unclosedQuote = QT_TRANSLATE_NOOP("RuleCheck", "A quote is not closed.");
const char *const unclosedBracket = QT_TRANSLATE_NOOP("RuleCheck", "A bracket is not closed.");
const char *const strayBracket =
    QT_TRANSLATE_NOOP("RuleCheck", "A closing bracket has no opening one.");
const char *const unclosedComment = QT_TRANSLATE_NOOP("RuleCheck", "A comment is not closed.");

// The end of the string at k (a quote): past its closing quote; -1 when it is not closed.
qsizetype readString(QStringView s, qsizetype k, QString &content)
{
    // Content gets the text without its quotes and with its escapes decoded. When the string turns
    // out to be unclosed, content keeps what was read up to there.
    const QChar quote = s[k++];
    while (k < s.size()) {
        const QChar c = s[k];
        if (c == quote)
            return k + 1;
        if (c == u'\n' || c == u'\r' || c == u'\f')
            return -1;
        if (c == u'\\') {
            if (k + 1 >= s.size())
                return -1;
            if (s[k + 1] == u'\n' || s[k + 1] == u'\r' || s[k + 1] == u'\f') {
                k += 2;
                continue;
            }
            k = readEscape(s, k, content);
            continue;
        }
        content += c;
        ++k;
    }
    return -1;
}

// The position of the bracket that closes the one before k; -1 when none does.
qsizetype closingBracket(QStringView s, qsizetype k, const char **why)
{
    // The closers still awaited, innermost last. It starts with one entry and the function returns
    // as soon as it is empty, so last() is valid throughout the loop.
    QVarLengthArray<QChar, 8> open{u')'};
    while (k < s.size()) {
        const QChar c = s[k];
        if (c == u'"' || c == u'\'') {
            // Strings and comments are skipped whole, since a bracket inside them closes nothing:
            // in "a, ')')" the second parenthesis is the one found.
            QString ignored;
            k = readString(s, k, ignored);
            if (k < 0) {
                *why = unclosedQuote;
                return -1;
            }
            continue;
        }
        if (c == u'/' && k + 1 < s.size() && s[k + 1] == u'*') {
            k = commentEnd(s, k);
            if (k < 0) {
                *why = unclosedComment;
                return -1;
            }
            continue;
        }
        // An escaped bracket is part of a name and is stepped over together with its backslash.
        if (c == u'\\' && k + 1 < s.size()) {
            k += 2;
            continue;
        }
        if (c == u'(')
            open.append(u')');
        else if (c == u'[')
            open.append(u']');
        else if (c == u'{')
            open.append(u'}');
        else if (c == u')' || c == u']' || c == u'}') {
            // Brackets must close in reverse order: in "a[b)" the parenthesis comes while the
            // square bracket is awaited, and the text is refused.
            if (c != open.last()) {
                *why = strayBracket;
                return -1;
            }
            open.removeLast();
            if (open.isEmpty())
                return k;
        }
        ++k;
    }
    *why = unclosedBracket;
    return -1;
}

bool isNewline(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\f';
}

// A character that may not stand in an unquoted url(...).
bool isNonPrintable(QChar c)
{
    const char16_t u = c.unicode();
    // Tab, line feed, form feed and carriage return are left out of these ranges because readUrl()
    // treats them as spaces.
    return u <= 0x08 || u == 0x0b || (u >= 0x0e && u <= 0x1f) || u == 0x7f;
}

// Compares as CSS compares keywords: only the ASCII letters without regard to case.
bool equalsAscii(QStringView text, QLatin1StringView keyword)
{
    if (text.size() != keyword.size())
        return false;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t a = text[k].unicode();
        const char16_t b = char16_t(keyword[k].unicode());
        // Only A to Z are shifted by 32, as from U (0x55) to u (0x75). Full Unicode folding would
        // also match characters such as the Kelvin sign with k.
        if ((a >= u'A' && a <= u'Z' ? a + 32 : a) != (b >= u'A' && b <= u'Z' ? b + 32 : b))
            return false;
    }
    return true;
}

} // namespace

const char *tokenize(QStringView s, Tokens &out)
{
    // Returns null on success, otherwise the message. Tokens read before the error stay in out,
    // which is appended to and not cleared.
    qsizetype k = 0;
    while (k < s.size()) {
        const QChar c = s[k];
        if (isSpace(c)) {
            ++k;
            continue;
        }
        if (c == u'/' && k + 1 < s.size() && s[k + 1] == u'*') {
            k = commentEnd(s, k);
            if (k < 0)
                return unclosedComment;
            continue;
        }
        Token token;
        const qsizetype start = k;
        bool integer = false;
        // A sign directly before a digit belongs to the number: "1-2" gives the numbers 1 and -2
        // with no operator between them, while in "1 - 2" the hyphen becomes a Delim.
        const qsizetype number = numberEnd(s, k, &integer);
        if (number > k) {
            token.number = s.sliced(k, number - k).toDouble();
            token.integer = integer;
            k = number;
            if (k < s.size() && s[k] == u'%') {
                token.kind = Token::Kind::Percentage;
                ++k;
            } else if (startsIdentifier(s, k)) {
                token.kind = Token::Kind::Dimension;
                const qsizetype unitStart = k;
                // name gets the unit with its escapes decoded and text gets it as written: for
                // "1\70x" they are "px" and "\70x".
                k = readName(s, k, token.name);
                token.text = s.sliced(unitStart, k - unitStart);
            } else {
                token.kind = Token::Kind::Number;
            }
        } else if (startsIdentifier(s, k)) {
            k = readName(s, k, token.name);
            token.text = s.sliced(start, k - start);
            if (k < s.size() && s[k] == u'(') {
                const char *why = nullptr;
                const qsizetype close = closingBracket(s, k + 1, &why);
                if (close < 0)
                    return why;
                token.kind = Token::Kind::Function;
                // The arguments are kept as raw text and not split here; a caller that needs them
                // tokenizes them in turn. For "min(1px, 2px)" k is 3 and close is 12, so they are
                // the 8 characters from position 4 and reading goes on at 13.
                token.arguments = s.sliced(k + 1, close - k - 1);
                k = close + 1;
            } else {
                token.kind = Token::Kind::Ident;
            }
        } else if (c == u'"' || c == u'\'') {
            k = readString(s, k, token.name);
            if (k < 0)
                return unclosedQuote;
            token.kind = Token::Kind::String;
        } else if (c == u'#' && k + 1 < s.size() && (isNameChar(s[k + 1]) || isEscape(s, k + 1))) {
            // The # is left out of both name and text; whole still has it.
            k = readName(s, k + 1, token.name);
            token.text = s.sliced(start + 1, k - start - 1);
            token.kind = Token::Kind::Hash;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            const char *why = nullptr;
            const qsizetype close = closingBracket(s, k + 1, &why);
            if (close < 0)
                return why;
            token.text = s.sliced(k, 1);
            k = close + 1;
        } else if (c == u')' || c == u']' || c == u'}') {
            return strayBracket;
        } else {
            token.kind = c == u','   ? Token::Kind::Comma
                         : c == u'/' ? Token::Kind::Slash
                                     : Token::Kind::Delim;
            if (c == u'\\' && isEscape(s, k))
                ++k;
            token.text = s.sliced(k, 1);
            ++k;
        }
        token.whole = s.sliced(start, k - start);
        out.append(std::move(token));
    }
    return nullptr;
}

bool isIdentifier(QStringView text)
{
    // An empty text is refused here. After that the name must reach the end of the text, so "a b"
    // fails because reading stops at the space.
    if (!startsIdentifier(text, 0))
        return false;
    QString ignored;
    return readName(text, 0, ignored) == text.size();
}

SheetToken SheetTokenizer::next()
{
    using Kind = SheetToken::Kind;
    // k is a reference to the tokenizer's own position, so moving it here or in the read functions
    // moves the tokenizer. A copy of the tokenizer can therefore look ahead without disturbing the
    // original. Each token starts where the last one ended, so cutting the text by start and end
    // loses no character.
    const QStringView s = m_css;
    qsizetype &k = m_pos;
    SheetToken token;
    token.start = k;
    const auto single = [&](Kind kind) {
        token.kind = kind;
        ++k;
    };
    if (k >= s.size()) {
        // At the end the token is an empty Whitespace and the position stays put, so a loop that
        // skips spaces must also watch for the end.
        token.kind = Kind::Whitespace;
    } else if (const QChar c = s[k]; c == u'/' && k + 1 < s.size() && s[k + 1] == u'*') {
        // A comment that does not end runs to the end of the sheet.
        const qsizetype end = commentEnd(s, k);
        k = end < 0 ? s.size() : end;
        token.kind = Kind::Comment;
    } else if (isSpace(c)) {
        while (k < s.size() && isSpace(s[k]))
            ++k;
        token.kind = Kind::Whitespace;
    } else if (c == u'"' || c == u'\'') {
        readString(token);
    } else if (bool integer = false; (c == u'+' || c == u'-' || c == u'.' || isDigit(c)) &&
                                     numberEnd(s, k, &integer) > k) {
        k = numberEnd(s, k, &integer);
        if (startsIdentifier(s, k)) {
            // Only the unit goes into value; the digits of a number, percentage or dimension are
            // found through start and end.
            k = readName(s, k, token.value);
            token.kind = Kind::Dimension;
        } else if (k < s.size() && s[k] == u'%') {
            single(Kind::Percentage);
        } else {
            token.kind = Kind::Number;
        }
    } else if (c == u'-' && s.sliced(k).startsWith(u"-->")) {
        // Tested before identifiers, because two hyphens start a name: "-->" would otherwise be
        // read as the identifier "--" and a ">".
        k += 3;
        token.kind = Kind::Cdc;
    } else if (c == u'<' && s.sliced(k).startsWith(u"<!--")) {
        k += 4;
        token.kind = Kind::Cdo;
    } else if (startsIdentifier(s, k)) {
        readIdentLike(token);
    } else if (c == u'@' && startsIdentifier(s, k + 1)) {
        k = readName(s, k + 1, token.value);
        token.kind = Kind::AtKeyword;
    } else if (c == u'#' && k + 1 < s.size() && (isNameChar(s[k + 1]) || isEscape(s, k + 1))) {
        k = readName(s, k + 1, token.value);
        token.kind = Kind::Hash;
    } else {
        switch (c.unicode()) {
        case u'(':
            single(Kind::OpenParen);
            break;
        case u')':
            single(Kind::CloseParen);
            break;
        case u'[':
            single(Kind::OpenSquare);
            break;
        case u']':
            single(Kind::CloseSquare);
            break;
        case u'{':
            single(Kind::OpenCurly);
            break;
        case u'}':
            single(Kind::CloseCurly);
            break;
        case u',':
            single(Kind::Comma);
            break;
        case u':':
            single(Kind::Colon);
            break;
        case u';':
            single(Kind::Semicolon);
            break;
        default:
            // Of the single-character tokens only a Delim carries its character in value, since
            // its kind does not tell which one it is. An @ or # without a name after it ends up
            // here too.
            token.value = c;
            single(Kind::Delim);
            break;
        }
    }
    token.end = k;
    return token;
}

void SheetTokenizer::readIdentLike(SheetToken &token)
{
    const QStringView s = m_css;
    qsizetype &k = m_pos;
    k = readName(s, k, token.value);
    if (k >= s.size() || s[k] != u'(') {
        token.kind = SheetToken::Kind::Ident;
        return;
    }
    // The opening parenthesis is part of the Function token, so no OpenParen follows and whoever
    // counts brackets must count the Function itself.
    ++k;
    token.kind = SheetToken::Kind::Function;
    // Compared after the escapes are decoded, so "\75rl(" is an address as well.
    if (!equalsAscii(token.value, QLatin1StringView("url")))
        return;
    // url( and a quoted address is a function like any other; unquoted, the address is
    // one token.
    qsizetype j = k;
    // Looks ahead with its own index, so that spaces before the quote remain to be read as a token
    // of their own.
    while (j < s.size() && isSpace(s[j]))
        ++j;
    if (j < s.size() && (s[j] == u'"' || s[j] == u'\''))
        return;
    readUrl(token);
}

void SheetTokenizer::readUrl(SheetToken &token)
{
    const QStringView s = m_css;
    qsizetype &k = m_pos;
    token.kind = SheetToken::Kind::Url;
    // Until now value held the function's name; from here on it collects the address.
    token.value.clear();
    while (k < s.size() && isSpace(s[k]))
        ++k;
    // An address that the sheet's end cuts off is read as if closed there.
    while (k < s.size()) {
        const QChar c = s[k];
        if (c == u')') {
            ++k;
            return;
        }
        // Spaces may stand only before the closing parenthesis or the end of the text. In "url(a
        // b)" a b follows them, which makes the whole address bad.
        if (isSpace(c)) {
            while (k < s.size() && isSpace(s[k]))
                ++k;
            if (k >= s.size())
                return;
            if (s[k] == u')') {
                ++k;
                return;
            }
            break;
        }
        if (c == u'"' || c == u'\'' || c == u'(' || isNonPrintable(c) ||
            (c == u'\\' && !isEscape(s, k)))
            break;
        if (c == u'\\') {
            k = readEscape(s, k, token.value);
            continue;
        }
        token.value += c;
        ++k;
    }
    // The breaks above leave the loop at a character still to be read, so reaching the end means
    // that the address was merely cut off and stays a Url.
    if (k >= s.size())
        return;
    // A bad address runs to its closing bracket; an escaped one does not close it.
    token.kind = SheetToken::Kind::BadUrl;
    token.value.clear();
    // Brackets are not nested here: "url(a(b)c)" is bad up to the first closing parenthesis, and
    // "c" and ")" are read as further tokens.
    while (k < s.size()) {
        if (s[k] == u')') {
            ++k;
            return;
        }
        k += isEscape(s, k) ? 2 : 1;
    }
}

void SheetTokenizer::readString(SheetToken &token)
{
    const QStringView s = m_css;
    qsizetype &k = m_pos;
    const QChar quote = s[k++];
    token.kind = SheetToken::Kind::String;
    // A string that the sheet's end cuts off is read as if closed there.
    while (k < s.size()) {
        const QChar c = s[k];
        if (c == quote) {
            ++k;
            return;
        }
        // The break stays unread and becomes part of the next Whitespace token, so the sheet is
        // read normally again from the following line.
        if (isNewline(c)) {
            // The line break is not part of the bad string.
            token.kind = SheetToken::Kind::BadString;
            token.value.clear();
            return;
        }
        if (c == u'\\') {
            if (k + 1 >= s.size()) {
                // A lone backslash at the end of the sheet is dropped from the value.
                ++k;
            } else if (isNewline(s[k + 1])) {
                // An escaped line break continues the string.
                k += s[k + 1] == u'\r' && k + 2 < s.size() && s[k + 2] == u'\n' ? 3 : 2;
            } else {
                k = readEscape(s, k, token.value);
            }
            continue;
        }
        token.value += c;
        ++k;
    }
}

bool isNameCharacter(QChar c)
{
    return isNameChar(c);
}

qsizetype readEscapeAt(QStringView text, qsizetype k, QString &out)
{
    // The checked way to readEscape() for callers that have not tested for an escape themselves;
    // out is unchanged when the result is -1.
    if (!isEscape(text, k))
        return -1;
    return readEscape(text, k, out);
}

bool isCssWideKeyword(const Token &t)
{
    return t.isIdent(u"inherit") || t.isIdent(u"initial") || t.isIdent(u"unset") ||
           t.isIdent(u"revert") || t.isIdent(u"revert-layer");
}

bool isMathFunction(const Token &t)
{
    static constexpr QStringView names[] = {
        u"calc",  u"min", u"max",  u"clamp", u"round", u"mod",      u"rem", u"sin",
        u"cos",   u"tan", u"asin", u"acos",  u"atan",  u"atan2",    u"pow", u"sqrt",
        u"hypot", u"log", u"exp",  u"abs",   u"sign",  u"progress",
    };
    // The name alone decides. Whether the arguments make a valid calculation is not looked at, and
    // a plain bracketed group does not count.
    if (t.kind != Token::Kind::Function)
        return false;
    for (const QStringView name : names) {
        if (t.isFunction(name))
            return true;
    }
    return false;
}

void OpenBrackets::take(SheetToken::Kind kind)
{
    using Kind = SheetToken::Kind;
    // Must be given the tokens one by one in their order. A Url or BadUrl token needs no entry,
    // since it takes in its own closing parenthesis where there is one.
    switch (kind) {
    case Kind::Function:
    case Kind::OpenParen:
        m_open.append(Kind::CloseParen);
        break;
    case Kind::OpenSquare:
        m_open.append(Kind::CloseSquare);
        break;
    case Kind::OpenCurly:
        m_open.append(Kind::CloseCurly);
        break;
    case Kind::CloseParen:
    case Kind::CloseSquare:
    case Kind::CloseCurly:
        // A closer that does not match the innermost open bracket is ignored: after "( [ )" both
        // are still open, and a "]" then closes only the inner one.
        if (!m_open.isEmpty() && m_open.last() == kind)
            m_open.removeLast();
        break;
    default:
        break;
    }
}

qsizetype atStatementEnd(QStringView s, qsizetype k, QString *name)
{
    name->clear();
    using Kind = SheetToken::Kind;
    // A position past the end is brought back to it and gives an empty text, hence -1. The tokens'
    // positions count from k, which is added back in the result: for '@import "a.css"; p{}' and k
    // = 0 that is 16, just after the semicolon.
    SheetTokenizer tokens(s.sliced(std::min(k, s.size())));
    const SheetToken first = tokens.next();
    if (first.kind != Kind::AtKeyword)
        return -1;
    *name = first.value;
    // The brackets open in the prelude.
    OpenBrackets open;
    while (!tokens.atEnd()) {
        const SheetToken t = tokens.next();
        // A block ends the prelude, and a closing brace ends the block it stands in: either
        // way the rule is no statement.
        if ((t.kind == Kind::OpenCurly || t.kind == Kind::CloseCurly) && open.isEmpty())
            return -1;
        if (t.kind == Kind::BadString)
            return -1;
        // Comes after the test for braces, which must see the brackets open before this token. A
        // brace or semicolon inside brackets, as in "@x (a;b);", therefore does not end the
        // prelude.
        open.take(t.kind);
        if (t.kind == Kind::Semicolon && open.isEmpty())
            return k + t.end;
    }
    // A rule that the text's end cuts off before its semicolon is no statement either, though
    // *name is already set.
    return -1;
}

} // namespace CssTokens

} // namespace orvanta::css

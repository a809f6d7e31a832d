/*
 * Splits CSS text into tokens and finds where an at-statement ends, working on positions in the
 * text. The small readers take a position and return the one after what they read; those that can
 * fail give -1. tokenize tries them in turn at each position and stops at the first fault with a
 * message, while atStatementEnd uses the same readers to step over strings, comments and names
 * whose characters must not be taken for a bracket or semicolon. Names are collected with their
 * escapes decoded, beside the spelling in the source.
 */
#include "csstokens.h"

#include <QCoreApplication>

namespace CssTokens {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isNameStart(QChar c)
{
    // Every code unit from 0x80 up counts, both halves of a surrogate pair included, so characters
    // beyond the first plane stay whole in a name.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || isDigit(c) || c == u'-';
}

// A backslash that starts an escape: anything but a line break follows it.
bool isEscape(QStringView s, qsizetype k)
{
    return k + 1 < s.size() && s[k] == u'\\' && s[k + 1] != u'\n' && s[k + 1] != u'\r' &&
           s[k + 1] != u'\f';
}

bool startsIdentifier(QStringView s, qsizetype k)
{
    if (k >= s.size())
        return false;
    // A hyphen needs company: "-a", "--" and a hyphen before an escape start a name, but "-" alone
    // and "-1" do not.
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
    // Steps over the backslash. The caller must have made sure that a character follows, since the
    // next line reads it unchecked.
    ++k;
    if (isHexDigit(s[k])) {
        uint code = 0;
        int digits = 0;
        // Six digits at most, so code cannot overflow. In "\41 b" the digits 4 and 1 give 0x41,
        // the letter A.
        while (k < s.size() && digits < 6 && isHexDigit(s[k])) {
            code = code * 16 + uint(QStringView(s.sliced(k, 1)).toUInt(nullptr, 16));
            ++k;
            ++digits;
        }
        // One space after the digits belongs to the escape. It lets a hex digit follow as a
        // character of its own: "\41 b" reads as "Ab".
        if (k < s.size() && isSpace(s[k]))
            ++k;
        // Zero, surrogates and values past the end of Unicode are no characters, so the
        // replacement character stands in for them.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        name += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        return k;
    }
    name += s[k];
    return k + 1;
}

// Reads the name at k into name; returns the position after it.
qsizetype readName(QStringView s, qsizetype k, QString &name)
{
    // Does not check how the name starts, which callers do where it matters. When nothing fits,
    // the position comes back unchanged.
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
    qsizetype j = k;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
        ++j;
    const qsizetype digitsStart = j;
    while (j < s.size() && isDigit(s[j]))
        ++j;
    bool whole = true;
    // Counts the digits on both sides of the point, so that ".5" is a number although nothing
    // stands before the point.
    qsizetype mantissa = j - digitsStart;
    // A point counts only with a digit after it: "1." ends before the point.
    if (j + 1 < s.size() && s[j] == u'.' && isDigit(s[j + 1])) {
        whole = false;
        ++j;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
            ++mantissa;
        }
    }
    // Gives back k and not j, so that a sign without digits is not consumed. The integer flag is
    // left untouched here.
    if (mantissa == 0)
        return k;
    if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
        qsizetype e = j + 1;
        if (e < s.size() && (s[e] == u'+' || s[e] == u'-'))
            ++e;
        // Only digits make the "e" an exponent. In "1em" an "m" follows, so the number ends after
        // the 1 and "em" is left to be the unit.
        if (e < s.size() && isDigit(s[e])) {
            while (e < s.size() && isDigit(s[e]))
                ++e;
            j = e;
            // An exponent makes the number a non-integer even when its value is whole, as in
            // "1e3".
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

// These stay source texts: the macro only marks them for translation in the context "RuleCheck".
// As literals they outlive every call, so plain pointers to them can be returned.
const char *const unclosedQuote = QT_TRANSLATE_NOOP("RuleCheck", "A quote is not closed.");
const char *const unclosedBracket = QT_TRANSLATE_NOOP("RuleCheck", "A bracket is not closed.");
const char *const strayBracket =
    QT_TRANSLATE_NOOP("RuleCheck", "A closing bracket has no opening one.");
const char *const unclosedComment = QT_TRANSLATE_NOOP("RuleCheck", "A comment is not closed.");

// The end of the string at k (a quote): past its closing quote; -1 when it is not closed.
qsizetype readString(QStringView s, qsizetype k, QString &content)
{
    const QChar quote = s[k++];
    while (k < s.size()) {
        const QChar c = s[k];
        if (c == quote)
            return k + 1;
        // A bare line break cannot stand in a string, so the quote counts as unclosed here, even
        // if a matching one follows on a later line.
        if (c == u'\n' || c == u'\r' || c == u'\f')
            return -1;
        if (c == u'\\') {
            if (k + 1 >= s.size())
                return -1;
            // A backslash before a line break continues the string on the next line, and neither
            // character enters the content.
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
    QVarLengthArray<QChar, 8> open{u')'};
    while (k < s.size()) {
        const QChar c = s[k];
        if (c == u'"' || c == u'\'') {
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
        // An escaped character is passed over with its backslash, so that "\)" closes nothing.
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
            // Brackets must close in the reverse order of their opening, so the ")" in "([)" is
            // reported although a "(" is open.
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

} // namespace

// Returns null when the whole text was read, otherwise the untranslated message for the first
// fault. After a fault, out still holds the tokens that were read before it.
const char *tokenize(QStringView s, Tokens &out)
{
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
        const qsizetype number = numberEnd(s, k, &integer);
        if (number > k) {
            // The number is taken as written, so "50%" gives 50, not 0.5.
            token.number = s.sliced(k, number - k).toDouble();
            token.integer = integer;
            k = number;
            if (k < s.size() && s[k] == u'%') {
                token.kind = Token::Kind::Percentage;
                ++k;
            } else if (startsIdentifier(s, k)) {
                token.kind = Token::Kind::Dimension;
                const qsizetype unitStart = k;
                // For "12px" the number ends at 2, the unit is "px" and the whole token is "12px".
                k = readName(s, k, token.name);
                token.text = s.sliced(unitStart, k - unitStart);
            } else {
                token.kind = Token::Kind::Number;
            }
        } else if (startsIdentifier(s, k)) {
            k = readName(s, k, token.name);
            token.text = s.sliced(start, k - start);
            // The bracket must touch the name to make a function; after a space the name is a
            // plain identifier.
            if (k < s.size() && s[k] == u'(') {
                const char *why = nullptr;
                const qsizetype close = closingBracket(s, k + 1, &why);
                if (close < 0)
                    return why;
                token.kind = Token::Kind::Function;
                // The text between the brackets, not tokenized here. In "rgb(1,2)" k is 3 and
                // close is 7, so three characters from position 4 are taken: "1,2".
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
            // A hash may go on with any name character, so "#123" is one too. A "#" with no name
            // after it falls through to Delim.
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
    if (!startsIdentifier(text, 0))
        return false;
    QString ignored;
    // The name must reach the end of the text: for "a b" it stops at 1 of 3, which gives false.
    // Empty text has already failed above.
    return readName(text, 0, ignored) == text.size();
}

namespace {

bool isNonPrintable(QChar c)
{
    const char16_t u = c.unicode();
    // Tab, line feed, form feed and carriage return are left out, because urlEnd handles them as
    // spaces.
    return u <= 0x08 || u == 0x0B || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}

// The end of the unquoted url(...) whose contents start at k, as a browser reads a URL token:
// past its ")", or, for a bad one, past what a browser passes over with it; -1 when the text
// ends first.
qsizetype urlEnd(QStringView s, qsizetype k)
{
    bool bad = false;
    while (k < s.size()) {
        const QChar c = s[k];
        if (c == u')')
            return k + 1;
        // Comes after the test for ")", and takes an escaped one along with its backslash, so "\)"
        // does not end the URL.
        if (isEscape(s, k)) {
            QString ignored;
            k = readEscape(s, k, ignored);
            continue;
        }
        if (!bad && isSpace(c)) {
            while (k < s.size() && isSpace(s[k]))
                ++k;
            // Spaces are allowed only just before the closing bracket: "a.png )" ends well, "a b)"
            // is bad.
            if (k < s.size() && s[k] == u')')
                return k + 1;
            bad = true;
            continue;
        }
        // Quotes and opening brackets open nothing in here, so the next unescaped ")" ends the URL
        // even after a "(".
        if (c == u'"' || c == u'\'' || c == u'(' || c == u'\\' || isNonPrintable(c))
            bad = true;
        ++k;
    }
    return -1;
}

} // namespace

// Returns the position after the semicolon, or -1 when there is no at-rule at k, when it has a
// block, or when the text ends first. For @charset "x"; at 0 that is 13. The name comes without
// its "@" and may be filled even when the result is -1, so the result must be checked first.
qsizetype atStatementEnd(QStringView s, qsizetype k, QString *name)
{
    name->clear();
    if (k >= s.size() || s[k] != u'@' || !startsIdentifier(s, k + 1))
        return -1;
    qsizetype j = readName(s, k + 1, *name);
    // The brackets open in the prelude, each by the one that closes it.
    QVarLengthArray<QChar, 8> open;
    while (j < s.size()) {
        const QChar c = s[j];
        if (c == u'/' && j + 1 < s.size() && s[j + 1] == u'*') {
            j = commentEnd(s, j);
            if (j < 0)
                return -1;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            QString ignored;
            j = readString(s, j, ignored);
            if (j < 0)
                return -1;
            continue;
        }
        bool integer = false;
        const qsizetype number = numberEnd(s, j, &integer);
        if (number > j) {
            // A unit after a number is no function: "10url(" is not url(.
            j = number;
            QString unit;
            if (startsIdentifier(s, j))
                j = readName(s, j, unit);
            continue;
        }
        if (startsIdentifier(s, j)) {
            QString ident;
            j = readName(s, j, ident);
            if (j >= s.size() || s[j] != u'(')
                continue;
            ++j;
            // Compares the decoded name, so "u\72l(" is a URL as well.
            if (ident.compare(u"url", Qt::CaseInsensitive) == 0) {
                qsizetype q = j;
                while (q < s.size() && isSpace(s[q]))
                    ++q;
                if (q >= s.size() || (s[q] != u'"' && s[q] != u'\'')) {
                    j = urlEnd(s, q);
                    if (j < 0)
                        return -1;
                    continue;
                }
            }
            open.append(u')');
            continue;
        }
        if (isEscape(s, j)) {
            QString ignored;
            j = readEscape(s, j, ignored);
            continue;
        }
        if (c == u'(' || c == u'[') {
            open.append(c == u'(' ? u')' : u']');
        } else if (c == u'{') {
            // A block ends the prelude: the rule is no statement.
            if (open.isEmpty())
                return -1;
            open.append(u'}');
        } else if (!open.isEmpty() && c == open.last()) {
            // A closing bracket that does not match the innermost open one is passed over and
            // closes nothing.
            open.removeLast();
        } else if (c == u'}' && open.isEmpty()) {
            // This brace closes a block around the statement, which therefore ended without its
            // semicolon.
            return -1;
        } else if (c == u';' && open.isEmpty()) {
            // Only a semicolon outside all brackets counts; one inside "(a;b)" is passed over.
            return j + 1;
        }
        ++j;
    }
    return -1;
}

} // namespace CssTokens

#pragma once
#include "layers.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace orvanta::css {

using namespace orvanta::model;

// The component values of a CSS declaration value, as a browser's tokenizer reads them.
namespace CssTokens {

struct Token
{
    enum class Kind {
        Ident,      // text: the name, escapes undone in name
        Number,     // number
        Percentage, // number
        Dimension,  // number, text: the unit
        Hash,       // text: what follows "#"
        String,     // name: the content, escapes undone
        Function,   // text: the name; arguments: what stands between the brackets
        Comma,
        Slash,
        Delim, // any other character, in text
    };
    Kind kind = Kind::Delim;
    // The token as it stands in the value.
    QStringView whole;
    QStringView text;
    QStringView arguments;
    // The name of an identifier or the content of a string with its escapes undone.
    QString name;
    double number = 0;
    // A number written without a fraction or an exponent.
    bool integer = false;

    bool isIdent(QStringView keyword) const
    {
        return kind == Kind::Ident && name.compare(keyword, Qt::CaseInsensitive) == 0;
    }
    bool isFunction(QStringView function) const
    {
        return kind == Kind::Function && text.compare(function, Qt::CaseInsensitive) == 0;
    }
};

using Tokens = QVarLengthArray<Token, 8>;

// Splits a value into tokens; comments and white space between them are left out. Returns
// why a browser cannot read the text (an unclosed quote or bracket, a stray closing
// bracket) as a translatable text of the context "RuleCheck", or nullptr.
const char *tokenize(QStringView value, Tokens &out);

// Whether the text is a CSS identifier (a name that may stand unquoted).
bool isIdentifier(QStringView text);
// A character that may stand in a name (an identifier) after its first.
bool isNameCharacter(QChar c);
// Reads the escape whose backslash stands at k, appending the character it stands for to
// out; returns the index after it, or -1 when no escape stands there (a backslash before a
// line break or at the end).
qsizetype readEscapeAt(QStringView text, qsizetype k, QString &out);
// In a style sheet, the at-rule whose "@" stands at k, read as a browser reads it: its name
// with escapes undone goes to *name ("@\69mport" is "import"), and when it is a statement
// the result is the position just past the ";" that ends it. -1 when no at-rule starts at
// k, when a block follows its prelude ("@layer base { }"), or when the text ends before
// the ";".
qsizetype atStatementEnd(QStringView sheet, qsizetype k, QString *name);

// inherit, initial, unset, revert or revert-layer: the keywords that every property takes.
bool isCssWideKeyword(const Token &t);
// The start of a math function (calc(), min(), clamp(), ...), whose value the page may
// decide.
bool isMathFunction(const Token &t);

// A token of a whole style sheet, where it stands in the text.
struct SheetToken
{
    enum class Kind {
        Whitespace,
        Comment,
        Ident,     // value: the name, escapes undone
        Function,  // value: the name; the token ends after "("
        AtKeyword, // value: the name after "@"
        Hash,      // value: the name after "#"
        String,    // value: the content, escapes undone
        BadString, // a string that a line break ends
        Url,       // value: the address of an unquoted url(...), escapes undone
        BadUrl,
        Number,
        Percentage,
        Dimension, // value: the unit
        Delim,     // value: the character
        Cdo,
        Cdc,
        Colon,
        Semicolon,
        Comma,
        OpenParen,
        CloseParen,
        OpenSquare,
        CloseSquare,
        OpenCurly,
        CloseCurly,
    };
    Kind kind = Kind::Delim;
    // The token is the text from start to end; the tokens of a text follow one another
    // without a gap.
    qsizetype start = 0;
    qsizetype end = 0;
    QString value;
};

// The brackets open at a point of a sheet, innermost last, each by the kind of token that
// closes it: a closing bracket closes the innermost one only when it is of its kind, as a
// browser matches them.
class OpenBrackets
{
public:
    // Follows one token: a function or an opening bracket opens, the closing bracket of the
    // innermost one closes it, every other token leaves them.
    void take(SheetToken::Kind kind);
    bool isEmpty() const { return m_open.isEmpty(); }
    static bool isClosing(SheetToken::Kind kind)
    {
        return kind == SheetToken::Kind::CloseParen || kind == SheetToken::Kind::CloseSquare ||
               kind == SheetToken::Kind::CloseCurly;
    }

private:
    QVarLengthArray<SheetToken::Kind, 8> m_open;
};

// Reads a whole style sheet token by token as a browser does, with its escapes in names
// ("@\69mport" is @import, "\75 rl(x)" an address), its unquoted url(...), and what it
// makes of text it cannot read: bad strings and addresses, unclosed comments and strings.
class SheetTokenizer
{
public:
    explicit SheetTokenizer(QStringView css) : m_css(css) {}
    bool atEnd() const { return m_pos >= m_css.size(); }
    // The next token; at the end, an empty Whitespace token.
    SheetToken next();

private:
    void readIdentLike(SheetToken &token);
    void readUrl(SheetToken &token);
    void readString(SheetToken &token);

    QStringView m_css;
    qsizetype m_pos = 0;
};

} // namespace CssTokens

} // namespace orvanta::css

#include "csstext.h"

#include "csstokens.h"
#include "layers.h"

#include <QVarLengthArray>

#include <optional>

namespace orvanta::css {

using namespace orvanta::model;

using namespace Qt::Literals::StringLiterals;

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Compares as CSS compares keywords: only the ASCII letters without regard to case.
bool isKeyword(QStringView name, QLatin1StringView keyword)
{
    if (name.size() != keyword.size())
        return false;
    for (qsizetype k = 0; k < name.size(); ++k) {
        const char16_t a = name[k].unicode();
        const char16_t b = char16_t(keyword[k].unicode());
        if ((a >= u'A' && a <= u'Z' ? a + 32 : a) != b)
            return false;
    }
    return true;
}

// The address as a browser's URL parser takes it: without the spaces and controls around
// it, and without the tabs and line breaks in it.
QString urlInput(QStringView address)
{
    qsizetype begin = 0;
    qsizetype end = address.size();
    while (begin < end && address[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && address[end - 1].unicode() <= 0x20)
        --end;
    QString out;
    out.reserve(end - begin);
    for (const QChar c : address.sliced(begin, end - begin)) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            out += c;
    }
    return out;
}

// The text as a quoted CSS string in ASCII, which reads the same in any encoding of the
// sheet: other characters as escapes, which a browser reads back as the same characters
// before it parses the address.
QString cssString(QStringView text)
{
    QString out = QStringLiteral("\"");
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++k]);
        else if (c.isSurrogate() || code == 0)
            code = 0xfffd;
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (code >= 0x20 && code < 0x7f) {
            out += c;
        } else {
            out += u'\\' + QString::number(uint(code), 16) + u' ';
        }
    }
    out += u'"';
    return out;
}

} // namespace

namespace CssText {

bool isRelativeAddress(QStringView address)
{
    // A browser takes url("") for no address at all, but an address of spaces for the
    // sheet's own.
    if (address.isEmpty())
        return false;
    const QString input = urlInput(address);
    if (input.isEmpty())
        return true;
    if (input.front() == u'#' || input.front() == u'/' || input.front() == u'\\')
        return false;
    if (!isAsciiLetter(input.front()))
        return true;
    for (const QChar c : QStringView(input).sliced(1)) {
        if (c == u':')
            return false;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return true;
    }
    return true;
}

QString withAbsoluteAddresses(QStringView css, const QUrl &sheet)
{
    using Kind = CssTokens::SheetToken::Kind;
    const QString sheetAddress =
        sheet.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    const QString folder = sheetAddress.first(sheetAddress.lastIndexOf(u'/') + 1);
    // The browser parses the address after the sheet's folder as it parses it against the
    // sheet: backslashes, dot segments and percent signs are left for it to read.
    const auto absolute = [&](const QString &address) -> std::optional<QString> {
        if (!isRelativeAddress(address))
            return std::nullopt;
        const QString input = urlInput(address);
        if (input.isEmpty())
            return cssString(sheetAddress);
        if (input.front() == u'?')
            return cssString(QString(sheetAddress + input));
        return cssString(QString(folder + input));
    };

    QString out;
    out.reserve(css.size());
    qsizetype copied = 0;
    const auto replace = [&](qsizetype start, qsizetype end, const QString &text) {
        out += css.sliced(copied, start - copied);
        out += text;
        copied = end;
    };
    const auto replaceString = [&](const CssTokens::SheetToken &string) {
        if (const std::optional<QString> address = absolute(string.value))
            replace(string.start, string.end, *address);
    };

    // The open blocks: what closes each, and whether its strings are images.
    struct Block
    {
        Kind closer;
        bool imageSet;
    };
    QVarLengthArray<Block, 16> blocks;
    // Just after @import, spaces and comments: a string here is an address.
    bool afterImport = false;
    // An @namespace names a namespace with its url(...), which a browser does not load.
    bool inNamespace = false;
    CssTokens::SheetTokenizer tokens(css);
    while (!tokens.atEnd()) {
        const CssTokens::SheetToken token = tokens.next();
        if (token.kind == Kind::Whitespace || token.kind == Kind::Comment)
            continue;
        const bool importString = afterImport;
        afterImport = false;
        switch (token.kind) {
        case Kind::AtKeyword:
            afterImport = isKeyword(token.value, "import"_L1);
            inNamespace = isKeyword(token.value, "namespace"_L1);
            break;
        case Kind::String:
            if (importString || (!blocks.isEmpty() && blocks.last().imageSet))
                replaceString(token);
            break;
        case Kind::Url:
            if (inNamespace)
                break;
            if (const std::optional<QString> address = absolute(token.value)) {
                const qsizetype name = css.indexOf(u'(', token.start);
                replace(token.start, token.end,
                        css.sliced(token.start, name - token.start).toString() + u'(' + *address +
                            u')');
            }
            break;
        case Kind::Function: {
            if (isKeyword(token.value, "url"_L1)) {
                // The string that opens url( is an address, whatever modifiers follow it.
                CssTokens::SheetTokenizer after = tokens;
                CssTokens::SheetToken string = after.next();
                while (string.kind == Kind::Whitespace && string.start < css.size())
                    string = after.next();
                if (string.kind == Kind::String) {
                    if (!inNamespace)
                        replaceString(string);
                    tokens = after;
                }
            }
            blocks.append({Kind::CloseParen, isKeyword(token.value, "image-set"_L1) ||
                                                 isKeyword(token.value, "-webkit-image-set"_L1)});
            break;
        }
        case Kind::OpenParen:
            blocks.append({Kind::CloseParen, false});
            break;
        case Kind::OpenSquare:
            blocks.append({Kind::CloseSquare, false});
            break;
        case Kind::OpenCurly:
            inNamespace = false;
            blocks.append({Kind::CloseCurly, false});
            break;
        case Kind::Semicolon:
            inNamespace = false;
            break;
        case Kind::CloseParen:
        case Kind::CloseSquare:
        case Kind::CloseCurly:
            // Only its own bracket closes a block; another is a token in it.
            if (token.kind == Kind::CloseCurly)
                inNamespace = false;
            if (!blocks.isEmpty() && blocks.last().closer == token.kind)
                blocks.removeLast();
            break;
        default:
            break;
        }
    }
    out += css.sliced(copied);
    return out;
}

} // namespace CssText

} // namespace orvanta::css

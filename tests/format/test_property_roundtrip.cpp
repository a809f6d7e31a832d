#include "documentstate.h"
#include "fakewindowsystem.h"
#include "filecommands.h"
#include "savestylesheet.h"
#include "stylerules.h"
#include "stylesheet.h"
#include "styletable.h"
#include "textcodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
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

// Random documents, as the style editor and the additional text dialog can leave them, are
// saved and opened again. Every seed is a fixed data row, so a failure names the seed that
// reproduces it.

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

constexpr int seedCount = 1000;

// Which characters a document's texts are drawn from. A file of ASCII and Windows-1252
// characters is written in Windows-1252; any other character makes it UTF-8.
enum class Reach {
    Ascii,
    // ASCII with one or two Windows-1252 characters above 0x7F in the whole document, as
    // in a mostly English text with a single accented word.
    FewHigh,
    Windows1252,
    Any,
};

// The characters of Windows-1252 above 0x7F, in byte order. The five bytes that it leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control character of the same
// number.
const QString &windows1252High()
{
    static const QString chars = [] {
        static const char16_t from80[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
        };
        QString s;
        for (char16_t c : from80)
            s += QChar(c);
        for (char16_t c = 0xA0; c <= 0xFF; ++c)
            s += QChar(c);
        return s;
    }();
    return chars;
}

// Characters that Windows-1252 cannot hold: Polish, Greek, Cyrillic, Chinese, emoji (each
// a surrogate pair), and a few that text handling likes to get wrong.
const QStringList &beyondWindows1252()
{
    static const QStringList chars = {
        u"\u0105"_s,     u"\u0107"_s,     u"\u0119"_s,     u"\u0142"_s, u"\u0144"_s,
        u"\u015b"_s,     u"\u017a"_s,     u"\u017c"_s,     u"\u0141"_s, u"\u017b"_s,
        u"\u03a9"_s,     u"\u03bc"_s,     u"\u0416"_s,     u"\u044f"_s, u"\u4e2d"_s,
        u"\u6587"_s,     u"\u5b8b"_s,     u"\u4f53"_s,     u"\u3042"_s, u"\U0001F600"_s,
        u"\U0001F389"_s, u"\U0001F44D"_s, u"\U00010348"_s, u"\u0301"_s, u"\u0085"_s,
        u"\u2028"_s,     u"\u2029"_s,     u"\uFEFF"_s,     u"\uFFFD"_s, u"\u0100"_s,
        u"\u200B"_s,
    };
    return chars;
}

// Control characters a text box keeps; CR and LF are never among them.
const QString controls = u"\t\t\t\u000B\u000C\u0001\u001B\u007F"_s;
// Printable ASCII except the space and the characters that some field refuses.
const QString asciiPlain = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                           "!\"#$%&'()*+,-./<=>?@[\\]^_`|~"_s;

const QStringList fontWeights{QString(), u"normal"_s, u"bold"_s};
const QStringList fontStyles{QString(), u"normal"_s, u"italic"_s, u"oblique"_s};
const QStringList fontDecorations{QString(),         u"none"_s,     u"blink"_s,
                                  u"line-through"_s, u"overline"_s, u"underline"_s};

// What a field may hold besides the characters that every field allows, as the style
// editor's OK lets it through. No field holds ";", "{", "}", CR or LF.
struct FieldRule
{
    bool space = true;        // a space inside the text
    bool colon = true;        // ":"
    bool commentMarks = true; // "/*" and "*/"
};

QString trimmedSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// The generated texts of the eleven fields, each changed in place as it is generated.
struct GeneratedFields
{
    QString &operator[](Field field) { return texts[size_t(orvanta::model::fieldIndex(field))]; }
    const QString &operator[](Field field) const
    {
        return texts[size_t(orvanta::model::fieldIndex(field))];
    }

    std::array<QString, orvanta::model::FieldCount> texts;
};

struct GeneratedRule
{
    QString tag;
    QString name;
    GeneratedFields fields;

    StyleRule styleRule() const
    {
        orvanta::model::StyleRuleView view(tag, name);
        for (const Field field : orvanta::model::allFields)
            view.setField(field, fields[field]);
        return StyleRule(view);
    }
};

struct GeneratedDocument
{
    Reach reach = Reach::Ascii;
    QList<GeneratedRule> rules;
    QString additional;
    FileEncoding encoding = FileEncoding::Windows1252;
    bool byteOrderMark = false;
    int sortColumn = 0; // 0: the rules stay in the order they were added
};

class Generator
{
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    GeneratedDocument document()
    {
        GeneratedDocument doc;
        const int reach = below(100);
        m_reach = reach < 15   ? Reach::Ascii
                  : reach < 40 ? Reach::FewHigh
                  : reach < 65 ? Reach::Windows1252
                               : Reach::Any;
        doc.reach = m_reach;
        const int ruleCount = chance(8) ? 0 : 1 + below(chance(20) ? 30 : 8);
        for (int k = 0; k < ruleCount; ++k) {
            // Now and then the selector of an earlier rule in other letter case: the table
            // refuses it as a duplicate.
            if (!doc.rules.isEmpty() && chance(6)) {
                GeneratedRule again = rule();
                const GeneratedRule &earlier = doc.rules[below(int(doc.rules.size()))];
                again.tag = chance(50) ? earlier.tag.toUpper() : earlier.tag.toLower();
                again.name = chance(50) ? earlier.name.toUpper() : earlier.name;
                doc.rules.append(again);
            } else {
                doc.rules.append(rule());
            }
        }
        doc.additional = additionalText();
        if (m_reach == Reach::FewHigh)
            placeFewHigh(doc);
        // A new document is UTF-8; one read from a file can be Windows-1252, UTF-8 with or
        // without the mark, or UTF-16 in either byte order with its mark.
        const int encoding = below(100);
        doc.encoding = encoding < 45   ? FileEncoding::Windows1252
                       : encoding < 80 ? FileEncoding::Utf8
                       : encoding < 90 ? FileEncoding::Utf16LE
                                       : FileEncoding::Utf16BE;
        doc.byteOrderMark = encoding >= 65;
        if (chance(20))
            doc.sortColumn = 1 + below(orvanta::model::FieldCount + 1);
        return doc;
    }

private:
    QRandomGenerator m_rng;
    Reach m_reach = Reach::Ascii;

    int below(int n) { return int(m_rng.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> T pick(const QList<T> &list) { return list[below(int(list.size()))]; }

    QString oneOf(const QString &chars) { return QString(chars[below(int(chars.size()))]); }

    QString character(const FieldRule &rule)
    {
        for (;;) {
            const int kind = below(100);
            QString c;
            if (kind < 50)
                c = oneOf(asciiPlain);
            else if (kind < 62)
                c = u" "_s;
            else if (kind < 66)
                c = oneOf(controls);
            else if (kind < 70)
                c = u":"_s;
            else if (kind < 85)
                c = m_reach == Reach::Windows1252 || m_reach == Reach::Any
                        ? oneOf(windows1252High())
                        : oneOf(asciiPlain);
            else
                c = m_reach == Reach::Any ? pick(beyondWindows1252()) : oneOf(asciiPlain);
            if ((c == u":" && !rule.colon) || (c == u" " && !rule.space))
                continue;
            return c;
        }
    }

    QString text(int maxLength, const FieldRule &rule)
    {
        const int length = below(maxLength + 1);
        QString s;
        for (int k = 0; k < length; ++k) {
            const QString c = character(rule);
            // A comment refuses "/*" and "*/": such a pair is not typed.
            if (!rule.commentMarks && !s.isEmpty() &&
                ((s.back() == u'/' && c == u"*") || (s.back() == u'*' && c == u"/")))
                continue;
            s += c;
        }
        return s;
    }

    QString selectorPart(bool nonBlank)
    {
        const FieldRule rule{false, true, true};
        for (;;) {
            QString s = chance(15) ? oneOf(u"..:*/"_s) + text(4, rule) : text(10, rule);
            if (!nonBlank || !s.isEmpty())
                return s;
        }
    }

    QString fontFamily()
    {
        const FieldRule rule{true, false, true};
        QStringList entries;
        const int count = 1 + below(4);
        for (int k = 0; k < count; ++k) {
            switch (below(8)) {
            case 0:
                entries.append(QString());
                break;
            case 1:
                entries.append(QString(1 + below(3), u' '));
                break;
            case 2:
                entries.append(pick(QStringList{u"Arial"_s, u" Helvetica"_s, u"Times New Roman"_s,
                                                u"serif "_s, u"Courier, monospace"_s}));
                break;
            default:
                entries.append(text(14, rule));
                break;
            }
        }
        return entries.join(u',');
    }

    QString measure()
    {
        const FieldRule rule{true, false, true};
        QString value;
        switch (below(12)) {
        case 0:
            value = QString();
            break;
        case 1:
            value = QString::number(int(m_rng.bounded(-3000, 3000)));
            break;
        case 2:
            value = pick(QStringList{u"014"_s, u"+7"_s, u"-0"_s, u"0"_s, u"2147483647"_s,
                                     u"-2147483648"_s, u"2147483648"_s, u"99999999999"_s,
                                     u"-2147483649"_s});
            break;
        case 3:
            value = pick(QStringList{u"12.5"_s, u"13.5"_s, u"-2.5"_s, u"-0.5"_s, u".5"_s, u"5."_s,
                                     u"12.6"_s, u"0.49999"_s, u"1e3"_s, u"2.5E-1"_s, u"1e-9"_s,
                                     u"1e99"_s});
            break;
        case 4:
            value = pick(QStringList{u"12pt"_s, u"1.5pt"_s, u"pt"_s, u"pptt"_s, u"ptpt"_s,
                                     u"12 pt"_s, u"pt 12"_s, u"1e3pt"_s, u"12PT"_s, u"12Pt"_s,
                                     u"p t"_s, u"optimal"_s});
            break;
        case 5:
            value = pick(QStringList{u"normal"_s, u"x-small"_s, u"1.5em"_s, u"120%"_s, u"\t12"_s,
                                     u"12\t"_s, u"1 2"_s, u"1,5"_s, u"0x10"_s, u"\u00a012"_s});
            break;
        default:
            value = text(8, rule);
            break;
        }
        return trimmedSpaces(value);
    }

    QString keyword(const QStringList &vocabulary)
    {
        // A rule read from a hand-edited file can hold another keyword; Modify hands it
        // back trimmed.
        if (chance(8))
            return trimmedSpaces(
                chance(50) ? pick(QStringList{u"700"_s, u"Bold"_s, u"small-caps"_s, u"\tbold"_s})
                           : text(8, FieldRule{true, false, true}));
        return pick(vocabulary);
    }

    QString color()
    {
        // A colour text that the editor cannot show, from a hand-edited file, is handed back
        // unchanged, spaces and all.
        if (chance(6))
            return chance(50) ? pick(QStringList{u" red"_s, u"#FF8000"_s, u"#f80 "_s,
                                                 u"rgb(0,0,0)"_s, u"   "_s})
                              : text(8, FieldRule{true, false, true});
        if (chance(40))
            return QString();
        return u"#"_s + QString::number(m_rng.bounded(0x1000000), 16).rightJustified(6, u'0');
    }

    QString comment()
    {
        if (chance(30))
            return QString();
        return trimmedSpaces(text(24, FieldRule{true, true, false}));
    }

    GeneratedRule rule()
    {
        GeneratedRule r;
        r.tag = selectorPart(false);
        r.name = selectorPart(true);
        r.fields[Field::FontFamily] = fontFamily();
        r.fields[Field::FontSize] = measure();
        r.fields[Field::FontWeight] = keyword(fontWeights);
        r.fields[Field::FontStyle] = keyword(fontStyles);
        r.fields[Field::FontDecoration] = keyword(fontDecorations);
        r.fields[Field::LineHeight] = measure();
        r.fields[Field::LetterSpacing] = measure();
        r.fields[Field::WordSpacing] = measure();
        r.fields[Field::FontColor] = color();
        r.fields[Field::BGColor] = color();
        r.fields[Field::Comment] = comment();
        return r;
    }

    QString freeLine()
    {
        QString s;
        const int length = below(40);
        for (int k = 0; k < length; ++k) {
            const int kind = below(100);
            // No NUL: a file holding one is not text, and is refused.
            if (kind < 5)
                s += QChar(u'\x02');
            else if (kind < 15)
                s += oneOf(u";{}:/*"_s);
            else
                s += character(FieldRule{});
        }
        return s;
    }

    QString additionalText()
    {
        if (chance(15))
            return QString();
        QStringList lines;
        const int count = 1 + below(8);
        for (int k = 0; k < count; ++k) {
            const int kind = below(100);
            if (kind < 50)
                lines.append(freeLine());
            else if (kind < 70)
                lines.append(pick(
                    QStringList{StyleSheetFormat::beginMarker, StyleSheetFormat::endMarker,
                                StyleSheetFormat::noticeLine, u"/**1.1**/"_s,
                                StyleSheetFormat::beginMarker + u" "_s, u"/**end orvanta**/"_s}));
            else if (kind < 85)
                lines.append(
                    pick(QStringList{u"p.x {font-family:Arial;} "_s, u"body {margin:0;}"_s,
                                     u"a:hover {color:#ff0000;}"_s, u"p.x {}"_s, u" p.y {;;}"_s}));
            else if (kind < 95)
                lines.append(QString());
            else
                lines.append(u"   "_s);
        }
        QString s = lines.join(u"\r\n"_s);
        if (chance(50))
            s += u"\r\n"_s;
        return s;
    }

    // One or two Windows-1252 characters above 0x7F, side by side, at one place of the
    // document.
    void placeFewHigh(GeneratedDocument &doc)
    {
        QString high = oneOf(windows1252High());
        if (chance(60))
            high += oneOf(windows1252High());
        const int places = int(doc.rules.size()) * 3 + 1;
        const int place = below(places);
        QString *target = nullptr;
        if (place == places - 1) {
            target = &doc.additional;
        } else {
            GeneratedRule &r = doc.rules[place / 3];
            target = place % 3 == 0   ? &r.name
                     : place % 3 == 1 ? &r.fields[Field::Comment]
                                      : &r.fields[Field::FontFamily];
        }
        qsizetype at = below(int(target->size()) + 1);
        // Never between the CR and the LF of a line break.
        if (at > 0 && at < target->size() && target->at(at - 1) == u'\r')
            ++at;
        target->insert(at, high);
    }
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// A text with every character outside printable ASCII spelled out, for messages.
QString visible(QStringView text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c >= u' ' && c < QChar(0x7F))
            out += c;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else
            out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
    }
    return out;
}

QString visible(const QByteArray &bytes)
{
    QString out;
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            out += QChar(char16_t(u));
        else if (u == '\r')
            out += u"\\r"_s;
        else if (u == '\n')
            out += u"\\n\n"_s;
        else
            out += u"\\x"_s + QString::number(u, 16).rightJustified(2, u'0');
    }
    return out;
}

// Every column of every row, as text; the message of a failed comparison names the first
// that differs.
QList<QStringList> rowTexts(const StyleTable &table)
{
    QList<QStringList> rows;
    for (const StyleRule &rule : table.rows()) {
        QStringList texts{rule.selector().toString()};
        for (const Field field : orvanta::model::allFields)
            texts.append(rule.field(field).toString());
        rows.append(texts);
    }
    return rows;
}

QString firstDifference(const QList<QStringList> &actual, const QList<QStringList> &expected)
{
    if (actual.size() != expected.size())
        return u"%1 rows read back, %2 expected"_s.arg(actual.size()).arg(expected.size());
    for (qsizetype row = 0; row < actual.size(); ++row) {
        for (qsizetype column = 0; column < actual[row].size(); ++column) {
            if (actual[row][column] != expected[row][column])
                return u"row %1 (%2), column %3:\n   actual: %4\n expected: %5"_s.arg(row + 1)
                    .arg(visible(expected[row][0]))
                    .arg(column + 1)
                    .arg(visible(actual[row][column]), visible(expected[row][column]));
        }
    }
    return u"the rows are equal"_s;
}

// The first line where two files differ, for the message of a failed comparison.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (qsizetype k = 0; k < std::max(a.size(), e.size()); ++k) {
        const QByteArray x = k < a.size() ? a[k] : QByteArray("<no line>");
        const QByteArray y = k < e.size() ? e[k] : QByteArray("<no line>");
        if (x != y)
            return u"line %1 differs:\n   actual: %2\n expected: %3"_s.arg(k + 1).arg(visible(x),
                                                                                      visible(y));
    }
    return u"the files are equal"_s;
}

// The rows and the additional text that a read of the written file must give. Every text
// that the editor lets through comes back unchanged, except: the four measure fields lose
// every "pt" (one pass over the text, as the reader removes them) and are normalised again
// by the table; the optional texts come back trimmed.
void expectedDocument(const StyleTable &written, const QString &additional, StyleTable &expected,
                      QString *expectedAdditional)
{
    for (const StyleRule &rule : written.rows()) {
        StyleRule fields = rule;
        for (const Field field : orvanta::model::allFields) {
            if (field == Field::FontFamily)
                continue;
            QString value = trimmedSpaces(rule.field(field).toString());
            if (isMeasureField(field))
                value.remove(u"pt"_s);
            fields.setField(field, value);
        }
        const SelectorParts parts = StyleTable::SplitSelector(rule.selector().toString());
        QVERIFY(expected.AddStyle(withSelector(fields, parts.htmlTag, parts.styleName)));
    }
    *expectedAdditional = additional;
}

bool holdsBeyondWindows1252(const GeneratedDocument &doc)
{
    const QString &high = windows1252High();
    auto beyond = [&](const QString &text) {
        for (QChar c : text) {
            if (c.unicode() >= 0x80 && !high.contains(c))
                return true;
        }
        return false;
    };
    if (beyond(doc.additional))
        return true;
    for (const GeneratedRule &r : doc.rules) {
        if (beyond(r.tag) || beyond(r.name))
            return true;
        for (const Field field : orvanta::model::allFields) {
            if (beyond(r.fields[field]))
                return true;
        }
    }
    return false;
}

// Every text of the document, as the dialogs hand them to the encoding question.
QStringList allTexts(const GeneratedDocument &doc)
{
    QStringList texts{doc.additional};
    for (const GeneratedRule &r : doc.rules) {
        texts << r.tag << r.name;
        for (const Field field : orvanta::model::allFields)
            texts << r.fields[field];
    }
    return texts;
}

} // namespace

class PropertyRoundTripTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    bool save(const StyleTable &table, DocumentState &doc, const QString &name, QByteArray *bytes)
    {
        // A new name, as Save As gives it: what stood there before is no concern.
        doc.strFilePath = m_dir.filePath(name);
        doc.onDisk = {};
        FakeWindowSystem windows;
        if (SaveStyleSheet(table, doc, windows) != SaveAnswer::Saved || !windows.messages.isEmpty())
            return false;
        *bytes = readBytes(doc.strFilePath);
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The seeds reach what the property is about; a generator that stopped producing one
    // of these would let the property pass without testing it.
    void seedsReachEveryKindOfText()
    {
        int empty = 0, duplicates = 0, beyond = 0, windowsHigh = 0, measurePt = 0, noFinalBreak = 0;
        int markerLines = 0, dottedTag = 0, selectorColons = 0, commentColons = 0, emptyFamily = 0;
        int blankEntry = 0, handEdited = 0;
        for (quint32 seed = 1; seed <= seedCount; ++seed) {
            const GeneratedDocument doc = Generator(seed).document();
            empty += doc.rules.isEmpty();
            beyond += holdsBeyondWindows1252(doc);
            windowsHigh += !holdsBeyondWindows1252(doc) && doc.reach != Reach::Ascii;
            noFinalBreak += !doc.additional.isEmpty() && !doc.additional.endsWith(u"\r\n"_s);
            markerLines += doc.additional.contains(StyleSheetFormat::endMarker);
            QStringList selectors;
            for (const GeneratedRule &r : doc.rules) {
                const QString selector = QString(r.tag + u'.' + r.name).toCaseFolded();
                duplicates += selectors.contains(selector);
                selectors.append(selector);
                dottedTag += r.tag.contains(u'.');
                selectorColons += r.tag.contains(u':') || r.name.contains(u':');
                commentColons += r.fields[Field::Comment].contains(u':');
                emptyFamily += r.fields[Field::FontFamily].isEmpty();
                blankEntry += r.fields[Field::FontFamily].contains(u", ,"_s) ||
                              r.fields[Field::FontFamily].startsWith(u',');
                handEdited += !fontWeights.contains(r.fields[Field::FontWeight]) ||
                              r.fields[Field::FontColor].startsWith(u' ');
                for (const Field field :
                     {Field::FontSize, Field::LineHeight, Field::LetterSpacing, Field::WordSpacing})
                    measurePt += r.fields[field].contains(u"pt"_s);
            }
        }
        const QList<std::pair<const char *, int>> counts{
            {"empty tables", empty},
            {"refused duplicates", duplicates},
            {"characters beyond Windows-1252", beyond},
            {"Windows-1252 files with high characters", windowsHigh},
            {"measures holding pt", measurePt},
            {"additional texts without a final break", noFinalBreak},
            {"End marker lines in the additional text", markerLines},
            {"tags holding a dot", dottedTag},
            {"colons in tag or name", selectorColons},
            {"colons in the comment", commentColons},
            {"empty font families", emptyFamily},
            {"blank font entries", blankEntry},
            {"texts from hand-edited files", handEdited},
        };
        for (const auto &[what, count] : counts)
            QVERIFY2(
                count >= 5,
                qPrintable(u"too few seeds with %1: %2"_s.arg(QLatin1StringView(what)).arg(count)));
    }

    void rulesAndAdditionalTextComeBack_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= seedCount; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void rulesAndAdditionalTextComeBack()
    {
        QFETCH(quint32, seed);
        const GeneratedDocument generated = Generator(seed).document();

        StyleTable table;
        for (const GeneratedRule &r : generated.rules)
            table.AddStyle(r.styleRule());
        if (generated.sortColumn > 0)
            table.SortByColumn(generated.sortColumn);
        DocumentState doc;
        doc.encoding = generated.encoding;
        doc.byteOrderMark = generated.byteOrderMark;
        doc.strAdditionalCSS = generated.additional;
        // The dialogs let in a character that the document's encoding lacks only after the
        // user's Yes to the encoding question.
        FakeWindowSystem windows;
        windows.answers = {MsgAnswer::Yes};
        QVERIFY(ConfirmEncoding(doc, windows, allTexts(generated)));

        QByteArray first;
        const auto report = qScopeGuard([&] {
            if (QTest::currentTestFailed())
                qInfo().noquote() << "seed" << seed << "wrote this file:\n" << visible(first);
        });
        QVERIFY(save(table, doc, u"first.css"_s, &first));

        StyleTable back;
        DocumentState backDoc;
        QVERIFY(LoadStyleSheet(doc.strFilePath, back, backDoc));
        QCOMPARE(backDoc.byteOrderMark,
                 doc.byteOrderMark && doc.encoding != FileEncoding::Windows1252);
        // The file reads back in the encoding it was saved in, unless Windows-1252 bytes
        // happen to read as UTF-8: the save keeps them, and the read decides what they are.
        const bool readAsUtf8 =
            doc.encoding == FileEncoding::Windows1252 && backDoc.encoding == FileEncoding::Utf8;
        if (!readAsUtf8)
            QCOMPARE(backDoc.encoding, doc.encoding);
        // Either way the bytes are the document's text in its encoding, as a copy in UTF-16
        // holds it.
        DocumentState wide;
        wide.encoding = FileEncoding::Utf16LE;
        wide.byteOrderMark = true;
        wide.lineEnd = doc.lineEnd;
        wide.finalLineBreak = doc.finalLineBreak;
        wide.strAdditionalCSS = doc.strAdditionalCSS;
        QVERIFY(WriteStyleSheetCopy(table, wide, m_dir.filePath(u"wide.css"_s)));
        const QString text = TextCodec::decodeFile(readBytes(m_dir.filePath(u"wide.css"_s)));
        if (doc.encoding == FileEncoding::Windows1252)
            QCOMPARE(visible(TextCodec::decodeWindows1252(first)), visible(text));
        else
            QCOMPARE(visible(TextCodec::decodeFile(first)), visible(text));

        StyleTable expected;
        QString expectedAdditional;
        expectedDocument(table, doc.strAdditionalCSS, expected, &expectedAdditional);
        if (QTest::currentTestFailed())
            return;
        const QList<QStringList> backRows = rowTexts(back);
        const QList<QStringList> expectedRows = rowTexts(expected);
        if (readAsUtf8) {
            // Read as other characters, two selectors may now be one ("\u00c3\u00a9" and
            // "\u00c3\u2030" read as e acute and E acute): then the second line moved.
            if (back.Count() != expected.Count())
                return;
        } else {
            QVERIFY2(backRows == expectedRows, qPrintable(firstDifference(backRows, expectedRows)));
            QCOMPARE(visible(backDoc.strAdditionalCSS), visible(expectedAdditional));
        }

        // The document read back saves as it was read: to the same bytes when the read
        // changed nothing, and otherwise to what the changed document gives.
        QByteArray second;
        QVERIFY(save(back, backDoc, u"second.css"_s, &second));
        const bool unchanged =
            expectedRows == rowTexts(table) && expectedAdditional == doc.strAdditionalCSS;
        QByteArray wanted = first;
        if (!unchanged) {
            DocumentState expectedDoc;
            expectedDoc.encoding = doc.encoding;
            expectedDoc.byteOrderMark = doc.byteOrderMark;
            expectedDoc.strAdditionalCSS = expectedAdditional;
            QVERIFY(save(expected, expectedDoc, u"expected.css"_s, &wanted));
        }
        QVERIFY2(second == wanted, qPrintable(firstDifference(second, wanted)));

        // The rows read back keep the bytes of the lines that the writer gives again, and
        // the save copied them: writing the same rules anew gives the same file.
        StyleTable anew;
        for (const StyleRule &rule : back.rows())
            anew.insertRow(anew.Count(), StyleRule(StyleRuleView(rule)));
        QByteArray writtenAnew;
        QVERIFY(save(anew, backDoc, u"anew.css"_s, &writtenAnew));
        QVERIFY2(second == writtenAnew, qPrintable(firstDifference(second, writtenAnew)));
    }
};

QTEST_GUILESS_MAIN(PropertyRoundTripTest)
#include "test_property_roundtrip.moc"

#include "checkcommand.h"

#include "documentstate.h"
#include "fontconfigcatalogue.h"
#include "layers.h"
#include "rulecheck.h"
#include "rulecheckmemo.h"
#include "rulecheckpool.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringView>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::cli {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

// The texts of this unit, translated in the context "CheckCommand".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(CheckCommand)
};

QString statusName(RuleCheck::FontEntry::Status status)
{
    switch (status) {
    case RuleCheck::FontEntry::Status::Installed:
        return QStringLiteral("installed");
    case RuleCheck::FontEntry::Status::Generic:
        return QStringLiteral("generic");
    case RuleCheck::FontEntry::Status::LookAlike:
        return QStringLiteral("look-alike");
    case RuleCheck::FontEntry::Status::Alias:
        return QStringLiteral("alias");
    case RuleCheck::FontEntry::Status::NoFace:
        return QStringLiteral("no-face");
    case RuleCheck::FontEntry::Status::Sheet:
        return QStringLiteral("sheet");
    case RuleCheck::FontEntry::Status::Missing:
        break;
    }
    return QStringLiteral("missing");
}

enum class Quoted { No, Yes };

// Appends text escaped as a JSON string escapes it: a backslash and every control character
// (a line break among them) as a backslash sequence, and a double quote where the text
// stands between quotes. The text report escapes its names so, to keep one finding a line.
void appendEscaped(QString &out, QStringView text, Quoted quoted)
{
    qsizetype plain = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        if (c >= 0x20 && c != u'\\' && (c != u'"' || quoted == Quoted::No))
            continue;
        out += text.sliced(plain, k - plain);
        plain = k + 1;
        switch (c) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        }
    }
    out += text.sliced(plain);
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text, Quoted::No);
    return out;
}

// Writes the report in JSON as it goes, rule by rule: building a document of objects
// first costs several times the check itself on a large sheet.
class JsonWriter
{
public:
    explicit JsonWriter(QTextStream &out) : m_stream(&out), m_out(m_own)
    {
        m_out.reserve(bufferSize + 4096);
    }
    // A writer of rules, into the caller's text, as the report's writer writes them: in a
    // file's array of rules, the first of them or a later one.
    JsonWriter(QString &rules, bool first) : m_out(rules), m_first{false, false, first} {}
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    void beginArray() { open(u'['); }
    void endArray() { close(u']'); }
    void beginObject() { open(u'{'); }
    void endObject()
    {
        close(u'}');
        spill();
    }

    // The name of the next member of an object.
    void key(QStringView name)
    {
        item();
        string(name);
        m_out += m_first.size() > linedDepth ? u":" : u": ";
        m_afterKey = true;
    }

    void value(QStringView text)
    {
        item();
        string(text);
    }
    void value(bool b)
    {
        item();
        m_out += b ? u"true" : u"false";
    }
    void value(int n)
    {
        item();
        m_out += QString::number(n);
    }
    // JSON has no infinity and no NaN: such a figure is no figure.
    void value(double d)
    {
        item();
        if (std::isfinite(d))
            m_out += QString::number(d, 'g', QLocale::FloatingPointShortest);
        else
            m_out += u"null";
    }
    void null()
    {
        item();
        m_out += u"null";
    }
    void textOrNull(const QString &text) { text.isEmpty() ? null() : value(QStringView(text)); }

    // Adds the rules that a writer of rules wrote, after those before them.
    void rules(const QString &text)
    {
        if (text.isEmpty())
            return;
        m_out += text;
        m_first.last() = false;
        spill();
    }

    // Ends the last line of the report and hands it all to the stream.
    void finish()
    {
        m_out += u'\n';
        flush();
    }

private:
    // Starts a value: after a key it follows on the key's line, else on a line of its own.
    void item()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_first.isEmpty()) {
            if (!m_first.last())
                m_out += u',';
            m_first.last() = false;
            newLine();
        }
    }
    void open(QChar bracket)
    {
        item();
        m_out += bracket;
        m_first.append(true);
    }
    void close(QChar bracket)
    {
        const bool empty = m_first.takeLast();
        if (!empty && m_first.size() < linedDepth)
            newLine();
        m_out += bracket;
    }
    // The files and their rules stand on lines of their own; a rule's own members follow
    // each other on its line, so that a report of many rules stays small and can be read
    // one rule per line.
    static constexpr qsizetype linedDepth = 3;

    void newLine()
    {
        if (m_first.size() > linedDepth)
            return;
        m_out += u'\n';
        for (qsizetype k = 0; k < m_first.size(); ++k)
            m_out += u"    ";
    }
    void string(QStringView text)
    {
        m_out += u'"';
        appendEscaped(m_out, text, Quoted::Yes);
        m_out += u'"';
    }

    static constexpr qsizetype bufferSize = 1 << 16;

    // Text goes to the stream in large pieces: a stream's every << costs more than the
    // character it writes.
    void flush()
    {
        if (!m_stream)
            return;
        *m_stream << m_out;
        // Keeps the buffer's memory, which clear() would give back.
        m_out.resize(0);
    }
    void spill()
    {
        if (m_out.size() > bufferSize)
            flush();
    }

    QTextStream *m_stream = nullptr;
    QString m_own;
    QString &m_out;
    // For each open array or object: whether it has no item yet.
    QList<bool> m_first;
    bool m_afterKey = false;
};

// Writes the text report in large pieces, as the JSON writer does.
class TextWriter
{
public:
    explicit TextWriter(QTextStream &out) : m_stream(out) { m_out.reserve(bufferSize + 4096); }
    ~TextWriter() { flush(); }
    TextWriter(const TextWriter &) = delete;
    TextWriter &operator=(const TextWriter &) = delete;

    // FILE:LINE: SELECTOR: PROPERTY: message
    static void appendFinding(QString &out, QStringView name, int line, QStringView selector,
                              QStringView property, QStringView message)
    {
        out += name;
        out += u':';
        out += QString::number(line);
        out += u": ";
        appendEscaped(out, selector, Quoted::No);
        out += u": ";
        out += property;
        out += u": ";
        out += message;
        out += u'\n';
    }
    void finding(QStringView name, int line, QStringView selector, QStringView property,
                 QStringView message)
    {
        appendFinding(m_out, name, line, selector, property, message);
        if (m_out.size() > bufferSize)
            flush();
    }
    // Findings that appendFinding wrote elsewhere.
    void findings(const QString &text)
    {
        m_out += text;
        if (m_out.size() > bufferSize)
            flush();
    }
    void flush()
    {
        m_stream << m_out;
        // Keeps the buffer's memory, which clear() would give back.
        m_out.resize(0);
    }

private:
    static constexpr qsizetype bufferSize = 1 << 16;

    QTextStream &m_stream;
    QString m_out;
};

void writeRule(JsonWriter &json, QStringView selector, int line, const RuleCheck::Result &r)
{
    json.beginObject();
    json.key(u"selector");
    json.value(selector);
    json.key(u"line");
    json.value(line);
    json.key(u"fonts");
    json.beginArray();
    for (const RuleCheck::FontEntry &f : r.fonts) {
        json.beginObject();
        json.key(u"name");
        json.value(QStringView(f.name));
        json.key(u"status");
        json.value(QStringView(statusName(f.status)));
        json.key(u"face");
        json.textOrNull(f.face);
        if (f.status == RuleCheck::FontEntry::Status::Sheet) {
            json.key(u"source");
            json.value(QStringView(f.source));
        }
        json.endObject();
    }
    json.endArray();
    json.key(u"used");
    json.textOrNull(r.used);
    json.key(u"fontSizePx");
    if (r.fontSizePx)
        json.value(*r.fontSizePx);
    else
        json.null();
    json.key(u"contrast");
    if (r.contrast) {
        json.beginObject();
        json.key(u"ratio");
        json.value(r.contrast->ratio);
        json.key(u"large");
        json.value(r.contrast->large);
        json.key(u"aa");
        json.value(r.contrast->aa);
        json.key(u"aaa");
        json.value(r.contrast->aaa);
        json.key(u"assumed");
        json.beginArray();
        for (const QString &property : r.contrast->assumed)
            json.value(QStringView(property));
        json.endArray();
        json.endObject();
    } else {
        json.null();
    }
    json.key(u"findings");
    json.beginArray();
    for (const RuleCheck::Finding &f : r.findings) {
        json.beginObject();
        json.key(u"property");
        json.value(QStringView(f.property));
        json.key(u"value");
        json.value(QStringView(f.value));
        json.key(u"message");
        json.value(QStringView(f.message));
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// The line in the file of a line of the additional text: the generated section stands
// between the text before it and the text after it. Nothing is known of a file whose
// section cannot be found in its bytes (UTF-16): the line stays as it is.
int fileLine(const QString &file, int additionalLine)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return additionalLine;
    int line = 0;
    int begin = 0;
    while (!in.atEnd()) {
        const QByteArray text = in.readLine().trimmed();
        ++line;
        if (!begin && text.startsWith("/**Begin Orvanta")) {
            begin = line;
        } else if (begin && text.startsWith("/**End Orvanta")) {
            return additionalLine < begin ? additionalLine : additionalLine + (line - begin + 1);
        }
    }
    return additionalLine;
}

void writeSheetFindings(JsonWriter &json, const QList<SheetFontLoader::Finding> &findings,
                        const QString &file)
{
    json.key(u"sheetFonts");
    json.beginArray();
    for (const SheetFontLoader::Finding &f : findings) {
        json.beginObject();
        json.key(u"sheet");
        json.value(QStringView(f.sheet.isEmpty() ? file : f.sheet));
        json.key(u"line");
        json.value(f.sheet.isEmpty() ? fileLine(file, f.line) : f.line);
        json.key(u"rule");
        json.value(f.property == u"@import" ? QStringView(u"@import") : QStringView(u"@font-face"));
        json.key(u"family");
        json.textOrNull(f.family);
        json.key(u"property");
        json.value(f.property == u"@import" ? QStringView(u"url") : QStringView(f.property));
        json.key(u"value");
        json.value(QStringView(f.value));
        json.key(u"message");
        json.value(QStringView(f.message));
        json.endObject();
    }
    json.endArray();
}

// Reads the file as Open does. A name that is not text (a byte of it is no UTF-8) names no
// file for Qt: the file is opened by the bytes of its name, and read through the name the
// system gives the open file.
orvanta::model::Outcome<LoadReport> loadFile(const QString &file, StyleTable &table,
                                             DocumentState &doc)
{
    if (CommandLine::isTextName(file))
        return LoadStyleSheet(file, table, doc, RuleLines::Noted, {}, LineBytes::Dropped);
    const int fd = ::open(CommandLine::nativeName(file).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return orvanta::model::Failure{errno == ENOENT || errno == ENOTDIR
                                           ? Text::tr("The file does not exist.")
                                           : qt_error_string(errno)};
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    const QString opened = QStringLiteral("/proc/self/fd/%1").arg(fd);
    struct stat named;
    struct stat open;
    if (::stat(QFile::encodeName(opened).constData(), &named) != 0 || ::fstat(fd, &open) != 0 ||
        named.st_dev != open.st_dev || named.st_ino != open.st_ino)
        return orvanta::model::Failure{CommandLine::unreadableName(file)};
    return LoadStyleSheet(opened, table, doc, RuleLines::Noted, {}, LineBytes::Dropped);
}

} // namespace

int runCheck(const QStringList &files, CheckFormat format, const FontCatalogue &fonts,
             QTextStream &out, QTextStream &err, FontPlatform *platform)
{
    bool unreadable = false;
    bool found = false;
    JsonWriter json(out);
    TextWriter text(out);
    if (format == CheckFormat::Json)
        json.beginArray();
    for (const QString &file : files) {
        StyleTable table;
        DocumentState doc;
        const QString shown = CommandLine::shownName(file);
        const orvanta::model::Outcome<LoadReport> loaded = loadFile(file, table, doc);
        if (!loaded) {
            err << Text::tr("%1: cannot be read: %2").arg(escaped(shown), loaded.reason()) << '\n';
            unreadable = true;
            continue;
        }
        const QString name = format == CheckFormat::Text ? escaped(shown) : QString();
        // The fonts of the sheet are loaded into Qt's font database. A text without "@"
        // holds no @font-face and no @import: nothing to load.
        std::unique_ptr<SheetFontLoader> loadedFonts;
        if (platform && doc.strAdditionalCSS.contains(u'@')) {
            loadedFonts = platform->sheetFonts(fonts);
            loadedFonts->load(doc.strAdditionalCSS, QFileInfo(file).absoluteFilePath());
        }
        const FontCatalogue &sheetFonts = loadedFonts ? *loadedFonts : fonts;
        // Rules repeat within a sheet; each file has fonts of its own.
        RuleCheck::Memo memo(sheetFonts);
        const QList<SheetFontLoader::Finding> sheetFindings =
            loadedFonts ? loadedFonts->findings() : QList<SheetFontLoader::Finding>();
        found = found || !sheetFindings.isEmpty();
        if (format == CheckFormat::Json) {
            json.beginObject();
            json.key(u"file");
            json.value(QStringView(shown));
            writeSheetFindings(json, sheetFindings, file);
            json.key(u"rules");
            json.beginArray();
        } else {
            text.flush();
            for (const SheetFontLoader::Finding &f : sheetFindings) {
                const bool import = f.property == u"@import";
                out << (f.sheet.isEmpty() ? name : escaped(f.sheet)) << ':'
                    << (f.sheet.isEmpty() ? fileLine(file, f.line) : f.line) << ": "
                    << (import ? "@import: url: " : "@font-face: src: ") << f.message << " ("
                    << escaped(f.value) << ")\n";
            }
        }
        // A large sheet is checked and its report written on several threads, up to a rule
        // that wants Qt's font database; the rest, and a small sheet, here.
        int first = 0;
        if (const int threads = RuleCheckPool::threadsFor(table)) {
            const QList<int> &lines = *loaded->ruleLines;
            const auto writeJson = [&table, &lines](QString &out, int row,
                                                    const RuleCheck::Result &r) {
                JsonWriter rules(out, row == 0);
                writeRule(rules, table.row(row).selector(), lines.value(row), r);
            };
            const auto writeText = [&table, &lines, &name](QString &out, int row,
                                                           const RuleCheck::Result &r) {
                for (const RuleCheck::Finding &f : r.findings)
                    TextWriter::appendFinding(out, name, lines.value(row),
                                              table.row(row).selector(), f.property, f.message);
            };
            first =
                RuleCheckPool::run(table, sheetFonts, threads,
                                   format == CheckFormat::Json ? RuleCheckPool::Format(writeJson)
                                                               : RuleCheckPool::Format(writeText),
                                   [&](const QString &written, bool anyFinding) {
                                       found = found || anyFinding;
                                       if (format == CheckFormat::Json)
                                           json.rules(written);
                                       else
                                           text.findings(written);
                                   });
        }
        for (int k = first; k < table.Count(); ++k) {
            const orvanta::model::StyleRule &rule = table.row(k);
            const int line = loaded->ruleLines->value(k);
            const RuleCheck::Result &result = memo.check(rule);
            found = found || !result.findings.isEmpty();
            if (format == CheckFormat::Json) {
                writeRule(json, rule.selector(), line, result);
                continue;
            }
            for (const RuleCheck::Finding &f : result.findings)
                text.finding(name, line, rule.selector(), f.property, f.message);
        }
        if (format == CheckFormat::Json) {
            json.endArray();
            json.endObject();
        }
    }
    if (format == CheckFormat::Json) {
        json.endArray();
        json.finish();
    }
    text.flush();
    out.flush();
    err.flush();
    if (unreadable)
        return CheckUnreadable;
    return found ? CheckFindings : CheckClean;
}

namespace {

// Qt's fonts, which the platform brings: the platform reads fontconfig too, and comes up
// once the catalogue's own reading of fontconfig has ended.
class AfterFontconfig : public FontPlatform
{
public:
    AfterFontconfig(const FontconfigCatalogue &fontconfig, FontPlatform *platform)
        : m_fontconfig(fontconfig), m_platform(platform)
    {
    }

    const FontCatalogue &database() override
    {
        m_fontconfig.waitForFontconfig();
        return m_platform->database();
    }
    std::unique_ptr<SheetFontLoader> sheetFonts(const FontCatalogue &installed) override
    {
        m_fontconfig.waitForFontconfig();
        return m_platform->sheetFonts(installed);
    }

private:
    const FontconfigCatalogue &m_fontconfig;
    FontPlatform *m_platform;
};

} // namespace

CommandLineCommand checkCommandLine()
{
    CommandLineCommand command(QCommandLineOption(
        QStringLiteral("check"),
        Text::tr("Check each FILE as Open reads it: the declarations a browser would drop, fonts "
                 "that this machine lacks, and text that is hard to read. Exit status 0 when no "
                 "rule has a finding, 1 when one has, 2 when a file cannot be read or the report "
                 "cannot be written.")));
    const QCommandLineOption format(
        QStringLiteral("format"),
        Text::tr("The form of the --check report: text (the default), one "
                 "line per finding, or json."),
        QStringLiteral("text|json"), QStringLiteral("text"));
    command.ownOptions = {format};
    command.minimumArguments = 1;
    command.maximumArguments = -1;
    command.argumentNames = QStringLiteral("FILE...");
    command.needsFonts = true;
    command.checkOptions = [format](const QCommandLineParser &line) {
        const QString value = line.value(format);
        return value == u"text" || value == u"json"
                   ? QString()
                   : Text::tr("--format takes text or json, not \"%1\".").arg(value);
    };
    command.runNeedingFonts = [format](const QCommandLineParser &line, const QStringList &files,
                                       QTextStream &out, QTextStream &err, FontPlatform *platform) {
        // Most sheets need fontconfig's answers only, which need no platform, and which an
        // earlier check may have kept.
        FontconfigAnswers answers(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                  QStringLiteral("/fontconfig-answers"));
        FontconfigCatalogue fonts(&answers);
        AfterFontconfig qtFonts(fonts, platform);
        if (platform) {
            fonts.setDatabase([&qtFonts]() -> const FontCatalogue & { return qtFonts.database(); });
        }
        // Without them, fontconfig reads its configuration while the first sheet is read.
        if (!answers.holdsAnswers())
            fonts.startFontconfig();
        const int status =
            runCheck(files, line.value(format) == u"json" ? CheckFormat::Json : CheckFormat::Text,
                     fonts, out, err, platform ? &qtFonts : nullptr);
        answers.save();
        return status;
    };
    return command;
}

} // namespace orvanta::cli

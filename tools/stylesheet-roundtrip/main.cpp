// Checks the style sheet format by hand and in scripts:
//   stylesheet-roundtrip IN [OUT]
// Reads IN as the Open command does and prints, in UTF-8, one line per row in table
// order (the selector and the eleven field texts, joined by TAB), then, after a
// successful read, "additional:", a TAB and the additional text. Every printed text is
// escaped: backslash as \\, TAB as \t, CR as \r, LF as \n. With OUT, the document read is
// written to OUT as the Save command writes it.
//
// Exit codes: 0 done; 1 the read failed ("load failed: " and the reason on standard error,
// after the rows read before the failure); 2 the write failed (the writer's message, with
// its reason, on standard error); 64 wrong usage.
#include "documentstate.h"
#include "savestylesheet.h"
#include "stylerule.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdio>
#include <optional>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

namespace {

enum ExitCode { Done = 0, LoadFailed = 1, SaveFailed = 2, Usage = 64 };

void writeTo(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The text with its escapes, the runs between two escaped characters appended whole.
void appendEscaped(QString &out, QStringView text)
{
    qsizetype run = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        QStringView escape;
        switch (text[k].unicode()) {
        case u'\\':
            escape = u"\\\\";
            break;
        case u'\t':
            escape = u"\\t";
            break;
        case u'\r':
            escape = u"\\r";
            break;
        case u'\n':
            escape = u"\\n";
            break;
        default:
            continue;
        }
        out += text.sliced(run, k - run);
        out += escape;
        run = k + 1;
    }
    out += text.sliced(run);
}

void printRows(const StyleTable &table)
{
    // The rows in blocks of about 128 KiB: each written at once, none held whole, and
    // little memory beside the document's.
    constexpr qsizetype block = 1 << 16;
    QString lines;
    lines.reserve(block + 4096);
    for (const orvanta::model::StyleRule &rule : table.rows()) {
        // The selector, then the fields in their order, as the list shows them.
        appendEscaped(lines, rule.selector());
        for (const orvanta::model::Field field : orvanta::model::allFields) {
            lines += u'\t';
            appendEscaped(lines, rule.field(field));
        }
        lines += u'\n';
        if (lines.size() >= block) {
            writeTo(stdout, lines);
            lines.clear();
        }
    }
    writeTo(stdout, lines);
}

int roundTrip(const QString &in, const std::optional<QString> &out)
{
    StyleTable table;
    DocumentState doc;
    const orvanta::model::Outcome<LoadReport> loaded = LoadStyleSheet(in, table, doc);
    printRows(table);
    if (!loaded) {
        std::fflush(stdout);
        writeTo(stderr, QStringLiteral("load failed: ") + loaded.reason() + u'\n');
        return LoadFailed;
    }
    QString line = QStringLiteral("additional:\t");
    appendEscaped(line, doc.strAdditionalCSS);
    line += u'\n';
    writeTo(stdout, line);
    std::fflush(stdout);
    if (!out)
        return Done;

    doc.strFilePath = *out;
    const orvanta::model::Outcome<WrittenFile> written = WriteStyleSheet(table, doc);
    if (written)
        return Done;
    writeTo(stderr, saveFailureMessage(written.failure()).text + u'\n');
    return SaveFailed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        writeTo(stderr, QStringLiteral("usage: stylesheet-roundtrip IN [OUT]\n"));
        return Usage;
    }
    return roundTrip(args.at(1), args.size() == 3 ? std::optional(args.at(2)) : std::nullopt);
}

#include "checkcommand.h"

#include "documentstate.h"
#include "rulecheck.h"
#include "stylesheet.h"
#include "styletable.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CheckCommand", text);
}

QString statusName(RuleCheck::FontEntry::Status status)
{
    switch (status) {
    case RuleCheck::FontEntry::Status::Installed:
        return QStringLiteral("installed");
    case RuleCheck::FontEntry::Status::Generic:
        return QStringLiteral("generic");
    case RuleCheck::FontEntry::Status::Missing:
        break;
    }
    return QStringLiteral("missing");
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject ruleObject(QStringView selector, int line, const RuleCheck::Result &r)
{
    QJsonArray fonts;
    for (const RuleCheck::FontEntry &f : r.fonts)
        fonts.append(QJsonObject{{QStringLiteral("name"), f.name},
                                 {QStringLiteral("status"), statusName(f.status)},
                                 {QStringLiteral("face"), textOrNull(f.face)}});
    QJsonValue contrast(QJsonValue::Null);
    if (r.contrast)
        contrast = QJsonObject{
            {QStringLiteral("ratio"), r.contrast->ratio},
            {QStringLiteral("large"), r.contrast->large},
            {QStringLiteral("aa"), r.contrast->aa},
            {QStringLiteral("aaa"), r.contrast->aaa},
            {QStringLiteral("assumed"), QJsonArray::fromStringList(r.contrast->assumed)}};
    QJsonArray findings;
    for (const RuleCheck::Finding &f : r.findings)
        findings.append(QJsonObject{{QStringLiteral("property"), f.property},
                                    {QStringLiteral("value"), f.value},
                                    {QStringLiteral("message"), f.message}});
    return QJsonObject{
        {QStringLiteral("selector"), selector.toString()},
        {QStringLiteral("line"), line},
        {QStringLiteral("fonts"), fonts},
        {QStringLiteral("used"), textOrNull(r.used)},
        {QStringLiteral("fontSizePx"),
         r.fontSizePx ? QJsonValue(*r.fontSizePx) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("contrast"), contrast},
        {QStringLiteral("findings"), findings},
    };
}

} // namespace

int runCheck(const QStringList &files, CheckFormat format, const FontCatalogue &fonts,
             QTextStream &out, QTextStream &err)
{
    bool unreadable = false;
    bool found = false;
    QJsonArray documents;
    for (const QString &file : files) {
        StyleTable table;
        DocumentState doc;
        LoadReport report;
        report.ruleLines.emplace();
        if (!LoadStyleSheet(file, table, doc, &report)) {
            err << tr("%1: cannot be read: %2").arg(file, report.failure) << '\n';
            unreadable = true;
            continue;
        }
        QJsonArray rules;
        for (int k = 0; k < table.Count(); ++k) {
            const orvanta::StyleRule &rule = table.row(k);
            const int line = report.ruleLines->value(k);
            const RuleCheck::Result result = RuleCheck::check(rule, fonts);
            found = found || !result.findings.isEmpty();
            if (format == CheckFormat::Json) {
                rules.append(ruleObject(rule.selector(), line, result));
                continue;
            }
            for (const RuleCheck::Finding &f : result.findings)
                out << file << ':' << line << ": " << rule.selector() << ": " << f.property << ": "
                    << f.message << '\n';
        }
        if (format == CheckFormat::Json)
            documents.append(
                QJsonObject{{QStringLiteral("file"), file}, {QStringLiteral("rules"), rules}});
    }
    if (format == CheckFormat::Json)
        out << QString::fromUtf8(QJsonDocument(documents).toJson(QJsonDocument::Indented));
    out.flush();
    err.flush();
    if (unreadable)
        return CheckUnreadable;
    return found ? CheckFindings : CheckClean;
}

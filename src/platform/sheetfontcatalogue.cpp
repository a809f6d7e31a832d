/*
 * Loads the fonts that a style sheet's @font-face rules name and answers font questions with them
 * ahead of the installed ones. load() has the text parsed by SheetFonts, then loadSheet() walks
 * its rules and imports, and loadFace() tries each rule's sources in order until one gives a face.
 * Sources that fail leave findings, apart from those passed over for their format hints. Lookups
 * go through matchFace() and fall back to the installed catalogue. Fonts added to Qt's database
 * are known by their ids in the list of faces, and clear() takes them out again.
 */
#include "sheetfontcatalogue.h"

#include "layers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QUrl>

#include <optional>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

namespace {

// The texts of this unit, translated in the context "SheetFonts".
class Text
{
    // Gives tr() to the free functions below, which have no QObject to borrow it from.
    Q_DECLARE_TR_FUNCTIONS(SheetFonts)
};

// Where an address of the sheet leads.
struct Place
{
    // Only File comes with a path in the member below; for Data the caller goes back to the
    // address itself.
    enum class Kind { File, Data, Remote, Nowhere };
    Kind kind = Kind::Nowhere;
    QString file;
};

// Sorts an address by where it leads, without touching the disk. The folder is that of the sheet
// holding the address, empty for a document without a path; a relative address then leads nowhere,
// while "/fonts/a.ttf" still names a file.
Place placeOf(const QString &address, const QString &folder)
{
    const QString trimmed = address.trimmed();
    // Told by its start alone, before QUrl has to parse what may be megabytes of text.
    if (trimmed.startsWith(u"data:", Qt::CaseInsensitive))
        return {Place::Kind::Data, {}};
    const QUrl url(trimmed);
    if (!url.isValid())
        return {};
    if (!url.scheme().isEmpty() && url.scheme().compare(u"file", Qt::CaseInsensitive) != 0)
        return {Place::Kind::Remote, {}};
    QUrl resolved = url;
    if (url.isRelative()) {
        if (folder.isEmpty() && !trimmed.startsWith(u'/'))
            return {};
        // The slash at the end matters: against "/docs" the address "a.ttf" would resolve to
        // "/a.ttf", against "/docs/" it gives "/docs/a.ttf".
        resolved = QUrl::fromLocalFile(folder.isEmpty() ? QStringLiteral("/") : folder + u'/')
                       .resolved(url);
    }
    // "//host/a.ttf" has no scheme and so passes the test above, but it names another machine, as
    // does a file: address with a host.
    if (!resolved.host().isEmpty())
        return {Place::Kind::Remote, {}};
    return {Place::Kind::File, resolved.toLocalFile()};
}

// The bytes of a data: address; nothing when it is not one or is larger than the largest
// font read.
std::optional<QByteArray> dataOf(const QString &address, bool *tooLarge)
{
    *tooLarge = false;
    const QString trimmed = address.trimmed();
    const qsizetype comma = trimmed.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QStringView meta = QStringView(trimmed).first(comma);
    const bool base64 = meta.endsWith(u";base64", Qt::CaseInsensitive);
    // Base 64 takes four characters for three bytes.
    if ((trimmed.size() - comma - 1) / (base64 ? 4 : 1) * (base64 ? 3 : 1) >
        SheetFontCatalogue::largestFont) {
        *tooLarge = true;
        // Refused by the length of the text, before anything is decoded: 100,000,000 characters of
        // base 64 count as 75,000,000 bytes, over the limit of 67,108,864.
        return std::nullopt;
    }
    // Percent signs are undone first, since base 64 may itself be escaped, as "%3D" for "=".
    const QByteArray payload =
        QByteArray::fromPercentEncoding(QStringView(trimmed).sliced(comma + 1).toLatin1());
    if (!base64)
        return payload;
    // Without the abort option Qt skips characters that are not base 64 and hands back damaged
    // bytes as if they were good.
    auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// The kind of font file its first bytes say; empty when they are no font's.
QString fontKind(const QByteArray &bytes)
{
    // A TrueType or OpenType file opens with a table of 12 bytes, so anything shorter cannot be
    // one.
    if (bytes.size() < 12)
        return {};
    // The length is given because the signature starts with a zero byte, at which a plain string
    // would end.
    if (bytes.startsWith(QByteArrayView("\x00\x01\x00\x00", 4)) || bytes.startsWith("true"))
        return QStringLiteral("TrueType");
    if (bytes.startsWith("OTTO"))
        return QStringLiteral("OpenType");
    if (bytes.startsWith("wOFF"))
        return QStringLiteral("WOFF");
    if (bytes.startsWith("wOF2"))
        return QStringLiteral("WOFF2");
    if (bytes.startsWith("ttcf"))
        return QStringLiteral("TrueType collection");
    return {};
}

// The formats a browser loads; an entry whose hints name none of them it passes over.
bool browserLoads(const QStringList &formats)
{
    static const QStringList known = {
        QStringLiteral("woff"),
        QStringLiteral("woff2"),
        QStringLiteral("truetype"),
        QStringLiteral("opentype"),
        QStringLiteral("woff-variations"),
        QStringLiteral("woff2-variations"),
        QStringLiteral("truetype-variations"),
        QStringLiteral("opentype-variations"),
        QStringLiteral("collection"),
    };
    // Without hints the source is tried, and its bytes decide. With hints one known name is
    // enough: "svg" with "woff" passes, "svg" alone does not.
    if (formats.isEmpty())
        return true;
    for (const QString &format : formats)
        if (known.contains(format))
            return true;
    return false;
}

// A data: address as a finding shows it: its start only.
QString shownAddress(const QString &address)
{
    constexpr qsizetype longest = 60;
    // An address of 60 characters is shown whole; one of 61 loses its last to the ellipsis.
    return address.size() > longest ? address.first(longest) + u'…' : address;
}

// The file read whole, or why not.
std::optional<QByteArray> readFile(const QString &path, qsizetype largest, QString *why)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *why = Text::tr("The file %1 does not exist.").arg(path);
        return std::nullopt;
    }
    if (info.isDir()) {
        *why = Text::tr("%1 is a folder, not a file.").arg(path);
        return std::nullopt;
    }
    // Spares opening a file that is plainly too large. The shift turns bytes into MiB: 67,108,864
    // >> 20 is 64.
    if (info.size() > largest) {
        *why = Text::tr("The file %1 is larger than %2 MiB.").arg(path).arg(largest >> 20);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = Text::tr("The file %1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // A file that grew since, or a device that never ends, is cut off past the limit.
    QByteArray bytes = file.read(largest + 1);
    // The one byte asked for beyond the limit tells the two cases apart: a file of exactly the
    // limit is accepted, a longer one shows itself here.
    if (bytes.size() > largest) {
        *why = Text::tr("The file %1 is larger than %2 MiB.").arg(path).arg(largest >> 20);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

SheetFontCatalogue::SheetFontCatalogue(const FontCatalogue &installed) : m_installed(installed) {}

SheetFontCatalogue::~SheetFontCatalogue()
{
    // Application fonts belong to the whole program and would outlast this object.
    clear();
}

void SheetFontCatalogue::clear()
{
    // The ids are held only in this list, so the fonts must go before it is emptied. A local()
    // face has -1 and stays, being the machine's own.
    for (const LoadedFace &face : std::as_const(m_faces))
        if (face.id >= 0)
            QFontDatabase::removeApplicationFont(face.id);
    m_faces.clear();
    m_findings.clear();
    m_css.clear();
    m_documentPath.clear();
    m_loaded = false;
}

bool SheetFontCatalogue::load(const QString &css, const QString &documentPath)
{
    // The same text at the same path keeps what is loaded, even if a font file or imported sheet
    // has changed on disk since; clear() makes the next call read again.
    if (m_loaded && css == m_css && documentPath == m_documentPath)
        return false;
    const bool had = !m_faces.isEmpty();
    clear();
    m_loaded = true;
    m_css = css;
    m_documentPath = documentPath;
    const QString folder =
        documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absolutePath();
    loadSheet(css, folder, QString(), true);
    // True when there were faces before or are some now, even if they are the same ones. A load
    // that changes only the findings gives false.
    return had || !m_faces.isEmpty();
}

// Handles one sheet: its skipped rules, its faces, then its imports. An empty sheet name in the
// findings stands for the document's own text. Faces of the sheet itself therefore stand in the
// list before those of the sheets it imports.
void SheetFontCatalogue::loadSheet(const QString &css, const QString &folder, const QString &sheet,
                                   bool top)
{
    const SheetFonts::Sheet read = SheetFonts::read(css);
    for (int line : read.skippedLines)
        m_findings.append(
            Finding{sheet,
                    line,
                    {},
                    QStringLiteral("@font-face"),
                    {},
                    Text::tr("A browser skips this rule: it names no family, or no source "
                             "that a browser reads.")});
    for (const SheetFonts::Face &face : read.faces)
        loadFace(face, folder, sheet);
    // One level deep: the sheets of an imported sheet are not read.
    if (!top)
        return;
    for (const SheetFonts::Import &import : read.imports) {
        const Place place = placeOf(import.address, folder);
        Finding finding{sheet, import.line, {}, QStringLiteral("@import"), import.address, {}};
        if (place.kind == Place::Kind::Remote) {
            finding.message = Text::tr("The fonts of a remote sheet are not fetched.");
        } else if (place.kind != Place::Kind::File) {
            finding.message =
                folder.isEmpty()
                    ? Text::tr("The sheet is not saved yet: its relative addresses lead nowhere.")
                    : Text::tr("The fonts of this sheet are not read.");
        } else {
            QString why;
            if (const std::optional<QByteArray> bytes = readFile(place.file, largestFont, &why)) {
                // Relative addresses in an imported sheet count from that sheet's folder, not the
                // document's. The false stops the recursion after this level.
                loadSheet(QString::fromUtf8(*bytes), QFileInfo(place.file).absolutePath(),
                          place.file, false);
                // The imported sheet has added findings of its own, so the one prepared for the
                // import is dropped.
                continue;
            }
            finding.message = why;
        }
        m_findings.append(std::move(finding));
    }
}

// Adds at most one face for the rule. A rule none of whose sources loads adds none, so its family
// is then looked up among the installed ones.
void SheetFontCatalogue::loadFace(const SheetFonts::Face &rule, const QString &folder,
                                  const QString &sheet)
{
    // Notes why a source was passed over. The finding stays even when a later source of the same
    // rule loads.
    const auto found = [&](const SheetFonts::Source &source, const QString &message) {
        m_findings.append(Finding{sheet, rule.line, rule.family, QStringLiteral("src"),
                                  shownAddress(source.address), message});
    };
    // The first source that loads wins, as in a browser.
    for (const SheetFonts::Source &source : rule.sources) {
        if (source.kind == SheetFonts::Source::Kind::Local) {
            // Asks the installed catalogue rather than this one, so that local() cannot be met by
            // a family that another rule has brought.
            const QString installed = m_installed.installedFamily(source.address);
            if (installed.isEmpty()) {
                found(source, Text::tr("No font of that name is installed here."));
                continue;
            }
            m_faces.append(
                LoadedFace{rule, QStringLiteral("local(%1)").arg(source.address), installed, -1});
            return;
        }
        // A source in a format that browsers pass over is no mistake in the sheet, so it leaves no
        // finding.
        if (!browserLoads(source.formats))
            continue;
        const Place place = placeOf(source.address, folder);
        std::optional<QByteArray> bytes;
        QString shown;
        switch (place.kind) {
        case Place::Kind::Remote:
            found(source, Text::tr("A remote font is not fetched."));
            // Inside the switch, continue goes on to the rule's next source, while break leads on
            // to the bytes just read.
            continue;
        case Place::Kind::Nowhere:
            found(source,
                  folder.isEmpty()
                      ? Text::tr("The sheet is not saved yet: its relative addresses lead nowhere.")
                      : Text::tr("The address cannot be read."));
            continue;
        case Place::Kind::Data: {
            bool tooLarge = false;
            bytes = dataOf(source.address, &tooLarge);
            if (!bytes) {
                found(source,
                      tooLarge ? Text::tr("The font is larger than %1 MiB.").arg(largestFont >> 20)
                               : Text::tr("The data: address cannot be read."));
                continue;
            }
            shown = QStringLiteral("data:");
            break;
        }
        case Place::Kind::File: {
            QString why;
            bytes = readFile(place.file, largestFont, &why);
            if (!bytes) {
                found(source, why);
                continue;
            }
            shown = place.file;
            break;
        }
        }
        // The bytes are present here: each case either filled them or went on to the next source.
        const QString kind = fontKind(*bytes);
        if (kind.isEmpty()) {
            found(source, Text::tr("This is not a font file."));
            continue;
        }
        // The installed families are read before the first font of a sheet joins them, so
        // that a family dropped with its sheet is not taken for an installed one.
        m_installed.screenFamilies();
        // Only FreeType reads the file, as only the browser's font library would.
        const int id = QFontDatabase::addApplicationFontFromData(*bytes);
        // This is the name written inside the font, which need not be the rule's: a rule for
        // "Body" may load a font that calls itself "Text Serif", and Qt knows it only by the
        // latter. Of several families in one file the first is taken.
        const QString family =
            id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
        if (family.isEmpty()) {
            // Qt took the font but names no family for it. It is removed at once, since its id is
            // kept nowhere and clear() could not find it.
            if (id >= 0)
                QFontDatabase::removeApplicationFont(id);
            found(source, Text::tr("%1 fonts cannot be read here.").arg(kind));
            continue;
        }
        m_faces.append(LoadedFace{rule, shown, family, id});
        return;
    }
}

// Picks among the loaded faces of one family the one that suits the request. The match is written
// only if the family has a face, so callers read it only after a non-null result. The pointer
// leads into the list of faces and holds until the next load() or clear().
const SheetFontCatalogue::LoadedFace *
SheetFontCatalogue::matchFace(QStringView family, const SheetFonts::Request &request,
                              SheetFonts::Match *match) const
{
    // The two lists run in step, so the index that match() gives for a rule finds its face. With
    // faces A, B, A and a request for A, index 1 means the third face.
    QList<SheetFonts::Face> rules;
    QList<const LoadedFace *> loaded;
    for (const LoadedFace &face : m_faces) {
        if (SheetFonts::sameFamily(face.rule.family, family)) {
            rules.append(face.rule);
            loaded.append(&face);
        }
    }
    if (loaded.isEmpty())
        return nullptr;
    *match = SheetFonts::match(rules, request);
    return match->face < 0 ? nullptr : loaded[match->face];
}

QString SheetFontCatalogue::installedFamily(QStringView name) const
{
    SheetFonts::Match match;
    // The question carries no weight or style, so a default request picks the face.
    if (const LoadedFace *face = matchFace(name, SheetFonts::Request{}, &match))
        return face->platformFamily;
    return m_installed.installedFamily(name);
}

QStringList SheetFontCatalogue::screenFamilies() const
{
    // Families of the sheet are not mixed in; sheetFamilies() lists them.
    return m_installed.screenFamilies();
}

QString SheetFontCatalogue::genericFace(QStringView generic) const
{
    return m_installed.genericFace(generic);
}

FontCatalogue::FaceMatch SheetFontCatalogue::matchFamily(QStringView name) const
{
    SheetFonts::Match match;
    // A family of the sheet counts as found by its own name, though the face returned bears the
    // platform's name for it.
    if (const LoadedFace *face = matchFace(name, SheetFonts::Request{}, &match))
        return {FaceMatch::Kind::Named, face->platformFamily};
    return m_installed.matchFamily(name);
}

QString SheetFontCatalogue::systemFace() const
{
    return m_installed.systemFace();
}

std::optional<FaceMetrics> SheetFontCatalogue::faceMetrics(QStringView face) const
{
    // The rules are not searched: a loaded font stands in Qt's database under its platform family,
    // where a catalogue that measures through Qt, as QtFontCatalogue does, can find it.
    return m_installed.faceMetrics(face);
}

std::optional<FontCatalogue::SheetFace>
SheetFontCatalogue::sheetFace(QStringView family, const SheetFonts::Request &request) const
{
    SheetFonts::Match match;
    const LoadedFace *face = matchFace(family, request, &match);
    if (!face)
        return std::nullopt;
    // Synthetic bold and italic come from this request's match, the weight range from the rule
    // itself.
    return SheetFace{face->platformFamily,  face->source,         match.syntheticBold,
                     match.syntheticItalic, face->rule.weightMin, face->rule.weightMax};
}

// A family with several faces, such as a regular and a bold one, is listed once, spelled as in the
// first rule that loaded.
QStringList SheetFontCatalogue::sheetFamilies() const
{
    QStringList families;
    for (const LoadedFace &face : m_faces) {
        bool known = false;
        for (const QString &f : std::as_const(families))
            known = known || SheetFonts::sameFamily(f, face.rule.family);
        if (!known)
            families.append(face.rule.family);
    }
    return families;
}

} // namespace orvanta::platform

/*
 * Resolves a CSS font list to the faces Chromium on Linux would draw it with. familyEntries turns
 * a declaration's value into entries, and drawnFaces asks the catalogue about each one, through
 * genericFace for generic families and familyFace for named ones. The first entry with a face
 * decides the drawn face, and a list without one falls back on a default. No state is kept between
 * calls; the answers depend only on the arguments and the catalogue.
 */
#include "drawnfaces.h"

#include "csstokens.h"
#include "layers.h"

namespace orvanta::css {

using namespace orvanta::model;

namespace {

using Match = FontCatalogue::FaceMatch;

// The family Chromium tries when a family of one of these names has no face.
QStringView otherName(QStringView name)
{
    // Each pair is read in both directions: "times new roman" gives "Times", and "Times" gives
    // "Times New Roman".
    static constexpr std::pair<QStringView, QStringView> pairs[] = {
        {u"Courier", u"Courier New"},
        {u"Times", u"Times New Roman"},
        {u"Arial", u"Helvetica"},
    };
    for (const auto &[a, b] : pairs) {
        if (name.compare(a, Qt::CaseInsensitive) == 0)
            return b;
        if (name.compare(b, Qt::CaseInsensitive) == 0)
            return a;
    }
    return {};
}

// The name itself goes first. A face found under the other name is reported as LookAlike whatever
// kind the catalogue gave it: "Arial" with only Helvetica installed gives {LookAlike,
// "Helvetica"}.
Match familyFace(QStringView name, const FontCatalogue &fonts)
{
    const Match match = fonts.matchFamily(name);
    if (match.kind != Match::Kind::None)
        return match;
    if (const QStringView other = otherName(name); !other.isEmpty()) {
        // This asks the catalogue directly; calling familyFace here would bounce between the two
        // names without end when neither has a face.
        const Match stand = fonts.matchFamily(other);
        if (stand.kind != Match::Kind::None)
            return {Match::Kind::LookAlike, stand.face};
    }
    return {};
}

// The face of a generic family as Chromium's default settings on Linux name it; empty
// for the generics it has no face for (emoji, fangsong, the ui- families).
QString genericFace(QStringView generic, const FontCatalogue &fonts)
{
    // The comparisons are case-sensitive, so the keyword must arrive in lower case, as drawnFaces
    // passes it.
    if (generic == u"system-ui")
        return fonts.systemFace();
    if (generic == u"serif") {
        const Match times = familyFace(u"Times New Roman", fonts);
        return times.kind != Match::Kind::None ? times.face : fonts.matchFamily(u"serif").face;
    }
    if (generic == u"sans-serif") {
        const Match arial = familyFace(u"Arial", fonts);
        return arial.kind != Match::Kind::None ? arial.face : fonts.matchFamily(u"sans").face;
    }
    static constexpr std::pair<QStringView, QStringView> named[] = {
        {u"monospace", u"Monospace"},
        {u"cursive", u"Comic Sans MS"},
        {u"fantasy", u"Impact"},
        {u"math", u"Latin Modern Math"},
    };
    for (const auto &[keyword, family] : named) {
        if (generic == keyword)
            return familyFace(family, fonts).face;
    }
    return {};
}

DrawnEntry::How how(Match::Kind kind)
{
    switch (kind) {
    case Match::Kind::Named:
        return DrawnEntry::How::Installed;
    case Match::Kind::LookAlike:
        return DrawnEntry::How::LookAlike;
    case Match::Kind::Alias:
        return DrawnEntry::How::Alias;
    case Match::Kind::None:
        break;
    }
    return DrawnEntry::How::Missing;
}

} // namespace

QList<CssValues::FamilyEntry> familyEntries(QStringView value)
{
    const QStringView v = CssValues::withoutImportant(value);
    if (v.contains(u"var(", Qt::CaseInsensitive) || v.contains(u"env(", Qt::CaseInsensitive))
        return {};
    CssTokens::Tokens t;
    // A longer value that merely contains such a keyword is still read as a list.
    if (!CssTokens::tokenize(v, t) && t.size() == 1 && CssTokens::isCssWideKeyword(t[0]))
        return {};
    return CssValues::fontFamilyEntries(v);
}

DrawnFaces drawnFaces(const QList<CssValues::FamilyEntry> &entries, const FontCatalogue &fonts)
{
    DrawnFaces drawn;
    // Chromium falls back on a sans face instead of its standard one for such a list.
    bool asksSans = false;
    drawn.entries.reserve(entries.size());
    for (const CssValues::FamilyEntry &entry : entries) {
        DrawnEntry e{entry.name, DrawnEntry::How::Missing, {}};
        // Chromium takes a family named system-ui, quoted or not, as the generic.
        const bool system = entry.name.compare(u"system-ui", Qt::CaseInsensitive) == 0;
        if (entry.generic || system) {
            const QString keyword = entry.name.toLower();
            asksSans = asksSans || keyword == u"sans-serif" || keyword == u"cursive" ||
                       keyword == u"fantasy";
            e.face = genericFace(keyword, fonts);
            e.how = e.face.isEmpty() ? DrawnEntry::How::NoFace : DrawnEntry::How::Generic;
            // A quoted "System-UI" is resolved like the generic but keeps the list's spelling, as
            // it is a family name.
            if (entry.generic)
                e.name = keyword;
        } else {
            const Match match = familyFace(entry.name, fonts);
            e.how = how(match.kind);
            e.face = match.face;
        }
        // Later entries are still resolved, so that each gets its own result, but they no longer
        // change the drawn face.
        if (!drawn.fromList && !e.face.isEmpty()) {
            drawn.face = e.face;
            drawn.fromList = true;
        }
        drawn.entries.append(std::move(e));
    }
    if (!drawn.fromList) {
        // This default comes first even when asksSans is set; the flag only chooses between the
        // sans alias and the system face once neither Times New Roman nor Times is found.
        const Match standard = familyFace(u"Times New Roman", fonts);
        if (standard.kind != Match::Kind::None)
            drawn.face = standard.face;
        else
            drawn.face = asksSans ? fonts.matchFamily(u"sans").face : fonts.systemFace();
    }
    return drawn;
}

} // namespace orvanta::css

#include "fontconfigcatalogue.h"
#include "drawnfaces.h"
#include "layers.h"

#include <QCoreApplication>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <unistd.h>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

FontconfigStart::FontconfigStart() : m_thread([] { FcInit(); }) {}

void FontconfigStart::release()
{
    wait();
    FcConfigDestroy(FcConfigGetCurrent());
}

FontconfigCatalogue::~FontconfigCatalogue()
{
    waitForFontconfig();
    // Qt's font database releases fontconfig's configuration when the platform ends; a
    // program without the platform has only this catalogue to do it.
    const QCoreApplication *app = QCoreApplication::instance();
    if ((m_askedFontconfig || m_fontconfigStart) && !(app && app->inherits("QGuiApplication")))
        FcConfigDestroy(FcConfigGetCurrent());
}

void FontconfigCatalogue::startFontconfig()
{
    if (m_fontconfigStart || m_askedFontconfig)
        return;
    m_fontconfigStart.emplace();
}

void FontconfigCatalogue::waitForFontconfig() const
{
    if (m_fontconfigStart)
        m_fontconfigStart->wait();
}

const FontCatalogue *FontconfigCatalogue::database() const
{
    if (!m_database && m_bringDatabase) {
        // Qt's font database reads fontconfig too.
        waitForFontconfig();
        const std::function<const FontCatalogue &()> bring = std::move(m_bringDatabase);
        m_bringDatabase = nullptr;
        m_database = &bring();
    }
    return m_database;
}

QString FontconfigCatalogue::installedFamily(QStringView name) const
{
    const FontCatalogue *qt = database();
    return qt ? qt->installedFamily(name) : QString();
}

QStringList FontconfigCatalogue::screenFamilies() const
{
    const FontCatalogue *qt = database();
    return qt ? qt->screenFamilies() : QStringList();
}

std::optional<FaceMetrics> FontconfigCatalogue::faceMetrics(QStringView face) const
{
    const FontCatalogue *qt = database();
    return qt ? qt->faceMetrics(face) : std::nullopt;
}

QString FontconfigCatalogue::genericFace(QStringView generic) const
{
    const QString keyword = generic.toString().toLower();
    if (const auto known = m_generics.constFind(keyword); known != m_generics.constEnd())
        return *known;
    QString face;
    if (isGenericFamily(keyword))
        face = drawnFaces({CssValues::FamilyEntry{keyword, true}}, *this).entries.first().face;
    m_generics.insert(keyword, face);
    return face;
}

namespace {

struct PatternDeleter
{
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};

QString familyOf(FcPattern *pattern, int id)
{
    FcChar8 *family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, id, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(family));
}

// A face whose file the browser can read.
bool readable(FcPattern *pattern)
{
    FcChar8 *file = nullptr;
    return FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch &&
           ::access(reinterpret_cast<const char *>(file), R_OK) == 0;
}

// A face the browser can draw with: TrueType or CFF. It takes the first face it can read,
// and has none when that is of another format (Type 1).
bool drawable(FcPattern *pattern)
{
    FcChar8 *format = nullptr;
    if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch)
        return true;
    const QByteArrayView f(reinterpret_cast<const char *>(format));
    return f == "TrueType" || f == "CFF";
}

// The names for which the browser takes whatever fontconfig gives: its own aliases, and no
// name at all.
bool takesAnyFace(QStringView name)
{
    return name.isEmpty() || name.compare(u"sans", Qt::CaseInsensitive) == 0 ||
           name.compare(u"serif", Qt::CaseInsensitive) == 0 ||
           name.compare(u"monospace", Qt::CaseInsensitive) == 0;
}

// fontconfig's answer for a family as the browser asks for it: the regular, upright,
// scalable face.
FontCatalogue::FaceMatch askFontconfig(const QString &name, const QByteArray &utf8)
{
    using Match = FontCatalogue::FaceMatch;
    if (!FcInit())
        return {};
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!name.isEmpty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(utf8.constData()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    // The family the configuration asks for first, which may stand in for the name.
    const QString configured = familyOf(pattern.get(), 0);
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetDeleter> set(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!set)
        return {};
    FcPattern *face = nullptr;
    for (int i = 0; i < set->nfont && !face; ++i) {
        if (readable(set->fonts[i]))
            face = set->fonts[i];
    }
    if (!face || !drawable(face))
        return {};
    if (takesAnyFace(name))
        return {name.isEmpty() ? Match::Kind::Named : Match::Kind::Alias, familyOf(face, 0)};
    QString standIn;
    for (int id = 0;; ++id) {
        const QString family = familyOf(face, id);
        if (family.isEmpty())
            break;
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return {Match::Kind::Named, family};
        if (standIn.isEmpty() && (family.compare(configured, Qt::CaseInsensitive) == 0 ||
                                  FontconfigCatalogue::isMetricCompatible(name, family)))
            standIn = family;
    }
    if (standIn.isEmpty())
        return {};
    return {Match::Kind::LookAlike, standIn};
}

} // namespace

FontCatalogue::FaceMatch FontconfigCatalogue::matchFamily(QStringView name) const
{
    const QString key = name.toString().toCaseFolded();
    if (const auto known = m_matches.constFind(key); known != m_matches.constEnd())
        return *known;
    // The browser asks for no name longer than this; a rule's name of megabytes costs no
    // search.
    constexpr qsizetype longestName = 2048;
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > longestName)
        return *m_matches.insert(key, FaceMatch{});
    if (m_answers) {
        if (const std::optional<FaceMatch> kept = m_answers->find(key))
            return *m_matches.insert(key, *kept);
    }
    waitForFontconfig();
    // What the answers come from, read as soon as fontconfig has read it: before the first
    // question of the run.
    if (m_answers && !m_askedFontconfig && FcInit())
        m_answers->noteConfiguration(FontconfigAnswers::watchedPaths());
    m_askedFontconfig = true;
    const FaceMatch match = askFontconfig(name.toString(), utf8);
    if (m_answers)
        m_answers->remember(key, match);
    m_matches.insert(key, match);
    return match;
}

QString FontconfigCatalogue::systemFace() const
{
    return matchFamily(QStringView()).face;
}

bool FontconfigCatalogue::isMetricCompatible(QStringView a, QStringView b)
{
    // The classes of faces that share their metrics, as the browser lists them.
    static constexpr std::pair<int, QStringView> faces[] = {
        {1, u"Arial"},           {1, u"Arimo"},      {1, u"Liberation Sans"},
        {2, u"Times New Roman"}, {2, u"Tinos"},      {2, u"Liberation Serif"},
        {3, u"Courier New"},     {3, u"Cousine"},    {3, u"Liberation Mono"},
        {4, u"Symbol"},          {4, u"Symbol Neu"}, {5, u"Cambria"},
        {5, u"Caladea"},         {6, u"Calibri"},    {6, u"Carlito"},
    };
    const auto classOf = [](QStringView name) {
        for (const auto &[kind, face] : faces) {
            if (name.compare(face, Qt::CaseInsensitive) == 0)
                return kind;
        }
        return 0;
    };
    const int kind = classOf(a);
    return kind != 0 && kind == classOf(b);
}

QString FontconfigCatalogue::withoutFoundry(const QString &family)
{
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(QStringView(u" ["));
    return open > 0 ? family.first(open) : family;
}

} // namespace orvanta::platform

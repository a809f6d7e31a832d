#include "qtfontcatalogue.h"
#include "drawnfaces.h"
#include "layers.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <unistd.h>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

QtFontCatalogue::~QtFontCatalogue()
{
    waitForFontconfig();
    // Qt's font database releases fontconfig's configuration when the platform ends; a
    // program without the platform has only this catalogue to do it.
    if ((m_askedFontconfig || m_startedFontconfig) &&
        !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        FcConfigDestroy(FcConfigGetCurrent());
}

void QtFontCatalogue::startFontconfig()
{
    if (m_startedFontconfig || m_askedFontconfig)
        return;
    m_startedFontconfig = true;
    m_fontconfigStart = std::thread([] { FcInit(); });
}

void QtFontCatalogue::waitForFontconfig() const
{
    if (m_fontconfigStart.joinable())
        m_fontconfigStart.join();
}

void QtFontCatalogue::useQtFonts() const
{
    waitForFontconfig();
    if (!m_beforeQtFonts)
        return;
    const std::function<void()> before = std::move(m_beforeQtFonts);
    m_beforeQtFonts = nullptr;
    before();
}

void QtFontCatalogue::readFamilies() const
{
    if (m_familiesRead)
        return;
    m_familiesRead = true;
    useQtFonts();
    m_screenFamilies = QFontDatabase::families();
    m_families.reserve(m_screenFamilies.size() * 2);
    for (const QString &family : std::as_const(m_screenFamilies)) {
        m_families.insert(family.toCaseFolded(), family);
        const QString plain = withoutFoundry(family);
        // The name a style sheet writes: the family without its foundry.
        if (plain.size() != family.size())
            m_families.insert(plain.toCaseFolded(), plain);
    }
}

QString QtFontCatalogue::installedFamily(QStringView name) const
{
    readFamilies();
    return m_families.value(name.toString().toCaseFolded());
}

QStringList QtFontCatalogue::screenFamilies() const
{
    readFamilies();
    return m_screenFamilies;
}

QString QtFontCatalogue::genericFace(QStringView generic) const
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

std::optional<FaceMetrics> QtFontCatalogue::faceMetrics(QStringView face) const
{
    const QString name = face.toString();
    if (const auto known = m_metrics.constFind(name); known != m_metrics.constEnd())
        return *known;
    useQtFonts();
    // Read at a large size without hinting, where the figures are the design's.
    constexpr double size = 1000;
    QFont font(name);
    font.setPixelSize(int(size));
    font.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(font);
    std::optional<FaceMetrics> metrics;
    if (raw.isValid() && withoutFoundry(QFontInfo(font).family())
                                 .compare(withoutFoundry(name), Qt::CaseInsensitive) == 0) {
        FaceMetrics m;
        if (raw.xHeight() > 0)
            m.xHeight = raw.xHeight() / size;
        if (raw.capHeight() > 0)
            m.capHeight = raw.capHeight() / size;
        const auto advance = [&raw](char32_t c, double fallback) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
            if (glyphs.size() != 1 || glyphs[0] == 0)
                return fallback;
            return raw.advancesForGlyphIndexes(glyphs).value(0).x() / size;
        };
        m.zeroAdvance = advance(U'0', m.zeroAdvance);
        m.ideographAdvance = advance(U'\u6c34', m.ideographAdvance);
        metrics = m;
    }
    m_metrics.insert(name, metrics);
    return metrics;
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
                                  QtFontCatalogue::isMetricCompatible(name, family)))
            standIn = family;
    }
    if (standIn.isEmpty())
        return {};
    return {Match::Kind::LookAlike, standIn};
}

} // namespace

FontCatalogue::FaceMatch QtFontCatalogue::matchFamily(QStringView name) const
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

QString QtFontCatalogue::systemFace() const
{
    return matchFamily(QStringView()).face;
}

bool QtFontCatalogue::isMetricCompatible(QStringView a, QStringView b)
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

QFont::StyleHint QtFontCatalogue::styleHint(GenericKind kind)
{
    switch (kind) {
    case GenericKind::Serif:
        return QFont::Serif;
    case GenericKind::SansSerif:
        return QFont::SansSerif;
    case GenericKind::Monospace:
        return QFont::Monospace;
    case GenericKind::Cursive:
        return QFont::Cursive;
    case GenericKind::Fantasy:
        return QFont::Fantasy;
    case GenericKind::System:
        return QFont::System;
    case GenericKind::Any:
        break;
    }
    return QFont::AnyStyle;
}

QString QtFontCatalogue::withoutFoundry(const QString &family)
{
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(QStringView(u" ["));
    return open > 0 ? family.first(open) : family;
}

} // namespace orvanta::platform

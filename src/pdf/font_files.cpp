#include "pdf/font_files.h"

#include "pdf/font_face.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>

namespace font_files {

namespace {

FcConfig* config()
{
    static FcConfig* cfg = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return cfg;
}

QString str(FcPattern* p, const char* object, int n = 0)
{
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(s));
}

int integer(FcPattern* p, const char* object, int fallback)
{
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

double weightOf(FcPattern* p)
{
    double w = 0;
    if (FcPatternGetDouble(p, FC_WEIGHT, 0, &w) != FcResultMatch) {
        int wi = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(p, FC_WEIGHT, 0, &wi);
        w = wi;
    }
    return FcWeightToOpenTypeDouble(w);
}

// Every family name of a pattern, in its order.
QStringList allFamilies(FcPattern* p)
{
    QStringList out;
    for (int i = 0;; ++i) {
        const QString f = str(p, FC_FAMILY, i);
        if (f.isEmpty())
            break;
        out << f;
    }
    return out;
}

// The English family names of a face, most general first.
QStringList familiesOf(FcPattern* p)
{
    const QStringList all = allFamilies(p);
    QStringList english;
    for (int i = 0; i < all.size(); ++i) {
        const QString lang = str(p, FC_FAMILYLANG, i);
        if (lang.isEmpty() || lang.startsWith(QLatin1String("en")))
            english << all.at(i);
    }
    return english.isEmpty() ? all : english;
}

// Why the engine does not embed the face, in a few words; empty when it
// does. TrueType outlines are embedded as CIDFontType2, CFF outlines as
// CIDFontType0 (an OpenType font program). Variable fonts and their named
// instances are left out: their outlines depend on axes a PDF font cannot
// carry.
QString whyNotEmbedded(FcPattern* p)
{
    FcBool b = FcFalse;
    if ((FcPatternGetBool(p, FC_VARIABLE, 0, &b) == FcResultMatch && b) || (integer(p, FC_INDEX, 0) >> 16) != 0)
        return QCoreApplication::translate("Engine", "it is a variable font");
    if ((FcPatternGetBool(p, FC_SCALABLE, 0, &b) == FcResultMatch && !b) ||
        (FcPatternGetBool(p, FC_OUTLINE, 0, &b) == FcResultMatch && !b))
        return QCoreApplication::translate("Engine", "its characters are pictures (colour or bitmap), not outlines");
    const QString format = str(p, FC_FONTFORMAT);
    if (format != QLatin1String("TrueType") && format != QLatin1String("CFF"))
        return QCoreApplication::translate("Engine", "it is a %1 font, which is not embedded").arg(format);
    // fontconfig also lists a variable font's default instance as a face of
    // its own: the file's tables tell.
    static QHash<QPair<QString, int>, QString> files;
    const auto key = qMakePair(str(p, FC_FILE), integer(p, FC_INDEX, 0) & 0xFFFF);
    auto it = files.constFind(key);
    if (it == files.constEnd())
        it = files.insert(key, key.first.isEmpty() ? QString() : FontFace::whyNotEmbeddable(key.first, key.second));
    return it.value();
}

bool embeddable(FcPattern* p)
{
    return whyNotEmbedded(p).isEmpty();
}

// The design of a face's letters, as far as its family tells it.
enum class Design { Unknown, Sans, Serif, Mono };

// The families fontconfig's configuration lists under each generic family.
const QHash<QString, Design>& genericMembers()
{
    static const QHash<QString, Design> members = [] {
        QHash<QString, QList<Design>> seen;
        const std::pair<const char*, Design> generics[] = {
            {"sans-serif", Design::Sans}, {"serif", Design::Serif}, {"monospace", Design::Mono}};
        for (const auto& [g, design] : generics) {
            FcPattern* p = FcPatternCreate();
            FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(g));
            FcConfigSubstitute(config(), p, FcMatchPattern);
            for (const QString& f : allFamilies(p)) {
                QList<Design>& list = seen[f.toCaseFolded()];
                if (!list.contains(design))
                    list << design;
            }
            FcPatternDestroy(p);
        }
        QHash<QString, Design> out;
        for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
            if (it.value().size() == 1)
                out.insert(it.key(), it.value().first());
        }
        return out;
    }();
    return members;
}

// A family's design: from the words of its name ("Noto Serif Thai"), else
// from the generic family the configuration lists it under ("Loma" under
// sans-serif).
Design designOf(const QStringList& families, bool monospaced)
{
    if (monospaced)
        return Design::Mono;
    for (const QString& family : families) {
        const QStringList words = family.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.contains(QLatin1String("Mono")))
            return Design::Mono;
        if (words.contains(QLatin1String("Sans")))
            return Design::Sans;
        if (words.contains(QLatin1String("Serif")))
            return Design::Serif;
    }
    for (const QString& family : families) {
        const auto it = genericMembers().constFind(family.toCaseFolded());
        if (it != genericMembers().constEnd())
            return it.value();
    }
    return Design::Unknown;
}

Design designOf(FcPattern* p)
{
    return designOf(familiesOf(p), integer(p, FC_SPACING, FC_PROPORTIONAL) == FC_MONO);
}

// The face as a PdfSysFont, named by its most specific English family (the one
// that names this face's width or weight variant, like "DejaVu Sans Condensed").
PdfSysFont toSysFont(FcPattern* p)
{
    PdfSysFont f;
    const QStringList fams = familiesOf(p);
    f.FamilyName = fams.isEmpty() ? QString() : fams.last();
    f.FullName = str(p, FC_FULLNAME);
    if (f.FullName.isEmpty())
        f.FullName = (f.FamilyName + QLatin1Char(' ') + str(p, FC_STYLE)).trimmed();
    const int64_t weight = std::clamp<int64_t>(std::llround(weightOf(p)), 1, 1000);
    const int slant = integer(p, FC_SLANT, FC_SLANT_ROMAN);
    f.Style = PdfEngine::StyleFromWeight(weight, slant != FC_SLANT_ROMAN, weight >= 600);
    f.FilePath = str(p, FC_FILE);
    f.FaceIndex = integer(p, FC_INDEX, 0) & 0xFFFF;
    return f;
}

FcPattern* patternFor(const QString& family, int64_t style)
{
    FcPattern* p = FcPatternCreate();
    if (!family.isEmpty())
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddDouble(p, FC_WEIGHT, FcWeightFromOpenTypeDouble(double(PdfEngine::WeightFromStyle(style))));
    FcPatternAddInteger(p, FC_SLANT, (style & 1) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config(), p, FcMatchPattern);
    FcDefaultSubstitute(p);
    return p;
}

// The first family of each generic default list: where the configuration's
// stand-ins for a named family end and the generic defaults begin.
const QStringList& genericMarkers()
{
    static const QStringList markers = [] {
        QStringList m;
        for (const char* g : {"sans-serif", "serif", "monospace"}) {
            FcPattern* p = FcPatternCreate();
            FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(g));
            FcConfigSubstitute(config(), p, FcMatchPattern);
            const QStringList fams = allFamilies(p);
            FcPatternDestroy(p);
            for (const QString& f : fams) {
                if (f != QLatin1String(g)) {
                    m << f;
                    break;
                }
            }
            m << QString::fromLatin1(g);
        }
        return m;
    }();
    return markers;
}

}  // namespace

std::vector<PdfSysFont> installedFonts()
{
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FULLNAME, FC_STYLE, FC_WEIGHT, FC_SLANT,
                                       FC_WIDTH, FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_SCALABLE, FC_VARIABLE, FC_OUTLINE,
                                       nullptr);
    FcFontSet* set = FcFontList(config(), pat, os);
    std::vector<std::pair<int, PdfSysFont>> found;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            if (!embeddable(p))
                continue;
            PdfSysFont f = toSysFont(p);
            if (f.FamilyName.isEmpty() || f.FilePath.isEmpty())
                continue;
            found.emplace_back(std::abs(integer(p, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL), std::move(f));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.second.FamilyName, b.second.FamilyName, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        if (a.first != b.first)
            return a.first < b.first;  // normal width first
        const int64_t wa = PdfEngine::WeightFromStyle(a.second.Style), wb = PdfEngine::WeightFromStyle(b.second.Style);
        if (wa != wb)
            return std::abs(wa - 400) < std::abs(wb - 400) || (std::abs(wa - 400) == std::abs(wb - 400) && wa < wb);
        if ((a.second.Style & 1) != (b.second.Style & 1))
            return (a.second.Style & 1) < (b.second.Style & 1);
        return a.second.FullName < b.second.FullName;
    });
    std::vector<PdfSysFont> out;
    out.reserve(found.size());
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

namespace {
std::optional<PdfSysFont> matchUncached(const QString& family, int64_t style, bool* closeMatch);
}

std::optional<PdfSysFont> matchFamily(const QString& family, int64_t style, bool* closeMatch)
{
    // The installed fonts do not change during a run: one search per request.
    struct Answer
    {
        std::optional<PdfSysFont> font;
        bool close = false;
    };
    static QHash<QPair<QString, int64_t>, Answer> cache;
    const auto key = qMakePair(family, style);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        Answer a;
        a.font = matchUncached(family, style, &a.close);
        it = cache.insert(key, a);
    }
    if (closeMatch)
        *closeMatch = it->close;
    return it->font;
}

namespace {
std::optional<PdfSysFont> matchUncached(const QString& family, int64_t style, bool* closeMatch)
{
    if (closeMatch)
        *closeMatch = false;
    FcPattern* p = patternFor(family, style);
    FcResult r = FcResultNoMatch;
    FcPattern* m = FcFontMatch(config(), p, &r);
    if (m && !embeddable(m)) {
        // The family may be installed twice, as a Type 1 and as an OpenType
        // font: take the nearest face of it that can be embedded.
        const QStringList family = familiesOf(m);
        FcPatternDestroy(m);
        m = nullptr;
        if (FcFontSet* set = FcFontSort(config(), p, FcFalse, nullptr, &r)) {
            for (int i = 0; i < set->nfont && !m; ++i) {
                FcPattern* f = set->fonts[i];
                if (familiesOf(f) == family && embeddable(f))
                    m = FcFontRenderPrepare(config(), p, f);
            }
            FcFontSetDestroy(set);
        }
    }
    std::optional<PdfSysFont> out;
    if (m && embeddable(m) && !str(m, FC_FILE).isEmpty()) {
        out = toSysFont(m);
        if (closeMatch) {
            const QStringList wanted = allFamilies(p);
            const QStringList have = familiesOf(m);
            int boundary = int(wanted.size());
            for (int i = 1; i < wanted.size(); ++i) {
                if (genericMarkers().contains(wanted.at(i), Qt::CaseInsensitive)) {
                    boundary = i;
                    break;
                }
            }
            for (int i = 0; i < boundary && !*closeMatch; ++i)
                *closeMatch = have.contains(wanted.at(i), Qt::CaseInsensitive);
        }
    }
    if (m)
        FcPatternDestroy(m);
    FcPatternDestroy(p);
    return out;
}

// Whether the character set `fcs` holds every one of `chars`.
bool hasAll(const FcCharSet* fcs, const std::u32string& chars)
{
    return std::all_of(chars.begin(), chars.end(),
                       [fcs](char32_t cp) { return FcCharSetHasChar(fcs, FcChar32(cp)); });
}
}  // namespace

QString whyFamilyNotEmbedded(const QString& family, int64_t style)
{
    if (family.isEmpty() || matchFamily(family, style))
        return QString();
    FcPattern* p = patternFor(family, style);
    FcResult r = FcResultNoMatch;
    FcPattern* m = FcFontMatch(config(), p, &r);
    QString why;
    if (m && familiesOf(m).contains(family, Qt::CaseInsensitive))
        why = whyNotEmbedded(m);
    if (m)
        FcPatternDestroy(m);
    FcPatternDestroy(p);
    return why;
}

std::optional<PdfSysFont> faceForCharacters(const std::u32string& chars, int64_t style, const QString& family,
                                            QString* whyNot)
{
    struct Answer
    {
        std::optional<PdfSysFont> font;
        QString whyNot;
    };
    static QHash<QPair<QString, QString>, Answer> cache;
    const auto key = qMakePair(family, QString::number(style & 0xFFFFFFFF) + QLatin1Char(' ') +
                                           QString::fromUcs4(chars.data(), qsizetype(chars.size())));
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        Answer a;
        // The family asked for brings the faces the configuration names
        // for it, and its generic family's list, to the front.
        FcPattern* p = patternFor(family, style);
        FcCharSet* cs = FcCharSetCreate();
        for (char32_t cp : chars)
            FcCharSetAddChar(cs, FcChar32(cp));
        FcPatternAddCharSet(p, FC_CHARSET, cs);
        FcResult r = FcResultNoMatch;
        FcFontSet* set = FcFontSort(config(), p, FcFalse, nullptr, &r);
        Design wanted = Design::Unknown;
        if (!family.isEmpty()) {
            if (FcPattern* m = FcFontMatch(config(), p, &r)) {
                if (familiesOf(m).contains(family, Qt::CaseInsensitive))
                    wanted = designOf(m);
                FcPatternDestroy(m);
            }
            if (wanted == Design::Unknown)
                wanted = designOf({family}, false);
        }
        FcPattern* first = nullptr;  // the first face that has the character
        FcPattern* sameDesign = nullptr;  // the first of them of the design of `family`
        if (set) {
            for (int i = 0; i < set->nfont && !sameDesign; ++i) {
                FcPattern* f = set->fonts[i];
                FcCharSet* fcs = nullptr;
                if (FcPatternGetCharSet(f, FC_CHARSET, 0, &fcs) != FcResultMatch || !hasAll(fcs, chars) ||
                    str(f, FC_FILE).isEmpty())
                    continue;
                const QString why = whyNotEmbedded(f);
                if (!why.isEmpty()) {
                    if (a.whyNot.isEmpty()) {
                        const QStringList fams = familiesOf(f);
                        a.whyNot = QStringLiteral("\"%1\": %2").arg(fams.isEmpty() ? str(f, FC_FILE) : fams.last(), why);
                    }
                    continue;
                }
                if (!first)
                    first = f;
                if (wanted == Design::Unknown || designOf(f) == wanted)
                    sameDesign = f;
            }
            if (FcPattern* chosen = sameDesign ? sameDesign : first) {
                a.font = toSysFont(chosen);
                a.whyNot.clear();
            }
            FcFontSetDestroy(set);
        }
        FcCharSetDestroy(cs);
        FcPatternDestroy(p);
        it = cache.insert(key, a);
    }
    if (whyNot)
        *whyNot = it->whyNot;
    return it->font;
}

}  // namespace font_files

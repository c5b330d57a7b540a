#include "pdf/font_files.h"

#include "pdf/font_face.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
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
QStringList familiesOf(FcPattern* p, const QStringList& all)
{
    QStringList english;
    for (int i = 0; i < all.size(); ++i) {
        const QString lang = str(p, FC_FAMILYLANG, i);
        if (lang.isEmpty() || lang.startsWith(QLatin1String("en")))
            english << all.at(i);
    }
    return english.isEmpty() ? all : english;
}

QStringList familiesOf(FcPattern* p)
{
    return familiesOf(p, allFamilies(p));
}

// The faces of variable fonts, by file and face: fontconfig also lists a
// variable font's default instance as a face of its own, not marked variable,
// beside the variable face of the same file that is.
const QSet<QPair<QByteArray, int>>& variableFaces()
{
    static const QSet<QPair<QByteArray, int>> faces = [] {
        QSet<QPair<QByteArray, int>> out;
        FcPattern* pat = FcPatternCreate();
        FcPatternAddBool(pat, FC_VARIABLE, FcTrue);
        FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
        if (FcFontSet* set = FcFontList(config(), pat, os)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
                    out.insert(qMakePair(QByteArray(reinterpret_cast<const char*>(file)),
                                         integer(set->fonts[i], FC_INDEX, 0) & 0xFFFF));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        return out;
    }();
    return faces;
}

bool ofVariableFont(FcPattern* p)
{
    FcBool variable = FcFalse;
    const int index = integer(p, FC_INDEX, 0);
    if ((FcPatternGetBool(p, FC_VARIABLE, 0, &variable) == FcResultMatch && variable) || (index >> 16) != 0)
        return true;
    FcChar8* file = nullptr;
    if (variableFaces().isEmpty() || FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    const char* path = reinterpret_cast<const char*>(file);
    return variableFaces().contains(qMakePair(QByteArray::fromRawData(path, qsizetype(qstrlen(path))), index & 0xFFFF));
}

// Why the engine does not embed the face, in a few words, as far as
// fontconfig's own data tells without opening the file; empty when nothing
// there stands against it. TrueType outlines are embedded as CIDFontType2,
// CFF outlines as CIDFontType0 (an OpenType font program). Variable fonts and
// their named instances are left out: their outlines depend on axes a PDF
// font cannot carry.
QString whyNotEmbeddedByFontconfig(FcPattern* p)
{
    if (ofVariableFont(p))
        return QCoreApplication::translate("Engine", "it is a variable font");
    FcBool b = FcFalse;
    if ((FcPatternGetBool(p, FC_SCALABLE, 0, &b) == FcResultMatch && !b) ||
        (FcPatternGetBool(p, FC_OUTLINE, 0, &b) == FcResultMatch && !b))
        return QCoreApplication::translate("Engine", "its characters are pictures (colour or bitmap), not outlines");
    FcChar8* format = nullptr;
    FcPatternGetString(p, FC_FONTFORMAT, 0, &format);
    const char* f = format ? reinterpret_cast<const char*>(format) : "";
    if (qstrcmp(f, "TrueType") != 0 && qstrcmp(f, "CFF") != 0)
        return QCoreApplication::translate("Engine", "it is a %1 font, which is not embedded").arg(QString::fromUtf8(f));
    return QString();
}

// Why the engine does not embed the face, in a few words; empty when it
// does. What fontconfig cannot tell, the face's table directory does: it is
// read once per face and process, and only for a face about to be used.
QString whyNotEmbedded(FcPattern* p)
{
    const QString why = whyNotEmbeddedByFontconfig(p);
    if (!why.isEmpty())
        return why;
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
    f.FamilyNames = allFamilies(p);
    const QStringList fams = familiesOf(p, f.FamilyNames);
    f.FamilyName = fams.isEmpty() ? QString() : fams.last();
    f.FullName = str(p, FC_FULLNAME);
    if (f.FullName.isEmpty())
        f.FullName = (f.FamilyName + QLatin1Char(' ') + str(p, FC_STYLE)).trimmed();
    const int64_t weight = std::clamp<int64_t>(std::llround(weightOf(p)), 1, 1000);
    const int slant = integer(p, FC_SLANT, FC_SLANT_ROMAN);
    f.Style = PdfEngine::StyleFromWeight(weight, slant != FC_SLANT_ROMAN, weight >= 600);
    f.FilePath = str(p, FC_FILE);
    f.FaceIndex = integer(p, FC_INDEX, 0) & 0xFFFF;
    f.Width = integer(p, FC_WIDTH, FC_WIDTH_NORMAL);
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
            // Only fontconfig's data is asked here: the faces' files are
            // opened when a face is used.
            FcPattern* p = set->fonts[i];
            if (!whyNotEmbeddedByFontconfig(p).isEmpty())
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

namespace {

// A name that stands for a kind of font, the one the configuration prefers
// for it: fontconfig's generic families and the names font menus give them.
bool isGenericName(const QString& family)
{
    QString plain = family.toCaseFolded();
    plain.remove(QLatin1Char(' '));
    plain.remove(QLatin1Char('-'));
    static const QStringList generic = {
        QStringLiteral("serif"),   QStringLiteral("sansserif"), QStringLiteral("sans"),
        QStringLiteral("monospace"), QStringLiteral("mono"),    QStringLiteral("systemui"),
        QStringLiteral("cursive"), QStringLiteral("fantasy"),   QStringLiteral("emoji"),
        QStringLiteral("math")};
    return generic.contains(plain);
}

}  // namespace

QString whyFamilyNotUsable(const QString& family)
{
    if (family.isEmpty())
        return QString();
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_SCALABLE, FC_VARIABLE,
                                       FC_OUTLINE, nullptr);
    QStringList reasons;
    bool listed = false;
    bool usable = false;
    if (FcFontSet* set = FcFontList(config(), pat, os)) {
        listed = set->nfont > 0;
        for (int i = 0; i < set->nfont && !usable; ++i) {
            const QString why = whyNotEmbedded(set->fonts[i]);
            usable = why.isEmpty();
            if (!usable && !reasons.contains(why))
                reasons << why;
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    if (usable)
        return QString();
    if (!listed && isGenericName(family))
        return QCoreApplication::translate(
            "Engine", "it is a generic name, which stands for whichever installed font the system prefers");
    reasons.sort();
    return reasons.join(QLatin1String("; "));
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
        if (set) {
            // The faces that have the characters, in fontconfig's order: the
            // first of the design of `family` that can be embedded, else the
            // first that can. A face's file is opened only when fontconfig's
            // data leaves it a candidate.
            std::vector<FcPattern*> having;
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* f = set->fonts[i];
                FcCharSet* fcs = nullptr;
                if (FcPatternGetCharSet(f, FC_CHARSET, 0, &fcs) == FcResultMatch &&
                    hasAll(fcs, chars) && !str(f, FC_FILE).isEmpty())
                    having.push_back(f);
            }
            FcPattern* chosen = nullptr;
            for (FcPattern* f : having) {
                if ((wanted == Design::Unknown || designOf(f) == wanted) && embeddable(f)) {
                    chosen = f;
                    break;
                }
            }
            for (size_t i = 0; i < having.size() && !chosen && wanted != Design::Unknown; ++i) {
                if (embeddable(having[i]))
                    chosen = having[i];
            }
            if (chosen) {
                a.font = toSysFont(chosen);
            } else if (!having.empty()) {
                const QStringList fams = familiesOf(having.front());
                a.whyNot = QStringLiteral("\"%1\": %2")
                               .arg(fams.isEmpty() ? str(having.front(), FC_FILE) : fams.last(),
                                    whyNotEmbedded(having.front()));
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

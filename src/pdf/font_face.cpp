#include "pdf/font_face.h"

#include <QFile>
#include <QMap>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include <hb-subset.h>
#include <hb.h>

namespace {

FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

}  // namespace

FontFace::~FontFace()
{
    if (m_ftFace)
        FT_Done_Face(static_cast<FT_Face>(m_ftFace));
}

std::shared_ptr<FontFace> FontFace::load(const QString& path, int index, QString* error)
{
    static QMap<QPair<QString, int>, std::shared_ptr<FontFace>> loaded;
    const auto key = qMakePair(path, index);
    const auto it = loaded.constFind(key);
    if (it != loaded.constEnd())
        return it.value();

    auto fail = [&](const QString& why) -> std::shared_ptr<FontFace> {
        if (error)
            *error = QStringLiteral("The font file \"%1\" cannot be used: %2").arg(path, why);
        return nullptr;
    };
    if (!library())
        return fail(QStringLiteral("FreeType is not available"));
    FT_Face face = nullptr;
    if (FT_New_Face(library(), QFile::encodeName(path).constData(), index, &face) != 0 || !face)
        return fail(QStringLiteral("it cannot be read"));
    std::shared_ptr<FontFace> f(new FontFace);
    f->m_ftFace = face;
    f->m_path = path;
    f->m_index = index;
    if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || !FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))
        return fail(QStringLiteral("it is not a TrueType or OpenType font"));
    FT_ULong glyfLength = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &glyfLength) != 0)
        return fail(QStringLiteral("it has no TrueType outlines"));
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    f->m_upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    int asc = hhea ? hhea->Ascender : face->ascender;
    int desc = hhea ? -hhea->Descender : -face->descender;
    if (os2 && os2->version != 0xFFFF) {
        if (os2->fsSelection & (1 << 7)) {  // USE_TYPO_METRICS
            asc = os2->sTypoAscender;
            desc = -os2->sTypoDescender;
        } else if (asc == 0 && desc == 0) {
            asc = os2->usWinAscent;
            desc = os2->usWinDescent;
        }
    }
    f->m_ascent = asc;
    f->m_descent = desc < 0 ? -desc : desc;
    f->m_capHeight = (os2 && os2->version >= 2 && os2->sCapHeight > 0) ? os2->sCapHeight : asc;
    f->m_italicAngle = post ? double(post->italicAngle) / 65536.0 : 0.0;
    f->m_fixedPitch = FT_IS_FIXED_WIDTH(face);
    f->m_italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    f->m_bbox[0] = int(face->bbox.xMin);
    f->m_bbox[1] = int(face->bbox.yMin);
    f->m_bbox[2] = int(face->bbox.xMax);
    f->m_bbox[3] = int(face->bbox.yMax);
    const char* ps = FT_Get_Postscript_Name(face);
    QByteArray psName = ps ? QByteArray(ps) : QByteArray();
    // Keep a name that is a valid PDF name without escapes.
    QByteArray clean;
    for (char c : psName) {
        if (c > 32 && c < 127 && !QByteArray("()<>[]{}/%#").contains(c))
            clean += c;
    }
    f->m_psName = clean.isEmpty() ? QByteArray("Font") : clean;
    loaded.insert(key, f);
    return f;
}

uint32_t FontFace::glyphFor(char32_t cp)
{
    const auto it = m_glyphs.constFind(cp);
    if (it != m_glyphs.constEnd())
        return it.value();
    const uint32_t g = FT_Get_Char_Index(static_cast<FT_Face>(m_ftFace), FT_ULong(cp));
    m_glyphs.insert(cp, g);
    return g;
}

int FontFace::advance(uint32_t gid)
{
    const auto it = m_advances.constFind(gid);
    if (it != m_advances.constEnd())
        return it.value();
    FT_Fixed adv = 0;
    if (FT_Get_Advance(static_cast<FT_Face>(m_ftFace), gid, FT_LOAD_NO_SCALE, &adv) != 0)
        adv = 0;
    m_advances.insert(gid, int(adv));
    return int(adv);
}

QByteArray FontFace::subset(const std::set<uint32_t>& gids, QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The font \"%1\" cannot be embedded: %2").arg(m_path, why);
        return QByteArray();
    };
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(m_path).constData());
    if (!blob)
        return fail(QStringLiteral("the file cannot be read"));
    hb_face_t* face = hb_face_create(blob, unsigned(m_index));
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        hb_face_destroy(face);
        return fail(QStringLiteral("out of memory"));
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (uint32_t g : gids)
        hb_set_add(glyphs, g);
    // Character maps and layout tables are not needed: the page addresses
    // glyphs by number, and the text is already laid out.
    hb_set_clear(hb_subset_input_unicode_set(input));
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "kerx", "DSIG", "vhea",
                            "vmtx", "VORG", "hdmx", "LTSH", "VDMX", "SVG ", "COLR", "CPAL", "sbix", "CBDT", "CBLC",
                            "EBDT", "EBLC", "EBSC"})
        hb_set_add(drop, hb_tag_from_string(tag, 4));
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* sub = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    if (!sub)
        return fail(QStringLiteral("the subset could not be made"));
    hb_blob_t* out = hb_face_reference_blob(sub);
    unsigned len = 0;
    const char* data = hb_blob_get_data(out, &len);
    QByteArray bytes(data, qsizetype(len));
    hb_blob_destroy(out);
    hb_face_destroy(sub);
    if (bytes.isEmpty())
        return fail(QStringLiteral("the subset is empty"));
    return bytes;
}

/*
 * Loads a font file through HarfBuzz and answers what a PDF writer needs from it: whether its
 * outlines can be embedded, its metrics for a font descriptor, glyph numbers and advances for
 * characters, glyph outlines, and a subset for embedding. `load` keeps every face it opens in a
 * process-wide map keyed by path and face index, so later calls with the same pair share one
 * object. Metrics are read straight from the `head`, `hhea`, `OS/2` and `post` tables through the
 * bounds-checked `Table` reader. Glyph numbers, advances and outlines are cached per face on first
 * use.
 */
#include "pdf/font_face.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace {

// A font table's bytes; empty when the face has none.
class Table
{
public:
    // The blob is taken for the table alone; when it has no data the size stays 0, so every read
    // below returns 0 rather than touching memory.
    Table(hb_face_t* face, const char* tag) : m_blob(hb_face_reference_table(face, hb_tag_from_string(tag, 4)))
    {
        unsigned len = 0;
        m_data = reinterpret_cast<const unsigned char*>(hb_blob_get_data(m_blob, &len));
        m_size = m_data ? len : 0;
    }
    ~Table() { hb_blob_destroy(m_blob); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    size_t size() const { return m_size; }
    // Big-endian values at `at`; 0 beyond the table's end.
    uint32_t u16(size_t at) const { return at + 2 <= m_size ? uint32_t(m_data[at] << 8 | m_data[at + 1]) : 0; }
    // Reinterprets the 16 bits as signed, so 0xFFFE gives -2.
    int i16(size_t at) const { return int(int16_t(uint16_t(u16(at)))); }
    // Needs all four bytes in the table: a value cut off by the table's end reads as 0, not as its
    // first half.
    uint32_t u32(size_t at) const { return at + 4 <= m_size ? (u16(at) << 16) | u16(at + 2) : 0; }

private:
    hb_blob_t* m_blob;
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
};

// Pages through the face's table tags 64 at a time: each call copies up to `count` tags from
// `start`, sets `count` to how many it copied, and returns the total.
bool hasTable(hb_face_t* face, const char* tag)
{
    const hb_tag_t wanted = hb_tag_from_string(tag, 4);
    hb_tag_t tags[64];
    unsigned start = 0;
    for (;;) {
        unsigned count = 64;
        const unsigned total = hb_face_get_table_tags(face, start, &count, tags);
        for (unsigned i = 0; i < count; ++i)
            if (tags[i] == wanted)
                return true;
        start += count;
        // The `count == 0` test ends the loop even when the reported total is larger than the tags
        // that can be copied.
        if (count == 0 || start >= total)
            return false;
    }
}

// Why the outlines of `face` cannot be embedded in a PDF, in a few words;
// empty when they can (TrueType or CFF outlines of a face that is not
// variable).
QString unusableOutlines(hb_face_t* face)
{
    // Checked before the outline tables, so a variable TrueType font (with `glyf` and `fvar`) is
    // refused even though its outlines are present.
    if (hasTable(face, "fvar") || hasTable(face, "CFF2"))
        return QCoreApplication::translate("Engine", "it is a variable font");
    if ((hasTable(face, "glyf") && hasTable(face, "loca")) || hasTable(face, "CFF "))
        return QString();
    // Reached only when neither `glyf` with `loca` nor `CFF ` is present.
    if (hasTable(face, "CBDT") || hasTable(face, "sbix") || hasTable(face, "SVG ") || hasTable(face, "EBDT"))
        return QCoreApplication::translate("Engine", "its characters are pictures (colour or bitmap), not outlines");
    return QCoreApplication::translate("Engine", "it has no outlines");
}

}  // namespace

// Empty means embeddable; an unreadable file and a face index outside the collection give the same
// message. The cache of `load` is not used.
QString FontFace::whyNotEmbeddable(const QString& path, int index)
{
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
    if (!blob)
        return QCoreApplication::translate("Engine", "it cannot be read");
    QString why;
    // `hb_face_count` counts the faces of a collection; a single font counts 1, so only index 0
    // passes.
    if (index < 0 || unsigned(index) >= hb_face_count(blob)) {
        why = QCoreApplication::translate("Engine", "it cannot be read");
    } else {
        hb_face_t* face = hb_face_create(blob, unsigned(index));
        why = unusableOutlines(face);
        hb_face_destroy(face);
    }
    hb_blob_destroy(blob);
    return why;
}

FontFace::~FontFace()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

std::shared_ptr<FontFace> FontFace::load(const QString& path, int index, QString* error)
{
    // Entries are never removed; a failed load is not stored, so a bad file is opened again on
    // each call.
    static QMap<QPair<QString, int>, std::shared_ptr<FontFace>> loaded;
    const auto key = qMakePair(path, index);
    const auto it = loaded.constFind(key);
    if (it != loaded.constEnd())
        return it.value();

    auto fail = [&](const QString& why) -> std::shared_ptr<FontFace> {
        if (error)
            *error = QCoreApplication::translate("Engine", "The font file \"%1\" cannot be used: %2").arg(path, why);
        return nullptr;
    };
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
    if (!blob)
        return fail(QCoreApplication::translate("Engine", "it cannot be read"));
    if (index < 0 || unsigned(index) >= hb_face_count(blob)) {
        hb_blob_destroy(blob);
        return fail(QCoreApplication::translate("Engine", "it cannot be read"));
    }
    // Created before the checks; on any failure below the only shared pointer goes out of scope
    // and the face is destroyed with it.
    std::shared_ptr<FontFace> f(new FontFace);
    f->m_face = hb_face_create(blob, unsigned(index));
    // The face holds its own reference to the blob, so this one can be released now.
    hb_blob_destroy(blob);
    f->m_path = path;
    f->m_index = index;
    const Table head(f->m_face, "head");
    const Table hhea(f->m_face, "hhea");
    // The fixed parts of `head` and `hhea` are 54 and 36 bytes; every offset read from them below
    // lies inside those sizes.
    if (head.size() < 54 || hhea.size() < 36 || !hasTable(f->m_face, "hmtx") || !hasTable(f->m_face, "maxp"))
        return fail(QCoreApplication::translate("Engine", "it is not a TrueType or OpenType font"));
    const QString unusable = unusableOutlines(f->m_face);
    if (!unusable.isEmpty())
        return fail(unusable);
    // `unusableOutlines` has accepted only `glyf` with `loca` or `CFF `, so the lack of the first
    // pair means CFF outlines.
    f->m_cff = !(hasTable(f->m_face, "glyf") && hasTable(f->m_face, "loca"));
    f->m_font = hb_font_create(f->m_face);

    const unsigned upem = hb_face_get_upem(f->m_face);
    // Setting the scale to the units per em makes every HarfBuzz value come back in font design
    // units.
    f->m_upem = upem > 0 ? int(upem) : 1000;
    hb_font_set_scale(f->m_font, f->m_upem, f->m_upem);
    // Ascent and descent as Qt chooses them: hhea, or OS/2 typographic
    // values when the font asks for them, or the Windows values when hhea
    // has none.
    const Table os2(f->m_face, "OS/2");
    const Table post(f->m_face, "post");
    // `hhea` stores the descender as a negative number below the baseline; it is negated to a
    // positive depth, so -200 becomes 200.
    int asc = hhea.i16(4);
    int desc = -hhea.i16(6);
    const bool hasOs2 = os2.size() >= 78;
    const uint32_t fsSelection = hasOs2 ? os2.u16(62) : 0;
    if (hasOs2) {
        if (fsSelection & (1 << 7)) {  // USE_TYPO_METRICS
            asc = os2.i16(68);
            desc = -os2.i16(70);
        } else if (asc == 0 && desc == 0) {
            // The Windows values at 74 and 76 are unsigned and the descent is already positive
            // there.
            asc = int(os2.u16(74));
            desc = int(os2.u16(76));
        }
    }
    f->m_ascent = asc;
    // A font that stores its descender as a positive number gives a negative `desc`; the absolute
    // value is kept either way.
    f->m_descent = desc < 0 ? -desc : desc;
    // The cap height exists only from OS/2 version 2, at offset 88, which needs a table of at
    // least 90 bytes; otherwise the ascent stands in.
    const int capHeight = (hasOs2 && os2.u16(0) >= 2 && os2.size() >= 90) ? os2.i16(88) : 0;
    f->m_capHeight = capHeight > 0 ? capHeight : asc;
    // The italic angle is a 16.16 fixed-point number, so 0xFFF40000 gives -12.0 degrees.
    f->m_italicAngle = post.size() >= 16 ? double(int32_t(post.u32(4))) / 65536.0 : 0.0;
    f->m_fixedPitch = post.size() >= 16 && post.u32(12) != 0;
    // Prefers bit 0 of the OS/2 fsSelection and falls back to bit 1 of `head` macStyle when there
    // is no usable OS/2 table.
    f->m_italic = hasOs2 ? (fsSelection & 1) != 0 : (head.u16(44) & 2) != 0;
    f->m_bbox[0] = head.i16(36);
    f->m_bbox[1] = head.i16(38);
    f->m_bbox[2] = head.i16(40);
    f->m_bbox[3] = head.i16(42);

    // Zero-filled so that a face without a PostScript name leaves an empty string, which becomes
    // "Font" below; longer names are cut at 127 bytes.
    char ps[128] = {0};
    unsigned psLen = sizeof ps;
    hb_ot_name_get_utf8(f->m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &psLen, ps);
    // Keep a name that is a valid PDF name without escapes.
    QByteArray clean;
    for (const char* c = ps; *c; ++c) {
        // Keeps printable ASCII without spaces, PDF delimiters or '#', so "My Font(1)" becomes
        // "MyFont1".
        if (*c > 32 && *c < 127 && !QByteArray("()<>[]{}/%#").contains(*c))
            clean += *c;
    }
    f->m_psName = clean.isEmpty() ? QByteArray("Font") : clean;
    loaded.insert(key, f);
    return f;
}

bool FontFace::drawsBox() const
{
    hb_glyph_extents_t box{};
    // Glyph 0 is .notdef; it counts as drawing a box only when its extents are non-zero both ways.
    return hb_font_get_glyph_extents(m_font, 0, &box) && box.width != 0 && box.height != 0;
}

uint32_t FontFace::glyphFor(char32_t cp)
{
    const auto it = m_glyphs.constFind(cp);
    if (it != m_glyphs.constEnd())
        return it.value();
    hb_codepoint_t g = 0;
    // A character the font lacks is cached as glyph 0 too, so the lookup runs once per character.
    if (!hb_font_get_nominal_glyph(m_font, hb_codepoint_t(cp), &g))
        g = 0;
    m_glyphs.insert(cp, uint32_t(g));
    return uint32_t(g);
}

bool FontFace::hasAll(const std::u32string& chars)
{
    // True for an empty string.
    return std::all_of(chars.begin(), chars.end(), [this](char32_t cp) { return glyphFor(cp) != 0; });
}

int FontFace::advance(uint32_t gid)
{
    const auto it = m_advances.constFind(gid);
    if (it != m_advances.constEnd())
        return it.value();
    // At a scale of one unit per font unit: the design advance.
    const int adv = int(hb_font_get_glyph_h_advance(m_font, hb_codepoint_t(gid)));
    m_advances.insert(gid, adv);
    return adv;
}

namespace {

// HarfBuzz's drawing calls, gathered into an outline.
void outlineMove(hb_draw_funcs_t*, void* out, hb_draw_state_t*, float x, float y, void*)
{
    auto* o = static_cast<PdfOutline*>(out);
    o->elements.push_back(PdfOutline::Move);
    o->points.insert(o->points.end(), {x, y});
}

void outlineLine(hb_draw_funcs_t*, void* out, hb_draw_state_t*, float x, float y, void*)
{
    auto* o = static_cast<PdfOutline*>(out);
    o->elements.push_back(PdfOutline::Line);
    o->points.insert(o->points.end(), {x, y});
}

void outlineQuad(hb_draw_funcs_t*, void* out, hb_draw_state_t*, float cx, float cy, float x, float y, void*)
{
    auto* o = static_cast<PdfOutline*>(out);
    o->elements.push_back(PdfOutline::Quad);
    o->points.insert(o->points.end(), {cx, cy, x, y});
}

void outlineCubic(hb_draw_funcs_t*, void* out, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
                  float y, void*)
{
    auto* o = static_cast<PdfOutline*>(out);
    o->elements.push_back(PdfOutline::Cubic);
    o->points.insert(o->points.end(), {c1x, c1y, c2x, c2y, x, y});
}

void outlineClose(hb_draw_funcs_t*, void* out, hb_draw_state_t*, void*)
{
    static_cast<PdfOutline*>(out)->elements.push_back(PdfOutline::Close);
}

hb_draw_funcs_t* outlineFuncs()
{
    // Built once for all faces, made immutable, and kept for the life of the process.
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, outlineMove, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, outlineLine, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, outlineQuad, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, outlineCubic, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, outlineClose, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

const PdfOutline& FontFace::outline(uint32_t gid)
{
    auto it = m_outlines.find(gid);
    if (it == m_outlines.end()) {
        PdfOutline o;
        // The outline is cached even when the glyph draws nothing; the caller gets a reference to
        // the cached entry.
        hb_font_get_glyph_shape(m_font, hb_codepoint_t(gid), outlineFuncs(), &o);
        it = m_outlines.insert(gid, std::move(o));
    }
    return it.value();
}

QByteArray FontFace::subset(const std::set<uint32_t>& gids, QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QCoreApplication::translate("Engine", "The font \"%1\" cannot be embedded: %2").arg(m_path, why);
        return QByteArray();
    };
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return fail(QCoreApplication::translate("Engine", "out of memory"));
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is always kept, as a font without .notdef is not well formed.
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
    // .notdef is drawn for a character no installed font has: its box is
    // kept then (the subsetter empties it otherwise).
    unsigned flags = HB_SUBSET_FLAGS_RETAIN_GIDS;
    // The outline flag is set only when the page itself uses glyph 0; HB_SUBSET_FLAGS_RETAIN_GIDS
    // keeps every glyph's number, so the glyph numbers written in page content stay valid.
    if (gids.count(0))
        flags |= HB_SUBSET_FLAGS_NOTDEF_OUTLINE;
    hb_subset_input_set_flags(input, flags);
    hb_face_t* sub = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!sub)
        return fail(QCoreApplication::translate("Engine", "the subset could not be made"));
    hb_blob_t* out = hb_face_reference_blob(sub);
    unsigned len = 0;
    const char* data = hb_blob_get_data(out, &len);
    // The bytes are copied before the blob and subset face are released, since the data pointer
    // belongs to them.
    QByteArray bytes(data, qsizetype(len));
    hb_blob_destroy(out);
    hb_face_destroy(sub);
    if (bytes.isEmpty())
        return fail(QCoreApplication::translate("Engine", "the subset is empty"));
    return bytes;
}

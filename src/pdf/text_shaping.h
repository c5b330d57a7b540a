#pragma once
// A line of stamp text laid out for the page: cut into runs of one embedding
// level of the Unicode bidirectional algorithm (fribidi), script and font
// face, the runs put in display order, and each run shaped by HarfBuzz
// (joining, ligatures, marks; no kerning, as in the preview). Clusters the
// face lacks come from another installed face that has them whole.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FontFace;

namespace text_shaping {

struct Glyph
{
    FontFace* face = nullptr;
    uint32_t gid = 0;
    int advance = 0;       // in the face's units
    int dx = 0;            // offset of the glyph from the pen, in the face's units
    int dy = 0;
    int cluster = 0;       // index in Line::text of the first character it draws
    // The characters the glyph reads back as, the same wherever the glyph
    // is used: the character whose own glyph it is; else, on the first glyph
    // of its cluster, the cluster's other characters (a ligature, a joined
    // form), in the order an extractor reading the glyphs restores: as typed
    // for left-to-right text, reversed within right-to-left runs, which
    // extractors turn around.
    std::u32string chars;
};

// The glyphs shaping gives for one group of characters, which stay together
// wherever the line is cut (a ligature, a letter with its marks, a conjunct,
// an emoji sequence): glyphs [firstGlyph, endGlyph) of Line::glyphs, drawing
// the characters [start, end) of Line::text.
struct Cluster
{
    size_t firstGlyph = 0;
    size_t endGlyph = 0;
    int start = 0;
    int end = 0;
    bool rightToLeft = false;
};

struct Line
{
    std::u32string text;         // the characters drawn, in the order typed
    std::vector<Glyph> glyphs;   // in display order, left to right
    std::vector<Cluster> clusters;  // in display order, left to right
    std::vector<char32_t> missing;  // characters no installed face has, in order, once each
    // The clusters (their characters drawn, a letter and its marks) that no
    // installed face has whole, drawn from several faces.
    std::vector<std::u32string> split;
    // True when glyph i is the face's own glyph for character i at its own
    // advance: the page's glyph-to-character map alone reads the line back.
    bool plain = true;
    // True when some of it runs right to left.
    bool rightToLeft = false;
    // How far its glyphs reach (see inkReach), once asked.
    mutable bool inkKnown = false;
    mutable double inkAscent = 0;
    mutable double inkDescent = 0;
};

// How far glyphs [from, to) of `line` reach above and below the baseline,
// outlines and offsets included (a mark over a letter, a stack), in ems:
// fractions of the size. 0 for a side they do not reach.
struct InkReach
{
    double ascent = 0;
    double descent = 0;
};
InkReach inkReach(const Line& line, size_t from, size_t to);
// The same for the whole line, worked out once.
InkReach inkReach(const Line& line);

// `fallback` gives an installed face that has every one of the characters
// it is given (one character, or the characters a cluster draws), or
// nullptr; for one character no face has, a face whose box (.notdef) draws
// it, or nullptr for the chosen face's box.
using Fallback = std::function<FontFace*(const std::u32string&)>;
Line shape(const QString& text, FontFace& face, const Fallback& fallback);

// Lines laid out lately, kept for the next ask: a stamp draws the same
// lines on every page, and measures each line before it draws it. A line is
// known by its text, its face and `variant`: whatever else the fallback
// depends on (the style asked for). The least recently used line goes when
// the cache is full. Faces are never unloaded, so a face's address names it.
class LineCache
{
public:
    explicit LineCache(size_t capacity = 32) : m_capacity(capacity) {}

    // The line `text` in `face`, laid out by shape() when it is not kept.
    std::shared_ptr<const Line> get(const QString& text, FontFace& face, int64_t variant, const Fallback& fallback);

private:
    struct Entry
    {
        QString text;
        const FontFace* face = nullptr;
        int64_t variant = 0;
        std::shared_ptr<const Line> line;
        uint64_t used = 0;  // when it was last asked for
    };
    std::vector<Entry> m_entries;
    size_t m_capacity;
    size_t m_last = 0;  // the entry found or made last
    uint64_t m_clock = 0;
};

// Characters that draw nothing and take no glyph of their own: C0/C1
// controls are dropped, format characters (bidi marks, joiners, variation
// selectors) steer the layout but are never reported missing.
bool isControl(char32_t cp);
bool isFormat(char32_t cp);

}  // namespace text_shaping

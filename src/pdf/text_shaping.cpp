#include "pdf/text_shaping.h"

#include "pdf/font_face.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <fribidi.h>
#include <hb.h>

namespace text_shaping {

bool isControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

bool isFormat(char32_t cp)
{
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) ||
           (cp >= 0x2066 && cp <= 0x2069) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || cp == 0x061C ||
           cp == 0x034F || (cp >= 0xE0100 && cp <= 0xE01EF);
}

namespace {

bool isMark(char32_t cp)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

struct Run
{
    int start = 0;
    int end = 0;
    FontFace* face = nullptr;
    FriBidiLevel level = 0;  // embedding level: odd runs right to left
    hb_script_t script = HB_SCRIPT_COMMON;
    bool rtl() const { return level & 1; }
};

// The runs, given in the order typed, put in display order by rule L2 of the
// bidirectional algorithm: from the highest level down to the lowest odd
// level, every sequence of runs at that level or higher is reversed.
void toDisplayOrder(std::vector<Run>& runs)
{
    int highest = 0;
    int lowestOdd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
    for (const Run& r : runs) {
        highest = std::max(highest, int(r.level));
        if (r.level & 1)
            lowestOdd = std::min(lowestOdd, int(r.level));
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (auto it = runs.begin(); it != runs.end();) {
            if (it->level < level) {
                ++it;
                continue;
            }
            auto end = std::find_if(it, runs.end(), [level](const Run& r) { return r.level < level; });
            std::reverse(it, end);
            it = end;
        }
    }
}

}  // namespace

Line shape(const QString& input, FontFace& primary, const Fallback& fallback)
{
    Line line;
    line.text.reserve(size_t(input.size()));
    for (uint u : input.toUcs4()) {
        if (!isControl(char32_t(u)))
            line.text.push_back(char32_t(u));
    }
    const int n = int(line.text.size());
    if (n == 0)
        return line;
    // The chosen face's glyph of every character, asked once.
    std::vector<uint32_t> own(line.text.size());
    for (size_t i = 0; i < line.text.size(); ++i)
        own[i] = primary.glyphFor(line.text[i]);

    // The face of every character, cluster by cluster (a letter with its
    // marks, an emoji sequence: what the text's grapheme boundaries keep
    // together): the chosen face where it has the whole cluster, else an
    // installed face that has it all. Where none has, character by
    // character: the chosen face, else an installed face that has the
    // character, a mark staying with its letter's face where that face has
    // it. Format characters go with their cluster, and draw nothing.
    std::vector<FontFace*> faces(line.text.size(), &primary);
    const auto byCharacter = [&](int i) {
        const char32_t cp = line.text[size_t(i)];
        if (isFormat(cp) || (isMark(cp) && i > 0 && faces[size_t(i - 1)]->glyphFor(cp) != 0)) {
            faces[size_t(i)] = i > 0 ? faces[size_t(i - 1)] : &primary;
            return true;
        }
        if (own[size_t(i)] != 0)
            return true;
        // A character no face has is drawn as a box: the fallback's, when
        // it gives a face for the box.
        FontFace* f = fallback(std::u32string(1, cp));
        if (f)
            faces[size_t(i)] = f;
        if (f && f->glyphFor(cp) != 0)
            return true;
        if (std::find(line.missing.begin(), line.missing.end(), cp) == line.missing.end())
            line.missing.push_back(cp);
        return false;
    };
    // Below U+0300 (the combining marks) every character is a grapheme of
    // its own: the boundaries are only looked for in text that goes higher.
    const bool oneCharacterClusters =
        std::all_of(line.text.begin(), line.text.end(), [](char32_t cp) { return cp < 0x300; });
    QString utf16;
    std::vector<int> characterAt;  // UTF-16 offset -> character index
    QTextBoundaryFinder graphemes;
    if (!oneCharacterClusters) {
        utf16 = QString::fromUcs4(line.text.data(), qsizetype(line.text.size()));
        characterAt.assign(size_t(utf16.size()) + 1, n);
        for (int i = 0, u = 0; i < n; u += line.text[size_t(i)] >= 0x10000 ? 2 : 1, ++i)
            characterAt[size_t(u)] = i;
        graphemes = QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, utf16);
    }
    std::u32string drawn;
    for (int start = 0; start < n;) {
        // The cluster's characters [start, end).
        int end = start + 1;
        if (!oneCharacterClusters) {
            const qsizetype boundary = graphemes.toNextBoundary();
            end = boundary < 0 ? n : std::clamp(characterAt[size_t(boundary)], start + 1, n);
        }
        drawn.clear();
        bool chosenHasAll = true;
        for (int i = start; i < end; ++i) {
            if (!isFormat(line.text[size_t(i)])) {
                drawn.push_back(line.text[size_t(i)]);
                chosenHasAll = chosenHasAll && own[size_t(i)] != 0;
            }
        }
        chosenHasAll = chosenHasAll && !drawn.empty();
        if (!chosenHasAll && drawn.size() > 1) {
            if (FontFace* f = fallback(drawn)) {
                std::fill(faces.begin() + start, faces.begin() + end, f);
                start = end;
                continue;
            }
        }
        bool allDrawn = true;
        for (int i = start; i < end; ++i)
            allDrawn = byCharacter(i) && allDrawn;
        if (!chosenHasAll && drawn.size() > 1 && allDrawn)
            line.split.push_back(drawn);
        start = end;
    }

    // Embedding levels by the bidirectional algorithm (rules up to L1), the
    // direction of the line taken from its first strong character. Text
    // written before the first right-to-left script (Hebrew, U+0590) has no
    // character that runs right to left or opens an embedding: all of it
    // stays at level 0, which is what the algorithm finds, without running it.
    const size_t len = line.text.size();
    std::vector<FriBidiLevel> levels(len, 0);
    if (std::any_of(line.text.begin(), line.text.end(), [](char32_t cp) { return cp >= 0x590; })) {
        std::vector<FriBidiChar> str(line.text.begin(), line.text.end());
        std::vector<FriBidiCharType> types(len);
        std::vector<FriBidiBracketType> brackets(len);
        fribidi_get_bidi_types(str.data(), n, types.data());
        fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
        FriBidiParType base = FRIBIDI_PAR_ON;
        // Reordering the line applies rule L1 to the levels (spaces at the
        // end of the line go back to the paragraph's level); the order it
        // finds is not used: the runs are ordered below.
        std::vector<FriBidiStrIndex> map(len);
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0 ||
            fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, nullptr) == 0)
            std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
    }

    // Runs of one embedding level, face and script, in the order typed;
    // characters of no script of their own (digits, spaces, punctuation,
    // marks) join the run they are in. Then the runs in display order.
    hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
    std::vector<Run> runs;
    for (int i = 0; i < n; ++i) {
        hb_script_t sc = hb_unicode_script(ufuncs, line.text[size_t(i)]);
        const bool neutral = sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN;
        const FriBidiLevel level = levels[size_t(i)];
        if (!runs.empty()) {
            Run& r = runs.back();
            if (r.face == faces[size_t(i)] && r.level == level &&
                (neutral || r.script == HB_SCRIPT_COMMON || r.script == sc)) {
                if (r.script == HB_SCRIPT_COMMON && !neutral)
                    r.script = sc;
                r.end = i + 1;
                continue;
            }
        }
        Run r;
        r.start = i;
        r.end = i + 1;
        r.face = faces[size_t(i)];
        r.level = level;
        r.script = neutral ? HB_SCRIPT_COMMON : sc;
        runs.push_back(r);
    }
    toDisplayOrder(runs);

    static const hb_feature_t noKerning = [] {
        hb_feature_t f;
        hb_feature_from_string("-kern", -1, &f);
        return f;
    }();
    // One buffer per thread, kept from line to line: its room is reused.
    struct Buffer
    {
        hb_buffer_t* buf = hb_buffer_create();
        ~Buffer() { hb_buffer_destroy(buf); }
    };
    thread_local Buffer buffer;
    hb_buffer_t* buf = buffer.buf;
    line.glyphs.reserve(line.text.size());
    line.clusters.reserve(line.text.size());
    std::vector<int> starts;
    for (const Run& r : runs) {
        hb_buffer_clear_contents(buf);
        // The whole line is given, so that joining sees the characters
        // around the run; only the run is shaped.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(line.text.data()), n, unsigned(r.start),
                            r.end - r.start);
        hb_buffer_set_direction(buf, r.rtl() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, r.script == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : r.script);
        hb_buffer_set_flags(buf, hb_buffer_flags_t(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES));
        hb_shape(r.face->hbFont(), buf, &noKerning, 1);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);

        // Where each cluster of the run ends: the next cluster start above it.
        starts.clear();
        for (unsigned k = 0; k < count; ++k)
            starts.push_back(int(info[k].cluster));
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        const size_t first = line.glyphs.size();
        for (unsigned k = 0; k < count; ++k) {
            Glyph g;
            g.face = r.face;
            g.gid = info[k].codepoint;
            g.advance = pos[k].x_advance;
            g.dx = pos[k].x_offset;
            g.dy = pos[k].y_offset;
            g.cluster = int(info[k].cluster);
            line.glyphs.push_back(g);
        }
        // What each glyph reads back as, cluster by cluster.
        for (size_t k = first; k < line.glyphs.size();) {
            const int c = line.glyphs[k].cluster;
            size_t e = k;
            while (e < line.glyphs.size() && line.glyphs[e].cluster == c)
                ++e;
            const auto next = std::upper_bound(starts.begin(), starts.end(), c);
            const int end = next == starts.end() ? r.end : *next;
            std::u32string rest;
            for (int i = c; i < end; ++i) {
                const char32_t cp = line.text[size_t(i)];
                const uint32_t ownGlyph = r.face == &primary ? own[size_t(i)] : r.face->glyphFor(cp);
                bool drawn = false;
                for (size_t j = k; j < e; ++j) {
                    if (ownGlyph != 0 && line.glyphs[j].gid == ownGlyph && line.glyphs[j].chars.empty()) {
                        line.glyphs[j].chars = std::u32string(1, cp);
                        drawn = true;
                        break;
                    }
                }
                if (!drawn && !isFormat(cp))
                    rest.push_back(cp);
            }
            if (r.rtl())
                std::reverse(rest.begin(), rest.end());
            if (!rest.empty()) {
                size_t j = k;
                while (j < e && !line.glyphs[j].chars.empty())
                    ++j;
                if (j < e)
                    line.glyphs[j].chars = rest;
                else
                    line.glyphs[k].chars += rest;
            }
            line.clusters.push_back({k, e, c == starts.front() ? r.start : c, end, r.rtl()});
            k = e;
        }
        if (r.rtl())
            line.rightToLeft = true;
    }

    // Plain: one glyph per character, in the order typed, each the face's
    // own glyph at its own advance.
    line.plain = line.glyphs.size() == line.text.size();
    for (size_t i = 0; line.plain && i < line.glyphs.size(); ++i) {
        const Glyph& g = line.glyphs[i];
        line.plain = g.cluster == int(i) && g.chars.size() == 1 && g.chars[0] == line.text[i] && g.dx == 0 &&
                     g.dy == 0 && g.gid == (g.face == &primary ? own[i] : g.face->glyphFor(line.text[i])) &&
                     g.advance == g.face->advance(g.gid);
    }
    return line;
}

std::shared_ptr<const Line> LineCache::get(const QString& text, FontFace& face, int64_t variant,
                                           const Fallback& fallback)
{
    ++m_clock;
    const auto matches = [&](const Entry& e) { return e.face == &face && e.variant == variant && e.text == text; };
    // The line asked for last is looked at first: a rim asks for its line
    // once for each of its units.
    if (m_last < m_entries.size() && matches(m_entries[m_last])) {
        m_entries[m_last].used = m_clock;
        return m_entries[m_last].line;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (matches(m_entries[i])) {
            m_entries[i].used = m_clock;
            m_last = i;
            return m_entries[i].line;
        }
    }
    auto line = std::make_shared<const Line>(shape(text, face, fallback));
    Entry fresh{text, &face, variant, line, m_clock};
    if (m_entries.size() < m_capacity) {
        m_last = m_entries.size();
        m_entries.push_back(std::move(fresh));
    } else if (!m_entries.empty()) {
        const auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                             [](const Entry& a, const Entry& b) { return a.used < b.used; });
        m_last = size_t(oldest - m_entries.begin());
        *oldest = std::move(fresh);
    }
    return line;
}

InkReach inkReach(const Line& line, size_t from, size_t to)
{
    InkReach r;
    to = std::min(to, line.glyphs.size());
    for (size_t i = from; i < to; ++i) {
        const Glyph& g = line.glyphs[i];
        hb_glyph_extents_t box{};
        if (!g.face || !hb_font_get_glyph_extents(g.face->hbFont(), g.gid, &box) || box.height == 0)
            continue;
        const double em = double(g.face->unitsPerEm());
        const double top = (g.dy + box.y_bearing) / em;
        const double bottom = (g.dy + box.y_bearing + box.height) / em;
        r.ascent = std::max(r.ascent, std::max(top, bottom));
        r.descent = std::max(r.descent, -std::min(top, bottom));
    }
    return r;
}

InkReach inkReach(const Line& line)
{
    if (!line.inkKnown) {
        const InkReach r = inkReach(line, 0, line.glyphs.size());
        line.inkAscent = r.ascent;
        line.inkDescent = r.descent;
        line.inkKnown = true;
    }
    return {line.inkAscent, line.inkDescent};
}

}  // namespace text_shaping

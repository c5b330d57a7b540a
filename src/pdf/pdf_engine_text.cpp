// Text: laid out in the current font (characters it lacks taken from an
// installed font that has them), measured, cut into units and written, with
// the text readers copy from it. The fonts themselves are in
// pdf_engine_fonts.cpp.
#include "pdf/pdf_engine_impl.h"

#include "pdf/copy_text.h"
#include "pdf/font_files.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <fribidi.h>
#include <unordered_map>

using namespace pdf_internal;

namespace {

// Explicit direction controls: embeddings, overrides and isolates.
bool isDirectionControl(char32_t cp)
{
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// The text a line or a unit gives back when it is copied or searched: the
// characters as typed, without the direction controls that only steer the
// layout.
std::u32string copiedText(std::u32string typed)
{
    // A joiner at either end of a line only chooses the joined form of the
    // letter beside it (as the rim's letters are written): it is no part of
    // the text.
    auto joiner = [](char32_t cp) { return cp == 0x200C || cp == 0x200D; };
    while (!typed.empty() && joiner(typed.back()))
        typed.pop_back();
    while (!typed.empty() && joiner(typed.front()))
        typed.erase(typed.begin());
    typed.erase(std::remove_if(typed.begin(), typed.end(), isDirectionControl), typed.end());
    return typed;
}

// The places a text's span opens and closes in a page's content until the
// page ends (see PdfEngine::Impl::settleTexts): a byte that content never
// holds otherwise, the text's number, and which place it is.
const char kPlace = '\x01';
const char kSpanStart = '[';
const char kSpanEnd = ']';

void putPlace(std::string& s, char kind, size_t text)
{
    char buf[24];
    buf[0] = kPlace;
    char* end = std::to_chars(buf + 1, buf + sizeof buf - 1, text).ptr;
    *end++ = kind;
    s.append(buf, size_t(end - buf));
}

// The characters a unit of `line` draws, as typed, without the format
// characters that steer the layout and draw nothing.
std::u32string unitCharacters(const text_shaping::Line& line, const text_shaping::Cluster& c)
{
    std::u32string out;
    for (int i = c.start; i < c.end; ++i) {
        if (!text_shaping::isFormat(line.text[size_t(i)]))
            out.push_back(line.text[size_t(i)]);
    }
    return out;
}

// The units of `line` at `size` points, with the joining of their letters
// to the letters typed around them.
std::vector<PdfTextUnit> textUnits(const text_shaping::Line& line, double size)
{
    const int n = int(line.text.size());
    std::vector<FriBidiArabicProp> joining(line.text.size(), 0);
    if (std::any_of(line.text.begin(), line.text.end(), [](char32_t cp) { return cp >= 0x600; })) {
        std::vector<FriBidiChar> str(line.text.begin(), line.text.end());
        std::vector<FriBidiCharType> types(str.size());
        std::vector<FriBidiBracketType> brackets(str.size());
        std::vector<FriBidiLevel> levels(str.size(), 0);
        fribidi_get_bidi_types(str.data(), n, types.data());
        fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
        FriBidiParType base = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0) {
            fribidi_get_joining_types(str.data(), n, joining.data());
            fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
        }
    }
    const auto joins = [&](int i, bool before) {
        if (i < 0 || i >= n)
            return false;
        const FriBidiArabicProp p = joining[size_t(i)];
        return FRIBIDI_ARAB_SHAPES(p) && (before ? FRIBIDI_JOINS_RIGHT(p) : FRIBIDI_JOINS_LEFT(p));
    };
    std::vector<PdfTextUnit> units;
    units.reserve(line.clusters.size());
    for (const text_shaping::Cluster& c : line.clusters) {
        PdfTextUnit u;
        const std::u32string chars = unitCharacters(line, c);
        u.text = QString::fromUcs4(chars.data(), qsizetype(chars.size()));
        for (size_t i = c.firstGlyph; i < c.endGlyph; ++i) {
            const text_shaping::Glyph& g = line.glyphs[i];
            u.width += double(g.advance) * size / g.face->unitsPerEm();
        }
        const text_shaping::InkReach ink = text_shaping::inkReach(line, c.firstGlyph, c.endGlyph);
        u.inkAscent = ink.ascent * size;
        u.inkDescent = ink.descent * size;
        u.rightToLeft = c.rightToLeft;
        // The first and last letters drawn (not the format characters).
        int first = c.start;
        while (first < c.end - 1 && text_shaping::isFormat(line.text[size_t(first)]))
            ++first;
        int last = c.end - 1;
        while (last > first && text_shaping::isFormat(line.text[size_t(last)]))
            --last;
        u.joinsBefore = joins(first, true);
        u.joinsAfter = joins(last, false);
        units.push_back(u);
    }
    return units;
}

// The face that draws `cp` for a line in `face` (of the family `family`)
// asked in `style`: an installed face that has it, a face of the same
// design first; none (the line's own face) for a character no usable face
// has, which is drawn as the font's box, unless that box is empty: the box
// of the default face is borrowed then. `whyNot` tells why the faces that
// have it cannot be used.
std::shared_ptr<FontFace> fallbackFace(char32_t cp, int64_t style, const QString& family, const FontFace& face,
                                       QString* whyNot)
{
    std::shared_ptr<FontFace> found;
    if (auto f = font_files::faceForCharacter(cp, style, family, whyNot)) {
        QString error;
        found = FontFace::load(f->FilePath, f->FaceIndex, &error);
        if (found && found->glyphFor(cp) == 0)
            found.reset();
        else if (!found && whyNot)
            *whyNot = error;
    }
    if (!found && !face.drawsBox()) {
        if (auto f = font_files::matchFamily(QString(), style)) {
            found = FontFace::load(f->FilePath, f->FaceIndex);
            if (found && !found->drawsBox())
                found.reset();
        }
    }
    return found;
}

// An installed face that has every one of `chars` for a line of the family
// `family` asked in `style`, or none.
std::shared_ptr<FontFace> clusterFace(const std::u32string& chars, int64_t style, const QString& family)
{
    std::shared_ptr<FontFace> found;
    if (auto f = font_files::faceForCharacters(chars, style, family))
        found = FontFace::load(f->FilePath, f->FaceIndex);
    if (found && !found->hasAll(chars))
        found.reset();
    return found;
}

// Adds the outline of `g` to `out`, its origin at (x, y) points.
void addOutline(PdfOutline& out, const text_shaping::Glyph& g, double size, double x, double y)
{
    const PdfOutline& o = g.face->outline(g.gid);
    const double em = size / g.face->unitsPerEm();
    out.elements.insert(out.elements.end(), o.elements.begin(), o.elements.end());
    out.points.reserve(out.points.size() + o.points.size());
    for (size_t i = 0; i + 1 < o.points.size(); i += 2) {
        out.points.push_back(x + o.points[i] * em);
        out.points.push_back(y + o.points[i + 1] * em);
    }
}

}  // namespace

std::shared_ptr<FontFace> PdfEngine::Impl::fallbackFor(char32_t cp)
{
    const auto it = fallbacks.constFind(cp);
    if (it != fallbacks.constEnd())
        return it.value();
    QString whyNot;
    std::shared_ptr<FontFace> found = fallbackFace(cp, fontStyle, faceName, *face, &whyNot);
    if (!found && !whyNot.isEmpty())
        fallbackRefusals.insert(cp, whyNot);
    fallbacks.insert(cp, found);
    return found;
}

// An installed face that has every one of `chars`, for the current font and
// style, or none.
std::shared_ptr<FontFace> PdfEngine::Impl::clusterFallbackFor(const std::u32string& chars)
{
    const QString key = QString::fromUcs4(chars.data(), qsizetype(chars.size()));
    const auto it = clusterFallbacks.constFind(key);
    if (it != clusterFallbacks.constEnd())
        return it.value();
    std::shared_ptr<FontFace> found = clusterFace(chars, fontStyle, faceName);
    clusterFallbacks.insert(key, found);
    return found;
}

// `text` laid out in the current font, characters it lacks taken from
// an installed font that has them (for the style asked). Lines laid out
// lately are kept: each is measured, then drawn, and a stamp draws the same
// lines on every page.
std::shared_ptr<const text_shaping::Line> PdfEngine::Impl::shapeLine(const QString& text)
{
    return shapedLines.get(text, *face, fontStyle, [this](const std::u32string& chars) {
        return chars.size() == 1 ? fallbackFor(chars.front()).get() : clusterFallbackFor(chars).get();
    });
}

// Puts in the page's content `ops` the text of each line and unit drawn on
// it, now that the direction readers take the page in is known: a span with
// the text stored for that reading where the glyphs alone would not read back
// as typed, nothing where they would.
void PdfEngine::Impl::settleTexts(std::string& ops)
{
    const std::vector<PageText> texts = std::move(pageTexts);
    pageTexts.clear();
    pageTexts.reserve(texts.size());  // the next page writes as many, most likely
    const copy_text::Reading reading = copy_text::readingFor(std::exchange(pageDirection, 0));
    if (texts.empty())
        return;
    std::vector<bool> spanned(texts.size(), false);
    std::string out;
    out.reserve(ops.size() + texts.size() * 64);
    size_t pos = 0;
    for (size_t at; (at = ops.find(kPlace, pos)) != std::string::npos;) {
        out.append(ops, pos, at - pos);
        size_t index = 0;
        const char* digits = ops.data() + at + 1;
        const char* kind = std::from_chars(digits, ops.data() + ops.size(), index).ptr;
        pos = size_t(kind - ops.data()) + 1;
        if (*kind == kSpanEnd) {
            if (spanned[index])
                out += "EMC\n";
            continue;
        }
        const PageText& t = texts[index];
        if (t.glyphsReadBack && copy_text::turnsNothing(t.typed, reading))
            continue;
        const std::u32string stored = copy_text::stored(t.typed, reading);
        if (t.glyphsReadBack && stored == t.typed)
            continue;
        spanned[index] = true;
        out += "/Span <</ActualText <FEFF";
        for (char32_t cp : stored)
            putUtf16Hex(out, cp);
        out += ">>> BDC\n";
    }
    out.append(ops, pos, std::string::npos);
    ops = std::move(out);
}

// --- Public interface -------------------------------------------------------------------

bool PdfEngine::WriteAngleText(const QString& text, double angle, double x, double y, double radius, double yOrigin)
{
    Q_UNUSED(radius);
    Q_UNUSED(yOrigin);
    return writeText(text, nullptr, angle, x, y);
}

bool PdfEngine::WriteTextUnit(const QString& text, size_t unit, double angle, double x, double y)
{
    return writeText(text, &unit, angle, x, y);
}

bool PdfEngine::writeText(const QString& text, const size_t* unit, double angle, double x, double y)
{
    if (text.isEmpty())
        return true;
    if (!d->needPage())
        return false;
    if (!d->needFont())
        return false;
    try {
        const std::shared_ptr<const text_shaping::Line> shaped = d->shapeLine(text);
        const text_shaping::Line& line = *shaped;
        if (line.glyphs.empty())
            return true;
        // The glyphs written: the whole line, or one unit of it.
        size_t from = 0;
        size_t to = line.glyphs.size();
        if (unit) {
            if (*unit >= line.clusters.size())
                return true;
            const text_shaping::Cluster& c = line.clusters[*unit];
            from = c.firstGlyph;
            to = c.endGlyph;
        }
        for (char32_t cp : line.missing) {
            if (d->missingReported.insert(cp).second)
                d->missingPending.push_back({cp, d->faceName, d->fallbackRefusals.value(cp)});
        }
        for (const std::u32string& cluster : line.split) {
            if (d->splitReported.insert(cluster).second)
                d->splitPending.push_back({cluster, d->faceName});
        }
        std::string* s = d->ops();
        const double size = d->fontSize;
        if (d->writtenTexts.size() >= 512)
            d->writtenTexts.clear();  // (lines written once, such as each page's number, pile up)
        std::vector<Impl::WrittenText>& written = d->writtenTexts[&line];
        const size_t slot = unit ? *unit + 1 : 0;
        if (written.size() <= slot)
            written.resize(unit ? line.clusters.size() + 1 : 1);
        if (Impl::WrittenText& w = written[slot];
            w.line.get() == &line && w.angle == angle && w.x == x && w.y == y && w.size == size) {
            // Written before in this document: the same operators again.
            d->pageDirection += w.direction;
            DocFont* last = nullptr;
            for (DocFont* df : w.fonts) {
                if (df != last)
                    d->page->fonts.insert(df);
                last = df;
            }
            bool glyphsReadBack = w.glyphsReadBack > 0;
            if (w.glyphsReadBack < 0) {
                std::u32string readBack;
                bool settled = true;
                for (size_t i = from; i < to; ++i) {
                    const text_shaping::Glyph& g = line.glyphs[i];
                    const auto [known, fresh] = w.fonts[i - from]->used.try_emplace(g.gid, g.chars);
                    if (!fresh && known->second.empty())
                        known->second = g.chars;
                    // A box (.notdef) reads back as nothing: no reader maps it.
                    if (g.gid != 0)
                        readBack += known->second;
                    settled = settled && !known->second.empty();
                }
                glyphsReadBack = (unit || line.plain) && readBack == w.typed;
                if (settled)
                    w.glyphsReadBack = glyphsReadBack;
            }
            // Text that is stored as typed whichever way readers take the
            // page (a single character) needs no span when its glyphs read
            // back as it: the span's places are left out.
            if (w.storedAsTyped < 0)
                w.storedAsTyped = copy_text::stored(w.typed, copy_text::Reading::LeftToRight) == w.typed &&
                                  copy_text::stored(w.typed, copy_text::Reading::RightToLeft) == w.typed;
            if (glyphsReadBack && w.storedAsTyped) {
                *s += w.ops;
                return true;
            }
            const size_t textIndex = d->pageTexts.size();
            d->pageTexts.push_back({w.typed, glyphsReadBack});
            putPlace(*s, kSpanStart, textIndex);
            *s += w.ops;
            putPlace(*s, kSpanEnd, textIndex);
            return true;
        }
        Impl::WrittenText memo{shaped, angle, x, y, size, {}, {}, 0, {}, -1, -1};
        // A line whose glyphs do not read back as its characters in the
        // order typed (ligatures, marks, reordered vowels, right-to-left
        // runs, joiners, direction overrides, a glyph the font's map gives
        // other characters) carries its text, so that copying and searching
        // give it back as typed; so does a line that readers would turn
        // around. Which it is, and how the text is stored, is known when the
        // page ends.
        const size_t textIndex = d->pageTexts.size();
        d->pageTexts.push_back({copiedText(unit ? unitCharacters(line, line.clusters[*unit]) : line.text), false});
        memo.direction = copy_text::directionWeight(d->pageTexts.back().typed);
        d->pageDirection += memo.direction;
        putPlace(*s, kSpanStart, textIndex);
        const size_t opsStart = s->size();
        std::u32string readBack;  // what the glyphs give back through the fonts' maps
        bool settled = true;      // every glyph's characters in those maps are known for good
        const double a = angle * M_PI / 180.0;
        *s += "BT\n";
        putNums(*s, {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), x, y}, "Tm");

        // Glyphs of one font and one height are shown by one operator: Tj,
        // or TJ with the moves that put each glyph where the layout has it.
        FontFace* current = nullptr;
        DocFont* currentFont = nullptr;  // the document's font of `current`
        std::string shown;       // the operands being gathered
        bool moved = false;      // `shown` holds moves (TJ)
        double pen = 0;          // where the layout puts the next glyph's origin
        double at = 0;           // where the page's text position is
        double rise = 0;
        auto flush = [&] {
            if (shown.empty())
                return;
            if (moved) {
                *s += '[';
                *s += shown;
                *s += "] TJ\n";
            } else {
                *s += shown;
                *s += " Tj\n";
            }
            shown.clear();
            moved = false;
        };
        bool hexOpen = false;
        for (size_t i = from; i < to; ++i) {
            const text_shaping::Glyph& g = line.glyphs[i];
            const double em = size / g.face->unitsPerEm();
            const double wantX = pen + g.dx * em;
            const double wantY = g.dy * em;
            if (g.face != current || wantY != rise) {
                if (hexOpen)
                    shown += '>';
                hexOpen = false;
                flush();
                if (g.face != current) {
                    DocFont* df = d->docFont(g.face);
                    d->page->fonts.insert(df);
                    currentFont = df;
                    *s += df->resName;
                    *s += ' ';
                    putNum(*s, size);
                    *s += " Tf ";
                    current = g.face;
                }
                if (wantY != rise) {
                    putNum(*s, wantY);
                    *s += " Ts ";
                    rise = wantY;
                }
            }
            if (std::abs(wantX - at) > 1e-6 && size != 0) {
                if (hexOpen)
                    shown += '>';
                hexOpen = false;
                putNum(shown, -(wantX - at) * 1000.0 / size);
                moved = true;
                at = wantX;
            }
            if (!hexOpen)
                shown += '<';
            hexOpen = true;
            putHex4(shown, g.gid);
            memo.fonts.push_back(currentFont);
            const auto [known, fresh] = currentFont->used.try_emplace(g.gid, g.chars);
            if (!fresh && known->second.empty())
                known->second = g.chars;
            if (g.gid != 0)
                readBack += known->second;
            settled = settled && !known->second.empty();
            // The page moves by the glyph's own width (the font's /W).
            at += g.face->advance(g.gid) * em;
            pen += g.advance * em;
        }
        if (hexOpen)
            shown += '>';
        flush();
        if (rise != 0)
            *s += "0 Ts\n";
        *s += "ET\n";
        memo.ops.assign(*s, opsStart, s->size() - opsStart);
        putPlace(*s, kSpanEnd, textIndex);
        // A unit's glyphs are its own characters when they read back as them;
        // a line's, when each glyph is its character's own, in the order typed.
        auto& copied = d->pageTexts[textIndex];
        copied.glyphsReadBack = (unit || line.plain) && readBack == copied.typed;
        if (settled)
            memo.glyphsReadBack = copied.glyphsReadBack;
        memo.typed = copied.typed;
        written[slot] = std::move(memo);
        return true;
    } catch (const std::exception& e) {
        d->fail(e, tr("The text could not be written"));
        return false;
    }
}

double PdfEngine::GetTextWidth(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (!d->needFont())
        return 0;
    double units = 0;
    FontFace* last = nullptr;
    double total = 0;
    const std::shared_ptr<const text_shaping::Line> shaped = d->shapeLine(text);
    for (const text_shaping::Glyph& g : shaped->glyphs) {
        if (g.face != last && last) {
            total += units * d->fontSize / last->unitsPerEm();
            units = 0;
        }
        last = g.face;
        units += g.advance;
    }
    if (last)
        total += units * d->fontSize / last->unitsPerEm();
    return total;
}

const std::vector<PdfTextUnit>& PdfEngine::GetTextUnits(const QString& text)
{
    static const std::vector<PdfTextUnit> none;
    if (text.isEmpty() || !d->needFont())
        return none;
    std::shared_ptr<const text_shaping::Line> line = d->shapeLine(text);
    for (const Impl::LineUnits& known : d->lineUnits) {
        if (known.line == line && known.size == d->fontSize)
            return known.units;
    }
    std::vector<PdfTextUnit> units = textUnits(*line, d->fontSize);
    if (d->lineUnits.size() >= 4)
        d->lineUnits.erase(d->lineUnits.begin());
    d->lineUnits.push_back({std::move(line), d->fontSize, std::move(units)});
    return d->lineUnits.back().units;
}

std::vector<PdfTextUnit> PdfEngine::TextUnits(const QString& family, int64_t style, double size, const QString& text)
{
    if (text.isEmpty())
        return {};
    const std::optional<PdfSysFont> font = font_files::matchFamily(family, style);
    if (!font)
        return {};
    std::shared_ptr<FontFace> face = FontFace::load(font->FilePath, font->FaceIndex);
    if (!face)
        return {};
    // Faces are kept for the process; so are the characters' fallbacks and
    // the lines laid out lately, for a preview painted again and again. The
    // fallbacks are the page's: the same faces draw the same characters.
    struct Key
    {
        QString chars;
        int64_t style;
        QString family;
        bool operator==(const Key& o) const { return chars == o.chars && style == o.style && family == o.family; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.chars, k.style, k.family); }
    };
    static std::unordered_map<Key, std::shared_ptr<FontFace>, KeyHash> fallbacks;
    static text_shaping::LineCache lines;
    const QString& name = font->FamilyName;
    const auto fallback = [&](const std::u32string& chars) -> FontFace* {
        const Key key{QString::fromUcs4(chars.data(), qsizetype(chars.size())), style, name};
        auto it = fallbacks.find(key);
        if (it == fallbacks.end())
            it = fallbacks
                     .emplace(key, chars.size() == 1 ? fallbackFace(chars.front(), style, name, *face, nullptr)
                                                     : clusterFace(chars, style, name))
                     .first;
        return it->second.get();
    };
    const std::shared_ptr<const text_shaping::Line> line = lines.get(text, *face, style, fallback);
    std::vector<PdfTextUnit> units = textUnits(*line, size);
    for (size_t k = 0; k < units.size(); ++k) {
        const text_shaping::Cluster& c = line->clusters[k];
        double pen = 0;
        for (size_t i = c.firstGlyph; i < c.endGlyph; ++i) {
            const text_shaping::Glyph& g = line->glyphs[i];
            const double em = size / g.face->unitsPerEm();
            addOutline(units[k].outline, g, size, pen + g.dx * em, g.dy * em);
            pen += g.advance * em;
        }
    }
    return units;
}

double PdfEngine::GetTextHeight(int align, const QString& text)
{
    Q_UNUSED(align);
    Q_UNUSED(text);
    if (!d->needFont())
        return 0;
    return d->fontSize;
}

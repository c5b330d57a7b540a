// Fonts: the font chosen (an installed one, or another where it is not
// installed), the characters no usable face has told once a page, and the
// fonts embedded as subsets when the document is written. Text is laid out
// and written in pdf_engine_text.cpp.
#include "pdf/pdf_engine_impl.h"

#include "pdf/font_files.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

using namespace pdf_internal;

// Reports the characters drawn as boxes since the last report, all in one
// message; false when the handler asks to stop. Characters that an installed
// font has, in a form that cannot be embedded, are told apart with the reason.
bool PdfEngine::Impl::reportMissing()
{
    // Nothing of either kind pending: no report, and true so the caller goes on.
    if (missingPending.empty() && splitPending.empty())
        return true;
    // std::exchange empties the pending list as it takes it, so each character is told once even
    // when the handler stops.
    const auto pending = std::exchange(missingPending, {});
    // At most 20 characters per group are written out; the rest are only counted.
    const qsizetype shown = 20;
    struct Group
    {
        QStringList chars;
        QStringList fonts;
        QStringList whyNot;
        size_t count = 0;
    };
    Group nowhere;   // no installed font has them
    Group refused;   // only fonts that cannot be embedded have them
    for (const MissingCharacter& m : pending) {
        // A character that carries a reason went to a font that cannot be embedded; one without a
        // reason is in no installed font.
        Group& g = m.whyNot.isEmpty() ? nowhere : refused;
        ++g.count;
        // Only the first 20 are formatted, but count keeps every character for the "and N more"
        // tail.
        if (g.chars.size() < shown) {
            const char32_t one[1] = {m.cp};
            // The code point is written in upper-case hex, padded to at least four digits: 0xE9
            // gives "U+00E9", 0x1F600 gives "U+1F600".
            g.chars << QStringLiteral("\"%1\" (U+%2)")
                           .arg(QString::fromUcs4(one, 1),
                                QString::number(uint(m.cp), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
        const QString quoted = QStringLiteral("\"%1\"").arg(m.font);
        // Font names and reasons are listed once each, so a page whose one font lacks many
        // characters names it once.
        if (!g.fonts.contains(quoted))
            g.fonts << quoted;
        if (!m.whyNot.isEmpty() && !g.whyNot.contains(m.whyNot))
            g.whyNot << m.whyNot;
    }
    auto listOf = [&](const Group& g) {
        QString list = g.chars.join(QLatin1String(", "));
        // With 23 characters in a group, 20 are listed and " and 3 more" is appended.
        if (g.count > size_t(shown))
            list += tr(" and %1 more").arg(g.count - size_t(shown));
        return list;
    };
    QStringList sentences;
    // Singular and plural sentences differ; a group whose count is 0 adds no sentence.
    if (nowhere.count == 1)
        sentences << tr("The font %1 has no character %2, and no other installed font has it: it is drawn "
                        "as an empty box.")
                         .arg(nowhere.fonts.join(QLatin1String(", ")), listOf(nowhere));
    else if (nowhere.count > 1)
        sentences << tr("The font %1 has no characters %2, and no other installed font has them: they are "
                        "drawn as empty boxes.")
                         .arg(nowhere.fonts.join(QLatin1String(", ")), listOf(nowhere));
    if (refused.count == 1)
        sentences << tr("The font %1 has no character %2, and the installed font that has it cannot be "
                        "embedded (%3): it is drawn as an empty box.")
                         .arg(refused.fonts.join(QLatin1String(", ")), listOf(refused),
                              refused.whyNot.join(QLatin1String("; ")));
    else if (refused.count > 1)
        sentences << tr("The font %1 has no characters %2, and the installed fonts that have them cannot be "
                        "embedded (%3): they are drawn as empty boxes.")
                         .arg(refused.fonts.join(QLatin1String(", ")), listOf(refused),
                              refused.whyNot.join(QLatin1String("; ")));
    // Clusters no installed face has whole: a letter whose marks come from
    // another face than its own may have them out of place.
    QStringList clusters;
    QStringList clusterFonts;
    // The split clusters are taken and emptied the same way; each cluster is shown as typed,
    // followed by the code points of all its characters.
    for (const SplitCluster& c : std::exchange(splitPending, {})) {
        QStringList codes;
        for (char32_t cp : c.chars)
            codes << QStringLiteral("U+") + QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        clusters << QStringLiteral("\"%1\" (%2)")
                        .arg(QString::fromUcs4(c.chars.data(), qsizetype(c.chars.size())), codes.join(QLatin1Char(' ')));
        const QString quoted = QStringLiteral("\"%1\"").arg(c.font);
        if (!clusterFonts.contains(quoted))
            clusterFonts << quoted;
    }
    // One cluster and several clusters get different wording; none adds nothing.
    if (clusters.size() == 1)
        sentences << tr("The font %1 lacks part of %2, and no installed font has all of it: its characters are drawn "
                        "from different fonts, and a mark may not sit on its letter.")
                         .arg(clusterFonts.join(QLatin1String(", ")), clusters.first());
    else if (clusters.size() > 1)
        sentences << tr("The font %1 lacks part of each of %2, and no installed font has all of any of them: their "
                        "characters are drawn from different fonts, and a mark may not sit on its letter.")
                         .arg(clusterFonts.join(QLatin1String(", ")), clusters.join(QLatin1String(", ")));
    // All sentences go out as one font warning; the result is report's, false when the handler
    // asks to stop.
    return report(kErrFontNotFound, sentences.join(QLatin1Char(' ')), kTypeFont | kWarning);
}

DocFont* PdfEngine::Impl::docFont(FontFace* f)
{
    // Document fonts are keyed by file path and face index, so the same face asked for again, even
    // through another FontFace object, gives the same DocFont and resource name.
    const auto key = std::make_pair(f->path(), f->index());
    auto it = docFonts.find(key);
    if (it != docFonts.end())
        return it->second.get();
    auto df = std::make_unique<DocFont>();
    df->face = FontFace::load(f->path(), f->index());
    // Resource names are numbered from the map's size before insertion: the first font gets /VxF1,
    // the second /VxF2.
    df->resName = "/VxF" + std::to_string(docFonts.size() + 1);
    QPDF* pdf = out.get();
    // The five objects are created empty and indirect now so that page content can refer to them
    // while drawing; finishFonts fills them when the document is written.
    df->fontFile = pdf->makeIndirectObject(QPDFObjectHandle::newStream(pdf, std::string()));
    df->toUnicode = pdf->makeIndirectObject(QPDFObjectHandle::newStream(pdf, std::string()));
    df->descriptor = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
    df->cidFont = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
    df->type0 = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
    DocFont* raw = df.get();
    docFonts.emplace(key, std::move(df));
    return raw;
}

// Fills the font objects of the document with the glyphs its pages use.
bool PdfEngine::Impl::finishFonts()
{
    for (auto& [key, dfp] : docFonts) {
        DocFont& df = *dfp;
        FontFace& f = *df.face;
        // The glyph numbers come from the keys of used; std::set sorts them and drops repeats,
        // which the width runs below rely on.
        std::set<uint32_t> gids;
        for (const auto& [g, cp] : df.used)
            gids.insert(g);
        QString error;
        QByteArray program = f.subset(gids, &error);
        // Subsetting failed: after a warning the whole font file is read instead; if the handler
        // stops, false is returned and the remaining fonts are left unfilled. If the file cannot
        // be read either, program stays empty.
        if (program.isEmpty()) {
            if (!report(kErrFontUnusable, error + tr(" The whole font is embedded instead."),
                        kTypeFont | kWarning))
                return false;
            QFile file(f.path());
            if (file.open(QIODevice::ReadOnly))
                program = file.readAll();
        }
        // Subset tag from the glyph set.
        uint32_t h = 2166136261u;
        // An FNV-1a hash over the glyph numbers, then over the PostScript name's bytes, so the
        // same glyphs of the same font give the same tag in every run.
        for (uint32_t g : gids)
            h = (h ^ g) * 16777619u;
        for (char c : f.postscriptName())
            h = (h ^ uint8_t(c)) * 16777619u;
        std::string tag;
        // Six base-26 digits of the hash, lowest first, as letters A to Z make the subset prefix
        // before "+".
        for (int i = 0; i < 6; ++i) {
            tag += char('A' + h % 26);
            h /= 26;
        }
        const std::string baseName = tag + "+" + f.postscriptName().toStdString();
        // Font units are scaled to PDF's 1000-unit glyph space: with 2048 units per em, an advance
        // of 1024 becomes 500.
        const double scale = 1000.0 / f.unitsPerEm();

        // No filter or decode parameters are given with the data.
        df.fontFile.replaceStreamData(program.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        // TrueType outlines go in as a TrueType font program; CFF outlines as
        // the OpenType font that holds them (readers take the CFF table and
        // address its glyphs by number, as for TrueType).
        if (f.cff())
            df.fontFile.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/OpenType"));
        else
            df.fontFile.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(program.size()));

        const int* bb = f.bbox();
        QPDFObjectHandle desc = df.descriptor;
        desc.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
        desc.replaceKey("/FontName", QPDFObjectHandle::newName("/" + baseName));
        int flags = 4;  // symbolic: glyphs are addressed by number
        // In the PDF descriptor flags, value 1 marks fixed pitch and value 64 italic, added to the
        // symbolic bit.
        if (f.fixedPitch())
            flags |= 1;
        if (f.italic())
            flags |= 64;
        desc.replaceKey("/Flags", QPDFObjectHandle::newInteger(flags));
        desc.replaceKey("/FontBBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                         QPDFObjectHandle::newInteger(std::lround(bb[0] * scale)),
                                         QPDFObjectHandle::newInteger(std::lround(bb[1] * scale)),
                                         QPDFObjectHandle::newInteger(std::lround(bb[2] * scale)),
                                         QPDFObjectHandle::newInteger(std::lround(bb[3] * scale))}));
        desc.replaceKey("/ItalicAngle", QPDFObjectHandle::newReal(f.italicAngle(), 2));
        desc.replaceKey("/Ascent", QPDFObjectHandle::newInteger(std::lround(f.ascent() * scale)));
        // The face gives descent as a non-negative magnitude; the descriptor wants it negative,
        // below the baseline.
        desc.replaceKey("/Descent", QPDFObjectHandle::newInteger(-std::lround(f.descent() * scale)));
        desc.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(std::lround(f.capHeight() * scale)));
        desc.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
        // The program goes in as FontFile3 for CFF outlines and FontFile2 for TrueType ones.
        desc.replaceKey(f.cff() ? "/FontFile3" : "/FontFile2", df.fontFile);

        // Widths of the glyphs used, runs of consecutive glyphs grouped.
        QPDFObjectHandle w = QPDFObjectHandle::newArray();
        QPDFObjectHandle run;
        uint32_t prev = 0;
        bool first = true;
        for (uint32_t g : gids) {
            // A new "first glyph, [widths]" pair starts at the first glyph and wherever the
            // numbers skip: glyphs 3, 4, 5, 9 give [3 [w3 w4 w5] 9 [w9]].
            if (first || g != prev + 1) {
                w.appendItem(QPDFObjectHandle::newInteger(g));
                run = QPDFObjectHandle::newArray();
                w.appendItem(run);
            }
            run.appendItem(QPDFObjectHandle::newReal(f.advance(g) * scale, 2));
            prev = g;
            first = false;
        }

        QPDFObjectHandle cid = df.cidFont;
        cid.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        cid.replaceKey("/Subtype", QPDFObjectHandle::newName(f.cff() ? "/CIDFontType0" : "/CIDFontType2"));
        cid.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseName));
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
        info.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
        info.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));
        cid.replaceKey("/CIDSystemInfo", info);
        cid.replaceKey("/FontDescriptor", desc);
        // Glyphs not listed in W take the advance of glyph 0.
        cid.replaceKey("/DW", QPDFObjectHandle::newInteger(std::lround(f.advance(0) * scale)));
        cid.replaceKey("/W", w);
        // For TrueType an Identity map makes each code written in the content the glyph number
        // itself.
        if (!f.cff())
            cid.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));

        // ToUnicode: every glyph but .notdef back to its character.
        std::string cmap =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::pair<uint32_t, std::u32string>> pairs;
        for (const auto& [g, chars] : df.used) {
            // Glyph 0 (.notdef) and glyphs with no characters are left out of ToUnicode.
            if (g != 0 && !chars.empty())
                pairs.emplace_back(g, chars);
        }
        // Each bfchar block holds at most 100 entries: 250 pairs give blocks of 100, 100 and 50.
        for (size_t i = 0; i < pairs.size(); i += 100) {
            const size_t n = std::min<size_t>(100, pairs.size() - i);
            cmap += std::to_string(n) + " beginbfchar\n";
            for (size_t k = i; k < i + n; ++k) {
                cmap += '<';
                // Each code is four hex digits, matching the two-byte codespace <0000> to <FFFF>;
                // its characters are written as UTF-16 hex, so one glyph can map to several
                // characters, as a ligature does.
                putHex4(cmap, pairs[k].first);
                cmap += "> <";
                for (char32_t cp : pairs[k].second)
                    putUtf16Hex(cmap, cp);
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        df.toUnicode.replaceStreamData(cmap, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());

        QPDFObjectHandle t0 = df.type0;
        t0.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        t0.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
        t0.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseName));
        // Identity-H reads the content as two-byte codes, written horizontally, each code its CID.
        t0.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
        t0.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{cid}));
        t0.replaceKey("/ToUnicode", df.toUnicode);
    }
    return true;
}

bool PdfEngine::Impl::selectFace(const PdfSysFont& font)
{
    // The SetFont shortcut is cleared first, so a failing selection never leaves it pointing at an
    // earlier face.
    installedAsked = {};
    QString error;
    std::shared_ptr<FontFace> f = FontFace::load(font.FilePath, font.FaceIndex, &error);
    // On failure the current face is dropped and fontFailed is set, so later calls fail in
    // needFont without a second "no font" message.
    if (!f) {
        face.reset();
        fontFailed = true;
        report(kErrFontUnusable, error, kTypeFont);
        return false;
    }
    face = f;
    faceName = font.FamilyName;
    fontFailed = false;
    // Fallback faces found for the previous face are dropped whenever a new face is selected.
    fallbacks.clear();
    clusterFallbacks.clear();
    return true;
}

bool PdfEngine::Impl::needFont()
{
    if (face)
        return true;
    // The usage error is told once until a face is selected, since selectFace clears fontFailed;
    // later calls only return false.
    if (!fontFailed) {
        fontFailed = true;
        usage(tr("No font is selected."));
    }
    return false;
}

// --- Public interface -------------------------------------------------------------------

int PdfEngine::SetFont(const QString& name, int64_t style, double size, bool embed, int codePage)
{
    Q_UNUSED(embed);
    Q_UNUSED(codePage);
    // Size and style are stored before any check, even when no face can be selected.
    d->fontSize = size;
    d->fontStyle = style;
    // The font asked for last, installed: its face is the current one still
    // (a stamp asks for its font again for each line of each page).
    if (d->face && d->face == d->installedAsked.face && style == d->installedAsked.style &&
        name == d->installedAsked.name)
        return 0;
    bool close = false;
    // matchFamily sets close when an installed family matches name closely; nearest may hold a
    // face even when close is false.
    const std::optional<PdfSysFont> nearest = font_files::matchFamily(name, style, &close);
    PdfSysFont chosen;
    if (close && nearest) {
        if (!d->selectFace(*nearest))
            return -1;
        // The shortcut is set only on this path, so a name that needed a replacement goes through
        // the request again on every call.
        d->installedAsked = {name, style, d->face};
        return 0;
    } else {
        // Each request gets a new number; ReplaceFont accepts only that number and only while
        // inFontRequest is set, so an answer outside the handler or to an older request is
        // refused.
        d->fontRequest += 1;
        d->replacement.reset();
        d->inFontRequest = true;
        const int answer = OnFontNotFound(d->fontRequest, name, style, 0, false);
        d->inFontRequest = false;
        // A replacement counts only when the handler returned non-negative and ReplaceFont stored
        // a face; a handler that returns 0 without calling ReplaceFont counts as no answer.
        if (answer >= 0 && d->replacement) {
            chosen = *d->replacement;
            // An installed font that cannot be embedded is said so, with the
            // font the stamp is written in instead.
            const QString why = font_files::whyFamilyNotEmbedded(name, style);
            // Only a font that is installed but cannot be embedded is warned about; when the
            // handler stops on that warning the face is dropped and the call fails.
            if (!why.isEmpty() &&
                !d->report(kErrFontUnusable,
                           tr("The font \"%1\" cannot be embedded (%2): the stamp is written in \"%3\" instead.")
                               .arg(name, why, chosen.FamilyName),
                           kTypeFont | kWarning)) {
                d->face.reset();
                d->fontFailed = true;
                return -1;
            }
        } else {
            // Without a replacement the missing font is an error; the call goes on with the
            // nearest installed face only when the handler did not stop and such a face exists.
            if (!d->report(kErrFontNotFound, tr("The font \"%1\" is not installed.").arg(name), kTypeFont) ||
                !nearest) {
                d->face.reset();
                d->fontFailed = true;
                return -1;
            }
            chosen = *nearest;  // go on with the nearest installed font
        }
    }
    // The replacement and the nearest-face paths both end here; a face that fails to load gives
    // -1.
    return d->selectFace(chosen) ? 0 : -1;
}

void PdfEngine::FontMetrics(const QString& family, int64_t style, double* ascent, double* descent)
{
    *ascent = 0;
    *descent = 0;
    const std::optional<PdfSysFont> font = font_files::matchFamily(family, style);
    if (!font)
        return;
    // Dividing by units per em gives metrics at 1 point: an ascent of 1900 in a 2048-unit font is
    // about 0.93.
    if (std::shared_ptr<FontFace> face = FontFace::load(font->FilePath, font->FaceIndex)) {
        *ascent = double(face->ascent()) / face->unitsPerEm();
        *descent = double(face->descent()) / face->unitsPerEm();
    }
}

double PdfEngine::GetDescent()
{
    if (!d->needFont())
        return 0;
    // Font units times size over units per em: a descent of 200 in a 1000-unit font at 12 points
    // gives 2.4 points.
    return double(d->face->descent()) * d->fontSize / d->face->unitsPerEm();
}

std::vector<PdfSysFont> PdfEngine::GetSysFontInfos()
{
    return font_files::installedFonts();
}

QString PdfEngine::WhyFamilyNotUsable(const QString& family)
{
    return font_files::whyFamilyNotUsable(family);
}

int PdfEngine::ReplaceFont(int font, const QString& name, int64_t style, bool nameIsFamily)
{
    Q_UNUSED(nameIsFamily);
    // Only the request OnFontNotFound is handling right now can be answered.
    if (!d->inFontRequest || font != d->fontRequest) {
        d->usage(tr("No font request %1 is waiting for a replacement.").arg(font));
        return -1;
    }
    const std::optional<PdfSysFont> f = font_files::matchFamily(name, style);
    if (!f)
        return -1;
    // The stored face is picked up by SetFont after the handler returns; the request number is
    // handed back as the result.
    d->replacement = f;
    return font;
}

QString PdfEngine::FontFilePath(const QString& family, int64_t style, int* faceIndex)
{
    const auto f = font_files::matchFamily(family, style);
    // No match gives an empty path and leaves faceIndex untouched.
    if (!f)
        return QString();
    if (faceIndex)
        *faceIndex = f->FaceIndex;
    return f->FilePath;
}

int PdfEngine::OnFontNotFound(int font, const QString& fontName, int64_t style, int stdFontIndex, bool isSymbolFont)
{
    Q_UNUSED(font);
    Q_UNUSED(fontName);
    Q_UNUSED(style);
    Q_UNUSED(stdFontIndex);
    Q_UNUSED(isSymbolFont);
    // The default declines every request, so SetFont falls back to the nearest installed face when
    // there is one.
    return -1;
}

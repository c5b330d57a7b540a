#pragma once
// One installed font face as the PDF engine uses it: character-to-glyph
// mapping and metrics read with HarfBuzz from the font file's tables (the
// design values QRawFont also gives), and subsets of the file made with
// HarfBuzz for embedding. Faces with TrueType outlines and faces with CFF
// outlines (most .otf files) are both used; variable faces and faces that
// hold only pictures are not. Faces are loaded once per process and shared.

#include "pdf/pdf_engine.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

struct hb_face_t;
struct hb_font_t;

class FontFace
{
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The face `index` of `path`; nullptr (and `error` set) when it cannot be
    // read or cannot be embedded (no outlines, or variable outlines).
    static std::shared_ptr<FontFace> load(const QString& path, int index, QString* error = nullptr);

    // Glyph of `cp`, 0 when the face has none.
    uint32_t glyphFor(char32_t cp);
    // Whether the face has a glyph of its own for every one of `chars`.
    bool hasAll(const std::u32string& chars);
    // Advance width of glyph `gid` in font units (no kerning).
    int advance(uint32_t gid);
    // Outline of glyph `gid` in font units, y up, from its origin.
    const PdfOutline& outline(uint32_t gid);
    // The HarfBuzz font, at a scale of one unit per font unit.
    hb_font_t* hbFont() const { return m_font; }

    QString path() const { return m_path; }
    int index() const { return m_index; }
    int unitsPerEm() const { return m_upem; }
    // Ascent above and descent below the baseline in font units, both
    // non-negative, chosen as Qt chooses them (hhea, or OS/2 typographic
    // values when the font asks for them, or the Windows values when hhea is
    // empty).
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int capHeight() const { return m_capHeight; }
    double italicAngle() const { return m_italicAngle; }
    bool fixedPitch() const { return m_fixedPitch; }
    bool italic() const { return m_italic; }
    // Font bounding box in font units: xMin, yMin, xMax, yMax.
    const int* bbox() const { return m_bbox; }
    QByteArray postscriptName() const { return m_psName; }
    // True when the outlines are CFF (PostScript) ones, false for TrueType.
    bool cff() const { return m_cff; }
    // True when the face's box for characters it lacks (.notdef) has ink;
    // some faces leave it empty.
    bool drawsBox() const;

    // A font file holding the glyphs `gids` (and .notdef) under their own glyph
    // numbers; empty (and `error` set) on failure. The outline of .notdef (the
    // box drawn for a character the face lacks) is kept when `gids` holds it.
    QByteArray subset(const std::set<uint32_t>& gids, QString* error = nullptr) const;

    // Why a face of `path` cannot be embedded, in a few words ("it is a
    // variable font"); empty when it can. Only the face's table directory is
    // read.
    static QString whyNotEmbeddable(const QString& path, int index);

private:
    FontFace() = default;

    QString m_path;
    int m_index = 0;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    int m_upem = 1000;
    int m_ascent = 0;
    int m_descent = 0;
    int m_capHeight = 0;
    double m_italicAngle = 0;
    bool m_fixedPitch = false;
    bool m_italic = false;
    bool m_cff = false;
    int m_bbox[4] = {0, 0, 0, 0};
    QByteArray m_psName;
    QHash<char32_t, uint32_t> m_glyphs;
    QHash<uint32_t, int> m_advances;
    QHash<uint32_t, PdfOutline> m_outlines;
};

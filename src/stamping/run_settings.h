#pragma once
// Everything a stamping run, the two stamp drawers and the preview read, as
// one value. The main window takes it once, at the start of a run or of a
// paint, from the stored settings and from its controls; a tool without a
// window (the stamping benchmark, the run's tests) makes it from the stored
// settings and a stamp-data file. The members keep the names of the settings
// they are taken from.

#include "stamping/stamp_fields.h"

#include <QColor>
#include <QString>
#include <cstdint>

namespace stamping {

struct RunSettings
{
    // Stamp texts and font sizes (DataTF, SizeTF): member 0 is the document
    // number, members 1 to 6 the stamp lines.
    StampFields fields;

    // Appearance.
    int64_t type_Plomek = 1;              // 1 block stamp, any other the circular stamp
    QColor color_Plomek = QColor(0, 0, 0);
    bool fl_petit_rond_trans = false;     // small circle (around the number) transparent
    bool fl_grand_rond_trans = true;      // big circle transparent (circular stamp)
    bool fl_withFrame = false;            // block stamp framed
    bool fl_cadre_trans = true;           // the frame transparent
    // The installed font the engine draws with (names kept from another PDF
    // library: the font and style PdfEngine embeds).
    QString myDynaPDFFont = QStringLiteral("Arial");
    int64_t myDynaPDFStyle = 0;

    // Placement.
    int64_t positionH = 0;                // -2 left .. 2 right
    int64_t positionV = 0;                // 0 top, 1 bottom
    int64_t delta_Y = 0;                  // offset from that edge, whole points
    double angleRot = 0;                  // degrees
    // The block stamp's widest line (member of fields) as the last measure
    // found it: the block's width on the page follows that line.
    int64_t ind_Largeur_max = 0;

    // Pages and numbering.
    bool fl_allPages = false;             // every page, otherwise the first ("all pages", CB_all_pages)
    bool fl_Increment = false;            // with every page: each page takes the next number (CB_increment)
    bool pageListOn = false;              // only the pages of the page list (CB_que_pages)
    QString pageList;                     // the page list as typed (TextField1)
    int64_t option_Inc = 0;               // next number: 0 first member, 1 automatic, 2 second member
    bool fl_zero = false;                 // leading-zero memory of the number increment

    // Output.
    QString dest_folder;                  // absolute path; empty when none was chosen
    bool fl_change_nom = true;            // names by the name rule, range names
    QString composedName;                 // the name rule ("Pièce #x - #f", TextField2)
    QString separName;                    // separator of output names
    bool fl_display_stampedPDF = true;    // open each stamped file once made
    QString copyright_line;               // document information of stamped files

    // The stored settings (Globals), all pages and the name rule included,
    // with the stamp texts and sizes and the page list left empty.
    static RunSettings fromGlobals();

    // The document number: the text of member 0 of the fields, its one
    // place. Whether it is composed and its separator follow from it.
    const QString& number() const { return fields.text[0]; }
    void setNumber(const QString& number) { fields.text[0] = number; }
    bool fl_deci() const;                 // the number is composed ("2.a", "B-1")
    QString separ() const;                // its separator; empty for a simple number
};

}  // namespace stamping

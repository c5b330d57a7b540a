/*
 * Fills a RunSettings value from the stored Globals, one member each, and derives the document
 * number's composed flag and separator from that number on each call, through the numbering
 * helpers.
 */
#include "stamping/run_settings.h"

#include "shared/globals.h"
#include "numbering/increment.h"

namespace stamping {

RunSettings RunSettings::fromGlobals()
{
    // pageListOn and fl_zero are not copied from Globals, so they keep their defaults (false).
    RunSettings s;
    s.type_Plomek = Globals::type_Plomek;
    s.color_Plomek = Globals::color_Plomek;
    s.fl_petit_rond_trans = Globals::fl_petit_rond_trans;
    s.fl_grand_rond_trans = Globals::fl_grand_rond_trans;
    s.fl_withFrame = Globals::fl_withFrame;
    s.fl_cadre_trans = Globals::fl_cadre_trans;
    s.myDynaPDFFont = Globals::myDynaPDFFont;
    s.myDynaPDFStyle = Globals::myDynaPDFStyle;
    s.positionH = Globals::positionH;
    s.positionV = Globals::positionV;
    s.delta_Y = Globals::delta_Y;
    s.angleRot = Globals::angleRot;
    s.ind_Largeur_max = Globals::ind_Largeur_max;
    s.fl_allPages = Globals::fl_allPages;
    s.fl_Increment = Globals::fl_Increment;
    s.option_Inc = Globals::option_Inc;
    s.dest_folder = Globals::dest_folder;
    s.fl_change_nom = Globals::fl_change_nom;
    s.composedName = Globals::composedName;
    s.separName = Globals::separName;
    s.fl_display_stampedPDF = Globals::fl_display_stampedPDF;
    s.copyright_line = Globals::copyright_line;
    return s;
}

// Not stored: it follows whatever setNumber last put in member 0.
bool RunSettings::fl_deci() const
{
    return numbering::isComposed(number());
}

QString RunSettings::separ() const
{
    return numbering::numberSeparator(number());
}

}  // namespace stamping

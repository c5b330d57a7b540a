#pragma once
// The process-wide stamp settings and run-time state. One copy exists for the
// whole run; every window and the stamping run read and write it by name. The
// settings the numbering rules read are declared with the rules.

#include "numbering/rule_settings.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <memory>

class Window_list;
struct Group2D;  // the preview's shapes, defined by the preview

namespace Globals {

// Stamp appearance
inline int64_t type_Plomek = 1;          // 1 block stamp, 2 circular stamp
inline int64_t NBCouleur = 0;            // 0 black, 1 red, 2 green, 3 blue, 4 grey, 5 custom
inline QColor color_Plomek = QColor(0, 0, 0);
inline bool fl_petit_rond_trans = false;
inline bool fl_grand_rond_trans = true;
inline bool fl_withFrame = false;
inline bool fl_cadre_trans = true;
inline QString myFont = QStringLiteral("Arial");
// The installed font and style that PdfEngine draws the stamp with, matched
// to myFont (names kept from another PDF library).
inline QString myDynaPDFFont = QStringLiteral("Arial");
inline int64_t myDynaPDFStyle = 0;

// Placement
inline int64_t positionH = 0;            // -2 left .. 2 right
inline int64_t positionV = 0;            // 0 top, 1 bottom
inline int64_t delta_Y = 0;              // whole points
inline double angleRot = 0;              // degrees

// Pages and numbering
inline bool fl_allPages = false;
inline bool fl_Increment = false;
inline int64_t option_Inc = 0;           // 0 first member, 1 automatic, 2 second member
inline bool fl_toDecompose = false;

// Output
inline QString dest_folder;              // absolute path; empty means no folder chosen
inline bool fl_change_nom = true;
inline QString prefixName;
inline QString postfixName;
inline QString separName;
inline bool fl_display_stampedPDF = true;
// The copyright line written into the document information of stamped files.
inline QString copyright_line = QStringLiteral("Copyright (c) the Vellox developers");

// Run-time state
inline QString list_pieces;
inline Window_list* mWindow_List = nullptr;  // the list window clears it when destroyed

// Values the preview hands to the stamping run
inline double posX = 0;
inline std::shared_ptr<Group2D> myGroup2D;
inline int64_t ind_Largeur_max = 0;
inline double CX1 = 0;
inline double CY1 = 0;

// Puts every value back to its initial value (used at load and by the tests).
void reset();

// The first existing item called `name` on the way up from the executable's
// folder, the first "Contents" folder met being searched through its
// "Resources" child instead; empty when there is none.
QString FindFile(const QString& name);
// The same walk from an explicit start folder (the executable's folder in FindFile).
QString FindFileFrom(const QString& startFolder, const QString& name);

}  // namespace Globals

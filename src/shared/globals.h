#pragma once
// The process-wide stamp settings and run-time state. One copy exists for the
// whole run; the windows read and write it by name, and the stamping run
// takes it once, as stamping::RunSettings.

#include <QColor>
#include <QString>
#include <cstdint>

class Window_list;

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
// Whether the document number is composed, and its separator, follow from
// the number itself (stamping::RunSettings::fl_deci and separ).
// Whether the run split its file into pieces (fl_toDecompose) is part of
// what the run hands back: stamping::RunResult.

// Output
inline QString dest_folder;              // absolute path; empty means no folder chosen
inline bool fl_change_nom = true;
inline QString composedName;             // the name rule of output files ("#x" the number, "#f" the source's name)
inline QString prefixName;
inline QString postfixName;
inline QString separName;
inline bool fl_display_stampedPDF = true;
// The copyright line written into the document information of stamped files.
inline QString copyright_line = QStringLiteral("Copyright (c) the Vellox developers");

// Run-time state
inline QString list_pieces;
inline Window_list* mWindow_List = nullptr;  // the list window clears it when destroyed

// The block stamp's widest line as the last measure found it. (The preview's
// shapes and placement, myGroup2D and posX, stay with the paint:
// stamping::StampLayout and stamping::StampPlacement; a turned point, CX1 and
// CY1, is the value of Rotation::rotated.)
inline int64_t ind_Largeur_max = 0;

// Puts every value back to its initial value (used at load and by the tests).
void reset();

// The choices the main window's controls offer: colours 0 to kLastColour,
// horizontal positions -2 to 2, vertical positions 0 and 1, and the two
// kinds of stamp.
inline constexpr int64_t kLastColour = 5;
// Brings a stored choice the controls do not offer (a value read from a file)
// back to one they do: the colour to black (index 0; the colour itself is left
// as it is), a position to the centre or the top, a kind other than the block
// stamp (1) to the circular stamp (2). The window shows the settings only
// after this, and a run without a window stamps by them only after it.
void keepWithinChoices();

// The first existing item called `name` on the way up from the executable's
// folder, the first "Contents" folder met being searched through its
// "Resources" child instead; empty when there is none.
QString FindFile(const QString& name);
// The same walk from an explicit start folder (the executable's folder in FindFile).
QString FindFileFrom(const QString& startFolder, const QString& name);

}  // namespace Globals

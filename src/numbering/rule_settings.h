#pragma once
// The settings that the numbering rules read. They are part of the
// process-wide settings (Globals, shared/globals.h), kept here so that the rules
// need nothing above them.

#include <QString>

namespace Globals {

inline bool fl_deci = false;   // the document number has two members
inline QString separ;          // the character between the two members
inline QString composedName;   // the name rule of output files ("#x" the number, "#f" the source's name)

}  // namespace Globals

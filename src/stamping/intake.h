#pragma once
// File intake: the drop on the main window and the command "Stamp pdf
// file(s)...". One file is stamped at once; several fill a new files-to-stamp
// window. The handlers themselves are members of Window1 (Event_DropObject,
// _FileOpen_Action); this header holds what they compute without a window.

#include <QRect>
#include <QSize>
#include <cstdint>

namespace intake {

// Width of a files-to-stamp window, and the frame it falls back to.
inline constexpr int kListWidth = 400;
inline constexpr int kDefaultLeft = 200;
inline constexpr int kDefaultTop = 150;
inline constexpr int kDefaultHeight = 500;

// The frame of a new files-to-stamp window from the stored left edge, top edge
// and height, checked against the available size of the first screen: a left
// edge that puts the window past the available width, or below 0, becomes 200;
// a top edge and height whose sum passes the available height, or a top edge
// below 0, become 150 and 500. When even that frame is taller than the screen
// allows, the window is raised (not above 0) so that its buttons stay in view.
QRect filesToStampFrame(int64_t left, int64_t top, int64_t height, QSize available);

}  // namespace intake

#pragma once
// Small building blocks shared by the secondary windows: the one live window
// of a kind, the frame of a window without title-bar buttons, and labels
// placed at fixed positions.

#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace window_frame {

// The one live window of kind `W`: the one that stands, else a new one (none
// was built yet, or the last one closed and destroyed itself).
template <class W>
W* liveWindow()
{
    static QPointer<W> live;
    if (!live)
        live = new W;
    return live;
}

// A window with a title bar but no close, minimise or maximise button, of a
// fixed size at the platform's default position.
void setFixedFrame(QWidget* window, const QString& title, int width, int height);

// A label named `name` at (left, top) of the given size. Multi-line labels wrap
// within their width. Labels never take the keyboard focus nor let their text
// be selected.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                 int height, bool multiLine = false);

// A push button named `name` at (left, top) of the given size.
QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height);

}  // namespace window_frame

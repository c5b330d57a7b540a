/*
 * Helpers that size and title a window and place named labels and buttons at absolute coordinates.
 * The option dialogs use them to build their layouts.
 */
#include "dialogs/window_frame.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace window_frame {

void setFixedFrame(QWidget* window, const QString& title, int width, int height)
{
    window->setWindowTitle(title);
    // CustomizeWindowHint with WindowTitleHint alone keeps the title bar and drops the close,
    // minimise and maximise buttons.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(width, height);
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                 int height, bool multiLine)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text, so markup characters in a translated string are shown as they are and not read
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(multiLine);
    // Wrapped text starts at the top of its box; single lines are centred vertically in their
    // height.
    label->setAlignment(multiLine ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(left, top, width, height);
    return label;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, width, height);
    return button;
}

}  // namespace window_frame

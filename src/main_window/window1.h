#pragma once
// The main window: the one document window of the application.

#include <QMainWindow>

class Window1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);

    // The shared instance, created on first use.
    static Window1* instance();
};

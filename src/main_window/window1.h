#pragma once
// The main window: the one document window of the application. Its members are
// defined in the folder of the part of the system they belong to (numbering
// rules in numbering/, drawing and the stamping run in stamping/).

#include "platform/drag_item.h"

#include <QMainWindow>
#include <cstdint>

class Window1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // The shared instance, created on first use.
    static Window1* instance();

    // --- Stamping run (stamping/) -------------------------------------------------
    // Stamps the file that `item` points at.
    void do_Number_pdf_file(DragItem& item);

    // The stamp height of the last preview paint, in points.
    double h_plomek = 0;

    // Set by the files-to-stamp window while it feeds its rows to the stamping run.
    bool fl_list_of_files = false;
    bool fl_delete_FXC = false;   // strip the first characters of each source name
    int64_t nb_cara_todel = 0;    // how many
    // Frame of the last files-to-stamp window (left, top, height).
    int x_LTS = 0;
    int y_LTS = 0;
    int h_LTS = 0;
};

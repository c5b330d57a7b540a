#pragma once
// The main window: the one document window of the application. Its members are
// defined in the main_window/ files named beside each group below; the rules
// and the run they hand work to (numbering/, stamping/) read the run's
// settings, never this window (the map under "Stamping run").
//
// Controls are public members named like the controls; a control set (DataTF,
// SizeTF) is an array of its members indexed from 0. Places and sizes are in
// points from the top-left corner of the content area (below the menu bar).
// Each control's handlers are bound after its layout values are applied, so
// building the window runs no handler.

#include "main_window/controls.h"
#include "pdf/pdf_engine.h"
#include "platform/drag_item.h"
#include "stamping/stamp_run.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <optional>

struct StampData;
class QAction;
class QCheckBox;
class QColor;
class QColorDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPainter;
class QPushButton;
class QToolButton;
class QUrl;
namespace stamping {
struct StampLayout;
}

class Window1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // The shared instance, created on first use.
    static Window1* instance();

    // --- Instance properties -------------------------------------------------------
    // The stamp height of the last preview paint, in points.
    double h_plomek = 0;
    // The strip option last confirmed in a files-to-stamp window, which the
    // next one starts with (its run hands its own to each file:
    // stamping::ListRun).
    stamping::StripOption lastStrip;
    // Frame of the last files-to-stamp window (left, top, height).
    int64_t x_LTS = 200;
    int64_t y_LTS = 150;
    int64_t h_LTS = 500;
    // Leading-zero memory of the number increment.
    bool fl_zero = false;

    // --- Window geometry of the content area (the menu bar left out) ---------------
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 682;
    static constexpr int kMinHeight = 590;
    static constexpr int kMaxHeight = 32000;
    int contentHeight() const;
    void setContentHeight(int height);
    int contentMinimumHeight() const;
    void setContentMinimumHeight(int height);
    // The widget that carries every control.
    QWidget* content() const { return m_content; }

    // --- Controls, in creation order ---------------------------------------------------
    QLabel* Label22 = nullptr;              // "show / hide settings" line, shown while the settings are hidden
    Canvas* Canvas1 = nullptr;              // the stamp preview on a page, with the run report drawn in it
    QGroupBox* GroupBox1 = nullptr;         // "kind of stamp" group
    ChoiceCanvas* Canvas2 = nullptr;        // picture of the block stamp (kind 1); a click or space chooses it
    ChoiceCanvas* Canvas3 = nullptr;        // picture of the circular stamp (kind 2); a click or space chooses it
    QLabel* Label18 = nullptr;              // unused, beyond the right edge
    QLabel* Label10 = nullptr;              // the message area (the instructions, then what became of the last file); hidden, the preview draws it
    QNetworkAccessManager* FileDownloader = nullptr;  // the new-version request
    // The settings group
    QGroupBox* GroupBox2 = nullptr;         // the settings group, shown or hidden by DisclosureTriangle1
    SegmentedControl* SegmentedControl3 = nullptr;  // vertical position: top, bottom
    QLineEdit* TextField5 = nullptr;        // unused, hidden
    QCheckBox* CB_gd_rond = nullptr;        // big circle transparent (circular stamp) or "with frame" (block stamp)
    QCheckBox* CB_petit_rond = nullptr;     // small circle (around the number) transparent
    QLabel* Label11 = nullptr;              // caption "Circles" / "Circle" before the two check boxes
    SegmentedControl* SegmentedControl2 = nullptr;  // horizontal position: left, inter., centre, inter., right (-2..2)
    SegmentedControl* SegmentedControl1 = nullptr;  // colour: black, red, green, blue, grey, "..." (the colour panel)
    QLabel* Dest_Label = nullptr;           // name of the destination folder
    QPushButton* DestinationButton = nullptr;  // chooses the destination folder
    QLabel* Label12 = nullptr;              // ":" after the destination button
    QLabel* Label15 = nullptr;              // unused, empty
    QLineEdit* TextField2 = nullptr;        // the name rule of output files ("Pièce #x - #f")
    QLabel* Label14 = nullptr;              // caption "File names" of the name rule
    QCheckBox* CB_add = nullptr;            // output files named by the name rule
    QToolButton* BevelButton2 = nullptr;    // "?" of the page list: the page options window
    QToolButton* BevelButton1 = nullptr;    // "?" of the numbering: the increment options window
    QLabel* Label20 = nullptr;              // "°" after the angle
    QCheckBox* CB_display_stampedPDF = nullptr;  // open each stamped file once made
    QCheckBox* CB_compresse = nullptr;      // unused, hidden
    QLineEdit* TextField4 = nullptr;        // the stamp's angle, in degrees
    QLabel* Label19 = nullptr;              // caption "Angle ="
    QLabel* Label16 = nullptr;              // caption "Delta Y ="
    QLineEdit* TextField3 = nullptr;        // the vertical offset (Delta Y), in the unit of PopupMenu1
    QLineEdit* TextField1 = nullptr;        // the page list ("1-3>7-10+5/30-31"), used when CB_que_pages is on
    QCheckBox* CB_que_pages = nullptr;      // stamp only the pages of the page list
    QCheckBox* CB_increment = nullptr;      // with all pages: each page takes the next number
    QCheckBox* CB_all_pages = nullptr;      // stamp every page (otherwise the first)
    QComboBox* PopupMenuFont = nullptr;     // the stamp's font
    QLabel* Label21 = nullptr;              // caption "Font"
    QComboBox* PopupMenu1 = nullptr;        // unit of the offset: pixels (points) or cm
    QCheckBox* CheckBoxPDFA = nullptr;      // unused, hidden
    QCheckBox* CB_cadre_tr = nullptr;       // block stamp's frame transparent
    QToolButton* BevelButton3 = nullptr;    // "?" of the name rule: the file-name options window
    // The stamp-data group
    QGroupBox* GroupBox3 = nullptr;         // "stamp data" group
    QLabel* Label13 = nullptr;              // example numbers beside the document number
    // Member 0: the document number and its font size; members 1 to 6: stamp
    // lines 1 to 6 and their font sizes.
    std::array<SetTextField*, 7> SizeTF{};
    std::array<SetTextField*, 7> DataTF{};
    QLabel* Label9 = nullptr;               // caption "Line 6"
    QLabel* Label8 = nullptr;               // heading "Font size" over SizeTF
    QLabel* Label6 = nullptr;               // caption "Line 5"
    QLabel* Label5 = nullptr;               // caption "Line 4"
    QLabel* Label4 = nullptr;               // caption "Line 3"
    QLabel* Label3 = nullptr;               // caption "Line 2"
    QLabel* Label2 = nullptr;               // caption "Line 1"
    QLabel* Label1 = nullptr;               // caption "Document number"
    DisclosureTriangle* DisclosureTriangle1 = nullptr;  // shows or hides the settings group
    // The colour panel: not modal, no opacity choice.
    QColorDialog* ColorPicker1 = nullptr;
    QLabel* Label17 = nullptr;              // unused "pixels", beyond the right edge
    QLineEdit* TextField6 = nullptr;        // suffix of output names, hidden
    QLabel* Label23 = nullptr;              // "..." between TextField7 and TextField6, hidden
    QLineEdit* TextField7 = nullptr;        // separator of output names, hidden

    // --- Control handlers ------------------------------------------------------------
    // Preview and stamp-kind pictures (main_window/window1_preview.cpp).
    void Canvas1_Paint(QPainter& g);
    bool Canvas1_MouseDown(int x, int y);
    void Canvas2_Paint(QPainter& g);
    bool Canvas2_MouseDown(int x, int y);
    void Canvas2_MouseUp(int x, int y);
    void Canvas3_Paint(QPainter& g);
    void Canvas3_MouseUp(int x, int y);
    bool Canvas3_MouseDown(int x, int y);
    // Makes `kind` the current stamp kind (a click or space on its picture).
    void chooseKind(int64_t kind);
    // The answer to the new-version request (main_window/window1_files.cpp):
    // the requested address, the HTTP status and the start of the body.
    void FileDownloader_FileReceived(const QUrl& url, int httpStatus, const QByteArray& body);
    // Stamp appearance (main_window/window1_appearance.cpp).
    void SegmentedControl3_Action(int index);
    void CB_gd_rond_Action();
    void CB_petit_rond_Action();
    void SegmentedControl2_Action(int index);
    void SegmentedControl1_Action(int index);
    void TextField4_TextChange();
    void TextField3_TextChange();
    void PopupMenuFont_Change();
    void PopupMenu1_Change();
    void CB_cadre_tr_Action();
    void SizeTF_TextChange(int index);
    void DisclosureTriangle1_Action();
    void ColorPicker1_ColorSelected(const QColor& color);
    // The colour panel closed: the colour row shows the colour in use (not
    // "..." when no colour was chosen in the panel).
    void ColorPicker1_Closed();
    // Destination (calls do_choose_Folder).
    void DestinationButton_Action();
    // Stamp text, pages and naming (main_window/window1_text.cpp).
    void TextField2_TextChange();
    void CB_add_Action();
    void BevelButton2_Action();
    void BevelButton1_Action();
    void CB_display_stampedPDF_Action();
    void CB_que_pages_Action();
    void CB_increment_Action();
    void CB_all_pages_Action();
    void BevelButton3_Action();
    void DataTF_TextChange(int index);
    void DataTF_LostFocus(int index);
    void TextField6_TextChange();
    void TextField7_TextChange();

    // --- Menu items (main_window/window1_menu.cpp) -------------------------------------
    // Binds FileOpen, LoadStampData and SaveStampData to this window's handlers.
    void AddMenuHandlers();
    // The item of the menu bar of that name, nullptr when there is no menu bar.
    QAction* menuItem(const QString& name) const;
    QAction* EditMenu() const;
    QAction* MAbout() const;
    QAction* UntitledSeparator() const;
    QAction* EditListPieces() const;
    QAction* UntitledMenu4() const;
    QAction* EditClear() const;
    QAction* EditPaste() const;
    QAction* EditCopy() const;
    QAction* EditCut() const;
    QAction* UntitledMenu0() const;
    QAction* EditUndo() const;
    QAction* FileMenu() const;
    QAction* FileQuit() const;
    QAction* UntitledSeparator1() const;
    QAction* SaveStampData() const;
    QAction* LoadStampData() const;
    QAction* UntitledSeparator0() const;
    QAction* FileOpen() const;

    // --- Window events and menu handlers --------------------------------------------------
    // Opening and closing of the window (main_window/window1_files.cpp).
    void Event_Open();
    void Event_Close();
    // Files dropped on the window (main_window/window1_intake.cpp).
    void Event_DropObject(DragItem& item);
    // The window's background (main_window/window1_files.cpp).
    void Event_Paint(QPainter& g);
    // Menu handlers: true when the command was handled.
    bool _FileOpen_Action();        // main_window/window1_intake.cpp
    bool _LoadStampData_Action();   // main_window/window1_files.cpp
    bool _SaveStampData_Action();   // main_window/window1_files.cpp
    // What "Load stamp data..." does with the chosen file: read it, show it in
    // the controls and select the font row. False when the file was refused.
    bool loadStampDataFile(const QString& path);

    // --- Methods ----------------------------------------------------------------------------
    // Pushes the stored settings into the controls (main_window/window1_settings.cpp).
    void updateUI();
    // Adapts the controls to the stamp kind and shows the offset and the angle.
    void updateTF();
    // Reads the offset field in its unit into Globals::delta_Y.
    void updateDelta_Y();
    // The name the user knows a folder by (its last component).
    static QString folderDisplayName(const QString& folder);
    // Fills the font menu with the installed fonts and selects the row of the
    // saved font, which runs the font handler for it only.
    void fillFontMenu();
    // Shows the font in use in the font menu: the saved font's row (a choice,
    // which runs the font handler), or, when the saved font is not installed,
    // quietly the row of the installed font that stands in for it.
    void showFontInUse();
    // The row showFontInUse selects; -1 when there is none.
    int fontRowInUse() const;
    // Shows the destination folder in its label: the folder's name, shortened
    // in the middle to fit, with the full path in the tooltip; "Select a
    // folder" when there is none.
    void showDestination();
    // The installed font PdfEngine uses for a font of the font menu, or none
    // (a name kept from another PDF library); answers are kept for the whole
    // run.
    std::optional<PdfSysFont> FindBestDynaPDFFontForFont(PdfEngine& engine, const QString& fontName,
                                                         QString* whyNot = nullptr);
    // Destination folder choice (main_window/window1_files.cpp).
    void do_choose_Folder();
    // Stamp-data and preferences files (main_window/window1_files.cpp).
    // False when the file is plainly not stamp data: it was refused with a
    // message naming it, and no setting changed.
    bool load_stamp_data(const QString& path, bool forPreferences);
    void save_stamp_data(const QString& path, bool forPreferences);
    // What the stamp-data format holds now: the stored settings with this
    // window's texts, sizes, panel, height and list windows.
    StampData stampData() const;

    // --- Stamping run (main_window/window1_run.cpp, over stamping/) -----------------
    // The settings a run, the drawers and the preview read: the stored
    // settings with the texts, sizes, page choice and name rule of the
    // controls, taken now.
    stamping::RunSettings runSettings() const;
    // What this window's runs share (stamping/stamp_run.h), and with `list`
    // what the files of one files-to-stamp run share.
    stamping::RunMemory runMemory(stamping::ListRun* list = nullptr);
    // Stamps the file that `item` points at into the destination folder, then
    // proposes the next number and reports the file made; `list` carries the
    // options of a files-to-stamp window's run, for each of its files. Tells
    // the user itself why a file could not be stamped, whatever failed (the
    // file named); a failed run leaves no file and changes no number.
    void do_Number_pdf_file(DragItem& item, stamping::ListRun* list = nullptr);

    // Where the other steps of the run live: they read the run's settings
    // (stamping::RunSettings), never this window.
    //   Incremente           → numbering::Incremente
    //   test_isNumeric       → numbering::test_isNumeric
    //   incrementeStr        → numbering::incrementeStr
    //   do_NewName           → numbering::do_NewName
    //   ConvertText          → numbering::ConvertText
    //   ListWOpdf            → numbering::ListWOpdf
    //   evalue_pagesToStamp  → numbering::evalue_pagesToStamp
    //   taille_nulle         → stamping::unusableSize (the run selects the field: selectSizeField)
    //   calcul_h_plomekPDF   → stamping::layoutStamp, measured by stamping::stampFile
    //   create_outputfile    → stamping::createOutputFile
    //   sourceBaseName       → stamping::sourceBaseName
    //   test_OutputFile      → stamping::testOutputFile (WriteTest::folderIsWritable for a folder)
    //   init_pdf             → stamping::initPdf
    //   do_rename_range      → stamping::renameRange
    //   do_split_pieces      → stamping::splitPieces
    //   placing              → stamping::placing
    //   displayStamped       → stamping::displayStamped
    //   do_plomek1           → stamping::drawBlockStamp
    //   do_plomek2           → stamping::drawCircularStamp
    //   fl_list_of_files     → the files-to-stamp run handed to do_Number_pdf_file (stamping::ListRun)
    //   fl_deci, separ       → stamping::RunSettings::fl_deci() and separ(), read from the number
    //   fl_ABRS              → not kept: nothing reads it

    // --- Stamp measure (main_window/window1_preview.cpp) -----------------------------
    // Lays out the stamp of the current texts, sizes, font and kind, leaves its
    // height in h_plomek and, for the block stamp, its widest line in
    // Globals::ind_Largeur_max, and returns the height. The preview's paint
    // measures the same way (measureStampLayout), and so does the stamping
    // run before its pages (stamping::layoutStamp), so that each takes the
    // current settings even when the window was never painted.
    double measureStamp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // do_Number_pdf_file without its catch.
    void stampAndShow(DragItem& item, stamping::ListRun* list);
    // measureStamp with the laid-out shapes, for the preview's paint.
    stamping::StampLayout measureStampLayout(const stamping::RunSettings& settings);
    // Puts the focus on a font-size field and selects its text.
    void selectSizeField(int index);
    // The message area after a run: what became of the file (the text
    // `what`), then the name of `file` on a line of its own, then the run's
    // `note` when there is one.
    void showReport(const QString& what, const QString& file, const QString& note = QString());
    // Adds the line of a stamped file to the list of stamped pieces (and its
    // window); a file that replaced one listed before takes over its line.
    void listPiece(const QString& file, const QString& line);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void setTabOrder();
    int menuBarHeight() const;
    void applySizeLimits();
    // Keeps the controls locked to the right or bottom edge at their distance
    // from that edge when the content area changes size.
    void applyEdgeLocks();
    void lockToEdges(QWidget* control, bool right, bool bottom);
    friend class Window1Content;

    struct EdgeLock {
        QWidget* control;
        bool right;
        bool bottom;
        int rightMargin;
        int bottomMargin;
    };
    QList<EdgeLock> m_edgeLocks;
    QWidget* m_content = nullptr;
    int m_contentMinHeight = kMinHeight;
    // While set, a write of the offset field shows the stored offset and reads
    // nothing back.
    bool m_showingOffset = false;
    // Whether the user was told that no application opens PDF files.
    bool m_toldNoPdfViewer = false;
    // The line of the list of stamped pieces given to each file stamped in
    // this session, by the file's path.
    QHash<QString, QString> m_listedLines;
};

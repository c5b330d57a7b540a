// Building the main window: its own settings, every control with its place,
// size, texts and initial state, the control sets, the edge locks and the tab
// order, then the binding of each control's handlers.

#include "main_window/window1.h"

#include "app/menubar1.h"
#include "shared/translation.h"
#include "platform/desktop.h"
#include "stamping/run_guard.h"
#include "stamping/stamp_fields.h"

#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {
QPointer<Window1> shared;
}  // namespace

// The content area: the parent of every control. It paints the window's
// background and keeps the edge locks when its size changes.
class Window1Content : public QWidget
{
public:
    explicit Window1Content(Window1* window) : QWidget(window), m_window(window) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_window->Event_Paint(painter);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_window->applyEdgeLocks();
    }

private:
    Window1* m_window;
};

namespace {

// Places `control` at the given content-area rectangle; a control inside a
// group box is placed relative to that box.
void place(QWidget* control, int left, int top, int width, int height)
{
    QWidget* parent = control->parentWidget();
    int dx = 0;
    int dy = 0;
    if (auto* box = qobject_cast<QGroupBox*>(parent)) {
        dx = box->x();
        dy = box->y();
    }
    control->setGeometry(left - dx, top - dy, width, height);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                  int height, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    place(label, left, top, width, height);
    label->setAlignment(align);
    return label;
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                        int width, int height)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setText(caption);
    place(box, left, top, width, height);
    return box;
}

QLineEdit* makeTextField(QWidget* parent, const QString& name, int left, int top, int width, int height,
                         const QString& text = QString())
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    place(field, left, top, width, height);
    field->setText(text);
    return field;
}

QToolButton* makeBevelButton(QWidget* parent, const QString& name, int left, int top)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(Translation::dc_help_inc_Options());
    button->setText(QStringLiteral("?"));
    place(button, left, top, 18, 22);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

Window1::Window1(QWidget* parent) : QMainWindow(parent)
{
    if (!shared)
        shared = this;
    Layout();
    CreateControls();
    setTabOrder();
    AddMenuHandlers();
}

Window1::~Window1()
{
    // Taking the window down moves the focus out of a field it holds, after
    // this window's own part is gone: its fields must call it no more.
    for (SetTextField* field : DataTF)
        if (field)
            field->disconnect(this);
    for (SetTextField* field : SizeTF)
        if (field)
            field->disconnect(this);
}

Window1* Window1::instance()
{
    if (!shared)
        shared = new Window1;
    return shared;
}

// --- Window settings ---------------------------------------------------------------------

void Window1::Layout()
{
    setObjectName(QStringLiteral("Window1"));
    setWindowTitle(Translation::dc_title_window());
    // A document window with a title bar and a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_content = new Window1Content(this);
    m_content->setObjectName(QStringLiteral("content"));
    setCentralWidget(m_content);
    // The application's shared menu bar is the window's menu bar too.
    setMenuBar(MenuBar1::instance());
    applySizeLimits();
    setContentHeight(kHeight);
}

int Window1::menuBarHeight() const
{
    auto* bar = qobject_cast<QMenuBar*>(menuWidget());
    if (!bar || bar->isNativeMenuBar())
        return 0;
    return bar->heightForWidth(kWidth) > 0 ? bar->heightForWidth(kWidth) : bar->sizeHint().height();
}

void Window1::applySizeLimits()
{
    const int extra = menuBarHeight();
    setMinimumSize(kWidth, m_contentMinHeight + extra);
    setMaximumSize(kWidth, kMaxHeight + extra);
}

int Window1::contentHeight() const
{
    return height() - menuBarHeight();
}

void Window1::setContentHeight(int h)
{
    // A height read from a file may be anything: it is kept within the
    // window's limits before the menu bar is added, so it cannot wrap around.
    resize(kWidth, std::clamp(h, 0, int(kMaxHeight)) + menuBarHeight());
}

int Window1::contentMinimumHeight() const
{
    return m_contentMinHeight;
}

void Window1::setContentMinimumHeight(int h)
{
    m_contentMinHeight = h;
    setMinimumSize(kWidth, h + menuBarHeight());
}

void Window1::lockToEdges(QWidget* control, bool right, bool bottom)
{
    const QRect r = control->geometry();
    m_edgeLocks.append({control, right, bottom, kWidth - r.right() - 1, kHeight - r.bottom() - 1});
}

void Window1::applyEdgeLocks()
{
    const int w = m_content->width();
    const int h = m_content->height();
    if (w <= 0 || h <= 0)
        return;
    for (const EdgeLock& lock : std::as_const(m_edgeLocks)) {
        QRect r = lock.control->geometry();
        if (lock.right)
            r.setRight(w - lock.rightMargin - 1);
        if (lock.bottom)
            r.setBottom(h - lock.bottomMargin - 1);
        lock.control->setGeometry(r);
    }
}

// --- Controls ----------------------------------------------------------------------------------

void Window1::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
}

void Window1::_CreateControls0()
{
    QWidget* c = m_content;

    Label22 = makeLabel(c, QStringLiteral("Label22"), Translation::dc_show_hide_settings(), 50, 258, 740, 20);
    Label22->setVisible(false);
    Label22->setAutoFillBackground(true);

    Canvas1 = new Canvas(c);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    place(Canvas1, 20, 420, 760, 262);
    lockToEdges(Canvas1, true, true);
    Canvas1->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };
    Canvas1->onMouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };

    GroupBox1 = new QGroupBox(c);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(Translation::dc_kind_stamp());
    GroupBox1->setToolTip(Translation::dc_help_chooseStamp());
    place(GroupBox1, 40, 12, 158, 226);

    Canvas2 = new ChoiceCanvas(GroupBox1);
    Canvas2->setObjectName(QStringLiteral("Canvas2"));
    place(Canvas2, 60, 48, 118, 79);
    Canvas2->onPaint = [this](QPainter& g) { Canvas2_Paint(g); };
    Canvas2->onMouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
    Canvas2->onMouseUp = [this](int x, int y) { Canvas2_MouseUp(x, y); };

    Canvas3 = new ChoiceCanvas(GroupBox1);
    Canvas3->setObjectName(QStringLiteral("Canvas3"));
    place(Canvas3, 60, 139, 118, 79);
    Canvas3->onPaint = [this](QPainter& g) { Canvas3_Paint(g); };
    Canvas3->onMouseUp = [this](int x, int y) { Canvas3_MouseUp(x, y); };
    Canvas3->onMouseDown = [this](int x, int y) { return Canvas3_MouseDown(x, y); };
    // Both pictures are reached with the Tab key and chosen with space.
    Canvas2->onChoose = [this] { chooseKind(1); };
    Canvas3->onChoose = [this] { chooseKind(2); };
    ChoiceCanvas::makeSet({Canvas2, Canvas3});

    // Beyond the right edge: never seen.
    Label18 = makeLabel(c, QStringLiteral("Label18"), QString(), 823, 270, 132, 56, Qt::AlignLeft | Qt::AlignTop);
    Label18->setWordWrap(true);

    // The message label; the preview draws its text inside the window.
    Label10 = makeLabel(c, QStringLiteral("Label10"), Translation::dc_instructions(), 785, 330, 481, 306,
                        Qt::AlignHCenter | Qt::AlignTop);
    Label10->setWordWrap(true);
    lockToEdges(Label10, true, true);
    // Hidden: a long line (a long file name, a translated instruction) would
    // otherwise show in the strip of the label that lies inside the window.
    Label10->setVisible(false);

    // The HTTP connection: redirects are not followed and a transfer gives up
    // after 60 seconds. An answer that arrived (whatever its status) goes to
    // the file-received handler; a request that got no answer is dropped.
    FileDownloader = new QNetworkAccessManager(this);
    FileDownloader->setObjectName(QStringLiteral("FileDownloader"));
    FileDownloader->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    FileDownloader->setTransferTimeout(60000);
    // The version request (opening) hands its answer to FileDownloader_FileReceived.

    // The settings group, up to Label19.
    GroupBox2 = new QGroupBox(c);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    place(GroupBox2, 40, 250, 720, 158);
    QWidget* g = GroupBox2;

    SegmentedControl3 = new SegmentedControl(g);
    SegmentedControl3->setObjectName(QStringLiteral("SegmentedControl3"));
    place(SegmentedControl3, 60, 378, 118, 24);
    SegmentedControl3->addSegment(Translation::dc_Up(), 59, true);
    SegmentedControl3->addSegment(Translation::dc_Below(), 59);
    SegmentedControl3->sizeToFit();
    connect(SegmentedControl3, &SegmentedControl::action, this, &Window1::SegmentedControl3_Action);

    TextField5 = makeTextField(g, QStringLiteral("TextField5"), 395, 317, 34, 22);
    TextField5->setVisible(false);
    TextField5->setEnabled(false);

    CB_gd_rond = makeCheckBox(g, QStringLiteral("CB_gd_rond"), QStringLiteral("transparent"), 217, 291, 100, 20);
    CB_gd_rond->setToolTip(Translation::dc_help_bigCircle());
    connect(CB_gd_rond, &QCheckBox::toggled, this, &Window1::CB_gd_rond_Action);

    CB_petit_rond = makeCheckBox(g, QStringLiteral("CB_petit_rond"), QStringLiteral("transparent"), 116, 291, 100, 20);
    CB_petit_rond->setToolTip(Translation::dc_help_littleCircle());
    connect(CB_petit_rond, &QCheckBox::toggled, this, &Window1::CB_petit_rond_Action);

    Label11 = makeLabel(g, QStringLiteral("Label11"), Translation::dc_circles(), 60, 291, 55, 20);

    SegmentedControl2 = new SegmentedControl(g);
    SegmentedControl2->setObjectName(QStringLiteral("SegmentedControl2"));
    place(SegmentedControl2, 60, 348, 300, 24);
    SegmentedControl2->addSegment(Translation::dc_left(), 60);
    SegmentedControl2->addSegment(QStringLiteral("Inter."), 60);
    SegmentedControl2->addSegment(Translation::dc_center(), 60, true);
    SegmentedControl2->addSegment(QStringLiteral("Inter."), 60);
    SegmentedControl2->addSegment(Translation::dc_right(), 60);
    SegmentedControl2->sizeToFit();
    connect(SegmentedControl2, &SegmentedControl::action, this, &Window1::SegmentedControl2_Action);

    SegmentedControl1 = new SegmentedControl(g);
    SegmentedControl1->setObjectName(QStringLiteral("SegmentedControl1"));
    place(SegmentedControl1, 60, 318, 300, 24);
    SegmentedControl1->addSegment(Translation::dc_black(), 50, true);
    SegmentedControl1->addSegment(Translation::dc_red(), 50);
    SegmentedControl1->addSegment(Translation::dc_green(), 50);
    SegmentedControl1->addSegment(Translation::dc_blue(), 50);
    SegmentedControl1->addSegment(Translation::dc_grey(), 50);
    SegmentedControl1->addSegment(QStringLiteral("..."), 50);
    SegmentedControl1->setCommandSegment(5);  // opens the colour panel
    SegmentedControl1->sizeToFit();
    connect(SegmentedControl1, &SegmentedControl::action, this, &Window1::SegmentedControl1_Action);

    Dest_Label = makeLabel(g, QStringLiteral("Dest_Label"), QStringLiteral("Untitled"), 156, 259, 190, 20);
    Dest_Label->setToolTip(Translation::dc_help_folder());

    DestinationButton = new QPushButton(g);
    DestinationButton->setObjectName(QStringLiteral("DestinationButton"));
    DestinationButton->setText(Translation::dc_destination());
    DestinationButton->setToolTip(Translation::dc_help_destination());
    place(DestinationButton, 60, 258, 85, 20);
    DestinationButton->setAutoDefault(false);
    DestinationButton->setDefault(false);
    connect(DestinationButton, &QPushButton::clicked, this, &Window1::DestinationButton_Action);

    Label12 = makeLabel(g, QStringLiteral("Label12"), QStringLiteral(":"), 142, 257, 10, 20,
                        Qt::AlignRight | Qt::AlignVCenter);

    Label15 = makeLabel(g, QStringLiteral("Label15"), QString(), 588, 258, 23, 20);

    TextField2 = makeTextField(g, QStringLiteral("TextField2"), 472, 258, 247, 22, QStringLiteral("Pièce #x - #f"));
    connect(TextField2, &QLineEdit::textChanged, this, &Window1::TextField2_TextChange);

    Label14 = makeLabel(g, QStringLiteral("Label14"), Translation::dc_File_names(), 356, 259, 90, 20,
                        Qt::AlignRight | Qt::AlignVCenter);
    // A longer caption (another language) grows to the left into the room of
    // the folder name, which keeps its 10-point gap to it.
    const int captionWidth = Label14->fontMetrics().horizontalAdvance(Label14->text()) + 2;
    if (captionWidth > Label14->width()) {
        const int grow = std::min(captionWidth - Label14->width(), Label14->x() - Dest_Label->x() - 60);
        Label14->setGeometry(Label14->x() - grow, Label14->y(), Label14->width() + grow, Label14->height());
        Dest_Label->resize(std::min(Dest_Label->width(), Label14->x() - 10 - Dest_Label->x()), Dest_Label->height());
    }

    CB_add = makeCheckBox(g, QStringLiteral("CB_add"), QString(), 451, 260, 21, 20);
    CB_add->setToolTip(Translation::dc_help_add());
    connect(CB_add, &QCheckBox::toggled, this, &Window1::CB_add_Action);

    BevelButton2 = makeBevelButton(g, QStringLiteral("BevelButton2"), 722, 347);
    // Each help button is named after the window it opens.
    BevelButton2->setToolTip(Translation::dc_options_Num_Pages());
    connect(BevelButton2, &QToolButton::clicked, this, &Window1::BevelButton2_Action);

    BevelButton1 = makeBevelButton(g, QStringLiteral("BevelButton1"), 722, 318);
    connect(BevelButton1, &QToolButton::clicked, this, &Window1::BevelButton1_Action);

    Label20 = makeLabel(g, QStringLiteral("Label20"), QStringLiteral("°"), 727, 292, 34, 20);

    CB_display_stampedPDF = makeCheckBox(g, QStringLiteral("CB_display_stampedPDF"), Translation::dc_open_plomfiles(),
                                         451, 380, 187, 20);
    connect(CB_display_stampedPDF, &QCheckBox::toggled, this, &Window1::CB_display_stampedPDF_Action);

    CB_compresse = makeCheckBox(g, QStringLiteral("CB_compresse"), QStringLiteral("compressé"), 652, 380, 90, 20);
    CB_compresse->setVisible(false);
    CB_compresse->setEnabled(false);
    CB_compresse->setChecked(true);

    TextField4 = makeTextField(g, QStringLiteral("TextField4"), 684, 292, 40, 22);
    connect(TextField4, &QLineEdit::textChanged, this, &Window1::TextField4_TextChange);

    Label19 = makeLabel(g, QStringLiteral("Label19"), QStringLiteral("Angle ="), 631, 292, 50, 20);
}

void Window1::_CreateControls1()
{
    QWidget* c = m_content;
    QWidget* g = GroupBox2;

    // The rest of the settings group.
    Label16 = makeLabel(g, QStringLiteral("Label16"), QStringLiteral("Delta Y ="), 451, 291, 58, 20);

    TextField3 = makeTextField(g, QStringLiteral("TextField3"), 512, 291, 40, 22);
    connect(TextField3, &QLineEdit::textChanged, this, &Window1::TextField3_TextChange);

    // The page list has no handler: the stamping run reads it when it needs it.
    TextField1 = makeTextField(g, QStringLiteral("TextField1"), 529, 347, 190, 22, QStringLiteral("1"));
    TextField1->setEnabled(false);
    TextField1->setToolTip(Translation::dc_help_data_onlyPages());

    CB_que_pages = makeCheckBox(g, QStringLiteral("CB_que_pages"), QStringLiteral("Page(s) :"), 451, 348, 78, 20);
    CB_que_pages->setToolTip(Translation::dc_help_onlyPages());
    connect(CB_que_pages, &QCheckBox::toggled, this, &Window1::CB_que_pages_Action);

    CB_increment = makeCheckBox(g, QStringLiteral("CB_increment"), Translation::dc_and_incrementing(), 584, 319, 135, 20);
    CB_increment->setToolTip(Translation::dc_help_andIncrementing());
    CB_increment->setEnabled(false);
    connect(CB_increment, &QCheckBox::toggled, this, &Window1::CB_increment_Action);

    CB_all_pages = makeCheckBox(g, QStringLiteral("CB_all_pages"), Translation::dc_allPages(), 451, 319, 131, 20);
    CB_all_pages->setToolTip(Translation::dc_help_allPages());
    connect(CB_all_pages, &QCheckBox::toggled, this, &Window1::CB_all_pages_Action);

    PopupMenuFont = new QComboBox(g);
    PopupMenuFont->setObjectName(QStringLiteral("PopupMenuFont"));
    place(PopupMenuFont, 264, 379, 166, 20);
    connect(PopupMenuFont, &QComboBox::currentIndexChanged, this, &Window1::PopupMenuFont_Change);

    Label21 = makeLabel(g, QStringLiteral("Label21"), Translation::dc_Font(), 197, 378, 61, 20,
                        Qt::AlignRight | Qt::AlignVCenter);

    PopupMenu1 = new QComboBox(g);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    place(PopupMenu1, 554, 293, 71, 20);
    PopupMenu1->addItems(QStringLiteral("pixels\ncm").split(QLatin1Char('\n')));
    PopupMenu1->setCurrentIndex(0);
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &Window1::PopupMenu1_Change);

    CheckBoxPDFA = makeCheckBox(g, QStringLiteral("CheckBoxPDFA"), QStringLiteral("PDF/A"), 673, 380, 86, 20);
    CheckBoxPDFA->setVisible(false);
    CheckBoxPDFA->setEnabled(false);

    CB_cadre_tr = makeCheckBox(g, QStringLiteral("CB_cadre_tr"), QStringLiteral("transparent"), 322, 291, 98, 20);
    CB_cadre_tr->setVisible(false);
    connect(CB_cadre_tr, &QCheckBox::toggled, this, &Window1::CB_cadre_tr_Action);

    BevelButton3 = makeBevelButton(g, QStringLiteral("BevelButton3"), 722, 258);
    BevelButton3->setToolTip(Translation::dc_file_name0());
    connect(BevelButton3, &QToolButton::clicked, this, &Window1::BevelButton3_Action);

    // The stamp-data group.
    GroupBox3 = new QGroupBox(c);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setTitle(Translation::dc_stamp_data());
    place(GroupBox3, 238, 12, 522, 226);
    QWidget* d = GroupBox3;

    Label13 = makeLabel(d, QStringLiteral("Label13"), Translation::dc_number_example(), 487, 45, 119, 34);

    // Font sizes, bottom row first; member 0 beside the document number.
    static const int rowTop[7] = {52, 83, 108, 133, 158, 183, 208};
    for (int i = 6; i >= 0; --i) {
        auto* field = new SetTextField(i, d);
        field->setObjectName(QStringLiteral("SizeTF"));
        place(field, 611, rowTop[i], 80, 22);
        field->setText(QString::number(stamping::kDefaultSizes[size_t(i)]));
        connect(field, &QLineEdit::textChanged, this, [this, i] { SizeTF_TextChange(i); });
        SizeTF[size_t(i)] = field;
    }

    auto makeDataField = [this, d](int i, const QString& cue) {
        auto* field = new SetTextField(i, d);
        field->setObjectName(QStringLiteral("DataTF"));
        if (i == 0)
            place(field, 378, 51, 105, 22);
        else
            place(field, 321, rowTop[i], 278, 22);
        field->setPlaceholderText(cue);
        connect(field, &QLineEdit::textChanged, this, [this, i] { DataTF_TextChange(i); });
        connect(field, &SetTextField::lostFocus, this, &Window1::DataTF_LostFocus);
        DataTF[size_t(i)] = field;
    };
    const int rowLabelLeft = 258;
    makeDataField(6, Translation::dc_cue_mail());
    Label9 = makeLabel(d, QStringLiteral("Label9"), Translation::dc_line_6(), rowLabelLeft, 209, 60, 20,
                       Qt::AlignRight | Qt::AlignVCenter);
    Label8 = makeLabel(d, QStringLiteral("Label8"), Translation::dc_font_size(), 598, 31, 101, 20, Qt::AlignCenter);
    QFont headingFont = Label8->font();
    headingFont.setPointSize(11);
    Label8->setFont(headingFont);
    makeDataField(5, QStringLiteral("Tél : 01 23 45 67 89 - Fax : 01 23 45 67 90"));
    makeDataField(4, QStringLiteral("75000 PARIS"));
    makeDataField(3, QStringLiteral("42 Bd du Palais"));
    makeDataField(2, Translation::dc_cue_AssociatedLawyers());
    makeDataField(1, Translation::dc_cue_meOtherLLP());
    makeDataField(0, QString());
}

void Window1::_CreateControls2()
{
    QWidget* c = m_content;
    QWidget* d = GroupBox3;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Label6 = makeLabel(d, QStringLiteral("Label6"), Translation::dc_line_5(), 258, 184, 60, 20, right);
    Label5 = makeLabel(d, QStringLiteral("Label5"), Translation::dc_line_4(), 258, 159, 60, 20, right);
    Label4 = makeLabel(d, QStringLiteral("Label4"), Translation::dc_line_3(), 258, 134, 60, 20, right);
    Label3 = makeLabel(d, QStringLiteral("Label3"), Translation::dc_line_2(), 258, 109, 60, 20, right);
    Label2 = makeLabel(d, QStringLiteral("Label2"), Translation::dc_line_1(), 258, 84, 60, 20, right);
    Label1 = makeLabel(d, QStringLiteral("Label1"), Translation::dc_doc_number(), 260, 52, 117, 20);

    DisclosureTriangle1 = new DisclosureTriangle(c);
    DisclosureTriangle1->setObjectName(QStringLiteral("DisclosureTriangle1"));
    DisclosureTriangle1->setToolTip(Translation::dc_click_show_hide_prefs());
    place(DisclosureTriangle1, 20, 258, 18, 18);
    DisclosureTriangle1->setChecked(true);
    connect(DisclosureTriangle1, &QToolButton::toggled, this, &Window1::DisclosureTriangle1_Action);

    ColorPicker1 = new QColorDialog(this);
    ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
    ColorPicker1->setModal(false);
    ColorPicker1->setOption(QColorDialog::ShowAlphaChannel, true);
    // A live panel: every colour picked is reported at once.
    ColorPicker1->setOption(QColorDialog::NoButtons, true);
    connect(ColorPicker1, &QColorDialog::currentColorChanged, this, &Window1::ColorPicker1_ColorSelected);
    connect(ColorPicker1, &QDialog::finished, this, &Window1::ColorPicker1_Closed);

    Label17 = makeLabel(c, QStringLiteral("Label17"), QStringLiteral("pixels"), 837, 166, 40, 20);

    TextField6 = makeTextField(c, QStringLiteral("TextField6"), 740, 749, 60, 22);
    TextField6->setEnabled(false);
    connect(TextField6, &QLineEdit::textChanged, this, &Window1::TextField6_TextChange);

    Label23 = makeLabel(c, QStringLiteral("Label23"), QStringLiteral("..."), 719, 750, 22, 20);

    TextField7 = makeTextField(c, QStringLiteral("TextField7"), 677, 748, 37, 22);
    TextField7->setEnabled(false);
    connect(TextField7, &QLineEdit::textChanged, this, &Window1::TextField7_TextChange);

    // The name suffix and separator are not edited in the window (they come
    // from the stamp data): their fields stay hidden, so that a taller window
    // does not show them over the preview.
    for (QWidget* unseen : {static_cast<QWidget*>(TextField6), static_cast<QWidget*>(Label23),
                            static_cast<QWidget*>(TextField7)})
        unseen->hide();
}

void Window1::setTabOrder()
{
    // The stamp kind first, as it stands first in the window.
    QList<QWidget*> order{Canvas2, Canvas3};
    for (SetTextField* f : DataTF)
        order << f;
    for (SetTextField* f : SizeTF)
        order << f;
    order << TextField2 << TextField5 << TextField3 << TextField4 << TextField1 << SegmentedControl3 << CB_gd_rond
          << CB_petit_rond << SegmentedControl2 << SegmentedControl1 << DestinationButton << CB_add << BevelButton2
          << BevelButton1 << CB_display_stampedPDF << CB_compresse << CB_que_pages << CB_increment << CB_all_pages
          << PopupMenuFont << PopupMenu1 << CheckBoxPDFA << CB_cadre_tr << BevelButton3 << DisclosureTriangle1
          << TextField6 << TextField7;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
}

// --- Window events ------------------------------------------------------------------------------

void Window1::closeEvent(QCloseEvent* event)
{
    Event_Close();
    event->accept();
}

namespace {

// True when one of the dropped files is a PDF file.
bool holdsPdf(const QStringList& paths)
{
    return std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) {
        return QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

void Window1::dragEnterEvent(QDragEnterEvent* event)
{
    if (holdsPdf(DragItem::fromMimeData(event->mimeData()).paths()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Window1::dropEvent(QDropEvent* event)
{
    // A drop is taken when it holds a PDF file. Then every dropped file is
    // taken, in the drop's order: a file of another type is listed with the
    // others and the run tells that it is not a PDF when its turn comes.
    const QStringList dropped = DragItem::fromMimeData(event->mimeData()).paths();
    if (!holdsPdf(dropped)) {
        event->ignore();
        return;
    }
    // A drop while a file is being stamped is not taken (the stamping's
    // dialogs let events through).
    if (RunGuard::runInProgress()) {
        Desktop::instance().beep();
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop is answered now and the files are stamped once it is over: the
    // application they were dragged from is not kept waiting for the run.
    // The handler refuses them if a run has started in between.
    QTimer::singleShot(0, this, [this, dropped] {
        DragItem item(dropped);
        Event_DropObject(item);
    });
}

// --- Destination ---------------------------------------------------------------------------------

void Window1::DestinationButton_Action()
{
    do_choose_Folder();
}

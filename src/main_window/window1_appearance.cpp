// Handlers of the controls that set how the stamp looks and where it sits:
// colour, positions, circles and frame, angle, offset, font sizes, font, and
// the disclosure triangle that folds the settings group.

#include "main_window/window1.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "main_window/locale_number.h"
#include "stamping/stamp_data_file.h"
#include "platform/desktop.h"
#include "stamping/font_matching.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <optional>

namespace {

constexpr int kCustomColourSegment = 5;

}  // namespace

// --- Colour and positions ---------------------------------------------------------------------

void Window1::SegmentedControl1_Action(int index)
{
    if (index == kCustomColourSegment) {
        // The panel opens on the current colour and reports later; opening it
        // changes neither the colour nor its index.
        ColorPicker1->setOption(QColorDialog::ShowAlphaChannel, false);
        {
            const QSignalBlocker quiet(ColorPicker1);
            ColorPicker1->setCurrentColor(Globals::color_Plomek);
        }
        ColorPicker1->setWindowTitle(QString());
        if (!ColorPicker1->isVisible()) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                QRect frame(QPoint(0, 0), ColorPicker1->sizeHint().expandedTo(QSize(230, 415)));
                frame.moveCenter(screen->availableGeometry().center());
                ColorPicker1->move(frame.topLeft());
            }
        }
        ColorPicker1->show();
        ColorPicker1->raise();
    } else {
        Globals::NBCouleur = index;
        Globals::color_Plomek = StampDataFile::colorForIndex(Globals::NBCouleur);
    }
    Canvas1->requestRepaint();
}

void Window1::ColorPicker1_ColorSelected(const QColor& color)
{
    Globals::NBCouleur = kCustomColourSegment;
    QColor opaque = color.toRgb();
    opaque.setAlpha(255);
    Globals::color_Plomek = opaque;
    SegmentedControl1->setSelectedSegment(kCustomColourSegment);
    Canvas1->requestRepaint();
}

void Window1::ColorPicker1_Closed()
{
    SegmentedControl1->setSelectedSegment(int(Globals::NBCouleur));
}

void Window1::SegmentedControl2_Action(int index)
{
    Globals::positionH = index - 2;
    Canvas1->requestRepaint();
}

void Window1::SegmentedControl3_Action(int index)
{
    Globals::positionV = index;
    Canvas1->requestRepaint();
}

// --- Circles and frame ----------------------------------------------------------------------------

void Window1::CB_petit_rond_Action()
{
    Globals::fl_petit_rond_trans = CB_petit_rond->isChecked();
    Canvas1->requestRepaint();
}

void Window1::CB_gd_rond_Action()
{
    // The kind in force decides which setting the box stands for.
    if (Globals::type_Plomek == 1)
        Globals::fl_withFrame = CB_gd_rond->isChecked();
    else
        Globals::fl_grand_rond_trans = CB_gd_rond->isChecked();
    Canvas1->requestRepaint();
}

void Window1::CB_cadre_tr_Action()
{
    Globals::fl_cadre_trans = CB_cadre_tr->isChecked();
    Canvas1->requestRepaint();
}

// --- Angle, offset, sizes -------------------------------------------------------------------------

void Window1::TextField4_TextChange()
{
    Globals::angleRot = LocaleNumber::numberAtStart(TextField4->text());
    Canvas1->requestRepaint();
}

void Window1::TextField3_TextChange()
{
    if (m_showingOffset)
        return;
    updateDelta_Y();
}

void Window1::PopupMenu1_Change()
{
    updateDelta_Y();
}

void Window1::SizeTF_TextChange(int index)
{
    Q_UNUSED(index);
    Canvas1->requestRepaint();
}

// --- Font ----------------------------------------------------------------------------------------------

void Window1::fillFontMenu()
{
    // Rows are added quietly: the first row added to an empty menu becomes the
    // selected one, and that must not pass for a choice of that font.
    const QStringList families = QFontDatabase::families();
    {
        const QSignalBlocker quiet(PopupMenuFont);
        for (const QString& family : families)
            PopupMenuFont->addItem(family);
        PopupMenuFont->setCurrentIndex(-1);
    }
    showFontInUse();
}

int Window1::fontRowInUse() const
{
    const int saved = PopupMenuFont->findText(Globals::myFont);
    if (saved >= 0)
        return saved;
    return PopupMenuFont->findText(QFontInfo(QFont(Globals::myFont)).family());
}

void Window1::showFontInUse()
{
    const int saved = PopupMenuFont->findText(Globals::myFont);
    if (saved >= 0) {
        // Selecting the saved font's row is a real choice: the handler derives
        // the PDF font for it.
        PopupMenuFont->setCurrentIndex(saved);
        return;
    }
    // The saved font is not installed: the row of the font that stands in for
    // it, shown quietly, so that the stored font stays until the user chooses.
    {
        const QSignalBlocker quiet(PopupMenuFont);
        PopupMenuFont->setCurrentIndex(fontRowInUse());
    }
    Canvas1->requestRepaint();
}

void Window1::PopupMenuFont_Change()
{
    const int row = PopupMenuFont->currentIndex();
    if (row < 0) {
        Canvas1->requestRepaint();
        return;
    }
    const QStringList families = QFontDatabase::families();
    const QString name = families.value(row);
    std::optional<PdfSysFont> match;
    QString whyNot;
    if (!name.isEmpty()) {
        // An engine made only to look up the installed fonts.
        PdfEngine engine;
        match = FindBestDynaPDFFontForFont(engine, name, &whyNot);
    }
    if (match) {
        Globals::myFont = families.value(row);
        Globals::myDynaPDFFont = match->FamilyName;
        Globals::myDynaPDFStyle = match->Style;
    } else {
        Desktop::instance().messageBox(Translation::dc_font_impossible(), whyNot);
        // Back to the row of the font in use; selecting the saved font's row
        // runs this handler again for that row.
        showFontInUse();
        return;
    }
    Canvas1->requestRepaint();
}

// --- Settings panel ------------------------------------------------------------------------------------

void Window1::DisclosureTriangle1_Action()
{
    const bool open = DisclosureTriangle1->isChecked();
    GroupBox2->setVisible(open);
    Label22->setVisible(!open);

    const int d = open ? GroupBox2->height() - 20 : 20 - GroupBox2->height();
    Canvas1->move(Canvas1->x(), Canvas1->y() + d);
    // The limit goes first when the window gets lower, last when it gets
    // higher, so that the height is never held back by the old limit.
    if (d < 0) {
        setContentMinimumHeight(contentMinimumHeight() + d);
        setContentHeight(contentHeight() + d);
    } else {
        setContentHeight(contentHeight() + d);
        setContentMinimumHeight(contentMinimumHeight() + d);
    }
    Canvas1->resize(Canvas1->width(), contentHeight() - Canvas1->y());
}

std::optional<PdfSysFont> Window1::FindBestDynaPDFFontForFont(PdfEngine& engine, const QString& fontName,
                                                             QString* whyNot)
{
    return ::FindBestDynaPDFFontForFont(engine, fontName, whyNot);
}

// Keeping the controls and the stored settings in step: the settings pushed
// into the controls after they were replaced as a whole, the controls adapted
// to the stamp kind, and the vertical offset read in its unit.

#include "main_window/window1.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "main_window/locale_number.h"
#include "numbering/text_number.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {

constexpr int kRowCentimetres = 1;

// Whole centimetres to whole points, cut toward zero.
int64_t pointsFromCentimetres(int64_t centimetres)
{
    return numbering::truncateToInteger(double(centimetres) / 2.54 * 72);
}

// The offset that a text of the offset field stands for, in the given unit.
int64_t offsetFromText(const QString& text, bool centimetres)
{
    const int64_t value = numbering::truncateToInteger(LocaleNumber::numberAtStart(text));
    return centimetres ? pointsFromCentimetres(value) : value;
}

}  // namespace

QString Window1::folderDisplayName(const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(QDir::cleanPath(folder)) : name;
}

void Window1::showDestination()
{
    if (Globals::dest_folder.isEmpty()) {
        Dest_Label->setText(Translation::dc_select_folder());
        Dest_Label->setToolTip(Translation::dc_help_folder());
        return;
    }
    // A long name is shortened in the middle, where it is least telling.
    const int room = Dest_Label->contentsRect().width();
    Dest_Label->setText(Dest_Label->fontMetrics().elidedText(folderDisplayName(Globals::dest_folder),
                                                             Qt::ElideMiddle, room));
    Dest_Label->setToolTip(Translation::dc_help_folder() + QLatin1Char('\n')
                           + QDir::toNativeSeparators(QDir::cleanPath(Globals::dest_folder)));
}

void Window1::updateUI()
{
    // Out-of-range choices come back to the first segment (the centre for the
    // horizontal position); the stored colour itself is left as it is.
    Globals::keepWithinChoices();
    CB_petit_rond->setChecked(Globals::fl_petit_rond_trans);
    CB_add->setChecked(Globals::fl_change_nom);
    updateTF();
    showDestination();
    TextField2->setText(Globals::composedName);
    CB_all_pages->setChecked(Globals::fl_allPages);
    CB_increment->setChecked(Globals::fl_Increment);
    SegmentedControl1->setSelectedSegment(int(Globals::NBCouleur));
    SegmentedControl2->setSelectedSegment(int(Globals::positionH + 2));
    SegmentedControl3->setSelectedSegment(int(Globals::positionV));
}

void Window1::updateTF()
{
    const bool block = Globals::type_Plomek == 1;

    for (int i : {5, 6}) {
        DataTF[size_t(i)]->setVisible(block);
        SizeTF[size_t(i)]->setVisible(block);
    }

    // The kind is made final and the caption set before the box takes its
    // value, so that its handler stores the value into the kind's own setting.
    if (block) {
        DataTF[3]->setPlaceholderText(QStringLiteral("42 Bd du Palais"));
        DataTF[4]->setPlaceholderText(QStringLiteral("75000 PARIS"));
        Label11->setText(Translation::dc_circle());
        CB_gd_rond->setText(Translation::dc_with_frame());
        CB_gd_rond->setChecked(Globals::fl_withFrame);
        CB_cadre_tr->setVisible(true);
        CB_cadre_tr->setChecked(Globals::fl_cadre_trans);
    } else {
        DataTF[3]->setPlaceholderText(Translation::dc_Piece_spc() + QStringLiteral("n°"));
        DataTF[4]->setPlaceholderText(QStringLiteral("Page #i/#n"));
        Globals::type_Plomek = 2;
        Label11->setText(Translation::dc_circles());
        CB_gd_rond->setText(QStringLiteral("transparent"));
        CB_gd_rond->setChecked(Globals::fl_grand_rond_trans);
        CB_cadre_tr->setVisible(false);
    }

    // The offset field shows the stored offset in the unit of its popup.
    // Showing it never changes the stored points.
    if (PopupMenu1->currentIndex() == kRowCentimetres) {
        if (offsetFromText(TextField3->text(), true) != Globals::delta_Y) {
            const double centimetres = double(Globals::delta_Y) * 2.54 / 72;
            const int64_t whole = numbering::truncateToInteger(std::round(centimetres));
            const QString text = pointsFromCentimetres(whole) == Globals::delta_Y
                                     ? LocaleNumber::text(whole)
                                     : LocaleNumber::text(std::round(centimetres * 100) / 100);
            m_showingOffset = true;
            TextField3->setText(text);
            m_showingOffset = false;
        }
    } else {
        TextField3->setText(LocaleNumber::text(Globals::delta_Y));
    }

    TextField4->setText(LocaleNumber::text(Globals::angleRot));

    Canvas1->requestRepaint();
    Canvas2->requestRepaint();
    Canvas3->requestRepaint();
}

void Window1::updateDelta_Y()
{
    Globals::delta_Y = offsetFromText(TextField3->text(), PopupMenu1->currentIndex() == kRowCentimetres);
    Canvas1->requestRepaint();
}

// The main window's controls and their handlers, driven as the user and the
// rest of the system drive them: settings pushed into the controls, the page
// boxes, the number field, the offset and its unit, the font menu, the colour
// panel and the folding settings panel.

#include "main_window_case.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "stamping/font_matching.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Visibility as the window would show it, whether or not the window is on screen.
bool shown(QWidget* w)
{
    // Only the widget's own hidden flag and its direct parent's are checked, so a widget inside a
    // hidden grandparent still counts as shown; isHidden, unlike isVisible, gives the answer even
    // while the window is off screen.
    return !w->isHidden() && (w->parentWidget() == nullptr || !w->parentWidget()->isHidden());
}

// An engine that lists the installed fonts once for all the names it is
// asked about, as a new engine each time would list them again.
class ListedOnceEngine : public PdfEngine
{
public:
    // After the first non-empty listing the cached copy is returned; if the base listing comes
    // back empty, every later call asks again, since an empty vector is also the "not yet filled"
    // mark.
    std::vector<PdfSysFont> GetSysFontInfos() override
    {
        if (fonts.empty())
            fonts = PdfEngine::GetSysFontInfos();
        return fonts;
    }

private:
    // Filled by the first GetSysFontInfos call and kept for the engine's lifetime, which in
    // usableFontRows spans the whole loop over families.
    std::vector<PdfSysFont> fonts;
};

// The rows of the font menu (installed families) that the PDF engine can use.
QList<int> usableFontRows()
{
    // Row numbers are indices into QFontDatabase::families(), the same list whose size the
    // font-menu tests compare with the menu's count, so an index here is used as the menu row of
    // that family.
    QList<int> rows;
    const QStringList families = QFontDatabase::families();
    // One engine serves every family in the loop, so the installed fonts are listed once rather
    // than once per family.
    ListedOnceEngine engine;
    for (int i = 0; i < families.size(); ++i) {
        // A family counts as usable when the matcher finds a PDF font for it; the families it
        // rejects are the ones savedFontListedButUnusableAtOpening looks for.
        if (FindBestDynaPDFFontForFont(engine, families.at(i)))
            rows << i;
    }
    return rows;
}

}  // namespace

// The C locale set in beforeWindow makes '.' the decimal sign for the offset and angle data rows.
// Several tests switch to French or loop over every locale, and cleanup puts the system locale
// back after each of them.
class TestWindow1Controls : public MainWindowCase
{
    Q_OBJECT

    void beforeWindow() override { QLocale::setDefault(QLocale::c()); }

private slots:
    // The base cleanup runs first, and only then is the default locale reset, because tests change
    // it with QLocale::setDefault.
    void cleanup()
    {
        MainWindowCase::cleanup();
        QLocale::setDefault(QLocale::system());
    }

    // Checks the starting state, where no handler has run yet. The Globals still hold their
    // defaults, no canvas repaint has been requested, and the controls show the values the builder
    // gave them. For example, the font menu is still empty because fillFontMenu has not been
    // called.
    void buildingRunsNoHandler()
    {
        // Building sets no setting and asks for no repaint.
        QCOMPARE(Globals::composedName, QString());
        QCOMPARE(Globals::fl_display_stampedPDF, true);
        QCOMPARE(Globals::fl_change_nom, true);
        QCOMPARE(Globals::delta_Y, int64_t(0));
        QCOMPARE(w->Canvas1->repaintRequests(), 0);
        QCOMPARE(w->SizeTF[0]->text(), QStringLiteral("20"));
        QCOMPARE(w->SizeTF[6]->text(), QStringLiteral("10"));
        QCOMPARE(w->TextField2->text(), QStringLiteral("Pièce #x - #f"));
        QCOMPARE(w->TextField1->text(), QStringLiteral("1"));
        QVERIFY(!w->TextField1->isEnabled());
        QVERIFY(!w->CB_increment->isEnabled());
        QCOMPARE(w->PopupMenu1->currentText(), QStringLiteral("pixels"));
        QCOMPARE(w->PopupMenuFont->count(), 0);
        QCOMPARE(w->SegmentedControl1->selectedSegment(), 0);
        // Segment 2 of the horizontal row is its centre, which stands for positionH 0.
        QCOMPARE(w->SegmentedControl2->selectedSegment(), 2);
        QCOMPARE(w->SegmentedControl3->selectedSegment(), 0);
        QCOMPARE(w->DataTF[0]->placeholderText(), QString());
        QCOMPARE(w->DataTF[6]->placeholderText(), Translation::dc_cue_mail());
        // Each "?" is named after the window it opens.
        QCOMPARE(w->BevelButton1->toolTip(), Translation::dc_help_inc_Options());
        QCOMPARE(w->BevelButton2->toolTip(), Translation::dc_options_Num_Pages());
        QCOMPARE(w->BevelButton3->toolTip(), Translation::dc_file_name0());
        QVERIFY(w->CB_compresse->isChecked());
        QVERIFY(w->DisclosureTriangle1->isChecked());
        // Label22 is the widget shown in place of the folding panel when the panel is closed (see
        // panelFoldsTwiceInARow), so with the triangle checked it stays hidden.
        QVERIFY(!shown(w->Label22));
    }

    void firstStartShowsTheInitialSettings()
    {
        // A destination folder is set so that the folder label can be compared with its last path
        // component; the empty-folder case is checked at the end.
        Globals::dest_folder = tempDir();
        // updateUI pushes the stored settings into the controls, and their handlers write the
        // values back to Globals and ask all three canvases to repaint, as the checks below
        // expect.
        w->updateUI();
        for (int i : {5, 6}) {
            QVERIFY(shown(w->DataTF[size_t(i)]));
            QVERIFY(shown(w->SizeTF[size_t(i)]));
        }
        QCOMPARE(w->DataTF[3]->placeholderText(), QStringLiteral("42 Bd du Palais"));
        QCOMPARE(w->DataTF[4]->placeholderText(), QStringLiteral("75000 PARIS"));
        QCOMPARE(w->Label11->text(), Translation::dc_circle());
        QCOMPARE(w->CB_gd_rond->text(), Translation::dc_with_frame());
        QVERIFY(!w->CB_gd_rond->isChecked());
        QVERIFY(shown(w->CB_cadre_tr));
        QVERIFY(w->CB_cadre_tr->isChecked());
        QVERIFY(!w->CB_petit_rond->isChecked());
        QCOMPARE(w->TextField3->text(), QStringLiteral("0"));
        QCOMPARE(w->TextField4->text(), QStringLiteral("0"));
        QCOMPARE(w->Dest_Label->text(), QFileInfo(tempDir()).fileName());
        // The settings the handlers stored back are the ones shown.
        QCOMPARE(Globals::fl_withFrame, false);
        QCOMPARE(Globals::fl_cadre_trans, true);
        QVERIFY(w->Canvas1->repaintRequests() > 0);
        QVERIFY(w->Canvas2->repaintRequests() > 0);
        QVERIFY(w->Canvas3->repaintRequests() > 0);

        // With no folder set, the label falls back to the translated prompt.
        Globals::dest_folder.clear();
        w->updateUI();
        QCOMPARE(w->Dest_Label->text(), Translation::dc_select_folder());
    }

    void rangeCorrections_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("posH");
        QTest::addColumn<int>("posV");
        QTest::addColumn<int>("typeAfter");
        QTest::addColumn<int>("colourSegment");
        QTest::addColumn<int>("hSegment");
        QTest::addColumn<int>("vSegment");
        // In row one, kind 0 becomes 2, colour 7 falls back to segment 0, horizontal 3 goes to the
        // centre segment 2 and vertical 2 to segment 0. Out-of-range values are reset to a
        // default, not clamped to the nearest end: horizontal 3 gives 0, not 2.
        QTest::newRow("kind 0, colour 7, h 3, v 2") << 0 << 7 << 3 << 2 << 2 << 0 << 2 << 0;
        QTest::newRow("kind 3, colour -1, h -3, v -1") << 3 << -1 << -3 << -1 << 2 << 0 << 2 << 0;
        // In-range values pass unchanged. Horizontal -2 maps to segment 0 because the segment
        // index is positionH + 2.
        QTest::newRow("custom colour, left, bottom") << 1 << 5 << -2 << 1 << 1 << 5 << 0 << 1;
        QTest::newRow("grey, right") << 2 << 4 << 2 << 0 << 2 << 4 << 4 << 0;
    }
    void rangeCorrections()
    {
        QFETCH(int, type);
        QFETCH(int, colour);
        QFETCH(int, posH);
        QFETCH(int, posV);
        Globals::type_Plomek = type;
        Globals::NBCouleur = colour;
        Globals::positionH = posH;
        Globals::positionV = posV;
        // The colour is set to a known value to show that the correction leaves it alone even when
        // the colour segment is moved back to 0.
        Globals::color_Plomek = QColor(10, 20, 30);
        w->updateUI();
        QTEST(int(Globals::type_Plomek), "typeAfter");
        QTEST(w->SegmentedControl1->selectedSegment(), "colourSegment");
        QTEST(w->SegmentedControl2->selectedSegment(), "hSegment");
        QTEST(w->SegmentedControl3->selectedSegment(), "vSegment");
        // Each corrected setting must equal what its control shows. NBCouleur is the colour
        // segment, positionH is the horizontal segment minus 2 (segments 0..4 for -2..2), and
        // positionV is the vertical segment.
        QCOMPARE(Globals::NBCouleur, int64_t(w->SegmentedControl1->selectedSegment()));
        QCOMPARE(Globals::positionH, int64_t(w->SegmentedControl2->selectedSegment() - 2));
        QCOMPARE(Globals::positionV, int64_t(w->SegmentedControl3->selectedSegment()));
        // The colour itself is never touched by the correction, nor is the
        // custom-colour panel opened by selecting its segment from code.
        QCOMPARE(Globals::color_Plomek, QColor(10, 20, 30));
        QVERIFY(!w->ColorPicker1->isVisible());
    }

    // A horizontal position anywhere in the integers, as a stamp-data file
    // can hold it, comes back to the centre when loaded: shown and stamped
    // alike.
    void farOutPositionFromAFile_data()
    {
        QTest::addColumn<qint64>("posH");
        // The extremes of qint64 must come back as the centre, exactly as 3 does; no value outside
        // -2..2 may end on another segment.
        QTest::newRow("largest integer") << std::numeric_limits<qint64>::max();
        QTest::newRow("one below the largest") << std::numeric_limits<qint64>::max() - 1;
        QTest::newRow("smallest integer") << std::numeric_limits<qint64>::min();
        QTest::newRow("3") << qint64(3);
    }
    void farOutPositionFromAFile()
    {
        QFETCH(qint64, posH);
        Globals::positionH = posH;
        // The value is written to a stamp-data file with save_stamp_data and then overwritten with
        // -1, so only the load can set it back.
        const QString path = tempPath(QStringLiteral("far.vlxdt"));
        w->save_stamp_data(path, false);
        Globals::positionH = -1;
        QVERIFY(w->loadStampDataFile(path));
        // Segment 2 and positionH 0 both show that loading corrected the value; it did not keep
        // the file's out-of-range number or the -1 set before the load.
        QCOMPARE(w->SegmentedControl2->selectedSegment(), 2);
        QCOMPARE(Globals::positionH, int64_t(0));
    }

    void stampKindSwitchKeepsHiddenTexts()
    {
        w->updateUI();
        // Texts and choices are set before the switch to check that they survive a round trip
        // through a kind that hides them.
        w->DataTF[5]->setText(QStringLiteral("line five"));
        w->SizeTF[6]->setText(QStringLiteral("9"));
        w->CB_gd_rond->setChecked(true);       // with frame
        w->CB_cadre_tr->setChecked(false);     // opaque frame
        QCOMPARE(Globals::fl_withFrame, true);

        // A release inside the circular-stamp picture chooses it.
        w->Canvas3_MouseUp(10, 10);
        QCOMPARE(Globals::type_Plomek, int64_t(2));
        QVERIFY(!shown(w->DataTF[5]));
        QVERIFY(!shown(w->SizeTF[6]));
        QVERIFY(!shown(w->CB_cadre_tr));
        QCOMPARE(w->Label11->text(), Translation::dc_circles());
        // Under kind 2 the same checkbox gets a new label and stays checked, now read as the big
        // circle's transparency. Unchecking it below writes fl_grand_rond_trans, and fl_withFrame
        // stays true.
        QCOMPARE(w->CB_gd_rond->text(), QStringLiteral("transparent"));
        QVERIFY(w->CB_gd_rond->isChecked());   // the big circle's transparency
        QCOMPARE(w->DataTF[3]->placeholderText(), Translation::dc_Piece_spc() + QStringLiteral("n°"));
        QCOMPARE(w->DataTF[4]->placeholderText(), QStringLiteral("Page #i/#n"));

        // An opaque big circle leaves the frame choice alone.
        w->CB_gd_rond->setChecked(false);
        QCOMPARE(Globals::fl_grand_rond_trans, false);
        QCOMPARE(Globals::fl_withFrame, true);

        // Releases on the edge or outside change nothing.
        w->Canvas2_MouseUp(0, 10);
        w->Canvas2_MouseUp(10, w->Canvas2->height());
        w->Canvas2_MouseUp(-3, 200);
        QCOMPARE(Globals::type_Plomek, int64_t(2));

        // Back under kind 1 the line text, the size and the frame box come back. The big box is
        // checked again because under kind 1 it shows fl_withFrame, which unchecking it under kind
        // 2 did not change.
        w->Canvas2_MouseUp(1, 1);
        QCOMPARE(Globals::type_Plomek, int64_t(1));
        QVERIFY(shown(w->DataTF[5]));
        QCOMPARE(w->DataTF[5]->text(), QStringLiteral("line five"));
        QCOMPARE(w->SizeTF[6]->text(), QStringLiteral("9"));
        QVERIFY(w->CB_gd_rond->isChecked());
        QVERIFY(shown(w->CB_cadre_tr));
        QVERIFY(!w->CB_cadre_tr->isChecked());
        QCOMPARE(Globals::fl_grand_rond_trans, false);
    }

    void stampKindPictureTakesAClick()
    {
        w->updateUI();
        // Real mouse events are used here instead of calling the handler, so the canvas's own
        // press and release handling is covered. The release at x 200 below lies outside Canvas2.
        QTest::mouseClick(w->Canvas3, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(Globals::type_Plomek, int64_t(2));
        // A press inside and a release outside is no choice.
        QTest::mousePress(w->Canvas2, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(w->Canvas2, Qt::LeftButton, {}, QPoint(200, 20));
        QCOMPARE(Globals::type_Plomek, int64_t(2));
    }

    void offsetAndUnit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unit");
        QTest::addColumn<qint64>("points");
        // Pixels are taken as points one for one, and fractions are cut toward zero: 10.9 gives 10
        // and -7.5 gives -7.
        QTest::newRow("10 pixels") << "10" << 0 << qint64(10);
        QTest::newRow("10.9 pixels") << "10.9" << 0 << qint64(10);
        QTest::newRow("-7.5 pixels") << "-7.5" << 0 << qint64(-7);
        // Centimetres use only the whole part of the number, times 72/2.54 points per centimetre,
        // truncated. So 1 and 1.9 both give 28 (28.35), 5 gives 141 (141.73), and 127 gives
        // exactly 3600.
        QTest::newRow("1 cm") << "1" << 1 << qint64(28);
        QTest::newRow("1.9 cm") << "1.9" << 1 << qint64(28);
        QTest::newRow("2 cm") << "2" << 1 << qint64(56);
        QTest::newRow("5 cm") << "5" << 1 << qint64(141);
        QTest::newRow("127 cm") << "127" << 1 << qint64(3600);
        QTest::newRow("-1 cm") << "-1" << 1 << qint64(-28);
        // Only a leading number is read. Text with no number, or an empty field, gives 0, and a
        // value beyond qint64 is held at the type's maximum.
        QTest::newRow("number at the start") << "12abc" << 0 << qint64(12);
        QTest::newRow("no number") << "abc" << 0 << qint64(0);
        QTest::newRow("empty") << "" << 1 << qint64(0);
        QTest::newRow("beyond 64 bits") << "1e30" << 0 << qint64(std::numeric_limits<qint64>::max());
    }
    void offsetAndUnit()
    {
        QFETCH(QString, text);
        QFETCH(int, unit);
        // The unit is set first so that the text change that follows is read under it.
        w->PopupMenu1->setCurrentIndex(unit);
        w->TextField3->setText(text);
        QTEST(qint64(Globals::delta_Y), "points");
    }

    void changingTheUnitRereadsTheField()
    {
        w->TextField3->setText(QStringLiteral("2"));
        QCOMPARE(Globals::delta_Y, int64_t(2));
        // Changing the unit rereads the text "2" under the new unit and asks for a repaint:
        // centimetres give 56, and pixels give 2 again.
        const int repaints = w->Canvas1->repaintRequests();
        w->PopupMenu1->setCurrentIndex(1);
        QCOMPARE(Globals::delta_Y, int64_t(56));
        QVERIFY(w->Canvas1->repaintRequests() > repaints);
        w->PopupMenu1->setCurrentIndex(0);
        QCOMPARE(Globals::delta_Y, int64_t(2));
    }

    void showingTheOffsetInCentimetresKeepsThePoints()
    {
        // The settings shown again (a stamp-kind click, a loaded file) while the
        // unit is "cm": the field keeps showing centimetres, and the stored
        // points are not converted a second time.
        w->PopupMenu1->setCurrentIndex(1);
        w->TextField3->setText(QStringLiteral("2"));
        QCOMPARE(Globals::delta_Y, int64_t(56));
        // Showing the settings again, first by a kind click and then by updateUI, must not convert
        // the stored 56 points a second time: delta_Y stays 56 and the field still reads 2.
        w->Canvas3_MouseUp(5, 5);
        QCOMPARE(Globals::delta_Y, int64_t(56));
        QCOMPARE(w->TextField3->text(), QStringLiteral("2"));
        w->updateUI();
        QCOMPARE(Globals::delta_Y, int64_t(56));

        // An offset that no whole number of centimetres gives is shown with
        // its fraction, and still not read back.
        Globals::delta_Y = 100;
        w->updateTF();
        QCOMPARE(Globals::delta_Y, int64_t(100));
        QCOMPARE(w->TextField3->text(), QStringLiteral("3.53"));

        // Under "pixels" the field shows the points.
        w->PopupMenu1->setCurrentIndex(0);
        // Under pixels the stored points are shown as they are.
        Globals::delta_Y = 56;
        w->updateTF();
        QCOMPARE(w->TextField3->text(), QStringLiteral("56"));
        QCOMPARE(Globals::delta_Y, int64_t(56));
    }

    void angleAndOffsetFollowTheLocale()
    {
        // Under the French locale ',' is the decimal sign. The angle keeps its fraction, so
        // "12,5abc" gives 12.5 with the trailing text dropped, while the offset is cut to whole
        // points, so "-7,9" gives -7.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        w->TextField4->setText(QStringLiteral("12,5abc"));
        QCOMPARE(Globals::angleRot, 12.5);
        w->TextField3->setText(QStringLiteral("-7,9"));
        QCOMPARE(Globals::delta_Y, int64_t(-7));

        // updateTF writes the angle in the locale's format, and reading it back through the
        // handler must give the same double.
        Globals::angleRot = -0.1;
        w->updateTF();
        QCOMPARE(w->TextField4->text(), QStringLiteral("-0,1"));
        QCOMPARE(Globals::angleRot, -0.1);

        // Any angle reads back as itself, without a range.
        for (double angle : {-30.0, 390.0, 1.0 / 3.0, 123456789.125, 1e-7}) {
            Globals::angleRot = angle;
            w->updateTF();
            QCOMPARE(Globals::angleRot, angle);
        }
    }

    // In every locale (Chakma and Adlam digits lie outside the Basic
    // Multilingual Plane) the angle and the offset the fields show read back
    // as themselves: showing the settings at start, or after a click on a
    // stamp-kind picture, changes neither.
    void angleAndOffsetSurviveEveryLocale()
    {
        // Every failing locale is collected, with the texts its fields showed, instead of stopping
        // at the first, so one run reports them all.
        QStringList wrong;
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            QLocale::setDefault(locale);
            // First under pixels: the 123 points are shown and reread by updateUI and by clicks on
            // both kind pictures, and must come back as 123.
            w->PopupMenu1->setCurrentIndex(0);
            Globals::angleRot = -37.25;
            Globals::delta_Y = 123;
            w->updateUI();
            w->Canvas3_MouseUp(5, 5);
            w->Canvas2_MouseUp(5, 5);
            const int64_t pixels = Globals::delta_Y;
            // Then under centimetres: the 56 points shown through updateTF must stay 56, whatever
            // digits the locale writes.
            w->PopupMenu1->setCurrentIndex(1);
            Globals::delta_Y = 56;
            w->updateTF();
            if (Globals::angleRot != -37.25 || pixels != 123 || Globals::delta_Y != 56)
                wrong << QStringLiteral("%1 %2 %3").arg(locale.name(), w->TextField4->text(), w->TextField3->text());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        // A direct check that the field shows 30 in the locale's own digits, exactly as QLocale
        // formats it, and that reading it back gives 30.
        QLocale::setDefault(QLocale(QStringLiteral("ff_Adlm")));
        Globals::angleRot = 30;
        w->updateTF();
        QCOMPARE(w->TextField4->text(), QLocale(QStringLiteral("ff_Adlm")).toString(30));
        QCOMPARE(Globals::angleRot, 30.0);
    }

    void composedNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("deci");
        QTest::addColumn<QString>("separ");
        // The flag and separator come from the number in DataTF[0]; a number with no '.' or '-' is
        // not composed and has no separator.
        QTest::newRow("1") << "1" << false << "";
        QTest::newRow("A") << "A" << false << "";
        QTest::newRow("12") << "12" << false << "";
        QTest::newRow("2.a") << "2.a" << true << ".";
        QTest::newRow("B-1") << "B-1" << true << "-";
        // When both signs appear, the later one is the separator: "1.2-3" gives '-' and "1-2.3"
        // gives '.'. A trailing sign, as in "A-", still counts.
        QTest::newRow("1.2-3") << "1.2-3" << true << "-";
        QTest::newRow("1-2.3") << "1-2.3" << true << ".";
        QTest::newRow("A-") << "A-" << true << "-";
        QTest::newRow("empty") << "" << false << "";
    }
    void composedNumber()
    {
        QFETCH(QString, number);
        // A composed value is set first, so every row, the empty one included, is a real text
        // change that must clear or replace the previous flag and separator.
        w->DataTF[0]->setText(QStringLiteral("9.9"));
        w->DataTF[0]->setText(number);
        const stamping::RunSettings s = w->runSettings();
        QTEST(s.fl_deci(), "deci");
        QTEST(s.separ(), "separ");
    }

    void stampLinesOnlyRepaint()
    {
        // DataTF[0] holds the number; the other six lines and a size field only ask for repaints.
        w->DataTF[0]->setText(QStringLiteral("4-5"));
        const int repaints = w->Canvas1->repaintRequests();
        for (int i = 1; i <= 6; ++i)
            w->DataTF[size_t(i)]->setText(QStringLiteral("x.y-z"));
        w->SizeTF[2]->setText(QStringLiteral("30"));
        QCOMPARE(w->runSettings().separ(), QStringLiteral("-"));
        QVERIFY(w->runSettings().fl_deci());
        QCOMPARE(w->Canvas1->repaintRequests(), repaints + 7);
    }

    void pageBoxes_data()
    {
        QTest::addColumn<QString>("start");   // "all", "list" or "none"
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<QString>("click");   // the box the user clicks
        QTest::addColumn<bool>("allPages");
        QTest::addColumn<bool>("incrementEnabled");
        QTest::addColumn<bool>("listBox");
        QTest::addColumn<QString>("pageTextAfter");
        QTest::addColumn<bool>("pageFieldEnabled");
        // Each row gives the box checked at the start, the page-list text, the box clicked and the
        // state expected after. The increment box is enabled only with all pages, and the page
        // field is enabled only with the list box.
        QTest::newRow("check all pages") << "none" << "1" << "all" << true << true << false << "" << false;
        QTest::newRow("uncheck all pages") << "all" << "" << "all" << false << false << false << "1" << false;
        // A page list shown with the list box gets "1" when its field is empty; a text already
        // there is kept.
        QTest::newRow("check list, empty field") << "none" << "" << "list" << false << false << true << "1" << true;
        QTest::newRow("check list, text kept") << "none" << "3-5" << "list" << false << false << true << "3-5" << true;
        QTest::newRow("check list over all pages") << "all" << "" << "list" << false << false << true << "1" << true;
        // Unchecking the list box resets the field to "1" and disables it, so "3-5" is dropped.
        QTest::newRow("uncheck list drops it") << "list" << "3-5" << "list" << false << false << false << "1" << false;
        QTest::newRow("check all pages over list") << "list" << "3-5" << "all" << true << true << false << "" << false;
    }
    void pageBoxes()
    {
        QFETCH(QString, start);
        QFETCH(QString, pageText);
        QFETCH(QString, click);
        // The increment box is checked before the clicks and must stay checked, with fl_Increment
        // true, even while it is disabled.
        w->CB_increment->setChecked(true);   // remembered while disabled
        if (start == QLatin1String("all"))
            w->CB_all_pages->setChecked(true);
        else if (start == QLatin1String("list"))
            w->CB_que_pages->setChecked(true);
        w->TextField1->setText(pageText);

        (click == QLatin1String("all") ? w->CB_all_pages : w->CB_que_pages)->click();

        QTEST(w->CB_all_pages->isChecked(), "allPages");
        QTEST(Globals::fl_allPages, "allPages");
        QTEST(w->CB_increment->isEnabled(), "incrementEnabled");
        QTEST(w->CB_que_pages->isChecked(), "listBox");
        QTEST(w->TextField1->text(), "pageTextAfter");
        QTEST(w->TextField1->isEnabled(), "pageFieldEnabled");
        QVERIFY(w->CB_increment->isChecked());
        QVERIFY(Globals::fl_Increment);
        QVERIFY(!(w->CB_all_pages->isChecked() && w->CB_que_pages->isChecked()));
    }

    void storedPageChoiceReachesTheControls()
    {
        // Here the stored values reach the controls through updateUI instead of clicks: with all
        // pages on, the increment box is enabled and checked and the page field is empty.
        Globals::fl_allPages = true;
        Globals::fl_Increment = true;
        w->updateUI();
        QVERIFY(w->CB_increment->isEnabled());
        QVERIFY(w->CB_increment->isChecked());
        QCOMPARE(w->TextField1->text(), QString());
    }

    void renameWarningEachTimeTheBoxIsUnchecked()
    {
        // Stored renaming off, box unchecked as built: no warning at start.
        Globals::fl_change_nom = false;
        w->updateUI();
        QCOMPARE(desk.count(QStringLiteral("message")), 0);

        w->CB_add->click();   // on: nothing shown
        QVERIFY(Globals::fl_change_nom);
        // Every time the box is unchecked, the not-same-folder message is shown; checking it shows
        // nothing.
        desk.expect(ScriptedDesktop::Message);
        w->CB_add->click();   // off
        QVERIFY(!Globals::fl_change_nom);
        w->CB_add->click();
        desk.expect(ScriptedDesktop::Message);
        w->CB_add->click();
        // A loaded file that turns renaming off warns as well.
        w->CB_add->click();
        // The click above checks the box again. Clearing the flag then makes updateUI uncheck it,
        // which brings the third message of the three compared below.
        Globals::fl_change_nom = false;
        desk.expect(ScriptedDesktop::Message);
        w->updateUI();
        QCOMPARE(desk.texts(QStringLiteral("message")),
                 QStringList(3, Translation::dc_not_same_folder()));
    }

    void nameRuleAndDisplayBox()
    {
        // Spaces around the name rule are kept as typed, and clearing the field gives an empty
        // composedName.
        w->TextField2->setText(QStringLiteral(" #x-#f "));
        QCOMPARE(Globals::composedName, QStringLiteral(" #x-#f "));
        w->TextField2->clear();
        QCOMPARE(Globals::composedName, QString());
        w->TextField6->setText(QStringLiteral("suffix"));
        w->TextField7->setText(QStringLiteral(" _ "));
        QCOMPARE(Globals::postfixName, QStringLiteral("suffix"));
        QCOMPARE(Globals::separName, QStringLiteral(" _ "));
        w->CB_display_stampedPDF->setChecked(true);
        QVERIFY(Globals::fl_display_stampedPDF);
        w->CB_display_stampedPDF->setChecked(false);
        QVERIFY(!Globals::fl_display_stampedPDF);
    }

    void colourSegmentsAndPanel()
    {
        // Pressing segment 1 and then 4 stores 4 and that segment's colour; the earlier press
        // leaves nothing behind.
        w->SegmentedControl1->press(1);
        w->SegmentedControl1->press(4);
        QCOMPARE(Globals::NBCouleur, int64_t(4));
        QCOMPARE(Globals::color_Plomek, QColor(122, 122, 122));

        // Pressing "..." opens the panel on the current colour, without alpha,
        // and changes nothing by itself.
        const int repaints = w->Canvas1->repaintRequests();
        // The repaint is requested even though NBCouleur and the colour stay unchanged, and the
        // row already shows segment 5 as selected.
        w->SegmentedControl1->press(5);
        QVERIFY(w->ColorPicker1->isVisible());
        QVERIFY(!w->ColorPicker1->isModal());
        QVERIFY(!w->ColorPicker1->testOption(QColorDialog::ShowAlphaChannel));
        QCOMPARE(w->ColorPicker1->currentColor(), QColor(122, 122, 122));
        QCOMPARE(w->SegmentedControl1->selectedSegment(), 5);
        QCOMPARE(Globals::NBCouleur, int64_t(4));
        QCOMPARE(Globals::color_Plomek, QColor(122, 122, 122));
        QVERIFY(w->Canvas1->repaintRequests() > repaints);

        // Each colour picked in the open panel is taken; the last one wins.
        w->ColorPicker1->setCurrentColor(QColor(1, 2, 3));
        w->ColorPicker1->setCurrentColor(QColor(200, 100, 50));
        QCOMPARE(Globals::NBCouleur, int64_t(5));
        QCOMPARE(Globals::color_Plomek, QColor(200, 100, 50));
        w->ColorPicker1->hide();

        // Segment 0 gives NBCouleur 0 and black.
        w->SegmentedControl1->press(0);
        QCOMPARE(Globals::color_Plomek, QColor(0, 0, 0));
        QCOMPARE(Globals::NBCouleur, int64_t(0));
    }

    // The colour row from the keyboard: the arrows choose each colour in
    // turn and stop on "..." without opening the colour panel; space or
    // Enter opens it there.
    void colourRowByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }
    void colourRowByKeyboard()
    {
        QFETCH(int, key);
        // The window must be shown and active for keyboard focus and key events to reach the
        // colour row.
        w->updateUI();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        SegmentedControl* colours = w->SegmentedControl1;
        colours->setFocus();
        QCOMPARE(QApplication::focusWidget(), colours);
        // Each Right press selects the next segment, 1 through 4, and stores it at once.
        for (int i = 1; i <= 4; ++i) {
            QTest::keyClick(colours, Qt::Key_Right);
            QCOMPARE(Globals::NBCouleur, int64_t(i));
        }
        // Further Right presses move focus onto segment 5 but leave the selection and NBCouleur at
        // 4; a second press there stays on 5.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(colours, Qt::Key_Right);
            QVERIFY(!w->ColorPicker1->isVisible());
            QCOMPARE(colours->focusedSegment(), 5);
            QCOMPARE(colours->selectedSegment(), 4);
            QCOMPARE(Globals::NBCouleur, int64_t(4));
        }
        // Left from segment 5 first returns focus to 4 with nothing changed, and only the next
        // Left selects 3.
        QTest::keyClick(colours, Qt::Key_Left);
        QCOMPARE(colours->focusedSegment(), 4);
        QTest::keyClick(colours, Qt::Key_Left);
        QCOMPARE(Globals::NBCouleur, int64_t(3));
        // The first Right selects 4 again and the second focuses 5, still without opening the
        // panel.
        QTest::keyClick(colours, Qt::Key_Right);
        QTest::keyClick(colours, Qt::Key_Right);
        QVERIFY(!w->ColorPicker1->isVisible());

        // The row's key, pressed on the focused segment 5, opens the panel, selects 5 and shows
        // segment 4's colour in the panel.
        QTest::keyClick(colours, Qt::Key(key));
        QVERIFY(w->ColorPicker1->isVisible());
        QCOMPARE(colours->selectedSegment(), 5);
        QCOMPARE(w->ColorPicker1->currentColor(), QColor(122, 122, 122));
        // Closed without a colour chosen, the row shows the colour in use
        // again, and the arrows go on from it.
        w->ColorPicker1->close();
        QCOMPARE(colours->selectedSegment(), 4);
        QCOMPARE(Globals::NBCouleur, int64_t(4));
        QTest::keyClick(colours, Qt::Key_Left);
        QCOMPARE(Globals::NBCouleur, int64_t(3));
        QCOMPARE(colours->selectedSegment(), 3);
    }

    void positionsAndCircles()
    {
        w->updateUI();
        // Horizontal segments 0..4 store -2..2, so segment 0 gives -2 and segment 2 gives the
        // centre, 0.
        w->SegmentedControl2->press(0);
        QCOMPARE(Globals::positionH, int64_t(-2));
        w->SegmentedControl2->press(2);
        QCOMPARE(Globals::positionH, int64_t(0));
        w->SegmentedControl3->press(1);
        QCOMPARE(Globals::positionV, int64_t(1));
        // The two transparency boxes write their flags straight into Globals.
        w->CB_petit_rond->setChecked(true);
        QVERIFY(Globals::fl_petit_rond_trans);
        w->CB_cadre_tr->setChecked(false);
        QVERIFY(!Globals::fl_cadre_trans);
    }

    void fillingTheFontMenuSelectsOnlyTheSavedFont()
    {
        // A usable family at a row other than 0 is needed, so the selection cannot come from the
        // menu's default first row.
        const QStringList families = QFontDatabase::families();
        const QList<int> usable = usableFontRows();
        // A saved font that is not the first row.
        QVERIFY(!usable.isEmpty() && usable.last() > 0);
        Globals::myFont = families.at(usable.last());
        // A marker that fillFontMenu must overwrite with the PDF font it matches for the saved
        // family.
        Globals::myDynaPDFFont = QStringLiteral("untouched");
        w->fillFontMenu();
        // The menu lists every installed family, usable or not, in the order families() gives.
        QCOMPARE(w->PopupMenuFont->count(), families.size());
        QCOMPARE(w->PopupMenuFont->currentIndex(), usable.last());
        QCOMPARE(Globals::myFont, families.at(usable.last()));
        QVERIFY(Globals::myDynaPDFFont != QLatin1String("untouched"));
    }

    // A saved font that is not installed: the menu shows the row of the font
    // that stands in for it (the one the preview draws with), and the saved
    // font stays until the user chooses another.
    void fillingTheFontMenuWithAnUninstalledSavedFont()
    {
        Globals::myFont = QStringLiteral("No Such Font Family");
        // The family Qt draws with for the missing name; the menu must select this row.
        const QString standIn = QFontInfo(QFont(Globals::myFont)).family();
        w->fillFontMenu();
        QVERIFY(w->PopupMenuFont->currentIndex() >= 0);
        QCOMPARE(w->PopupMenuFont->currentText(), standIn);
        QCOMPARE(Globals::myFont, QStringLiteral("No Such Font Family"));
        // With no installed family to match, the PDF font falls back to Arial with style 0.
        QCOMPARE(Globals::myDynaPDFFont, QStringLiteral("Arial"));
        QCOMPARE(Globals::myDynaPDFStyle, int64_t(0));
    }

    void savedFontListedButUnusableAtOpening()
    {
        const QStringList families = QFontDatabase::families();
        const QList<int> usable = usableFontRows();
        // Takes the first family the matcher rejects; on a machine where every family is usable,
        // the test is skipped.
        int unusable = -1;
        for (int i = 0; i < families.size() && unusable < 0; ++i) {
            if (!usable.contains(i))
                unusable = i;
        }
        if (unusable < 0)
            QSKIP("every installed family is usable here");
        Globals::myFont = families.at(unusable);
        // Opening with such a saved font shows the font-impossible message once, with an
        // explanation that starts with the quoted family name.
        desk.expect(ScriptedDesktop::Message);
        w->fillFontMenu();
        QCOMPARE(desk.texts(QStringLiteral("message")), QStringList{Translation::dc_font_impossible()});
        // With the reason: a variable font, or a generic name such as "Monospace".
        const QString why = desk.calls.last().explanation;
        QVERIFY2(why.startsWith(QStringLiteral("\"%1\": it is a ").arg(families.at(unusable))), qPrintable(why));
        // The unusable family stays selected and saved; only the PDF font falls back.
        QCOMPARE(w->PopupMenuFont->currentIndex(), unusable);
        QCOMPARE(Globals::myFont, families.at(unusable));
        QCOMPARE(Globals::myDynaPDFFont, QStringLiteral("Arial"));
    }

    void unusableFontGoesBackToThePreviousRow()
    {
        const QStringList families = QFontDatabase::families();
        const QList<int> usable = usableFontRows();
        QVERIFY(!usable.isEmpty());
        // Starts from the first usable family, so there is a valid row, PDF font and style to
        // return to.
        Globals::myFont = families.at(usable.first());
        w->fillFontMenu();
        QCOMPARE(w->PopupMenuFont->currentIndex(), usable.first());
        const QString pdfFont = Globals::myDynaPDFFont;
        const int64_t pdfStyle = Globals::myDynaPDFStyle;

        // A row that names no installed font cannot be used.
        w->PopupMenuFont->addItem(QStringLiteral("Not a font"));
        desk.expect(ScriptedDesktop::Message);
        w->PopupMenuFont->setCurrentIndex(w->PopupMenuFont->count() - 1);
        QCOMPARE(desk.texts(QStringLiteral("message")), QStringList{Translation::dc_font_impossible()});
        QCOMPARE(w->PopupMenuFont->currentIndex(), usable.first());
        QCOMPARE(Globals::myFont, families.at(usable.first()));
        QCOMPARE(Globals::myDynaPDFFont, pdfFont);
        QCOMPARE(Globals::myDynaPDFStyle, pdfStyle);
    }

    void panelFoldsTwiceInARow()
    {
        // These are the heights with the panel open. Folding takes 138 off both (682 to 544, 590
        // to 452), and the preview moves up by the same 138 (y 420 to 282) with its size
        // unchanged.
        QCOMPARE(w->contentHeight(), 682);
        QCOMPARE(w->contentMinimumHeight(), 590);
        // Two rounds show that folding and unfolding can repeat without the heights or the
        // preview's place drifting.
        for (int round = 0; round < 2; ++round) {
            w->DisclosureTriangle1->click();   // close
            QVERIFY(!shown(w->GroupBox2));
            QVERIFY(shown(w->Label22));
            QCOMPARE(w->contentHeight(), 544);
            QCOMPARE(w->contentMinimumHeight(), 452);
            QCOMPARE(w->Canvas1->geometry(), QRect(20, 282, 760, 262));

            // setChecked instead of a click must unfold the panel exactly as a click does.
            w->DisclosureTriangle1->setChecked(true);   // as the stamp-data reader does
            QVERIFY(shown(w->GroupBox2));
            QVERIFY(!shown(w->Label22));
            QCOMPARE(w->contentHeight(), 682);
            QCOMPARE(w->contentMinimumHeight(), 590);
            QCOMPARE(w->Canvas1->geometry(), QRect(20, 420, 760, 262));
        }
        // Hidden members stay hidden when the group comes back.
        QVERIFY(w->TextField5->isHidden());
        QVERIFY(w->CB_compresse->isHidden());
        QVERIFY(w->CheckBoxPDFA->isHidden());
    }

    void resizingMovesOnlyThePreviewAndTheMessage()
    {
        // The window is shown so the layout is the one on screen; the content starts at 800 by
        // 682.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->content()->size(), QSize(800, 682));
        const QRect groupBox2 = w->GroupBox2->geometry();
        const QRect label10 = w->Label10->geometry();

        // Lowering the content by 92 to its minimum of 590 shrinks only the preview (262 to 170
        // high) and the message label by the same 92; the settings group keeps its place.
        w->setContentHeight(590);
        QCOMPARE(w->Canvas1->geometry(), QRect(20, 420, 760, 170));
        QCOMPARE(w->Label10->geometry(), label10.adjusted(0, 0, 0, -92));
        QCOMPARE(w->GroupBox2->geometry(), groupBox2);

        // Neither narrower nor wider, nor lower than the minimum.
        w->resize(600, 300);
        QCOMPARE(w->content()->width(), 800);
        QCOMPARE(w->contentHeight(), 590);

        // A taller window shows nothing more over the preview than the
        // preview itself (the name suffix and separator fields stay hidden).
        w->setContentHeight(900);
        for (QWidget* field : {static_cast<QWidget*>(w->TextField6), static_cast<QWidget*>(w->Label23),
                               static_cast<QWidget*>(w->TextField7)})
            QVERIFY(!field->isVisible());

        // With the panel closed the preview still reaches the bottom edge.
        w->DisclosureTriangle1->click();
        // Folding at 900 takes 138 off, giving 762. The preview at y 282 grows to 480 high, so 282
        // + 480 ends at exactly 762.
        QCOMPARE(w->contentHeight(), 762);
        QCOMPARE(w->Canvas1->geometry(), QRect(20, 282, 760, 480));
        QCOMPARE(w->content()->height(), 762);
    }

    void tabKeyRunsThroughTheStampDataThenTheSettings()
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Starts in the first stamp line; each Tab must land on the next widget in the list.
        w->DataTF[0]->setFocus();
        QList<QWidget*> expected;
        for (int i = 1; i < 7; ++i)
            expected << w->DataTF[size_t(i)];
        for (int i = 0; i < 7; ++i)
            expected << w->SizeTF[size_t(i)];
        // The disabled page list and the hidden field are passed over.
        expected << w->TextField2 << w->TextField3 << w->TextField4 << w->SegmentedControl3 << w->CB_gd_rond;
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The colour and position segments and the disclosure triangle, reached
    // with the Tab key, show the style's focus frame (on the selected segment),
    // and lose it with the focus.
    void focusFrameOnSegmentsAndTriangle_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("colour") << "SegmentedControl1";
        QTest::newRow("position") << "SegmentedControl2";
        QTest::newRow("triangle") << "DisclosureTriangle1";
    }
    void focusFrameOnSegmentsAndTriangle()
    {
        QFETCH(QString, control);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* target = w->findChild<QWidget*>(control);
        QVERIFY(target);
        w->DataTF[0]->setFocus();
        // A picture of the control before it has focus, to compare with once it has focus.
        const QImage before = target->grab().toImage();
        // Tabs at most 80 times, so a control missing from the focus chain fails the compare below
        // instead of looping forever.
        for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        QVERIFY2(target->grab().toImage() != before, "no focus frame drawn");
        // On a segment row the focus frame sits on the selected segment, and Right moves both
        // together.
        if (auto* segments = qobject_cast<SegmentedControl*>(target)) {
            QCOMPARE(segments->focusedSegment(), segments->selectedSegment());
            QTest::keyClick(target, Qt::Key_Right);
            QCOMPARE(segments->focusedSegment(), segments->selectedSegment());
        } else {
            // Space toggles the triangle, and a second Space toggles it back, so the panel ends as
            // it started.
            const bool open = w->DisclosureTriangle1->isChecked();
            QTest::keyClick(target, Qt::Key_Space);
            QCOMPARE(w->DisclosureTriangle1->isChecked(), !open);
            QTest::keyClick(target, Qt::Key_Space);
        }
        // With the focus moved away, a segment row has no focused segment (-1), and the triangle
        // draws exactly as it did before.
        w->DataTF[0]->setFocus();
        if (auto* segments = qobject_cast<SegmentedControl*>(target))
            QCOMPARE(segments->focusedSegment(), -1);
        else
            QCOMPARE(target->grab().toImage(), before);
    }

    void fileShortcutsReachTheWindowsCommands_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filterHas");   // which command's dialog it is
        QTest::newRow("Ctrl+O loads stamp data") << int(Qt::ControlModifier) << int(Qt::Key_O)
                                                 << int(ScriptedDesktop::OpenFiles) << "open" << ".vlxdt";
        QTest::newRow("Ctrl+Shift+O stamps files") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_O)
                                                   << int(ScriptedDesktop::OpenFiles) << "open" << ".pdf";
        QTest::newRow("Ctrl+S saves stamp data") << int(Qt::ControlModifier) << int(Qt::Key_S)
                                                 << int(ScriptedDesktop::SaveFile) << "save" << ".vlxdt";
    }
    void fileShortcutsReachTheWindowsCommands()
    {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QFETCH(int, dialog);
        QFETCH(QString, kind);
        QFETCH(QString, filterHas);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Bound once however often the bindings are made.
        w->AddMenuHandlers();
        desk.expect(ScriptedDesktop::Kind(dialog));   // cancelled
        QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A count of 1 shows that the second AddMenuHandlers call added no second handler for the
        // shortcut.
        QCOMPARE(desk.count(kind), 1);
        // The file-type filter tells which command opened the dialog: ".vlxdt" for stamp data and
        // ".pdf" for stamping.
        QVERIFY2(desk.calls.last().explanation.contains(filterHas, Qt::CaseInsensitive),
                 qPrintable(desk.calls.last().explanation));
    }

    void helpButtonsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("incrementing options") << "BevelButton1" << "Options_Inc";
        QTest::newRow("page list") << "BevelButton2" << "Options_Pages";
        QTest::newRow("name rule") << "BevelButton3" << "Options_NameFiles";
    }
    void helpButtonsOpenTheirDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialogClass);
        QString seen;
        // The click runs the dialog's modal loop and does not return until the dialog closes. A
        // zero-delay timer therefore fires inside that loop, records the class of the active modal
        // dialog and rejects it.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        // A later timer rejects any modal dialog still open, so a failure ends in a compare
        // mismatch instead of a hung test.
        QTimer::singleShot(5000, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        w->findChild<QToolButton*>(button)->click();
        QCOMPARE(seen, dialogClass);
    }
};

// The moc file included below supplies the meta-object code that Q_OBJECT and the private slots
// need.
VELLOX_TEST(TestWindow1Controls)
#include "test_window1_controls.moc"

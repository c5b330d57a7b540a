// The stamp-kind picker: the two pictures, the grey frame on the current
// kind, and which releases of a click choose a kind.

#include "main_window_case.h"

#include "shared/globals.h"
#include "app/pictures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QImage render(Canvas* canvas)
{
    QImage image(canvas->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter g(&image);
    canvas->onPaint(g);
    return image;
}

bool framed(const QImage& image)
{
    // The 2-point grey frame runs along every edge of the canvas.
    const QColor grey(122, 122, 122);
    const int w = image.width();
    const int h = image.height();
    for (QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(1, 1)})
        if (image.pixelColor(p) != grey)
            return false;
    return true;
}

}  // namespace

class TestKindPicker : public MainWindowCase
{
    Q_OBJECT

private slots:
    void frameFollowsKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::newRow("block") << 1 << true << false;
        QTest::newRow("circular") << 2 << false << true;
        QTest::newRow("unknown kind from a data file") << 3 << false << false;
    }
    void frameFollowsKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, first);
        QFETCH(bool, second);
        Globals::type_Plomek = kind;
        const QImage two = render(w->Canvas2);
        const QImage three = render(w->Canvas3);
        QCOMPARE(framed(two), first);
        QCOMPARE(framed(three), second);
        // Each picture is stretched over its whole canvas.
        const auto painted = [](const QImage& image) {
            int n = 0;
            for (int y = 3; y < image.height() - 3; ++y)
                for (int x = 3; x < image.width() - 3; ++x)
                    n += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
            return n;
        };
        const QImage* pictures[] = {type1(), type2()};
        const QImage* shown[] = {&two, &three};
        for (int i = 0; i < 2; ++i) {
            QVERIFY(pictures[i]);
            const QImage expected = pictures[i]->scaled(shown[i]->size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
            QVERIFY(painted(expected) > 100);
            QVERIFY(std::abs(painted(*shown[i]) - painted(expected)) < painted(expected) / 10);
        }
    }

    // Both pictures are in reach of the keyboard: the Tab key visits each,
    // the focused one shows the style's focus frame, space chooses it, and
    // the arrow keys move between the two.
    void keyboardChoosesTheKind()
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Globals::type_Plomek = 1;
        w->updateTF();
        const QImage unfocused = w->Canvas2->grab().toImage();
        w->DataTF[0]->setFocus();
        QList<QWidget*> visited;
        for (int i = 0; i < 80 && !visited.contains(w->Canvas3); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QVERIFY(visited.contains(w->Canvas2));
        QVERIFY(visited.contains(w->Canvas3));
        QCOMPARE(visited.indexOf(w->Canvas3), visited.indexOf(w->Canvas2) + 1);

        w->Canvas2->setFocus(Qt::TabFocusReason);
        QVERIFY2(w->Canvas2->grab().toImage() != unfocused, "no focus frame drawn");
        QTest::keyClick(w->Canvas2, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w->Canvas3);
        QCOMPARE(w->Canvas2->grab().toImage(), unfocused);
        QCOMPARE(Globals::type_Plomek, 1);  // moving the focus chooses nothing
        QTest::keyClick(w->Canvas3, Qt::Key_Space);
        QCOMPARE(Globals::type_Plomek, 2);
        QVERIFY(w->DataTF[5]->isHidden());
        QTest::keyClick(w->Canvas3, Qt::Key_Right);  // the last picture: the focus stays
        QCOMPARE(QApplication::focusWidget(), w->Canvas3);
        QTest::keyClick(w->Canvas3, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->Canvas2);
        QTest::keyClick(w->Canvas2, Qt::Key_Space);
        QCOMPARE(Globals::type_Plomek, 1);
        QVERIFY(!w->DataTF[5]->isHidden());
    }

    // A press on a picture and its release: only a release strictly inside
    // the canvas chooses the picture's kind.
    void releaseChooses_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("chooses");
        QTest::newRow("inside") << QPoint(60, 40) << true;
        QTest::newRow("bottom-right inner corner") << QPoint(117, 78) << true;
        QTest::newRow("top-left inner corner") << QPoint(1, 1) << true;
        QTest::newRow("leftmost column") << QPoint(0, 40) << false;
        QTest::newRow("topmost row") << QPoint(60, 0) << false;
        QTest::newRow("right of the canvas") << QPoint(118, 40) << false;
        QTest::newRow("below the canvas") << QPoint(60, 79) << false;
        QTest::newRow("dragged far off") << QPoint(-30, 200) << false;
    }
    void releaseChooses()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, chooses);
        QCOMPARE(w->Canvas3->size(), QSize(118, 79));
        Globals::type_Plomek = 1;
        QTest::mousePress(w->Canvas3, Qt::LeftButton, {}, QPoint(60, 40));
        QTest::mouseRelease(w->Canvas3, Qt::LeftButton, {}, release);
        QCOMPARE(Globals::type_Plomek, chooses ? 2 : 1);
        // The fields follow the kind: lines 5 and 6 belong to the block stamp.
        QCOMPARE(w->DataTF[5]->isHidden(), chooses);

        // The block picture the same way.
        QTest::mousePress(w->Canvas2, Qt::LeftButton, {}, QPoint(60, 40));
        QTest::mouseRelease(w->Canvas2, Qt::LeftButton, {}, release);
        QCOMPARE(Globals::type_Plomek, 1);
    }

    // A click on the picture of the current kind keeps it and still refreshes
    // the fields, the preview and both pictures.
    void clickOnCurrentKind()
    {
        Globals::type_Plomek = 2;
        QCOMPARE(w->Canvas3_MouseDown(5, 5), true);
        const int preview = w->Canvas1->repaintRequests();
        const int pictures = w->Canvas2->repaintRequests();
        w->Canvas3_MouseUp(5, 5);
        QCOMPARE(Globals::type_Plomek, 2);
        QVERIFY(w->Canvas1->repaintRequests() > preview);
        QVERIFY(w->Canvas2->repaintRequests() > pictures);

        // A kind from a data file outside 1 and 2 is made valid by a click.
        Globals::type_Plomek = 7;
        QCOMPARE(w->Canvas2_MouseDown(0, 0), true);
        w->Canvas2_MouseUp(10, 10);
        QCOMPARE(Globals::type_Plomek, 1);
    }
};

VELLOX_TEST(TestKindPicker)
#include "test_kind_picker.moc"

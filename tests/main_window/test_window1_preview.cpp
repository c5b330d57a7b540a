// The stamp preview in the main window: the two values the stamping run
// takes over (stamp height, widest line), the message lines, and the click on
// the preview.

#include "vellox_test.h"

#include "main_window/window1.h"
#include "shared/globals.h"
#include "shared/translation.h"
#include "stamping/stamp_preview.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

// Rows of `image` (within the columns [x0, x1)) that hold a dark pixel.
QList<int> inkRows(const QImage& image, int x0, int x1)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                rows << y;
                break;
            }
    return rows;
}

}  // namespace

class TestWindow1Preview : public VelloxTestCase
{
    Q_OBJECT

private slots:
    // The stamp's height and widest line, which the run takes over, are
    // measured from the current texts, sizes and font, whether or not the
    // window was ever painted, and follow every change to them.
    void measureWithoutPaint()
    {
        Window1 w;
        QCOMPARE(w.h_plomek, 0.0);
        const QStringList texts{"12", "Maitre Dupont", "Avocat a la Cour du Palais", "42 Bd", "75000"};
        for (int i = 0; i < 7; ++i)
            w.DataTF[size_t(i)]->setText(texts.value(i));
        QCOMPARE(w.measureStamp(), 111.0);
        QCOMPARE(w.h_plomek, 111.0);
        QCOMPARE(Globals::ind_Largeur_max, 2);

        // Line 2 emptied: the next measure finds the new widest line and height.
        w.DataTF[2]->setText(QString());
        QCOMPARE(w.measureStamp(), 111.0 - 14);
        QCOMPARE(Globals::ind_Largeur_max, 1);
        w.SizeTF[1]->setText(QStringLiteral("30"));
        // 16 more, and the room the 30 pt line's descender ("p") needs over
        // the 10 pt line below it, whose size + 2 leaves too little.
        const double taller = w.measureStamp();
        QVERIFY2(taller > 111.0 - 14 + 16 && taller < 111.0 - 14 + 16 + 5, qPrintable(QString::number(taller)));

        // The circular stamp leaves the widest line as the block stamp left it.
        Globals::type_Plomek = 2;
        const double diameter = w.measureStamp();
        QCOMPARE(Globals::ind_Largeur_max, 1);
        QCOMPARE(diameter, stamping::layoutStamp(w.runSettings()).height);

        // A paint measures the same way.
        Globals::type_Plomek = 1;
        w.h_plomek = 0;
        QImage image(w.Canvas1->size(), QImage::Format_RGB32);
        QPainter g(&image);
        w.Canvas1_Paint(g);
        QCOMPARE(w.h_plomek, taller);
    }

    // Six message lines at the edge away from the stamp: baselines H - 116 to
    // H - 36 with the stamp at the top, 35 to 115 with it at the bottom.
    void messageLines()
    {
        Window1 w;
        for (int i = 0; i < 7; ++i)
            w.DataTF[size_t(i)]->clear();
        w.Label10->setText(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
        const int H = w.Canvas1->height();
        const int mid = w.Canvas1->width() / 2;
        for (int v : {0, 1}) {
            Globals::positionV = v;
            QImage image(w.Canvas1->size(), QImage::Format_RGB32);
            QPainter g(&image);
            w.Canvas1_Paint(g);
            g.end();
            // The half of the canvas away from the sample text.
            QList<int> rows;
            for (int y : inkRows(image, mid - 20, mid + 20))
                if (v == 0 ? y > 100 : y < 160)
                    rows << y;
            QVERIFY(!rows.isEmpty());
            const int first = v == 0 ? H - 116 : 35;
            QVERIFY2(rows.first() >= first - 12 && rows.first() <= first - 6 && rows.last() <= first + 80 + 4
                         && rows.last() >= first + 80 - 4,
                     qPrintable(QStringLiteral("%1..%2").arg(rows.first()).arg(rows.last())));
        }
    }

    void clickShowsInstructions()
    {
        Window1 w;
        w.Label10->setText(QStringLiteral("Pdf file(s) created : \nx.pdf"));
        const int before = w.Canvas1->repaintRequests();
        QCOMPARE(w.Canvas1_MouseDown(3, 4), false);
        QCOMPARE(w.Label10->text(), Translation::dc_instructions());
        QVERIFY(w.Canvas1->repaintRequests() > before);
    }
};

VELLOX_TEST(TestWindow1Preview)
#include "test_window1_preview.moc"

/*
 * Checks the Rotation helpers against hand-worked points. Angle2Pt is run in every compass
 * direction from the origin, and also on coincident points and on points within 1e-5 of the
 * vertical. rotated turns a point about a centre by an angle in radians and is compared to 1e-6.
 * Distance is checked on a 3-4-5 triangle and on a zero length.
 */
#include "vellox_test.h"

#include "stamping/rotation.h"

#include <cmath>

class RotationTest : public VelloxTestCase
{
    Q_OBJECT
private slots:
    // Each row places the second point around the origin. The expected angle is in radians,
    // counterclockwise from east, within [0, 2π). Since atan(1) is π/4, south-east (1,-1) expects
    // 2π − π/4 and north-west expects π − π/4.
    void angle2Pt_data()
    {
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<double>("expected");
        QTest::newRow("east") << 1.0 << 0.0 << 0.0;
        QTest::newRow("north") << 0.0 << 1.0 << 1.5707963268;
        QTest::newRow("west") << -1.0 << 0.0 << 3.1415926536;
        QTest::newRow("south") << 0.0 << -1.0 << 4.7123889804;
        QTest::newRow("south-east") << 1.0 << -1.0 << 6.2831853072 - std::atan(1.0);
        QTest::newRow("north-west") << -1.0 << 1.0 << 3.1415926536 - std::atan(1.0);
        QTest::newRow("south-west") << -1.0 << -1.0 << 3.1415926536 + std::atan(1.0);
        // Coincident points give 0 instead of an undefined direction.
        QTest::newRow("same point") << 0.0 << 0.0 << 0.0;
        // Not more than 1e-5 across counts as straight above or below.
        QTest::newRow("nearly above") << 0.00001 << 5.0 << 1.5707963268;
        QTest::newRow("nearly below") << -0.00001 << -5.0 << 4.7123889804;
    }
    void angle2Pt()
    {
        QFETCH(double, x2);
        QFETCH(double, y2);
        QFETCH(double, expected);
        // The literal constants are returned as they stand, not full-precision pi.
        QCOMPARE(Rotation::Angle2Pt(0, 0, x2, y2), expected);
    }

    // Rotation is counterclockwise: a quarter turn takes (10,0) to (0,10), and a negative angle
    // turns the other way, to (0,-10).
    void rotatePoint_data()
    {
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("ex");
        QTest::addColumn<double>("ey");
        QTest::newRow("quarter turn") << 0.0 << 0.0 << 10.0 << 0.0 << 1.5707963268 << 0.0 << 10.0;
        QTest::newRow("quarter turn back") << 0.0 << 0.0 << 10.0 << 0.0 << -1.5707963268 << 0.0 << -10.0;
        QTest::newRow("angle 0") << 3.0 << 4.0 << 7.5 << -2.25 << 0.0 << 7.5 << -2.25;
        QTest::newRow("centre itself") << 5.0 << 6.0 << 5.0 << 6.0 << 2.0 << 5.0 << 6.0;
        // A plain rotation by 0 would return x = 100.000005, which is 5e-6 away and beyond the
        // 1e-6 tolerance. So this row expects a point this close to the vertical through the
        // centre to be treated as straight above it.
        QTest::newRow("almost above, angle 0") << 100.0 << 100.0 << 100.000005 << 150.0 << 0.0 << 100.0 << 150.0;
        // (130,240) lies at (30,40) from the centre. A half turn negates that offset, giving
        // (100−30, 200−40) = (70,160).
        QTest::newRow("half turn about an off-origin centre") << 100.0 << 200.0 << 130.0 << 240.0 << 3.1415926536
                                                              << 70.0 << 160.0;
    }
    void rotatePoint()
    {
        QFETCH(double, cx);
        QFETCH(double, cy);
        QFETCH(double, px);
        QFETCH(double, py);
        QFETCH(double, angle);
        QFETCH(double, ex);
        QFETCH(double, ey);
        const QPointF p = Rotation::rotated(cx, cy, px, py, angle);
        // The 1e-6 tolerance absorbs the rounding of the ten-digit angle constants; on failure the
        // value found is printed.
        QVERIFY2(std::fabs(p.x() - ex) < 1e-6, qPrintable(QString::number(p.x())));
        QVERIFY2(std::fabs(p.y() - ey) < 1e-6, qPrintable(QString::number(p.y())));
    }

    void distance()
    {
        // dx 3 and dy 4 give a length of 5.
        QCOMPARE(Rotation::Distance(1, 2, 4, 6), 5.0);
        QCOMPARE(Rotation::Distance(3, 3, 3, 3), 0.0);
    }
};

VELLOX_TEST(RotationTest)
#include "test_rotation.moc"

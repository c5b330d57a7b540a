#pragma once
// Turning stamp points about the stamp's centre. Points in page units with y
// upwards; angles in radians, positive counter-clockwise.

#include <QPointF>

namespace Rotation {

// Direction of (x2, y2) seen from (x1, y1), from 0 to 2 pi.
double Angle2Pt(double x1, double y1, double x2, double y2);
// Distance between the two points.
double Distance(double x1, double y1, double x2, double y2);
// (px, py) turned about (cx, cy) by `angle` (Rotate_Point, whose result is
// this value).
QPointF rotated(double cx, double cy, double px, double py, double angle);

}  // namespace Rotation

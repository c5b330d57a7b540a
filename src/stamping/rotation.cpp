/*
 * Turns a point about a centre through polar form: rotated takes the point's direction and
 * distance from the centre, adds the turn to the direction, and converts back with cos and sin.
 */
#include "stamping/rotation.h"

#include <cmath>

namespace Rotation {

double Angle2Pt(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // Offsets with |dx| at or below 1e-5 skip atan and give pi/2 or 3pi/2. Coincident points give
    // direction 0 and distance 0, so rotated returns the centre.
    if (std::fabs(dx) > 0.00001) {
        const double t = std::fabs(std::atan(dy / dx));
        if (dx >= 0)
            return dy >= 0 ? t : 6.2831853072 - t;
        return dy > 0 ? 3.1415926536 - t : 3.1415926536 + t;
    }
    if (dy == 0)
        return 0;
    return dy > 0 ? 1.5707963268 : 4.7123889804;
}

double Distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

QPointF rotated(double cx, double cy, double px, double py, double angle)
{
    const double theta = Angle2Pt(cx, cy, px, py);
    const double d = Distance(cx, cy, px, py);
    return QPointF(cx + d * std::cos(theta + angle), cy + d * std::sin(theta + angle));
}

}  // namespace Rotation

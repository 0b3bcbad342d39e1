#include "tools/objecttools/LineContourGeometry.h"

#include "mapmodel/store/TEditObj.h"
#include "tools/objecttools/TLineContourParams.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Bearing from the X axis (north) turning towards Y (east), radians.
double Bearing(const TEditObj& line, int from, int to)
{
    return std::atan2(line.GetY(to) - line.GetY(from), line.GetX(to) - line.GetX(from));
}

} // namespace

void BuildContourAlongLine(const TLineContourParams& params, const TEditObj& source, TEditObj& result)
{
    const int n = source.Count();
    if (n < 2)
        return;
    const double half = params.Width / 2;
    std::vector<double> leftX(n), leftY(n);
    for (int i = 0; i < n; ++i) {
        // The first and last vertex take their segment's direction, an
        // inner one the bisector of its two segments.
        double beta = 0;
        if (i == 0) {
            beta = Bearing(source, 0, 1);
        } else if (i == n - 1) {
            beta = Bearing(source, n - 2, n - 1);
        } else {
            const double in = Bearing(source, i - 1, i);
            const double out = Bearing(source, i, i + 1);
            beta = (in + out) / 2;
            if (beta - in < -std::numbers::pi / 2)
                beta += std::numbers::pi;
            else if (beta - in > std::numbers::pi / 2)
                beta -= std::numbers::pi;
        }
        // (−sin β, cos β) points to the right of β.
        const double dx = -std::sin(beta) * half;
        const double dy = std::cos(beta) * half;
        result.AddPoint(source.GetX(i) + dx, source.GetY(i) + dy);
        leftX[i] = source.GetX(i) - dx;
        leftY[i] = source.GetY(i) - dy;
    }
    for (int i = n - 1; i >= 0; --i)
        result.AddPoint(leftX[i], leftY[i]);
}

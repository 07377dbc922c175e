/*
 * Gives each label the first row with room, remembering only where each row's last label ends,
 * which is why labels must come in order of x.
 */
#include "apps/player/LabelRows.h"

#include <algorithm>
#include <limits>

LabelRows::LabelRows(int aRows, double aGap, double aRightEdge)
    : _ends(static_cast<std::size_t>(std::max(aRows, 0)), -std::numeric_limits<double>::infinity()),
      _gap(aGap), _rightEdge(aRightEdge) {}

int LabelRows::Place(double& aX, double aWidth) {
    double x = std::min(aX, _rightEdge - aWidth);
    for (std::size_t row = 0; row < _ends.size(); ++row) {
        if (x >= _ends[row] + _gap) {
            // aX changes only on success.
            _ends[row] = x + aWidth;
            aX = x;
            return static_cast<int>(row);
        }
    }
    return -1;
}

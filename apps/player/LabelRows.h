#pragma once

#include <vector>

// Puts labels on a few rows so that none overlaps another: a label goes on the first row where
// it begins at least a gap after the end of that row's last label. Labels come in order of
// their x. A label that finds no free row is left out: a picture thins out a dense stretch
// rather than letting its texts collide.
class LabelRows {
public:
    // aRows rows, aGap pixels between labels of a row, no label past aRightEdge.
    LabelRows(int aRows, double aGap, double aRightEdge);

    // The row (0 = first) of a label of aWidth pixels wanted at aX, or -1 when none is free.
    // A label that would run past the right edge is moved left to end there.
    int Place(double& aX, double aWidth);

private:
    std::vector<double> _ends; // the right edge of each row's last label
    double _gap;
    double _rightEdge;
};

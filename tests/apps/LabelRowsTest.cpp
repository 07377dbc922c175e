/*
 * Checks that labels placed from left to right take the first row with room.
 */
#include "apps/player/LabelRows.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelRowsTest, TakesTheFirstFreeRowAndLeavesOutWhatFindsNone) {
    LabelRows rows(2, 5.0, 100.0);
    double x = 0.0;
    EXPECT_EQ(rows.Place(x, 30.0), 0);
    x = 20.0;
    EXPECT_EQ(rows.Place(x, 30.0), 1);
    x = 34.0;
    EXPECT_EQ(rows.Place(x, 10.0), -1) << "row 0 ends at 30, plus the gap";
    x = 35.0;
    EXPECT_EQ(rows.Place(x, 10.0), 0);
    // 95 + 20 would pass the edge at 100, so x becomes 100 - 20.
    x = 95.0;
    EXPECT_EQ(rows.Place(x, 20.0), 0);
    EXPECT_DOUBLE_EQ(x, 80.0) << "moved left to end at the right edge";
}

} // namespace

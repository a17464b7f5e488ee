/*
 * Checks the window placement arithmetic against tables of worked values, without a window or a
 * running application. Nearly everything is measured in one work area, 1440 wide with its top at
 * 25 and its bottom at 900, so each expected number is an edge plus or minus a margin and the
 * window's size. Results are compared exactly, so a changed margin or tie rule shows up as a
 * failing row.
 */
#include "window/geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace qm::window {

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stand in the namespace
// of the types they print, outside the unnamed one below.
void PrintTo(const CapsuleDock& d, std::ostream* os) { *os << d.edge << " (" << d.x << ", " << d.y << ")"; }
void PrintTo(const LogicalPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

const LogicalBounds kRetinaWork{0, 25, 1440, 875};

TEST(WorkArea, FallsBackFromWorkAreaToFrameToAFixedScreen) {
  EXPECT_EQ(logical_bounds_of(std::nullopt), (LogicalBounds{0, 0, 1440, 900}));

  shell::Monitor no_work{"m", {{0, 0}, {1920, 1080}}, {{0, 0}, {0, 0}}, 1.0};
  EXPECT_EQ(logical_bounds_of(no_work), (LogicalBounds{0, 0, 1920, 1080}));

  // The monitor's own scale divides every value, the work area's origin included.
  shell::Monitor retina{"r", {{0, 0}, {2880, 1800}}, {{0, 50}, {2880, 1750}}, 2.0};
  EXPECT_EQ(logical_bounds_of(retina), kRetinaWork);
}

// Margins are 12 at the left, right and bottom but 36 at the top: the right limit is 1440 - 460 -
// 12 = 968 and the top limit 25 + 36 = 61. When the window does not fit, the left or top limit
// wins.
TEST(Clamp, KeepsTheWindowInsideWithTheAsymmetricMargins) {
  struct Case {
    double x, y, w, h;
    LogicalPoint want;
  };
  const Case cases[] = {
      {2000, -100, 460, 680, {968, 61}},  // right and top limits
      {-50, 2000, 460, 680, {12, 208}},   // left and bottom limits: 900 - 680 - 12
      {500, 300, 460, 680, {500, 208}},
      {500, 300, 460, 960, {500, 61}},   // taller than the area: top + 36 for any y
      {500, 300, 1500, 100, {12, 300}},  // wider than the area: left + 12
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clamp_to_bounds(kRetinaWork, c.x, c.y, c.w, c.h), c.want) << c.x << "," << c.y;
  }
}

// Docked places sit 2 from a side or 28 below the top: 1440 - 280 - 2 = 1158 and 25 + 28 = 53.
TEST(Dock, ResolvesEdgesWithTiesInTheOrderLeftRightTop) {
  struct Case {
    double x, y;
    CapsuleDock want;
  };
  const Case cases[] = {
      {20, 400, {"left", 2, 400}},       {1140, 400, {"right", 1158, 400}}, {600, 60, {"top", 600, 53}},
      {600, 400, {"none", 600, 400}},    {10, 60, {"top", 10, 53}},       // dLeft 10 > dTop 7
      {10, 63, {"left", 2, 63}},                                          // dLeft 10 = dTop 10: left wins
      {24, 400, {"left", 2, 400}},                                        // the threshold is inclusive
      {25, 400, {"none", 25, 400}},      {600, 870, {"none", 600, 858}},  // y clamped 8 above the bottom
      {1150, 400, {"right", 1158, 400}},  // overlapping the edge snaps back in
      {1200, 400, {"none", 1156, 400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_capsule_dock(kRetinaWork, c.x, c.y, 280, 34), c.want) << c.x << "," << c.y;
  }
}

TEST(Dock, PlacesOnAStoredEdge) {
  EXPECT_EQ(place_on_dock_edge(kRetinaWork, "left", 700, 10, 280, 34), (LogicalPoint{2, 53}));
  EXPECT_EQ(place_on_dock_edge(kRetinaWork, "right", 0, 999, 280, 34), (LogicalPoint{1158, 858}));
  EXPECT_EQ(place_on_dock_edge(kRetinaWork, "top", 1300, 500, 280, 34), (LogicalPoint{1156, 53}));
  EXPECT_EQ(place_on_dock_edge(kRetinaWork, "none", 0, 0, 280, 34), (LogicalPoint{12, 61}));
}

// Names match by exact case, so "Large" gets the standard size.
TEST(CapsuleDimensions, MapsSizesExactly) {
  EXPECT_EQ(capsule_dimensions("compact"), (CapsuleSize{240, 30}));
  EXPECT_EQ(capsule_dimensions("large"), (CapsuleSize{340, 40}));
  EXPECT_EQ(capsule_dimensions("standard"), (CapsuleSize{280, 34}));
  EXPECT_EQ(capsule_dimensions("Large"), (CapsuleSize{280, 34}));
  EXPECT_EQ(capsule_dimensions(""), (CapsuleSize{280, 34}));
}

// Out-of-range values stop at the limits of the 32-bit range.
TEST(Rounding, HalvesAwayFromZeroAndSaturates) {
  EXPECT_EQ(round_to_i32(2.5), 3);
  EXPECT_EQ(round_to_i32(-2.5), -3);
  EXPECT_EQ(round_to_i32(2.49), 2);
  EXPECT_EQ(round_to_i32(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(round_to_i32(-1e12), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace qm::window

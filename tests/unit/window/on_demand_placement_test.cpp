/*
 * Checks where windows opened on demand are placed, and which routes they may load. The placement
 * functions take the settings and a work area and return plain coordinates, so each table row
 * builds its settings with a helper and compares the result exactly. The reminder and capsule
 * previews start from the capsule's place, which is the stored one when both coordinates are
 * present and otherwise (48, 830) for the standard size. The dock edge then decides which side the
 * preview is moved to.
 */
#include "window/on_demand_placement.h"

#include "window/sub_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qm::window {
namespace {

// The work area of a 1440 x 900 screen below a 25-point menu bar.
const LogicalBounds kScreen{0, 25, 1440, 875};

// Leaving out x or y keeps that coordinate empty, which is how the rows for an incomplete custom
// place are made.
Settings with_reminder(std::string position, std::optional<std::int32_t> x = {},
                       std::optional<std::int32_t> y = {}) {
  Settings s;
  s.reminder_position = std::move(position);
  s.reminder_x = x;
  s.reminder_y = y;
  return s;
}

// The size is the capsule's own stored size. The size preview is given another one as a separate
// argument.
Settings with_capsule(std::string edge, std::optional<std::int32_t> x = {},
                      std::optional<std::int32_t> y = {}, std::string size = "standard") {
  Settings s;
  s.capsule_dock_edge = std::move(edge);
  s.capsule_x = x;
  s.capsule_y = y;
  s.capsule_size = std::move(size);
  return s;
}

// The popup is 348 wide, so the right presets give 1440 - 348 - 20 = 1072 and the centre (1440 -
// 348) / 2 = 546. A custom place needs both coordinates, or it falls back to top-right. It is then
// clamped: x 5000 becomes 1440 - 348 - 12 = 1080 and y -50 becomes 25 + 36 = 61.
TEST(ReminderPopupPosition, PresetsCustomAndFallbacks) {
  struct Case {
    const char* name;
    Settings settings;
    LogicalPoint expected;
  } cases[] = {
      {"top-right", with_reminder("top-right"), {1072, 73}},
      {"top-left", with_reminder("top-left"), {20, 73}},
      {"top-center", with_reminder("top-center"), {546, 73}},
      {"bottom-left", with_reminder("bottom-left"), {20, 822}},
      {"bottom-right", with_reminder("bottom-right"), {1072, 822}},
      {"custom", with_reminder("custom", 300, 400), {300, 400}},
      {"custom without y", with_reminder("custom", 300), {1072, 73}},
      {"custom without x", with_reminder("custom", std::nullopt, 400), {1072, 73}},
      {"unknown preset", with_reminder("middle"), {1072, 73}},
      {"preset names are exact", with_reminder("Top-Left"), {1072, 73}},
      {"custom off screen is clamped", with_reminder("custom", 5000, -50), {1080, 61}},
      {"stored place ignored unless custom", with_reminder("bottom-left", 300, 400), {20, 822}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_reminder_popup_position(c.settings, kScreen), c.expected) << c.name;
  }
}

// Undocked, the preview shares the capsule's centre: 48 + 280 / 2 - 348 / 2 = 14 across and 830 +
// 34 / 2 - 54 / 2 = 820 down. Docked at a side, x is 2 from that side and y still follows the
// centre, but not above 53. The large capsule at (600, 400) measures 340 x 40, which moves the
// centre and gives (596, 393).
TEST(ReminderPopupPreview, SitsOnTheCapsuleAtItsEdge) {
  struct Case {
    const char* name;
    Settings settings;
    Placement expected;
  } cases[] = {
      // The capsule without a stored place: (48, 830), as the capsule mode puts it.
      {"undocked, centred on the capsule", with_capsule("none"), {{14, 820}, 348, 54, "none"}},
      {"an unknown edge counts as none", with_capsule("Top"), {{14, 820}, 348, 54, "none"}},
      {"docked top", with_capsule("top"), {{14, 53}, 348, 54, "top"}},
      {"docked top, kept 12 inside the right", with_capsule("top", 1300, 60), {{1080, 53}, 348, 54, "top"}},
      {"docked right", with_capsule("right"), {{1090, 820}, 348, 54, "right"}},
      {"docked left", with_capsule("left"), {{2, 820}, 348, 54, "left"}},
      {"docked left, high capsule", with_capsule("left", 2, 30), {{2, 53}, 348, 54, "left"}},
      {"one stored coordinate is no stored place", with_capsule("none", 600), {{14, 820}, 348, 54, "none"}},
      {"stored place", with_capsule("none", 600, 400), {{566, 390}, 348, 54, "none"}},
      {"large capsule", with_capsule("none", 600, 400, "large"), {{596, 393}, 348, 54, "none"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_reminder_popup_preview(c.settings, kScreen), c.expected) << c.name;
  }
}

// Here the 348-wide preview cannot fit: the lower limit for x is 100 + 12 = 112, while the upper
// is 400 - 348 - 12 = 40. The lower one must win, so the left end stays inside the area.
TEST(ReminderPopupPreview, NarrowWorkAreaUsesTheLowerEnd) {
  const LogicalBounds narrow{100, 0, 300, 500};
  EXPECT_EQ(place_reminder_popup_preview(with_capsule("top"), narrow).position, (LogicalPoint{112, 28}));
}

// Without a stored place the preview's own height sets y, 36 above the bottom: 900 - 40 - 36 = 824
// for large and 900 - 30 - 36 = 834 for compact. The result is kept 12 inside the sides, so a
// capsule stored at x = 2 is previewed at 12.
TEST(CapsulePreview, SizePreviewSitsWhereTheCapsuleIs) {
  struct Case {
    const char* name;
    Settings settings;
    std::string size;
    Placement expected;
  } cases[] = {
      {"large, no stored place", with_capsule("none"), "large", {{48, 824}, 340, 40, "none"}},
      {"compact", with_capsule("none"), "compact", {{48, 834}, 240, 30, "none"}},
      {"standard", with_capsule("none"), "standard", {{48, 830}, 280, 34, "none"}},
      {"unknown size is standard", with_capsule("none"), "Large", {{48, 830}, 280, 34, "none"}},
      {"the stored edge is copied as it is",
       with_capsule("sideways", 600, 400),
       "standard",
       {{600, 400}, 280, 34, "sideways"}},
      {"docked left stays where it is",
       with_capsule("left", 2, 400),
       "standard",
       {{12, 400}, 280, 34, "left"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_capsule_preview(c.settings, kScreen, "size", c.size), c.expected) << c.name;
  }
}

// The peek is 74 high, taller than the capsule, so its lowest y is 900 - 74 - 12 = 814; the
// default 830 and the stored 850 both end there. A docked edge is taken as it is. Otherwise the
// gaps to the two sides are compared, for example 1100 on the left against 60 on the right.
TEST(CapsulePreview, EdgePeekGoesToTheDockedOrNearerEdge) {
  struct Case {
    const char* name;
    Settings settings;
    Placement expected;
  } cases[] = {
      {"undocked, nearer the right", with_capsule("none", 1100, 400), {{1158, 400}, 280, 74, "right"}},
      {"undocked, nearer the left", with_capsule("none", 300, 400), {{2, 400}, 280, 74, "left"}},
      {"exactly as far from both sides goes left",
       with_capsule("none", 580, 400),
       {{2, 400}, 280, 74, "left"}},
      {"no stored place: the default is near the left", with_capsule("none"), {{2, 814}, 280, 74, "left"}},
      {"docked right wins over the nearer side",
       with_capsule("right", 100, 400),
       {{1158, 400}, 280, 74, "right"}},
      {"docked top", with_capsule("top", 600, 60), {{600, 53}, 280, 74, "top"}},
      {"docked top, kept 12 inside", with_capsule("top", 1300, 60), {{1148, 53}, 280, 74, "top"}},
      {"docked left, kept above the bottom", with_capsule("left", 2, 850), {{2, 814}, 280, 74, "left"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_capsule_preview(c.settings, kScreen, "edge_peek", "standard"), c.expected) << c.name;
  }
}

// At x = 580 the right gap is 1440 - 580 - 280 = 580, equal to the left one. One point further
// right leaves 579 and changes the side.
TEST(CapsulePreview, NearerSideTieGoesLeft) {
  EXPECT_EQ(nearer_side(kScreen, 580, 280), "left");
  EXPECT_EQ(nearer_side(kScreen, 581, 280), "right");
  EXPECT_EQ(nearer_side(kScreen, 579, 280), "left");
}

// The window is 520 wide: (1440 - 520) / 2 = 460 across, and 25 + 875 / 5 = 200 down. In the
// 400-wide area x is 1920 - 60 = 1860, which lies left of the area and is kept so.
TEST(QuickCapturePosition, CentredAFifthDownAndNotClamped) {
  EXPECT_EQ(quick_capture_position(kScreen), (LogicalPoint{460, 200}));
  EXPECT_EQ(quick_capture_position(LogicalBounds{1920, 0, 400, 300}), (LogicalPoint{1860, 60}));
}

// A colon refuses a route when it stands in the path, but not after "?" or "#". Dots refuse it
// when ".." is a whole path segment, with either kind of slash as separator, so "..x.js" passes.
TEST(SubWindowPage, LeadingSlashesGoAndOnlyApplicationPagesPass) {
  struct Case {
    const char* route;
    std::optional<std::string> page;  // none: refused
  } cases[] = {
      {"index.html?view=quick-capture", "index.html?view=quick-capture"},
      {"///index.html?view=quick-capture", "index.html?view=quick-capture"},
      {"/", ""},
      {"index.html?next=a:b", "index.html?next=a:b"},
      {"index.html#x:..", "index.html#x:.."},
      {"assets/..x.js", "assets/..x.js"},
      {"https://example.com/", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"/app://localhost/index.html", std::nullopt},
      {"../index.html", std::nullopt},
      {"assets/../../x", std::nullopt},
      {"assets\\..\\x", std::nullopt},
      {"..", std::nullopt},
  };
  for (const Case& c : cases) {
    Result<std::string> page = sub_window_page(c.route);
    if (c.page) {
      ASSERT_TRUE(page.ok()) << c.route << ": " << page.error();
      EXPECT_EQ(*page, *c.page) << c.route;
    } else {
      ASSERT_FALSE(page.ok()) << c.route;
      // The message quotes the route as it was given, with its leading slash still there.
      EXPECT_EQ(page.error(), std::string("not a page of the application: ") + c.route);
    }
  }
}

}  // namespace
}  // namespace qm::window

#include "platform/screen_area.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A window is fully visible when it lies within the area.
bool Inside(ScreenRect window, ScreenRect area) {
  return window.left >= area.left && window.top >= area.top &&
         window.left + window.width <= area.left + area.width &&
         window.top + window.height <= area.top + area.height;
}

TEST(KeepInsideTest, WindowsPartlyOffAnyEdgeMoveTheLeastOntoCommonScreens) {
  struct Screen {
    const char* name;
    ScreenRect available;  // the screen without a 32-pixel panel at the bottom
  };
  const Screen screens[] = {
      {"1024x768", {0, 0, 1024, 736}},
      {"1280x800", {0, 0, 1280, 768}},
      {"1920x1080", {0, 0, 1920, 1048}},
  };
  // The saved-list window's size as docked, and the main window's.
  const ScreenRect sizes[] = {{0, 0, 134, 542}, {0, 0, 898, 542}};
  for (const Screen& screen : screens) {
    const ScreenRect a = screen.available;
    for (const ScreenRect& size : sizes) {
      const int w = size.width;
      const int h = size.height;
      struct Case {
        const char* edge;
        ScreenRect window;
        ScreenRect expected;
      };
      const Case cases[] = {
          {"fully visible stays", {10, 20, w, h}, {10, 20, w, h}},
          {"off the left", {-40, 20, w, h}, {0, 20, w, h}},
          {"off the top", {10, -25, w, h}, {10, 0, w, h}},
          {"off the right", {a.width - w + 70, 20, w, h}, {a.width - w, 20, w, h}},
          {"off the bottom", {10, a.height - h + 90, w, h}, {10, a.height - h, w, h}},
          {"below the main window", {10, 622, w, h}, {10, a.height - h, w, h}},
          {"off the top left corner", {-5, -5, w, h}, {0, 0, w, h}},
          {"off the bottom right corner",
           {a.width - 1, a.height - 1, w, h},
           {a.width - w, a.height - h, w, h}},
          {"far off every screen", {-4000, 9000, w, h}, {0, a.height - h, w, h}},
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(screen.name) + ", " + std::to_string(w) + " wide, " + c.edge);
        const ScreenRect placed = MoveInside(c.window, a);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(Inside(placed, a));
        EXPECT_EQ(KeepInside(c.window, a), placed) << "shrinks nothing that fits";
      }
    }
  }
}

TEST(KeepInsideTest, AShiftedAreaAndAWindowLargerThanItAreHandled) {
  // A second screen to the right with a panel on its left.
  EXPECT_EQ(KeepInside({1900, 100, 400, 300}, {1980, 0, 1260, 1024}),
            (ScreenRect{1980, 100, 400, 300}));
  EXPECT_EQ(MoveInside({1900, 100, 400, 300}, {1980, 0, 1260, 1024}),
            (ScreenRect{1980, 100, 400, 300}));
  // Larger than the area: moved to its corner, and shrunk to it only by the layout repair.
  EXPECT_EQ(MoveInside({-10, 300, 1300, 900}, {0, 0, 1280, 768}), (ScreenRect{0, 0, 1300, 900}));
  EXPECT_EQ(KeepInside({-10, 300, 1300, 900}, {0, 0, 1280, 768}), (ScreenRect{0, 0, 1280, 768}));
  // No area known: left as it is.
  EXPECT_EQ(MoveInside({-10, -10, 100, 100}, {0, 0, 0, 0}), (ScreenRect{-10, -10, 100, 100}));
}

}  // namespace
}  // namespace platform

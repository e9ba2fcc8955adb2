/*
 * Tests KeepInside on the main window's repair place of 50,50 with size 898 by 542. A place
 * already inside the available area stays where it is. One crossing an edge is moved in, and one
 * larger than the area is cut to the area's size. An empty area leaves the place unchanged.
 */
#include "app/main_layout.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(KeepInsideTest, MovesTheRepairedWindowOntoTheAvailableArea) {
  struct Case {
    const char* name;
    ScreenRect available;
    ScreenRect expected;
  };
  // On the 940-wide screen, 50 plus 898 is 948, which reaches 8 past the edge, so x moves from 50
  // to 42 and the width is kept.
  const Case cases[] = {
      {"a large screen keeps the place", {0, 0, 1920, 1080}, {50, 50, 898, 542}},
      {"a panel on the left", {100, 0, 1820, 1080}, {100, 50, 898, 542}},
      {"a panel on top", {0, 80, 1920, 1000}, {50, 80, 898, 542}},
      {"a second screen to the right", {1920, 0, 1280, 1024}, {1920, 50, 898, 542}},
      {"a screen just wide enough", {0, 0, 940, 600}, {42, 50, 898, 542}},
      {"a screen too narrow", {0, 24, 800, 576}, {0, 50, 800, 542}},
      {"a tiny screen", {10, 10, 640, 480}, {10, 10, 640, 480}},
      {"no area known", {0, 0, 0, 0}, {50, 50, 898, 542}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepInside(kMainWindowRepairPlace, c.available), c.expected) << c.name;
}

}  // namespace
}  // namespace app

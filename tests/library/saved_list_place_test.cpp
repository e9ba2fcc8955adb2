#include "library/saved_list_place.h"

#include <gtest/gtest.h>

namespace library {
namespace {

using platform::ScreenRect;

constexpr ScreenRect kListForm{50, 50, 134, 520};

TEST(SavedListPlaceTest, BelowTheMainWindowIsPulledUpOntoAn800PixelScreen) {
  // The main window centred on a 1280x800 screen with a 32-pixel panel at the bottom.
  const ScreenRect available{0, 0, 1280, 768};
  const ScreenRect main{191, 113, 898, 542};
  const ScreenRect placed = PlaceBelowMainWindow(main, kListForm, available);
  // As tall as the main window, its own width, at the main window's left, as low as fits.
  EXPECT_EQ(placed, (ScreenRect{191, 768 - 542, 134, 542}));

  // Where there is room below, the rule is kept as it is.
  EXPECT_EQ(PlaceBelowMainWindow({100, 0, 898, 300}, kListForm, {0, 0, 1920, 1048}),
            (ScreenRect{100, 300, 134, 300}));
  // A screen lower than the main window: the list keeps its height, its top within reach.
  EXPECT_EQ(PlaceBelowMainWindow({0, 0, 898, 542}, kListForm, {0, 24, 800, 476}),
            (ScreenRect{0, 24, 134, 542}));
}

TEST(SavedListPlaceTest, DockingKeepsTheListBesideTheMainWindowAndOnTheScreen) {
  struct Case {
    const char* name;
    ScreenRect main;
    int screenHeight;
    ScreenRect available;
    ScreenRect expected;
  };
  const ScreenRect list{0, 0, 134, 542};
  const Case cases[] = {
      {"room on the left", {400, 100, 898, 542}, 1080, {0, 0, 1920, 1048}, {266, 488, 134, 542}},
      {"an 800-pixel screen", {191, 113, 898, 542}, 800, {0, 0, 1280, 768}, {57, 208, 134, 542}},
      {"main window at the left edge",
       {0, 113, 898, 542},
       800,
       {0, 0, 1280, 768},
       {0, 208, 134, 542}},
      {"a panel at the top of a 768-pixel screen",
       {63, 113, 898, 542},
       768,
       {0, 200, 1024, 568},
       {0, 200, 134, 542}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DockBesideMainWindow(c.main, list, c.screenHeight, c.available), c.expected);
  }
}

}  // namespace
}  // namespace library

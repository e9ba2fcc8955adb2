#include "app/layout_keeper.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace app {
namespace {

struct FloorCase {
  double value;
  int expected;
};

TEST(LayoutFloorTest, RoundsDownExceptJustBelowAWholeNonNegativeValue) {
  const std::vector<FloorCase> cases = {
      {303.99999999999994, 304},  // a hair short of whole counts as whole
      {303.9999, 303},
      {303.999999999999, 303},  // fraction 0.999999999999 exactly is not above the limit
      {304.0, 304},
      {304.5, 304},
      {0.0, 0},
      {0.9999999999995, 1},
      {-16.0, -16},
      {-17.674833476543427, -18},  // negatives round towards minus infinity
      {-0.0000001, -1},
      {-15.99999999999999, -16},  // no near-whole rule below zero
      {-16.00000000000001, -17},
      {1e30, std::numeric_limits<int>::max()},
      {-1e30, std::numeric_limits<int>::min()},
  };
  for (const FloorCase& c : cases) {
    EXPECT_EQ(LayoutFloor(c.value), c.expected) << std::to_string(c.value);
  }
}

// The main window's eleven controls in their registration order, as the form places them in a
// client area of 898 by 542.
constexpr LayoutSize kFormClient{898, 542};
const std::vector<LayoutRect> kFormPlaces = {
    {8, 472, 304, 24},    // address box
    {448, 472, 56, 24},   // "电影搜索"
    {320, 472, 64, 24},   // "播放"
    {856, 472, 24, 32},   // "最佳"
    {-16, 8, 904, 456},   // browser box
    {504, 472, 48, 24},   // "进入论坛"
    {560, 472, 48, 24},   // "核心选择"
    {392, 472, 56, 24},   // "论坛登录"
    {616, 472, 128, 24},  // "大家在看（白鹭云点播）"
    {744, 472, 64, 24},   // "播放记录"
    {808, 472, 48, 24},   // "应用中心"
};

LayoutKeeper FormKeeper() {
  LayoutKeeper keeper;
  for (const LayoutRect& place : kFormPlaces)
    keeper.RegisterLayoutControl(place, kFormClient);
  return keeper;
}

std::vector<LayoutRect> Places(const std::vector<LayoutMove>& moves) {
  std::vector<LayoutRect> places;
  for (const LayoutMove& move : moves)
    places.push_back(move.place);
  return places;
}

struct SizeCase {
  const char* label;
  LayoutSize client;
  std::vector<LayoutRect> expected;
};

// Expected places worked out apart from the keeper: each fraction rounded to single precision,
// multiplied by the new size in double precision, rounded down.
TEST(LayoutKeeperTest, PlacesTheFormControlsAtTheirFractionsOfEachSize) {
  const std::vector<SizeCase> cases = {
      {"\"最佳\" size: the browser's left stays negative and rounds towards minus infinity",
       {992, 665},
       {{8, 579, 335, 29},
        {494, 579, 61, 29},
        {353, 579, 70, 29},
        {945, 579, 26, 39},
        {-18, 9, 998, 559},
        {556, 579, 53, 29},
        {618, 579, 53, 29},
        {433, 579, 61, 29},
        {680, 579, 141, 29},
        {821, 579, 70, 29},
        {892, 579, 53, 29}}},
      {"the registration size: single-precision fractions fall a little short of some places",
       kFormClient,
       {{8, 472, 303, 24},
        {447, 472, 55, 24},
        {320, 472, 64, 24},
        {856, 472, 23, 32},
        {-17, 8, 904, 456},
        {504, 472, 47, 24},
        {559, 472, 47, 24},
        {392, 472, 55, 24},
        {615, 472, 128, 24},
        {743, 472, 64, 24},
        {808, 472, 47, 24}}},
      {"a maximised window",
       {1920, 1080},
       {{17, 940, 649, 47},
        {957, 940, 119, 47},
        {684, 940, 136, 47},
        {1830, 940, 51, 63},
        {-35, 15, 1932, 908},
        {1077, 940, 102, 47},
        {1197, 940, 102, 47},
        {838, 940, 119, 47},
        {1317, 940, 273, 47},
        {1590, 940, 136, 47},
        {1727, 940, 102, 47}}},
      {"a small window: the row still fits inside it",
       {400, 300},
       {{3, 261, 135, 13},
        {199, 261, 24, 13},
        {142, 261, 28, 13},
        {381, 261, 10, 17},
        {-8, 4, 402, 252},
        {224, 261, 21, 13},
        {249, 261, 21, 13},
        {174, 261, 24, 13},
        {274, 261, 57, 13},
        {331, 261, 28, 13},
        {359, 261, 21, 13}}},
  };
  const LayoutKeeper keeper = FormKeeper();
  for (const SizeCase& c : cases) {
    const std::vector<LayoutMove> moves = keeper.Place(c.client);
    ASSERT_EQ(moves.size(), kFormPlaces.size()) << c.label;
    for (std::size_t k = 0; k < moves.size(); ++k)
      EXPECT_EQ(moves[k].entry, k) << c.label;
    EXPECT_EQ(Places(moves), c.expected) << c.label;
  }
}

TEST(LayoutKeeperTest, AZeroKeepOptionHoldsThatValueWhileTheOthersScale) {
  struct KeepCase {
    const char* label;
    int keepLeft, keepTop, keepWidth, keepHeight;
    LayoutRect expected;  // at 992 by 665, from 8,472 304 by 24 at 898 by 542
  };
  const std::vector<KeepCase> cases = {
      {"all kept", 1, 1, 1, 1, {8, 579, 335, 29}},
      {"keepWidth 0 keeps the registered width", 1, 1, 0, 1, {8, 579, 304, 29}},
      {"keepLeft 0", 0, 1, 1, 1, {8, 579, 335, 29}},
      {"keepTop 0", 1, 0, 1, 1, {8, 472, 335, 29}},
      {"keepHeight 0", 1, 1, 1, 0, {8, 579, 335, 24}},
      {"any nonzero value keeps", 2, -1, 1, 1, {8, 579, 335, 29}},
      {"nothing kept", 0, 0, 0, 0, {8, 472, 304, 24}},
  };
  for (const KeepCase& c : cases) {
    LayoutKeeper keeper;
    keeper.RegisterLayoutControl({8, 472, 304, 24}, kFormClient, c.keepLeft, c.keepTop, c.keepWidth,
                                 c.keepHeight);
    const std::vector<LayoutMove> moves = keeper.Place({992, 665});
    ASSERT_EQ(moves.size(), 1u) << c.label;
    EXPECT_EQ(moves[0].place, c.expected) << c.label;
  }
  // A registered width held at a size far from the registered one: the position still scales.
  LayoutKeeper keeper;
  keeper.RegisterLayoutControl({448, 472, 56, 24}, kFormClient, 1, 1, 0);
  EXPECT_EQ(keeper.Place({1920, 1080}).at(0).place, (LayoutRect{957, 940, 56, 47}));
}

TEST(LayoutKeeperTest, OmittedKeepOptionsCountAsOne) {
  LayoutKeeper keeper;
  keeper.RegisterLayoutControl({8, 472, 304, 24}, kFormClient);
  keeper.RegisterLayoutControl({8, 472, 304, 24}, kFormClient, 0);
  keeper.RegisterLayoutControl({8, 472, 304, 24}, kFormClient, 0, 0, 0);
  const std::vector<LayoutEntry>& entries = keeper.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ((std::vector<int>{entries[0].keepLeft, entries[0].keepTop, entries[0].keepWidth,
                              entries[0].keepHeight}),
            (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ((std::vector<int>{entries[1].keepLeft, entries[1].keepTop}), (std::vector<int>{0, 1}));
  EXPECT_EQ(entries[2].keepHeight, 1);
  EXPECT_EQ(keeper.Place({992, 665}).at(2).place, (LayoutRect{8, 472, 304, 29}));
}

TEST(LayoutKeeperTest, AControlRegisteredLateTakesItsFractionsFromTheSizeItWasRegisteredAt) {
  LayoutKeeper keeper;
  keeper.RegisterLayoutControl({8, 472, 304, 24}, kFormClient);
  const std::vector<LayoutMove> early = keeper.Place({992, 665});
  // Registered after the window has grown: its place is taken relative to the grown window.
  keeper.RegisterLayoutControl({100, 200, 50, 20}, {992, 665});
  std::vector<LayoutMove> moves = keeper.Place({1200, 700});
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1], (LayoutMove{1, {120, 210, 60, 21}}));
  // The earlier control is unaffected by the late one.
  EXPECT_EQ(keeper.Place({992, 665}).at(0), early.at(0));
}

// The keeper's places are a function of the size asked for alone; that a real window ends where
// it belongs after a drag is the window test's to show.
TEST(LayoutKeeperTest, PlacesForASizeAreTheSameWhateverSizesCameBefore) {
  const LayoutKeeper keeper = FormKeeper();
  const std::vector<LayoutMove> atStart = keeper.Place(kFormClient);
  const std::vector<LayoutMove> atBest = keeper.Place({992, 665});
  // A drag down to a small window and up past the start size, one pixel at a time.
  for (int step = 0; step < 600; ++step) {
    const int shrink = step < 300 ? step : 600 - step;
    ASSERT_EQ(keeper.Place({898 - shrink, 542 - shrink / 2}).size(), kFormPlaces.size());
  }
  EXPECT_EQ(keeper.Place(kFormClient), atStart);
  EXPECT_EQ(keeper.Place({992, 665}), atBest);
}

TEST(LayoutKeeperTest, ControlsWithoutFractionsAndEmptyClientAreasMoveNothing) {
  LayoutKeeper keeper;
  keeper.RegisterLayoutControl({8, 472, 304, 24}, {0, 0});    // window not laid out yet
  keeper.RegisterLayoutControl({8, 472, 304, 24}, {898, 0});  // no height to divide by
  keeper.RegisterLayoutControl({8, 472, 304, 24}, kFormClient);
  ASSERT_EQ(keeper.Entries().size(), 3u);
  EXPECT_FALSE(keeper.Entries()[0].ratios);
  EXPECT_FALSE(keeper.Entries()[1].ratios);
  const std::vector<LayoutMove> moves = keeper.Place({992, 665});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].entry, 2u);

  // A minimised window, or one with no height: the controls keep their places until it is
  // restored, and the restore finds them where they belong.
  for (LayoutSize empty :
       {LayoutSize{0, 0}, LayoutSize{992, 0}, LayoutSize{0, 665}, LayoutSize{-5, 665}}) {
    EXPECT_TRUE(keeper.Place(empty).empty()) << empty.width << "x" << empty.height;
  }
  EXPECT_EQ(keeper.Place({992, 665}), moves);
  EXPECT_TRUE(LayoutKeeper{}.Place({992, 665}).empty());
}

}  // namespace
}  // namespace app

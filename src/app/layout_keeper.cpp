/*
 * Works out where registered controls go when their window's client area changes size.
 * Registration stores each control's place and, when the client area has a size, its four
 * fractions. Place multiplies the new client size by those fractions and rounds the result with
 * LayoutFloor, edge by edge as the keep options choose. Entries are never removed, so a
 * LayoutMove's index is always the registration index.
 */
#include "app/layout_keeper.h"

#include <cmath>
#include <limits>

namespace app {
namespace {

// A fractional part above this counts as a whole step more.
constexpr double kNearIntegerFraction = 0.999999999999;

bool IsEmpty(LayoutSize client) {
  return client.width <= 0 || client.height <= 0;
}

// Called only with a non-empty whole, so it never divides by zero.
float Ratio(int part, int whole) {
  return static_cast<float>(static_cast<double>(part) / static_cast<double>(whole));
}

int Scaled(int clientExtent, float ratio) {
  return LayoutFloor(static_cast<double>(clientExtent) * static_cast<double>(ratio));
}

}  // namespace

int LayoutFloor(double value) {
  // NaN gives 0. Infinities are pinned by the checks below.
  if (std::isnan(value)) return 0;
  double whole = std::floor(value);
  // 249.9999999999995 becomes 250 and 249.5 becomes 249. A negative value is never rounded up:
  // -0.5 becomes -1.
  if (value >= 0 && value - whole > kNearIntegerFraction) whole += 1;
  // A place beyond what a window system can hold is pinned to the nearest one it can.
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  if (whole < kLowest) return std::numeric_limits<int>::min();
  if (whole > kHighest) return std::numeric_limits<int>::max();
  return static_cast<int>(whole);
}

void LayoutKeeper::RegisterLayoutControl(LayoutRect place, LayoutSize client, int keepLeft,
                                         int keepTop, int keepWidth, int keepHeight) {
  // The keep options and the initial place are stored even when no fractions can be taken.
  LayoutEntry entry{keepLeft, keepTop, keepWidth, keepHeight, place, std::nullopt};
  if (!IsEmpty(client)) {
    entry.ratios =
        LayoutRatios{Ratio(place.left, client.width), Ratio(place.top, client.height),
                     Ratio(place.width, client.width), Ratio(place.height, client.height)};
  }
  entries_.push_back(entry);
}

std::vector<LayoutMove> LayoutKeeper::Place(LayoutSize client) const {
  std::vector<LayoutMove> moves;
  if (IsEmpty(client)) return moves;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const LayoutEntry& entry = entries_[k];
    // Controls without fractions get no move, so the result may be shorter than the entries;
    // `entry` tells which control each move is for.
    if (!entry.ratios) continue;
    const LayoutRatios& ratios = *entry.ratios;
    const LayoutRect& initial = entry.initialPlace;
    LayoutRect place;
    // A zero keep option puts back the registered value. Example: a left of 200 in a width of 800
    // is 0.25, so a width of 1000 gives 250.
    place.left = entry.keepLeft != 0 ? Scaled(client.width, ratios.left) : initial.left;
    place.top = entry.keepTop != 0 ? Scaled(client.height, ratios.top) : initial.top;
    place.width = entry.keepWidth != 0 ? Scaled(client.width, ratios.width) : initial.width;
    place.height = entry.keepHeight != 0 ? Scaled(client.height, ratios.height) : initial.height;
    moves.push_back({k, place});
  }
  return moves;
}

}  // namespace app

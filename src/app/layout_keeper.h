#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace app {

// A control's place in its window's client area, in pixels.
struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// The size of the watched window's client area.
struct LayoutSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const LayoutSize&, const LayoutSize&) = default;
};

// A keep option that is not given follows the client area.
inline constexpr int kKeepByDefault = 1;

// A control's place as fractions of the client area it was registered in, each computed in
// double precision and kept in single precision.
struct LayoutRatios {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

// One registered control. A nonzero keep option makes that edge or extent follow the client
// area; a zero one keeps the registered value at every size.
struct LayoutEntry {
  int keepLeft = kKeepByDefault;
  int keepTop = kKeepByDefault;
  int keepWidth = kKeepByDefault;
  int keepHeight = kKeepByDefault;
  LayoutRect initialPlace;
  // Empty when the control was registered while the client area was empty: there is nothing
  // to take fractions of, so the keeper leaves that control alone.
  std::optional<LayoutRatios> ratios;
};

// Where one registered control goes: its registration index and its new place.
struct LayoutMove {
  std::size_t entry = 0;
  LayoutRect place;

  friend bool operator==(const LayoutMove&, const LayoutMove&) = default;
};

// Rounds a placement product down, towards minus infinity, except that a non-negative value
// this close below the next integer is that integer (a product meant to be whole but a hair
// short of it).
int LayoutFloor(double value);

// Keeps the registered controls of one window at the proportions they had when they were
// registered. Each control's fractions are taken once, from its registered place and the client
// area at that moment, and every placement starts from them: the same size always gives the
// same layout, however many sizes came before.
class LayoutKeeper {
 public:
  // `place` is the control's place and `client` the client area's size, both as they are now.
  void RegisterLayoutControl(LayoutRect place, LayoutSize client, int keepLeft = kKeepByDefault,
                             int keepTop = kKeepByDefault, int keepWidth = kKeepByDefault,
                             int keepHeight = kKeepByDefault);

  // The places of the registered controls for a client area of `client`, in registration order.
  // Controls without fractions are not moved. An empty client area (a minimised window, or one
  // not yet laid out) moves nothing, so nothing is lost when it is restored.
  std::vector<LayoutMove> Place(LayoutSize client) const;

  const std::vector<LayoutEntry>& Entries() const { return entries_; }

 private:
  std::vector<LayoutEntry> entries_;
};

}  // namespace app

/*
 * Fits window rectangles into a screen area. KeepInside shrinks each side to the area and then
 * clamps the corner through one helper; MoveInside reuses that corner but keeps the original size.
 */
#include "platform/screen_area.h"

#include <algorithm>

namespace platform {
namespace {

// The start of a span of `length` within [areaStart, areaStart + areaLength), nearest `start`.
int KeepSpanInside(int start, int length, int areaStart, int areaLength) {
  // The bounds stay ordered only while length <= areaLength; KeepInside shrinks first to ensure
  // it. Example: area 0..1000 and a window at 900 with width 300 give clamp(900, 0, 700) = 700.
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

ScreenRect KeepInside(ScreenRect window, ScreenRect available) {
  if (available.width <= 0 || available.height <= 0) return window;
  window.width = std::min(window.width, available.width);
  window.height = std::min(window.height, available.height);
  window.left = KeepSpanInside(window.left, window.width, available.left, available.width);
  window.top = KeepSpanInside(window.top, window.height, available.top, available.height);
  return window;
}

ScreenRect MoveInside(ScreenRect window, ScreenRect available) {
  const ScreenRect inside = KeepInside(window, available);
  // The corner comes from the shrunk rectangle, so a window wider than the area gets the area's
  // left edge.
  return {inside.left, inside.top, window.width, window.height};
}

}  // namespace platform

#pragma once

namespace platform {

// A rectangle on the screen: left and top of its corner, width and height, in pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// `window` moved (and, where the area is smaller, shrunk) the least that keeps it within
// `available`, so that no window lands partly off a small or shifted screen. An empty area
// leaves the window as it is.
ScreenRect KeepInside(ScreenRect window, ScreenRect available);

// `window` moved the least that keeps it within `available`, its size unchanged: a window
// larger than the area is put at the area's top left corner, so that its caption stays within
// reach. An empty area leaves the window as it is.
ScreenRect MoveInside(ScreenRect window, ScreenRect available);

}  // namespace platform

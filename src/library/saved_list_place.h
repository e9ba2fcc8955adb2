#pragma once

#include "platform/screen_area.h"

namespace library {

// The saved list docks this far above the bottom of the screen.
inline constexpr int kDockBottomMargin = 50;

// Where the saved-list window goes when it is created: right below the main window's frame,
// as tall as it and as wide as its own form, then moved the least that keeps it within the
// screen's available area (below the main window is off most screens; see MoveInside).
platform::ScreenRect PlaceBelowMainWindow(platform::ScreenRect mainWindowFrame,
                                          platform::ScreenRect listFrame,
                                          platform::ScreenRect available);

// Where it goes whenever the main window moves: its right edge at the main window's left, its
// bottom 50 pixels above the bottom of the screen, its size unchanged; then moved the least
// that keeps it within the available area.
platform::ScreenRect DockBesideMainWindow(platform::ScreenRect mainWindowFrame,
                                          platform::ScreenRect listFrame, int screenHeight,
                                          platform::ScreenRect available);

}  // namespace library

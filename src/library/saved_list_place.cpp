/*
 * Computes the saved-list window's rectangle in plain screen coordinates, with no widget toolkit
 * involved. Each function builds a target rectangle from the main window's frame and leaves the
 * clamping to the available area to platform::MoveInside.
 */
#include "library/saved_list_place.h"

namespace library {

platform::ScreenRect PlaceBelowMainWindow(platform::ScreenRect mainWindowFrame,
                                          platform::ScreenRect listFrame,
                                          platform::ScreenRect available) {
  const platform::ScreenRect below{mainWindowFrame.left,
                                   mainWindowFrame.top + mainWindowFrame.height, listFrame.width,
                                   mainWindowFrame.height};
  return platform::MoveInside(below, available);
}

platform::ScreenRect DockBesideMainWindow(platform::ScreenRect mainWindowFrame,
                                          platform::ScreenRect listFrame, int screenHeight,
                                          platform::ScreenRect available) {
  // With the main window's left at 300, a list 134 wide and 520 tall, and a screen 1080 high, the
  // target is left 166 and top 1080 - 520 - 50 = 510.
  const platform::ScreenRect docked{mainWindowFrame.left - listFrame.width,
                                    screenHeight - listFrame.height - kDockBottomMargin,
                                    listFrame.width, listFrame.height};
  return platform::MoveInside(docked, available);
}

}  // namespace library

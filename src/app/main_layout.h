#pragma once

#include "platform/screen_area.h"

namespace app {

using platform::KeepInside;
using platform::ScreenRect;

// Where the layout repair puts the main window: its frame at 50,50 and its design size.
inline constexpr ScreenRect kMainWindowRepairPlace{50, 50, 898, 542};

}  // namespace app

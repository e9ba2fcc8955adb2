#pragma once

namespace app {

// The program's icon for every window, and the desktop entry that names the program to the
// window system (where Wayland takes the icon from).
void InstallProgramIcon();

}  // namespace app

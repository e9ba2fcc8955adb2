#pragma once

#include <string_view>

namespace platform {

// The program's own name: its file as installed, and the first word of its version line.
inline constexpr std::string_view kProgramName = "qinghe";

// The skin engine's library, written beside the program or into the data directory.
inline constexpr std::string_view kSkinLibraryFileName = "SkinH_EL.dll";

}  // namespace platform

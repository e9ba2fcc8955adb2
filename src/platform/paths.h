#pragma once

#include <filesystem>

namespace platform {

// The directory that holds the running program (the directory of /proc/self/exe).
std::filesystem::path RunDirectory();

// The per-user data directory, $XDG_DATA_HOME/qinghe or ~/.local/share/qinghe, created on
// first use with access for its owner only. It holds the record file and the remembered
// credentials.
std::filesystem::path DataDirectory();

// The per-user configuration directory, $XDG_CONFIG_HOME/qinghe or ~/.config/qinghe. It is not
// created here: only a save makes it.
std::filesystem::path ConfigDirectory();

// Hiding a file is a Windows attribute; on Linux there is nothing to set.
inline void HideFile(const std::filesystem::path&) {}

}  // namespace platform

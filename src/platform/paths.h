#pragma once

#include <sys/types.h>

#include <filesystem>

namespace platform {

// The directory that holds the running program (the directory of /proc/self/exe).
std::filesystem::path RunDirectory();

// The per-user data directory, $XDG_DATA_HOME/qinghe or ~/.local/share/qinghe, created on
// first use with access for its owner only. It holds the record file and the remembered
// credentials. Without either variable it is FallbackDataDirectory under the temporary
// directory, the same one for the whole run.
std::filesystem::path DataDirectory();

// A directory under `temporary` for a user without a home: "qinghe-UID" when it is a real
// directory (no symbolic link) of the user that nobody else may write, created so when
// missing; otherwise, since another user made it, a fresh private "qinghe-UID-XXXXXX". Empty
// when neither can be had.
std::filesystem::path FallbackDataDirectory(const std::filesystem::path& temporary);

// Whether `directory` is a directory that `user` owns and nobody else may write, so that the
// program may keep its files there. Root owns every system directory, where installed programs
// live; for root no directory counts.
bool IsUsersOwnDirectory(const std::filesystem::path& directory, uid_t user);
bool IsUsersOwnDirectory(const std::filesystem::path& directory);

// Hiding a file is a Windows attribute; on Linux there is nothing to set.
inline void HideFile(const std::filesystem::path&) {}

}  // namespace platform

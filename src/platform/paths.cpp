#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

constexpr char kDataFolderName[] = "qinghe";

// $<variable>/qinghe, or ~/<fallback>/qinghe when the variable is unset or empty.
std::filesystem::path UserDirectory(const char* variable, const std::filesystem::path& fallback) {
  std::filesystem::path base;
  if (const char* xdg = std::getenv(variable); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / fallback;
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / kDataFolderName;
}

}  // namespace

std::filesystem::path RunDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return program.parent_path();
}

std::filesystem::path DataDirectory() {
  const std::filesystem::path directory =
      UserDirectory("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
  std::error_code error;
  // The remembered password is kept there in clear text: the directory is its owner's only.
  if (std::filesystem::create_directories(directory, error)) {
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  return directory;
}

std::filesystem::path ConfigDirectory() {
  return UserDirectory("XDG_CONFIG_HOME", ".config");
}

}  // namespace platform

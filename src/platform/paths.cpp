/*
 * Finds the program's directory and the per-user data directory, and tests whether a directory is
 * private to a user. DataDirectory prefers XDG_DATA_HOME, then HOME. Without either, it falls back
 * to a directory under the system temporary directory, which is made once and remembered under a
 * mutex. The fallback and IsUsersOwnDirectory share one lstat-based test: a real directory owned
 * by the user that neither group nor others can write.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace platform {
namespace {

constexpr char kDataFolderName[] = "qinghe";
// mkdtemp replaces these six X's and creates the directory with mode 0700.
constexpr char kFreshSuffix[] = "-XXXXXX";
constexpr mode_t kOwnerOnly = 0700;
constexpr uid_t kRoot = 0;

// A directory itself, not a link to one, of `user`, that neither group nor others may write.
bool IsPrivateDirectoryOf(const std::filesystem::path& directory, uid_t user) {
  struct stat status {};
  // lstat keeps a symbolic link from passing as the directory it points to.
  if (::lstat(directory.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == user &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::filesystem::path RunDirectory() {
  std::error_code error;
  // Without /proc the current directory stands in; if that fails too, an empty path comes back and
  // the error is dropped.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return program.parent_path();
}

std::filesystem::path FallbackDataDirectory(const std::filesystem::path& temporary) {
  const uid_t user = ::geteuid();
  const std::filesystem::path usual =
      temporary / (std::string(kDataFolderName) + "-" + std::to_string(user));
  // EEXIST is accepted because the directory may be left over or made by another user; the
  // ownership test below tells which.
  if (::mkdir(usual.c_str(), kOwnerOnly) != 0 && errno != EEXIST) return {};
  if (IsPrivateDirectoryOf(usual, user)) return usual;
  // If "/tmp/qinghe-1000" belongs to someone else, the result is "/tmp/qinghe-1000-XXXXXX" with
  // the X's filled in.
  std::string fresh = usual.native() + kFreshSuffix;
  if (::mkdtemp(fresh.data()) == nullptr) return {};
  return fresh;
}

std::filesystem::path DataDirectory() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    // A fresh directory is made at most once, or every file would go to another one.
    static std::mutex mutex;
    static std::pair<std::filesystem::path, std::filesystem::path> fallback;
    const std::lock_guard lock(mutex);
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    // The pair is made again only when the temporary directory changes or the previous attempt
    // gave an empty path.
    if (fallback.second.empty() || fallback.first != temporary)
      fallback = {temporary, FallbackDataDirectory(temporary)};
    return fallback.second;
  }
  const std::filesystem::path directory = base / kDataFolderName;
  std::error_code error;
  // The remembered password is kept there in clear text: the directory is its owner's only.
  if (std::filesystem::create_directories(directory, error)) {
    // Only a directory just created gets its mode replaced; an existing one keeps its mode. Errors
    // are ignored, and the path is returned either way.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  return directory;
}

bool IsUsersOwnDirectory(const std::filesystem::path& directory, uid_t user) {
  // Root is refused whatever the directory.
  return user != kRoot && IsPrivateDirectoryOf(directory, user);
}

bool IsUsersOwnDirectory(const std::filesystem::path& directory) {
  return IsUsersOwnDirectory(directory, ::geteuid());
}

}  // namespace platform

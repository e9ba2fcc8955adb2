#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "playback/core_list.h"
#include "text/text.h"

namespace playback {

inline constexpr std::string_view kCoreListFileName = "cores.json";
// A file that was refused at start is kept under its name with this added once a new list
// replaces it; when that name is taken, "-2", "-3" and so on follow it.
inline constexpr std::string_view kRefusedCoreListSuffix = ".bad";
inline constexpr int kRefusedCoreListNames = 100;

// The user's core list: "cores.json" in the per-user configuration directory.
std::filesystem::path CoreListPath();

// Reads a core list file whole; a file that cannot be read or holds a bad core is refused.
std::variant<UserCores, CoreProblem> ReadCoreListFile(const std::filesystem::path& file);

// Writes the list as one step (a temporary file renamed over the old one).
std::error_code WriteCoreListFile(const std::filesystem::path& file, const UserCores& list);

// What the user is told once at start about a core list file that was refused (GBK).
text::Text RefusedCoreListMessage(const std::filesystem::path& file, const CoreProblem& problem);

// The user's cores between runs. A refused file is left as it is until a new list is saved;
// the save then keeps it beside the new one.
class CoreStore {
 public:
  explicit CoreStore(std::filesystem::path file) : file_(std::move(file)) {}

  // Reads the file. A missing file is an empty list; so is a refused one, and then the
  // message for the user comes back. Temporary files of saves that were killed go.
  std::optional<text::Text> Load();

  // Replaces the file with `list`; the list is the store's only once it is written.
  std::error_code Save(const UserCores& list);

  const UserCores& Cores() const { return cores_; }
  const std::filesystem::path& File() const { return file_; }
  // Where the refused file goes: the first free name of "cores.json.bad", "cores.json.bad-2"...
  // (when all are taken, saving fails rather than write over one).
  std::filesystem::path RefusedFile() const;

 private:
  std::filesystem::path file_;
  UserCores cores_;
  bool fileRefused_ = false;
};

}  // namespace playback

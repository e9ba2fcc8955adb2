#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "text/text.h"

namespace platform {

// The whole content of a file; nullopt when it is missing or cannot be read to its end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

enum class FileAccess {
  kOwnerOnly,     // the file ends up readable and writable by its owner only
  kKeepExisting,  // an existing file keeps its permissions; a new one is owner-only
};

// Replaces the file's content as one step: the bytes go to a temporary file in the same
// directory ("NAME.XXXXXX", locked while it is written), reach the disk, and are renamed over
// the old file. On any failure the old file stays whole and the temporary file is removed.
std::error_code ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                            FileAccess access);

// Removes the temporary files of ReplaceFile for `file` that a killed or crashed program left
// behind: regular files of the user that no running save holds locked. Returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& file);

// `message` followed by the file's path, which the disk keeps in UTF-8, as program text: for
// messages that let the user see which file is meant.
text::Text MessageWithPath(std::string_view message, const std::filesystem::path& file);

// Whether the file exists at all, readable or not (a link counts, whatever it points to).
bool FileExists(const std::filesystem::path& file);

// Moves `file` aside under a name no file has yet, "NAME.unreadable", "NAME.unreadable-2" and
// so on, without ever replacing another file; the new name, or an error. A file that is no
// longer there needs no setting aside: the result is then an empty path.
struct SetAsideResult {
  std::filesystem::path newName;
  std::error_code error;
};
SetAsideResult SetFileAside(const std::filesystem::path& file);

}  // namespace platform

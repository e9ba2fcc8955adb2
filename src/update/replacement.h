#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "text/text.h"

namespace update {

// Where an update keeps its files.
struct UpdatePaths {
  // The download lands here first; it is the per-user "gx.tmp".
  std::filesystem::path temporaryFile;
  // The running program's file.
  std::filesystem::path programFile;
};

// The real paths: "gx.tmp" in the per-user data directory and the running program.
UpdatePaths DefaultUpdatePaths();

// The new program: the announced name in the running program's directory.
std::filesystem::path NewProgramFile(const UpdatePaths& paths, std::string_view fileName);

// The cleanup script " .sh" in the running program's directory.
std::filesystem::path CleanupScriptFile(const UpdatePaths& paths);

// Whether the running program's directory takes new files; a system-wide install does not.
bool ProgramDirectoryWritable(const UpdatePaths& paths);

// Puts the downloaded file in place of `target`, made executable. A plain rename when both lie
// on one file system; otherwise the bytes are copied beside the target first and renamed over
// it, so that `target` is either the old file or the whole new one. The downloaded file is gone
// afterwards on success and kept on failure.
std::error_code MoveIntoPlace(const std::filesystem::path& downloaded,
                              const std::filesystem::path& target);

// Under the running program's own name the rename over it is the replacement. A second name
// for the old file, made first, lets it come back when the new one cannot be started; empty
// when none could be made.
std::optional<std::filesystem::path> KeepOldProgram(const std::filesystem::path& program);
// Puts the kept file back under the program's name, or lets it go once the new one runs.
std::error_code RestoreOldProgram(const std::filesystem::path& kept,
                                  const std::filesystem::path& program);
void DiscardOldProgram(const std::optional<std::filesystem::path>& kept);

// `text` as one word for /bin/sh, whatever it holds.
std::string ShellQuote(std::string_view text);

// A /bin/sh script that waits until process `pid` has ended, deletes `oldProgram` and then
// itself.
std::string CleanupScriptText(pid_t pid, const std::filesystem::path& oldProgram);

// Starts `program` without arguments in a session of its own and without waiting for it.
std::error_code StartProgram(const std::filesystem::path& program);

// Writes the cleanup script for `oldProgram` to `script` and starts it; it outlives this
// process, which it waits for.
std::error_code RunCleanupScript(const std::filesystem::path& script,
                                 const std::filesystem::path& oldProgram, pid_t pid);

}  // namespace update

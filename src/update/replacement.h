#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The new program: the announced name (GBK) as a UTF-8 file name in the running program's
// directory.
std::filesystem::path NewProgramFile(const UpdatePaths& paths, std::string_view fileName);

// The cleanup script " .sh" in the running program's directory.
std::filesystem::path CleanupScriptFile(const UpdatePaths& paths);

// Whether the running program's directory takes new files; a system-wide install does not.
bool ProgramDirectoryWritable(const UpdatePaths& paths);

// Where the new program waits beside its target until it has shown that it runs.
std::filesystem::path StagingFile(const std::filesystem::path& target);

// Puts the downloaded file beside `target` as `StagingFile(target)`, made executable and on
// disk: a rename when both lie on one file system, else a copy. The downloaded file is gone
// afterwards on success; on failure nothing is left beside the target.
std::error_code StageBeside(const std::filesystem::path& downloaded,
                            const std::filesystem::path& target);

// Renames the staged file over `target`, so that `target` is either the old file or the whole
// new one.
std::error_code PutInPlace(const std::filesystem::path& staged,
                           const std::filesystem::path& target);

// How long a new program may take to answer `--version` before it counts as one that hangs.
inline constexpr int kVersionCheckMs = 10'000;

enum class RunCheck {
  kRuns,           // it ended with exit code 0 and printed its version line first
  kCannotStart,    // the system refused to start it
  kFailed,         // it ended otherwise: a crash, a missing library, a non-zero exit code
  kNoVersionLine,  // it ended well but printed no version line
  kTimedOut,       // it was still running when the time was up, and was killed
  kCancelled,      // `cancel` was set while it ran, and it was killed
};

// Runs `program --version` with no input and waits at most `timeoutMs` for it to end. Whatever
// it started in its own process group ends with it when it is killed.
RunCheck CheckProgramRuns(const std::filesystem::path& program, int timeoutMs,
                          const std::atomic<bool>& cancel);

// Whether `output` begins with the program's version line: its name, a blank, a version.
bool IsVersionLine(std::string_view output);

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

// Starts `program` with `arguments` in a session of its own and without waiting for it. It
// inherits no open file of this process but the standard three.
std::error_code StartProgram(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments);

// Writes the cleanup script for `oldProgram` to `script` and starts it; it outlives this
// process, which it waits for.
std::error_code RunCleanupScript(const std::filesystem::path& script,
                                 const std::filesystem::path& oldProgram, pid_t pid);

}  // namespace update

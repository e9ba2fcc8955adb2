#include "update/replacement.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "update/update_texts.h"

extern char** environ;

namespace update {
namespace {

constexpr char kTemporaryFileName[] = "gx.tmp";
constexpr char kShell[] = "/bin/sh";
// The copy that crosses file systems waits here, beside its target, until it is whole.
constexpr char kStagingSuffix[] = ".part";
// The old program's second name while its own name takes the new one.
constexpr char kKeptSuffix[] = ".old";
// How often the script looks whether the old program has ended.
constexpr char kScriptPollSeconds[] = "0.1";

constexpr std::filesystem::perms kProgramPermissions =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
    std::filesystem::perms::others_exec;

std::error_code LastError() {
  return {errno, std::generic_category()};
}

// The bytes reach the disk before the file takes the place of a program.
std::error_code SyncFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::fsync(fd) != 0) error = LastError();
  ::close(fd);
  return error;
}

std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error;
}

// Starts `arguments` (the program first) in a session of its own, so that it outlives this
// process and the terminal it may have come from; the child is not waited for.
std::error_code Spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  if (const int error = posix_spawnattr_init(&attributes); error != 0) {
    return {error, std::generic_category()};
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int error = posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return {error, std::generic_category()};
  return {};
}

}  // namespace

UpdatePaths DefaultUpdatePaths() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) program = platform::RunDirectory() / "qinghe";
  return {platform::DataDirectory() / kTemporaryFileName, program};
}

std::filesystem::path NewProgramFile(const UpdatePaths& paths, std::string_view fileName) {
  return paths.programFile.parent_path() / std::string(fileName);
}

std::filesystem::path CleanupScriptFile(const UpdatePaths& paths) {
  return paths.programFile.parent_path() / std::string(kCleanupScriptName);
}

bool ProgramDirectoryWritable(const UpdatePaths& paths) {
  return ::access(paths.programFile.parent_path().c_str(), W_OK | X_OK) == 0;
}

std::error_code MoveIntoPlace(const std::filesystem::path& downloaded,
                              const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::permissions(downloaded, kProgramPermissions, error);
  if (error) return error;
  if (error = SyncFile(downloaded); error) return error;
  if (!Rename(downloaded, target)) return {};

  std::filesystem::path staging = target;
  staging += kStagingSuffix;
  std::filesystem::copy_file(downloaded, staging, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (!error) std::filesystem::permissions(staging, kProgramPermissions, error);
  if (!error) error = SyncFile(staging);
  if (!error) error = Rename(staging, target);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(staging, ignored);
    return error;
  }
  std::filesystem::remove(downloaded, error);
  return {};
}

std::optional<std::filesystem::path> KeepOldProgram(const std::filesystem::path& program) {
  std::filesystem::path kept = program;
  kept += kKeptSuffix;
  std::error_code error;
  std::filesystem::remove(kept, error);
  // A second link costs nothing; a file system without links gets a copy.
  std::filesystem::create_hard_link(program, kept, error);
  if (error) {
    error.clear();
    std::filesystem::copy_file(program, kept, error);
  }
  if (error) return std::nullopt;
  return kept;
}

std::error_code RestoreOldProgram(const std::filesystem::path& kept,
                                  const std::filesystem::path& program) {
  return Rename(kept, program);
}

void DiscardOldProgram(const std::optional<std::filesystem::path>& kept) {
  if (!kept) return;
  // The running process keeps its own file open; only the second name goes.
  std::error_code ignored;
  std::filesystem::remove(*kept, ignored);
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

std::string CleanupScriptText(pid_t pid, const std::filesystem::path& oldProgram) {
  return std::string("#!/bin/sh\n") + "while kill -0 " + std::to_string(pid) +
         " 2>/dev/null; do sleep " + kScriptPollSeconds + "; done\n" + "rm -f -- " +
         ShellQuote(oldProgram.string()) + "\n" + "rm -f -- \"$0\"\n";
}

std::error_code StartProgram(const std::filesystem::path& program) {
  return Spawn({program.string()});
}

std::error_code RunCleanupScript(const std::filesystem::path& script,
                                 const std::filesystem::path& oldProgram, pid_t pid) {
  if (const std::error_code error = platform::ReplaceFile(
          script, CleanupScriptText(pid, oldProgram), platform::FileAccess::kOwnerOnly)) {
    return error;
  }
  // The script is handed to the shell as a word of its own, so its name needs no quoting.
  return Spawn({kShell, script.string()});
}

}  // namespace update

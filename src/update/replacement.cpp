#include "update/replacement.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/program_files.h"
#include "text/codepage.h"
#include "update/update_texts.h"

extern char** environ;

namespace update {
namespace {

constexpr char kTemporaryFileName[] = "gx.tmp";
constexpr char kShell[] = "/bin/sh";
// How often the script looks whether the old program has ended.
constexpr char kScriptPollSeconds[] = "0.1";
constexpr char kVersionOption[] = "--version";
constexpr char kNullDevice[] = "/dev/null";
// A version line is short; what comes after this much is not read.
constexpr std::size_t kVersionOutputBytes = 4096;
// How long one wait for the checked program may last before the cancel flag is looked at.
constexpr int kCheckPollMs = 50;
// The first descriptor a started program does not inherit: after standard input, output, error.
constexpr int kFirstPrivateDescriptor = 3;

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

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Starts `arguments` (the program first) in a session of its own, so that it outlives this
// process and the terminal it may have come from; the child is not waited for. It inherits no
// descriptor beyond the standard three: the browser engine's helper processes end when the
// last end of their channels to this process closes, and a child that kept one open would
// keep them alive as long as it runs.
std::error_code Spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv = ArgumentVector(arguments);
  SpawnActions files;
  posix_spawn_file_actions_addclosefrom_np(&files.actions, kFirstPrivateDescriptor);
  SpawnAttributes attributes;
  posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSID);
  pid_t child = 0;
  const int error =
      posix_spawn(&child, argv[0], &files.actions, &attributes.attributes, argv.data(), environ);
  if (error != 0) return {error, std::generic_category()};
  return {};
}

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

UpdatePaths DefaultUpdatePaths() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) program = platform::RunDirectory() / "qinghe";
  return {platform::DataDirectory() / kTemporaryFileName, program};
}

std::filesystem::path NewProgramFile(const UpdatePaths& paths, std::string_view fileName) {
  return paths.programFile.parent_path() / text::GbkToUtf8(fileName);
}

std::filesystem::path CleanupScriptFile(const UpdatePaths& paths) {
  return paths.programFile.parent_path() / std::string(kCleanupScriptName);
}

bool ProgramDirectoryWritable(const UpdatePaths& paths) {
  return ::access(paths.programFile.parent_path().c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path StagingFile(const std::filesystem::path& target) {
  std::filesystem::path staging = target;
  staging += kStagingSuffix;
  return staging;
}

std::error_code StageBeside(const std::filesystem::path& downloaded,
                            const std::filesystem::path& target) {
  const std::filesystem::path staging = StagingFile(target);
  std::error_code error;
  std::filesystem::permissions(downloaded, kProgramPermissions, error);
  if (error) return error;
  if (error = SyncFile(downloaded); error) return error;
  if (!Rename(downloaded, staging)) return {};

  std::filesystem::copy_file(downloaded, staging, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (!error) std::filesystem::permissions(staging, kProgramPermissions, error);
  if (!error) error = SyncFile(staging);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(staging, ignored);
    return error;
  }
  std::filesystem::remove(downloaded, error);
  return {};
}

std::error_code PutInPlace(const std::filesystem::path& staged,
                           const std::filesystem::path& target) {
  return Rename(staged, target);
}

bool IsVersionLine(std::string_view output) {
  const std::string prefix = std::string(platform::kProgramName) + " ";
  if (output.substr(0, prefix.size()) != prefix) return false;
  const std::string_view version = output.substr(prefix.size());
  const std::size_t end = version.find('\n');
  if (end == std::string_view::npos || end == 0) return false;
  for (const char c : version.substr(0, end))
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

RunCheck CheckProgramRuns(const std::filesystem::path& program, int timeoutMs,
                          const std::atomic<bool>& cancel) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return RunCheck::kCannotStart;
  const int reader = pipeEnds[0];
  const int writer = pipeEnds[1];
  const std::vector<std::string> arguments = {program.string(), kVersionOption};
  std::vector<char*> argv = ArgumentVector(arguments);
  SpawnActions files;
  posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, writer, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&files.actions, STDERR_FILENO, kNullDevice, O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&files.actions, kFirstPrivateDescriptor);
  // A group of its own, so that what a hanging program started ends with it.
  SpawnAttributes attributes;
  posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes.attributes, 0);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, argv[0], &files.actions, &attributes.attributes, argv.data(), environ);
  ::close(writer);
  if (spawned != 0) {
    ::close(reader);
    return RunCheck::kCannotStart;
  }

  const std::int64_t deadline = NowMs() + timeoutMs;
  std::string output;
  bool outputOpen = true;
  // Reads what is there to read, waiting at most `waitMs` for it.
  const auto readOutput = [&](int waitMs) {
    pollfd wait{reader, POLLIN, 0};
    if (::poll(&wait, 1, waitMs) <= 0) return false;
    char piece[512];
    const ssize_t got = ::read(reader, piece, sizeof piece);
    if (got > 0) {
      if (output.size() < kVersionOutputBytes) output.append(piece, static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) outputOpen = false;
    return false;
  };
  // The child is looked at without being reaped, so that its id, and its group's, stay its own
  // until the group has been killed.
  const auto hasEnded = [child] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child;
  };
  RunCheck stopped = RunCheck::kRuns;
  while (!hasEnded()) {
    if (cancel.load()) stopped = RunCheck::kCancelled;
    if (NowMs() >= deadline) stopped = RunCheck::kTimedOut;
    if (stopped != RunCheck::kRuns) break;
    if (outputOpen) {
      readOutput(kCheckPollMs);
    } else {
      ::poll(nullptr, 0, kCheckPollMs);
    }
  }
  while (stopped == RunCheck::kRuns && outputOpen && readOutput(0)) {
  }
  ::close(reader);
  // What it left running in its group has no business after the answer.
  ::kill(-child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (stopped != RunCheck::kRuns) return stopped;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return RunCheck::kFailed;
  return IsVersionLine(output) ? RunCheck::kRuns : RunCheck::kNoVersionLine;
}

std::optional<std::filesystem::path> KeepOldProgram(const std::filesystem::path& program) {
  std::filesystem::path kept = program;
  kept += kKeptProgramSuffix;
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

std::error_code StartProgram(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {program.string()};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return Spawn(line);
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

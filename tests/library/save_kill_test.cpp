// Nothing lost on a crash: a process saving the record file or the remembered credentials is
// killed with SIGKILL at random moments, and the file afterwards is always the old content or
// the new one, whole. The copies the killed saves left go at the next start, and all copies of
// the credentials when the user stops remembering them.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>
#include <string>

#include "account/credentials_file.h"
#include "library/record_file.h"
#include "library/save_states.h"
#include "library/temporary_directory.h"
#include "platform/files.h"

extern char** environ;

namespace {

using library_testing::ReadBytes;
using library_testing::TemporaryDirectory;

constexpr int kKills = 40;
constexpr int kMaxDelayMicroseconds = 20000;

struct Saver {
  pid_t pid = -1;
  int progress = -1;  // read end of the saver's stdout
};

Saver StartSaver(const char* kind, const std::filesystem::path& directory) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string program = QINGHE_SAVE_LOOP;
  std::string kindArgument = kind;
  std::string directoryArgument = directory.native();
  char* argv[] = {program.data(), kindArgument.data(), directoryArgument.data(), nullptr};
  Saver saver;
  if (posix_spawn(&saver.pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
    saver.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  saver.progress = pipeEnds[0];
  return saver;
}

// Starts the saver, lets it complete `saves` saves and run on for a random while, kills it and
// reaps it. False when it did not get that far.
bool KillWhileSaving(const char* kind, const std::filesystem::path& directory, int saves,
                     int delayMicroseconds) {
  const Saver saver = StartSaver(kind, directory);
  if (saver.pid < 0) return false;
  bool ran = true;
  for (int k = 0; k < saves && ran; ++k) {
    char byte;
    ran = ::read(saver.progress, &byte, 1) == 1;
  }
  // <chrono> does not compile with the GBK execution character set, hence usleep.
  ::usleep(static_cast<useconds_t>(delayMicroseconds));
  ::kill(saver.pid, SIGKILL);
  int status = 0;
  ::waitpid(saver.pid, &status, 0);
  ::close(saver.progress);
  return ran && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs the kills and checks the file after each; returns how many distinct contents were seen.
template <typename ReadFile>
std::size_t CheckKills(const char* kind, const std::filesystem::path& directory,
                       const std::set<std::string>& wholeStates, ReadFile readFile) {
  std::mt19937 random(20261211);
  std::set<std::string> seen;
  for (int k = 0; k < kKills; ++k) {
    const int saves = static_cast<int>(random() % 3);
    const int delay = static_cast<int>(random() % kMaxDelayMicroseconds);
    SCOPED_TRACE(testing::Message()
                 << "kill " << k << " after " << saves << " saves and " << delay << " us");
    EXPECT_TRUE(KillWhileSaving(kind, directory, saves, delay));
    const std::string content = readFile();
    EXPECT_TRUE(wholeStates.count(content) == 1)
        << "the file holds " << content.size() << " bytes that are neither state";
    seen.insert(content);
  }
  return seen.size();
}

// The names in `directory` other than `kept`.
std::set<std::string> OthersIn(const std::filesystem::path& directory, const std::string& kept) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename() != kept) names.insert(entry.path().filename().native());
  }
  return names;
}

TEST(SaveKillTest, RecordFileIsAlwaysTheOldOrTheNewOneWhole) {
  TemporaryDirectory directory;
  const std::filesystem::path file = directory.path() / "records";
  ASSERT_FALSE(library::WriteRecordFile(file, library_testing::SavedRows(0)));
  const std::set<std::string> states = {library::RecordFileText(library_testing::SavedRows(0)),
                                        library::RecordFileText(library_testing::SavedRows(1))};
  const std::size_t seen =
      CheckKills("record", directory.path(), states, [&] { return ReadBytes(file); });
  // Kills fell on both sides of a save, so the check saw both states.
  EXPECT_EQ(seen, 2u);

  // Kills inside a save leave its temporary copy; the next start removes every one of them.
  const std::size_t left = OthersIn(directory.path(), "records").size();
  EXPECT_GT(left, 0u) << "no kill fell inside a save";
  EXPECT_EQ(platform::RemoveStaleTemporaries(file), static_cast<int>(left));
  EXPECT_TRUE(OthersIn(directory.path(), "records").empty());
  EXPECT_EQ(ReadBytes(file).empty(), false);
}

TEST(SaveKillTest, CredentialsFileIsAlwaysTheOldOrTheNewOneWhole) {
  TemporaryDirectory directory;
  ASSERT_TRUE(
      account::WriteCredentialsFile(directory.path(), library_testing::SavedCredentials(0)));
  const std::set<std::string> states = {
      account::CredentialsFileBytes(library_testing::SavedCredentials(0)),
      account::CredentialsFileBytes(library_testing::SavedCredentials(1))};
  const std::size_t seen = CheckKills("credentials", directory.path(), states, [&] {
    return ReadBytes(account::CredentialsFilePath(directory.path()));
  });
  EXPECT_EQ(seen, 2u);

  // Every copy holds the password in clear text: no longer remembering removes them all.
  EXPECT_FALSE(OthersIn(directory.path(), "").empty());
  EXPECT_TRUE(account::DeleteCredentialsFile(directory.path()));
  EXPECT_TRUE(OthersIn(directory.path(), "").empty());
}

}  // namespace

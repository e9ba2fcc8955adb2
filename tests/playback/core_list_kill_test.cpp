// Nothing lost on a crash: a process saving the user's core list is killed with SIGKILL at
// random moments, and the file afterwards always reads back as the old list or the new one.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "playback/core_list_states.h"
#include "playback/core_store.h"

extern char** environ;

namespace {

constexpr int kKills = 40;
constexpr int kMaxDelayMicroseconds = 20000;

// Starts the saver, lets it complete `saves` saves and run on for a while, kills it and reaps
// it. False when it did not get that far.
bool KillWhileSaving(const std::filesystem::path& file, int saves, int delayMicroseconds) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string program = QINGHE_CORE_LIST_SAVE_LOOP;
  std::string fileArgument = file.native();
  char* argv[] = {program.data(), fileArgument.data(), nullptr};
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  bool ran = started;
  for (int k = 0; k < saves && ran; ++k) {
    char byte;
    ran = ::read(pipeEnds[0], &byte, 1) == 1;
  }
  // <chrono> does not compile with the GBK execution character set, hence usleep.
  ::usleep(static_cast<useconds_t>(delayMicroseconds));
  int status = 0;
  if (started) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(pipeEnds[0]);
  return ran && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(CoreListKillTest, TheFileIsAlwaysTheOldListOrTheNewOneWhole) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-cores-XXXXXX");
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path directory = pattern;
  const std::filesystem::path file = directory / "cores.json";
  playback::CoreStore first(file);
  ASSERT_FALSE(first.Save(playback_testing::SavedCores(0)));

  std::mt19937 random(20261213);
  std::set<int> seen;
  for (int k = 0; k < kKills; ++k) {
    const int saves = static_cast<int>(random() % 3);
    const int delay = static_cast<int>(random() % kMaxDelayMicroseconds);
    SCOPED_TRACE(testing::Message()
                 << "kill " << k << " after " << saves << " saves and " << delay << " us");
    EXPECT_TRUE(KillWhileSaving(file, saves, delay));
    playback::CoreStore store(file);
    EXPECT_FALSE(store.Load().has_value()) << "the file is broken";
    if (store.Cores() == playback_testing::SavedCores(0)) {
      seen.insert(0);
    } else if (store.Cores() == playback_testing::SavedCores(1)) {
      seen.insert(1);
    } else {
      ADD_FAILURE() << "the file holds neither list";
    }
  }
  // Kills fell on both sides of a save, so the check saw both lists.
  EXPECT_EQ(seen.size(), 2u);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace

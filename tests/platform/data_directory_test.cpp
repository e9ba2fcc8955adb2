/*
 * Checks where the program keeps its data: DataDirectory under XDG_DATA_HOME,
 * FallbackDataDirectory inside a given temporary directory, and IsUsersOwnDirectory's test of
 * whether a directory may be trusted as a user's own. The tests change process-wide state
 * (environment variables, the umask, files under ::testing::TempDir()) and put each of them back
 * before they end. ScratchDirectory gives each case a fresh directory of its own, and
 * IsPrivateOfUs is the common check that a chosen directory is a real directory, owned by the
 * effective user and set to mode 0700.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The directory named by XDG_DATA_HOME does not exist yet, so DataDirectory has to create the
// missing "nested" and "share" parents as well.
TEST(DataDirectoryTest, IsCreatedForItsOwnerOnlyUnderXdgDataHome) {
  std::string pattern = ::testing::TempDir() + "data_home_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path home = fs::path(pattern) / "nested" / "share";
  // Only whether the variable was set is read from this pointer later; its text is copied first,
  // since setenv may replace the storage it points into.
  const char* previous = std::getenv("XDG_DATA_HOME");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  // With a zero umask, a directory created with a looser mode would keep that mode, so the
  // owner_all check proves DataDirectory sets 0700 itself.
  const mode_t previousMask = ::umask(0);

  const fs::path directory = DataDirectory();
  EXPECT_EQ(directory, home / "qinghe");
  EXPECT_TRUE(fs::is_directory(directory));
  EXPECT_EQ(fs::status(directory).permissions(), fs::perms::owner_all);

  // An existing directory is the user's: its mode is left as the user set it.
  fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // The second call finds the directory already there and must return the same path without
  // touching its mode.
  EXPECT_EQ(DataDirectory(), directory);
  EXPECT_EQ(fs::status(directory).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

  ::umask(previousMask);
  if (previous != nullptr)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  // Removing the mkdtemp root also removes the nested directories the test created.
  fs::remove_all(pattern);
}

// A scratch directory of the test's own, removed at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = ::testing::TempDir() + "fallback_XXXXXX";
    // If mkdtemp fails, path_ stays empty.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDirectory() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Another user's account for directories that are not ours; only root can hand one over.
constexpr uid_t kOtherUser = 65534;

// lstat does not follow a link, so a link to a private directory fails here. Masking with 07777
// includes the setuid, setgid and sticky bits, so 01700 fails just as 0770 does.
bool IsPrivateOfUs(const fs::path& directory) {
  struct stat status {};
  return ::lstat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

TEST(FallbackDataDirectoryTest, TakesOnlyAPrivateDirectoryOfTheUser) {
  // The per-user name, for example "qinghe-1000" for effective user 1000.
  const std::string usualName = "qinghe-" + std::to_string(::geteuid());
  struct Case {
    const char* label;
    std::function<void(const fs::path& usual)> prepare;
    bool usualTaken;
  };
  // Each prepare runs in a fresh scratch directory. mkdir's mode is reduced by the umask, so the
  // open modes are set afterwards with chmod, which the umask does not affect.
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, true},
      {"ours and private", [](const fs::path& usual) { ::mkdir(usual.c_str(), 0700); }, true},
      {"writable by others",
       [](const fs::path& usual) {
         ::mkdir(usual.c_str(), 0700);
         ::chmod(usual.c_str(), 0777);
       },
       false},
      {"writable by the group",
       [](const fs::path& usual) {
         ::mkdir(usual.c_str(), 0700);
         ::chmod(usual.c_str(), 0770);
       },
       false},
      {"a link to a private directory",
       [](const fs::path& usual) {
         ::mkdir((usual.native() + ".real").c_str(), 0700);
         ::symlink((usual.native() + ".real").c_str(), usual.c_str());
       },
       false},
      {"a file", [](const fs::path& usual) { ::close(::creat(usual.c_str(), 0600)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDirectory temporary;
    const fs::path usual = temporary.path() / usualName;
    c.prepare(usual);
    const fs::path taken = FallbackDataDirectory(temporary.path());
    EXPECT_TRUE(IsPrivateOfUs(taken)) << taken;
    EXPECT_EQ(taken.parent_path(), temporary.path());
    if (c.usualTaken) {
      EXPECT_EQ(taken, usual);
    } else {
      EXPECT_NE(taken, usual);
      // rfind with position 0 tests for a prefix, so a refused usual name must be replaced by a
      // sibling whose name starts with the usual name followed by "-".
      EXPECT_EQ(taken.filename().native().rfind(usualName + "-", 0), 0u) << taken;
    }
  }
}

TEST(FallbackDataDirectoryTest, WithoutAHomeTheProgramNeverUsesAnotherUsersDirectory) {
  ScratchDirectory temporary;
  // What another user may have left: the old shared name and ours, open to everyone.
  for (const std::string& name : {std::string("qinghe"), "qinghe-" + std::to_string(::geteuid())}) {
    const fs::path planted = temporary.path() / name;
    ASSERT_EQ(::mkdir(planted.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0777), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(planted.c_str(), kOtherUser, kOtherUser), 0);
    }
  }
  // had records whether each variable was set, so that ones unset before the test are unset again
  // afterwards rather than left empty.
  const char* names[] = {"HOME", "XDG_DATA_HOME", "TMPDIR"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    saved[i] = had[i] ? value : "";
  }
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("TMPDIR", temporary.path().c_str(), 1);

  const fs::path first = DataDirectory();
  const fs::path second = DataDirectory();

  // The environment is put back before any expectation is checked.
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      ::setenv(names[i], saved[i].c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
  EXPECT_TRUE(IsPrivateOfUs(first)) << first;
  EXPECT_EQ(first.parent_path(), temporary.path());
  EXPECT_EQ(second, first) << "one directory for the whole run";
}

TEST(UsersOwnDirectoryTest, OnlyAPrivateDirectoryOfAnOrdinaryUser) {
  ScratchDirectory scratch;
  const fs::path own = scratch.path() / "own";
  const fs::path open = scratch.path() / "open";
  const fs::path link = scratch.path() / "link";
  // Mode 0755, less the umask, is still accepted below: being readable by others is allowed, but
  // being writable by others, as "open" is, is not.
  ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_EQ(::symlink(own.c_str(), link.c_str()), 0);
  // Root hands the directories to an ordinary user; anyone else owns them already.
  uid_t user = ::geteuid();
  // Under root the directories are handed to kOtherUser, because root's own directories never
  // count.
  if (user == 0) {
    user = kOtherUser;
    ASSERT_EQ(::chown(own.c_str(), user, user), 0);
    ASSERT_EQ(::chown(open.c_str(), user, user), 0);
  }
  EXPECT_TRUE(IsUsersOwnDirectory(own, user));
  EXPECT_FALSE(IsUsersOwnDirectory(own, user + 1)) << "another user's";
  EXPECT_FALSE(IsUsersOwnDirectory(open, user)) << "writable by others";
  EXPECT_FALSE(IsUsersOwnDirectory(link, user)) << "a link";
  EXPECT_FALSE(IsUsersOwnDirectory(scratch.path() / "missing", user));
  EXPECT_FALSE(IsUsersOwnDirectory("/usr/bin", 0)) << "root's system directories";
  if (::geteuid() == 0) {
    // The overload without a user id checks the effective user, and for root it answers false even
    // for a private scratch directory.
    EXPECT_FALSE(IsUsersOwnDirectory(scratch.path())) << "nothing counts for root";
  }
}

}  // namespace
}  // namespace platform

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DataDirectoryTest, IsCreatedForItsOwnerOnlyUnderXdgDataHome) {
  std::string pattern = ::testing::TempDir() + "data_home_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path home = fs::path(pattern) / "nested" / "share";
  const char* previous = std::getenv("XDG_DATA_HOME");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  const mode_t previousMask = ::umask(0);

  const fs::path directory = DataDirectory();
  EXPECT_EQ(directory, home / "qinghe");
  EXPECT_TRUE(fs::is_directory(directory));
  EXPECT_EQ(fs::status(directory).permissions(), fs::perms::owner_all);

  // An existing directory is the user's: its mode is left as the user set it.
  fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(DataDirectory(), directory);
  EXPECT_EQ(fs::status(directory).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

  ::umask(previousMask);
  if (previous != nullptr)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace platform

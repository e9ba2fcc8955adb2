/*
 * Checks the credentials file in a fresh temporary directory for each test: where it lives, the
 * exact bytes and owner-only permissions a write leaves, what a read recovers from well-formed and
 * damaged files, and how the remember box and the close path write, delete, refuse or report. The
 * fixture builds every path through CredentialsFilePath, so its helpers read, plant and inspect
 * the same file the code under test writes. The scripted dialogs record each message shown, so a
 * test can check both the file and what the user was told.
 */
#include "account/credentials_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scripted_dialogs.h"

namespace account {
namespace {

namespace fs = std::filesystem;

// The fixed parts of the file, written as bytes so the test does not lean on the compiler's
// conversion of its own literals.
const std::string kUserMarker = "\xD5\xCA\xBA\xC5\xA3\xBA";
const std::string kPasswordMarker = "\xC3\xDC\xC2\xEB";

class CredentialsFileTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the trailing XXXXXX in place, so pattern names the created directory only
  // after the call succeeds; a failed call stops the test before any path is used.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "credentials_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path File() const { return CredentialsFilePath(directory_); }

  // Reads in binary so marker bytes and zero bytes come back unchanged; a missing file yields an
  // empty string.
  std::string FileBytes() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Plants raw bytes without going through the writer, which is how damaged files reach the
  // reader.
  void PutFile(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }

  fs::perms Permissions() const { return fs::status(File()).permissions(); }

  fs::path directory_;
  testing_support::ScriptedDialogs dialogs_;
};

TEST_F(CredentialsFileTest, LivesInTheGivenDirectoryUnderItsUtf8Name) {
  EXPECT_EQ(File().parent_path(), directory_);
  // The u8 literal's bytes are compared as they stand, so the name on disk must be UTF-8 whatever
  // the narrow execution charset is.
  EXPECT_EQ(File().filename().string(), reinterpret_cast<const char*>(u8"lumox密码.dcb"));
}

TEST_F(CredentialsFileTest, WritesTheExactBytesOwnerReadableOnly) {
  // A umask of 0 stops the process mask from clearing permission bits, so owner read and write
  // alone must come from the writer itself.
  const mode_t previous = ::umask(0);
  ASSERT_TRUE(WriteCredentialsFile(directory_, {"demo", "secret"}));
  ::umask(previous);
  // The layout is user marker, name, four dashes, password, password marker, with nothing before,
  // between or after.
  EXPECT_EQ(FileBytes(), kUserMarker + "demo----secret" + kPasswordMarker);
  EXPECT_EQ(Permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // A file someone left readable by all is replaced by an owner-only one.
  PutFile("old");
  fs::permissions(File(), fs::perms::all);
  ASSERT_TRUE(WriteCredentialsFile(directory_, {"张三", "p"}));
  // A non-ASCII name is stored in converted bytes, not in the UTF-8 of the source literal.
  EXPECT_EQ(FileBytes(), kUserMarker + "\xD5\xC5\xC8\xFD----p" + kPasswordMarker);
  EXPECT_EQ(Permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A single directory entry shows that the rewrite leaves no temporary or backup file beside the
  // credentials file.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);
}

TEST_F(CredentialsFileTest, ReadsBackWhatTheMarkersEnclose) {
  struct Case {
    const char* name;
    Credentials written;
    Credentials read;
  };
  // The reader splits at the first four dashes after the user marker and ends the password at the
  // first password marker. Writing {"a----b", "c"} gives a----b----c, which reads back as name "a"
  // and password "b----c". A password holding the end-marker text is cut there.
  const std::vector<Case> cases = {
      {"plain", {"demo", "secret"}, {"demo", "secret"}},
      {"Chinese name", {"张三", "密钥"}, {"张三", "密钥"}},
      {"name holding the separator", {"a----b", "c"}, {"a", "b----c"}},
      {"password holding its end marker", {"demo", "x密码y"}, {"demo", "x"}},
      {"empty boxes", {"", ""}, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteCredentialsFile(directory_, c.written));
    const std::optional<Credentials> read = ReadCredentialsFile(directory_);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->userName, c.read.userName);
    EXPECT_EQ(read->password, c.read.password);
  }
}

// Only a missing file reads as no value; any file that exists reads as a value, with empty fields
// wherever the markers do not enclose text.
TEST_F(CredentialsFileTest, DamagedOrMissingFiles) {
  EXPECT_FALSE(ReadCredentialsFile(directory_).has_value());

  struct Case {
    std::string bytes;
    Credentials read;
  };
  // Without the user marker the name is empty, yet the text before the password marker still reads
  // as the password. A name with no password marker after it gives two empty fields. A zero byte
  // inside the password empties the password but keeps the name.
  const std::vector<Case> cases = {
      {"", {"", ""}},
      {"garbage", {"", ""}},
      {kUserMarker + "demo", {"", ""}},
      {"demo----secret" + kPasswordMarker, {"", "secret"}},
      {kUserMarker + "demo----se" + std::string(1, '\0') + "cret" + kPasswordMarker, {"demo", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    PutFile(c.bytes);
    const std::optional<Credentials> read = ReadCredentialsFile(directory_);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->userName, c.read.userName);
    EXPECT_EQ(read->password, c.read.password);
  }
}

TEST_F(CredentialsFileTest, RememberBoxWritesDeletesOrRefusesEmptyBoxes) {
  EXPECT_TRUE(OnRememberBoxClicked(true, {"demo", "secret"}, directory_, dialogs_));
  EXPECT_EQ(FileBytes(), kUserMarker + "demo----secret" + kPasswordMarker);
  EXPECT_TRUE(dialogs_.shown.empty());

  // Empty boxes refuse the tick and leave the existing file as it is, either way round.
  for (const bool nowTicked : {true, false}) {
    for (const Credentials& boxes : {Credentials{"", "x"}, Credentials{"demo", ""}}) {
      dialogs_.shown.clear();
      // The call returns false to refuse the tick. Exactly one message is shown, and the earlier
      // file is untouched whether the box was being ticked or unticked.
      EXPECT_FALSE(OnRememberBoxClicked(nowTicked, boxes, directory_, dialogs_));
      ASSERT_EQ(dialogs_.shown.size(), 1u);
      EXPECT_EQ(dialogs_.shown[0].message, "帐号或者密码为空");
      EXPECT_EQ(dialogs_.shown[0].flags, 16);
      EXPECT_EQ(dialogs_.shown[0].caption, "信息：");
      EXPECT_EQ(FileBytes(), kUserMarker + "demo----secret" + kPasswordMarker);
    }
  }

  dialogs_.shown.clear();
  // Unticking with both boxes filled deletes the file, returns false and shows nothing.
  EXPECT_FALSE(OnRememberBoxClicked(false, {"demo", "secret"}, directory_, dialogs_));
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(CredentialsFileTest, CloseRewritesOnlyWhileTicked) {
  PutFile("left alone");
  // While the box is unticked, the close leaves the planted file exactly as it was.
  RewriteCredentialsAtClose(false, {"demo", "changed"}, directory_);
  EXPECT_EQ(FileBytes(), "left alone");

  RewriteCredentialsAtClose(true, {"demo", "changed"}, directory_);
  EXPECT_EQ(FileBytes(), kUserMarker + "demo----changed" + kPasswordMarker);

  RewriteCredentialsAtClose(true, {"", ""}, directory_);
  EXPECT_EQ(FileBytes(), kUserMarker + "----" + kPasswordMarker);
  // Empty boxes are still written at close: the markers and the dashes alone come to 14 bytes (6 +
  // 4 + 4).
  EXPECT_EQ(FileBytes().size(), 14u);
  EXPECT_EQ(Permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A read-only data directory loses nothing when the file already says what the boxes say, so
// the close neither writes it nor reports it.
TEST_F(CredentialsFileTest, CloseLeavesAFileThatAlreadyHoldsTheBoxes) {
  ASSERT_TRUE(WriteCredentialsFile(directory_, {"demo", "secret"}));
  struct stat before {};
  ASSERT_EQ(::stat(CredentialsFilePath(directory_).c_str(), &before), 0);
  EXPECT_TRUE(RewriteCredentialsAtClose(true, {"demo", "secret"}, directory_));
  struct stat after {};
  ASSERT_EQ(::stat(CredentialsFilePath(directory_).c_str(), &after), 0);
  // An unchanged inode shows the file was not written again. A changed password gives a new inode,
  // so a write replaces the file rather than editing it in place.
  EXPECT_EQ(after.st_ino, before.st_ino) << "not written again";

  EXPECT_TRUE(RewriteCredentialsAtClose(true, {"demo", "other"}, directory_));
  ASSERT_EQ(::stat(CredentialsFilePath(directory_).c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "a change is written";
}

TEST_F(CredentialsFileTest, AFileThatCannotBeWrittenIsReportedWithItsPath) {
  // A regular file where the directory should be: no user, root included, can write below it.
  const fs::path blocked = directory_ / "not-a-directory";
  // A regular file stands where the directory should be, so creating anything below it fails.
  std::ofstream(blocked) << "x";
  const std::string message =
      "记住的帐号和密码无法保存到文件：" + CredentialsFilePath(blocked).string();

  EXPECT_FALSE(OnRememberBoxClicked(true, {"demo", "secret"}, blocked, dialogs_));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  // Only the text before the first slash is compared exactly; the directory and file name are then
  // looked for separately inside the message.
  EXPECT_EQ(dialogs_.shown[0].message.substr(0, message.find('/')),
            message.substr(0, message.find('/')));
  EXPECT_NE(dialogs_.shown[0].message.find("not-a-directory/lumox"), std::string::npos);
  EXPECT_EQ(dialogs_.shown[0].flags, 48);

  // At close, an unwritable file is reported as false only while ticked. Unticked, nothing is
  // written and the result is true.
  EXPECT_FALSE(RewriteCredentialsAtClose(true, {"demo", "secret"}, blocked));
  EXPECT_TRUE(RewriteCredentialsAtClose(false, {"demo", "secret"}, blocked));
  EXPECT_TRUE(RewriteCredentialsAtClose(true, {"demo", "secret"}, directory_));
}

}  // namespace
}  // namespace account

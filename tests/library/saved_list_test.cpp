/*
 * Tests loading and saving of the saved list in its record file, plus the dialogs around it, shown
 * through `ScriptedDialogs`. `LoadInto` stands in for the list control, putting each loaded entry
 * on top. The tests check list order across runs, that nothing is saved unless logged in, and that
 * a file which exists but cannot be read is set aside and never overwritten. They also cover the
 * wording of error messages, parsing of manually typed entries, and the login gate.
 */
#include "library/saved_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/record_file.h"
#include "library/temporary_directory.h"
#include "support/scripted_dialogs.h"

namespace library {
namespace {

using library_testing::Fixture;
using library_testing::ReadBytes;
using library_testing::TemporaryDirectory;
using library_testing::WriteBytes;
using testing_support::ScriptedDialogs;

using Rows = std::vector<SavedEntry>;

// Stands in for the list control: every addition becomes the new top row.
Rows LoadInto(const std::filesystem::path& path, Rows rows = {}) {
  // Each callback inserts at the top, so rows end in the reverse of callback order; the results
  // below show the bottom row arrives first.
  LoadSavedList(path, [&rows](const SavedEntry& entry) { rows.insert(rows.begin(), entry); });
  return rows;
}

TEST(SavedListTest, LoadedRowsShowTheFileInItsOrderAboveExistingRows) {
  TemporaryDirectory directory;
  const auto path = directory.path() / "record.dcb";
  WriteBytes(path, Fixture("example.dcb"));
  EXPECT_EQ(LoadInto(path), (Rows{{"甲", "U1"}, {"乙", "U2"}}));
  // Rows already in the list stay below the loaded ones.
  EXPECT_EQ(LoadInto(path, {{"早", "U0"}}), (Rows{{"甲", "U1"}, {"乙", "U2"}, {"早", "U0"}}));
  // A missing file adds nothing and leaves existing rows as they are.
  EXPECT_EQ(LoadInto(directory.path() / "absent.dcb", {{"早", "U0"}}), (Rows{{"早", "U0"}}));
}

// Saving writes the top row first; loading must put it back on top, run after run.
TEST(SavedListTest, OrderSurvivesTwoRuns) {
  TemporaryDirectory directory;
  const auto path = directory.path() / "record.dcb";
  const Rows shown = {{"上", "http://a/1"}, {"中", "http://a/2"}, {"下", "http://a/3"}};
  // As used throughout, `SaveSavedList` returns false when the save went through.
  ASSERT_FALSE(SaveSavedList(path, true, shown));
  const std::string firstRun = ReadBytes(path);

  const Rows secondRun = LoadInto(path);
  EXPECT_EQ(secondRun, shown);
  ASSERT_FALSE(SaveSavedList(path, true, secondRun));
  // Saving what was loaded reproduces the file byte for byte, so order does not drift from one run
  // to the next.
  EXPECT_EQ(ReadBytes(path), firstRun);
  EXPECT_EQ(LoadInto(path), shown);
}

TEST(SavedListTest, SavingOnlyWhileLoggedIn) {
  TemporaryDirectory directory;
  const auto path = directory.path() / "record.dcb";
  const std::string old = Fixture("gap.dcb");
  WriteBytes(path, old);

  // When not logged in, nothing is written whatever the rows are, no failure is reported and the
  // old bytes stay.
  for (const Rows& rows : {Rows{}, Rows{{"新", "http://n/"}}}) {
    EXPECT_FALSE(SaveSavedList(path, false, rows));
    EXPECT_EQ(ReadBytes(path), old);
  }
  EXPECT_FALSE(SaveSavedList(path, false, {}));
  EXPECT_FALSE(SaveSavedList(directory.path() / "absent.dcb", false, {{"新", "http://n/"}}));
  // Nor does a save while logged out create a file that was absent.
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "absent.dcb"));

  // Logged in with no rows, the file is removed rather than left empty, so the next load adds
  // nothing.
  EXPECT_FALSE(SaveSavedList(path, true, {}));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(LoadInto(path).empty());
}

// A record file that was there but gave nothing could hold the user's whole history: it is
// never removed or written over, only set aside under a new name when new rows are saved.
TEST(SavedListTest, AnUnreadableRecordFileIsNeverRemovedOrWrittenOver) {
  const std::string entries = Fixture("example.dcb");
  struct Case {
    const char* label;
    std::function<void(const std::filesystem::path&)> make;
    bool unreadable;
  };
  // A missing file, an empty file and valid entries all count as readable. A leading zero byte,
  // foreign bytes and a directory all count as unreadable.
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, false},
      {"empty", [](const std::filesystem::path& path) { WriteBytes(path, ""); }, false},
      {"entries", [&](const std::filesystem::path& path) { WriteBytes(path, entries); }, false},
      {"a zero byte first",
       [&](const std::filesystem::path& path) { WriteBytes(path, std::string(1, '\0') + entries); },
       true},
      {"foreign bytes", [](const std::filesystem::path& path) { WriteBytes(path, "\x89PNG"); },
       true},
      {"a directory",
       [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TemporaryDirectory directory;
    const auto path = directory.path() / "record.dcb";
    c.make(path);
    const bool existed = std::filesystem::exists(path);
    // A directory has no bytes to compare, so its before-state is empty.
    const std::string before = std::filesystem::is_regular_file(path) ? ReadBytes(path) : "";
    Rows rows;
    const RecordFileStatus status =
        LoadSavedList(path, [&rows](const SavedEntry& entry) { rows.push_back(entry); });
    EXPECT_EQ(status == RecordFileStatus::kUnreadable, c.unreadable);
    // Readable cases only check the status.
    if (!c.unreadable) continue;
    EXPECT_TRUE(rows.empty());

    // Nothing to save: the file stays as it is.
    EXPECT_FALSE(SaveSavedList(path, true, {}, status));
    ASSERT_TRUE(existed);
    EXPECT_TRUE(std::filesystem::exists(path));
    if (std::filesystem::is_regular_file(path)) {
      EXPECT_EQ(ReadBytes(path), before);
    }

    // New rows: the old file first goes aside, then the new one is written. A name taken by
    // an earlier one is never reused.
    WriteBytes(directory.path() / "record.dcb.unreadable", "earlier");
    const Rows added = {{"新", "http://n/"}};
    EXPECT_FALSE(SaveSavedList(path, true, added, status));
    EXPECT_EQ(LoadInto(path), added);
    EXPECT_EQ(ReadBytes(directory.path() / "record.dcb.unreadable"), "earlier");
    const auto aside = directory.path() / "record.dcb.unreadable-2";
    ASSERT_TRUE(std::filesystem::exists(aside));
    // In the directory case the set-aside item is a directory, so contents are compared only for
    // regular files.
    if (std::filesystem::is_regular_file(aside)) {
      EXPECT_EQ(ReadBytes(aside), before);
    }
  }
}

// Without the read permission (which root does not need) the file is just as unreadable.
TEST(SavedListTest, ARecordFileTheUserMayNotReadIsKept) {
  // Root bypasses permission checks and could read the file, so the test is skipped for root.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TemporaryDirectory directory;
  const auto path = directory.path() / "record.dcb";
  WriteBytes(path, Fixture("example.dcb"));
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(LoadSavedList(path, [](const SavedEntry&) {}), RecordFileStatus::kUnreadable);
  EXPECT_FALSE(SaveSavedList(path, true, {}, RecordFileStatus::kUnreadable));
  // Read permission is restored only so the test can confirm the bytes were left unchanged.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadBytes(path), Fixture("example.dcb"));
}

TEST(SavedListTest, MessagesNameTheFile) {
  ScriptedDialogs dialogs;
  ReportUnreadableRecordFile(std::filesystem::path(u8"/data/记录.dcb"), dialogs);
  ReportUnsavedList(std::filesystem::path(u8"/data/记录.dcb"), dialogs);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].message,
            "播放记录文件无法读取，预存列表从空白开始；该文件保留不动：/data/记录.dcb");
  EXPECT_EQ(dialogs.shown[1].message,
            "预存列表无法保存，本次的预存和播放记录已丢失。无法写入的文件：/data/记录.dcb");
  EXPECT_EQ(dialogs.shown[1].flags, 48);
}

TEST(SavedListTest, ManualAddition) {
  const struct {
    // The typed text is split at the first "----". The name is whatever comes before it, and the
    // address is the rest up to any "地址". So "A----B----C" gives address "B----C", and "----" is
    // accepted with both parts empty.
    std::optional<text::Text> typed;  // nullopt: the box was cancelled
    std::optional<SavedEntry> added;
  } cases[] = {
      {"A----B", SavedEntry{"A", "B"}},
      {"A----B----C", SavedEntry{"A", "B----C"}},
      {"----", SavedEntry{"", ""}},
      {"泰囧----青禾云点播在线观看国语中字.rmvb",
       SavedEntry{"泰囧", "青禾云点播在线观看国语中字.rmvb"}},
      // The address ends at the first "地址" after the separator.
      {"A----B地址C", SavedEntry{"A", "B"}},
      {"A---B", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string label = c.typed.value_or("(cancelled)");
    ScriptedDialogs dialogs;
    dialogs.typed.push_back(c.typed);
    EXPECT_EQ(AskManualEntry(dialogs), c.added) << label;
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0], "请手动添加分割线为如泰囧----青禾云点播在线观看国语中字.rmvb");
    // Success shows no dialog; every rejection, including a cancel, shows exactly one message with
    // the caption checked below.
    if (c.added) {
      EXPECT_TRUE(dialogs.shown.empty()) << label;
    } else {
      ASSERT_EQ(dialogs.shown.size(), 1u) << label;
      EXPECT_EQ(dialogs.shown[0].message, "请输入正确的文本");
      EXPECT_EQ(dialogs.shown[0].flags, 0);
      EXPECT_EQ(dialogs.shown[0].caption, "信息：");
    }
  }
}

TEST(SavedListTest, LinkGateAsksToLogInFirst) {
  ScriptedDialogs dialogs;
  // The gate passes exactly when logged in, and shows its message only when it refuses.
  EXPECT_TRUE(PassSavedListGate(dialogs, true));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(PassSavedListGate(dialogs, false));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message, "请先登录论坛");
  EXPECT_EQ(dialogs.shown[0].flags, 64);
  EXPECT_EQ(dialogs.shown[0].caption, "信息：");
}

}  // namespace
}  // namespace library

/*
 * Tests the store of playback positions kept per link, the JSON file that holds it, and the pacing
 * of writes to that file. A PositionStore accepts a report only when its position lies within a
 * finite, positive duration. It keeps at most kKeptLinksLimit links ordered by last play, and
 * gives a resume position only for the middle of a video, dropping the entry otherwise.
 * WritePositionsFile, ReadPositionsFile and ParsePositionsJson carry the store through a file, and
 * a file that cannot be read is renamed aside rather than failing the load. PositionWrites tells
 * the caller, from each report and a millisecond clock, when to write, and learns of each write
 * through Written.
 */
#include "playback/kept_positions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "library/temporary_directory.h"

namespace playback {
namespace {

using library_testing::ReadBytes;
using library_testing::TemporaryDirectory;
using library_testing::WriteBytes;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEndless = std::numeric_limits<double>::infinity();

// The report is neither paused nor ended, and the default 600-second duration makes every case a
// position in a ten-minute video.
PlayReport Report(const char* link, double position, double duration = 600) {
  return {link, position, duration, false, false};
}

TEST(PositionStoreTest, KeepsTheLatestSensibleReportOfEachLink) {
  const struct {
    const char* name;
    PlayReport report;
    bool kept;
  } cases[] = {
      {"playing", Report("http://a/1.m3u8", 100), true},
      {"at the start", Report("http://a/1.m3u8", 0), true},
      {"at the very end", Report("http://a/1.m3u8", 600), true},
      {"negative position", Report("http://a/1.m3u8", -1), false},
      {"position NaN", Report("http://a/1.m3u8", kNaN), false},
      {"position endless", Report("http://a/1.m3u8", kEndless), false},
      {"beyond the duration", Report("http://a/1.m3u8", 600.5), false},
      {"duration NaN (no metadata yet)", Report("http://a/1.m3u8", 0, kNaN), false},
      {"live stream", Report("http://a/1.m3u8", 30, kEndless), false},
      {"duration zero", Report("http://a/1.m3u8", 0, 0), false},
      {"negative duration", Report("http://a/1.m3u8", 0, -5), false},
      {"no link", Report("", 100), false},
  };
  // Each case starts from a store already holding 42 seconds for the same link. A rejected report
  // leaves 42 in place and a kept one overwrites it, and a size of 1 shows that an update replaces
  // the entry rather than adding one.
  for (const auto& c : cases) {
    PositionStore store;
    ASSERT_TRUE(store.Update(Report("http://a/1.m3u8", 42)));
    EXPECT_EQ(store.Update(c.report), c.kept) << c.name;
    const std::optional<KeptPosition> kept = store.Find("http://a/1.m3u8");
    ASSERT_TRUE(kept) << c.name;
    EXPECT_EQ(kept->position, c.kept ? c.report.position : 42) << c.name;
    EXPECT_EQ(store.Size(), 1u) << c.name;
  }
}

TEST(PositionStoreTest, BeyondTheLimitTheLeastRecentlyPlayedLinkGoes) {
  PositionStore store;
  for (std::size_t i = 0; i < kKeptLinksLimit; ++i)
    ASSERT_TRUE(store.Update(Report(("link" + std::to_string(i)).c_str(), 20)));
  // Played again, link0 is now the most recent; link1 is the oldest.
  ASSERT_TRUE(store.Update(Report("link0", 30)));
  // The update past the limit evicts the least recently updated link, link1, not the first one
  // inserted.
  ASSERT_TRUE(store.Update(Report("new", 40)));
  EXPECT_EQ(store.Size(), kKeptLinksLimit);
  EXPECT_FALSE(store.Find("link1"));
  EXPECT_TRUE(store.Find("link0"));
  EXPECT_TRUE(store.Find("link2"));
  // InPlayOrder runs from oldest to newest.
  const auto order = store.InPlayOrder();
  EXPECT_EQ(order.front().first, "link2");
  EXPECT_EQ(order[order.size() - 2].first, "link0");
  EXPECT_EQ(order.back().first, "new");
}

TEST(PositionStoreTest, ResumesOnlyFromTenSecondsUpToTheLastTwentiethAndDropsTheRest) {
  const struct {
    double position;
    double duration;
    std::optional<double> resumeAt;
  } cases[] = {
      {754, 5400, 754},  // the usual case
      {10, 600, 10},     // from ten seconds on
      {9.99, 600, std::nullopt},
      {0, 600, std::nullopt},
      {569.9, 600, 569.9},       // just before the last 5 %
      {570, 600, std::nullopt},  // the last 5 % begins
      {600, 600, std::nullopt},  // ended
      {12, 12.5, std::nullopt},  // a short video: near its end
  };
  // The cut is the duration less a twentieth: 600 - 30 = 570, so 569.9 resumes and 570 does not.
  // For 12.5 seconds the cut is 11.875, so 12 is already near the end, and the ten-second floor is
  // inclusive.
  for (const auto& c : cases) {
    PositionStore store;
    ASSERT_TRUE(store.Update(Report("l", c.position, c.duration)));
    // A second link checks that dropping one entry leaves the others alone.
    ASSERT_TRUE(store.Update(Report("other", 100)));
    EXPECT_EQ(store.TakeResumePosition("l"), c.resumeAt) << c.position << " of " << c.duration;
    // A position worth resuming stays kept for the next time; one not worth it is dropped.
    EXPECT_EQ(store.Find("l").has_value(), c.resumeAt.has_value()) << c.position;
    EXPECT_TRUE(store.Find("other"));
  }
  // A link never reported gives no resume position.
  PositionStore empty;
  EXPECT_EQ(empty.TakeResumePosition("never played"), std::nullopt);
}

TEST(PositionsFileTest, WritesAndReadsBackEveryLinkInPlayOrder) {
  TemporaryDirectory directory;
  const auto file = directory.path() / kPositionsFileName;
  PositionStore store;
  ASSERT_TRUE(store.Update(Report("http://a/\xC7\xE0\xBA\xCC.mp4", 754.25, 5400)));  // GBK 青禾
  ASSERT_TRUE(store.Update(Report("http://b/\"quoted\"\\path", 12, 60)));
  // Reporting the same link again keeps a single entry, moved to the newest place with the later
  // position.
  ASSERT_TRUE(store.Update(Report("http://a/\xC7\xE0\xBA\xCC.mp4", 800, 5400)));
  // The test expects a false result from a successful write.
  ASSERT_FALSE(WritePositionsFile(file, store));
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_NE(ReadBytes(file).find("\xE9\x9D\x92\xE7\xA6\xBE"), std::string::npos)
      << "links are UTF-8 in the file: " << ReadBytes(file);

  const PositionsFileLoad load = ReadPositionsFile(file);
  EXPECT_EQ(load.outcome, PositionsFileLoad::Outcome::kRead);
  const auto order = load.store.InPlayOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].first, "http://b/\"quoted\"\\path");
  // The link read back has its original GBK bytes, although the file holds it as UTF-8.
  EXPECT_EQ(order[1].first, "http://a/\xC7\xE0\xBA\xCC.mp4");
  EXPECT_EQ(order[1].second.position, 800);
  EXPECT_EQ(order[1].second.duration, 5400);
}

TEST(PositionsFileTest, AMissingFileGivesAnEmptyStoreAndNoMessage) {
  TemporaryDirectory directory;
  const PositionsFileLoad load = ReadPositionsFile(directory.path() / kPositionsFileName);
  // A missing file counts as an ordinary read, unlike an empty one, which is set aside.
  EXPECT_EQ(load.outcome, PositionsFileLoad::Outcome::kRead);
  EXPECT_EQ(load.store.Size(), 0u);
}

TEST(PositionsFileTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut short", R"({"positions": [{"link": "a", "position": 20, "dura)"},
      {"not JSON", "link=a position=20\n"},
      {"empty", ""},
      {"an array", R"([{"link": "a", "position": 20, "duration": 60}])"},
      {"positions not a list", R"({"positions": {"a": 20}})"},
      {"zero bytes", std::string("{\0\0\0}", 5)},
  };
  // For each bad case the file is moved to positions.json.bad beside it, byte for byte, and
  // loading goes on with an empty store.
  for (const auto& c : cases) {
    TemporaryDirectory directory;
    const auto file = directory.path() / kPositionsFileName;
    WriteBytes(file, c.bytes);
    const PositionsFileLoad load = ReadPositionsFile(file);
    EXPECT_EQ(load.outcome, PositionsFileLoad::Outcome::kSetAside) << c.name;
    EXPECT_EQ(load.store.Size(), 0u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
    EXPECT_EQ(load.setAside, directory.path() / "positions.json.bad") << c.name;
    EXPECT_EQ(ReadBytes(load.setAside), c.bytes) << c.name;
  }
}

TEST(PositionsFileTest, NonsenseEntriesArePassedOverAndTheRestKept) {
  // Entries are rejected one by one: a position beyond its duration, a negative or non-numeric
  // position, a missing or non-string link, or an entry that is not an object. A top-level key
  // such as "later" is ignored, and the order of the good entries is kept.
  const auto store = ParsePositionsJson(R"({"positions": [
      {"link": "good", "position": 20, "duration": 60},
      {"link": "beyond", "position": 70, "duration": 60},
      {"link": "negative", "position": -1, "duration": 60},
      {"link": "text", "position": "20", "duration": 60},
      {"position": 20, "duration": 60},
      {"link": 5, "position": 20, "duration": 60},
      "a string",
      {"link": "also good", "position": 0, "duration": 1}
  ], "later": true})");
  ASSERT_TRUE(store);
  const auto order = store->InPlayOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].first, "good");
  EXPECT_EQ(order[1].first, "also good");
}

TEST(PositionsFileTest, AFileBeyondTheLimitKeepsItsMostRecentLinks) {
  std::string json = R"({"positions": [)";
  // List order is play order, so with five entries over the limit, l0 to l4 are evicted as the
  // oldest.
  for (std::size_t i = 0; i < kKeptLinksLimit + 5; ++i) {
    if (i > 0) json += ",";
    json += R"({"link": "l)" + std::to_string(i) + R"(", "position": 20, "duration": 60})";
  }
  json += "]}";
  const auto store = ParsePositionsJson(json);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Size(), kKeptLinksLimit);
  EXPECT_FALSE(store->Find("l4"));
  EXPECT_TRUE(store->Find("l5"));
  EXPECT_TRUE(store->Find("l" + std::to_string(kKeptLinksLimit + 4)));
}

TEST(PositionWritesTest, WritesAtOnceOnPauseAndEndAndEveryTenSecondsWhilePlaying) {
  PositionWrites writes;
  PlayReport playing = Report("a", 20);
  // Like a real caller, step reports a write through Written only when ShouldWrite asks for one.
  const auto step = [&](const PlayReport& report, long long now) {
    const bool write = writes.ShouldWrite(report, now);
    if (write) writes.Written(now);
    return write;
  };
  EXPECT_TRUE(step(playing, 0));  // the first report of a run
  EXPECT_FALSE(step(playing, 1000));
  EXPECT_TRUE(writes.Pending());
  // Ten seconds are counted from the last write at 0, so 9999 is too early and 10000 is due.
  EXPECT_FALSE(step(playing, 9999));
  EXPECT_TRUE(step(playing, 10000));
  EXPECT_FALSE(writes.Pending());
  EXPECT_FALSE(step(playing, 11000));
  PlayReport paused = playing;
  paused.paused = true;
  // Pausing and ending ask for a write at once, whatever the time since the last write.
  EXPECT_TRUE(step(paused, 12000));
  PlayReport ended = playing;
  ended.ended = true;
  EXPECT_TRUE(step(ended, 12500));
  EXPECT_FALSE(step(playing, 13000));
  // The next periodic write comes ten seconds after the write at 12500 that the end caused.
  EXPECT_TRUE(step(playing, 22500));
}

}  // namespace
}  // namespace playback

/*
 * Tests for DownloadProgressTexts, which turns the total length, the bytes received and the
 * elapsed milliseconds into a speed text, a bar position, a percent text, a size text and a busy
 * flag. CountdownText gives the line shown while waiting to run the new version.
 */
#include "update/download_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace update {
namespace {

constexpr std::int64_t kMegabyte = 1048576;

struct ProgressCase {
  std::string name;
  std::int64_t total;
  std::int64_t received;
  std::int64_t elapsedMs;
  std::string speed;
  int bar;
  std::string percent;
  std::string size;
};

// In the worked example, 1 MB in 2000 ms is 1024 KB / 2 s = 512 KB/s, and 1/5 of 10000 puts the
// bar at 2000. The bar truncates (2/3 gives 6666) while the percent rounds (67%). An elapsed time
// of 0 counts as 10 ms, so 10 KB reads as 1000 KB/s. Sizes are megabytes to two decimals, so 3
// bytes read "0MB".
TEST(DownloadProgressTextsTest, ShowsSpeedBarPercentAndSize) {
  const std::vector<ProgressCase> cases = {
      {"the worked example", 5 * kMegabyte, kMegabyte, 2000, "512KB/秒", 2000, "已完成：20%",
       "5MB"},
      {"one megabyte", kMegabyte, kMegabyte, 1000, "1024KB/秒", 10000, "已完成：100%", "1MB"},
      {"one and a half", kMegabyte * 3 / 2, 0, 1, "0KB/秒", 0, "已完成：0%", "1.5MB"},
      {"five million bytes", 5000000, 2500000, 1000, "2441.41KB/秒", 5000, "已完成：50%", "4.77MB"},
      {"two of three", 3, 2, 1, "1.95KB/秒", 6666, "已完成：67%", "0MB"},
      {"one of three rounds down", 3, 1, 1, "0.98KB/秒", 3333, "已完成：33%", "0MB"},
      {"a finish in the first millisecond counts as 10", 10240, 10240, 0, "1000KB/秒", 10000,
       "已完成：100%", "0.01MB"},
      {"speed rounded to two decimals", 2000, 1000, 3, "325.52KB/秒", 5000, "已完成：50%", "0MB"},
      {"a half percent rounds up", 200, 1, 1000, "0KB/秒", 50, "已完成：1%", "0MB"},
      {"more than four gigabytes", 5 * 1024 * kMegabyte, 1024 * kMegabyte, 1000, "1048576KB/秒",
       2000, "已完成：20%", "5120MB"},
  };
  for (const ProgressCase& c : cases) {
    const ProgressTexts texts = DownloadProgressTexts(c.total, c.received, c.elapsedMs);
    EXPECT_EQ(texts.speed, c.speed) << c.name;
    EXPECT_EQ(texts.barPosition, c.bar) << c.name;
    EXPECT_EQ(texts.percent, c.percent) << c.name;
    EXPECT_EQ(texts.size, c.size) << c.name;
    EXPECT_FALSE(texts.busy) << c.name;
  }
}

// With no total, 1.5 MB in 1.5 s reads 1024 KB/s. The percent text shows the megabytes that
// arrived instead, the bar stays at 0 and busy is set.
TEST(DownloadProgressTextsTest, WithoutALengthShowsWhatArrived) {
  const ProgressTexts texts = DownloadProgressTexts(0, kMegabyte * 3 / 2, 1500);
  EXPECT_EQ(texts.speed, "1024KB/秒");
  EXPECT_EQ(texts.barPosition, 0);
  EXPECT_EQ(texts.percent, "已完成：1.5MB");
  EXPECT_EQ(texts.size, "未知大小");
  EXPECT_TRUE(texts.busy);
}

TEST(DownloadProgressTextsTest, ABodyLongerThanItsLengthKeepsTheBarFull) {
  // 150 of 100 bytes would put the bar past its maximum; the result is held at
  // kProgressBarMaximum.
  EXPECT_EQ(DownloadProgressTexts(100, 150, 10).barPosition, kProgressBarMaximum);
}

TEST(CountdownTextTest, NamesTheSecondsLeft) {
  EXPECT_EQ(CountdownText(3), "更新完毕，等待3秒自动运行新版本……");
  EXPECT_EQ(CountdownText(2), "更新完毕，等待2秒自动运行新版本……");
  EXPECT_EQ(CountdownText(1), "更新完毕，等待1秒自动运行新版本……");
}

}  // namespace
}  // namespace update

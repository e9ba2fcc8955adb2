/*
 * Turns the download's byte counts and elapsed time into the update window's texts: the average
 * speed, the bar position, the percentage and the size, with a busy bar and megabytes received
 * when the total is unknown, plus the countdown line.
 */
#include "update/download_progress.h"

#include <algorithm>

#include "text/number.h"
#include "update/update_texts.h"

namespace update {
namespace {

constexpr double kBytesPerKilobyte = 1024.0;
constexpr double kBytesPerMegabyte = 1048576.0;
constexpr double kMillisecondsPerSecond = 1000.0;
// A download that ends within its first millisecond is reported as if it took this long.
constexpr std::int64_t kShortestElapsedMs = 10;
constexpr int kTextDecimals = 2;

// For example, 1572864 bytes give 1.5 followed by the size unit.
text::Text Megabytes(double bytes) {
  return text::NumberToText(text::RoundTo(bytes / kBytesPerMegabyte, kTextDecimals)) +
         text::Text(kSizeUnit);
}

}  // namespace

ProgressTexts DownloadProgressTexts(std::int64_t total, std::int64_t received,
                                    std::int64_t elapsedMs) {
  // Keeps the speed's divisor above zero.
  if (elapsedMs <= 0) elapsedMs = kShortestElapsedMs;
  const double got = static_cast<double>(received);
  ProgressTexts texts;
  // Example: 2048000 bytes in 2000 ms give 2048000 × 1000 / 1024 / 2000 = 1000 KB per second.
  texts.speed = text::NumberToText(text::RoundTo(got * kMillisecondsPerSecond / kBytesPerKilobyte /
                                                     static_cast<double>(elapsedMs),
                                                 kTextDecimals)) +
                text::Text(kSpeedUnit);
  if (total <= 0) {
    texts.barPosition = 0;
    texts.busy = true;
    texts.percent = text::Text(kPercentPrefix) + Megabytes(got);
    texts.size = text::Text(kUnknownSize);
    return texts;
  }
  const double whole = static_cast<double>(total);
  // Clamped so a body longer than announced cannot push the bar past its maximum; 5000 of 20000
  // bytes give 2500.
  texts.barPosition = static_cast<int>(
      std::clamp(got * kProgressBarMaximum / whole, 0.0, static_cast<double>(kProgressBarMaximum)));
  // Rounded to whole percent: 5000 of 20000 bytes show 25.
  texts.percent = text::Text(kPercentPrefix) +
                  text::NumberToText(text::RoundTo(got / whole * 100, 0)) +
                  text::Text(kPercentSuffix);
  texts.size = Megabytes(whole);
  return texts;
}

text::Text CountdownText(int secondsLeft) {
  return text::Text(kCountdownPrefix) + std::to_string(secondsLeft) + text::Text(kCountdownSuffix);
}

}  // namespace update

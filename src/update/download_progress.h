#pragma once

#include <cstdint>

#include "text/text.h"

namespace update {

// The progress bar runs from 0 to this.
inline constexpr int kProgressBarMaximum = 10000;

// What the update window shows for a download in progress.
struct ProgressTexts {
  text::Text speed;    // average speed since the start, "…KB/秒"
  int barPosition;     // 0 .. kProgressBarMaximum
  text::Text percent;  // "已完成：…%"
  text::Text size;     // the total, "…MB"
  // The total is unknown: the bar shows that the download moves rather than how far it is.
  bool busy = false;
};

// `total` is the announced length of the body, 0 when the server gave none; the percentage
// then shows the megabytes received and the size is unknown. An `elapsedMs` of 0 counts as
// 10 milliseconds.
ProgressTexts DownloadProgressTexts(std::int64_t total, std::int64_t received,
                                    std::int64_t elapsedMs);

// "更新完毕，等待N秒自动运行新版本……".
text::Text CountdownText(int secondsLeft);

}  // namespace update

/*
 * Reads CLOCK_MONOTONIC and folds seconds and nanoseconds into whole milliseconds.
 */
#include "platform/monotonic_clock.h"

#include <time.h>

namespace platform {

long long MonotonicMilliseconds() {
  constexpr long long kMillisecondsPerSecond = 1000;
  constexpr long kNanosecondsPerMillisecond = 1'000'000;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The sub-millisecond rest is dropped: 5 s and 2'999'999 ns give 5002.
  return static_cast<long long>(now.tv_sec) * kMillisecondsPerSecond +
         now.tv_nsec / kNanosecondsPerMillisecond;
}

}  // namespace platform

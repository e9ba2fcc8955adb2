#include "playback/play_time.h"

#include <cmath>
#include <cstdio>

namespace playback {
namespace {

constexpr long long kSecondsPerMinute = 60;
constexpr long long kSecondsPerHour = 3600;
// Beyond this a time is no video's; the text stays short and the cast stays defined.
constexpr double kLongestTime = 1e12;

}  // namespace

std::string PlayTimeText(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  const auto whole = static_cast<long long>(std::floor(std::fmin(seconds, kLongestTime)));
  const long long hours = whole / kSecondsPerHour;
  const long long minutes = whole % kSecondsPerHour / kSecondsPerMinute;
  const long long rest = whole % kSecondsPerMinute;
  char buffer[48];
  if (hours > 0) {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", hours, minutes, rest);
  } else {
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", minutes, rest);
  }
  return buffer;
}

}  // namespace playback

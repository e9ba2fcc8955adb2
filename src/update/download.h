#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace update {

// A dead host must not hold the update forever, but a slow one may take as long as it needs:
// the download gives up when it cannot connect, or when no byte has come for the stall time.
inline constexpr long kDownloadConnectTimeoutMs = 15'000;
inline constexpr long kDownloadStallMs = 30'000;
// The body goes to the file in pieces of at most this many bytes, each as it arrives.
inline constexpr std::size_t kDownloadChunkBytes = 10240;

struct DownloadLimits {
  long connectTimeoutMs = kDownloadConnectTimeoutMs;
  long stallMs = kDownloadStallMs;
};

enum class DownloadError {
  kNone,
  kInternet,             // the transfer library gives no handle
  kCannotOpenUrl,        // no answer, or an answer other than 200
  kCannotOpenLocalFile,  // the file cannot be created or written
  kRead,                 // the body broke off, stalled, is empty or cannot be shown whole
  kCancelled,
};

// The message the user is shown for a failed download; empty for kNone and kCancelled.
std::string_view DownloadMessage(DownloadError error);

// Called once per piece written: the total length the server announced (0 when it gave none
// or the body comes compressed), the bytes written so far and the milliseconds since the start.
using DownloadProgress =
    std::function<void(std::int64_t total, std::int64_t received, std::int64_t elapsedMs)>;

// Downloads `url` into `file`, which is created or emptied first. A compressed answer is
// decoded before it is written. Only a 200 answer whose body is shown to be whole and is not
// empty counts: its length was given and met, or its chunks came up to the last one, and a
// compressed stream came to its own end. A body that only ends with the connection is never
// whole. Otherwise the file holds whatever was written and the error says why. Setting `cancel`
// ends the transfer within a fraction of a second.
DownloadError DownloadToFile(std::string_view url, const std::filesystem::path& file,
                             const DownloadProgress& progress, const std::atomic<bool>& cancel,
                             const DownloadLimits& limits = {});

}  // namespace update

#pragma once

#include <string>
#include <string_view>

#include "net/constants.h"
#include "net/transfer_outcome.h"

namespace net {

// The body of one fetch and how its transfer ended; a failed transfer gives empty bytes.
struct FetchResult {
  std::string body;
  TransferOutcome outcome = TransferOutcome::kAnswered;
};

// One HTTP/1.0 GET of `url` as an older browser would send it, through the process-wide
// cookie store and the desktop's proxy, redirects followed. The transfer runs through
// platform::RunBlockingCall, so that a window waiting for it keeps painting; it fails after
// `stallTimeoutMs` without a byte, and a body longer than kMaxBodyBytes fails it too.
FetchResult FetchOnce(std::string_view url, long transferTimeoutMs = kTransferTimeoutMs,
                      long stallTimeoutMs = kStallTimeoutMs);

// The body bytes of `FetchOnce`: empty bytes when the transfer failed or nothing was received.
std::string FetchBody(std::string_view url, long transferTimeoutMs = kTransferTimeoutMs);

// The page fetch the catalogue and the update check are handed, so that tests can put a
// fake or a local server in its place.
class PageFetch {
 public:
  virtual ~PageFetch() = default;
  virtual std::string Fetch(std::string_view url) = 0;
  // The same fetch, telling also how its transfer ended. A fetch that knows only bodies counts
  // every one as answered.
  virtual FetchResult FetchWithOutcome(std::string_view url) { return {Fetch(url)}; }
};

// The real page fetch, over `FetchOnce`.
class CurlPageFetch final : public PageFetch {
 public:
  explicit CurlPageFetch(long transferTimeoutMs = kTransferTimeoutMs)
      : transferTimeoutMs_(transferTimeoutMs) {}
  std::string Fetch(std::string_view url) override { return FetchWithOutcome(url).body; }
  FetchResult FetchWithOutcome(std::string_view url) override {
    return FetchOnce(url, transferTimeoutMs_);
  }

 private:
  long transferTimeoutMs_;
};

}  // namespace net

#pragma once

#include <cstddef>
#include <string_view>

namespace net {

// Time-outs in milliseconds. A dead or silent server must not hold the calling window
// forever. One call of the request engine, with every redirect and follow-up it makes, ends
// within kRequestTimeLimitMs; a whole-body page fetch within kTransferTimeoutMs; no connection
// attempt waits longer than kConnectTimeoutMs. (Durations are plain numbers here: <chrono> does
// not compile as GBK.)
inline constexpr long kConnectTimeoutMs = 15'000;
inline constexpr long kTransferTimeoutMs = 60'000;
inline constexpr long kRequestTimeLimitMs = 60'000;
// A transfer that receives no byte for this long fails, however much of its time is left: a
// server that accepted the connection and went silent. A trickle goes on.
inline constexpr long kStallTimeoutMs = 20'000;

// How many redirects one call follows in all: those the transport follows by itself and the
// "301 Moved" answers the request engine follows, counted together. At the bound the last
// answer is the result.
inline constexpr int kMaxRedirects = 10;

// The request engine presents itself as this browser unless the caller names an agent.
inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 738KQ; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";

// The whole-body page fetch presents itself as an older browser.
inline constexpr std::string_view kPageFetchUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// A whole body the program keeps in memory (a page, a login reply, an announcement) is never
// larger than this; a longer one is a failed transfer. The update download goes to disk and
// knows no such bound.
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

inline constexpr int kHttpPort = 80;
inline constexpr int kHttpsPort = 443;

}  // namespace net

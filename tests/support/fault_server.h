#pragma once

// A server on 127.0.0.1 that answers every request with one fault of a broken or hostile
// network: connections reset in the headers or in the body, silence past any time-out, a body
// that trickles, a chunked body cut short, endless redirects, a page of ten megabytes, a header
// line of 200 KB, status lines that are not HTTP, and a compressed body nobody asked for. The
// tests of every path that talks to a server run it through each fault in turn.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

enum class Fault {
  kResetInHeaders,      // part of the status line and headers, then a reset
  kResetMidBody,        // whole headers announcing a longer body, part of it, then a reset
  kStall,               // the request is read and nothing ever comes back
  kTrickle,             // whole headers, then the body one byte a second
  kTruncatedChunked,    // a chunked body whose chunk breaks off as the connection closes
  kLoop301,             // "301 Moved Permanently" to itself, for ever
  kLoop302,             // "302 Found" to itself, for ever
  kHugePage,            // a 200 answer of kHugePageBytes: the payload, then links
  kHugeHeaderLine,      // one header line of kHugeHeaderBytes before a short body
  kNotHttpStatusLine,   // a first line that is no status line at all
  kStatusLineNoCode,    // "HTTP/1.1 OK"
  kStatusCodeTooLarge,  // a status code of twenty digits
  kUnaskedGzip,         // the payload gzip-compressed with its Content-Encoding, unasked
};

inline constexpr std::size_t kHugePageBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kHugeHeaderBytes = 200 * 1024;

// Every fault, in the order above.
std::vector<Fault> AllFaults();
std::string_view FaultName(Fault fault);

// `payload` gzip-compressed, as the kUnaskedGzip answer carries it.
std::string Gzip(std::string_view payload);

// The time-out the fault tests give each path in place of its real one, and how much later
// than that a path may end before the test calls it hung: below every real time-out of a
// transfer (30 to 60 seconds).
inline constexpr long kFaultTimeLimitMs = 1000;
inline constexpr long kFaultGraceMs = 20'000;

// Milliseconds that `run` took.
long long MillisecondsOf(const std::function<void()>& run);

class FaultServer {
 public:
  // `payload` is what the huge page starts with and what the gzip answer carries; the rest of
  // the huge page is a list of links.
  explicit FaultServer(Fault fault, std::string payload = "<html><body>page</body></html>");
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "/") const;
  // How many requests arrived so far.
  int Requests() const { return requests_.load(); }
  // The bytes of the kHugePage answer's body.
  std::string HugeBody() const;

 private:
  void AcceptLoop();
  void Serve(int connection);
  // Sends all of `bytes`; false once the peer is gone or the server stops.
  bool Send(int connection, std::string_view bytes);
  // Waits up to `milliseconds`; false once the peer closed or the server stops.
  bool PeerStaysFor(int connection, int milliseconds);

  Fault fault_;
  std::string payload_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace testing_support

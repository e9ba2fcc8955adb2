/*
 * Runs a loopback HTTP server for tests in which each instance answers every request with one
 * chosen fault. The constructor binds and listens, then starts the accept thread, which gives each
 * connection its own thread. Serve reads one whole request, head and Content-Length body, counts
 * it in requests_, writes the faulty answer and closes. Every loop polls in short slices and
 * rechecks stopping_, so the destructor's joins finish soon after it sets that flag.
 */
#include "support/fault_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "support/loopback_socket.h"

namespace testing_support {
namespace {

// Each poll waits at most this long, so every loop sees stopping_ within about 20 ms.
constexpr int kPollMs = 20;
// Gap between trickled bytes, and the length of each wait while stalling.
constexpr int kTrickleIntervalMs = 1000;
// What the trickling and the reset answers announce, far more than they send.
constexpr std::size_t kAnnouncedBytes = 100'000;
constexpr std::string_view kCloseLine = "Connection: close\r\n";

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Header names are matched in lower case; the search starts at "\r\n" so the request line is never
// taken, and 17 is the length of that search text. strtoul skips the space after the colon, so
// "Content-Length: 5" gives 5; without the header the body is 0 bytes.
std::size_t ContentLength(std::string_view head) {
  const std::string lower = Lower(head);
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

// Takes the second token of the request line, so "GET /a HTTP/1.1" gives "/a"; with no second
// space the rest of the head is returned.
std::string RequestPath(std::string_view head) {
  const std::size_t start = head.find(' ');
  if (start == std::string_view::npos) return "/";
  const std::size_t end = head.find(' ', start + 1);
  return std::string(head.substr(start + 1, end - start - 1));
}

// Builds a well-formed answer whose Content-Length is the body's real size; the caller's header
// lines must each end in "\r\n".
std::string Answer(std::string_view statusLine, std::string_view headerLines,
                   std::string_view body) {
  std::string answer(statusLine);
  answer += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  answer += kCloseLine;
  answer += headerLines;
  answer += "\r\n";
  answer += body;
  return answer;
}

// Closing with a zero linger time sends a reset instead of an orderly end.
void Reset(int connection) {
  linger abort{1, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  ::close(connection);
}

}  // namespace

std::vector<Fault> AllFaults() {
  return {Fault::kResetInHeaders,    Fault::kResetMidBody,     Fault::kStall,
          Fault::kTrickle,           Fault::kTruncatedChunked, Fault::kLoop301,
          Fault::kLoop302,           Fault::kHugePage,         Fault::kHugeHeaderLine,
          Fault::kNotHttpStatusLine, Fault::kStatusLineNoCode, Fault::kStatusCodeTooLarge,
          Fault::kUnaskedGzip};
}

std::string_view FaultName(Fault fault) {
  switch (fault) {
    case Fault::kResetInHeaders:
      return "reset in the headers";
    case Fault::kResetMidBody:
      return "reset mid-body";
    case Fault::kStall:
      return "stall";
    case Fault::kTrickle:
      return "trickle";
    case Fault::kTruncatedChunked:
      return "truncated chunked body";
    case Fault::kLoop301:
      return "301 loop";
    case Fault::kLoop302:
      return "302 loop";
    case Fault::kHugePage:
      return "10 MB page";
    case Fault::kHugeHeaderLine:
      return "200 KB header line";
    case Fault::kNotHttpStatusLine:
      return "no status line";
    case Fault::kStatusLineNoCode:
      return "status line without code";
    case Fault::kStatusCodeTooLarge:
      return "status code too large";
    case Fault::kUnaskedGzip:
      return "gzip unasked";
  }
  return "?";
}

// Window bits of 15 plus 16 ask zlib for a gzip wrapper instead of a zlib one. Sizing the output
// by deflateBound lets a single Z_FINISH call finish the stream, and any other result throws.
std::string Gzip(std::string_view payload) {
  z_stream stream{};
  constexpr int kGzipWindowBits = 15 + 16;
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(payload.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
  stream.avail_in = static_cast<uInt>(payload.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

long long MillisecondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// The accept thread is started last, because AcceptLoop needs listener_ already listening and
// port_ already set.
FaultServer::FaultServer(Fault fault, std::string payload)
    : fault_(fault), payload_(std::move(payload)) {
  listener_ = BoundLoopbackSocket();
  if (::listen(listener_, 16) != 0) {
    ::close(listener_);
    throw std::runtime_error("listen");
  }
  port_ = PortOf(listener_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The accept thread is joined first, so connections_ no longer grows while its threads are joined.
// The listener is closed only after that.
FaultServer::~FaultServer() {
  stopping_ = true;
  acceptor_.join();
  for (std::thread& connection : connections_)
    connection.join();
  ::close(listener_);
}

std::string FaultServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// The page starts with the payload, cut to kHugePageBytes, then takes whole filler lines while
// they fit and is padded with spaces to exactly kHugePageBytes.
std::string FaultServer::HugeBody() const {
  std::string body = payload_.substr(0, kHugePageBytes);
  // Markup of the kind every page reader looks through, though no reader finds its own in it.
  constexpr std::string_view kFiller = "<li><a href=\"/d/x.html\" title=\"x\">x</a></li>\r\n";
  while (body.size() + kFiller.size() <= kHugePageBytes)
    body += kFiller;
  body.resize(kHugePageBytes, ' ');
  return body;
}

void FaultServer::AcceptLoop() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    // mutex_ is held while a connection thread is added.
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, connection] { Serve(connection); });
  }
}

// Sends until every byte is out, since send may take only part. MSG_NOSIGNAL makes a closed peer
// an error instead of a SIGPIPE. Returns false on error, on a zero-byte send or when stopping.
bool FaultServer::Send(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_) return false;
    pollfd writable{connection, POLLOUT, 0};
    if (::poll(&writable, 1, kPollMs) <= 0) continue;
    const ssize_t n = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads and drops whatever the client sends. Returns true only if the connection is still open
// when the time runs out.
bool FaultServer::PeerStaysFor(int connection, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (stopping_) return false;
    pollfd waiting{connection, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    char ignored[4096];
    if (::read(connection, ignored, sizeof ignored) <= 0) return false;
  }
  return true;
}

void FaultServer::Serve(int connection) {
  std::string request;
  std::size_t headEnd = std::string::npos;
  // Loops until the blank line is found and the bytes cover the head plus its body: with the blank
  // line at offset 30 and Content-Length 5, 30 + 4 + 5 = 39 bytes are needed.
  while (headEnd == std::string::npos ||
         request.size() < headEnd + 4 + ContentLength(request.substr(0, headEnd + 4))) {
    if (stopping_) {
      ::close(connection);
      return;
    }
    pollfd waiting{connection, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(connection, chunk, sizeof chunk);
    if (n <= 0) {
      ::close(connection);
      return;
    }
    request.append(chunk, static_cast<std::size_t>(n));
    if (headEnd == std::string::npos) headEnd = request.find("\r\n\r\n");
  }
  ++requests_;
  // The redirect faults send the client back to this very address, so they never end.
  const std::string self = Url(RequestPath(request));
  // Status line and a 100,000-byte length with the head left open; callers add the close line and
  // the blank line.
  const std::string announced =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kAnnouncedBytes) + "\r\n";

  switch (fault_) {
    case Fault::kResetInHeaders:
      // Cut inside a header name, then a reset instead of the rest.
      Send(connection, "HTTP/1.1 200 OK\r\nContent-Le");
      Reset(connection);
      return;
    case Fault::kResetMidBody:
      Send(connection, announced + std::string(kCloseLine) + "\r\n" + payload_);
      Reset(connection);
      return;
    case Fault::kStall:
      // Sends nothing and waits in one-second slices until the client leaves or the server stops.
      while (PeerStaysFor(connection, kTrickleIntervalMs)) {
      }
      break;
    case Fault::kTrickle:
      if (!Send(connection, announced + std::string(kCloseLine) + "\r\n")) break;
      // One byte per second, ending early when a send fails or the client leaves.
      for (std::size_t k = 0; k < kAnnouncedBytes; ++k) {
        if (!Send(connection, "x") || !PeerStaysFor(connection, kTrickleIntervalMs)) break;
      }
      break;
    case Fault::kTruncatedChunked:
      // The chunk size 400 is hexadecimal, announcing 1,024 bytes, but at most 100 follow and no
      // closing chunk is ever sent.
      Send(connection, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" +
                           std::string(kCloseLine) + "\r\n400\r\n" + payload_.substr(0, 100));
      break;
    case Fault::kLoop301:
      Send(connection,
           Answer("HTTP/1.1 301 Moved Permanently", "Location: " + self + "\r\n", "moved"));
      break;
    case Fault::kLoop302:
      Send(connection, Answer("HTTP/1.1 302 Found", "Location: " + self + "\r\n", "found"));
      break;
    case Fault::kHugePage:
      Send(connection, Answer("HTTP/1.1 200 OK", "Content-Type: text/html\r\n", HugeBody()));
      break;
    case Fault::kHugeHeaderLine:
      Send(connection,
           Answer("HTTP/1.1 200 OK", "X-Filler: " + std::string(kHugeHeaderBytes, 'a') + "\r\n",
                  payload_));
      break;
    case Fault::kNotHttpStatusLine:
      Send(connection, "SSH-2.0-OpenSSH_9.2\r\n\r\n" + payload_);
      break;
    case Fault::kStatusLineNoCode:
      Send(connection, Answer("HTTP/1.1 OK", "", payload_));
      break;
    case Fault::kStatusCodeTooLarge:
      // A twenty-digit code, larger than any 64-bit integer can hold.
      Send(connection, Answer("HTTP/1.1 99999999999999999999 OK", "", payload_));
      break;
    case Fault::kUnaskedGzip:
      // The body is gzip-compressed though the request is never checked for Accept-Encoding.
      Send(connection, Answer("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n", Gzip(payload_)));
      break;
  }
  ::close(connection);
}

}  // namespace testing_support

/*
 * Implements a small HTTP test server on a loopback socket. The constructor binds and listens,
 * then starts a thread that accepts connections and serves each one on a thread of its own. Every
 * request head and body is recorded under one mutex, and Requests() hands out copies of that
 * record. The responder's raw bytes go back unchanged, or nothing at all if it returns nullopt.
 * Setting stopping_ in the destructor ends the polling loops, and the threads are then joined.
 */
#include "raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "support/loopback_socket.h"

namespace testing_support {
namespace {

// Each poll waits at most this long, so every loop notices stopping_ within about 20 ms.
constexpr int kPollMs = 20;

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Returns 0 when the head has no Content-Length line, meaning no body is read.
std::size_t ContentLength(std::string_view head) {
  const std::string lower = Lower(head);
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  // 17 is the length of "\r\ncontent-length:" (2 + 15), so strtoul starts just after the colon and
  // skips any blanks before the digits.
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

// Matches header names regardless of case, returning the whole original line; the search starts
// after the first CRLF so the request line is never matched.
std::vector<std::string> RecordedRequest::HeaderLines(std::string_view name) const {
  std::vector<std::string> lines;
  const std::string prefix = Lower(name) + ":";
  std::size_t start = head.find("\r\n") + 2;
  while (start < head.size()) {
    const std::size_t end = head.find("\r\n", start);
    const std::string line = head.substr(start, end - start);
    if (Lower(line).starts_with(prefix)) lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// Content-Length always comes from the body's size, and each extra header line must carry its own
// CRLF. For example, ("HTTP/1.1 200 OK", "", "late") gives "HTTP/1.1 200 OK\r\nContent-Length:
// 4\r\n\r\nlate".
std::string HttpResponse(std::string_view statusLine, std::string_view headerLines,
                         std::string_view body) {
  std::string response(statusLine);
  response += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  response += headerLines;
  response += "\r\n";
  response += body;
  return response;
}

RawHttpServer::RawHttpServer(Responder responder) : responder_(std::move(responder)) {
  listener_ = BoundLoopbackSocket();
  ::listen(listener_, 16);
  // port_ is set before the accept thread starts, so Url() is usable as soon as construction ends.
  port_ = PortOf(listener_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

RawHttpServer::~RawHttpServer() {
  stopping_ = true;
  // The acceptor is joined first so that no connection thread is added while connections_ is being
  // joined; a responder still running, such as a slow one, holds up its join.
  acceptor_.join();
  for (std::thread& connection : connections_)
    connection.join();
  ::close(listener_);
}

std::string RawHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RecordedRequest> RawHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  // Hands out a copy, so a caller can keep and walk it while connection threads keep appending.
  return requests_;
}

void RawHttpServer::AcceptLoop() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, connection] { Serve(connection); });
  }
}

void RawHttpServer::Serve(int connection) {
  std::string buffer;
  // Reads more bytes; false once the peer closed or the server stops.
  auto readMore = [&] {
    while (!stopping_) {
      pollfd waiting{connection, POLLIN, 0};
      if (::poll(&waiting, 1, kPollMs) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(connection, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    return false;
  };
  while (true) {
    std::size_t headEnd;
    // Bytes past the head's end are kept in the buffer, since they may be this request's body or
    // the next request on the same connection.
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!readMore()) {
        // Bytes that never became an HTTP request head (a TLS handshake, say) are kept too.
        if (!buffer.empty()) {
          std::lock_guard lock(mutex_);
          // Such bytes are recorded with an empty body so a test can still see, for example, that
          // a tunnel was attempted.
          requests_.push_back({buffer, ""});
        }
        ::close(connection);
        return;
      }
    }
    RecordedRequest request;
    request.head = buffer.substr(0, headEnd + 4);
    const std::size_t bodyLength = ContentLength(request.head);
    // Reads until the announced body is in; if the peer closes first, the recorded body is only
    // what arrived.
    while (buffer.size() < request.head.size() + bodyLength) {
      if (!readMore()) break;
    }
    request.body = buffer.substr(request.head.size(), bodyLength);
    // Only this request's bytes are removed; min keeps the erase within the buffer when the body
    // came up short.
    buffer.erase(0, std::min(buffer.size(), request.head.size() + bodyLength));
    {
      std::lock_guard lock(mutex_);
      // Recorded before the responder runs, so Requests() already shows the request while a slow
      // responder is still waiting.
      requests_.push_back(request);
    }
    const std::optional<std::string> response = responder_(request);
    if (!response) {
      // A silent reply keeps the connection open, reading and discarding, until the client gives
      // up or the server stops.
      while (readMore()) {
      }
      ::close(connection);
      return;
    }
    for (std::size_t sent = 0; sent < response->size();) {
      const ssize_t n =
          ::send(connection, response->data() + sent, response->size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    // The connection is kept for further requests unless the request was HTTP/1.0 or the response
    // asks to close it.
    const bool close = request.RequestLine().ends_with("HTTP/1.0") ||
                       Lower(*response).find("\r\nconnection: close") != std::string::npos;
    if (close) {
      ::close(connection);
      return;
    }
  }
}

int UnusedPort() {
  // Binds a port the system chose and closes it at once, so nothing is listening on the returned
  // port.
  const int fd = BoundLoopbackSocket();
  const int port = PortOf(fd);
  ::close(fd);
  return port;
}

}  // namespace testing_support

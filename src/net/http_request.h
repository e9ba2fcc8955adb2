#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/constants.h"
#include "net/transfer_outcome.h"
#include "text/text.h"

namespace net {

// The optional parameters of one request. Members marked "in/out" or "out" are written back
// by `HttpRequest`; a default-constructed value means every optional parameter is omitted.
struct HttpRequestOptions {
  // 1 sends "POST", any other value "GET"; every value but 0 sends a body.
  int method = 0;
  // The body as text, used only when `postBytes` is empty.
  text::Text postText;
  // in/out. Omitted: the process-wide cookie store of the transport sends and keeps cookies.
  // Supplied (even empty): that store is off, these pairs ("a=1; b=2") are sent and on return
  // this holds them merged with the cookies the response set.
  std::optional<text::Text> cookies;
  // out. The pairs the response set, joined by "; " (by ";" when `cookies` was supplied).
  text::Text receivedCookies;
  // in/out. Extra request header lines separated by "\r\n"; on return the full header text
  // that was sent, the default lines appended.
  text::Text extraHeaders;
  // out. The response's "Location:" value, or the whole raw header text when it has none.
  text::Text location;
  // True forbids the transport to follow redirects by itself.
  bool noAutoRedirect = false;
  // in/out. The body; when empty and a body is sent, it is filled with `postText`.
  std::string postBytes;
  // An HTTP proxy as host:port that carries all traffic of the call when supplied and not
  // empty; otherwise the desktop's proxy settings apply (see DesktopProxyFor).
  std::optional<text::Text> proxy;
  // out. The raw response headers, lines ended by "\r\n", the blank line included.
  text::Text rawHeaders;
  // The time the whole call may take, every redirect and follow-up included, and the bound of
  // each connection attempt within it; tests shorten them.
  long timeLimitMs = kRequestTimeLimitMs;
  long connectTimeoutMs = kConnectTimeoutMs;
  // How long a transfer of the call may go without a byte before it fails; tests shorten it.
  long stallTimeoutMs = kStallTimeoutMs;
  // out. How the call ended: answered, or why not (no answer at all, or given up because the
  // program is ending).
  TransferOutcome outcome = TransferOutcome::kAnswered;
};

// One HTTP or HTTPS request with browser-like default headers, returning the response body
// (empty bytes on failure). "http://" is assumed for a URL without a scheme. A response
// "HTTP/1.1 301 Moved..." with a Location header is followed by the engine itself to the
// Location value followed by the current path; after the first follow-up every optional
// parameter counts as supplied. Unless `noAutoRedirect`, the transport follows redirects
// (301, 302, 303, 307, 308) by itself first. The call follows kMaxRedirects redirects in all
// and ends within `timeLimitMs`.
//
// Each transfer runs through platform::RunBlockingCall, so that a window waiting for the call
// keeps painting; the call itself returns only once the answer is in.
//
// A caller's header line is sent as written, an empty value included; a blank User-Agent line
// gives the default agent instead.
//
// When the request cannot even be set up (no host, a port outside 1-65535), empty bytes come
// back and no member of `options` but `outcome` (no answer) changes. When a transfer of the call
// fails (refused, cut short, out of time, a body beyond kMaxBodyBytes), at the first hop or at a
// later one, `rawHeaders`, `location`, `receivedCookies` and the body are empty.
std::string HttpRequest(std::string_view url, HttpRequestOptions& options);

// The same with every optional parameter omitted.
std::string HttpRequest(std::string_view url);

}  // namespace net

#include "net/http_request.h"

#include <algorithm>

#include "net/cookies.h"
#include "net/curl_session.h"
#include "net/desktop_proxy.h"
#include "net/monotonic_clock.h"
#include "net/url.h"
#include "text/edit.h"
#include "text/search.h"

namespace net {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUserAgentMarker = "User-Agent:";
constexpr std::string_view kLocationMarker = "Location:";
constexpr std::string_view kSetCookieMarker = "Set-Cookie";
constexpr std::string_view kSetCookieLeft = "Set-Cookie:";
constexpr std::string_view kCookieLine = "\r\nCookie: ";
constexpr std::string_view kPairJoin = "; ";
constexpr std::string_view kProxyScheme = "http://";
// The engine only follows a 301 whose reason phrase begins with "Moved".
constexpr std::string_view kStatusLeft = "HTTP/1.1 ";
constexpr std::string_view kStatusRight = " Moved";
constexpr std::string_view kMovedStatus = "301";
constexpr long kHighestPort = 65535;

struct DefaultHeader {
  std::string_view searchedFor;
  std::string_view line;
};
// Appended in this order, each only when the header text lacks it (exact case); the Referer
// line gets the URL after it.
constexpr DefaultHeader kDefaultHeaders[] = {
    {"Accept:", "\r\nAccept: */*"},
    {"Accept-Language:", "\r\nAccept-Language: zh-cn"},
    {"Content-Type:", "\r\nContent-Type: application/x-www-form-urlencoded"},
};
constexpr std::string_view kRefererHeader = "Referer:";
// Any URL starting with these letters in any case is fetched over TLS.
constexpr std::string_view kSecurePrefix = "https";

// The URL the transport fetches, from the host, port and path rules of this folder; empty
// when the request cannot be set up at all.
std::string TransportUrl(std::string_view url) {
  const bool secure = text::StartsWithIgnoringCase(url, kSecurePrefix);
  const text::Text host = UrlHost(url, false);
  long port = UrlPort(url);
  // Port 0 ("host:" with nothing after it) means the scheme's default port.
  if (port == 0) port = secure ? kHttpsPort : kHttpPort;
  if (host.empty() || port > kHighestPort) return {};
  std::string result = secure ? "https://" : "http://";
  result +=
      host + ":" + std::to_string(port) + PercentEscape(UrlPath(url), EscapedBytes::kAlsoHighBytes);
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return {};
  const CURLUcode code = curl_url_set(parsed, CURLUPART_URL, result.c_str(), 0);
  curl_url_cleanup(parsed);
  return code == CURLUE_OK ? result : std::string();
}

// A numeric IPv4 address in any of its forms ("127.1", "2130706433", "0x7f.0.0.1"); the
// transport writes such a host back in dotted form.
bool IsNumericHost(std::string_view host) {
  return !host.empty() && host.find_first_not_of("0123456789abcdefx.") == std::string_view::npos;
}

// A host text holding "@", "?", "#" or "%" makes the transport read another host (or a user
// name) out of the transport URL. No server has such a name, so the request must reach none,
// exactly like a request to a name that does not resolve.
bool TransportReadsHost(const std::string& transportUrl, std::string_view host) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return false;
  bool same = false;
  char* parsedHost = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, transportUrl.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &parsedHost, 0) == CURLUE_OK) {
    same = host == parsedHost || IsNumericHost(host);
    curl_free(parsedHost);
  }
  curl_url_cleanup(parsed);
  return same;
}

text::Text ChooseAgent(std::string_view headers) {
  const int at = text::Find(headers, kUserAgentMarker, 1, true);
  if (at == text::kNotFound) return text::Text(kDefaultUserAgent);
  const int valueAt = at + static_cast<int>(kUserAgentMarker.size());
  const int end = text::Find(headers, kLineEnd, valueAt);
  // A User-Agent line that ends the header text has no line end after it.
  const text::Text value = end == text::kNotFound
                               ? text::Trim(headers.substr(static_cast<std::size_t>(valueAt - 1)))
                               : text::Trim(text::Mid(headers, valueAt, end - valueAt));
  return value.empty() ? text::Text(kDefaultUserAgent) : value;
}

void AddDefaultHeaders(text::Text& headers, std::string_view url) {
  if (text::Find(headers, kRefererHeader) == text::kNotFound) {
    headers += headers.empty() ? "Referer: " : "\r\nReferer: ";
    headers += url;
  }
  for (const DefaultHeader& header : kDefaultHeaders) {
    if (text::Find(headers, header.searchedFor) == text::kNotFound) headers += header.line;
  }
}

bool IsBlank(std::string_view value) {
  return value.find_first_not_of(" \t") == std::string_view::npos;
}

bool NameIs(std::string_view line, std::string_view nameWithColon) {
  if (line.size() < nameWithColon.size()) return false;
  for (std::size_t i = 0; i < nameWithColon.size(); ++i) {
    char c = line[i];
    char n = nameWithColon[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (n >= 'A' && n <= 'Z') n = static_cast<char>(n + ('a' - 'A'));
    if (c != n) return false;
  }
  return true;
}

// Lines that carry the caller's credentials, which go to the first host only when the
// transport follows a redirect to another one.
bool CarriesCredentials(std::string_view line) {
  return NameIs(line, "Cookie:") || NameIs(line, "Authorization:");
}

HeaderList ToHeaderList(std::string_view headers, bool sameOrigin) {
  curl_slist* list = nullptr;
  for (const text::Text& line : text::Split(headers, kLineEnd)) {
    if (line.empty()) continue;
    if (!sameOrigin && CarriesCredentials(line)) continue;
    const std::size_t colon = line.find(':');
    const bool emptyValue =
        colon != text::Text::npos && IsBlank(std::string_view(line).substr(colon + 1));
    if (emptyValue && NameIs(line, kUserAgentMarker)) {
      continue;  // the default agent goes out in its place
    }
    if (emptyValue) {
      // The transport reads "Name:" as "do not send Name" and "Name;" as "send it empty".
      const std::string empty = line.substr(0, colon) + ";";
      list = curl_slist_append(list, empty.c_str());
    } else {
      list = curl_slist_append(list, line.c_str());
    }
  }
  // Without this the transport may hold a large body back waiting for "100 Continue".
  list = curl_slist_append(list, "Expect:");
  return HeaderList(list);
}

// Keeps the header block of the last response only: redirects the transport follows and
// interim answers ("100 Continue") each start a new block with their status line.
struct HeaderBlock {
  text::Text lines;
  bool complete = false;
};

std::size_t CollectHeaderLine(char* data, std::size_t size, std::size_t count, void* target) {
  auto& block = *static_cast<HeaderBlock*>(target);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    block.lines.clear();
    block.complete = false;
  } else if (block.complete) {
    return size * count;  // trailers after the body are not response headers
  }
  block.lines += line;
  block.lines += kLineEnd;
  if (line.empty()) block.complete = true;
  return size * count;
}

// The pair of a Set-Cookie line: from after "Set-Cookie:" to the first ";", or to the line's
// end for a cookie sent without attributes.
text::Text CookiePairOf(std::string_view line) {
  const int at = text::Find(line, kSetCookieLeft, 1, true);
  if (at == text::kNotFound) return {};
  const int valueAt = at + static_cast<int>(kSetCookieLeft.size());
  const int semicolon = text::Find(line, ";", valueAt);
  if (semicolon == text::kNotFound) {
    return text::Trim(line.substr(static_cast<std::size_t>(valueAt - 1)));
  }
  return text::Trim(text::Mid(line, valueAt, semicolon - valueAt));
}

struct Transfer {
  bool ok = false;
  TransferOutcome outcome = TransferOutcome::kNoAnswer;
  std::string body;
  HeaderBlock headers;
  long status = 0;
  // Where the answer redirects to, resolved against the request's URL; empty without one.
  std::string redirectUrl;
};

// What one hop of a call sends.
struct Hop {
  std::string url;
  int method = 0;
  bool sameOrigin = true;
};

Transfer PerformHop(const Hop& hop, const text::Text& agent, const HttpRequestOptions& options,
                    long timeLeftMs) {
  Transfer result;
  EasyHandle handle =
      NewTransfer({std::min(options.connectTimeoutMs, timeLeftMs), timeLeftMs}, result.body);
  if (!handle) return result;
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, hop.url.c_str());
  // The request line carries the URL's path byte for byte; the transport would otherwise
  // squash "/./" and "/../" segments.
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  const HeaderList headers = ToHeaderList(options.extraHeaders, hop.sameOrigin);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CollectHeaderLine);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &result.headers);
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // The engine follows the transport's redirects itself, one hop per transfer, so that every
  // redirect of a call counts against one bound and one time limit.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  if (!options.cookies) UseSharedCookieStore(h);
  if (options.proxy && !options.proxy->empty()) {
    const std::string proxy = std::string(kProxyScheme) + *options.proxy;
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  } else {
    UseDesktopProxy(h, hop.url);
  }
  if (hop.method != 0) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(options.postBytes.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, options.postBytes.data());
    if (hop.method != 1) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
  }
  const TransferEnd end = PerformTransfer(h, options.stallTimeoutMs);
  result.ok = end.code == CURLE_OK && result.headers.complete;
  if (!result.ok) {
    Transfer failed;
    failed.outcome = end.cancelled ? TransferOutcome::kCancelled : TransferOutcome::kNoAnswer;
    return failed;
  }
  result.outcome = TransferOutcome::kAnswered;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  char* redirect = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect != nullptr) {
    result.redirectUrl = redirect;
  }
  return result;
}

// The redirects the transport follows by itself, and which of them turn a request with a body
// into a plain GET, as browsers do.
bool IsTransportRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
bool DropsTheBody(long status) {
  return status == 301 || status == 302 || status == 303;
}

bool IsWebAddress(std::string_view url) {
  return NameIs(url, "http://") || NameIs(url, "https://");
}

// scheme://host:port of a URL the transport resolved, for telling whether a redirect leaves
// the first host.
std::string OriginOf(const std::string& url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return {};
  std::string origin;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = std::string(scheme) + "://" + host + ":" + port;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return origin;
}

// The clock and the redirect count that one call shares among all its transfers.
struct CallBudget {
  long long deadline;
  int redirectsLeft = kMaxRedirects;
  long TimeLeftMs() const {
    const long long left = deadline - MonotonicMilliseconds();
    return left > 0 ? static_cast<long>(left) : 0;
  }
};

// One request of the engine with the redirects the transport follows by itself; a failed
// transfer when any hop fails or the call runs out of time.
Transfer Exchange(const std::string& transportUrl, const text::Text& agent,
                  const HttpRequestOptions& options, CallBudget& budget) {
  Hop hop{transportUrl, options.method, true};
  const std::string firstOrigin = OriginOf(transportUrl);
  while (true) {
    const long timeLeft = budget.TimeLeftMs();
    if (timeLeft <= 0) return {};
    Transfer transfer = PerformHop(hop, agent, options, timeLeft);
    if (!transfer.ok || options.noAutoRedirect || !IsTransportRedirect(transfer.status) ||
        !IsWebAddress(transfer.redirectUrl) || budget.redirectsLeft <= 0) {
      return transfer;
    }
    --budget.redirectsLeft;
    if (DropsTheBody(transfer.status)) hop.method = 0;
    hop.url = transfer.redirectUrl;
    hop.sameOrigin = OriginOf(hop.url) == firstOrigin;
  }
}

}  // namespace

std::string HttpRequest(std::string_view url, HttpRequestOptions& options) {
  CallBudget budget{MonotonicMilliseconds() + options.timeLimitMs};
  std::string currentUrl(url);
  // Where the Cookie line this engine added begins, so that a follow-up replaces it.
  std::size_t cookieLineAt = text::Text::npos;
  while (true) {
    const std::string transportUrl = TransportUrl(currentUrl);
    if (transportUrl.empty()) {
      options.outcome = TransferOutcome::kNoAnswer;
      return {};
    }
    const text::Text agent = ChooseAgent(options.extraHeaders);

    if (cookieLineAt != text::Text::npos) options.extraHeaders.resize(cookieLineAt);
    cookieLineAt = text::Text::npos;
    AddDefaultHeaders(options.extraHeaders, currentUrl);
    if (options.cookies && !options.cookies->empty()) {
      cookieLineAt = options.extraHeaders.size();
      options.extraHeaders += kCookieLine;
      options.extraHeaders += *options.cookies;
    }
    if (options.method != 0 && options.postBytes.empty()) options.postBytes = options.postText;

    Transfer transfer = TransportReadsHost(transportUrl, UrlHost(currentUrl, false))
                            ? Exchange(transportUrl, agent, options, budget)
                            : Transfer{};
    options.location.clear();
    options.receivedCookies.clear();
    options.outcome = transfer.outcome;
    // A redirect's answer is no answer when the hop after it fails.
    if (!transfer.ok) {
      options.rawHeaders.clear();
      return {};
    }

    options.rawHeaders = std::move(transfer.headers.lines);
    bool hasLocation = false;
    for (const text::Text& line : text::Split(options.rawHeaders, kLineEnd)) {
      if (text::Find(line, kLocationMarker) != text::kNotFound) {
        options.location = HeaderValue(line);
        hasLocation = true;
      }
      if (text::Find(line, kSetCookieMarker) != text::kNotFound) {
        const text::Text pair = CookiePairOf(line);
        if (pair.empty()) continue;
        options.receivedCookies += pair;
        options.receivedCookies += kPairJoin;
      }
    }
    if (!options.receivedCookies.empty()) {
      options.receivedCookies.resize(options.receivedCookies.size() - kPairJoin.size());
    }
    if (options.cookies) MergeCookies(*options.cookies, options.receivedCookies);
    const bool hasTarget = hasLocation && !options.location.empty();
    if (options.location.empty()) options.location = options.rawHeaders;

    const bool moved =
        text::TextBetween(options.rawHeaders, kStatusLeft, kStatusRight) == kMovedStatus;
    if (!moved || !hasTarget || budget.redirectsLeft <= 0) return transfer.body;
    --budget.redirectsLeft;
    currentUrl = options.location + UrlPath(currentUrl);
    options.location.clear();
    if (!options.cookies) options.cookies.emplace();
    if (!options.proxy) options.proxy.emplace();
  }
}

std::string HttpRequest(std::string_view url) {
  HttpRequestOptions options;
  return HttpRequest(url, options);
}

}  // namespace net

// The URL and cookie rules: a URL put together from a scheme, a host and a path gives those
// parts back, any URL gives a host without port, slash or capitals and a path that ends it,
// and a cookie merge leaves no spaces, no deleted cookie and no repeated pair.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "net/cookies.h"
#include "net/url.h"
#include "plain_search.h"
#include "text/edit.h"
#include "text/search.h"

namespace {

constexpr std::string_view kSchemes[] = {"http://", "https://", "HTTP://", "HtTpS://", ""};

// Host and path bytes from alphabets that hold the scheme's own letters.
std::string Mapped(std::string_view bytes, std::string_view alphabet) {
  std::string out;
  for (char c : bytes)
    out += alphabet[static_cast<unsigned char>(c) % alphabet.size()];
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s)
    c = fuzz::FoldAscii(c);
  return s;
}

void CheckBuiltUrl(fuzz::Input& input) {
  const std::string_view scheme = kSchemes[input.Byte() % std::size(kSchemes)];
  std::string host = Mapped(input.Piece(6), "hHtpsS.-1");
  const bool withPort = input.Flag();
  const int port = input.Byte();
  const std::string path = "/" + Mapped(input.Piece(10), "hHtps/:?=&.\xD6\xD0");
  std::string url(scheme);
  url += host;
  if (withPort) url += ":" + std::to_string(port);
  url += path;
  // Without a scheme the first "http://" in the path would be taken for it, and an empty
  // host leaves nothing to tell the path from.
  if (scheme.empty() && (host.empty() || fuzz::PlainFind(url, "http://", 1, true) != -1)) return;
  FUZZ_CHECK(net::UrlHost(url, false) == Lower(host));
  FUZZ_CHECK(net::UrlPath(url) == path);
  if (withPort) FUZZ_CHECK(net::UrlPort(url) == port);
  if (withPort) FUZZ_CHECK(net::UrlHost(url, true) == Lower(host) + ":" + std::to_string(port));
}

void CheckAnyUrl(const std::string& url) {
  const std::string host = net::UrlHost(url, false);
  // Searches step over two-byte characters, so a ":" or "/" may only stand as a trail byte.
  FUZZ_CHECK(fuzz::PlainFind(host, ":") == -1 && fuzz::PlainFind(host, "/") == -1);
  FUZZ_CHECK(Lower(host) == host);
  FUZZ_CHECK(net::UrlHost(url, true).starts_with(host));
  FUZZ_CHECK(net::UrlPort(url) >= 0);
  const std::string path = net::UrlPath(url);
  FUZZ_CHECK(path.starts_with("/"));
  FUZZ_CHECK(path == "/" || url.ends_with(path));
  const std::string escaped = net::PercentEscape(url, net::EscapedBytes::kAlsoHighBytes);
  for (char c : escaped) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte > 0x20 && byte < 0x7F);
  }
  FUZZ_CHECK(net::HeaderValue(url) ==
             (url.find(':') == std::string::npos ? "" : text::Trim(url.substr(url.find(':') + 1))));
}

std::vector<std::string> Pairs(const std::string& list, std::string_view separator) {
  return fuzz::PlainSplit(list, separator);
}

void CheckCookies(fuzz::Input& input) {
  static constexpr std::string_view kAlphabet = "ab= ;d1";
  std::string cookies = Mapped(input.Piece(40), "ab=; 1");
  std::string received = Mapped(input.Piece(40), "ab=; 2");
  if (input.Flag()) received += "; " + Mapped(input.Piece(8), kAlphabet) + "=deleted";
  const std::string oldCookies = text::RemoveSpaces(cookies);
  const std::string oldReceived = text::RemoveSpaces(received);
  const std::string merged = net::MergeCookies(cookies, received);
  FUZZ_CHECK(cookies == merged && received == oldReceived);
  FUZZ_CHECK(text::RemoveSpaces(text::ReplaceAll(merged, "; ", ";")) ==
             text::ReplaceAll(merged, "; ", ";"));
  const std::vector<std::string> members = Pairs(merged, "; ");
  const std::set<std::string> distinct(members.begin(), members.end());
  FUZZ_CHECK(distinct.size() == members.size());
  const std::vector<std::string> fromReceived = Pairs(oldReceived, ";");
  const std::vector<std::string> fromCookies = Pairs(oldCookies, ";");
  for (const std::string& member : members) {
    FUZZ_CHECK(!member.ends_with("=deleted"));
    FUZZ_CHECK(net::IndexOfText(fromReceived, member) != -1 ||
               net::IndexOfText(fromCookies, member) != -1);
  }
  const std::string joined = net::JoinDistinct(Mapped(input.Rest(), "ab,"), ",");
  const std::vector<std::string> kept = Pairs(joined, ",");
  FUZZ_CHECK(std::set<std::string>(kept.begin(), kept.end()).size() == kept.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  switch (input.Byte() % 3) {
    case 0:
      CheckBuiltUrl(input);
      break;
    case 1:
      CheckAnyUrl(input.Rest().substr(0, 300));
      break;
    default:
      CheckCookies(input);
  }
  return 0;
}

#include "net/desktop_proxy.h"

#include <cstdlib>

namespace net {
namespace {

bool IsHttps(std::string_view url) {
  constexpr std::string_view kHttps = "https:";
  if (url.size() < kHttps.size()) return false;
  for (std::size_t i = 0; i < kHttps.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != kHttps[i]) return false;
  }
  return true;
}

// The lower-case name first, then the upper-case one.
std::string Variable(const EnvironmentReader& environment, const char* lower, const char* upper) {
  for (const char* name : {lower, upper}) {
    const char* value = environment(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

DesktopProxy DesktopProxyFor(std::string_view url, const EnvironmentReader& environment) {
  DesktopProxy result;
  result.proxy = IsHttps(url) ? Variable(environment, "https_proxy", "HTTPS_PROXY")
                              : Variable(environment, "http_proxy", "HTTP_PROXY");
  if (result.proxy.empty()) result.proxy = Variable(environment, "all_proxy", "ALL_PROXY");
  result.noProxy = Variable(environment, "no_proxy", "NO_PROXY");
  return result;
}

DesktopProxy DesktopProxyFor(std::string_view url) {
  return DesktopProxyFor(url, [](const char* name) { return std::getenv(name); });
}

void UseDesktopProxy(CURL* handle, std::string_view url) {
  const DesktopProxy chosen = DesktopProxyFor(url);
  // Both are set every time, so that the transport reads nothing from the environment itself
  // (it would skip HTTP_PROXY) and the two choices cannot disagree.
  curl_easy_setopt(handle, CURLOPT_PROXY, chosen.proxy.c_str());
  curl_easy_setopt(handle, CURLOPT_NOPROXY, chosen.noProxy.c_str());
}

}  // namespace net

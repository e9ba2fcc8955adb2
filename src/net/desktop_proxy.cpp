#include "net/desktop_proxy.h"

#include <cstdlib>

#include "text/search.h"

namespace net {
namespace {

constexpr std::string_view kHttpsScheme = "https:";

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
  result.proxy = text::StartsWithIgnoringCase(url, kHttpsScheme)
                     ? Variable(environment, "https_proxy", "HTTPS_PROXY")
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

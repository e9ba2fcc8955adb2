#pragma once

#include <curl/curl.h>

#include <functional>
#include <string>
#include <string_view>

namespace net {

// The proxy the desktop names for a transfer, as Linux programs read it from the
// environment: `http_proxy` for http addresses and `https_proxy` for https ones, else
// `all_proxy`; each in lower case first, then in upper case; an empty value counts as unset.
// `no_proxy` (or `NO_PROXY`) lists the hosts reached directly: names with their subdomains,
// addresses, "*" for all.
struct DesktopProxy {
  std::string proxy;    // empty: a direct connection
  std::string noProxy;  // the hosts that bypass it, as the variable gives them
};

// Reads one environment variable; null when it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

DesktopProxy DesktopProxyFor(std::string_view url, const EnvironmentReader& environment);
DesktopProxy DesktopProxyFor(std::string_view url);

// Sets the transfer of `url` to go through the desktop's proxy. A redirect the transport
// follows by itself keeps the proxy chosen for the first address; the bypass list is checked
// for every host.
void UseDesktopProxy(CURL* handle, std::string_view url);

}  // namespace net

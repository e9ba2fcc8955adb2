/*
 * Checks how the proxy is chosen from the environment and that every transfer follows that choice.
 * One table test gives DesktopProxyFor a lookup function instead of the real environment, case by
 * case. The other tests set real environment variables through ProxyEnvironment, which clears them
 * all first and restores them afterwards. They then point them at RawHttpServer proxies built by
 * Proxy() and read back which server saw each request and with what request line.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "net/desktop_proxy.h"
#include "net/http_request.h"
#include "net/page_fetch.h"
#include "raw_http_server.h"

namespace {

using testing_support::HttpResponse;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

// ProxyEnvironment saves and restores these by position, so the index of each name is what ties a
// saved value back to it.
constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

TEST(DesktopProxyTest, ChosenAsLinuxProgramsChooseIt) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    const char* label;
    Environment environment;
    const char* url;
    const char* proxy;
    const char* noProxy;
  };
  const Case cases[] = {
      {"none", {}, "http://a.example/", "", ""},
      {"http", {{"http_proxy", "http://p:1"}}, "http://a.example/", "http://p:1", ""},
      {"upper-case http", {{"HTTP_PROXY", "http://P:2"}}, "http://a.example/", "http://P:2", ""},
      {"lower case first",
       {{"http_proxy", "http://p:1"}, {"HTTP_PROXY", "http://P:2"}},
       "http://a.example/",
       "http://p:1",
       ""},
      {"an empty one counts as unset",
       {{"http_proxy", ""}, {"HTTP_PROXY", "http://P:2"}},
       "http://a.example/",
       "http://P:2",
       ""},
      {"https uses its own", {{"http_proxy", "http://p:1"}}, "https://a.example/", "", ""},
      {"https", {{"HTTPS_PROXY", "http://s:3"}}, "HTTPS://a.example/", "http://s:3", ""},
      {"all for the rest",
       {{"https_proxy", "http://s:3"}, {"ALL_PROXY", "socks5://all:4"}},
       "http://a.example/",
       "socks5://all:4",
       ""},
      {"the scheme's before all",
       {{"all_proxy", "http://all:4"}, {"https_proxy", "http://s:3"}},
       "https://a.example/",
       "http://s:3",
       ""},
      {"bypass list",
       {{"http_proxy", "http://p:1"}, {"NO_PROXY", "localhost,.example"}},
       "http://a.example/",
       "http://p:1",
       "localhost,.example"},
      {"lower-case bypass first",
       {{"no_proxy", "*"}, {"NO_PROXY", "localhost"}},
       "http://a.example/",
       "",
       "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const net::DesktopProxy chosen =
        net::DesktopProxyFor(c.url, [&c](const char* name) -> const char* {
          const auto found = c.environment.find(name);
          return found == c.environment.end() ? nullptr : found->second.c_str();
        });
    EXPECT_EQ(chosen.proxy, c.proxy);
    EXPECT_EQ(chosen.noProxy, c.noProxy);
  }
}

// Sets proxy variables for one test and puts every one back as it was.
class ProxyEnvironment {
 public:
  // Every variable is saved and then unset, so a test starts with no proxy settings whatever the
  // environment of the test run holds.
  ProxyEnvironment() {
    for (const char* name : kProxyVariables) {
      const char* value = ::getenv(name);
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  // Restores by index into kProxyVariables: a variable that was set gets its old value back, and
  // one that was unset is unset again, undoing whatever Set() did.
  ~ProxyEnvironment() {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kProxyVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kProxyVariables[i]);
      }
    }
  }
  // Passing 1 as the third argument overwrites any value set earlier in the same test.
  void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

 private:
  std::vector<std::optional<std::string>> saved_;
};

// A small forward proxy on 127.0.0.1: it answers every request itself, saying which address
// it was asked for, and refuses tunnels.
RawHttpServer Proxy() {
  return RawHttpServer([](const RecordedRequest& request) -> std::optional<std::string> {
    // A 403 to CONNECT makes every https tunnel through this proxy fail, after the CONNECT line
    // has been recorded.
    if (request.RequestLine().starts_with("CONNECT "))
      return std::string("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    // The echoed request line shows the absolute address a client sends to a forward proxy, so a
    // test can tell that the proxy carried the call.
    return HttpResponse("HTTP/1.1 200 OK", "", "via proxy: " + request.RequestLine());
  });
}

TEST(DesktopProxyTest, EveryTransferGoesThroughTheProxyTheEnvironmentNames) {
  // Each of the four names alone must send plain http through the proxy. The page fetch's request
  // line ends in HTTP/1.0 and the request engine's in HTTP/1.1, and together they make the two
  // recorded requests.
  for (const char* variable : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    SCOPED_TRACE(variable);
    // Made anew in each pass, so one variable's setting is undone before the next is tried.
    ProxyEnvironment environment;
    RawHttpServer proxy = Proxy();
    environment.Set(variable, proxy.Url());

    EXPECT_EQ(net::FetchBody("http://catalogue.example/GvodHtml/15.html"),
              "via proxy: GET http://catalogue.example/GvodHtml/15.html HTTP/1.0");
    EXPECT_EQ(net::HttpRequest("http://bbs.example/member.php?x=1"),
              "via proxy: GET http://bbs.example/member.php?x=1 HTTP/1.1");
    EXPECT_EQ(proxy.Requests().size(), 2u);
  }
}

TEST(DesktopProxyTest, HttpsGoesThroughATunnelOfTheHttpsProxy) {
  ProxyEnvironment environment;
  RawHttpServer proxy = Proxy();
  RawHttpServer other = Proxy();
  environment.Set("HTTPS_PROXY", proxy.Url());
  // http_proxy names a second proxy so the test can show that https addresses never use it.
  environment.Set("http_proxy", other.Url());

  // The proxy refuses the tunnel, so the fetches fail; what counts is whom they asked.
  EXPECT_EQ(net::FetchBody("https://secure.example/page"), "");
  EXPECT_EQ(net::HttpRequest("https://secure.example/login"), "");
  const std::vector<RecordedRequest> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& request : requests)
    EXPECT_EQ(request.RequestLine().rfind("CONNECT secure.example:443 HTTP/1.", 0), 0u);
  EXPECT_TRUE(other.Requests().empty());
}

TEST(DesktopProxyTest, HostsOfTheBypassListAndACallersOwnProxyGoElsewhere) {
  for (const char* bypass : {"no_proxy", "NO_PROXY"}) {
    SCOPED_TRACE(bypass);
    ProxyEnvironment environment;
    RawHttpServer proxy = Proxy();
    RawHttpServer site(
        [](const RecordedRequest&) { return HttpResponse("HTTP/1.1 200 OK", "", "direct"); });
    environment.Set("http_proxy", proxy.Url());
    environment.Set(bypass, "localhost,127.0.0.1");

    EXPECT_EQ(net::FetchBody(site.Url("/page")), "direct");
    EXPECT_EQ(net::HttpRequest(site.Url("/login")), "direct");
    EXPECT_TRUE(proxy.Requests().empty());
    EXPECT_EQ(site.Requests().size(), 2u);
  }

  // A proxy the caller names carries the call, whatever the desktop says.
  ProxyEnvironment environment;
  RawHttpServer desktop = Proxy();
  RawHttpServer own = Proxy();
  environment.Set("http_proxy", desktop.Url());
  net::HttpRequestOptions options;
  // A proxy set in the options takes priority over http_proxy, so only the own proxy records a
  // request.
  options.proxy = "127.0.0.1:" + std::to_string(own.port());
  EXPECT_EQ(net::HttpRequest("http://bbs.example/", options),
            "via proxy: GET http://bbs.example/ HTTP/1.1");
  EXPECT_TRUE(desktop.Requests().empty());
}

}  // namespace

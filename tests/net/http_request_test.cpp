/*
 * Drives the request engine against raw and library-based local servers. It checks what goes out
 * on the wire and what comes back in the options: the default headers and their order, cookies in
 * their three modes, response header parsing, redirects by status and by who follows them, the
 * shared redirect bound and time limit, the body bound, proxies, TLS, and URLs that reach no
 * server. RawHttpServer records each request's head and body and replies with a scripted answer,
 * so tests compare exact bytes. Each test starts with the shared cookie store cleared.
 */
#include "net/http_request.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include <string>
#include <thread>
#include <vector>

#include "net/constants.h"
#include "net/curl_session.h"
#include "raw_http_server.h"
#include "support/local_http_server.h"

namespace {

using testing_support::HttpResponse;
using LocalServer = testing_support::LocalHttpServer;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

// The defaults the engine appends after the Referer line, in this order and each preceded by CRLF;
// expected header texts below are built from it.
constexpr char kDefaultLines[] =
    "\r\nAccept: */*\r\nAccept-Language: zh-cn"
    "\r\nContent-Type: application/x-www-form-urlencoded";

// A responder that ignores the request and always sends the same status line, extra header lines
// and body.
RawHttpServer::Responder Answer(std::string statusLine, std::string headerLines = "",
                                std::string body = "body") {
  return [=](const RecordedRequest&) { return HttpResponse(statusLine, headerLines, body); };
}

class HttpRequestTest : public testing::Test {
 protected:
  // The cookie store is shared across calls, so without clearing it a Set-Cookie from one test
  // would be sent by the next.
  void SetUp() override { net::ClearSharedCookies(); }
};

TEST_F(HttpRequestTest, SendsDefaultHeadersInOrderAndReportsThem) {
  RawHttpServer server(Answer("HTTP/1.1 200 OK", "X-Server: raw\r\n", "hello"));
  // The path goes out as given, dot segments included.
  const std::string url = server.Url("/a/../b/./c?d=1");
  net::HttpRequestOptions options;

  EXPECT_EQ(net::HttpRequest(url, options), "hello");

  // The Referer defaults to the request URL itself and comes before the default lines;
  // options.extraHeaders is rewritten to hold exactly the header text that was sent.
  const std::string sentHeaders = "Referer: " + url + kDefaultLines;
  EXPECT_EQ(options.extraHeaders, sentHeaders);
  ASSERT_EQ(server.Requests().size(), 1u);
  // Wire order: request line, Host, User-Agent, then the header text, then the blank line.
  EXPECT_EQ(server.Requests()[0].head,
            "GET /a/../b/./c?d=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                "\r\nUser-Agent: " + std::string(net::kDefaultUserAgent) + "\r\n" + sentHeaders +
                "\r\n\r\n");
  // The raw headers include the Content-Length line the server sent for the five-byte body, ahead
  // of its own extra line.
  const std::string raw = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Server: raw\r\n\r\n";
  EXPECT_EQ(options.rawHeaders, raw);
  // With no Location or Content-Location in the answer, location receives the whole raw header
  // text.
  EXPECT_EQ(options.location, raw);
  EXPECT_EQ(options.receivedCookies, "");
}

TEST_F(HttpRequestTest, CallerHeadersDecideWhichDefaultsAreAdded) {
  struct Case {
    std::string extraHeaders;
    std::string sentAfter;  // the header text after the call, with {url} for the URL
    std::string agentLine;  // the one User-Agent line the server must see
  };
  const std::string defaultAgent = "User-Agent: " + std::string(net::kDefaultUserAgent);
  const Case cases[] = {
      // Default searches are exact-case: "accept:" does not stop "Accept: */*".
      {"accept: text/html", "accept: text/html\r\nReferer: {url}" + std::string(kDefaultLines),
       defaultAgent},
      // The agent search ignores case; the caller's line is what goes out.
      {"user-agent:  Probe/1.0 \r\nReferer: http://elsewhere/",
       "user-agent:  Probe/1.0 \r\nReferer: http://elsewhere/" + std::string(kDefaultLines),
       "user-agent:  Probe/1.0 "},
      {"Accept: text/plain\r\nAccept-Language: en\r\nContent-Type: text/xml\r\nReferer: r",
       "Accept: text/plain\r\nAccept-Language: en\r\nContent-Type: text/xml\r\nReferer: r",
       defaultAgent},
  };
  RawHttpServer server(Answer("HTTP/1.1 200 OK"));
  const std::string url = server.Url("/h");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extraHeaders);
    net::HttpRequestOptions options;
    options.extraHeaders = c.extraHeaders;
    net::HttpRequest(url, options);
    std::string expected = c.sentAfter;
    // 5 is the length of "{url}", the placeholder being replaced.
    if (const auto at = expected.find("{url}"); at != std::string::npos) {
      expected.replace(at, 5, url);
    }
    EXPECT_EQ(options.extraHeaders, expected);
    const RecordedRequest sent = server.Requests().back();
    // The expected header text must appear as whole lines in the head the server received.
    EXPECT_NE(sent.head.find("\r\n" + expected + "\r\n"), std::string::npos) << sent.head;
    // Exactly one User-Agent line goes out, whether the caller or the engine supplied it.
    EXPECT_EQ(sent.HeaderLines("User-Agent"), std::vector<std::string>{c.agentLine});
  }
}

TEST_F(HttpRequestTest, CookiesOmittedSuppliedEmptyAndSupplied) {
  LocalServer local;
  std::vector<std::string> seenCookies;
  local.server().Get("/set", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "sid=abc; path=/");
    response.headers.emplace("Set-Cookie", "uid=7; path=/");
    response.set_content("set", "text/plain");
  });
  local.server().Get("/echo", [&](const httplib::Request& request, httplib::Response& response) {
    seenCookies.push_back(request.has_header("Cookie") ? request.get_header_value("Cookie")
                                                       : "(none)");
    response.set_content("echo", "text/plain");
  });

  // Omitted: the transport's own store keeps and sends them.
  net::HttpRequestOptions omitted;
  // With options.cookies unset, the engine reports what the response set, joined with "; ", and
  // leaves options.cookies unset.
  net::HttpRequest(local.Url("/set"), omitted);
  EXPECT_EQ(omitted.receivedCookies, "sid=abc; uid=7");
  EXPECT_FALSE(omitted.cookies.has_value());
  // A later call with no options sends those cookies from the store.
  net::HttpRequest(local.Url("/echo"));
  ASSERT_EQ(seenCookies.size(), 1u);
  EXPECT_NE(seenCookies[0].find("sid=abc"), std::string::npos);
  EXPECT_NE(seenCookies[0].find("uid=7"), std::string::npos);

  // Supplied but empty: no Cookie line, and the store is left alone.
  net::HttpRequestOptions empty;
  // An empty supplied value suppresses the Cookie header even though the store still holds sid and
  // uid from above.
  empty.cookies = "";
  net::HttpRequest(local.Url("/echo"), empty);
  EXPECT_EQ(seenCookies.back(), "(none)");
  EXPECT_EQ(empty.cookies, "");

  // Supplied: sent as given, merged with what the response set, never stored.
  net::ClearSharedCookies();
  net::HttpRequestOptions supplied;
  supplied.cookies = "a=1; sid=old";
  net::HttpRequest(local.Url("/echo"), supplied);
  EXPECT_EQ(seenCookies.back(), "a=1; sid=old");
  net::HttpRequest(local.Url("/set"), supplied);
  // In this mode the received cookies are joined with ";" and no space, unlike the store mode
  // above.
  EXPECT_EQ(supplied.receivedCookies, "sid=abc;uid=7");
  // Worked merge: the response's sid=abc and uid=7 come first, they replace the supplied sid=old,
  // and a=1 is kept at the end.
  EXPECT_EQ(supplied.cookies, "sid=abc; uid=7; a=1");
  // The header text holds what was sent: the cookies before the merge.
  EXPECT_NE(supplied.extraHeaders.find("\r\nCookie: a=1; sid=old"), std::string::npos);
  // A plain call now sends no cookie: the supplied and merged values never reached the store,
  // which was cleared above.
  net::HttpRequest(local.Url("/echo"));
  EXPECT_EQ(seenCookies.back(), "(none)");
}

TEST_F(HttpRequestTest, ResponseHeaderLinesGiveCookiesAndLocation) {
  struct Case {
    std::string headerLines;
    std::string receivedCookies;
    std::string location;  // empty: the raw header text
  };
  // Cookies are reported as name=value only, without attributes, in the order received; when both
  // appear, the later Content-Location value is what location reports.
  const Case cases[] = {
      {"Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n", "a=1; b=2", ""},
      // A cookie without attributes still counts.
      {"Set-Cookie: solo=1\r\n", "solo=1", ""},
      {"Content-Location: /c\r\n", "", "/c"},
      {"Location: http://one/\r\nX: y\r\nContent-Location: /two\r\n", "", "/two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headerLines);
    RawHttpServer server(Answer("HTTP/1.1 200 OK", c.headerLines));
    net::HttpRequestOptions options;
    net::HttpRequest(server.Url("/"), options);
    EXPECT_EQ(options.receivedCookies, c.receivedCookies);
    // An empty expectation means the whole raw header text, as when no location header is present.
    EXPECT_EQ(options.location, c.location.empty() ? options.rawHeaders : c.location);
  }
}

TEST_F(HttpRequestTest, KeepsResponseHeadersOfAnyLength) {
  // A single 9000-byte header value, with a Location line after it that must still be found.
  const std::string longValue(9000, 'v');
  RawHttpServer server(
      Answer("HTTP/1.1 200 OK", "X-Long: " + longValue + "\r\nLocation: /after\r\n", "ok"));
  net::HttpRequestOptions options;
  EXPECT_EQ(net::HttpRequest(server.Url("/"), options), "ok");
  EXPECT_NE(options.rawHeaders.find(longValue + "\r\n"), std::string::npos);
  EXPECT_EQ(options.location, "/after");
}

TEST_F(HttpRequestTest, RedirectsByStatus) {
  struct Case {
    std::string statusLine;
    bool noAutoRedirect;
    std::string body;
    std::string targetPath;  // what the target server is asked for; empty: not asked
  };
  const Case cases[] = {
      // The engine follows a 301 "Moved" itself and appends the current path.
      {"HTTP/1.1 301 Moved Permanently", true, "target", "/p/q?x=1"},
      {"HTTP/1.1 301 moved", true, "target", "/p/q?x=1"},
      // Other redirects are left to the transport, which follows Location as given.
      {"HTTP/1.1 302 Found", true, "first", ""},
      {"HTTP/1.1 301 Relocated", true, "first", ""},
      {"HTTP/1.1 302 Found", false, "target", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine);
    RawHttpServer target(Answer("HTTP/1.1 200 OK", "", "target"));
    // The first server redirects to the target's root, so a follow-up asking for "/p/q?x=1" shows
    // the engine reused the original path instead of the Location's.
    RawHttpServer first(Answer(c.statusLine, "Location: " + target.Url() + "\r\n", "first"));
    net::HttpRequestOptions options;
    options.noAutoRedirect = c.noAutoRedirect;
    // When nobody follows the redirect, the first server's own body is the result.
    EXPECT_EQ(net::HttpRequest(first.Url("/p/q?x=1"), options), c.body);
    const auto asked = target.Requests();
    if (c.targetPath.empty()) {
      EXPECT_TRUE(asked.empty());
    } else {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].RequestLine(), "GET " + c.targetPath + " HTTP/1.1");
    }
  }
}

TEST_F(HttpRequestTest, MovedFollowUpRepeatsTheRequestWithOneMergedCookieLine) {
  RawHttpServer target(Answer("HTTP/1.1 200 OK", "Set-Cookie: c=3; path=/\r\n", "done"));
  RawHttpServer first(Answer("HTTP/1.1 301 Moved Permanently",
                             "Location: " + target.Url() + "\r\nSet-Cookie: b=2; path=/\r\n"));
  const std::string url = first.Url("/login?go=1");
  net::HttpRequestOptions options;
  // Method 1 sends POST, as MethodAndBody shows.
  options.method = 1;
  options.postText = "user=x&pass=y";
  options.cookies = "a=1";
  options.noAutoRedirect = true;

  EXPECT_EQ(net::HttpRequest(url, options), "done");

  ASSERT_EQ(target.Requests().size(), 1u);
  const RecordedRequest followUp = target.Requests()[0];
  // The follow-up repeats the first request's method, path and body.
  EXPECT_EQ(followUp.RequestLine(), "POST /login?go=1 HTTP/1.1");
  EXPECT_EQ(followUp.body, "user=x&pass=y");
  // The Referer stays the original URL.
  EXPECT_EQ(followUp.HeaderLines("Referer"), std::vector<std::string>{"Referer: " + url});
  // b=2 from the 301 answer is merged ahead of the supplied a=1 into a single Cookie line.
  EXPECT_EQ(followUp.HeaderLines("Cookie"), std::vector<std::string>{"Cookie: b=2; a=1"});
  // The final answer's c=3 goes in front of the merged cookies, while receivedCookies reports only
  // the last answer's cookies.
  EXPECT_EQ(options.cookies, "c=3; b=2; a=1");
  EXPECT_EQ(options.receivedCookies, "c=3");
  // extraHeaders holds the follow-up's header text, Cookie line included.
  EXPECT_EQ(options.extraHeaders, "Referer: " + url + kDefaultLines + "\r\nCookie: b=2; a=1");
  EXPECT_EQ(options.location, options.rawHeaders);
}

TEST_F(HttpRequestTest, RedirectLoopsStopAtOneBoundPerCall) {
  struct Case {
    std::string statusLine;
    bool noAutoRedirect;
  };
  // The transport's redirects and the engine's own follow-ups count against the same bound:
  // a "301 Moved" loop the transport may follow must not be followed again by the engine.
  const Case cases[] = {
      {"HTTP/1.1 301 Moved Permanently", false},
      {"HTTP/1.1 301 Moved Permanently", true},
      {"HTTP/1.1 302 Found", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine + (c.noAutoRedirect ? " engine" : " transport"));
    // The server's URL is only known after it is built, so the responder reads it through a
    // pointer set right after construction.
    RawHttpServer* self = nullptr;
    RawHttpServer server([&self, &c](const RecordedRequest&) {
      return HttpResponse(c.statusLine, "Location: " + self->Url() + "\r\n", "loop");
    });
    self = &server;
    net::HttpRequestOptions options;
    options.noAutoRedirect = c.noAutoRedirect;

    EXPECT_EQ(net::HttpRequest(server.Url("/again"), options), "loop");
    // One initial request plus kMaxRedirects follow-ups, whichever side follows; the last looping
    // answer's body is the result.
    EXPECT_EQ(server.Requests().size(), 1u + net::kMaxRedirects);
  }
}

TEST_F(HttpRequestTest, MovedLoopGivesTheLastAnswerWithEveryParameterSupplied) {
  RawHttpServer* self = nullptr;
  RawHttpServer server([&self](const RecordedRequest&) {
    return HttpResponse("HTTP/1.1 301 Moved Permanently", "Location: " + self->Url() + "\r\n",
                        "loop");
  });
  self = &server;
  net::HttpRequestOptions options;
  options.noAutoRedirect = true;

  EXPECT_EQ(net::HttpRequest(server.Url("/again"), options), "loop");
  // location holds the last answer's Location target, and cookies, unset on entry, ends as empty
  // text.
  EXPECT_EQ(options.location, server.Url());
  EXPECT_EQ(options.cookies, "");
}

TEST_F(HttpRequestTest, OneTimeLimitCoversTheCallWithAllItsRedirects) {
  EXPECT_EQ(net::HttpRequestOptions{}.timeLimitMs, 60'000);
  // Three hops of 1.5 s each, every one well within the limit on its own: a redirect the
  // transport follows, a "301 Moved" the engine follows, and the final answer.
  constexpr auto kHopDelay = std::chrono::milliseconds(1500);
  // Wraps a fixed response in a responder that sleeps before answering.
  const auto slowly = [kHopDelay](std::string response) {
    return [kHopDelay, response](const RecordedRequest&) {
      std::this_thread::sleep_for(kHopDelay);
      return std::optional<std::string>(response);
    };
  };
  // Built back to front, since each server's Location needs the next server's URL.
  RawHttpServer last(slowly(HttpResponse("HTTP/1.1 200 OK", "", "late")));
  RawHttpServer moved(slowly(
      HttpResponse("HTTP/1.1 301 Moved Permanently", "Location: " + last.Url() + "\r\n", "")));
  RawHttpServer found(
      slowly(HttpResponse("HTTP/1.1 302 Found", "Location: " + moved.Url("/p") + "\r\n", "")));
  net::HttpRequestOptions options;
  // 3.5 s lets two hops finish and runs out during the third, while the three together take 3 ×
  // 1.5 = 4.5 s.
  options.timeLimitMs = 3500;

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(net::HttpRequest(found.Url("/p"), options), "");
  const auto took = std::chrono::steady_clock::now() - start;

  // 4.2 s leaves scheduling room above the 3.5 s limit while staying below the 4.5 s the hops
  // would take.
  EXPECT_LT(took, std::chrono::milliseconds(4200));
  EXPECT_EQ(last.Requests().size(), 1u);  // asked, but out of time before it answered
  // A call that runs out of time reports no headers, even though two answers arrived before the
  // cut.
  EXPECT_EQ(options.rawHeaders, "");
  EXPECT_EQ(options.location, "");
}

TEST_F(HttpRequestTest, RedirectToADeadPortGivesNoAnswerAtAll) {
  // A port nothing listens on, so the redirect's target refuses the connection.
  const std::string dead = "http://127.0.0.1:" + std::to_string(testing_support::UnusedPort());
  struct Case {
    std::string statusLine;
    bool noAutoRedirect;  // who follows it: the transport, or the engine
  };
  const Case cases[] = {
      {"HTTP/1.1 302 Found", false},
      {"HTTP/1.1 301 Moved Permanently", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine);
    RawHttpServer first(
        Answer(c.statusLine, "Location: " + dead + "/\r\nSet-Cookie: sid=1; path=/\r\n", "moving"));
    net::HttpRequestOptions options;
    options.noAutoRedirect = c.noAutoRedirect;
    // Stale values show that the failed call clears these fields.
    options.location = "stale";
    options.rawHeaders = "stale";

    EXPECT_EQ(net::HttpRequest(first.Url("/"), options), "");
    EXPECT_EQ(first.Requests().size(), 1u);
    EXPECT_EQ(options.rawHeaders, "");
    EXPECT_EQ(options.location, "");
    // The redirect's cookies are not reported either, since no final answer arrived.
    EXPECT_EQ(options.receivedCookies, "");
  }
}

TEST_F(HttpRequestTest, EmptyHeaderValuesAreSentAsWritten) {
  const std::string defaultAgent = "User-Agent: " + std::string(net::kDefaultUserAgent);
  struct Case {
    std::string extraHeaders;
    std::string header;             // a header the server is asked about
    std::vector<std::string> seen;  // the lines of that header the server must see
  };
  const std::vector<Case> cases = {
      // A blank agent gives the default agent, not a request without one.
      {"User-Agent:", "User-Agent", {defaultAgent}},
      {"User-Agent:   \r\nX-Probe: 1", "User-Agent", {defaultAgent}},
      {"X-Probe: 1\r\nuser-agent:", "User-Agent", {defaultAgent}},
      // Every other line goes out, an empty value included, and still keeps the default away.
      {"Accept:", "Accept", {"Accept:"}},
      {"Referer:", "Referer", {"Referer:"}},
      {"X-Probe: 1\r\nAccept-Language:", "Accept-Language", {"Accept-Language:"}},
  };
  RawHttpServer server(Answer("HTTP/1.1 200 OK"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extraHeaders);
    net::HttpRequestOptions options;
    options.extraHeaders = c.extraHeaders;
    net::HttpRequest(server.Url("/"), options);
    const RecordedRequest sent = server.Requests().back();
    EXPECT_EQ(sent.HeaderLines(c.header), c.seen) << sent.head;
    // The X-Probe line confirms that the other lines in the same header text still go out.
    if (c.extraHeaders.find("X-Probe") != std::string::npos) {
      EXPECT_EQ(sent.HeaderLines("X-Probe"), std::vector<std::string>{"X-Probe: 1"});
    }
  }
}

TEST_F(HttpRequestTest, MethodAndBody) {
  struct Case {
    int method;
    std::string postText;
    std::string postBytes;
    std::string requestLine;
    std::string body;
  };
  const Case cases[] = {
      {0, "ignored", "", "GET / HTTP/1.1", ""},
      {1, "text", "", "POST / HTTP/1.1", "text"},
      {1, "text", std::string("by\0tes", 6), "POST / HTTP/1.1", std::string("by\0tes", 6)},
      {1, "", "", "POST / HTTP/1.1", ""},
      {2, "query=1", "", "GET / HTTP/1.1", "query=1"},
  };
  RawHttpServer server(Answer("HTTP/1.1 200 OK"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    net::HttpRequestOptions options;
    options.method = c.method;
    options.postText = c.postText;
    options.postBytes = c.postBytes;
    net::HttpRequest(server.Url("/"), options);
    const RecordedRequest sent = server.Requests().back();
    EXPECT_EQ(sent.RequestLine(), c.requestLine);
    EXPECT_EQ(sent.body, c.body);
    // Only method 0 goes out without a Content-Length line.
    EXPECT_EQ(sent.HeaderLines("Content-Length").empty(), c.method == 0);
    // After the call, postBytes holds the body that was sent, except for method 0, where it stays
    // as supplied.
    EXPECT_EQ(options.postBytes, c.method == 0 ? c.postBytes : c.body);
  }
}

TEST_F(HttpRequestTest, ASuppliedProxyCarriesTheTraffic) {
  RawHttpServer origin(Answer("HTTP/1.1 200 OK", "", "direct"));
  RawHttpServer proxy(Answer("HTTP/1.1 200 OK", "", "via proxy"));
  // The proxy address is host and port with no scheme.
  const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.port());
  net::HttpRequestOptions options;
  options.proxy = proxyAddress;

  EXPECT_EQ(net::HttpRequest(origin.Url("/x?y=1"), options), "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Through a proxy, the request line carries the absolute URL and the origin is never contacted.
  EXPECT_EQ(proxy.Requests()[0].RequestLine(), "GET " + origin.Url("/x?y=1") + " HTTP/1.1");
  EXPECT_TRUE(origin.Requests().empty());
}

// A login reply of any size would be kept in memory whole: one beyond the bound is a failed
// call, with or without a length, and one at the bound arrives whole.
TEST_F(HttpRequestTest, AReplyLongerThanTheBodyBoundIsAFailedCall) {
  // A body of exactly kMaxBodyBytes must arrive whole, and one more byte fails the call.
  const std::string atBound(net::kMaxBodyBytes, 'a');
  const std::string beyond(net::kMaxBodyBytes + 1, 'b');
  RawHttpServer withLength([&](const RecordedRequest& request) {
    return HttpResponse("HTTP/1.1 200 OK", "",
                        request.RequestLine().starts_with("GET /beyond") ? beyond : atBound);
  });
  // Without a length, the size is only known while reading until the server closes.
  RawHttpServer withoutLength([&](const RecordedRequest&) -> std::optional<std::string> {
    return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + beyond;
  });
  EXPECT_EQ(net::HttpRequest(withLength.Url("/at")).size(), net::kMaxBodyBytes);
  net::HttpRequestOptions options;
  EXPECT_EQ(net::HttpRequest(withLength.Url("/beyond"), options), "");
  // A body over the bound also clears the raw headers, as a call with no answer does.
  EXPECT_EQ(options.rawHeaders, "");
  EXPECT_EQ(net::HttpRequest(withoutLength.Url("/")), "");
}

TEST_F(HttpRequestTest, HttpsUrlsSpeakTls) {
  RawHttpServer server(Answer("HTTP/1.1 200 OK"));
  const std::string address = "127.0.0.1:" + std::to_string(server.port()) + "/";
  // The scheme is matched regardless of case.
  for (const std::string& url : {"HTTPS://" + address, "http://" + address}) {
    SCOPED_TRACE(url);
    net::HttpRequestOptions options;
    // The TLS attempt waits out its limit; the plain request gets room on a loaded machine.
    options.timeLimitMs = url.starts_with("HTTPS") ? 300 : 3000;
    net::HttpRequest(url, options);
  }
  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 2u);
  // A TLS handshake record begins with the byte 0x16; plain HTTP with the verb.
  EXPECT_EQ(received[0].head.substr(0, 1), "\x16");
  EXPECT_EQ(received[1].RequestLine(), "GET / HTTP/1.1");
}

TEST_F(HttpRequestTest, NothingReceivedLeavesHeadersLocationAndBodyEmpty) {
  // A responder returning nullopt accepts the request and sends nothing back.
  RawHttpServer silent([](const RecordedRequest&) { return std::nullopt; });
  const std::string urls[] = {
      silent.Url("/"),
      "http://127.0.0.1:" + std::to_string(testing_support::UnusedPort()) + "/",
      // The host texts "u@127.0.0.1" and "127.0.0.%31" name no server; the transport must
      // not read them as the silent server.
      "http://u@127.0.0.1:" + std::to_string(silent.port()) + "/",
      "http://127.0.0.%31:" + std::to_string(silent.port()) + "/",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    net::HttpRequestOptions options;
    options.timeLimitMs = 300;
    options.location = "stale";
    options.rawHeaders = "stale";
    options.cookies = "a=1";
    EXPECT_EQ(net::HttpRequest(url, options), "");
    EXPECT_EQ(options.rawHeaders, "");
    EXPECT_EQ(options.location, "");
    EXPECT_EQ(options.receivedCookies, "");
    // Supplied cookies survive a failed call, and the recorded header text still ends with the
    // Cookie line that was sent.
    EXPECT_EQ(options.cookies, "a=1");
    EXPECT_EQ(options.extraHeaders, "Referer: " + url + kDefaultLines + "\r\nCookie: a=1");
    EXPECT_EQ(options.outcome, net::TransferOutcome::kNoAnswer);
  }
  // Only the first URL reaches the silent server; the user-info and percent-encoded hosts never
  // connect to it.
  EXPECT_EQ(silent.Requests().size(), 1u);
}

TEST_F(HttpRequestTest, NumericHostFormsReachTheServer) {
  RawHttpServer server(Answer("HTTP/1.1 200 OK", "", "reached"));
  const std::string port = std::to_string(server.port());
  for (const std::string host : {"127.1", "2130706433", "0x7f.0.0.1"}) {
    SCOPED_TRACE(host);
    net::HttpRequestOptions options;
    options.timeLimitMs = 2000;
    EXPECT_EQ(net::HttpRequest("http://" + host + ":" + port + "/", options), "reached");
  }
}

TEST_F(HttpRequestTest, UnusableUrlChangesNothing) {
  // An empty host and port 70000, above the 65535 maximum, give URLs that cannot be requested at
  // all.
  for (const std::string url : {"http:///path", "http://127.0.0.1:70000/"}) {
    SCOPED_TRACE(url);
    net::HttpRequestOptions options;
    options.method = 1;
    options.postText = "p";
    options.extraHeaders = "X: 1";
    options.location = "kept";
    options.cookies = "a = 1";
    EXPECT_EQ(net::HttpRequest(url, options), "");
    EXPECT_EQ(options.extraHeaders, "X: 1");
    EXPECT_EQ(options.location, "kept");
    EXPECT_EQ(options.cookies, "a = 1");
    // Unlike a sent request, postText is not copied into postBytes, and no header, location or
    // cookie field is rewritten.
    EXPECT_EQ(options.postBytes, "");
  }
}

}  // namespace

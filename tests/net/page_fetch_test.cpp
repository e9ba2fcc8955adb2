/*
 * Checks the page fetcher against local servers: the exact bytes of its request, its bound on body
 * size, the cookie store it shares with the request engine, and the bodies and outcomes it reports
 * for redirects, error statuses, refused connections and silent servers. The fixture runs an
 * httplib server on its own thread for tests that need routing or cookies. RawHttpServer is used
 * where a test must see the raw request head or send a hand-written reply. Each test starts with
 * an empty shared cookie store, so cookies set by one test never reach another.
 */
#include "net/page_fetch.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>
#include <tuple>

#include "net/constants.h"
#include "net/curl_session.h"
#include "net/http_request.h"
#include "raw_http_server.h"

namespace {

using testing_support::HttpResponse;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

class PageFetchTest : public testing::Test {
 protected:
  void SetUp() override {
    // Cookies live in a store shared across calls, so without this a cookie from an earlier test
    // would go out with this test's requests.
    net::ClearSharedCookies();
    // Binding to any port lets the system pick a free one; Url() builds addresses from it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Spins until the listener thread reports running, so the first fetch does not race the
    // server's start.
    while (!server_.is_running())
      std::this_thread::yield();
  }
  void TearDown() override {
    // listen_after_bind blocks until stop() is called, so the join after it would hang without
    // this.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(PageFetchTest, SendsAnHttp10GetAndReturnsEveryBodyByte) {
  // The explicit length 14 keeps the embedded NUL and the bytes after it, which the fetch must
  // return along with the rest.
  const std::string body("page\0with zero", 14);
  RawHttpServer raw(
      [&](const RecordedRequest&) { return HttpResponse("HTTP/1.0 200 OK", "", body); });

  EXPECT_EQ(net::FetchBody(raw.Url("/list?p=2")), body);

  ASSERT_EQ(raw.Requests().size(), 1u);
  // The head must match byte for byte: an HTTP/1.0 GET with only Host, User-Agent and Accept, and
  // the Host carries the port.
  EXPECT_EQ(raw.Requests()[0].head,
            "GET /list?p=2 HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(raw.port()) +
                "\r\nUser-Agent: " + std::string(net::kPageFetchUserAgent) +
                "\r\nAccept: */*\r\n\r\n");

  // Blanks in a scraped address go out escaped instead of failing the fetch.
  EXPECT_EQ(net::FetchBody(raw.Url("/a b.jpg?q=c d")), body);
  ASSERT_EQ(raw.Requests().size(), 2u);
  // Each blank goes out as %20, in the path and in the query alike.
  EXPECT_EQ(raw.Requests()[1].RequestLine(), "GET /a%20b.jpg?q=c%20d HTTP/1.0");
}

// A page of any size would be kept in memory whole: one beyond the bound is a failed fetch,
// announced or not, and one at the bound arrives whole.
TEST_F(PageFetchTest, APageLongerThanTheBodyBoundIsAFailedFetch) {
  // Exactly kMaxBodyBytes must come back whole, while one byte more must give an empty body.
  const std::string atBound(net::kMaxBodyBytes, 'a');
  const std::string beyond(net::kMaxBodyBytes + 1, 'b');
  RawHttpServer server([&](const RecordedRequest& request) -> std::optional<std::string> {
    const std::string line = request.RequestLine();
    if (line.starts_with("GET /at ")) return HttpResponse("HTTP/1.0 200 OK", "", atBound);
    if (line.starts_with("GET /announced ")) return HttpResponse("HTTP/1.0 200 OK", "", beyond);
    // With no Content-Length, the size is only known as bytes arrive, so the bound has to be
    // enforced while reading.
    return "HTTP/1.0 200 OK\r\n\r\n" + beyond;  // no length: it ends with the connection
  });
  EXPECT_EQ(net::FetchBody(server.Url("/at")).size(), net::kMaxBodyBytes);
  EXPECT_EQ(net::FetchBody(server.Url("/announced")), "");
  EXPECT_EQ(net::FetchBody(server.Url("/unannounced")), "");
}

TEST_F(PageFetchTest, SharesTheCookieStoreWithTheRequestEngine) {
  server_.Get("/login", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Set-Cookie", "auth=ok; path=/");
    response.set_content("welcome", "text/plain");
  });
  server_.Get("/page", [](const httplib::Request& request, httplib::Response& response) {
    response.set_header("Set-Cookie", "seen=1; path=/");
    response.set_content(request.get_header_value("Cookie"), "text/plain");
  });

  EXPECT_EQ(net::HttpRequest(Url("/login")), "welcome");
  // Only auth=ok is expected: the seen cookie set by this very response was not in the store when
  // the request left.
  EXPECT_EQ(net::FetchBody(Url("/page")), "auth=ok");
  // And the other way round: what a fetched page set goes out with the next request.
  EXPECT_NE(net::HttpRequest(Url("/page")).find("seen=1"), std::string::npos);
}

TEST_F(PageFetchTest, BodiesOfRedirectsErrorsAndFailures) {
  server_.Get("/old", [](const httplib::Request&, httplib::Response& response) {
    // httplib's set_redirect sends a 302 to /new, and the fetch follows it to get the new page's
    // body.
    response.set_redirect("/new");
  });
  server_.Get("/new", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("new page", "text/html");
  });
  server_.Get("/empty",
              [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
  server_.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("not here", "text/html");
  });
  // Returning nullopt leaves the connection open and unanswered: the server accepts and reads, but
  // never replies.
  RawHttpServer silent([](const RecordedRequest&) { return std::nullopt; });
  // UnusedPort closes the socket it bound, so nothing listens there and the connection is refused.
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(testing_support::UnusedPort()) + "/";

  // An error status is an answer; a refused connection or a server that says nothing is none.
  using net::TransferOutcome;
  const std::tuple<std::string, std::string, TransferOutcome> cases[] = {
      {Url("/old"), "new page", TransferOutcome::kAnswered},
      {Url("/empty"), "", TransferOutcome::kAnswered},
      {Url("/gone"), "not here", TransferOutcome::kAnswered},
      {refused, "", TransferOutcome::kNoAnswer},
      {silent.Url("/"), "", TransferOutcome::kNoAnswer},
  };
  net::CurlPageFetch fetch(300);
  // Both calls go through the PageFetch base reference, so what is tested is what any holder of
  // that interface gets.
  net::PageFetch& pages = fetch;
  for (const auto& [url, body, outcome] : cases) {
    EXPECT_EQ(pages.Fetch(url), body) << url;
    const net::FetchResult result = pages.FetchWithOutcome(url);
    EXPECT_EQ(result.body, body) << url;
    EXPECT_EQ(result.outcome, outcome) << url;
  }
}

}  // namespace

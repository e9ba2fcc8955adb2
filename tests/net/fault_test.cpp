// The request engine and the page fetch against every fault of the fault server: each ends
// in its failure result (or, where the answer is whole, in exactly that answer) long before
// a hung transfer would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/constants.h"
#include "net/curl_session.h"
#include "net/http_request.h"
#include "net/page_fetch.h"
#include "support/fault_server.h"

namespace {

using testing_support::Fault;
using testing_support::FaultName;
using testing_support::FaultServer;
using testing_support::kFaultGraceMs;
using testing_support::kFaultTimeLimitMs;
using testing_support::MillisecondsOf;

// What a path returns for a fault: nothing, the server's whole answer body, or the body of
// the last of the redirects it followed.
enum class Outcome { kEmpty, kHugeBody, kRawGzip, kLastRedirect };

struct FaultRow {
  Fault fault;
  Outcome outcome;
};

std::string Expected(Outcome outcome, const FaultServer& server, Fault fault) {
  switch (outcome) {
    case Outcome::kEmpty:
      return {};
    case Outcome::kHugeBody:
      return server.HugeBody();
    case Outcome::kRawGzip:
      return testing_support::Gzip("<html><body>page</body></html>");
    case Outcome::kLastRedirect:
      return fault == Fault::kLoop301 ? "moved" : "found";
  }
  return {};
}

class NetFaultTest : public testing::Test {
 protected:
  void SetUp() override { net::ClearSharedCookies(); }
};

TEST_F(NetFaultTest, RequestEngine) {
  // At the redirect bound the last answer is the result; a body the engine did not ask to have
  // compressed comes back as it was sent.
  const std::vector<FaultRow> rows = {
      {Fault::kResetInHeaders, Outcome::kEmpty},
      {Fault::kResetMidBody, Outcome::kEmpty},
      {Fault::kStall, Outcome::kEmpty},
      {Fault::kTrickle, Outcome::kEmpty},
      {Fault::kTruncatedChunked, Outcome::kEmpty},
      {Fault::kLoop301, Outcome::kLastRedirect},
      {Fault::kLoop302, Outcome::kLastRedirect},
      {Fault::kHugePage, Outcome::kHugeBody},
      {Fault::kHugeHeaderLine, Outcome::kEmpty},
      {Fault::kNotHttpStatusLine, Outcome::kEmpty},
      {Fault::kStatusLineNoCode, Outcome::kEmpty},
      {Fault::kStatusCodeTooLarge, Outcome::kEmpty},
      {Fault::kUnaskedGzip, Outcome::kRawGzip},
  };
  ASSERT_EQ(rows.size(), testing_support::AllFaults().size());
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(FaultName(row.fault));
    FaultServer server(row.fault);
    net::HttpRequestOptions options;
    options.timeLimitMs = kFaultTimeLimitMs;
    std::string body;
    const long long took =
        MillisecondsOf([&] { body = net::HttpRequest(server.Url("/page"), options); });
    EXPECT_LT(took, kFaultTimeLimitMs + kFaultGraceMs);
    const std::string expected = Expected(row.outcome, server, row.fault);
    EXPECT_EQ(body.size(), expected.size());
    EXPECT_TRUE(body == expected);
    if (row.outcome == Outcome::kEmpty) {
      EXPECT_EQ(options.rawHeaders, "");
      EXPECT_EQ(options.location, "");
    } else {
      EXPECT_NE(options.rawHeaders, "");
    }
    if (row.outcome == Outcome::kLastRedirect) {
      EXPECT_EQ(server.Requests(), net::kMaxRedirects + 1);
    }
  }
}

TEST_F(NetFaultTest, PageFetch) {
  // The page fetch lets the transport follow redirects, which gives up at the bound.
  const std::vector<FaultRow> rows = {
      {Fault::kResetInHeaders, Outcome::kEmpty},
      {Fault::kResetMidBody, Outcome::kEmpty},
      {Fault::kStall, Outcome::kEmpty},
      {Fault::kTrickle, Outcome::kEmpty},
      {Fault::kTruncatedChunked, Outcome::kEmpty},
      {Fault::kLoop301, Outcome::kEmpty},
      {Fault::kLoop302, Outcome::kEmpty},
      {Fault::kHugePage, Outcome::kHugeBody},
      {Fault::kHugeHeaderLine, Outcome::kEmpty},
      {Fault::kNotHttpStatusLine, Outcome::kEmpty},
      {Fault::kStatusLineNoCode, Outcome::kEmpty},
      {Fault::kStatusCodeTooLarge, Outcome::kEmpty},
      {Fault::kUnaskedGzip, Outcome::kRawGzip},
  };
  ASSERT_EQ(rows.size(), testing_support::AllFaults().size());
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(FaultName(row.fault));
    FaultServer server(row.fault);
    net::CurlPageFetch fetch(kFaultTimeLimitMs);
    std::string body;
    const long long took = MillisecondsOf([&] { body = fetch.Fetch(server.Url("/page")); });
    EXPECT_LT(took, kFaultTimeLimitMs + kFaultGraceMs);
    const std::string expected = Expected(row.outcome, server, row.fault);
    EXPECT_EQ(body.size(), expected.size());
    EXPECT_TRUE(body == expected);
  }
}

// A server that accepted the connection and then says nothing fails the transfer once the
// stall time has passed without a byte, long before the transfer's own time is up; a server
// that trickles a byte now and then is no stall, and its transfer runs until its time is up.
TEST_F(NetFaultTest, SilenceEndsATransferWhileATrickleGoesOn) {
  EXPECT_EQ(net::kStallTimeoutMs, 20'000);
  EXPECT_EQ(net::HttpRequestOptions{}.stallTimeoutMs, net::kStallTimeoutMs);
  // Shortened through the paths' own seams; the trickle sends a byte a second.
  constexpr long kStallMs = 1500;
  constexpr long kTimeLimitMs = 4500;
  const struct {
    const char* name;
    std::function<net::TransferOutcome(const std::string& url)> call;
  } paths[] = {
      {"request engine",
       [](const std::string& url) {
         net::HttpRequestOptions options;
         options.timeLimitMs = kTimeLimitMs;
         options.stallTimeoutMs = kStallMs;
         net::HttpRequest(url, options);
         return options.outcome;
       }},
      {"page fetch",
       [](const std::string& url) { return net::FetchOnce(url, kTimeLimitMs, kStallMs).outcome; }},
  };
  FaultServer stall(Fault::kStall);
  FaultServer trickle(Fault::kTrickle);
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    net::TransferOutcome outcome = net::TransferOutcome::kAnswered;
    const long long stalled = MillisecondsOf([&] { outcome = path.call(stall.Url("/")); });
    EXPECT_EQ(outcome, net::TransferOutcome::kNoAnswer);
    EXPECT_GE(stalled, kStallMs - 50);
    EXPECT_LT(stalled, kStallMs + 1500) << "the silent server held the transfer";
    const long long trickled = MillisecondsOf([&] { outcome = path.call(trickle.Url("/")); });
    EXPECT_EQ(outcome, net::TransferOutcome::kNoAnswer);
    EXPECT_GE(trickled, kTimeLimitMs - 50) << "the trickle was taken for a stall";
  }
}

}  // namespace

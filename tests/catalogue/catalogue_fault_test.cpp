// The catalogue's listing pages, search pages, detail pages and posters through the real page
// fetch against every fault of the fault server: a broken answer shows the failure (an empty
// list, no poster, and the message that the site did not answer, or the read failure message
// for a whole answer that holds no entry) and never hangs; the ten-megabyte page is read as the
// page it starts with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_handlers.h"
#include "catalogue/catalogue_texts.h"
#include "catalogue/detail_resources.h"
#include "catalogue/fake_catalogue.h"
#include "catalogue/listing_page_maker.h"
#include "catalogue/listing_scraper.h"
#include "catalogue/search.h"
#include "net/curl_session.h"
#include "net/page_fetch.h"
#include "support/fault_server.h"
#include "support/scripted_dialogs.h"

namespace catalogue {
namespace {

using testing_support::Fault;
using testing_support::FaultServer;
using testing_support::kFaultGraceMs;
using testing_support::kFaultTimeLimitMs;

constexpr int kEntries = 3;

// Where a fault leaves the catalogue: with nothing, or with the page the server meant to send.
bool ReadsThePayload(Fault fault) {
  return fault == Fault::kHugePage;
}

// Whether the site's answer comes whole: the others break off, stay silent, are no HTTP or
// redirect past the page fetch's bound.
bool AnswersWhole(Fault fault) {
  return fault == Fault::kHugePage || fault == Fault::kUnaskedGzip;
}

std::vector<std::string> NoAnswerMessageUnless(bool answered) {
  if (answered) return {};
  return {std::string(kNoAnswerMessage)};
}

class CatalogueFaultTest : public testing::Test {
 protected:
  struct Run {
    testing_support::FakeView view;
    testing_support::FakeHost host;
    testing_support::FakeWaits waits;
    testing_support::ScriptedDialogs dialogs;
    net::CurlPageFetch fetch{kFaultTimeLimitMs};
  };

  // Runs `action` on fresh handlers whose site is `server`; returns its milliseconds.
  long long Time(Run& run, const FaultServer& server,
                 const std::function<void(CatalogueHandlers&)>& action) {
    net::ClearSharedCookies();
    CatalogueHandlers handlers(run.view, run.host, run.fetch, run.dialogs, run.waits,
                               {server.Url(""), server.Url("/")});
    return testing_support::MillisecondsOf([&] { action(handlers); });
  }

  const std::string payload_ = testing_support::ListingPage(kEntries);
};

TEST_F(CatalogueFaultTest, ListingPages) {
  ASSERT_EQ(ScrapeListing(payload_).size(), static_cast<std::size_t>(kEntries));
  for (const Fault fault : testing_support::AllFaults()) {
    SCOPED_TRACE(testing_support::FaultName(fault));
    FaultServer server(fault, payload_);
    Run run;
    const long long took = Time(run, server, [](CatalogueHandlers& h) { h.OnCatalogueCreated(); });
    EXPECT_LT(took, kFaultTimeLimitMs + kFaultGraceMs);
    if (ReadsThePayload(fault)) {
      EXPECT_EQ(run.view.titles.size(), static_cast<std::size_t>(kEntries));
      EXPECT_TRUE(run.dialogs.shown.empty());
    } else {
      EXPECT_TRUE(run.view.titles.empty());
      ASSERT_EQ(run.dialogs.shown.size(), 1u);
      EXPECT_EQ(run.dialogs.shown[0].message,
                AnswersWhole(fault) ? kReadFailedMessage : kNoAnswerMessage);
    }
  }
}

TEST_F(CatalogueFaultTest, SearchPages) {
  const std::string reply =
      "<li> <a href=\"/d/1.html\" class=\"i\"><img src=\"http://img/1.jpg\" alt=\"片一\" /><em "
      "class=\"s\"></em></a><p>主演：某人</p><p><b>地区：大陆</b></p></li>";
  const std::size_t rows = SearchResultRows(ReadSearchPieces(reply)).size();
  ASSERT_EQ(rows, 1u);
  for (const Fault fault : testing_support::AllFaults()) {
    SCOPED_TRACE(testing_support::FaultName(fault));
    FaultServer server(fault, reply);
    Run run;
    run.view.searchBox = "片";
    const long long took = Time(run, server, [](CatalogueHandlers& h) { h.OnSearchClicked(); });
    EXPECT_LT(took, (kSearchRepeatLimit + 1) * kFaultTimeLimitMs + kFaultGraceMs);
    EXPECT_EQ(run.view.titles.size(), ReadsThePayload(fault) ? rows : 0u);
    EXPECT_EQ(run.dialogs.Messages(), NoAnswerMessageUnless(AnswersWhole(fault)));
  }
}

TEST_F(CatalogueFaultTest, DetailPagesAndPosters) {
  // A detail page with three addresses, the last one collected thanks to a later separator.
  const std::string detail = "<html><script>var GvodUrls = \"u1###u2###u3\";</script><p>###</p>";
  for (const Fault fault : testing_support::AllFaults()) {
    SCOPED_TRACE(testing_support::FaultName(fault));
    FaultServer server(fault, detail);
    Run run;
    run.view.titles = {TitleRow{"1", "片", "", "主演", server.Url("/poster.jpg"), "/d/1.html"}};
    run.view.selectedTitle = 0;
    run.view.resources = {"from before"};
    const long long took = Time(run, server, [](CatalogueHandlers& h) { h.ShowTitleDetail(); });
    EXPECT_LT(took, 2 * kFaultTimeLimitMs + kFaultGraceMs);
    EXPECT_GE(server.Requests(), 2) << "the poster and the detail page were both asked for";
    EXPECT_EQ(run.view.introduction, "主演主演");
    // A poster is shown only as the bytes that came whole; the view decides what is a picture.
    if (fault == Fault::kHugePage) {
      EXPECT_TRUE(run.view.poster == server.HugeBody());
    } else if (fault == Fault::kUnaskedGzip) {
      EXPECT_TRUE(run.view.poster == testing_support::Gzip(detail));
    } else {
      EXPECT_EQ(run.view.poster, "");
    }
    if (ReadsThePayload(fault)) {
      EXPECT_EQ(run.view.resources, (std::vector<text::Text>{"u3", "u2", "u1"}));
      EXPECT_TRUE(run.waits.waits.empty());
    } else if (AnswersWhole(fault)) {
      // A page without resources: the missing-resources notice, then an empty list.
      EXPECT_TRUE(run.view.resources.empty());
      EXPECT_EQ(run.waits.waits, std::vector<int>{kNoReadyResourcesNoticeMilliseconds});
    } else {
      // No page came: the user is told so, and no notice waits for resources.
      EXPECT_TRUE(run.view.resources.empty());
      EXPECT_TRUE(run.waits.waits.empty());
    }
    EXPECT_EQ(run.dialogs.Messages(), NoAnswerMessageUnless(AnswersWhole(fault)));
  }
}

}  // namespace
}  // namespace catalogue

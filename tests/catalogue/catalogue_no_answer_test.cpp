// A catalogue site that sends no whole answer is told as such: the user reads that the site did
// not answer, not that the data could not be read or that a region has been collected whole.
// The texts written for those cases stay where the site did answer, and a fetch given up
// because the program is ending shows nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_handlers.h"
#include "catalogue/catalogue_texts.h"
#include "catalogue/categories.h"
#include "catalogue/fake_catalogue.h"
#include "catalogue/listing_page_maker.h"
#include "catalogue/search.h"
#include "support/scripted_dialogs.h"

namespace catalogue {
namespace {

using net::TransferOutcome;

// Base address shared by the fake fetch's keys and the handlers' sites, so the addresses the
// handlers build match the map keys exactly.
constexpr char kBase[] = "http://catalogue.test";

// Pages by address; an address it does not know is answered with an empty page, and one marked
// as failing gets no answer (or is given up) as marked.
class FailingFetch : public net::PageFetch {
 public:
  // Only the body is passed on, so a failing address yields an empty string through this path.
  std::string Fetch(std::string_view url) override { return FetchWithOutcome(url).body; }
  net::FetchResult FetchWithOutcome(std::string_view url) override {
    const std::string address(url);
    requests.push_back(address);
    // Failures are looked up before pages, so a marked address gets no body even if a page is also
    // stored for it; the request is recorded either way.
    if (const auto failing = failures.find(address); failing != failures.end())
      return {{}, failing->second};
    const auto page = pages.find(address);
    // An unknown address still counts as answered, with an empty body. That is how the cases "an
    // answer without entries" and "past the category's last page" arise without any failure mark.
    return {page == pages.end() ? std::string() : page->second, TransferOutcome::kAnswered};
  }

  std::map<std::string, std::string> pages;
  std::map<std::string, TransferOutcome> failures;
  std::vector<std::string> requests;
};

// Address of the given page of the start tab's category, as the handlers build it; Category(2) is
// the address a next-page action from page 1 fetches.
std::string Category(int page) {
  return CategoryUrl(kBase, kStartTab, page);
}

struct Window {
  testing_support::FakeView view;
  testing_support::FakeHost host;
  testing_support::FakeWaits waits;
  testing_support::ScriptedDialogs dialogs;
  FailingFetch fetch;
  // Declared last because members are built in declaration order and the handlers take the fakes
  // above; the sites pair is the base, then the base with a trailing slash.
  CatalogueHandlers handlers{view, host, fetch, dialogs, waits, {kBase, std::string(kBase) + "/"}};
};

TEST(CatalogueNoAnswerTest, EachActionSaysTheSiteDidNotAnswerOnlyWhenItDidNot) {
  const std::string page = testing_support::ListingPage(3);
  const std::string detail = "/detail/1.html";
  const std::string noAnswer(kNoAnswerMessage);
  // Each row holds a label for the trace, setup on the fakes, the handler call, the dialog
  // messages expected in order, and the number of title rows left in the view.
  const struct {
    const char* name;
    std::function<void(Window&)> arrange;
    std::function<void(CatalogueHandlers&)> act;
    std::vector<std::string> messages;
    std::size_t titles;
  } cases[] = {
      {"opening the window, no answer",
       [&](Window& run) { run.fetch.failures[Category(1)] = TransferOutcome::kNoAnswer; },
       [](CatalogueHandlers& h) { h.OnCatalogueCreated(); },
       {noAnswer},
       0},
      {"opening the window, an answer without entries",
       [](Window&) {},
       [](CatalogueHandlers& h) { h.OnCatalogueCreated(); },
       {std::string(kReadFailedMessage)},
       0},
      {"next page, no answer",
       [&](Window& run) { run.fetch.failures[Category(2)] = TransferOutcome::kNoAnswer; },
       [](CatalogueHandlers& h) { h.OnNextPage(); },
       {noAnswer},
       0},
      {"region collection, no answer at page 3",
       [&](Window& run) {
         // The switch is on, pages 1 and 2 answer with a listing and page 3 gets no answer, so the
         // collection stops there; two rows are expected, one per answered page, with the
         // no-answer text instead of the region-collected one.
         run.view.regionSwitch = true;
         run.fetch.pages[Category(1)] = page;
         run.fetch.pages[Category(2)] = page;
         run.fetch.failures[Category(3)] = TransferOutcome::kNoAnswer;
       },
       [](CatalogueHandlers& h) { h.OnCategoryTab(); },
       {noAnswer},
       2},
      {"region collection, past the category's last page",
       [&](Window& run) {
         // Only page 1 is stored, so page 2 answers empty; that ends the collection with the
         // region-collected text and the one row from page 1.
         run.view.regionSwitch = true;
         run.fetch.pages[Category(1)] = page;
       },
       [](CatalogueHandlers& h) { h.OnCategoryTab(); },
       {std::string(kRegionCollectedMessage)},
       1},
      {"search, no answer",
       [&](Window& run) {
         run.view.searchBox = "x";
         run.fetch.failures[SearchUrl(kBase, 1, "x")] = TransferOutcome::kNoAnswer;
       },
       [](CatalogueHandlers& h) { h.OnSearchClicked(); },
       {noAnswer},
       0},
      {"search, an answer without results",
       [](Window& run) { run.view.searchBox = "x"; },
       [](CatalogueHandlers& h) { h.OnSearchClicked(); },
       {},
       0},
      {"title detail, no answer",
       [&](Window& run) {
         // One selected title whose detail path, joined to the base, is the failing address; the
         // row stays listed, so one title is expected.
         run.view.titles = {TitleRow{"1", "t", "", "a", "", detail}};
         run.view.selectedTitle = 0;
         run.fetch.failures[kBase + detail] = TransferOutcome::kNoAnswer;
       },
       [](CatalogueHandlers& h) { h.ShowTitleDetail(); },
       {noAnswer},
       1},
      {"opening the window while the program ends",
       [&](Window& run) {
         // A cancelled fetch while the host reports the program ending must show no message at
         // all.
         run.fetch.failures[Category(1)] = TransferOutcome::kCancelled;
         run.host.ending = true;
       },
       [](CatalogueHandlers& h) { h.OnCatalogueCreated(); },
       {},
       0},
      {"region collection while the program ends",
       [&](Window& run) {
         run.view.regionSwitch = true;
         run.fetch.failures[Category(1)] = TransferOutcome::kCancelled;
         run.host.ending = true;
       },
       [](CatalogueHandlers& h) { h.OnCategoryTab(); },
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Window per case, so no fetch marks, pages or shown dialogs carry over between cases.
    Window run;
    c.arrange(run);
    c.act(run.handlers);
    EXPECT_EQ(run.dialogs.Messages(), c.messages);
    EXPECT_EQ(run.view.titles.size(), c.titles);
    // Only the no-answer messages are checked for the warning icon; other texts may carry other
    // flags.
    for (const auto& shown : run.dialogs.shown) {
      if (shown.message == noAnswer) {
        EXPECT_EQ(shown.flags, platform::kWarningIcon);
      }
    }
  }
}

// An unanswered search must leave the handlers in category mode, so next and previous still page
// through the category.
TEST(CatalogueNoAnswerTest, AnUnansweredSearchKeepsTheCategoryPaging) {
  Window run;
  run.view.searchBox = "x";
  run.fetch.failures[SearchUrl(kBase, 1, "x")] = TransferOutcome::kNoAnswer;
  run.handlers.OnSearchClicked();
  EXPECT_EQ(run.handlers.State().mode, CatalogueMode::kCategory);
}

TEST(CatalogueNoAnswerTest, AnUnansweredDetailPageShowsNoNoticeAndNoResources) {
  Window run;
  run.view.titles = {TitleRow{"1", "t", "", "a", "", "/detail/1.html"}};
  run.view.selectedTitle = 0;
  // A stale resource row is set first, so the check below proves the unanswered detail clears the
  // list rather than leaving it as it was.
  run.view.resources = {"old"};
  run.fetch.failures[std::string(kBase) + "/detail/1.html"] = TransferOutcome::kNoAnswer;
  run.handlers.ShowTitleDetail();
  EXPECT_TRUE(run.view.resources.empty());
  // The wait recorder stays empty: no notice wait runs for a detail page that never arrived.
  EXPECT_TRUE(run.waits.waits.empty()) << "a notice was shown for a page that never came";
}

}  // namespace
}  // namespace catalogue

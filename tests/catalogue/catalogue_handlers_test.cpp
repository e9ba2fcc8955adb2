/*
 * Drives CatalogueHandlers against fakes: FakeFetch answers by full address and records each
 * request, FakeView holds what the window shows, FakeHost records plays, saves and style modes,
 * ScriptedDialogs records messages and hands out scripted answers, and FakeWaits records notice
 * waits. Each test builds pages with Listing, SearchReply or DetailPage, calls a handler method
 * and checks the paths asked for, the rows shown, the messages and State(). The view.onEvents and
 * waits.during hooks let a test act from inside a handler's event pass or notice wait. Through
 * them the tests stop, replace or end an operation while it is still running.
 */
#include "catalogue/catalogue_handlers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_texts.h"
#include "catalogue/categories.h"
#include "catalogue/detail_resources.h"
#include "catalogue/fake_catalogue.h"
#include "catalogue/listing_page_maker.h"
#include "catalogue/resource_names.h"
#include "support/scripted_dialogs.h"

namespace catalogue {
namespace {

using testing_support::FakeHost;
using testing_support::FakeView;
using testing_support::FakeWaits;

using testing::ElementsAre;

constexpr char kBase[] = "http://cat";
constexpr char kResources[] = "http://res/";

// Pages by address; each request is remembered. An address whose queue of replies holds more
// than one reply hands them out in turn and keeps the last.
class FakeFetch : public net::PageFetch {
 public:
  // The request is recorded before the lookup, so addresses that are not served still count. An
  // unknown address or an empty queue answers with an empty string, which the handlers treat as a
  // failed read.
  std::string Fetch(std::string_view url) override {
    requests.emplace_back(url);
    auto found = pages.find(std::string(url));
    if (found == pages.end() || found->second.empty()) return {};
    std::string reply = found->second.front();
    // The last reply is kept, so the queue {error, error, good} answers error, error, good, good
    // and so on; with forty errors before a good reply, the good reply is never reached within the
    // retry limit.
    if (found->second.size() > 1) found->second.pop_front();
    return reply;
  }
  // Replaces any queue for the address with a single reply, which is then given on every request.
  void Serve(const std::string& url, std::string body) { pages[url] = {std::move(body)}; }
  // The paths asked for, without the site's base.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const std::string& url : requests)
      paths.push_back(url.rfind(kBase, 0) == 0 ? url.substr(sizeof(kBase) - 1) : url);
    return paths;
  }

  // Keyed by full address; the retry test fills a queue through operator[] directly.
  std::map<std::string, std::deque<std::string>> pages;
  std::vector<std::string> requests;
};

// A listing page of the given regions, entry k titled "片k" of the page `tag`.
std::string Listing(const std::vector<std::string>& regions, const std::string& tag = "p") {
  std::string page = "<html><body><ul>\r\n";
  for (std::size_t k = 0; k < regions.size(); ++k) {
    testing_support::EntryValues values = testing_support::ValuesForEntry(static_cast<int>(k));
    values.title = tag + "片" + std::to_string(k + 1);
    values.region = regions[k];
    values.detail = "/detail/" + tag + std::to_string(k + 1) + ".html";
    page += "<li>" + testing_support::EntryMarkup(values) + "\r\n</div>\r\n</li>\r\n";
  }
  return page + "</ul></body></html>";
}

// A page of kTitlesPerPage entries, all of one region; the numbering tests show this as 18 rows.
std::string FullListing(const std::string& region, const std::string& tag = "p") {
  return Listing(std::vector<std::string>(kTitlesPerPage, region), tag);
}

// Tests that need fresh state per case build their own fakes and handlers; the fixture's members
// serve single-run tests and the shared host and waits.
class CatalogueHandlersTest : public testing::Test {
 protected:
  std::string Url(const std::string& path) { return kBase + path; }
  // Reads one column of each shown row, in the order the view holds the rows.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> values;
    for (const TitleRow& row : view.titles)
      values.push_back(row[static_cast<std::size_t>(column)]);
    return values;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    for (const auto& shown : dialogs.shown)
      messages.push_back(shown.message);
    return messages;
  }

  FakeView view;
  FakeHost host;
  FakeFetch fetch;
  testing_support::ScriptedDialogs dialogs;
  FakeWaits waits;
  // Declared after the fakes it refers to, because members are initialised in declaration order.
  CatalogueHandlers handlers{view, host, fetch, dialogs, waits, {kBase, kResources}};
};

// Tab 0 lists /GvodHtml/15.html. Rows appear in reverse page order: the first row is the page's
// 18th entry, numbered 1, and the last row is entry 1, carrying "/detail/p1.html". The region box
// ends as "大陆" whatever it held before, and the host is asked for style mode 1.
TEST_F(CatalogueHandlersTest, OpeningShowsTheFirstFilmPageWithTheRegionBoxOff) {
  fetch.Serve(Url("/GvodHtml/15.html"), FullListing("大陆"));
  view.regionBox = "韩国";
  handlers.OnCatalogueCreated();
  EXPECT_THAT(host.styleModes, ElementsAre(1));
  EXPECT_THAT(fetch.Paths(), ElementsAre("/GvodHtml/15.html"));
  ASSERT_EQ(view.titles.size(), 18u);
  EXPECT_EQ(view.titles.front()[kNumberColumn], "1");
  EXPECT_EQ(view.titles.front()[kTitleColumn], "p片18");
  EXPECT_EQ(view.titles.back()[kNumberColumn], "18");
  EXPECT_EQ(view.titles.back()[kAddressColumn], "/detail/p1.html");
  EXPECT_EQ(view.eventPasses, 18) << "events are processed after every row";
  EXPECT_FALSE(view.regionSwitch);
  EXPECT_FALSE(view.regionBoxEnabled);
  EXPECT_EQ(view.regionBox, "大陆");
  EXPECT_EQ(handlers.State().mode, CatalogueMode::kCategory);
  EXPECT_EQ(handlers.State().categoryPage, 1);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Tab 3 lists category 1, tab 17 category 21 and tab 0 category 15. Page 1 has no suffix, and page
// n above 1 takes "_n". Nothing is served here, so every fetch fails, yet the page number still
// moves.
TEST_F(CatalogueHandlersTest, PageButtonsAskForTheListingPaths) {
  struct Case {
    const char* name;
    int tab;
    std::vector<std::function<void(CatalogueHandlers&)>> presses;
    std::vector<std::string> paths;
    int pageAfter;
  };
  const auto next = [](CatalogueHandlers& h) { h.OnNextPage(); };
  const auto previous = [](CatalogueHandlers& h) { h.OnPreviousPage(); };
  const Case cases[] = {
      {"next twice on action films",
       3,
       {next, next},
       {"/GvodHtml/1_2.html", "/GvodHtml/1_3.html"},
       3},
      {"previous on page 1 reloads it", 3, {previous}, {"/GvodHtml/1.html"}, 1},
      {"previous on page 2 takes the page-1 form",
       17,
       {next, previous},
       {"/GvodHtml/21_2.html", "/GvodHtml/21.html"},
       1},
      {"previous on page 3",
       0,
       {next, next, previous},
       {"/GvodHtml/15_2.html", "/GvodHtml/15_3.html", "/GvodHtml/15_2.html"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView caseView;
    FakeFetch caseFetch;
    testing_support::ScriptedDialogs caseDialogs;
    CatalogueHandlers h(caseView, host, caseFetch, caseDialogs, waits, {kBase, kResources});
    caseView.tab = c.tab;
    h.OnCategoryTab();
    // Drops the tab's own first-page request, so only the presses' requests are compared.
    caseFetch.requests.clear();
    for (const auto& press : c.presses)
      press(h);
    EXPECT_EQ(caseFetch.Paths(), c.paths);
    EXPECT_EQ(h.State().categoryPage, c.pageAfter);
  }
}

// Page 2 is not served, so the empty answer clears the list and shows the read-failure message
// with flags 0. categoryPage stays at 2 instead of going back to 1.
TEST_F(CatalogueHandlersTest, PagingPastTheLastPageShowsTheFailureAndKeepsTheNumber) {
  fetch.Serve(Url("/GvodHtml/15.html"), FullListing("大陆"));
  handlers.OnCategoryTab();
  handlers.OnNextPage();
  EXPECT_TRUE(view.titles.empty());
  EXPECT_THAT(Messages(), ElementsAre(std::string(kReadFailedMessage)));
  EXPECT_EQ(dialogs.shown[0].flags, 0);
  EXPECT_EQ(dialogs.shown[0].caption, "信息：");
  EXPECT_EQ(handlers.State().categoryPage, 2);
}

// Rows are numbered from 19 less the page's size: three entries give 16, 17 and 18, shown in
// reverse page order.
TEST_F(CatalogueHandlersTest, ShortListingPageIsNumberedFromNineteenLessItsSize) {
  fetch.Serve(Url("/GvodHtml/15.html"), Listing({"大陆", "台湾", "韩国"}));
  handlers.OnCategoryTab();
  EXPECT_THAT(Column(kNumberColumn), ElementsAre("16", "17", "18"));
  EXPECT_THAT(Column(kRegionColumn), ElementsAre("韩国", "台湾", "大陆"));
}

// Result k's title is the img alt "结果k", and its detail path is /GvodHtml/sk.html.
std::string SearchReply(int results) {
  std::string reply = "<ul>";
  for (int k = 1; k <= results; ++k) {
    const std::string n = std::to_string(k);
    reply += "<li> <a href=\"/GvodHtml/s" + n + ".html\" class=\"i\"><img src=\"http://img/" + n +
             ".jpg\" alt=\"结果" + n + "\" /><em class=\"s\"></em></a>\r\n<p>主演：演员" + n +
             "</p>\r\n<p><b>状态：完结</b><b>地区：大陆</b></p></li>\r\n";
  }
  return reply + "</ul>";
}

// Only a full page of 18 results lets next page fetch page 2; after 17 results no second request
// is made and searchPage stays 1. The search word goes into the address in %uXXXX form.
TEST_F(CatalogueHandlersTest, SearchNextPageMovesOnOnlyFromAFullPage) {
  for (const int results : {17, 18}) {
    SCOPED_TRACE(results);
    FakeView caseView;
    FakeFetch caseFetch;
    CatalogueHandlers h(caseView, host, caseFetch, dialogs, waits, {kBase, kResources});
    caseView.searchBox = "功夫";
    const std::string page1 = Url("/search.asp?page=1&searchword=%u529F%u592B&searchtype=-1");
    const std::string page2 = Url("/search.asp?page=2&searchword=%u529F%u592B&searchtype=-1");
    caseFetch.Serve(page1, SearchReply(results));
    caseFetch.Serve(page2, SearchReply(3));
    h.OnSearchClicked();
    ASSERT_EQ(caseView.titles.size(), static_cast<std::size_t>(results));
    EXPECT_EQ(caseView.titles.front()[kNumberColumn], "1");
    EXPECT_EQ(caseView.titles.front()[kTitleColumn], "结果1");
    EXPECT_EQ(h.State().mode, CatalogueMode::kSearch);
    h.OnNextPage();
    if (results == 18) {
      EXPECT_EQ(caseFetch.requests.back(), page2);
      EXPECT_EQ(caseView.titles.size(), 3u);
      EXPECT_EQ(h.State().searchPage, 2);
      // The first press goes back to page 1; the second, already on page 1, fetches page 1 again
      // and stays there.
      h.OnPreviousPage();
      h.OnPreviousPage();
      EXPECT_EQ(caseFetch.requests.back(), page1);
      EXPECT_EQ(h.State().searchPage, 1);
    } else {
      EXPECT_EQ(caseFetch.requests.size(), 1u) << "a page of 17 is the last";
      EXPECT_EQ(h.State().searchPage, 1);
    }
  }
}

// With an empty box nothing is fetched, and the message carries flags 16. The mode stays
// kCategory, so paging still walks the category.
TEST_F(CatalogueHandlersTest, FirstSearchWithAnEmptyBoxIsRefused) {
  handlers.OnSearchClicked();
  EXPECT_THAT(Messages(), ElementsAre(std::string(kEmptySearchMessage)));
  EXPECT_EQ(dialogs.shown[0].flags, 16);
  EXPECT_EQ(dialogs.shown[0].caption, "信息：");
  EXPECT_TRUE(fetch.requests.empty());
  EXPECT_EQ(handlers.State().mode, CatalogueMode::kCategory);
}

// Each case is {error replies before a good one, requests expected, results shown}. One error
// gives 2 requests; 5 errors give 6, the last one good; 6 or more stop at 6 with the read-failure
// message. So there is one first request and at most five repeats.
TEST_F(CatalogueHandlersTest, TheFrontServerErrorPageIsAskedAgainAtMostFiveTimes) {
  const std::string error = "<html>您所请求的网址（URL）无法获取</html>";
  const std::string url = Url("/search.asp?page=1&searchword=abc&searchtype=-1");
  struct Case {
    int errors;
    std::size_t requests;
    bool results;
  };
  for (const Case c : {Case{1, 2, true}, Case{5, 6, true}, Case{6, 6, false}, Case{40, 6, false}}) {
    SCOPED_TRACE(c.errors);
    FakeView caseView;
    FakeFetch caseFetch;
    testing_support::ScriptedDialogs caseDialogs;
    CatalogueHandlers h(caseView, host, caseFetch, caseDialogs, waits, {kBase, kResources});
    caseView.searchBox = "abc";
    // The pre-filled rows must be replaced by the results or cleared by the failure.
    caseView.titles.assign(4, TitleRow{"1"});
    std::deque<std::string>& replies = caseFetch.pages[url];
    replies.assign(static_cast<std::size_t>(c.errors), error);
    replies.push_back(SearchReply(2));
    h.OnSearchClicked();
    EXPECT_EQ(caseFetch.requests.size(), c.requests);
    if (c.results) {
      EXPECT_EQ(caseView.titles.size(), 2u);
      EXPECT_TRUE(caseDialogs.shown.empty());
      EXPECT_EQ(h.State().mode, CatalogueMode::kSearch);
    } else {
      EXPECT_TRUE(caseView.titles.empty());
      ASSERT_EQ(caseDialogs.shown.size(), 1u);
      EXPECT_EQ(caseDialogs.shown[0].message, kReadFailedMessage);
      EXPECT_EQ(h.State().mode, CatalogueMode::kCategory);
    }
  }
}

// Ticking the switch asks a question with flags 4: yes keeps the tick and enables the region box,
// no removes the tick and leaves the box disabled. These handlers share the fixture's view and
// fetch.
TEST_F(CatalogueHandlersTest, RegionSwitchAsksBeforeItIsOn) {
  struct Case {
    platform::Answer answer;
    bool checkedAfter;
    bool enabledAfter;
  };
  for (const Case c :
       {Case{platform::Answer::kYes, true, true}, Case{platform::Answer::kNo, false, false}}) {
    testing_support::ScriptedDialogs caseDialogs;
    CatalogueHandlers h(view, host, fetch, caseDialogs, waits, {kBase, kResources});
    view.regionSwitch = true;
    view.regionBoxEnabled = false;
    caseDialogs.answers = {c.answer};
    h.OnRegionSwitch();
    EXPECT_EQ(view.regionSwitch, c.checkedAfter);
    EXPECT_EQ(view.regionBoxEnabled, c.enabledAfter);
    ASSERT_EQ(caseDialogs.shown.size(), 1u);
    EXPECT_EQ(caseDialogs.shown[0].message, kRegionSwitchQuestion);
    EXPECT_EQ(caseDialogs.shown[0].flags, 4);
    EXPECT_EQ(caseDialogs.shown[0].caption, "信息：");
    EXPECT_TRUE(fetch.requests.empty()) << "checking starts nothing by itself";
  }
  // Unticking disables the box; these fixture dialogs have no scripted answers.
  view.regionSwitch = false;
  handlers.OnRegionSwitch();
  EXPECT_FALSE(view.regionBoxEnabled);
}

// Tabs 11 to 17 drop a ticked switch and disable the box, then list only their first page, at the
// address CategoryUrl gives for page 1.
TEST_F(CatalogueHandlersTest, TabsWithoutCollectionUncheckTheSwitch) {
  for (int tab = 11; tab <= 17; ++tab) {
    SCOPED_TRACE(tab);
    view.tab = tab;
    view.regionSwitch = true;
    view.regionBoxEnabled = true;
    fetch.requests.clear();
    handlers.OnCategoryTab();
    EXPECT_FALSE(view.regionSwitch);
    EXPECT_FALSE(view.regionBoxEnabled);
    ASSERT_EQ(fetch.requests.size(), 1u);
    EXPECT_EQ(fetch.requests[0], CategoryUrl(kBase, tab, 1));
  }
}

// Tab 1 is category 16. Pages are walked until one gives no entries (16_4 is not served), and
// categoryPage ends at that page, 4. A region containing the box's text is kept, as "中国韩国" is for
// "韩国". Kept rows come newest first and count down 3, 2, 1, and the three earlier rows are gone.
// The 7 event passes are the 4 + 2 + 1 entries read.
TEST_F(CatalogueHandlersTest, RegionCollectionCountsAcrossPagesUntilAPageIsEmpty) {
  fetch.Serve(Url("/GvodHtml/16.html"), Listing({"韩国", "大陆", "中国韩国", "欧美"}, "a"));
  fetch.Serve(Url("/GvodHtml/16_2.html"), Listing({"大陆", "大陆"}, "b"));
  fetch.Serve(Url("/GvodHtml/16_3.html"), Listing({"韩国"}, "c"));
  view.tab = 1;
  view.regionSwitch = true;
  view.regionBox = "韩国";
  view.titles.assign(3, TitleRow{"x"});
  handlers.OnCategoryTab();
  EXPECT_THAT(fetch.Paths(), ElementsAre("/GvodHtml/16.html", "/GvodHtml/16_2.html",
                                         "/GvodHtml/16_3.html", "/GvodHtml/16_4.html"));
  EXPECT_THAT(Column(kNumberColumn), ElementsAre("3", "2", "1"));
  EXPECT_THAT(Column(kTitleColumn), ElementsAre("c片1", "a片3", "a片1"));
  EXPECT_EQ(view.eventPasses, 7) << "after kept and skipped entries alike";
  EXPECT_THAT(Messages(), ElementsAre(std::string(kRegionCollectedMessage)));
  EXPECT_EQ(handlers.State().categoryPage, 4);
  EXPECT_TRUE(view.regionSwitch);
}

// 55 pages make 990 rows, below 999, and 56 make 1008, so the walk stops after the 56th fetch. The
// first row's number is the total, 1008.
TEST_F(CatalogueHandlersTest, RegionCollectionStopsOnceTheListHoldsTheRowLimit) {
  // 18 rows a page never make exactly 999: the collection stops at the first page past it.
  for (int page = 1; page <= 80; ++page)
    fetch.Serve(CategoryUrl(kBase, 0, page), FullListing("大陆", "p" + std::to_string(page)));
  view.regionSwitch = true;
  handlers.OnCategoryTab();
  EXPECT_EQ(fetch.requests.size(), 56u);
  EXPECT_EQ(view.titles.size(), 56u * 18u);
  EXPECT_EQ(view.titles.front()[kNumberColumn], "1008");
  EXPECT_TRUE(dialogs.shown.empty()) << "the stop shows no message";
}

// Entry 1 is kept under the old box. The box turns "日本" in the first pass, so entries 2 and 4
// ("大陆") are dropped and entry 3 is kept.
TEST_F(CatalogueHandlersTest, RegionBoxChangedDuringACollectionAppliesFromTheNextEntry) {
  fetch.Serve(Url("/GvodHtml/15.html"), Listing({"大陆", "大陆", "日本", "大陆"}));
  view.regionSwitch = true;
  view.onEvents = [&] {
    if (view.eventPasses == 1) view.regionBox = "日本";
  };
  handlers.OnCategoryTab();
  EXPECT_THAT(Column(kTitleColumn), ElementsAre("p片3", "p片1"));
}

// As traced here, a line appears when each page is fetched and another after each kept entry: page
// 1 starts at 0 kept, its kept entry makes 1, page 2 makes 2, and the empty page 3 is announced
// before the line is cleared.
TEST_F(CatalogueHandlersTest, RegionCollectionShowsItsPageAndTheTitlesItKept) {
  fetch.Serve(Url("/GvodHtml/15.html"), Listing({"大陆", "台湾"}, "a"));
  fetch.Serve(Url("/GvodHtml/15_2.html"), Listing({"大陆"}, "b"));
  view.regionSwitch = true;
  handlers.OnCategoryTab();
  EXPECT_THAT(view.progress, ElementsAre("正在获取第1页，已保留0部", "正在获取第1页，已保留1部",
                                         "正在获取第2页，已保留1部", "正在获取第2页，已保留2部",
                                         "正在获取第3页，已保留2部", ""));
  EXPECT_THAT(Messages(), ElementsAre(std::string(kRegionCollectedMessage)));
}

// The user stops a collection while it walks the pages: the entry it is at is finished, then
// nothing more is fetched or shown, and no message comes.
TEST_F(CatalogueHandlersTest, UntickingOrClosingStopsACollectionAfterTheCurrentEntry) {
  // Each case stops at the second event pass: the switch unticked, the window closed, or tab 11
  // chosen. The window-closed case keeps the tick; the other two drop it.
  struct Case {
    const char* name;
    std::function<void(CatalogueHandlers&, FakeView&)> stop;
    bool switchAfter;
  };
  const Case cases[] = {
      {"unticked",
       [](CatalogueHandlers& h, FakeView& v) {
         v.regionSwitch = false;
         h.OnRegionSwitch();
       },
       false},
      {"window closed", [](CatalogueHandlers& h, FakeView&) { h.OnCatalogueClosed(); }, true},
      {"a tab without collection",
       [](CatalogueHandlers& h, FakeView& v) {
         v.tab = 11;
         h.OnCategoryTab();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView caseView;
    FakeFetch caseFetch;
    testing_support::ScriptedDialogs caseDialogs;
    CatalogueHandlers h(caseView, host, caseFetch, caseDialogs, waits, {kBase, kResources});
    // /GvodHtml/9.html is what tab 11 lists; only the tab-change case fetches it.
    caseFetch.Serve(Url("/GvodHtml/15.html"), Listing({"大陆", "大陆", "大陆"}, "a"));
    caseFetch.Serve(Url("/GvodHtml/15_2.html"), Listing({"大陆"}, "b"));
    caseFetch.Serve(Url("/GvodHtml/9.html"), Listing({"台湾", "台湾"}, "n"));
    caseView.regionSwitch = true;
    caseView.onEvents = [&] {
      if (caseView.eventPasses == 2) c.stop(h, caseView);
    };
    h.OnCategoryTab();
    // Only the tab-change case makes a second request, for tab 11's page, whose two rows replace
    // the collection's rows.
    const bool listedAnotherTab = caseView.tab == 11;
    EXPECT_EQ(caseFetch.requests.size(), listedAnotherTab ? 2u : 1u);
    std::vector<std::string> titles;
    for (const TitleRow& row : caseView.titles)
      titles.push_back(row[kTitleColumn]);
    if (listedAnotherTab) {
      EXPECT_THAT(titles, ElementsAre("n片2", "n片1")) << "the other tab's page stays alone";
    } else {
      EXPECT_THAT(titles, ElementsAre("a片2", "a片1"));
    }
    EXPECT_TRUE(caseDialogs.shown.empty());
    ASSERT_FALSE(caseView.progress.empty());
    EXPECT_EQ(caseView.progress.back(), "") << "the progress line is hidden";
    EXPECT_EQ(caseView.regionSwitch, c.switchAfter);
  }
}

// At pass 2 a collection on tab 1 starts inside the first. The first is dropped: 15_2 is never
// asked for, only t片1 remains, and just the inner collection's message is shown.
TEST_F(CatalogueHandlersTest, ACollectionStartedInsideAnotherReplacesIt) {
  fetch.Serve(Url("/GvodHtml/15.html"), Listing({"大陆", "大陆", "大陆"}, "a"));
  fetch.Serve(Url("/GvodHtml/16.html"), Listing({"大陆"}, "t"));
  view.regionSwitch = true;
  view.onEvents = [&] {
    if (view.eventPasses != 2) return;
    view.tab = 1;
    handlers.OnCategoryTab();
  };
  handlers.OnCategoryTab();
  EXPECT_THAT(fetch.Paths(),
              ElementsAre("/GvodHtml/15.html", "/GvodHtml/16.html", "/GvodHtml/16_2.html"));
  EXPECT_THAT(Column(kTitleColumn), ElementsAre("t片1"));
  EXPECT_THAT(Messages(), ElementsAre(std::string(kRegionCollectedMessage)));
  EXPECT_EQ(view.progress.back(), "");
}

// Re-clicking the shown tab on tab 1 with the switch ticked collects from 16 until the empty 16_2.
// Unticked, or on tab 11, nothing is fetched, the two rows stay and the tick is unchanged.
TEST_F(CatalogueHandlersTest, ClickingTheShownTabStartsTheCollectionOnlyWhenTicked) {
  struct Case {
    int tab;
    bool ticked;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {1, true, {"/GvodHtml/16.html", "/GvodHtml/16_2.html"}},
      {1, false, {}},
      {11, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tab) + (c.ticked ? " ticked" : ""));
    FakeView caseView;
    FakeFetch caseFetch;
    testing_support::ScriptedDialogs caseDialogs;
    CatalogueHandlers h(caseView, host, caseFetch, caseDialogs, waits, {kBase, kResources});
    caseFetch.Serve(Url("/GvodHtml/16.html"), Listing({"大陆"}, "t"));
    caseView.tab = c.tab;
    caseView.regionSwitch = c.ticked;
    caseView.titles.assign(2, TitleRow{"x"});
    h.OnShownTabClicked();
    EXPECT_EQ(caseFetch.Paths(), c.paths);
    EXPECT_EQ(caseView.titles.size(), c.paths.empty() ? 2u : 1u);
    EXPECT_EQ(caseView.regionSwitch, c.ticked);
  }
}

// host.ending turns true in the first event pass, so each pass stops after one row, with one
// request and one row. No notice waits and no message appears afterwards.
TEST_F(CatalogueHandlersTest, APassStopsWhenTheProgramEndsInsideIt) {
  // The user closes the main window while the window processes its events after a row.
  struct Case {
    const char* name;
    std::function<void(CatalogueHandlers&, FakeView&)> pass;
    std::size_t requests;
    std::size_t titleRows;
  };
  const Case cases[] = {
      {"a listing page", [](CatalogueHandlers& h, FakeView&) { h.OnCategoryTab(); }, 1, 1},
      {"a region collection",
       [](CatalogueHandlers& h, FakeView& v) {
         v.regionSwitch = true;
         h.OnCategoryTab();
       },
       1, 1},
      {"a title's detail",
       [](CatalogueHandlers& h, FakeView& v) {
         v.titles = {TitleRow{"1", "片", "", "", "", "/d/1.html"}};
         v.selectedTitle = 0;
         h.ShowTitleDetail();
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView caseView;
    FakeHost caseHost;
    FakeFetch caseFetch;
    FakeWaits caseWaits;
    testing_support::ScriptedDialogs caseDialogs;
    CatalogueHandlers h(caseView, caseHost, caseFetch, caseDialogs, caseWaits, {kBase, kResources});
    caseFetch.Serve(Url("/GvodHtml/15.html"), FullListing("大陆"));
    caseFetch.Serve(Url("/GvodHtml/15_2.html"), FullListing("大陆", "q"));
    caseFetch.Serve(Url("/d/1.html"), "GvodUrls = \"a###b###c###d\";</script>###");
    caseView.onEvents = [&] { caseHost.ending = true; };
    c.pass(h, caseView);
    EXPECT_EQ(caseFetch.requests.size(), c.requests);
    EXPECT_EQ(caseView.eventPasses, 1);
    EXPECT_EQ(caseView.titles.size(), c.titleRows);
    EXPECT_TRUE(caseWaits.waits.empty()) << "no notice waits once the program ends";
    EXPECT_TRUE(caseDialogs.shown.empty()) << "no message once the program ends";
  }
}

// A detail page listing `addresses` after "GvodUrls", with cid/mc pairs.
std::string DetailPage(const std::vector<std::string>& addresses, bool laterSeparator,
                       const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string page = "<html><script>var GvodUrls = \"";
  for (std::size_t k = 0; k < addresses.size(); ++k)
    page += (k ? "###" : "") + addresses[k];
  if (!addresses.empty()) page += "\";</script>\r\n";
  for (const auto& [cid, mc] : pairs)
    page += "<input type=\"checkbox\" value=\"cid=" + cid + "&mc=" + mc + "\"/><a>看</a>\r\n";
  if (laterSeparator) page += "<p>###</p>";
  return page + "</html>";
}

// An address counts only if a "###" follows it, so u3 needs the later separator. First-kind rows
// come newest first. Second-kind rows are used when double resources are on or no first-kind
// address exists. A list without first-kind addresses waits with the no-ready notice; double
// resources with addresses wait with the logged-in notice.
TEST_F(CatalogueHandlersTest, TitleDetailFillsTheResourcesWithTheNotices) {
  struct Case {
    const char* name;
    std::vector<std::string> addresses;
    bool laterSeparator;
    std::vector<std::pair<std::string, std::string>> pairs;
    bool doubleResources;
    std::vector<std::string> rows;
    std::vector<int> waits;
    std::string noticeDuringWait;
  };
  const std::vector<std::pair<std::string, std::string>> twoPairs = {{"c1", "m1"}, {"c2", "m2"}};
  const Case cases[] = {
      {"last address not collected",
       {"u1", "u2", "u3"},
       false,
       twoPairs,
       false,
       {"u2", "u1"},
       {},
       ""},
      {"a later separator collects it",
       {"u1", "u2", "u3"},
       true,
       {},
       false,
       {"u3", "u2", "u1"},
       {},
       ""},
      {"double resources on top",
       {"u1", "u2", "u3"},
       true,
       twoPairs,
       true,
       {"http://res/c1/m1", "http://res/c2/m2", "u3", "u2", "u1"},
       {kLoggedInNoticeMilliseconds},
       std::string(kLoggedInNotice)},
      {"only the second kind",
       {},
       false,
       twoPairs,
       false,
       {"http://res/c1/m1", "http://res/c2/m2"},
       {kNoReadyResourcesNoticeMilliseconds},
       std::string(kNoReadyResourcesNotice)},
      {"nothing at all",
       {},
       false,
       {},
       true,
       {},
       {kNoReadyResourcesNoticeMilliseconds},
       std::string(kNoReadyResourcesNotice)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView caseView;
    FakeFetch caseFetch;
    FakeWaits caseWaits;
    CatalogueHandlers h(caseView, host, caseFetch, dialogs, caseWaits, {kBase, kResources});
    caseView.titles = {TitleRow{"1", "片", "大陆", "周星驰", "http://img/1.png", "/d/1.html"}};
    caseView.selectedTitle = 0;
    caseView.doubleResources = c.doubleResources;
    caseView.resources = {"from before"};
    // The explicit length 6 keeps the zero byte inside the poster's bytes; a plain literal would
    // stop at it.
    caseFetch.Serve("http://img/1.png", std::string("\x89PNG\0\1", 6));
    caseFetch.Serve(Url("/d/1.html"), DetailPage(c.addresses, c.laterSeparator, c.pairs));
    std::vector<std::string> seenDuringWait;
    // The notice shown during the wait is expected as the first resource row at that moment.
    caseWaits.during = [&] { seenDuringWait = caseView.resources; };
    h.ShowTitleDetail();
    EXPECT_EQ(caseView.introduction, "主演周星驰");
    EXPECT_EQ(caseView.poster, std::string("\x89PNG\0\1", 6)) << "the poster's bytes, whole";
    EXPECT_EQ(caseView.resources, c.rows);
    EXPECT_EQ(caseWaits.waits, c.waits);
    if (!c.noticeDuringWait.empty()) {
      ASSERT_FALSE(seenDuringWait.empty());
      EXPECT_EQ(seenDuringWait.front(), c.noticeDuringWait);
    }
  }
}

// First there is no selection, then a selected row with an empty number; neither fetches anything.
// The resources stay as they were, and the poster keeps the fake view's "old".
TEST_F(CatalogueHandlersTest, TitleDetailIgnoresNoSelectionAndUnnumberedRows) {
  view.titles = {TitleRow{"", "片", "", "", "http://img/1.png", "/d/1.html"}};
  view.resources = {"kept"};
  handlers.ShowTitleDetail();
  view.selectedTitle = 0;
  handlers.ShowTitleDetail();
  EXPECT_TRUE(fetch.requests.empty());
  EXPECT_THAT(view.resources, ElementsAre("kept"));
  EXPECT_EQ(view.poster, "old");
}

// Neither the poster nor the detail page is served: the poster is cleared and the resources are
// emptied. The introduction is "主演" with the title's empty actor column.
TEST_F(CatalogueHandlersTest, TitleDetailClearsAPosterThatDidNotCome) {
  view.titles = {TitleRow{"1", "片", "", "", "http://img/none.png", "/d/none.html"}};
  view.selectedTitle = 0;
  handlers.ShowTitleDetail();
  EXPECT_EQ(view.poster, "");
  EXPECT_EQ(view.introduction, "主演");
  EXPECT_TRUE(view.resources.empty());
}

// Title b clicked while title a's detail is still shown, inside one of a's event passes or
// notice waits: the list ends as b alone would leave it, and a double-click then plays b's.
TEST_F(CatalogueHandlersTest, ATitleClickedDuringAnotherTitlesDetailEndsWithItsOwnResources) {
  struct Case {
    const char* name;
    std::vector<std::string> aAddresses;
    bool doubleResources;
    bool duringWait;  // else during the first event pass
    int waitedFor;
  };
  // The 300 ms case gives a no addresses, so a waits with the no-ready notice. The 500 ms case
  // turns double resources on, so a waits with the logged-in notice.
  const Case cases[] = {
      {"during an event pass", {"a1", "a2", "a3"}, false, false, 0},
      {"during the 300 ms notice", {}, false, true, kNoReadyResourcesNoticeMilliseconds},
      {"during the 500 ms notice", {"a1", "a2", "a3"}, true, true, kLoggedInNoticeMilliseconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The later separator is added only when a has addresses, so all three are collected.
    const std::string pageA = DetailPage(c.aAddresses, !c.aAddresses.empty(), {{"ca", "ma"}});
    const std::string pageB = DetailPage({"b1", "b2", "b3"}, true, {{"cb", "mb"}});
    const std::vector<TitleRow> titles = {TitleRow{"1", "a", "", "", "", "/d/a.html"},
                                          TitleRow{"2", "b", "", "", "", "/d/b.html"}};

    // What b alone leaves.
    FakeView alone;
    FakeFetch aloneFetch;
    FakeWaits aloneWaits;
    CatalogueHandlers aloneHandlers(alone, host, aloneFetch, dialogs, aloneWaits,
                                    {kBase, kResources});
    aloneFetch.Serve(Url("/d/b.html"), pageB);
    alone.titles = titles;
    alone.selectedTitle = 1;
    alone.doubleResources = c.doubleResources;
    aloneHandlers.ShowTitleDetail();
    // b has three first-kind addresses, plus its one pair when double resources are on.
    ASSERT_EQ(alone.resources.size(), c.doubleResources ? 4u : 3u);

    FakeView caseView;
    FakeFetch caseFetch;
    FakeWaits caseWaits;
    CatalogueHandlers h(caseView, host, caseFetch, dialogs, caseWaits, {kBase, kResources});
    caseFetch.Serve(Url("/d/a.html"), pageA);
    caseFetch.Serve(Url("/d/b.html"), pageB);
    caseView.titles = titles;
    caseView.selectedTitle = 0;
    caseView.doubleResources = c.doubleResources;
    bool clicked = false;
    // The guard makes the click happen once. The inner ShowTitleDetail runs its own passes and
    // waits, which call this hook again.
    const auto clickB = [&] {
      if (clicked) return;
      clicked = true;
      caseView.selectedTitle = 1;
      h.ShowTitleDetail();
    };
    if (c.duringWait) {
      caseWaits.during = clickB;
    } else {
      caseView.onEvents = clickB;
    }
    h.ShowTitleDetail();
    ASSERT_TRUE(clicked);
    if (c.duringWait) {
      ASSERT_FALSE(caseWaits.waits.empty());
      EXPECT_EQ(caseWaits.waits.front(), c.waitedFor);
    }
    EXPECT_EQ(caseView.resources, alone.resources);
    // A separate CatalogueHandlers on the same view plays row 0, so what plays comes from the list
    // the view holds. Every row of b contains 'b'.
    caseView.selectedResource = 0;
    FakeHost playHost;
    CatalogueHandlers player(caseView, playHost, caseFetch, dialogs, caseWaits,
                             {kBase, kResources});
    player.OnResourceDoubleClicked();
    ASSERT_EQ(playHost.played.size(), 1u);
    EXPECT_NE(playHost.played[0].find('b'), std::string::npos) << playHost.played[0];
  }
}

// Without a login, ticking double resources is undone with a login message; with a login the tick
// stays and no second message appears.
TEST_F(CatalogueHandlersTest, DoubleResourcesNeedALogin) {
  view.doubleResources = true;
  handlers.OnDoubleResources();
  EXPECT_FALSE(view.doubleResources);
  EXPECT_THAT(Messages(), ElementsAre(std::string(kDoubleResourcesLoginMessage)));
  host.loggedIn = true;
  view.doubleResources = true;
  handlers.OnDoubleResources();
  EXPECT_TRUE(view.doubleResources);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

// The first answer, no, restores nothing; the second, yes, restores the layout once. Both
// questions show flags 4 and the repair caption.
TEST_F(CatalogueHandlersTest, RepairMainLayoutAsksFirst) {
  dialogs.answers = {platform::Answer::kNo, platform::Answer::kYes};
  handlers.RepairMainLayout();
  EXPECT_EQ(host.layoutRestored, 0);
  handlers.RepairMainLayout();
  EXPECT_EQ(host.layoutRestored, 1);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].message, kRepairLayoutQuestion);
  EXPECT_EQ(dialogs.shown[0].caption, kRepairLayoutCaption);
  EXPECT_EQ(dialogs.shown[0].flags, 4);
}

// Puts kSiteTags[tag] right before the title, so "甲" is the title read back from Tagged(0, "甲").
std::string Tagged(std::size_t tag, const std::string& title) {
  return "http://res/x/" + std::string(kSiteTags[tag]) + title + ".mp4";
}

// No selection plays nothing. Every double-click plays its row, logged in or not. Only when logged
// in are tagged rows recorded with their title, and the untagged row is played but not recorded.
// The saved list is shown after each of the three plays.
TEST_F(CatalogueHandlersTest, DoubleClickPlaysAndRecordsOnlyWhenLoggedIn) {
  view.resources = {Tagged(0, "甲"), "http://res/untagged.mp4"};
  for (const bool loggedIn : {false, true}) {
    SCOPED_TRACE(loggedIn);
    FakeHost caseHost;
    CatalogueHandlers h(view, caseHost, fetch, dialogs, waits, {kBase, kResources});
    caseHost.loggedIn = loggedIn;
    view.selectedResource = std::nullopt;
    h.OnResourceDoubleClicked();
    EXPECT_TRUE(caseHost.played.empty());
    view.selectedResource = 0;
    h.OnResourceDoubleClicked();
    h.OnResourceDoubleClicked();
    view.selectedResource = 1;
    h.OnResourceDoubleClicked();
    EXPECT_THAT(caseHost.played,
                ElementsAre(view.resources[0], view.resources[0], view.resources[1]));
    if (loggedIn) {
      EXPECT_THAT(caseHost.saved,
                  ElementsAre(std::pair<std::string, std::string>{"甲", view.resources[0]},
                              std::pair<std::string, std::string>{"甲", view.resources[0]}));
      EXPECT_EQ(caseHost.savedListShown, 3) << "shown even when nothing is recorded";
    } else {
      EXPECT_TRUE(caseHost.saved.empty());
      EXPECT_EQ(caseHost.savedListShown, 0);
    }
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CatalogueHandlersTest, AddingToTheSavedListNeedsASelectionAndALogin) {
  // Index 9 requires kSiteTags to hold at least ten entries.
  view.resources = {Tagged(0, "甲"), "", Tagged(2, "丙"), "http://res/none.mkv", Tagged(9, "丁")};
  const auto add = [&] { handlers.OnAddToSavedList(); };
  const auto addAll = [&] { handlers.OnAddAllToSavedList(); };
  for (const auto& command : {std::function<void()>(add), std::function<void()>(addAll)}) {
    host.saved.clear();
    dialogs.shown.clear();
    host.loggedIn = false;
    view.selectedResource = std::nullopt;
    command();
    // Neither no selection nor an empty row shows anything, even without a login.
    view.selectedResource = 1;  // an empty row
    command();
    EXPECT_TRUE(dialogs.shown.empty());
    view.selectedResource = 2;
    command();
    EXPECT_THAT(Messages(), ElementsAre(std::string(kSaveLoginMessage)));
    // Only a real selection without a login reaches the login message, with flags 64.
    EXPECT_EQ(dialogs.shown[0].flags, 64);
    EXPECT_TRUE(host.saved.empty());
  }
  host.loggedIn = true;
  host.saved.clear();
  handlers.OnAddToSavedList();
  EXPECT_THAT(host.saved,
              ElementsAre(std::pair<std::string, std::string>{"丙", view.resources[2]}));
  host.saved.clear();
  // Adding all skips the empty row and the untagged "none.mkv" and saves the three tagged rows.
  // The two add commands make two showings of the saved list.
  handlers.OnAddAllToSavedList();
  // Each goes on top of the saved list, so the list's last row ends up first there.
  EXPECT_THAT(host.saved,
              ElementsAre(std::pair<std::string, std::string>{"甲", view.resources[0]},
                          std::pair<std::string, std::string>{"丙", view.resources[2]},
                          std::pair<std::string, std::string>{"丁", view.resources[4]}));
  EXPECT_EQ(host.savedListShown, 2);
  EXPECT_TRUE(host.played.empty()) << "adding plays nothing";
}

// The message has flags 0 and no page is fetched.
TEST_F(CatalogueHandlersTest, RecommendedOnlyTellsItIsNotReady) {
  handlers.OnRecommended();
  EXPECT_THAT(Messages(), ElementsAre(std::string(kNotYetAvailableMessage)));
  EXPECT_EQ(dialogs.shown[0].flags, 0);
  EXPECT_TRUE(fetch.requests.empty());
}

}  // namespace
}  // namespace catalogue

/*
 * Turns the catalogue window's clicks into page fetches and list rows. Each handler reads the
 * controls through CatalogueView and fetches through FetchPage, which leaves the body and the
 * transfer outcome in state_, then writes rows back. state_.mode decides what the page buttons
 * move: a first successful search switches it to search, and selecting a tab switches it back. The
 * long passes let the window process events between rows, so other handlers can run inside them.
 * detailPass_ and collectionPass_ are raised at each start and compared afterwards, so an
 * overtaken pass stops; FetchGotNoAnswer reads the latest fetch's outcome, so it belongs right
 * after one.
 */
#include "catalogue/catalogue_handlers.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "catalogue/catalogue_texts.h"
#include "catalogue/categories.h"
#include "catalogue/detail_resources.h"
#include "catalogue/listing_scraper.h"
#include "catalogue/resource_names.h"
#include "catalogue/search.h"

namespace catalogue {
namespace {

// Guards every index into kCategoryTabs: the view may report a tab outside [0, kCategoryTabCount),
// such as -1 when no tab is shown.
bool ValidTab(int tab) {
  return tab >= 0 && tab < kCategoryTabCount;
}

}  // namespace

CatalogueHandlers::CatalogueHandlers(CatalogueView& view, CatalogueHost& host,
                                     net::PageFetch& fetch, platform::Dialogs& dialogs,
                                     platform::Waits& waits, CatalogueSites sites)
    : view_(view),
      host_(host),
      fetch_(fetch),
      dialogs_(dialogs),
      waits_(waits),
      sites_(std::move(sites)) {}

// Sets the visual style and loads the current tab through OnCategoryTab. It then sets category
// page 1 and category mode again, and puts the region box on the first of kRegions.
void CatalogueHandlers::OnCatalogueCreated() {
  host_.SetVisualStyleMode(kCatalogueVisualStyleMode);
  OnCategoryTab();
  state_.categoryPage = 1;
  state_.mode = CatalogueMode::kCategory;
  view_.SetRegionBoxText(kRegions[0]);
}

// Mode and page are reset before the tab is checked, so even an invalid tab leaves the page
// buttons on category page 1. With the switch on and a tab that allows it, the collection replaces
// the plain page load.
void CatalogueHandlers::OnCategoryTab() {
  state_.mode = CatalogueMode::kCategory;
  state_.categoryPage = 1;
  const int tab = view_.CurrentTab();
  if (!ValidTab(tab)) return;
  if (view_.RegionSwitchChecked() &&
      kCategoryTabs[static_cast<std::size_t>(tab)].regionCollection) {
    CollectRegion();
    return;
  }
  // Otherwise the switch is turned off and the region box disabled, without running
  // OnRegionSwitch, so a switch left on from an earlier tab does not carry over; then page 1 is
  // loaded.
  view_.SetRegionSwitchChecked(false);
  view_.SetRegionBoxEnabled(false);
  LoadListingPage(CategoryUrl(sites_.catalogueBase, tab, 1));
}

// Uses the same test as OnCategoryTab's collection branch, so clicking the shown tab never reloads
// its plain page; it only restarts a collection.
void CatalogueHandlers::OnShownTabClicked() {
  const int tab = view_.CurrentTab();
  if (!ValidTab(tab) || !view_.RegionSwitchChecked() ||
      !kCategoryTabs[static_cast<std::size_t>(tab)].regionCollection) {
    return;
  }
  OnCategoryTab();
}

// Starts at state_.categoryPage, which OnCategoryTab set to 1. For example, pages 1 to 3 carry 18
// entries each and keep 5, 0 and 7 of them; page 4 comes back empty, so the loop ends with 12 rows
// and allCollected set. The row limit is checked only before each page, so a page started at 998
// rows may end above 999.
void CatalogueHandlers::CollectRegion() {
  // A tab clicked during the collection runs inside it; the collection keeps to its own tab.
  const int tab = view_.CurrentTab();
  if (!ValidTab(tab)) return;
  // Taking a new pass number makes any collection still running beneath this call fail
  // CollectionGoesOn at its next entry; the stop flag and the kept count restart with it.
  const int pass = ++collectionPass_;
  collectionStopAsked_ = false;
  collectionKept_ = 0;
  view_.ClearTitleRows();
  bool allCollected = false;
  while (view_.TitleRowCount() < kRegionCollectionRowLimit) {
    view_.ShowCollectionProgress(CollectionProgressText(state_.categoryPage, collectionKept_));
    const RegionPage page =
        AppendRegionPage(CategoryUrl(sites_.catalogueBase, tab, state_.categoryPage), pass);
    // goOn is false when the switch went off, the window closed, the program is ending or a newer
    // collection took over; none of these leads to a message.
    if (!page.goOn) break;
    if (page.entries == 0) {
      allCollected = true;
      break;
    }
    ++state_.categoryPage;
  }
  // Once the program is ending, the window is not touched again.
  if (host_.ProgramEnding()) return;
  // A newer collection shows its own progress, and ends it itself.
  if (pass != collectionPass_) return;
  view_.ShowCollectionProgress({});
  // A page that never came is no end of the category.
  if (allCollected && !FetchGotNoAnswer()) dialogs_.ShowMessage(kRegionCollectedMessage);
}

// Asked after each entry's events were processed: the program ending, a newer pass,
// OnCatalogueClosed or the switch turned off each stop the collection.
bool CatalogueHandlers::CollectionGoesOn(int pass) {
  return !host_.ProgramEnding() && pass == collectionPass_ && !collectionStopAsked_ &&
         view_.RegionSwitchChecked();
}

// Runs on the click, after the box has changed its state. Switching on only enables the region
// box; the collection itself starts from a tab selection or a click on the shown tab.
void CatalogueHandlers::OnRegionSwitch() {
  // Switched off, a running collection stops after its entry, as it reads the switch.
  if (!view_.RegionSwitchChecked()) {
    view_.SetRegionBoxEnabled(false);
    return;
  }
  if (dialogs_.ShowMessage(kRegionSwitchQuestion, platform::kYesNo) != platform::Answer::kYes) {
    // Any answer but yes unchecks the box again; setting it this way does not run this handler a
    // second time.
    view_.SetRegionSwitchChecked(false);
    return;
  }
  view_.SetRegionBoxEnabled(true);
}

// Only sets the flag. The running collection reads it through CollectionGoesOn after its current
// entry, and the next CollectRegion clears it.
void CatalogueHandlers::OnCatalogueClosed() {
  collectionStopAsked_ = true;
}

// Clamped at 1, so on page 1 the button fetches page 1 again. Search mode moves the search page;
// otherwise it moves the category page of the tab shown now.
void CatalogueHandlers::OnPreviousPage() {
  if (state_.mode == CatalogueMode::kSearch) {
    state_.searchPage = std::max(state_.searchPage - 1, 1);
    ShowSearchPage();
    return;
  }
  state_.categoryPage = std::max(state_.categoryPage - 1, 1);
  LoadListingPage(CategoryUrl(sites_.catalogueBase, view_.CurrentTab(), state_.categoryPage));
}

// A search page with fewer than kTitlesPerPage rows is taken as the last, so the button does
// nothing there; category pages have no such test.
void CatalogueHandlers::OnNextPage() {
  if (state_.mode == CatalogueMode::kSearch) {
    if (view_.TitleRowCount() != kTitlesPerPage) return;
    ++state_.searchPage;
    ShowSearchPage();
    return;
  }
  ++state_.categoryPage;
  LoadListingPage(CategoryUrl(sites_.catalogueBase, view_.CurrentTab(), state_.categoryPage));
}

// The list is cleared first, so a failed page leaves it empty. Inserting each entry at row 0
// reverses the order, while the numbers follow the page: entries a, b, c get 1, 2, 3 and show top
// to bottom as c, b, a. An empty result is either no answer, which FetchGotNoAnswer has already
// told, or a page that could not be read.
void CatalogueHandlers::LoadListingPage(const text::Text& url) {
  view_.ClearTitleRows();
  const std::vector<ListingEntry> entries = ScrapeListing(FetchPage(state_, fetch_, url));
  if (entries.empty()) {
    if (!FetchGotNoAnswer()) dialogs_.ShowMessage(kReadFailedMessage);
    return;
  }
  for (std::size_t k = 1; k <= entries.size(); ++k) {
    view_.InsertTitleRow(0, ListingRow(entries[k - 1], static_cast<int>(k)));
    // Events are processed after each row; only the program ending stops the fill.
    if (!ProcessEventsAndGoOn()) return;
  }
}

// Uses the newest collection's pass number, so it stops under the same conditions as that
// collection.
int CatalogueHandlers::AppendRegionRows(const text::Text& url) {
  return AppendRegionPage(url, collectionPass_).entries;
}

// The count is taken before filtering, so the caller can tell a page with no entries, the
// category's end, from one whose entries all belong to other regions. Kept rows go on top. Events
// are processed after every entry, kept or not, before CollectionGoesOn is asked.
CatalogueHandlers::RegionPage CatalogueHandlers::AppendRegionPage(const text::Text& url, int pass) {
  const std::vector<ListingEntry> entries = ScrapeListing(FetchPage(state_, fetch_, url));
  RegionPage page{static_cast<int>(entries.size()), true};
  for (const ListingEntry& entry : entries) {
    // Read afresh for every entry: the user may pick another region meanwhile.
    if (auto row = RegionRow(entry, view_.RegionBoxText(), view_.TitleRowCount())) {
      view_.InsertTitleRow(0, *row);
      ++collectionKept_;
      view_.ShowCollectionProgress(CollectionProgressText(state_.categoryPage, collectionKept_));
    }
    view_.ProcessPendingEvents();
    if (!CollectionGoesOn(pass)) {
      page.goOn = false;
      break;
    }
  }
  return page;
}

// A fresh search always starts on page 1; in category mode ShowSearchPage forces page 1 as well.
void CatalogueHandlers::OnSearchClicked() {
  state_.searchPage = 1;
  ShowSearchPage();
}

// Words are read from the box on every try, so in search mode the page buttons use whatever the
// box holds at that moment. Only a first search, made in category mode, refuses empty words and
// forces page 1. With kSearchRepeatLimit 5, error pages on tries 0 to 4 each loop again, and one
// on try 5 ends with the read-failed message, so at most six requests go out.
void CatalogueHandlers::ShowSearchPage() {
  for (int repeat = 0;; ++repeat) {
    const text::Text words = view_.SearchBoxText();
    const bool firstSearch = state_.mode == CatalogueMode::kCategory;
    if (firstSearch && words.empty()) {
      dialogs_.ShowMessage(kEmptySearchMessage, platform::kOkOnly | platform::kErrorIcon);
      return;
    }
    const int page = firstSearch ? 1 : state_.searchPage;
    const text::Text reply =
        FetchPage(state_, fetch_, SearchUrl(sites_.catalogueBase, page, words));
    // On no answer the list is emptied; FetchGotNoAnswer has already told the user.
    if (FetchGotNoAnswer()) {
      view_.ClearTitleRows();
      return;
    }
    if (IsFrontServerErrorPage(reply)) {
      if (repeat < kSearchRepeatLimit) continue;
      view_.ClearTitleRows();
      dialogs_.ShowMessage(kReadFailedMessage);
      return;
    }
    // Rows go in at increasing positions, so, unlike listing pages, the results keep the site's
    // order.
    view_.ClearTitleRows();
    const std::vector<TitleRow> rows = SearchResultRows(ReadSearchPieces(reply));
    for (std::size_t k = 0; k < rows.size(); ++k)
      view_.InsertTitleRow(static_cast<int>(k), rows[k]);
    // The mode switches only after a first search succeeded, so a failed one leaves the page
    // buttons on categories.
    if (firstSearch) {
      state_.mode = CatalogueMode::kSearch;
      state_.searchPage = 1;
    }
    return;
  }
}

// A row with an empty number column is not a title and is skipped. The introduction, the poster
// and an emptied resource list are set before the detail page is fetched; an empty poster address
// clears the picture without a fetch.
void CatalogueHandlers::ShowTitleDetail() {
  const std::optional<TitleRow> row = view_.SelectedTitleRow();
  if (!row || (*row)[kNumberColumn].empty()) return;
  const int pass = ++detailPass_;
  view_.SetIntroductionText(IntroductionText((*row)[kActorsColumn]));
  const text::Text& poster = (*row)[kPosterColumn];
  view_.SetPosterBytes(poster.empty() ? std::string() : fetch_.Fetch(poster));
  view_.SetResourceRows({});

  // A title clicked while this one fills the list replaces the last page and the list; this
  // pass then stops at its next look, so the list ends with the newer title's resources.
  const text::Text detailPage =
      FetchPage(state_, fetch_, sites_.catalogueBase + (*row)[kAddressColumn]);
  if (FetchGotNoAnswer()) return;
  // The first address goes in, then each further one on top of it. Events are processed after
  // each, and DetailGoesOn ends the pass once a newer title was clicked.
  view_.InsertResourceRow(0, FirstAddress(detailPage));
  for (const text::Text& address : FurtherAddresses(detailPage)) {
    view_.InsertResourceRow(0, address);
    view_.ProcessPendingEvents();
    if (!DetailGoesOn(pass)) return;
  }
  // The rows are read back from the view, tidied as a whole and written back, so the tidy sees
  // exactly what the list holds.
  std::vector<text::Text> rows = view_.ResourceRows();
  TidyFirstKindRows(rows);
  view_.SetResourceRows(rows);

  // From the check box and the tidied row count, SecondKindStepFor chooses whether second-kind
  // rows are added and which notice, if any, is shown for a while first.
  switch (SecondKindStepFor(view_.DoubleResourcesChecked(), rows.size())) {
    case SecondKindStep::kNone:
      return;
    case SecondKindStep::kAddAfterLoginNotice:
      view_.InsertResourceRow(0, kLoggedInNotice);
      // The wait processes events, so the pass is checked again afterwards. The notice on top is
      // removed only if the list still has a row to delete.
      waits_.WaitProcessingEvents(kLoggedInNoticeMilliseconds);
      if (!DetailGoesOn(pass)) return;
      if (!view_.ResourceRows().empty()) view_.DeleteResourceRow(0);
      break;
    case SecondKindStep::kAddAfterMissingNotice:
      view_.InsertResourceRow(0, kNoReadyResourcesNotice);
      waits_.WaitProcessingEvents(kNoReadyResourcesNoticeMilliseconds);
      if (!DetailGoesOn(pass)) return;
      // After the missing-resources notice the whole list is emptied, so the second-kind rows
      // stand alone.
      view_.SetResourceRows({});
      break;
  }
  AddSecondKindRows(detailPage);
}

// Reads state_.lastOutcome, which reflects the latest FetchPage, including one made by a handler
// run inside the caller. A cancelled transfer counts as no answer but shows nothing; any other
// value falls through to false.
bool CatalogueHandlers::FetchGotNoAnswer() {
  switch (state_.lastOutcome) {
    case net::TransferOutcome::kAnswered:
      return false;
    case net::TransferOutcome::kNoAnswer:
      if (!host_.ProgramEnding()) dialogs_.ShowMessage(kNoAnswerMessage, platform::kWarningIcon);
      return true;
    case net::TransferOutcome::kCancelled:
      return true;
  }
  return false;
}

bool CatalogueHandlers::DetailGoesOn(int pass) {
  return !host_.ProgramEnding() && pass == detailPass_;
}

// Unlike the pass checks, this one has no pass number: only the program ending stops the caller.
bool CatalogueHandlers::ProcessEventsAndGoOn() {
  view_.ProcessPendingEvents();
  return !host_.ProgramEnding();
}

// Works on a copy of the current rows, which AddSecondKind extends from the detail page and
// resourceBase, then replaces the list with it.
void CatalogueHandlers::AddSecondKindRows(const text::Text& detailPage) {
  std::vector<text::Text> rows = view_.ResourceRows();
  AddSecondKind(rows, detailPage, sites_.resourceBase);
  view_.SetResourceRows(rows);
}

// Only checking the box while logged out has an effect: the message, then the box unchecked
// without rerunning this handler.
void CatalogueHandlers::OnDoubleResources() {
  if (!view_.DoubleResourcesChecked() || host_.IsLoggedIn()) return;
  dialogs_.ShowMessage(kDoubleResourcesLoginMessage);
  view_.SetDoubleResourcesChecked(false);
}

void CatalogueHandlers::RepairMainLayout() {
  if (dialogs_.ShowMessage(kRepairLayoutQuestion, platform::kYesNo, kRepairLayoutCaption) !=
      platform::Answer::kYes) {
    return;
  }
  host_.RestoreMainLayout();
}

// The index is checked against a fresh copy of the rows; a selection out of range or on an empty
// row gives none.
std::optional<text::Text> CatalogueHandlers::SelectedResource() {
  const std::optional<int> selected = view_.SelectedResourceRow();
  if (!selected) return std::nullopt;
  const std::vector<text::Text> rows = view_.ResourceRows();
  if (*selected < 0 || *selected >= static_cast<int>(rows.size())) return std::nullopt;
  text::Text resource = rows[static_cast<std::size_t>(*selected)];
  if (resource.empty()) return std::nullopt;
  return resource;
}

void CatalogueHandlers::RecordResource(const text::Text& resource) {
  if (std::optional<text::Text> name = TitleFromResource(resource))
    host_.AddSavedEntry(*name, resource);
}

// When logged in, the resource is recorded in the saved list before it is played; when logged out,
// it is only played.
void CatalogueHandlers::OnResourceDoubleClicked() {
  const std::optional<text::Text> resource = SelectedResource();
  if (!resource) return;
  if (host_.IsLoggedIn()) {
    host_.ShowSavedListWindow();
    RecordResource(*resource);
  }
  host_.PlayLink(*resource);
}

void CatalogueHandlers::OnAddToSavedList() {
  const std::optional<text::Text> resource = SelectedResource();
  if (!resource) return;
  if (!host_.IsLoggedIn()) {
    dialogs_.ShowMessage(kSaveLoginMessage, platform::kInformationIcon);
    return;
  }
  host_.ShowSavedListWindow();
  RecordResource(*resource);
}

void CatalogueHandlers::OnAddAllToSavedList() {
  // The selection only decides whether the command runs; it then takes every row.
  if (!SelectedResource()) return;
  if (!host_.IsLoggedIn()) {
    dialogs_.ShowMessage(kSaveLoginMessage, platform::kInformationIcon);
    return;
  }
  host_.ShowSavedListWindow();
  for (const text::Text& resource : view_.ResourceRows())
    RecordResource(resource);
}

void CatalogueHandlers::OnRecommended() {
  dialogs_.ShowMessage(kNotYetAvailableMessage);
}

}  // namespace catalogue

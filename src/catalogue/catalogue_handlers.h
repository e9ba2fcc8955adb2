#pragma once

#include <string>

#include "catalogue/catalogue_state.h"
#include "catalogue/catalogue_view.h"
#include "net/page_fetch.h"
#include "platform/dialogs.h"
#include "platform/waits.h"
#include "text/text.h"

namespace catalogue {

// The catalogue site's two addresses: scheme and host without a trailing slash for the pages,
// scheme, host and a trailing "/" for the second kind of resources.
struct CatalogueSites {
  text::Text catalogueBase;
  text::Text resourceBase;
};

// Every handler of the catalogue window. Passes that insert rows let the window process its
// events after each row, so a click may run another handler inside them; each pass therefore
// works from its own copy of the page it fetched and its own matches, and only the list it
// writes into is shared.
class CatalogueHandlers {
 public:
  CatalogueHandlers(CatalogueView& view, CatalogueHost& host, net::PageFetch& fetch,
                    platform::Dialogs& dialogs, platform::Waits& waits, CatalogueSites sites);

  CatalogueState& State() { return state_; }

  // Window created: the visual style, then page 1 of the first tab.
  void OnCatalogueCreated();
  // A tab selected: page 1 of its category, or the region collection when it is switched on
  // and the tab allows it.
  void OnCategoryTab();
  // The tab already shown clicked again: starts the region collection when it is switched on
  // and the tab allows it; otherwise nothing, the page is there already.
  void OnShownTabClicked();
  // Walks the pages of the tab selected when it starts, keeping the titles whose region holds
  // the region box's text, until a page has no entry or the list holds the row limit. It shows
  // how far it has got, and stops quietly after the entry it is at once the switch is off, the
  // window closed or a newer collection started.
  void CollectRegion();
  // "获取此地区所有" clicked: asks before it is switched on.
  void OnRegionSwitch();
  // The window closed (it is only hidden): a running collection stops.
  void OnCatalogueClosed();
  void OnPreviousPage();
  void OnNextPage();

  // Replaces the title list with the entries of one listing page.
  void LoadListingPage(const text::Text& url);
  // Adds the entries of one listing page whose region holds the region box's text; returns
  // how many entries the page had before filtering.
  int AppendRegionRows(const text::Text& url);

  // "搜索" clicked: the first result page of the words in the box.
  void OnSearchClicked();
  void ShowSearchPage();

  // A title clicked: its introduction, poster and resources. A title clicked while an earlier
  // one is still being shown runs inside it; the earlier one then stops, so the list ends with
  // the resources of the title clicked last.
  void ShowTitleDetail();
  // "获取双重资源" clicked: only for a logged-in user.
  void OnDoubleResources();
  // "启动窗口组件没了" pressed: asks, then puts the main window's controls back.
  void RepairMainLayout();

  // The resource list and its pop-up menu.
  void OnResourceDoubleClicked();
  void OnAddToSavedList();     // "加入预存"
  void OnAddAllToSavedList();  // "添加全部"
  void OnRecommended();        // "站长推荐"

 private:
  void AddSecondKindRows(const text::Text& detailPage);
  // After a fetch: whether it got no answer, which the user is told, unless the program is
  // ending, when nothing is to be shown any more.
  bool FetchGotNoAnswer();
  // Whether detail pass `pass` may go on after the window processed its events.
  bool DetailGoesOn(int pass);
  // Whether collection `pass` may go on after the window processed its events.
  bool CollectionGoesOn(int pass);
  struct RegionPage {
    int entries = 0;   // on the page, before filtering
    bool goOn = true;  // false when the collection is to stop
  };
  // AppendRegionRows for collection `pass`.
  RegionPage AppendRegionPage(const text::Text& url, int pass);
  // Lets the window process its events; false when the program is ending meanwhile and the
  // pass is to stop.
  bool ProcessEventsAndGoOn();
  // Records one resource in the saved list when it carries a site tag.
  void RecordResource(const text::Text& resource);
  // The selected resource's text when a row is selected and its text is not empty.
  std::optional<text::Text> SelectedResource();

  CatalogueView& view_;
  CatalogueHost& host_;
  net::PageFetch& fetch_;
  platform::Dialogs& dialogs_;
  platform::Waits& waits_;
  CatalogueSites sites_;
  CatalogueState state_;
  // Numbers of the newest detail pass and the newest region collection: a pass that finds a
  // newer number after processing events was overtaken by it.
  int detailPass_ = 0;
  int collectionPass_ = 0;
  bool collectionStopAsked_ = false;
  int collectionKept_ = 0;
};

}  // namespace catalogue

#pragma once

// The catalogue window's view, host and waits over plain containers, for driving the
// catalogue's handlers without a window.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_view.h"
#include "platform/waits.h"

namespace testing_support {

using catalogue::TitleRow;

// The window's controls over plain containers; a hook runs inside the event processing, as a
// click would.
class FakeView : public catalogue::CatalogueView {
 public:
  int CurrentTab() override { return tab; }
  int TitleRowCount() override { return static_cast<int>(titles.size()); }
  void ClearTitleRows() override { titles.clear(); }
  // The caller must pass a position from 0 to the current row count; nothing here checks it.
  void InsertTitleRow(int position, const TitleRow& row) override {
    titles.insert(titles.begin() + position, row);
  }
  std::optional<TitleRow> SelectedTitleRow() override {
    // Answers nothing when no row is selected or the selection points past the rows, e.g.
    // selectedTitle 5 with 3 rows.
    if (!selectedTitle || *selectedTitle >= static_cast<int>(titles.size())) return std::nullopt;
    return titles[static_cast<std::size_t>(*selectedTitle)];
  }
  std::vector<text::Text> ResourceRows() override { return resources; }
  void SetResourceRows(const std::vector<text::Text>& rows) override { resources = rows; }
  void InsertResourceRow(int position, std::string_view row) override {
    resources.insert(resources.begin() + position, text::Text(row));
  }
  // The position must name an existing row.
  void DeleteResourceRow(int position) override { resources.erase(resources.begin() + position); }
  std::optional<int> SelectedResourceRow() override { return selectedResource; }
  text::Text RegionBoxText() override { return regionBox; }
  void SetRegionBoxText(std::string_view value) override { regionBox = value; }
  void SetRegionBoxEnabled(bool enabled) override { regionBoxEnabled = enabled; }
  bool RegionSwitchChecked() override { return regionSwitch; }
  void SetRegionSwitchChecked(bool checked) override { regionSwitch = checked; }
  bool DoubleResourcesChecked() override { return doubleResources; }
  void SetDoubleResourcesChecked(bool checked) override { doubleResources = checked; }
  text::Text SearchBoxText() override { return searchBox; }
  void ShowCollectionProgress(std::string_view text) override { progress.emplace_back(text); }
  void SetIntroductionText(std::string_view value) override { introduction = value; }
  void SetPosterBytes(const std::string& bytes) override { poster = bytes; }
  void ProcessPendingEvents() override {
    // The pass is counted before the hook runs, so a hook that reads eventPasses sees its own pass
    // included.
    ++eventPasses;
    if (onEvents) onEvents();
  }

  int tab = 0;
  std::vector<TitleRow> titles;
  std::optional<int> selectedTitle;
  std::vector<text::Text> resources;
  std::optional<int> selectedResource;
  // The region box starts with text and enabled, and the poster starts non-empty, so a test can
  // tell whether a handler overwrote or cleared them.
  text::Text regionBox = "大陆";
  bool regionBoxEnabled = true;
  bool regionSwitch = false;
  bool doubleResources = false;
  text::Text searchBox;
  std::vector<text::Text> progress;  // every progress line shown, the hiding one empty
  text::Text introduction;
  std::string poster = "old";
  int eventPasses = 0;
  // Runs on each ProcessPendingEvents call; when empty, nothing happens.
  std::function<void()> onEvents;
};

// Records host calls: played links and saved name/address pairs in call order, counts of
// list-window showings and layout restores, and each style mode set. loggedIn and ending are only
// read.
class FakeHost : public catalogue::CatalogueHost {
 public:
  bool IsLoggedIn() override { return loggedIn; }
  bool ProgramEnding() override { return ending; }
  void PlayLink(const text::Text& link) override { played.push_back(link); }
  void AddSavedEntry(const text::Text& name, const text::Text& address) override {
    saved.push_back({name, address});
  }
  void ShowSavedListWindow() override { ++savedListShown; }
  void SetVisualStyleMode(int mode) override { styleModes.push_back(mode); }
  void RestoreMainLayout() override { ++layoutRestored; }

  bool loggedIn = false;
  bool ending = false;
  std::vector<text::Text> played;
  std::vector<std::pair<text::Text, text::Text>> saved;
  int savedListShown = 0;
  std::vector<int> styleModes;
  int layoutRestored = 0;
};

class FakeWaits : public platform::Waits {
 public:
  // Records the requested time in call order, runs the hook if one is set, and returns without
  // waiting.
  void WaitProcessingEvents(int milliseconds) override {
    waits.push_back(milliseconds);
    if (during) during();
  }
  std::vector<int> waits;
  std::function<void()> during;
};

}  // namespace testing_support

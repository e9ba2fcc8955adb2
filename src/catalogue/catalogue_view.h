#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/title_rows.h"
#include "text/text.h"

namespace catalogue {

// The catalogue window's controls as its handlers see them. All texts are GBK. The window
// implements it over its widgets; tests implement it over plain containers.
class CatalogueView {
 public:
  virtual ~CatalogueView() = default;

  // The tab strip: the index of the tab shown now.
  virtual int CurrentTab() = 0;

  // The title list. A row put in at `position` moves the rows from there down by one.
  virtual int TitleRowCount() = 0;
  virtual void ClearTitleRows() = 0;
  virtual void InsertTitleRow(int position, const TitleRow& row) = 0;
  virtual std::optional<TitleRow> SelectedTitleRow() = 0;

  // The resource list, one address a row, from the top.
  virtual std::vector<text::Text> ResourceRows() = 0;
  virtual void SetResourceRows(const std::vector<text::Text>& rows) = 0;
  virtual void InsertResourceRow(int position, std::string_view row) = 0;
  virtual void DeleteResourceRow(int position) = 0;
  virtual std::optional<int> SelectedResourceRow() = 0;

  // The region box and the region collection switch "获取此地区所有". Setting a check box
  // here does not run its click handler.
  virtual text::Text RegionBoxText() = 0;
  virtual void SetRegionBoxText(std::string_view text) = 0;
  virtual void SetRegionBoxEnabled(bool enabled) = 0;
  virtual bool RegionSwitchChecked() = 0;
  virtual void SetRegionSwitchChecked(bool checked) = 0;

  // The check box "获取双重资源".
  virtual bool DoubleResourcesChecked() = 0;
  virtual void SetDoubleResourcesChecked(bool checked) = 0;

  virtual text::Text SearchBoxText() = 0;

  // The line that tells how far a region collection has got; empty text hides it.
  virtual void ShowCollectionProgress(std::string_view text) = 0;

  // The introduction panel: its text and the poster, shown from image bytes; empty or
  // undecodable bytes clear the picture.
  virtual void SetIntroductionText(std::string_view text) = 0;
  virtual void SetPosterBytes(const std::string& bytes) = 0;

  // Lets the window process its pending events once: it repaints and answers clicks, whose
  // handlers run inside this call.
  virtual void ProcessPendingEvents() = 0;
};

// What the catalogue needs from the rest of the program.
class CatalogueHost {
 public:
  virtual ~CatalogueHost() = default;

  // The forum login state.
  virtual bool IsLoggedIn() = 0;
  // Whether the program is ending (its main window was closed, or an update replaced it). A
  // pass that lets the window process its events may find it so afterwards: it stops there,
  // as the program and all its windows go.
  virtual bool ProgramEnding() = 0;
  // Writes the link into the main window's address box and runs the play action.
  virtual void PlayLink(const text::Text& link) = 0;
  // The saved list: a new top row, and showing its window.
  virtual void AddSavedEntry(const text::Text& name, const text::Text& playAddress) = 0;
  virtual void ShowSavedListWindow() = 0;
  // Draws the standard controls of all windows in one of the toolkit's three styles.
  virtual void SetVisualStyleMode(int mode) = 0;
  // Puts the main window and its controls back at their design places.
  virtual void RestoreMainLayout() = 0;
};

}  // namespace catalogue

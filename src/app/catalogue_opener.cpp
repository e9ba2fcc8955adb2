/*
 * Opens the catalogue window on first use and brings the same window back on later calls. The
 * private Host forwards the catalogue's questions and requests to the Application. Host is created
 * with the opener and declared before the window, so the window is destroyed first and never
 * outlives the host it refers to.
 */
#include "app/catalogue_opener.h"

#include "app/application.h"
#include "catalogue/catalogue_view.h"
#include "catalogue/catalogue_window.h"
#include "library/saved_list_window.h"

namespace app {

// The rest of the program as the catalogue sees it.
class CatalogueOpener::Host : public catalogue::CatalogueHost {
 public:
  explicit Host(Application& application) : application_(application) {}

  bool IsLoggedIn() override { return application_.Main().IsLoggedIn(); }
  bool ProgramEnding() override { return application_.Ending(); }
  void PlayLink(const text::Text& link) override { application_.PlayLink(link); }
  void AddSavedEntry(const text::Text& name, const text::Text& playAddress) override {
    // When the Application has no saved list window, the entry is dropped silently.
    if (library::SavedListWindow* savedList = application_.SavedList())
      savedList->AddSavedEntry(name, playAddress);
  }
  void ShowSavedListWindow() override {
    // With no saved list window nothing is shown.
    if (library::SavedListWindow* savedList = application_.SavedList())
      savedList->ShowSavedListWindow();
  }
  void SetVisualStyleMode(int mode) override { application_.SetVisualStyleMode(mode); }
  void RestoreMainLayout() override { application_.Main().RepairLayout(); }

 private:
  Application& application_;
};

CatalogueOpener::CatalogueOpener(Application& application)
    : application_(application), host_(std::make_unique<Host>(application)) {}

CatalogueOpener::~CatalogueOpener() = default;

void CatalogueOpener::Open() {
  if (window_) {
    // A minimised window is only restored; it is not raised or activated as a merely hidden or
    // covered one is.
    if (window_->isMinimized()) {
      window_->showNormal();
    } else {
      window_->show();
      window_->raise();
      window_->activateWindow();
    }
    return;
  }
  // The sites and services are read once, when the window is first made; later calls reuse the
  // window as it was created.
  const platform::Sites& sites = application_.Sites();
  window_ = std::make_unique<catalogue::CatalogueWindow>(
      *host_, application_.Fetch(), application_.Dialogs(), application_.Waits(),
      catalogue::CatalogueSites{sites.catalogueBase, sites.resourceBase});
  window_->show();
  // The window exists before its first page loads, so a second press meanwhile finds it.
  window_->Handlers().OnCatalogueCreated();
}

}  // namespace app

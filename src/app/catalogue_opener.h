#pragma once

#include <memory>

namespace catalogue {
class CatalogueWindow;
}

namespace app {

class Application;

// The catalogue window as the main window's link "电影搜索" opens it: loaded once, with the
// program's page fetch, dialogs, waits and login state; later presses bring it back.
class CatalogueOpener {
 public:
  explicit CatalogueOpener(Application& application);
  ~CatalogueOpener();
  CatalogueOpener(const CatalogueOpener&) = delete;
  CatalogueOpener& operator=(const CatalogueOpener&) = delete;

  // The first time, creates the window, shows it and runs its created handler; afterwards
  // restores it when minimised, shows it again when closed, or else brings it forward.
  void Open();
  catalogue::CatalogueWindow* Window() const { return window_.get(); }

 private:
  class Host;
  Application& application_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<catalogue::CatalogueWindow> window_;
};

}  // namespace app

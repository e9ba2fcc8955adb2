#pragma once

#include <QString>
#include <QWebEngineView>
#include <functional>

namespace app {

// The main window's browser box: a web view that keeps the status-bar text (the address of the
// link under the pointer) and never opens a second window.
class BrowserBox : public QWebEngineView {
  Q_OBJECT

 public:
  explicit BrowserBox(QWidget* parent = nullptr);

  QString StatusText() const { return statusText_; }

  // Sees every console message of the page's frames first; one it answers true for goes no
  // further.
  void SetConsoleHandler(std::function<bool(const QString& message)> handler) {
    consoleHandler_ = std::move(handler);
  }

  // A page asked for a new window: navigate this box instead, to the status-bar text (the link
  // under the pointer, so a link the user clicks opens here). The address the page asked for
  // does not count: a pop-up a page opens by its own script must not replace the page. With
  // no status-bar text nothing opens and the page stays as it is.
  void RedirectNewWindow();

 private:
  class Page;

  QString statusText_;
  std::function<bool(const QString&)> consoleHandler_;
};

}  // namespace app

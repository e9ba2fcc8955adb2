#include "app/browser_box.h"

#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace app {

// The page's console messages are told only to a page of one's own.
class BrowserBox::Page : public QWebEnginePage {
 public:
  explicit Page(BrowserBox& box) : QWebEnginePage(&box), box_(box) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    if (box_.consoleHandler_ && box_.consoleHandler_(message)) return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
  }

 private:
  BrowserBox& box_;
};

BrowserBox::BrowserBox(QWidget* parent) : QWebEngineView(parent) {
  setPage(new Page(*this));
  setObjectName(QStringLiteral(u"超文本浏览框1"));
  // The user's press of "播放" is the gesture: the page's player may start with sound although
  // the play link was clicked by script. Players offer their fullscreen button only where the
  // page may take the screen.
  settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  connect(page(), &QWebEnginePage::linkHovered, this,
          [this](const QString& address) { statusText_ = address; });
  // The request is left unanswered, so no window opens.
  connect(page(), &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest&) { RedirectNewWindow(); });
}

void BrowserBox::RedirectNewWindow() {
  const QUrl target(statusText_, QUrl::TolerantMode);
  if (statusText_.isEmpty() || !target.isValid()) return;
  // Navigating from inside the engine's new-window request can lose the navigation; it is
  // started once the request has been dealt with.
  QTimer::singleShot(0, this, [this, target] { setUrl(target); });
}

}  // namespace app

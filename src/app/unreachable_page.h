#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "platform/sites.h"

class QWebEngineView;

namespace app {

// What the page that stands in for an unreachable one offers.
struct UnreachablePageActions {
  std::function<void()> chooseCore;     // shows the core selection window
  std::function<void()> startDemoSite;  // runs the program again against its demo site
};

// The caption of the player core whose page `address` is, or an empty text for any other page.
QString CoreCaptionOf(const platform::Sites& sites, const QUrl& address);

// The page shown instead of one that cannot be reached: in Chinese, naming the core (when
// `coreCaption` is not empty) and the address, with a link to each action.
QString UnreachablePageHtml(const QString& coreCaption, const QUrl& address);

// From now on `view` shows that page whenever a page cannot be reached (no server answered,
// the name does not resolve, the connection broke) instead of the engine's English error page,
// and runs the actions when the page's links are followed. Answers with an error status stay
// as the server sent them, and a load stopped by the next one is no failure.
void ShowOwnPageWhenUnreachable(QWebEngineView& view, const platform::Sites& sites,
                                UnreachablePageActions actions);

}  // namespace app

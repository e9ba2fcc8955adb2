/*
 * Replaces the web engine's error page with a Chinese page when a load fails for lack of an
 * answer, and turns that page's two links into program actions. CannotBeReached classes each
 * failed load of the view's page. CoreCaptionOf names the core when the address is a built-in
 * core's page, and UnreachablePageHtml builds the page that is shown. The links point at a
 * reserved host, and the navigation handler rejects them and maps them to the given actions.
 */
#include "app/unreachable_page.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/qt_text.h"
#include "playback/player_core.h"

namespace app {
namespace {

// The page's links lead to this host, which no name server knows (".invalid" is reserved), so
// that a link the view fails to catch reaches no one.
const QString kActionHost = QStringLiteral("qinghe.invalid");
const QString kChooseCorePath = QStringLiteral("/choose-core");
const QString kDemoSitePath = QStringLiteral("/demo-site");

QUrl ActionUrl(const QString& path) {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(kActionHost);
  url.setPath(path);
  return url;
}

QUrl Comparable(const QUrl& url) {
  return url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

bool CannotBeReached(const QWebEngineLoadingInfo& info) {
  // Only failed loads count; any failure outside the three listed domains, such as a connection or
  // DNS failure, is taken as no answer.
  if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return false;
  switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::NoErrorDomain:
    case QWebEngineLoadingInfo::InternalErrorDomain:   // stopped, replaced by the next load
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:  // the server answered
      return false;
    default:
      return true;
  }
}

}  // namespace

QString CoreCaptionOf(const platform::Sites& sites, const QUrl& address) {
  for (const playback::PlayerCore& core : playback::BuiltInCores(sites)) {
    // Core addresses are GBK bytes and are parsed tolerantly as typed. The first built-in core
    // whose page matches gives the caption.
    const QUrl page(platform::GbkToQString(core.pageAddress), QUrl::TolerantMode);
    if (Comparable(page) == Comparable(address)) return platform::GbkToQString(core.caption);
  }
  return {};
}

QString UnreachablePageHtml(const QString& coreCaption, const QUrl& address) {
  // The address and the caption are both HTML-escaped before they go into the markup. Because %1
  // appears twice, the heading also becomes the page title.
  const QString shownAddress = address.toDisplayString().toHtmlEscaped();
  const QString heading =
      coreCaption.isEmpty()
          ? QStringLiteral(u"无法打开这个页面")
          : QStringLiteral(u"无法打开播放核心“%1”的页面").arg(coreCaption.toHtmlEscaped());
  return QStringLiteral(
             u"<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
             u"<title>%1</title><style>"
             u"body{font-family:sans-serif;margin:32px 48px;color:#333;background:#fafafa}"
             u"h1{font-size:20px}p,li{font-size:14px;line-height:1.8}"
             u"code{word-break:break-all}a{color:#1a5fb4}"
             u"</style></head><body><h1 id=\"heading\">%1</h1>"
             u"<p>地址：<code id=\"address\">%2</code></p>"
             u"<p>网络不通，或者这个网站没有应答。可以稍后再试，也可以：</p><ul>"
             u"<li><a id=\"choose-core\" href=\"%3\">选择另一个播放核心</a></li>"
             u"<li><a id=\"demo-site\" href=\"%4\">启动自带的演示站点</a>"
             u"（程序会以演示方式重新启动）</li>"
             u"</ul></body></html>")
      .arg(heading, shownAddress, ActionUrl(kChooseCorePath).toString(),
           ActionUrl(kDemoSitePath).toString());
}

void ShowOwnPageWhenUnreachable(QWebEngineView& view, const platform::Sites& sites,
                                UnreachablePageActions actions) {
  QWebEnginePage* page = view.page();
  // The engine's own error page is English and would show for a moment before ours.
  page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  // The handlers are tied to the view, so they go away with it.
  QObject::connect(
      page, &QWebEnginePage::loadingChanged, &view,
      [page, sites](const QWebEngineLoadingInfo& info) {
        if (!CannotBeReached(info)) return;
        page->setHtml(UnreachablePageHtml(CoreCaptionOf(sites, info.url()), info.url()));
      });
  QObject::connect(page, &QWebEnginePage::navigationRequested, &view,
                   [&view, actions = std::move(actions)](QWebEngineNavigationRequest& request) {
                     const QUrl url = request.url();
                     // Every other navigation goes on untouched. An action link is rejected so the
                     // current page stays, and a path other than the two known ones runs nothing.
                     if (url.host() != kActionHost) return;
                     request.reject();
                     const std::function<void()>& action =
                         url.path() == kChooseCorePath ? actions.chooseCore
                         : url.path() == kDemoSitePath ? actions.startDemoSite
                                                       : std::function<void()>();
                     // Not from inside the engine's navigation: the demo site's action ends the
                     // program.
                     if (action) QTimer::singleShot(0, &view, action);
                   });
}

}  // namespace app

/*
 * Tests PageObject and the browser box against GBK pages served from a local HTTP server on a
 * loopback port. SetUpTestSuite starts one server for the whole suite, and TearDownTestSuite stops
 * it. Each test calls Load, which navigates the box to a path and only then attaches the
 * PageObject. Eval runs a script in the page and waits for its result, and Reaches watches
 * loadFinished to learn whether an action led the box to a given address.
 */
#include "app/page_object.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QMouseEvent>
#include <QWebEnginePage>
#include <atomic>
#include <thread>

#include "app/browser_box.h"
#include "support/web_wait.h"
#include "text/codepage.h"

namespace app {
namespace {

// Pages are GBK, like the sites the program talks to.
const char kInputs[] =
    "<!DOCTYPE html><html><body>"
    "<input type=hidden name=h><input type=checkbox name=c>"
    "<input type=text name=first><input type=password id=second><input type=text title=third>"
    "</body></html>";
// Types the old browser control did not know, which it reported as "text".
const char kNewerInputs[] =
    "<!DOCTYPE html><html><body>"
    "<input type=checkbox name=c><input type=url name=u><input type=search name=s>"
    "<input type=email name=e><input type=tel name=t><input name=plain><input type=colour name=odd>"
    "</body></html>";
// The blank link is pinned to the top-left 300 by 150 pixels, so the pointer at (40, 40) in the
// hover test always lands on it.
const char kLinks[] =
    "<!DOCTYPE html><html><body>"
    "<a class='play-button big' href='javascript:void(0)' onclick=\"document.title='big'\">A</a>"
    "<a class='play-button' href='javascript:void(0)' onclick=\"document.title='exact'\">B</a>"
    "<a href='javascript:void(0)' onclick=\"document.title='chinese'\">\xB2\xA5\xB7\xC5</a>"
    "<a id=blank href='/target' target=_blank"
    " style='position:absolute;left:0;top:0;width:300px;height:150px'>new window</a>"
    "<a id=opener href='#' onclick=\"window.open('/opened'); return false\">open</a>"
    "<a id=empty href='#' onclick=\"window.open(''); return false\">empty</a>"
    "</body></html>";
// The 3000-pixel block with no body margin leaves room to scroll to (100, 137) exactly.
const char kLong[] =
    "<!DOCTYPE html><html><body style='margin:0'>"
    "<div style='width:3000px;height:3000px'>long</div></body></html>";
// The page's own rule comes late in the document, as player pages often put it.
const char kStyled[] =
    "<!DOCTYPE html><html><body><div style='height:3000px'>styled</div>"
    "<style>html { overflow: scroll; }</style></body></html>";
// A pop-up the page opens by itself, with the pointer on no link.
const char kPopUp[] =
    "<!DOCTYPE html><html><body>player"
    "<script>setTimeout(function () { window.open('/advert'); document.title = 'asked'; }, 100);"
    "</script></body></html>";
// Too small to scroll, so a scroll request leaves the position at 0,0. The server also returns it
// for /target and /opened, because those tests only check the address.
const char kShort[] = "<!DOCTYPE html><html><body>short</body></html>";

class PageObjectTest : public testing::Test {
 protected:
  // Runs once for the suite. The handlers keep pointers to the static page arrays, which stay
  // valid for the whole run.
  static void SetUpTestSuite() {
    server_ = new httplib::Server;
    auto serve = [](const char* body) {
      return [body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "text/html; charset=GBK");
      };
    };
    server_->Get("/inputs", serve(kInputs));
    server_->Get("/links", serve(kLinks));
    server_->Get("/newer", serve(kNewerInputs));
    server_->Get("/long", serve(kLong));
    server_->Get("/short", serve(kShort));
    server_->Get("/styled", serve(kStyled));
    server_->Get("/target", serve(kShort));
    server_->Get("/opened", serve(kShort));
    server_->Get("/popup", serve(kPopUp));
    // Counts requests so the pop-up test can prove the page's window.open fetched nothing.
    server_->Get("/advert", [](const httplib::Request&, httplib::Response& response) {
      ++advertsServed_;
      response.set_content(kShort, "text/html; charset=GBK");
    });
    // Picks a free port on loopback only. listen_after_bind blocks, so it runs on its own thread.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    // Waits until the server accepts requests, so the first Load cannot race its start.
    while (!server_->is_running())
      std::this_thread::yield();
  }
  // stop must come first: the listening thread only returns once the server is stopped, so join
  // would otherwise hang.
  static void TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }

  QUrl Url(const char* path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path)));
  }
  QVariant Eval(const char* script) {
    return RunScriptAndWait(browser.page(), QString::fromLatin1(script), 5000);
  }
  // Whether `act` makes the box load `path`.
  bool Reaches(const char* path, const std::function<void()>& act) {
    bool loaded = false;
    // Only a successful load of exactly Url(path) counts. The handler captures the local flag by
    // reference, so it is disconnected before the flag goes out of scope.
    auto connection = QObject::connect(&browser, &QWebEngineView::loadFinished, [&](bool ok) {
      if (ok && browser.url() == Url(path)) loaded = true;
    });
    act();
    testing_support::WaitUntil([&] { return loaded; });
    QObject::disconnect(connection);
    return loaded;
  }
  // A failed ASSERT here only returns from this helper, and the test then goes on with an
  // unattached page.
  void Load(const char* path) {
    ASSERT_TRUE(testing_support::LoadAndWait(&browser, Url(path)))
        << path << " at " << browser.url().toString().toStdString();
    ASSERT_TRUE(page.Attach(&browser));
  }

  static inline httplib::Server* server_ = nullptr;
  static inline std::thread* thread_ = nullptr;
  static inline int port_ = 0;
  static inline std::atomic<int> advertsServed_ = 0;
  // Declared before page, so page is destroyed first and never outlives the box it is attached to.
  BrowserBox browser;
  PageObject page;
};

TEST_F(PageObjectTest, UnboundOperationsDoNothing) {
  // With nothing attached, each operation reports failure. ScrollTo has no result, so the test
  // only checks that it returns.
  EXPECT_FALSE(page.Attach(nullptr));
  EXPECT_FALSE(page.IsBound());
  EXPECT_FALSE(page.SetInputValue("first", "x", 0));
  EXPECT_FALSE(page.ClickLink("1", 0, false));
  EXPECT_FALSE(page.TakeSnapshot().has_value());
  page.ScrollTo(1, 1);
}

TEST_F(PageObjectTest, SetInputValueWritesTheChosenInput) {
  Load("/inputs");
  // "2" is nobody's name: it is the second input of a counted type.
  EXPECT_TRUE(page.SetInputValue("2", "by position", 0));
  EXPECT_TRUE(page.SetInputValue("third", text::Utf8ToGbk("by title \"quoted\" 青禾\r\n"), 0));
  // Hidden inputs are refused, and index 1 asks for a second "first" that does not exist.
  EXPECT_FALSE(page.SetInputValue("h", "hidden", 0));
  EXPECT_FALSE(page.SetInputValue("first", "skipped", 1));
  // Values in document order: the hidden input stays empty and the checkbox keeps its default
  // "on".
  EXPECT_EQ(Eval("Array.from(document.getElementsByTagName('input')).map(e => e.value)"
                 ".join('|')")
                .toString(),
            QStringLiteral(u"|on||by position|by title \"quoted\" 青禾"))
      << "a one-line field drops the line break";
}

TEST_F(PageObjectTest, InputsOfNewerTypesAreFilledAsTextFields) {
  Load("/newer");
  // Even the unknown type "colour" is filled as a text field by name.
  for (const char* name : {"u", "s", "e", "t", "odd"})
    EXPECT_TRUE(page.SetInputValue(name, name, 0)) << name;
  // They count as text fields by position too: the fifth is the one without a type.
  EXPECT_TRUE(page.SetInputValue("5", "fifth", 0));
  EXPECT_EQ(Eval("Array.from(document.getElementsByTagName('input')).map(e => e.value)"
                 ".join('|')")
                .toString(),
            QStringLiteral("on|u|s|e|t|fifth|odd"));
}

TEST_F(PageObjectTest, ClickLinkNeedsTheExactClassOrText) {
  Load("/links");
  // Clicks run the onclick handler asynchronously, so the title is polled for up to 3000 ms.
  auto titleIs = [this](const char* title) {
    return testing_support::WaitUntil(
        [&] { return Eval("document.title").toString() == QLatin1String(title); }, 3000);
  };
  // The link with the classes "play-button big" is skipped, because the class must match exactly.
  EXPECT_TRUE(page.ClickLink("play-button", 0, false));
  EXPECT_TRUE(titleIs("exact"));
  EXPECT_TRUE(page.ClickLink(text::Utf8ToGbk("播放"), 0, false));
  EXPECT_TRUE(titleIs("chinese"));
  // "play" is neither a whole class nor a whole link text, so nothing matches.
  EXPECT_FALSE(page.ClickLink("play", 0, false));
}

// Whether the box stays on `path` for a while.
#define EXPECT_STAYS_ON(path)                                                      \
  do {                                                                             \
    testing_support::WaitUntil([] { return false; }, 500);                         \
    EXPECT_EQ(browser.url(), Url(path)) << browser.url().toString().toStdString(); \
  } while (false)

TEST_F(PageObjectTest, APopUpThePageOpensByItselfOpensNothing) {
  Load("/popup");
  // The script sets the title only after its window.open call, so seeing "asked" proves the open
  // was tried.
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return Eval("document.title").toString() == QStringLiteral("asked"); }, 5000));
  EXPECT_STAYS_ON("/popup");
  // Zero requests to /advert proves the pop-up was dropped before any fetch.
  EXPECT_EQ(advertsServed_, 0);
}

TEST_F(PageObjectTest, NewWindowsOpenTheLinkUnderThePointerInTheBox) {
  browser.resize(400, 300);
  // The box must be shown so the engine's input widget receives the synthetic mouse events.
  browser.show();
  Load("/links");
  // A link with a target of its own, clicked with the pointer on it, opens here.
  QWidget* surface = browser.focusProxy();
  ASSERT_NE(surface, nullptr);
  const QPointF onLink(40, 40);
  QMouseEvent move(QEvent::MouseMove, onLink, surface->mapToGlobal(onLink), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  // Hovering first makes the engine report the link, and the box keeps that report as its status
  // text.
  QCoreApplication::sendEvent(surface, &move);
  // The click is only sent once the status text names /target, since a new window follows what is
  // under the pointer.
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return browser.StatusText() == Url("/target").toString(); }, 5000))
      << browser.StatusText().toStdString();
  EXPECT_TRUE(Reaches("/target", [&] {
    QMouseEvent press(QEvent::MouseButtonPress, onLink, surface->mapToGlobal(onLink),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, onLink, surface->mapToGlobal(onLink),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    QCoreApplication::sendEvent(surface, &release);
  }));
}

TEST_F(PageObjectTest, ScriptedClicksOpenNoNewWindow) {
  Load("/links");
  // The pointer is on no link: the status bar is empty, so nothing opens.
  EXPECT_TRUE(page.ClickLink("blank", 0, false));
  EXPECT_STAYS_ON("/links");
  EXPECT_TRUE(page.ClickLink("empty", 0, false));
  EXPECT_STAYS_ON("/links");
  // Redirecting with nothing hovered also leaves the box where it is.
  browser.RedirectNewWindow();
  EXPECT_STAYS_ON("/links");

  // Clearing the target keeps the navigation in the same page.
  EXPECT_TRUE(Reaches("/target", [&] { EXPECT_TRUE(page.ClickLink("blank", 0, true)); }));

  // A page's own window.open goes to the status-bar text, not to the address it asked for.
  Load("/links");
  // Stands in for a hover on /short. The opener link then asks for /opened, but the box goes to
  // /short.
  emit browser.page()->linkHovered(Url("/short").toString());
  EXPECT_TRUE(Reaches("/short", [&] { EXPECT_TRUE(page.ClickLink("opener", 0, false)); }));
}

TEST_F(PageObjectTest, ScrollAndHideScrollbars) {
  Load("/long");
  // The ScrollTo/Eval pairs check that the reported position is exactly the one requested.
  page.ScrollTo(100, 137);
  EXPECT_EQ(Eval("window.scrollX + ',' + window.scrollY").toString(), QStringLiteral("100,137"));
  // Hiding is checked through the computed overflow of the root element.
  HidePageScrollbars(&browser);
  EXPECT_EQ(Eval("getComputedStyle(document.documentElement).overflow").toString(),
            QStringLiteral("hidden"));
  // Scrolling still works on a page without scroll bars.
  page.ScrollTo(0, 50);
  EXPECT_EQ(Eval("window.scrollX + ',' + window.scrollY").toString(), QStringLiteral("0,50"));

  // The hiding rule wins over the page's own rules, wherever they stand.
  Load("/styled");
  // The styled page sets overflow: scroll late in the document, yet the computed value still comes
  // out hidden.
  HidePageScrollbars(&browser);
  EXPECT_EQ(Eval("getComputedStyle(document.documentElement).overflow").toString(),
            QStringLiteral("hidden"));

  Load("/short");
  page.ScrollTo(100, 137);
  // A page shorter than the view cannot scroll, so the request is clamped to 0,0.
  EXPECT_EQ(Eval("window.scrollX + ',' + window.scrollY").toString(), QStringLiteral("0,0"));
}

}  // namespace
}  // namespace app

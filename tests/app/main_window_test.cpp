/*
 * Drives the main window and the Application that owns it through their visible behaviour: the
 * form's controls and captions, the exact login caption check, link and play actions, the
 * best-size button, docking of the saved list, and the start-up and closing sequences. The test
 * doubles record instead of acting: RecordingWaits logs each requested wait and can run one action
 * inside the next, RecordingShell logs addresses and returns a chosen result, and ScriptedDialogs
 * collects shown messages. LongPageSite serves a 3000 by 3000 page from a local server, so scroll
 * position and scroll bars can be read through scripts run in the browser box. Application tests
 * replace the start-up and closing step lists with recording lambdas to check their order and the
 * state each step sees.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <string>
#include <thread>
#include <vector>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "app/link_label.h"
#include "platform/blocking_call.h"
#include "playback/core_select_window.h"
#include "support/local_http_server.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"
#include "text/codepage.h"

namespace app {
namespace {

// The system's texts are GBK; this file is compiled as UTF-8.
text::Text G(const char* utf8) {
  // Comparisons with the window's captions are made on the converted text, so test literals match
  // what the window holds.
  return text::Utf8ToGbk(utf8);
}

using Link = MainWindow::Link;

// Neither sleeps nor processes events; it only records each requested duration, so a test can
// assert the exact sequence, for example {300, 500} for the best-size button.
struct RecordingWaits : platform::Waits {
  std::vector<int> waited;
  std::function<void()> during;  // runs inside the next wait
  void WaitProcessingEvents(int milliseconds) override {
    waited.push_back(milliseconds);
    // std::exchange empties during before calling it, so the action runs inside exactly one wait,
    // and a wait started from within the action finds nothing left to run.
    if (auto act = std::exchange(during, nullptr)) act();
  }
};

struct RecordingShell : platform::ShellOpen {
  std::vector<std::string> opened;
  // Set to false to act as a system with no browser able to open the address; the forum test uses
  // this to reach the message for the user.
  bool accepts = true;
  bool OpenAddress(std::string_view address) override {
    opened.emplace_back(address);
    return accepts;
  }
};

// A page larger than the browser box, so that it can scroll and shows scroll bars of its own.
class LongPageSite {
 public:
  LongPageSite() {
    // The browser would hold a connection open, and the server waits for it when it stops.
    local_.server().set_keep_alive_max_count(1);
    // The div is far wider and taller than the 904 by 456 browser box, so the page can scroll both
    // ways.
    local_.server().Get("/long", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(
          "<!DOCTYPE html><html><body style='margin:0'>"
          "<div style='width:3000px;height:3000px'>long</div></body></html>",
          "text/html");
    });
  }
  std::string Address() const { return local_.Url("/long"); }

 private:
  testing_support::LocalHttpServer local_;
};

// Script results come back as text, so numbers are compared in their string form.
std::string Eval(BrowserBox* browser, const char* script) {
  return RunScriptAndWait(browser->page(), QString::fromLatin1(script), 5000)
      .toString()
      .toStdString();
}

std::string ScrollPosition(BrowserBox* browser) {
  // Gives "x,y", for example "0,0" on a fresh load and "100,137" after the page has been scrolled
  // by the window.
  return Eval(browser, "window.scrollX + ',' + window.scrollY");
}

// Whether the page shows a scroll bar: one may be drawn, and one takes room from the page.
bool ShowsScrollBars(BrowserBox* browser) {
  const std::string overflow = Eval(browser, "getComputedStyle(document.documentElement).overflow");
  const std::string room = Eval(browser,
                                "(window.innerWidth - document.documentElement.clientWidth) + ',' +"
                                " (window.innerHeight - document.documentElement.clientHeight)");
  // Counts as showing unless overflow is hidden and the bars take no room: overflow "hidden" with
  // room "17,0" still returns true.
  return overflow != "hidden" || room != "0,0";
}

class MainWindowTest : public testing::Test {
 protected:
  platform::Sites sites = NowhereSites();
  testing_support::ScriptedDialogs dialogs;
  RecordingShell shell;
  RecordingWaits waits;
  PageObject pageObject;
  // Declared last, so every object passed to the window is built before it and destroyed after it.
  MainWindow window{sites, dialogs, shell, waits, pageObject};
};

TEST_F(MainWindowTest, FormHasEveryControlInPlace) {
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(u"青禾云点播1.4正式版"));
  // The frame size includes the window decorations, not only the client area.
  EXPECT_EQ(window.frameGeometry().size(), QSize(898, 542));
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  // Centred; where the screen is narrower than the window (the test screen is 800 wide), its
  // left edge and caption stay on the screen.
  const QRect screen = window.screen()->availableGeometry();
  // Only where the screen holds the whole width is horizontal centring checked; otherwise the left
  // edge must sit at the screen's left.
  if (screen.width() >= 898) {
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - screen.center().x()), 1);
  } else {
    EXPECT_EQ(window.frameGeometry().left(), screen.left());
  }
  EXPECT_LE(std::abs(window.frameGeometry().center().y() - screen.center().y()), 1);

  struct Control {
    QString name;
    QString caption;
    QRect geometry;
  };
  // Name, caption and geometry of each control; the browser box has no caption, so the lookup
  // below must leave it empty.
  const std::vector<Control> controls = {
      {QStringLiteral(u"超文本浏览框1"), {}, QRect(-16, 8, 904, 456)},
      {QStringLiteral(u"编辑框1"),
       QStringLiteral(u"如果播放失败，请多试几次，一般超过3次就不用试了。"),
       QRect(8, 472, 304, 24)},
      {QStringLiteral(u"按钮1"), QStringLiteral(u"播放"), QRect(320, 472, 64, 24)},
      {QStringLiteral(u"超级链接框4"), QStringLiteral(u"论坛登录"), QRect(392, 472, 56, 24)},
      {QStringLiteral(u"超级链接框1"), QStringLiteral(u"电影搜索"), QRect(448, 472, 56, 24)},
      {QStringLiteral(u"超级链接框2"), QStringLiteral(u"进入论坛"), QRect(504, 472, 48, 24)},
      {QStringLiteral(u"超级链接框3"), QStringLiteral(u"核心选择"), QRect(560, 472, 48, 24)},
      {QStringLiteral(u"超级链接框5"), QStringLiteral(u"大家在看（白鹭云点播）"),
       QRect(616, 472, 128, 24)},
      {QStringLiteral(u"超级链接框6"), QStringLiteral(u"播放记录"), QRect(744, 472, 64, 24)},
      {QStringLiteral(u"超级链接框7"), QStringLiteral(u"应用中心"), QRect(808, 472, 48, 24)},
      {QStringLiteral(u"按钮2"), QStringLiteral(u"最佳"), QRect(856, 472, 24, 32)},
  };
  for (const Control& control : controls) {
    auto* widget = window.findChild<QWidget*>(control.name);
    // ASSERT ends the test at the first missing name, before a null widget is used.
    ASSERT_NE(widget, nullptr) << control.name.toStdString();
    EXPECT_EQ(widget->geometry(), control.geometry) << control.name.toStdString();
    QString caption;
    // Each cast yields null for other widget types, so the browser box keeps an empty caption,
    // matching its table entry.
    if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) caption = button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) caption = edit->text();
    EXPECT_EQ(caption, control.caption) << control.name.toStdString();
  }
  EXPECT_EQ(window.Browser()->url(), QUrl(QStringLiteral("about:blank")));
}

TEST_F(MainWindowTest, AddressBoxKeepsALongTextWhole) {
  // Other windows write whole copied texts into the box; the play action tidies them later.
  const QString longText(40000, QLatin1Char('a'));
  window.AddressBox()->setText(longText);
  EXPECT_EQ(window.AddressBox()->text().size(), longText.size());
}

TEST_F(MainWindowTest, OnlyTheExactCaptionMeansLoggedIn) {
  EXPECT_FALSE(window.IsLoggedIn());
  // A trailing space is enough to fail: the comparison is with the whole caption.
  window.SetLoginLinkCaption(G("登录成功 "));
  EXPECT_FALSE(window.IsLoggedIn());
  window.SetLoginLinkCaption(G("登录成功"));
  EXPECT_TRUE(window.IsLoggedIn());
  EXPECT_EQ(window.LoginLinkCaption(), G("登录成功"));
}

TEST_F(MainWindowTest, LinksOpenTheirPlaces) {
  QWidget coreWindow;
  // With the core select window handed over, pressing its link shows that window rather than
  // creating one.
  window.SetCoreSelectWindow(&coreWindow);
  PressLeft(window.LinkLabelOf(Link::kCoreSelect));
  EXPECT_TRUE(coreWindow.isVisible());
  // Shown already but behind the main window: pressing the link again brings it to the front.
  window.show();
  window.activateWindow();
  // ASSERT so a desktop that refuses activation stops here instead of failing later on the raise
  // check.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return window.isActiveWindow(); }, 2000));
  PressLeft(window.LinkLabelOf(Link::kCoreSelect));
  EXPECT_TRUE(testing_support::WaitUntil([&] { return coreWindow.isActiveWindow(); }, 2000));

  PressLeft(window.LinkLabelOf(Link::kForum));
  // The forum link goes out through the shell, with the address taken from the fixture's sites.
  EXPECT_EQ(shell.opened, std::vector<std::string>{"http://127.0.0.1:9/bbs/forum.php"});

  // A right press is not a press of the link.
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // Sent straight to the label, so only the button decides; the shell list stays at one address.
  QApplication::sendEvent(window.LinkLabelOf(Link::kForum), &right);
  EXPECT_EQ(shell.opened.size(), 1u);

  int catalogueOpened = 0;
  // The catalogue link runs the handler set here instead of opening an address.
  window.SetLinkHandler(Link::kCatalogue, [&] { ++catalogueOpened; });
  PressLeft(window.LinkLabelOf(Link::kCatalogue));
  EXPECT_EQ(catalogueOpened, 1);

  // These two links load inside the browser box, so the check waits on the box's url and the shell
  // is never called.
  for (const auto& [link, address] :
       {std::pair{Link::kWatchList, "http://127.0.0.1:9/xlzm/djks.html"},
        std::pair{Link::kApplications, "http://127.0.0.1:9/Apps.html"}}) {
    PressLeft(window.LinkLabelOf(link));
    EXPECT_TRUE(testing_support::WaitUntil(
        [&, address = address] {
          return window.Browser()->url() == QUrl(QString::fromLatin1(address));
        },
        5000))
        << address;
  }
}

TEST_F(MainWindowTest, EnterInTheAddressBoxPlaysAsTheButtonDoes) {
  int plays = 0;
  window.SetPlayHandler([&plays] { ++plays; });
  window.show();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(window.AddressBox(), &enter);
  EXPECT_EQ(plays, 1);
  // The keypad Enter key carries KeypadModifier, as a real keypad press does; both keys trigger
  // the same play handler.
  QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QApplication::sendEvent(window.AddressBox(), &keypadEnter);
  EXPECT_EQ(plays, 2);
  // The button is the third route, counted by the same handler.
  window.PlayButton()->click();
  EXPECT_EQ(plays, 3);
}

TEST_F(MainWindowTest, AForumAddressNoBrowserTakesIsShownToTheUser) {
  shell.accepts = false;
  PressLeft(window.LinkLabelOf(Link::kForum));
  ASSERT_EQ(shell.opened.size(), 1u);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message,
            G("没有能打开网页的浏览器，请手动打开这个地址：\r\n") + shell.opened[0]);
  EXPECT_EQ(dialogs.shown[0].flags, 48);
}

TEST_F(MainWindowTest, BestSizeResizesThenScrollsAndHidesTheScrollBarsOfThePage) {
  LongPageSite site;
  window.show();
  ASSERT_TRUE(
      testing_support::LoadAndWait(window.Browser(), QUrl(QString::fromStdString(site.Address()))));
  // The page object is bound to the browser box before the click, as start-up binds it.
  ASSERT_TRUE(pageObject.Attach(window.Browser()));
  ASSERT_EQ(ScrollPosition(window.Browser()), "0,0");
  // Preconditions: unscrolled and with scroll bars, so the checks after the click show the
  // button's own effect.
  ASSERT_TRUE(ShowsScrollBars(window.Browser()));

  window.BestButton()->click();

  // Best size gives a 992 by 665 frame, waits 300 then 500, and leaves the page at 100,137 with no
  // scroll bars.
  EXPECT_EQ(window.frameGeometry().size(), QSize(992, 665));
  EXPECT_EQ(waits.waited, (std::vector<int>{300, 500}));
  EXPECT_EQ(ScrollPosition(window.Browser()), "100,137");
  EXPECT_FALSE(ShowsScrollBars(window.Browser()));
}

TEST_F(MainWindowTest, SavedListDocksLeftOfTheWindowAboveTheScreenBottom) {
  QWidget savedList(nullptr, Qt::Window);
  savedList.resize(300, 200);
  window.show();
  window.move(500, 40);
  savedList.move(10, 10);
  // Handing the window over does not move it: it placed itself when it was created.
  window.SetSavedListWindow(&savedList);
  EXPECT_EQ(savedList.frameGeometry().topLeft(), QPoint(10, 10));
  // Only a move after the handover docks the list; processEvents lets the move event arrive first.
  window.move(700, 60);
  QApplication::processEvents();
  const int screenHeight = window.screen()->geometry().height();
  // Left edge is the window's left minus the list's 300 width; top is screen height minus its 200
  // height minus 50. With a frame left of 700 on a 1080-high screen that is 400,830.
  EXPECT_EQ(savedList.frameGeometry().topLeft(),
            QPoint(window.frameGeometry().left() - 300, screenHeight - 200 - 50));
  EXPECT_EQ(savedList.size(), QSize(300, 200));
}

TEST(ApplicationTest, StartupRunsItsStepsInOrder) {
  testing_support::ScriptedDialogs dialogs;
  RecordingWaits waits;
  Application application(NowhereSites(), &dialogs, &waits);
  std::vector<std::string> steps;
  // Each call gives a step that appends its own name, so the recorded list shows the order the
  // steps ran in.
  auto step = [&](const char* name) { return [&steps, name] { steps.emplace_back(name); }; };
  // The first two steps check CoreSelect: the expected results show the core select window absent
  // when login runs and present by the next step.
  application.Startup() = {
      [&] { steps.push_back(application.CoreSelect() ? "login after cores" : "login"); },
      [&] { steps.push_back(application.CoreSelect() ? "saved list window" : "too early"); },
      step("aero"),
      step("skin"),
      step("update"),
      [&] {
        // Records how many waits had passed and whether the page object was bound when automatic
        // login ran; the expected text shows one of each.
        steps.push_back("automatic login, waited " + std::to_string(waits.waited.size()) +
                        ", bound " + std::to_string(application.Page().IsBound()));
      },
      step("saved list"),
      step("layout"),
  };
  application.OnMainWindowCreated();
  EXPECT_EQ(steps, (std::vector<std::string>{"login", "saved list window", "aero", "skin", "update",
                                             "automatic login, waited 1, bound 1", "saved list",
                                             "layout"}));
  // The whole start-up waits once, for 1000 ms, before automatic login.
  EXPECT_EQ(waits.waited, std::vector<int>{1000});
  EXPECT_TRUE(application.StartupFinished());
  ASSERT_NE(application.CoreSelect(), nullptr);
  EXPECT_FALSE(application.CoreSelect()->isVisible());
  // Start-up leaves the core select window hidden with only the first of its five core checks
  // ticked.
  EXPECT_EQ(application.CoreSelect()->CoreChecks(),
            (std::vector<bool>{true, false, false, false, false}));
}

TEST(ApplicationTest, StartupScrollsTheLoadedPageAndHidesItsScrollBars) {
  LongPageSite site;
  platform::Sites sites = NowhereSites();
  // The first core page is the long page, so start-up loads it into the browser box.
  sites.corePageAddress[0] = site.Address();
  testing_support::ScriptedDialogs dialogs;
  RecordingWaits waits;
  Application application(sites, &dialogs, &waits);
  BrowserBox* browser = application.Main().Browser();
  const QUrl address(QString::fromStdString(site.Address()));
  bool loaded = false;
  QObject::connect(browser, &QWebEngineView::loadFinished,
                   [&](bool ok) { loaded = loaded || (ok && browser->url() == address); });
  // The page has loaded by the end of the start-up wait, as it has on a quick connection.
  waits.during = [&] { EXPECT_TRUE(testing_support::WaitUntil([&] { return loaded; })); };

  application.Start();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return application.StartupFinished(); }));

  EXPECT_EQ(waits.waited, std::vector<int>{1000});
  EXPECT_TRUE(application.Page().IsBound());
  // Start-up alone leaves the page at the same position, and without scroll bars, as the best-size
  // button does.
  EXPECT_EQ(ScrollPosition(browser), "100,137");
  EXPECT_FALSE(ShowsScrollBars(browser));
}

// Restores Qt's own rule, under which closing the last shown window ends the program, for the
// length of a test; the program must set its own.
class QtQuitRule {
 public:
  // The current rule is saved before forcing Qt's default; the destructor restores it when the
  // test ends.
  QtQuitRule() : saved_(QApplication::quitOnLastWindowClosed()) {
    QApplication::setQuitOnLastWindowClosed(true);
  }
  ~QtQuitRule() { QApplication::setQuitOnLastWindowClosed(saved_); }

 private:
  bool saved_;
};

TEST(ApplicationTest, ClosingRunsTheCloseStepsAndEndsWithZero) {
  const QtQuitRule qtRule;
  testing_support::ScriptedDialogs dialogs;
  RecordingWaits waits;
  Application application(NowhereSites(), &dialogs, &waits);
  std::vector<std::string> steps;
  application.Closing() = {[&] { steps.push_back("credentials"); },
                           [&] { steps.push_back("record file"); }};
  bool runningAfterOthersClosed = false;
  QObject::connect(&application, &Application::startupFinished, [&] {
    // A zero-delay timer lets start-up finish returning before windows are hidden and closed.
    QTimer::singleShot(0, [&] {
      // The main window hidden, as during an update: closing a hidden window and then the
      // last window shown must not end the program.
      application.Main().hide();
      application.CoreSelect()->close();
      application.CoreSelect()->show();
      application.CoreSelect()->close();
      // The 300 ms pause gives a wrongly triggered quit time to end the event loop; if it does,
      // the flag stays false.
      QTimer::singleShot(300, [&] {
        runningAfterOthersClosed = true;
        application.Main().show();
        application.Main().close();
      });
    });
  });
  application.Start();
  // exec returns only once the main window is closed, and the close steps must already have run in
  // order.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(runningAfterOthersClosed) << "closing another window ended the program";
  EXPECT_EQ(steps, (std::vector<std::string>{"credentials", "record file"}));
  EXPECT_TRUE(application.StartupFinished());
}

TEST(ApplicationTest, ClosingInsideTheStartupWaitStopsStartup) {
  testing_support::ScriptedDialogs dialogs;
  RecordingWaits waits;
  Application application(NowhereSites(), &dialogs, &waits);
  bool loggedIn = false;
  application.Startup().automaticLogin = [&] { loggedIn = true; };
  // Closing inside the single start-up wait stops start-up: automatic login never runs and
  // StartupFinished stays false.
  waits.during = [&] { application.Main().close(); };
  application.Start();
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(loggedIn);
  EXPECT_FALSE(application.StartupFinished());
}

TEST(ApplicationTest, NetworkTransfersRunOffTheWindowThreadWhileItLives) {
  const std::thread::id windowThread = std::this_thread::get_id();
  std::thread::id ranOn;
  {
    testing_support::ScriptedDialogs dialogs;
    RecordingWaits waits;
    Application application(NowhereSites(), &dialogs, &waits);
    // While an Application exists, blocking calls run on another thread; after it is destroyed
    // they run on the calling thread.
    platform::RunBlockingCall([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, windowThread);
  }
  platform::RunBlockingCall([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, windowThread);
}

}  // namespace
}  // namespace app

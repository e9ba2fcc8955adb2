// A page in the browser box asks for the whole screen with a real click of the user: the main
// window shows the browser box alone on the screen and gives everything back when the page
// leaves fullscreen, however it leaves.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <map>
#include <string>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "support/local_http_server.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace app {
namespace {

// A page whose button takes the screen, as a player's fullscreen button does; another asks a
// second after its click. The marks go into the document: the test's scripts do not see the
// page's own variables.
constexpr char kPage[] = R"html(<!DOCTYPE html><html><body style="margin:0"
  onmousemove="document.body.dataset.pointer = event.target.id">
<button id="fs" style="position:absolute;left:300px;top:200px;width:120px;height:60px"
  onclick="document.documentElement.requestFullscreen()">
  fullscreen</button>
<button id="later" style="position:absolute;left:300px;top:400px;width:120px;height:60px"
  onclick="document.body.dataset.later = 'yes';
    setTimeout(function () { document.getElementById('fs').click(); }, 1000)">
  later</button>
<button id="leave" style="position:absolute;left:300px;top:300px;width:120px;height:60px"
  onclick="document.exitFullscreen()">leave</button>
</body></html>)html";

class PageFullScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    local.server().set_keep_alive_max_count(1);
    local.server().Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kPage, "text/html");
    });
    application = std::make_unique<Application>(NowhereSites(), &dialogs);
    application->Start();
    ASSERT_TRUE(WaitForStartup(*application));
    ASSERT_TRUE(testing_support::LoadAndWait(Main().Browser(),
                                             QUrl(QString::fromStdString(local.Url("/")))));
  }

  MainWindow& Main() { return application->Main(); }
  QVariant Eval(const char* script) {
    return RunScriptAndWait(Main().Browser()->page(), QString::fromLatin1(script), 5000);
  }

  // A real click inside the page, which counts as the user's gesture there.
  void ClickElement(const char* id) {
    const QString script = QStringLiteral(
                               "(function () { var r = document.getElementById('%1')"
                               ".getBoundingClientRect(); return [r.left + r.width / 2,"
                               " r.top + r.height / 2]; })()")
                               .arg(QLatin1String(id));
    const QVariantList centre = RunScriptAndWait(Main().Browser()->page(), script, 5000).toList();
    ASSERT_EQ(centre.size(), 2);
    QWidget* target = Main().Browser()->focusProxy();
    ASSERT_NE(target, nullptr);
    const QPointF at(centre[0].toDouble(), centre[1].toDouble());
    // On a busy machine the page may not take input yet (just loaded, or just back from
    // fullscreen): the pointer is moved over the element until the page has seen it there,
    // which is harmless to repeat, unlike the click.
    Eval("document.body.dataset.pointer = ''");
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QCoreApplication::sendEvent(target, &move);
      testing_support::WaitUntil([] { return false; }, 100);
      return Eval("document.body.dataset.pointer").toString() == QLatin1String(id);
    })) << "the page never saw the pointer over "
        << id;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    }
  }

  void PressEscape() {
    QWidget* target = Main().Browser()->focusProxy();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    }
  }

  // Whether the click on "later" arrived; it is counted once.
  bool LaterClicked() {
    return Eval(
               "(function () { var b = document.body.dataset; var was = b.later === 'yes';"
               " b.later = ''; return was; })()")
        .toBool();
  }
  bool PageIsFullScreen() { return Eval("document.fullscreenElement !== null").toBool(); }

  // Every control's place and visibility, and the window's own.
  std::map<std::string, std::string> Look() {
    std::map<std::string, std::string> look;
    auto text = [](const QRect& r, bool visible) {
      return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
             "x" + std::to_string(r.height()) + (visible ? "" : " hidden");
    };
    look["window"] =
        text(Main().geometry(), Main().isVisible()) + (Main().isMaximized() ? " maximised" : "");
    for (QWidget* child : Main().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      look[child->objectName().toStdString()] = text(child->geometry(), child->isVisible());
    return look;
  }

  testing_support::LocalHttpServer local;
  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<Application> application;
};

TEST_F(PageFullScreenTest, ThePageTakesTheScreenAndEveryWayOutGivesTheWindowBack) {
  EXPECT_TRUE(Eval("document.fullscreenEnabled").toBool());
  const QRect screen = Main().screen()->geometry();
  struct Way {
    const char* name;
    bool maximised;
    std::function<void()> leave;
  } ways[] = {
      {"Escape", false, [&] { PressEscape(); }},
      {"the page's own exit", false, [&] { ClickElement("leave"); }},
      {"Escape from a maximised window", true, [&] { PressEscape(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    if (way.maximised) {
      Main().showMaximized();
      testing_support::WaitUntil([&] { return Main().isMaximized(); });
    }
    testing_support::WaitUntil([] { return false; }, 300);
    const std::map<std::string, std::string> before = Look();

    ClickElement("fs");
    ASSERT_TRUE(testing_support::WaitUntil([&] { return Main().ShowsPageFullScreen(); }));
    ASSERT_TRUE(testing_support::WaitUntil([&] { return PageIsFullScreen(); }));
    EXPECT_TRUE(Main().isFullScreen());
    EXPECT_TRUE(testing_support::WaitUntil([&] { return Main().geometry() == screen; }));
    EXPECT_EQ(Main().Browser()->geometry(), Main().rect());
    for (QWidget* child : Main().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child != Main().Browser()) {
        EXPECT_FALSE(child->isVisible()) << child->objectName().toStdString();
      }
    }

    way.leave();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !Main().ShowsPageFullScreen(); }));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !PageIsFullScreen(); }));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return Look() == before; }));
    EXPECT_EQ(Look(), before);
    // The page itself is still the one shown.
    EXPECT_EQ(Main().Browser()->url(), QUrl(QString::fromStdString(local.Url("/"))));
  }
}

// The click counts as the user's gesture for a few seconds, so the page may ask a moment later,
// when the window is hidden for an update or the program is ending. It is refused, and the page
// is left as it was: not fullscreen, and free to ask again once the window may give the screen.
TEST_F(PageFullScreenTest, APageGetsNoScreenWhileTheProgramEndsOrTheWindowIsHidden) {
  bool ending = false;
  Main().SetFullScreenAllowed([&] { return !ending; });
  const struct {
    const char* name;
    std::function<void()> refuse;
    std::function<void()> allow;
  } moments[] = {
      {"hidden for an update", [&] { Main().hide(); }, [&] { Main().show(); }},
      {"the program ending", [&] { ending = true; }, [&] { ending = false; }},
  };
  for (const auto& moment : moments) {
    SCOPED_TRACE(moment.name);
    ClickElement("later");
    ASSERT_TRUE(testing_support::WaitUntil([&] { return LaterClicked(); }));
    moment.refuse();
    // The page asks a second after the click.
    testing_support::WaitUntil([] { return false; }, 2000);
    EXPECT_FALSE(Main().ShowsPageFullScreen());
    EXPECT_FALSE(Main().isFullScreen());
    EXPECT_FALSE(PageIsFullScreen());

    moment.allow();
    testing_support::WaitUntil([] { return false; }, 300);
    ClickElement("fs");
    EXPECT_TRUE(testing_support::WaitUntil([&] { return Main().ShowsPageFullScreen(); }));
    PressEscape();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !Main().ShowsPageFullScreen(); }));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !PageIsFullScreen(); }));
  }
}

}  // namespace
}  // namespace app

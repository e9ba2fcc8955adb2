// The program against servers that are gone or never answer: the main window's close box ends
// it at once even while a transfer waits on a silent server, and a player core's page that
// cannot be reached is replaced by a page of the program's own, in Chinese, that names the core
// and its address and offers another core or the demo site.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/credentials_file.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "app/unreachable_page.h"
#include "platform/qt_text.h"
#include "playback/core_select_window.h"
#include "playback/player_core.h"
#include "support/fault_server.h"
#include "support/loopback_socket.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace app {
namespace {

struct NoWaits : platform::Waits {
  void WaitProcessingEvents(int) override {}
};

// Addresses where nothing listens: a bound socket that never listens refuses connections.
class RefusingPort {
 public:
  RefusingPort() : socket_(testing_support::BoundLoopbackSocket()) {}
  ~RefusingPort() { ::close(socket_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(testing_support::PortOf(socket_)) + path;
  }

 private:
  int socket_;
};

platform::Sites SitesAt(const RefusingPort& nowhere) {
  platform::Sites sites = platform::BuiltInSites();
  for (std::size_t i = 0; i < sites.corePageAddress.size(); ++i)
    sites.corePageAddress[i] = nowhere.Url("/core" + std::to_string(i + 1) + "/");
  sites.applicationSite = nowhere.Url("/");
  sites.forumBase = nowhere.Url("/bbs/");
  sites.announcementAddress = nowhere.Url("/announcement.html");
  return sites;
}

// The result of a script in the page, or an invalid value when it gave none in time.
QVariant RunScript(QWebEnginePage& page, const QString& script) {
  struct Result {
    bool done = false;
    QVariant value;
  };
  auto result = std::make_shared<Result>();
  page.runJavaScript(script, [result](const QVariant& value) {
    result->value = value;
    result->done = true;
  });
  testing_support::WaitUntil([&] { return result->done; }, 5000);
  return result->value;
}

QString PageText(BrowserBox& browser, const QString& id) {
  return RunScript(*browser.page(),
                   QStringLiteral("(function(){var e=document.getElementById('%1');"
                                  "return e?e.textContent:'';})()")
                       .arg(id))
      .toString();
}

void CloseThroughTheWindowSystem(QWidget& window) {
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      window.windowHandle());
}

class DeadServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory.isValid());
    files.credentialsDirectory = directory.path().toStdString();
    files.recordFile = std::filesystem::path(directory.path().toStdString()) / "record.dcb";
  }

  RefusingPort nowhere;
  QTemporaryDir directory;
  FileLocations files;
  testing_support::ScriptedDialogs dialogs;
  NoWaits waits;
};

// With a remembered login the forum is asked at start-up; the forum accepted the connection
// and stays silent. The close box, pressed meanwhile, runs the close steps at once (the
// remembered credentials are written back) and the program ends within a second, without the
// login's message.
TEST_F(DeadServerTest, CloseBoxEndsTheProgramWithinASecondWhileTheForumIsSilent) {
  testing_support::FaultServer forum(testing_support::Fault::kStall);
  platform::Sites sites = SitesAt(nowhere);
  sites.forumBase = forum.Url("/bbs/");
  ASSERT_TRUE(account::WriteCredentialsFile(files.credentialsDirectory, {"demo", "secret"}));

  Application application(sites, &dialogs, &waits, files);
  std::vector<std::string> steps;
  CloseSteps real = application.Closing();
  application.Closing() = {
      [&] {
        steps.push_back("credentials");
        std::filesystem::remove(account::CredentialsFilePath(files.credentialsDirectory));
        real.rewriteCredentials();
      },
      [&] {
        steps.push_back("record file");
        real.saveSavedList();
      }};
  QElapsedTimer sinceClose;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (forum.Requests() == 0) return;
    poll.stop();
    // The post is on its way and the forum says nothing.
    QTimer::singleShot(300, &application, [&] {
      sinceClose.start();
      CloseThroughTheWindowSystem(application.Main());
    });
  });
  poll.start(20);
  application.Start();
  EXPECT_EQ(QApplication::exec(), 0);
  const qint64 closeTook = sinceClose.isValid() ? sinceClose.elapsed() : -1;

  ASSERT_GE(closeTook, 0) << "the forum was never asked";
  EXPECT_LT(closeTook, 1000) << "the close waited for the silent forum";
  EXPECT_EQ(steps, (std::vector<std::string>{"credentials", "record file"}));
  const auto remembered = account::ReadCredentialsFile(files.credentialsDirectory);
  ASSERT_TRUE(remembered.has_value()) << "the remembered login was not written back";
  EXPECT_EQ(remembered->userName, "demo");
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().message;
  EXPECT_FALSE(application.StartupFinished());
}

TEST(UnreachablePageTest, NamesTheCoreOfAnAddressAndEscapesWhatItShows) {
  RefusingPort nowhere;
  const platform::Sites sites = SitesAt(nowhere);
  const std::vector<playback::PlayerCore> cores = playback::BuiltInCores(sites);
  for (std::size_t i = 0; i < cores.size(); ++i) {
    const QUrl address(QString::fromStdString(sites.corePageAddress[i]));
    EXPECT_EQ(CoreCaptionOf(sites, address), platform::GbkToQString(cores[i].caption));
  }
  EXPECT_EQ(CoreCaptionOf(sites, QUrl(QString::fromStdString(nowhere.Url("/other/")))), QString());
  const QString html = UnreachablePageHtml(QStringLiteral("<b>"), QUrl("http://h/?a=<x>&b=1"));
  EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
  EXPECT_FALSE(html.contains(QStringLiteral("<x>")));
  EXPECT_TRUE(html.contains(QStringLiteral(u"无法打开播放核心“&lt;b&gt;”的页面")));
}

// The first core's page cannot be reached at start-up: the browser box shows the program's own
// page naming the core and the address; its links open the core selection window and start the
// program again against its demo site, which ends this one after its close steps.
TEST_F(DeadServerTest, UnreachableCorePageIsOurOwnPageWithItsTwoOffers) {
  const platform::Sites sites = SitesAt(nowhere);
  Application application(sites, &dialogs, &waits, files);
  int demoStarts = 0;
  application.SetDemoStarter([&] {
    ++demoStarts;
    return true;
  });
  std::vector<std::string> steps;
  application.Closing() = {[&] { steps.push_back("credentials"); },
                           [&] { steps.push_back("record file"); }};
  const QString coreCaption = platform::GbkToQString(playback::BuiltInCores(sites)[0].caption);
  const QString address = QString::fromStdString(sites.corePageAddress[0]);
  bool checked = false;
  QObject::connect(&application, &Application::startupFinished, [&] {
    QTimer::singleShot(0, &application, [&] {
      BrowserBox& browser = *application.Main().Browser();
      EXPECT_TRUE(testing_support::WaitUntil(
          [&] { return !PageText(browser, QStringLiteral("heading")).isEmpty(); }, 15000))
          << "the engine's own error page stayed";
      EXPECT_EQ(PageText(browser, QStringLiteral("heading")),
                QStringLiteral(u"无法打开播放核心“%1”的页面").arg(coreCaption));
      EXPECT_EQ(PageText(browser, QStringLiteral("address")), address);

      ASSERT_NE(application.CoreSelect(), nullptr);
      EXPECT_FALSE(application.CoreSelect()->isVisible());
      RunScript(*browser.page(), QStringLiteral("document.getElementById('choose-core').click()"));
      EXPECT_TRUE(
          testing_support::WaitUntil([&] { return application.CoreSelect()->isVisible(); }, 5000));
      EXPECT_EQ(demoStarts, 0);
      checked = true;
      RunScript(*browser.page(), QStringLiteral("document.getElementById('demo-site').click()"));
    });
  });
  application.Start();
  QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0) << "the demo site's offer did not end this program";
  EXPECT_TRUE(checked);
  EXPECT_EQ(demoStarts, 1);
  EXPECT_EQ(steps,
            (std::vector<std::string>{"credentials", "record file", "credentials", "record file"}));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DeadServerTest, ADemoSiteThatCannotStartIsToldAndTheProgramGoesOn) {
  Application application(SitesAt(nowhere), &dialogs, &waits, files);
  application.SetDemoStarter([] { return false; });
  application.RestartWithDemoSite();
  EXPECT_FALSE(application.Ending());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].flags, platform::kErrorIcon);
}

}  // namespace
}  // namespace app

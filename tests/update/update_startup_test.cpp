// The update check as the program's start-up runs it, against the demo site.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "demo/demo_site.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "support/scripted_dialogs.h"

namespace {

// Counts each call to wait while processing events and returns at once, so the start-up's waits
// cost nothing here.
class CountingWaits : public platform::Waits {
 public:
  void WaitProcessingEvents(int) override { ++waited; }
  int waited = 0;
};

// The main window's hiding and showing, in order.
class VisibilityLog : public QObject {
 public:
  // Returning false lets every event go on to the window; the filter only records Hide and Show as
  // they pass.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) seen.push_back("hide");
    if (event->type() == QEvent::Show) seen.push_back("show");
    return false;
  }
  std::vector<std::string> seen;
};

// The program's files stay in the test's data directory.
app::FileLocations TestFiles() {
  return {platform::DataDirectory() / "credentials", platform::DataDirectory() / "records.dcb"};
}

TEST(UpdateStartupTest, TheDemoAnnouncementStartsNoUpdate) {
  demo::DemoSite site;
  ASSERT_TRUE(site.Start());
  testing_support::ScriptedDialogs dialogs;
  CountingWaits waits;
  // The application gets the demo site's addresses, so its start-up update check reads the demo
  // announcement.
  app::Application application(site.Sites(), &dialogs, &waits, TestFiles());
  application.Main().show();
  // The window is shown before the start-up runs, so the checks below tell whether the start-up
  // left it visible.
  application.OnMainWindowCreated();
  EXPECT_TRUE(application.StartupFinished());
  EXPECT_TRUE(application.Main().isVisible());
  EXPECT_TRUE(dialogs.shown.empty());
}

// The demo site announces a file name it never serves, so the download fails after the check has
// decided on an update.
TEST(UpdateStartupTest, AFailedDownloadGoesOnWithTheRunningVersion) {
  demo::DemoSite site;
  demo::UpdateOffer offer;
  offer.version = "1.5";
  offer.fileName = "qinghe-that-never-arrives";
  site.OfferUpdate(offer);
  ASSERT_TRUE(site.Start());
  testing_support::ScriptedDialogs dialogs;
  CountingWaits waits;
  app::Application application(site.Sites(), &dialogs, &waits, TestFiles());
  application.Main().show();
  VisibilityLog log;
  application.Main().installEventFilter(&log);
  application.OnMainWindowCreated();

  // The main window is hidden while the update runs and shown again once the failure is reported.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"hide", "show"}));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message, platform::QStringToGbk(QStringLiteral(
                                          u"不能打开该URL!\r\n更新没有完成，继续使用当前版本。")));
  EXPECT_TRUE(application.Main().isVisible());
  EXPECT_TRUE(application.StartupFinished());
  // After the failure neither the temporary download nor a file under the announced name is left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(platform::DataDirectory() / "gx.tmp"));
  EXPECT_FALSE(std::filesystem::exists(platform::RunDirectory() / "qinghe-that-never-arrives"));
}

}  // namespace

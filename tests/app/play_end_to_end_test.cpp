// The whole play action in the real browser engine against the bundled demo site: each core's
// page is loaded into the main window, its input gets the link and its video plays, unmuted.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/browser_box.h"
#include "demo/demo_site.h"
#include "playback/core_select_window.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace app {
namespace {

class PlayEndToEndTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(site.Start()); }

  QVariant Eval(const QString& script) {
    return RunScriptAndWait(application->Main().Browser()->page(), script, 5000);
  }
  double CurrentTime() {
    return Eval(QStringLiteral("(function () { var v = document.querySelector('video');"
                               " return v ? v.currentTime : -1; })()"))
        .toDouble();
  }

  demo::DemoSite site;
  testing_support::ScriptedDialogs dialogs;  // answers OK to the change of core
  std::unique_ptr<Application> application;
};

TEST_F(PlayEndToEndTest, EveryCorePlaysTheSampleVideo) {
  application = std::make_unique<Application>(site.Sites(), &dialogs);
  application->Start();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return application->StartupFinished(); }));
  const QString video = QString::fromStdString(site.SampleVideoUrl());
  MainWindow& main = application->Main();

  for (int core = 1; core <= playback::kCoreCount; ++core) {
    SCOPED_TRACE(core);
    application->CoreSelect()->Box(core)->click();
    ASSERT_TRUE(application->CoreSelect()->CoreChecks()[core - 1]);

    // One press: a page that is slow to load on a busy machine is waited for.
    main.AddressBox()->setText(video);
    main.PlayButton()->click();
    EXPECT_TRUE(Eval(QStringLiteral("Array.from(document.querySelectorAll('input'))"
                                    ".some(function (e) { return e.value === '%1'; })")
                         .arg(video))
                    .toBool())
        << "the core's input never held the link";

    const QUrl corePage(QString::fromStdString(site.Sites().corePageAddress[core - 1]));
    EXPECT_EQ(main.Browser()->url(), corePage);
    EXPECT_EQ(main.AddressBox()->text(), video);
    EXPECT_EQ(Eval(QStringLiteral("window.scrollX + ',' + window.scrollY")).toString(),
              QStringLiteral("100,137"));
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.documentElement).overflow")),
              QStringLiteral("hidden"));

    double started = 0;
    ASSERT_TRUE(testing_support::WaitUntil([&] { return (started = CurrentTime()) > 0.2; }))
        << "the video never started";
    EXPECT_TRUE(testing_support::WaitUntil([&] { return CurrentTime() > started + 0.3; }))
        << "the video stopped at " << started;
    // As a real page plays: with sound, and with its fullscreen button usable.
    EXPECT_EQ(Eval(QStringLiteral("(function () { var v = document.querySelector('video');"
                                  " return [v.muted, v.paused, document.fullscreenEnabled]"
                                  ".join(); })()"))
                  .toString(),
              QStringLiteral("false,false,true"));
  }
  EXPECT_EQ(dialogs.shown.size(), 1u) << "only leaving core 1 asks";
}

}  // namespace
}  // namespace app

// Continue watching, end to end, on the test bed's real players: a link played for a while is
// resumed where it stopped after the program was closed and started again, with the notice
// under the browser box and its link "从头播放"; a link played only a few seconds starts over;
// a positions file that cannot be read is set aside with one message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "app/link_label.h"
#include "app/resume_notice.h"
#include "app/video_watch.h"
#include "library/saved_list_window.h"
#include "platform/qt_text.h"
#include "playback/kept_positions.h"
#include "playback/play_time.h"
#include "players/player_program_test.h"
#include "players/player_state.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace app {
namespace {

constexpr int kVideoStartTimeoutMs = 15000;
constexpr int kPositionToldTimeoutMs = 40000;
// Played this far, the link is past the shortest position worth resuming.
constexpr double kLongPlaySeconds = 13;
// Played only this far, it starts over.
constexpr double kShortPlaySeconds = 4;
constexpr int kPresses = 3;
// From the press of "播放" the video is at its kept position within this time.
constexpr int kResumedWithinMs = 5000;

class ResumePlayTest : public PlayerProgramFixture<testing::TestWithParam<PlayerPage>> {
 protected:
  void SetUp() override {
    PlayerProgramFixture::SetUp();
    files.positionsFile = std::filesystem::path(directory.path().toStdString()) / "positions.json";
  }

  // Closes the program as the user does, and lets it go.
  void CloseProgram() {
    QTimer::singleShot(0, application.get(), [this] { application->Main().close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    application.reset();
  }

  // The page's video time; -1 while the page does not tell.
  double VideoTime() {
    const QJsonObject state =
        testing_support::ReadPlayerState(application->Main().Browser()->page(), 1000);
    if (state.isEmpty() || !state.value(QStringLiteral("hasVideo")).toBool()) return -1;
    return state.value(QStringLiteral("time")).toDouble();
  }

  // Plays until the video is `seconds` in and the watcher has told the program so. On a
  // loaded machine the play link may be clicked before the page's player script has arrived;
  // the user then presses again, as the address box's first text advises.
  void PlayUntil(const std::string& link, double seconds) {
    bool started = false;
    for (int press = 0; press < kPresses && !started; ++press) {
      PressPlay(link);
      started = testing_support::WaitUntil([&] { return VideoTime() > 0; }, kVideoStartTimeoutMs);
    }
    ASSERT_TRUE(started) << "the video never started";
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          const auto kept = application->Watch().Positions().Find(link);
          return kept && kept->position >= seconds;
        },
        kPositionToldTimeoutMs))
        << "the watcher never told a position of " << seconds << " s";
  }
};

TEST_P(ResumePlayTest, AVideoPlayedForAWhileGoesOnWhereItStoppedAfterARestart) {
  const PlayerPage& page = GetParam();
  const std::string link = bed_->MediaLink(page);
  StartProgram(page);
  PlayUntil(link, kLongPlaySeconds);
  CloseProgram();
  {
    std::ifstream file(files.positionsFile);
    const std::string written((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(written.find(link), std::string::npos) << written;
  }

  StartProgram(page);
  const auto kept = application->Watch().Positions().Find(link);
  ASSERT_TRUE(kept) << "the positions file lost the link";
  ASSERT_GE(kept->position, kLongPlaySeconds);

  // The saved list tells how far the link was watched, its columns unchanged.
  library::SavedListWindow& saved = *application->SavedList();
  saved.AddSavedEntry(text::Text("film"), text::Text(link));
  const QString watched =
      QStringLiteral(u"已看到 ") + QString::fromStdString(playback::PlayTimeText(kept->position));
  const QTreeWidgetItem* row = saved.findChild<QTreeWidget*>()->topLevelItem(0);
  EXPECT_EQ(row->toolTip(0), watched);
  EXPECT_EQ(row->text(0), QStringLiteral("film"));
  EXPECT_EQ(row->text(1), QString::fromStdString(link));

  QDeadlineTimer resumeDeadline(kResumedWithinMs);
  PressPlay(link);
  double time = -1;
  const bool resumed =
      testing_support::WaitUntil([&] { return (time = VideoTime()) >= kept->position - 1; },
                                 static_cast<int>(resumeDeadline.remainingTime()));
  EXPECT_TRUE(resumed) << "5 s after the press the video is at " << time << " s, not at "
                       << kept->position << " s";

  ResumeNotice* notice = application->Notice();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return notice->isVisible(); }, 2000)) << "no notice";
  EXPECT_EQ(notice->Message()->text(),
            QStringLiteral(u"从 %1 继续播放")
                .arg(QString::fromStdString(playback::PlayTimeText(kept->position))));
  EXPECT_EQ(notice->StartOverLink()->text(), QStringLiteral(u"从头播放"));
  // The notice sits inside the visible part of the browser box, at its bottom.
  const QRect inWindow(notice->mapTo(&application->Main(), QPoint(0, 0)), notice->size());
  EXPECT_TRUE(application->Main().rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y();
  EXPECT_GT(inWindow.top(), application->Main().Browser()->geometry().center().y());

  PressLeft(notice->StartOverLink());
  EXPECT_FALSE(notice->isVisible());
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] {
        time = VideoTime();
        return time >= 0 && time < 1.5;
      },
      5000))
      << "after \"从头播放\" the video is at " << time << " s";
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().message;
}

INSTANTIATE_TEST_SUITE_P(PlayerPages, ResumePlayTest,
                         testing::Values(kPlayerPages[0], kPlayerPages[4], kPlayerPages[3]),
                         [](const testing::TestParamInfo<PlayerPage>& param) {
                           return std::string(param.param.name);
                         });

class ResumeRulesTest : public ResumePlayTest {};

TEST_F(ResumeRulesTest, AVideoPlayedOnlyAFewSecondsStartsOverWithoutANotice) {
  const PlayerPage& page = kPlayerPages[2];
  const std::string link = bed_->MediaLink(page);
  StartProgram(page);
  PlayUntil(link, kShortPlaySeconds);
  CloseProgram();

  StartProgram(page);
  ASSERT_TRUE(application->Watch().Positions().Find(link));
  PressPlay(link);
  EXPECT_FALSE(application->Watch().Positions().Find(link) &&
               application->Watch().Positions().Find(link)->position >= kShortPlaySeconds)
      << "the short position is still kept";
  double time = -1;
  ASSERT_TRUE(
      testing_support::WaitUntil([&] { return (time = VideoTime()) > 0; }, kVideoStartTimeoutMs));
  EXPECT_LT(time, kShortPlaySeconds - 1);
  testing_support::WaitUntil([] { return false; }, 1000);
  EXPECT_FALSE(application->Notice()->isVisible());
}

TEST_F(ResumeRulesTest, AnUnreadablePositionsFileIsSetAsideWithOneMessage) {
  std::ofstream(files.positionsFile) << "{\"positions\": [{\"link\": ";
  StartProgram(kPlayerPages[2]);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const QString message = platform::GbkToQString(dialogs.shown[0].message);
  EXPECT_TRUE(message.contains(QStringLiteral("positions.json.bad"))) << message.toStdString();
  EXPECT_EQ(dialogs.shown[0].flags, platform::kWarningIcon);
  EXPECT_FALSE(std::filesystem::exists(files.positionsFile));
  std::filesystem::path setAside = files.positionsFile;
  setAside += ".bad";
  EXPECT_TRUE(std::filesystem::exists(setAside));
  EXPECT_EQ(application->Watch().Positions().Size(), 0u);
}

}  // namespace
}  // namespace app

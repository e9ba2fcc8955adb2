#pragma once

// The program against the pages of the test bed of the web's own players (player_bed.h): a
// fixture that starts it with every player core at one kind of page, presses "播放" and reads
// how the page's video is doing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "demo/demo_site.h"
#include "players/player_bed.h"
#include "players/player_state.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace testing_support {
inline void PrintTo(const PlayerPage& page, std::ostream* out) {
  *out << page.name;
}
}  // namespace testing_support

namespace app {

using testing_support::kPlayerPages;
using testing_support::PlayerPage;

// Generous for a loaded two-core machine: the late page alone takes 2.5 s to show its form.
constexpr int kFilledTimeoutMs = 20000;
constexpr int kStartTimeoutMs = 30000;
constexpr double kPlayedSeconds = 3.0;
constexpr int kPlayedTimeoutMs = 30000;
constexpr int kFullscreenTimeoutMs = 10000;

struct PlayerState {
  bool known = false;  // the page answered
  bool hasVideo = false;
  double time = 0;
  bool paused = true;
  bool muted = false;
  double volume = 0;
  int mediaError = 0;
  bool fullscreenEnabled = false;
  bool fullscreen = false;
  QString link;
  QString error;
  int loadedAt = 0;   // ms after the page's start
  int clickedAt = 0;  // the play link, ms after the page's start
};

inline std::ostream& operator<<(std::ostream& out, const PlayerState& s) {
  if (!s.known) return out << "{the page gives no state}";
  if (!s.hasVideo) out << "{no video yet} ";
  return out << "{time " << s.time << ", paused " << s.paused << ", muted " << s.muted
             << ", volume " << s.volume << ", media error " << s.mediaError
             << ", fullscreen enabled " << s.fullscreenEnabled << ", fullscreen " << s.fullscreen
             << ", link \"" << s.link.toStdString() << "\", script error \""
             << s.error.toStdString() << "\", loaded at " << s.loadedAt << " ms, clicked at "
             << s.clickedAt << " ms}";
}

// The bed's pages and the program over them, for plain and parameterised fixtures alike.
template <class Base>
class PlayerProgramFixture : public Base {
 protected:
  static void SetUpTestSuite() {
    bed_ = new testing_support::PlayerBed(QINGHE_PLAYERS_DIR, QINGHE_PLAYER_MEDIA_DIR);
    bedProblem_ = new std::string(bed_->Prepare());
  }
  static void TearDownTestSuite() {
    delete bed_;
    delete bedProblem_;
  }

  void SetUp() override {
    ASSERT_EQ(*bedProblem_, "");
    ASSERT_TRUE(site.Start());
    ASSERT_TRUE(directory.isValid());
    files.credentialsDirectory = directory.path().toStdString();
    files.recordFile = std::filesystem::path(directory.path().toStdString()) / "record.dcb";
  }

  // Starts the program with every player core's page at `page` (core 1, selected at start,
  // looks for the input "u" and the link "play-button" as the bed's pages name them).
  void StartProgram(const PlayerPage& page) {
    platform::Sites sites = site.Sites();
    for (text::Text& address : sites.corePageAddress)
      address = bed_->PageAddress(page);
    application = std::make_unique<Application>(sites, &dialogs, nullptr, files);
    application->Start();
    ASSERT_TRUE(WaitForStartup(*application));
  }

  // Puts `link` into the address box and presses "播放" once.
  void PressPlay(const std::string& link) {
    MainWindow& main = application->Main();
    main.AddressBox()->setText(QString::fromStdString(link));
    main.PlayButton()->click();
  }

  static inline testing_support::PlayerBed* bed_ = nullptr;
  static inline std::string* bedProblem_ = nullptr;
  demo::DemoSite site;
  QTemporaryDir directory;
  FileLocations files;
  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<Application> application;
};

class PlayerPagesTest : public PlayerProgramFixture<testing::Test> {
 protected:
  using PlayerProgramFixture::PressPlay;
  // Puts the page's video address into the address box and presses "播放" once.
  void PressPlay(const PlayerPage& page) { PressPlay(bed_->MediaLink(page)); }

  PlayerState State() {
    const QJsonObject o = testing_support::ReadPlayerState(application->Main().Browser()->page());
    PlayerState s;
    if (o.isEmpty()) return s;
    s.known = true;
    s.hasVideo = o.value(QStringLiteral("hasVideo")).toBool();
    s.time = o.value(QStringLiteral("time")).toDouble();
    s.paused = o.value(QStringLiteral("paused")).toBool(true);
    s.muted = o.value(QStringLiteral("muted")).toBool();
    s.volume = o.value(QStringLiteral("volume")).toDouble();
    s.mediaError = o.value(QStringLiteral("mediaError")).toInt();
    s.fullscreenEnabled = o.value(QStringLiteral("fullscreenEnabled")).toBool();
    s.fullscreen = o.value(QStringLiteral("fullscreen")).toBool();
    s.link = o.value(QStringLiteral("link")).toString();
    s.error = o.value(QStringLiteral("error")).toString();
    s.loadedAt = o.value(QStringLiteral("loadedAt")).toInt();
    s.clickedAt = o.value(QStringLiteral("clickedAt")).toInt();
    return s;
  }

  // Waits until the video has started, then until it has played `seconds` more, every look
  // on the way finding it unpaused, unmuted and audible. Returns the time it reached.
  double ExpectPlaysWithSound(double seconds) {
    PlayerState s;
    if (!testing_support::WaitUntil([&] { return (s = State()).time > 0; }, kStartTimeoutMs)) {
      ADD_FAILURE() << "the video never started: " << s;
      return 0;
    }
    const double from = s.time;
    int silentLooks = 0;
    const bool played = testing_support::WaitUntil(
        [&] {
          s = State();
          if (s.paused || s.muted || s.volume <= 0) {
            ++silentLooks;
            ADD_FAILURE() << "the video is paused or silent: " << s;
          }
          return silentLooks > 0 || s.time >= from + seconds;
        },
        kPlayedTimeoutMs);
    EXPECT_TRUE(played && silentLooks == 0)
        << "the video did not play " << seconds << " s on from " << from << ": " << s;
    return s.time;
  }
};

}  // namespace app

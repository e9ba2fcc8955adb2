// The program against the web's own players (DPlayer, ArtPlayer, hls.js, flv.js from npm) on
// pages of the test bed: one press of "播放" fills the page's input, clicks its play link and
// the video plays with sound; the page may go fullscreen, and leaving it puts every control
// back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "app/page_object.h"
#include "demo/demo_site.h"
#include "players/player_bed.h"
#include "players/player_state.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace testing_support {
void PrintTo(const PlayerPage& page, std::ostream* out) {
  *out << page.name;
}
}  // namespace testing_support

namespace app {
namespace {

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
  double time = 0;
  bool paused = true;
  bool muted = false;
  double volume = 0;
  int mediaError = 0;
  bool fullscreenEnabled = false;
  bool fullscreen = false;
  QString link;
  QString error;
};

std::ostream& operator<<(std::ostream& out, const PlayerState& s) {
  return out << "{time " << s.time << ", paused " << s.paused << ", muted " << s.muted
             << ", volume " << s.volume << ", media error " << s.mediaError
             << ", fullscreen enabled " << s.fullscreenEnabled << ", fullscreen "
             << s.fullscreen << ", link \"" << s.link.toStdString() << "\", script error \""
             << s.error.toStdString() << "\"}";
}

class PlayerPagesTest : public testing::Test {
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

  // Puts the page's video address into the address box and presses "播放" once.
  void PressPlay(const PlayerPage& page) {
    MainWindow& main = application->Main();
    main.AddressBox()->setText(QString::fromStdString(bed_->MediaLink(page)));
    main.PlayButton()->click();
  }

  PlayerState State() {
    const QJsonObject o = testing_support::ReadPlayerState(application->Main().Browser()->page());
    PlayerState s;
    if (o.isEmpty()) return s;
    s.known = true;
    s.time = o.value(QStringLiteral("time")).toDouble();
    s.paused = o.value(QStringLiteral("paused")).toBool(true);
    s.muted = o.value(QStringLiteral("muted")).toBool();
    s.volume = o.value(QStringLiteral("volume")).toDouble();
    s.mediaError = o.value(QStringLiteral("mediaError")).toInt();
    s.fullscreenEnabled = o.value(QStringLiteral("fullscreenEnabled")).toBool();
    s.fullscreen = o.value(QStringLiteral("fullscreen")).toBool();
    s.link = o.value(QStringLiteral("link")).toString();
    s.error = o.value(QStringLiteral("error")).toString();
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

  static testing_support::PlayerBed* bed_;
  static std::string* bedProblem_;
  demo::DemoSite site;
  QTemporaryDir directory;
  FileLocations files;
  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<Application> application;
};

testing_support::PlayerBed* PlayerPagesTest::bed_ = nullptr;
std::string* PlayerPagesTest::bedProblem_ = nullptr;

class OnePressTest : public PlayerPagesTest, public testing::WithParamInterface<PlayerPage> {};

TEST_P(OnePressTest, FillsThePagePlaysWithSoundAndOffersFullscreen) {
  const PlayerPage& page = GetParam();
  StartProgram(page);
  PressPlay(page);

  const QString link = QString::fromStdString(bed_->MediaLink(page));
  PlayerState s;
  ASSERT_TRUE(testing_support::WaitUntil([&] { return (s = State()).link == link; },
                                         kFilledTimeoutMs))
      << "the page's input never held the link: " << s;
  ExpectPlaysWithSound(kPlayedSeconds);
  EXPECT_TRUE(State().fullscreenEnabled) << "the player may not go fullscreen";
  EXPECT_EQ(application->Main().Browser()->url(), QUrl(QString::fromStdString(bed_->PageAddress(page))));
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().message;
}

INSTANTIATE_TEST_SUITE_P(PlayerPages, OnePressTest, testing::ValuesIn(kPlayerPages),
                         [](const testing::TestParamInfo<PlayerPage>& param) {
                           return std::string(param.param.name);
                         });

// How a page's player is put into fullscreen and taken out of it, by the pointer and keys as a
// user does: scripts may not ask for fullscreen without a gesture.
enum class Gesture {
  kButton,       // the player's fullscreen button, again to leave
  kDoubleClick,  // a double-click on the video, again to leave
  kEscape,       // only to leave
};

struct FullscreenCase {
  const char* name;
  const PlayerPage* page;
  const char* button;  // the fullscreen button's selector, or the video's
  Gesture enter;
  Gesture leave;
  bool maximised;  // the window is maximised before
};

const FullscreenCase kFullscreenCases[] = {
    {"DPlayerButtonThenEscape", &kPlayerPages[0], ".dplayer-full-icon", Gesture::kButton,
     Gesture::kEscape, false},
    {"DPlayerButtonThenButtonMaximised", &kPlayerPages[0], ".dplayer-full-icon",
     Gesture::kButton, Gesture::kButton, true},
    {"ArtPlayerDoubleClickBoth", &kPlayerPages[1], ".art-video", Gesture::kDoubleClick,
     Gesture::kDoubleClick, false},
};

class FullscreenTest : public PlayerPagesTest,
                       public testing::WithParamInterface<FullscreenCase> {
 protected:
  // The centre of the element `selector` in the browser box's coordinates; invalid when the
  // page has none.
  QPoint CentreOf(const char* selector) {
    const QVariant answer = RunScriptAndWait(
        application->Main().Browser()->page(),
        QStringLiteral("(function () { var e = document.querySelector('%1');"
                       " if (!e) return ''; var r = e.getBoundingClientRect();"
                       " return Math.round(r.left + r.width / 2) + ',' +"
                       " Math.round(r.top + r.height / 2); })()")
            .arg(QString::fromLatin1(selector)),
        5000);
    const QStringList xy = answer.toString().split(QLatin1Char(','));
    if (xy.size() != 2) return {-1, -1};
    return {xy[0].toInt(), xy[1].toInt()};
  }

  // Moves the pointer onto the element first: players show their controls on hover.
  void Use(Gesture gesture, const char* selector) {
    QWidget* surface = application->Main().Browser()->focusProxy();
    ASSERT_NE(surface, nullptr);
    if (gesture == Gesture::kEscape) {
      QTest::keyClick(surface, Qt::Key_Escape);
      return;
    }
    QPoint at = CentreOf(selector);
    ASSERT_GE(at.x(), 0) << "the page has no " << selector;
    QTest::mouseMove(surface, at);
    testing_support::WaitUntil([] { return false; }, 600);  // the controls fade in
    at = CentreOf(selector);
    if (gesture == Gesture::kButton)
      QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    else
      QTest::mouseDClick(surface, Qt::LeftButton, {}, at);
  }

  std::vector<QWidget*> OtherControls() {
    MainWindow& main = application->Main();
    std::vector<QWidget*> controls = {main.AddressBox(), main.PlayButton(), main.BestButton()};
    for (MainWindow::Link link :
         {MainWindow::Link::kForumLogin, MainWindow::Link::kCatalogue, MainWindow::Link::kForum,
          MainWindow::Link::kCoreSelect, MainWindow::Link::kWatchList,
          MainWindow::Link::kPlayRecord, MainWindow::Link::kApplications})
      controls.push_back(reinterpret_cast<QWidget*>(main.LinkLabelOf(link)));
    return controls;
  }
};

TEST_P(FullscreenTest, ThePageGoesFullscreenAndComesBackAsItWas) {
  const FullscreenCase& c = GetParam();
  StartProgram(*c.page);
  MainWindow& main = application->Main();
  if (c.maximised) {
    main.showMaximized();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return main.isMaximized(); }, 5000));
  }
  PressPlay(*c.page);
  ExpectPlaysWithSound(0.5);

  const QRect window = main.geometry();
  std::vector<QRect> places;
  for (QWidget* control : OtherControls())
    places.push_back(control->geometry());
  places.push_back(main.Browser()->geometry());

  Use(c.enter, c.button);
  PlayerState s;
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return main.isFullScreen() && (s = State()).fullscreen; }, kFullscreenTimeoutMs))
      << "the page did not go fullscreen: " << s;
  const QRect screen = main.screen()->geometry();
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] {
        return QRect(main.Browser()->mapToGlobal(QPoint(0, 0)), main.Browser()->size()) ==
               screen;
      },
      kFullscreenTimeoutMs))
      << "the browser box does not cover the screen";
  for (QWidget* control : OtherControls())
    EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
  const double before = ExpectPlaysWithSound(0.5);

  Use(c.leave, c.button);
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return !main.isFullScreen() && !(s = State()).fullscreen; }, kFullscreenTimeoutMs))
      << "the page did not leave fullscreen: " << s;
  EXPECT_TRUE(testing_support::WaitUntil([&] { return main.geometry() == window; }, 5000))
      << "the window is not back at its place and size";
  EXPECT_EQ(main.isMaximized(), c.maximised);
  std::vector<QWidget*> controls = OtherControls();
  controls.push_back(main.Browser());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    EXPECT_TRUE(controls[i]->isVisible()) << controls[i]->objectName().toStdString();
    EXPECT_EQ(controls[i]->geometry(), places[i]) << controls[i]->objectName().toStdString();
  }
  // The page and its playback were kept.
  EXPECT_EQ(main.Browser()->url(), QUrl(QString::fromStdString(bed_->PageAddress(*c.page))));
  EXPECT_GE(ExpectPlaysWithSound(0.5), before);
}

INSTANTIATE_TEST_SUITE_P(PlayerPages, FullscreenTest, testing::ValuesIn(kFullscreenCases),
                         [](const testing::TestParamInfo<FullscreenCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(PlayerPagesTest, AFullscreenRequestWhileTheProgramEndsIsRefused) {
  const PlayerPage& page = kPlayerPages[0];
  StartProgram(page);
  MainWindow& main = application->Main();
  PressPlay(page);
  ExpectPlaysWithSound(0.5);

  int requests = 0;
  QObject::connect(main.Browser()->page(), &QWebEnginePage::fullScreenRequested,
                   [&](QWebEngineFullScreenRequest request) {
                     if (request.toggleOn()) ++requests;
                   });
  QWidget* surface = main.Browser()->focusProxy();
  QTest::mouseMove(surface, QPoint(10, 10));
  // The click reaches the page, whose request comes back only after the window was closed.
  QPoint at(-1, -1);
  {
    const QVariant answer = RunScriptAndWait(
        main.Browser()->page(),
        QStringLiteral("(function () { var r = document.querySelector('.dplayer-video-wrap')"
                       ".getBoundingClientRect(); return Math.round(r.left + 20) + ','"
                       " + Math.round(r.top + 20); })()"),
        5000);
    const QStringList xy = answer.toString().split(QLatin1Char(','));
    ASSERT_EQ(xy.size(), 2);
    at = QPoint(xy[0].toInt(), xy[1].toInt());
  }
  ASSERT_TRUE(RunScriptAndWait(main.Browser()->page(),
                               QStringLiteral("document.querySelector('.dplayer-video-wrap')"
                                              ".addEventListener('click', function () {"
                                              " document.documentElement.requestFullscreen()"
                                              ".catch(function () {}); }); true"),
                               5000)
                  .toBool());
  QTest::mouseClick(surface, Qt::LeftButton, {}, at);
  main.close();
  ASSERT_TRUE(application->Ending());
  ASSERT_TRUE(testing_support::WaitUntil([&] { return requests > 0; }, kFullscreenTimeoutMs))
      << "the page's request never came";
  testing_support::WaitUntil([] { return false; }, 1000);
  EXPECT_FALSE(main.isFullScreen());
  EXPECT_FALSE(main.isVisible()) << "the closed window came back";
  EXPECT_FALSE(State().fullscreen);
}

}  // namespace
}  // namespace app

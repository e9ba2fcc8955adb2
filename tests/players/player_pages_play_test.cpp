// The program against the web's own players (DPlayer, ArtPlayer, hls.js, flv.js from npm) on
// pages of the test bed: one press of "播放" fills the page's input, clicks its play link and
// the video plays with sound; the page may go fullscreen, and leaving it puts every control
// back.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "app/page_object.h"
#include "players/player_program_test.h"

namespace app {
namespace {

class OnePressTest : public PlayerPagesTest, public testing::WithParamInterface<PlayerPage> {};

TEST_P(OnePressTest, FillsThePagePlaysWithSoundAndOffersFullscreen) {
  const PlayerPage& page = GetParam();
  StartProgram(page);
  PressPlay(page);

  const QString link = QString::fromStdString(bed_->MediaLink(page));
  PlayerState s;
  ASSERT_TRUE(
      testing_support::WaitUntil([&] { return (s = State()).link == link; }, kFilledTimeoutMs))
      << "the page's input never held the link: " << s;
  ExpectPlaysWithSound(kPlayedSeconds);
  EXPECT_TRUE(State().fullscreenEnabled) << "the player may not go fullscreen";
  EXPECT_EQ(application->Main().Browser()->url(),
            QUrl(QString::fromStdString(bed_->PageAddress(page))));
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
  double across;       // where on it, as fractions of its width and height: a player shows
  double down;         // its own play button in the middle of the video
  Gesture enter;
  Gesture leave;
  bool maximised;  // the window is maximised before
};

void PrintTo(const FullscreenCase& c, std::ostream* out) {
  *out << c.name;
}

const FullscreenCase kFullscreenCases[] = {
    {"DPlayerButtonThenEscape", &kPlayerPages[0], ".dplayer-full-icon", 0.5, 0.5, Gesture::kButton,
     Gesture::kEscape, false},
    {"DPlayerButtonThenButtonMaximised", &kPlayerPages[0], ".dplayer-full-icon", 0.5, 0.5,
     Gesture::kButton, Gesture::kButton, true},
    // ArtPlayer takes a double-click's first click as a click: it pauses, and plays again
    // with the second double-click.
    {"ArtPlayerDoubleClickBoth", &kPlayerPages[1], ".art-video", 0.25, 0.3, Gesture::kDoubleClick,
     Gesture::kDoubleClick, false},
};

class FullscreenTest : public PlayerPagesTest, public testing::WithParamInterface<FullscreenCase> {
 protected:
  void SetUp() override {
    PlayerPagesTest::SetUp();
    clock_.start();
  }

  // The point of the element `selector` in the browser box's coordinates at the fractions of its
  // width and height the case gives; invalid when the page has none.
  QPoint PointOf(const char* selector) {
    const FullscreenCase& c = GetParam();
    const QVariant answer =
        RunScriptAndWait(application->Main().Browser()->page(),
                         QStringLiteral("(function () { var e = document.querySelector('%1');"
                                        " if (!e) return ''; var r = e.getBoundingClientRect();"
                                        " return Math.round(r.left + r.width * %2) + ',' +"
                                        " Math.round(r.top + r.height * %3); })()")
                             .arg(QString::fromLatin1(selector))
                             .arg(c.across)
                             .arg(c.down),
                         5000);
    const QStringList xy = answer.toString().split(QLatin1Char(','));
    if (xy.size() != 2) return {-1, -1};
    return {xy[0].toInt(), xy[1].toInt()};
  }

  // Sends one mouse event as the window system would. The engine counts a second press soon
  // after the first as a double-click, by the events' time stamps.
  void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* surface = application->Main().Browser()->focusProxy();
    QMouseEvent event(type, QPointF(at), surface->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    event.setTimestamp(static_cast<quint64>(kClockStart + clock_.elapsed()));
    QCoreApplication::sendEvent(surface, &event);
  }
  void Click(QPoint at) {
    SendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }

  // Moves the pointer onto the element first: players show their controls on hover.
  void Use(Gesture gesture, const char* selector) {
    QWidget* surface = application->Main().Browser()->focusProxy();
    ASSERT_NE(surface, nullptr);
    if (gesture == Gesture::kEscape) {
      QTest::keyClick(surface, Qt::Key_Escape);
      return;
    }
    QPoint at = PointOf(selector);
    ASSERT_GE(at.x(), 0) << "the page has no " << selector;
    SendMouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    testing_support::WaitUntil([] { return false; }, 600);  // the controls fade in
    at = PointOf(selector);
    Click(at);
    if (gesture == Gesture::kDoubleClick) Click(at);
  }

  // Far from the engine's first "last press" at zero.
  static constexpr qint64 kClockStart = 1000000;
  QElapsedTimer clock_;

 public:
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
      [&] { return (s = State()).fullscreen && main.isFullScreen(); }, kFullscreenTimeoutMs))
      << "the page did not go fullscreen: " << s;
  const QRect screen = main.screen()->geometry();
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] {
        return QRect(main.Browser()->mapToGlobal(QPoint(0, 0)), main.Browser()->size()) == screen;
      },
      kFullscreenTimeoutMs))
      << "the browser box does not cover the screen";
  for (QWidget* control : OtherControls())
    EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
  if (c.enter != Gesture::kDoubleClick) ExpectPlaysWithSound(0.5);
  const double before = State().time;

  Use(c.leave, c.button);
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return !(s = State()).fullscreen && !main.isFullScreen(); }, kFullscreenTimeoutMs))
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

}  // namespace
}  // namespace app

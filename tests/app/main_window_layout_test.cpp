// The main window's eleven controls under the layout keeper: resizing, maximising, restoring
// and "最佳" keep every control at its proportions inside the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <vector>

#include "app/application.h"
#include "app/browser_box.h"
#include "app/link_label.h"
#include "library/temporary_directory.h"
#include "support/scripted_dialogs.h"

namespace app {
namespace {

using Link = MainWindow::Link;

struct NoWaits : platform::Waits {
  void WaitProcessingEvents(int) override {}
};

platform::Sites NowhereSites() {
  platform::Sites sites = platform::BuiltInSites();
  for (auto& address : sites.corePageAddress)
    address = "about:blank";
  return sites;
}

// The design places, in registration order.
struct Design {
  const char* name;
  QRect place;
};
const std::vector<Design> kDesign = {
    {"address box", {8, 472, 304, 24}},  {"电影搜索", {448, 472, 56, 24}},
    {"播放", {320, 472, 64, 24}},        {"最佳", {856, 472, 24, 32}},
    {"browser box", {-16, 8, 904, 456}}, {"进入论坛", {504, 472, 48, 24}},
    {"核心选择", {560, 472, 48, 24}},    {"论坛登录", {392, 472, 56, 24}},
    {"大家在看", {616, 472, 128, 24}},   {"播放记录", {744, 472, 64, 24}},
    {"应用中心", {808, 472, 48, 24}},
};

class MainWindowLayoutTest : public testing::Test {
 protected:
  MainWindowLayoutTest()
      : application_(NowhereSites(), &dialogs_, &waits_,
                     FileLocations{files_.path(), files_.path() / "record"}) {}

  std::vector<QWidget*> Controls() {
    MainWindow& main = application_.Main();
    return {main.AddressBox(),
            main.LinkLabelOf(Link::kCatalogue),
            main.PlayButton(),
            main.BestButton(),
            main.Browser(),
            main.LinkLabelOf(Link::kForum),
            main.LinkLabelOf(Link::kCoreSelect),
            main.LinkLabelOf(Link::kForumLogin),
            main.LinkLabelOf(Link::kWatchList),
            main.LinkLabelOf(Link::kPlayRecord),
            main.LinkLabelOf(Link::kApplications)};
  }
  std::vector<QRect> Places() {
    std::vector<QRect> places;
    for (QWidget* control : Controls())
      places.push_back(control->geometry());
    return places;
  }
  void Resize(int width, int height) {
    application_.Main().resize(width, height);
    QCoreApplication::processEvents();
  }
  // Every control at the fraction of the client area it had at registration (within the
  // rounding down), and inside the window; only the browser box starts left of the window, by
  // design.
  void ExpectProportional(const char* when) {
    const int registeredWidth = registered_.width();
    const int registeredHeight = registered_.height();
    const QSize client = application_.Main().size();
    const std::vector<QWidget*> controls = Controls();
    for (std::size_t k = 0; k < controls.size(); ++k) {
      const QRect place = controls[k]->geometry();
      const QRect& design = kDesign[k].place;
      auto expected = [](int value, int designWhole, int whole) {
        return std::floor(static_cast<double>(value) / designWhole * whole);
      };
      EXPECT_NEAR(place.x(), expected(design.x(), registeredWidth, client.width()), 1.0)
          << when << ": " << kDesign[k].name;
      EXPECT_NEAR(place.y(), expected(design.y(), registeredHeight, client.height()), 1.0)
          << when << ": " << kDesign[k].name;
      EXPECT_NEAR(place.width(), expected(design.width(), registeredWidth, client.width()), 1.0)
          << when << ": " << kDesign[k].name;
      EXPECT_NEAR(place.height(), expected(design.height(), registeredHeight, client.height()), 1.0)
          << when << ": " << kDesign[k].name;
      EXPECT_LE(place.right(), client.width()) << when << ": " << kDesign[k].name;
      EXPECT_LE(place.bottom(), client.height()) << when << ": " << kDesign[k].name;
      EXPECT_GE(place.top(), 0) << when << ": " << kDesign[k].name;
      if (k != 4) {
        EXPECT_GE(place.left(), 0) << when << ": " << kDesign[k].name;
      }
    }
  }

  void ShowAndRegister() {
    MainWindow& main = application_.Main();
    main.show();
    QCoreApplication::processEvents();
    registered_ = main.size();
    application_.RegisterLayoutControls();
  }

  QSize registered_;
  library_testing::TemporaryDirectory files_;
  testing_support::ScriptedDialogs dialogs_;
  NoWaits waits_;
  Application application_;
};

TEST_F(MainWindowLayoutTest, ResizeMaximiseAndRestoreKeepTheControlsInsideAtTheirProportions) {
  MainWindow& main = application_.Main();
  ShowAndRegister();
  EXPECT_EQ(main.frameGeometry().size(), QSize(898, 542));
  EXPECT_EQ(application_.Layout().Watched(), &main);
  ASSERT_EQ(application_.Layout().Keeper().Entries().size(), 11u);
  for (std::size_t k = 0; k < kDesign.size(); ++k)
    EXPECT_EQ(Controls()[k]->geometry(), kDesign[k].place) << kDesign[k].name;

  Resize(700, 400);
  ExpectProportional("smaller");
  const std::vector<QRect> small = Places();
  Resize(1200, 800);
  ExpectProportional("larger");
  const std::vector<QRect> large = Places();

  main.showMaximized();
  QCoreApplication::processEvents();
  ExpectProportional("maximised");
  main.showNormal();
  QCoreApplication::processEvents();
  ExpectProportional("restored");
  EXPECT_EQ(Places(), large) << "the restore gives the layout of the size before";

  // A drag: many sizes in a row, then back; nothing drifts or shrinks.
  for (int step = 0; step < 60; ++step)
    Resize(500 + 11 * step, 300 + 7 * step);
  Resize(700, 400);
  EXPECT_EQ(Places(), small);
}

TEST_F(MainWindowLayoutTest, BestSizeScalesTheControlsWithTheBrowserStillLeftOfTheWindow) {
  MainWindow& main = application_.Main();
  ShowAndRegister();
  main.BestSize();
  QCoreApplication::processEvents();
  EXPECT_EQ(main.frameGeometry().size(), QSize(992, 665));
  ExpectProportional("最佳");
  EXPECT_EQ(main.Browser()->geometry().left(), -18);
}

}  // namespace
}  // namespace app

// The main window's eleven controls under the layout keeper: resizing, maximising, restoring
// and "最佳" keep every control at its proportions inside the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/application.h"
#include "app/browser_box.h"
#include "app/link_label.h"
#include "app/row_font.h"
#include "library/temporary_directory.h"
#include "platform/visual_style.h"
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
  Resize(700, 400);
  EXPECT_EQ(Places(), small);
}

// A drag of the window's corner: the window goes through many sizes in a row, one event each,
// down to a small window and back up past its start; where it stops, every control is where
// that size puts it when reached in one step, with nothing drifted or shrunk on the way.
TEST_F(MainWindowLayoutTest, ManyResizesInARowEndInTheLayoutOfTheSizeTheyEndAt) {
  MainWindow& main = application_.Main();
  ShowAndRegister();
  const QSize start = main.size();
  // Each place in one step from the registered layout (single-precision fractions may put a
  // control a pixel off its design place even at the start size).
  Resize(start.width() + 94, start.height() + 123);
  const std::vector<QRect> larger = Places();
  Resize(start.width(), start.height());
  const std::vector<QRect> atStart = Places();

  for (int step = 0; step < 240; ++step) {
    const int shrink = step < 120 ? 3 * step : 3 * (240 - step);
    Resize(start.width() - shrink, start.height() - shrink / 2);
  }
  Resize(start.width(), start.height());
  EXPECT_EQ(Places(), atStart) << "back at the start size";
  for (int step = 1; step <= 60; ++step)
    Resize(start.width() + step * 94 / 60, start.height() + step * 123 / 60);
  EXPECT_EQ(Places(), larger) << "at a size reached in small steps";
  ExpectProportional("after the drag");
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

// The rightmost column of `widget`'s picture that holds ink (its caption), -1 for none.
int RightmostInk(QWidget* widget) {
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor ground = image.pixelColor(0, 0);
  for (int x = image.width() - 1; x >= 0; --x) {
    for (int y = 0; y < image.height(); ++y) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
              std::abs(pixel.blue() - ground.blue()) >
          100)
        return x;
    }
  }
  return -1;
}

// At the form's size, in the look the program starts with, every caption of the bottom row
// shows whole and ends short of the next control, so that no two captions touch.
TEST_F(MainWindowLayoutTest, BottomRowCaptionsShowWholeAndApart) {
  platform::SetVisualStyleMode(platform::kVisualStyleSilver);
  MainWindow& main = application_.Main();
  main.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(main.frameGeometry().size(), QSize(898, 542));

  const int pixelSize = main.PlayButton()->font().pixelSize();
  EXPECT_GE(pixelSize, kSmallestPixelSize) << "still readable";
  for (const Link link : {Link::kForumLogin, Link::kCatalogue, Link::kForum, Link::kCoreSelect,
                          Link::kWatchList, Link::kPlayRecord, Link::kApplications}) {
    LinkLabel* label = main.LinkLabelOf(link);
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_EQ(label->font().pixelSize(), pixelSize) << "one size for the row";
    EXPECT_TRUE(label->font().underline());
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()) + kCaptionGap,
              label->width())
        << "cut";
    const int ink = RightmostInk(label);
    EXPECT_GE(ink, 0) << "nothing drawn";
    EXPECT_LE(ink, label->width() - kCaptionGap) << "touches the next control";
  }
  // The login link's other caption fits as well.
  main.SetLoginLinkCaption("\xB5\xC7\xC2\xBC\xB3\xC9\xB9\xA6");
  EXPECT_LE(QFontMetrics(main.LinkLabelOf(Link::kForumLogin)->font())
                    .horizontalAdvance(main.LinkLabelOf(Link::kForumLogin)->text()) +
                kCaptionGap,
            56);

  for (QPushButton* button : {main.PlayButton(), main.BestButton()}) {
    SCOPED_TRACE(button->text().toStdString());
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), contents.width())
        << "cut";
  }
  EXPECT_EQ(main.BestButton()->width(), 24);
}

TEST(RowFontTest, TakesTheLargestSizeAtWhichEveryCaptionFits) {
  QFont font = QApplication::font();
  font.setPixelSize(16);
  const QString wide = QStringLiteral(u"大家在看（白鹭云点播）");
  const int width = QFontMetrics(font).horizontalAdvance(wide);
  // Room for the caption at 16 pixels: 16.
  EXPECT_EQ(RowFontPixelSize(font, {{wide, width + kCaptionGap, 24, false}}), 16);
  // One pixel less: smaller.
  EXPECT_LT(RowFontPixelSize(font, {{wide, width + kCaptionGap - 1, 24, false}}), 16);
  // A button needs only its frame.
  EXPECT_EQ(RowFontPixelSize(font, {{wide, width + kButtonFrame, 24, true}}), 16);
  // Never below the smallest readable size, however narrow.
  EXPECT_EQ(RowFontPixelSize(font, {{wide, 10, 24, false}}), kSmallestPixelSize);
  // A control too low for the font's lines.
  EXPECT_LT(RowFontPixelSize(font, {{QStringLiteral(u"最佳"), 200, 12, true}}), 16);
}

}  // namespace
}  // namespace app

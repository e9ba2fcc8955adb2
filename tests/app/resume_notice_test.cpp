// The resume notice on its own: its texts, its place at the bottom of the browser box's visible
// part, its link "从头播放" and its end after eight seconds.
#include "app/resume_notice.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "app/app_test_helpers.h"
#include "app/link_label.h"
#include "support/web_wait.h"

namespace app {
namespace {

TEST(ResumeNoticeTest, TellsWhereTheVideoGoesOnOffersTheStartAndGoesAwayAfterEightSeconds) {
  QWidget window;
  window.resize(898, 542);
  // The box reaches 16 pixels beyond the window's left edge, as the main window's does.
  QWidget box(&window);
  box.setGeometry(-16, 8, 904, 456);
  ResumeNotice notice(&box);
  window.show();
  EXPECT_FALSE(notice.isVisible());

  notice.ShowResumedAt(3723.9);
  EXPECT_TRUE(notice.isVisible());
  EXPECT_EQ(notice.Message()->text(), QStringLiteral(u"从 1:02:03 继续播放"));
  EXPECT_EQ(notice.StartOverLink()->text(), QStringLiteral(u"从头播放"));
  const QRect shown(notice.mapTo(&window, QPoint(0, 0)), notice.size());
  EXPECT_TRUE(window.rect().contains(shown)) << shown.x() << "," << shown.y();
  EXPECT_GT(shown.top(), box.geometry().center().y());
  EXPECT_LE(shown.bottom(), box.geometry().bottom());

  // It follows the box when the window's layout moves it.
  box.setGeometry(-16, 8, 1200, 700);
  const QRect moved(notice.mapTo(&window, QPoint(0, 0)), notice.size());
  EXPECT_GT(moved.top(), shown.top());
  EXPECT_LE(moved.bottom(), box.geometry().bottom());

  int startOver = 0;
  QObject::connect(&notice, &ResumeNotice::startOverPressed, [&] { ++startOver; });
  PressLeft(notice.StartOverLink());
  EXPECT_EQ(startOver, 1);
  EXPECT_FALSE(notice.isVisible());

  notice.ShowResumedAt(754);
  EXPECT_EQ(notice.Message()->text(), QStringLiteral(u"从 12:34 继续播放"));
  EXPECT_FALSE(testing_support::WaitUntil([&] { return !notice.isVisible(); }, 7500))
      << "gone before eight seconds";
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !notice.isVisible(); }, 1500))
      << "still there after eight seconds";
}

}  // namespace
}  // namespace app

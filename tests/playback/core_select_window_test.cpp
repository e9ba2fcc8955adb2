#include "playback/core_select_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "platform/qt_text.h"
#include "support/scripted_dialogs.h"
#include "text/codepage.h"

namespace playback {
namespace {

// The system's texts are GBK; this file is compiled as UTF-8.
text::Text G(const char* utf8) {
  return text::Utf8ToGbk(utf8);
}

using Checks = std::vector<bool>;

class CoreSelectWindowTest : public testing::Test {
 protected:
  void Click(int box) {
    window.show();
    window.Box(box)->click();
    EXPECT_FALSE(window.isVisible()) << "every click hides the window";
  }

  testing_support::ScriptedDialogs dialogs;
  CoreSelectWindow window{dialogs};
};

TEST_F(CoreSelectWindowTest, FormStartsWithCoreOneHidden) {
  EXPECT_FALSE(window.isVisible());
  // Five rows of 24 pixels, the row of "管理核心…" and 2 pixels to spare.
  EXPECT_EQ(window.size(), QSize(96, 146));
  EXPECT_EQ(window.windowTitle(), QStringLiteral(u"核心"));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.CoreChecks(), (Checks{true, false, false, false, false}));
  const QStringList captions = {QStringLiteral(u"青禾云点播"), QStringLiteral(u"松果云点播"),
                                QStringLiteral(u"白鹭云点播"), QStringLiteral(u"竹溪云点播"),
                                QStringLiteral(u"海棠云点播")};
  for (int box = 1; box <= kBuiltInCoreCount; ++box) {
    QCheckBox* check = window.findChild<QCheckBox*>(QStringLiteral(u"选择框%1").arg(box));
    ASSERT_EQ(check, window.Box(box));
    EXPECT_EQ(check->text(), captions[box - 1]);
    EXPECT_EQ(check->geometry(), QRect(0, (box - 1) * 24, 104, 24));
  }
}

TEST_F(CoreSelectWindowTest, EscapeHidesTheWindowAndKeepsTheChoice) {
  window.show();
  // Pressed while a check box has the focus, as after choosing with the keyboard.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(window.Box(2), &other);
  EXPECT_TRUE(window.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window.Box(2), &escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.CoreChecks(), (Checks{true, false, false, false, false}));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CoreSelectWindowTest, LeavingCoreOneAsksAndOkSwitches) {
  Click(3);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message,
            G("当前云点播是青禾云点播（无广告无弹窗）是否更换白鹭云点播不保证白鹭云点播没有广告"));
  EXPECT_EQ(dialogs.shown[0].flags, 1);
  EXPECT_EQ(dialogs.shown[0].caption, G("信息："));
  EXPECT_EQ(window.CoreChecks(), (Checks{false, false, true, false, false}));

  // From core 3 on, neither another core nor core 1 asks anything.
  Click(5);
  EXPECT_EQ(window.CoreChecks(), (Checks{false, false, false, false, true}));
  Click(1);
  EXPECT_EQ(window.CoreChecks(), (Checks{true, false, false, false, false}));
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(CoreSelectWindowTest, AnythingButOkKeepsCoreOne) {
  for (platform::Answer answer : {platform::Answer::kCancel, platform::Answer::kNo}) {
    dialogs.answers = {answer};
    Click(4);
    EXPECT_EQ(window.CoreChecks(), (Checks{true, false, false, false, false}));
  }
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_NE(dialogs.shown[0].message.find(G("竹溪云点播不保证竹溪云点播")), std::string::npos);
}

TEST_F(CoreSelectWindowTest, ClickingTheCheckedBoxKeepsIt) {
  Click(1);
  EXPECT_EQ(window.CoreChecks(), (Checks{true, false, false, false, false}));
  Click(2);
  Click(2);
  EXPECT_EQ(window.CoreChecks(), (Checks{false, true, false, false, false}));
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

// A table of the built-in cores and `count` cores of the user's, captioned "自己的N".
std::vector<PlayerCore> TableWithUserCores(int count) {
  std::vector<PlayerCore> user;
  for (int k = 1; k <= count; ++k) {
    PlayerCore core;
    core.kind = k % 2 == 0 ? CoreKind::kAddress : CoreKind::kForm;
    core.caption = G("自己的") + std::to_string(k);
    core.pageAddress = "http://own" + std::to_string(k) + ".example/";
    core.addressTemplate = "http://own" + std::to_string(k) + ".example/?u={url}";
    user.push_back(core);
  }
  return CoreTable(platform::BuiltInSites(), user);
}

TEST_F(CoreSelectWindowTest, ShowsTheUsersCoresAfterTheBuiltInOnes) {
  const int available = QGuiApplication::primaryScreen()->availableGeometry().height();
  for (const int count : {0, 3, 100}) {
    SCOPED_TRACE(count);
    const std::vector<PlayerCore> table = TableWithUserCores(count);
    window.SetCores(table);
    const int rows = 5 + count;
    ASSERT_EQ(window.CoreChecks().size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(window.findChildren<QCheckBox*>().size(), rows) << "old boxes are gone";
    for (int box = 1; box <= rows; ++box) {
      EXPECT_EQ(window.Box(box)->text(), platform::GbkToQString(table[box - 1].caption));
      EXPECT_EQ(window.Box(box)->y(), (box - 1) * 24);
    }
    // "管理核心…" is the last entry, below every box.
    EXPECT_EQ(window.ManageEntry()->text(), QStringLiteral(u"管理核心…"));
    EXPECT_EQ(window.ManageEntry()->y(), rows * 24);
    // The window grows with its boxes and scrolls once the screen is too small for them.
    const int wanted = (rows + 1) * 24 + 2;
    EXPECT_EQ(window.height(), std::min(wanted, available));
    EXPECT_GE(window.width(), 96);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.geometry()));
    EXPECT_EQ(window.SelectedCore(), table[0]);
  }

  // A user's core is chosen as the built-in ones are: leaving core 1 asks first.
  window.SetCores(TableWithUserCores(100));
  Click(105);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message,
            G("当前云点播是青禾云点播（无广告无弹窗）是否更换自己的100不保证自己的100没有广告"));
  EXPECT_EQ(window.SelectedCore()->caption, G("自己的100"));
  Checks expected(105, false);
  expected[104] = true;
  EXPECT_EQ(window.CoreChecks(), expected);
  Click(4);
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(window.SelectedCore()->caption, G("竹溪云点播"));
}

TEST_F(CoreSelectWindowTest, ASelectedCoreOutlivesChangesToTheTable) {
  window.SetCores(TableWithUserCores(3));
  Click(7);
  ASSERT_EQ(window.SelectedCore()->caption, G("自己的2"));

  // Moved up, and then edited under the same caption: still the selection.
  std::vector<PlayerCore> table = TableWithUserCores(3);
  std::swap(table[5], table[6]);
  window.SetCores(table);
  EXPECT_EQ(window.SelectedCore()->caption, G("自己的2"));
  EXPECT_TRUE(window.Box(6)->isChecked());
  table[5].addressTemplate = "http://edited.example/?u={raw}";
  window.SetCores(table);
  EXPECT_EQ(window.SelectedCore(), table[5]);

  // Removed: core 1 takes over.
  table.erase(table.begin() + 5);
  window.SetCores(table);
  EXPECT_EQ(window.SelectedCore()->caption, G("青禾云点播"));

  // A built-in selection keeps its place whatever the user's cores do.
  Click(3);
  window.SetCores(TableWithUserCores(0));
  EXPECT_EQ(window.SelectedCore()->caption, G("白鹭云点播"));
}

TEST_F(CoreSelectWindowTest, StartCoreAndManageEntry) {
  window.SetCores(TableWithUserCores(3));
  window.SelectAtStart(8);
  EXPECT_EQ(window.SelectedCore()->caption, G("自己的3"));
  // Leaving a start core that is not core 1 asks nothing.
  Click(2);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(window.SelectedCore()->caption, G("松果云点播"));
  // A start core beyond the table is ignored.
  window.SelectAtStart(9);
  EXPECT_EQ(window.SelectedCore()->caption, G("松果云点播"));

  int opened = 0;
  window.SetManageHandler([&] { ++opened; });
  window.show();
  window.ManageEntry()->click();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.SelectedCore()->caption, G("松果云点播"));
}

}  // namespace
}  // namespace playback

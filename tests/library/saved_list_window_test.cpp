/*
 * Tests the saved-list window through its public calls and through Qt events sent to its tree
 * widget and context menu. Fakes stand in for the login check, the play action and the message and
 * input dialogs. Each test builds a fresh fixture, so the window, the temporary record file and
 * the dialog script all start empty. Rows go in newest first, names and addresses are GBK bytes,
 * and the window reads and writes the record file passed to its constructor.
 */
#include "library/saved_list_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "library/record_file.h"
#include "library/temporary_directory.h"
#include "support/scripted_dialogs.h"
#include "text/codepage.h"

namespace library {
namespace {

using library_testing::Fixture;
using library_testing::ReadBytes;
using library_testing::TemporaryDirectory;
using library_testing::WriteBytes;

using Rows = std::vector<SavedEntry>;

// Window code is compiled as UTF-8 (Qt's headers do not build as GBK), while every text the
// list holds is GBK.
text::Text G(std::string_view utf8) {
  return text::Utf8ToGbk(utf8);
}

// The window with fakes for the main window's login state and play action.
class SavedListWindowTest : public ::testing::Test {
 protected:
  // findChild returns null when no child has this object name, so renaming a widget in the window
  // breaks every test that uses these helpers.
  QTreeWidget* List() { return window.findChild<QTreeWidget*>(QStringLiteral(u"超级列表框1")); }
  QMenu* Menu() { return window.findChild<QMenu*>(QStringLiteral(u"菜单")); }

  // Triggers the first action whose caption matches exactly, which runs the slot a user's click
  // would run without opening the menu; a caption that is not found records a failure and returns.
  void Choose(const QString& caption) {
    for (QAction* action : Menu()->actions())
      if (action->text() == caption) return action->trigger();
    FAIL() << "no menu item " << caption.toStdString();
  }

  // Clicks with the mouse, as a user does.
  void MouseAt(const QPoint& point, std::initializer_list<QEvent::Type> types) {
    QWidget* viewport = List()->viewport();
    const QPoint global = viewport->mapToGlobal(point);
    for (QEvent::Type type : types) {
      // Qt expects the buttons still held after the event: the left button during a press or
      // double-click, none after its release.
      const Qt::MouseButtons held =
          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      // The point is in viewport coordinates, and the global point is derived from it so that
      // handlers reading either one agree.
      QMouseEvent event(type, point, global, Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    }
  }
  QPoint RowCentre(int row) { return List()->visualItemRect(List()->topLevelItem(row)).center(); }
  void Select(int row) {
    // A press followed by a release, which makes the row under the point the selected one.
    MouseAt(RowCentre(row), {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
  }
  void DoubleClickAt(const QPoint& point) {
    // A double-click arrives as press, release, double-click event, release, the sequence Qt
    // produces for a real one.
    MouseAt(point, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
  }
  void DoubleClickRow(int row) { DoubleClickAt(RowCentre(row)); }

  TemporaryDirectory directory;
  // The record file lives in a per-test temporary directory, so loads and saves never touch a real
  // record.
  const std::filesystem::path recordFile = directory.path() / "record.dcb";
  testing_support::ScriptedDialogs dialogs;
  // The login lambda reads this at call time, so a test can change it between calls.
  bool loggedIn = false;
  std::vector<text::Text> played;
  // Declared last because its lambdas capture the members above, which must already exist when it
  // is built.
  SavedListWindow window{dialogs, [this] { return loggedIn; },
                         [this](const text::Text& link) { played.push_back(link); }, recordFile};
};

TEST_F(SavedListWindowTest, FormAndPlacement) {
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral(u"电影预存+播放记录"));
  EXPECT_EQ(List()->headerItem()->text(0), QStringLiteral(u"名称"));
  EXPECT_EQ(List()->headerItem()->text(1), QStringLiteral(u"播放地址"));
  EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral(u"选择框1"))->isEnabled());
  QStringList items;
  for (QAction* action : Menu()->actions())
    items << action->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral(u"移除"), QStringLiteral(u"全部移除"),
                                QStringLiteral(u"手动添加")}));

  // Worked example: the main window starts at x 100, y 80 and is 542 high, so the list goes at y
  // 80 + 542 = 622, keeping x 100 and the main window's height.
  window.PlaceBelow(QRect(100, 80, 898, 542), QRect(0, 0, 1920, 1200));
  EXPECT_EQ(window.pos(), QPoint(100, 622));
  EXPECT_EQ(window.size(), QSize(134, 542));
  // Below the main window is off an 800-pixel screen: the list is pulled up onto it.
  window.PlaceBelow(QRect(100, 80, 898, 542), QRect(0, 0, 1280, 800));
  // 622 + 542 = 1164 overruns the 800-pixel screen, so y becomes 800 − 542 = 258.
  EXPECT_EQ(window.pos(), QPoint(100, 258));
  EXPECT_EQ(window.size(), QSize(134, 542));

  window.ShowSavedListWindow();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(List()->columnWidth(0), 240);
  // The address column has zero width, so addresses appear only as tooltips on the name column.
  EXPECT_EQ(List()->columnWidth(1), 0);
  // Emitting the signal directly runs the window's handler without a real right click.
  emit List()->customContextMenuRequested(QPoint(4, 4));
  EXPECT_TRUE(Menu()->isVisible());
  Menu()->hide();
  // Activating the label's link with "#" hides the window.
  emit window.findChild<QLabel*>(QStringLiteral(u"超级链接框1"))
      ->linkActivated(QStringLiteral("#"));
  EXPECT_FALSE(window.isVisible());
}

TEST_F(SavedListWindowTest, DoubleClickPlaysANamedRowsAddress) {
  window.AddSavedEntry({"", "http://127.0.0.1/nameless"});
  window.AddSavedEntry({G("甲"), "http://127.0.0.1/a"});
  window.ShowSavedListWindow();
  const Rows before = window.Rows();
  // Newest first: the entry added second is row 0.
  ASSERT_EQ(before, (Rows{{G("甲"), "http://127.0.0.1/a"}, {"", "http://127.0.0.1/nameless"}}));

  // Row 1 has an empty name, and double-clicking it plays nothing.
  DoubleClickRow(1);
  EXPECT_TRUE(played.empty());
  DoubleClickRow(0);
  EXPECT_EQ(played, std::vector<text::Text>{"http://127.0.0.1/a"});
  // Below the last row: nothing is double-clicked.
  DoubleClickAt(QPoint(4, List()->viewport()->height() - 4));
  EXPECT_EQ(played.size(), 1u);
  // None of the double-clicks changed the rows.
  EXPECT_EQ(window.Rows(), before);
}

TEST_F(SavedListWindowTest, RowsOfOneNameShowTheirAddressesAsTooltips) {
  // Both rows share a name, so the tooltip is what tells them apart; the GBK address is shown
  // decoded.
  window.AddSavedEntry({G("甲"), "http://127.0.0.1/one/" + G("片") + ".mp4"});
  window.AddSavedEntry({G("甲"), "http://127.0.0.1/two.mp4"});
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(List()->topLevelItem(0)->toolTip(0), QStringLiteral("http://127.0.0.1/two.mp4"));
  EXPECT_EQ(List()->topLevelItem(1)->toolTip(0), QStringLiteral(u"http://127.0.0.1/one/片.mp4"));
}

TEST_F(SavedListWindowTest, RemovingTakesOnlyTheSelectedRow) {
  // Added in this order, the rows read back reversed, newest on top.
  for (const text::Text& name : {G("下"), G("中"), G("上")})
    window.AddSavedEntry({name, "http://127.0.0.1/"});
  window.ShowSavedListWindow();
  // With no row selected, removing does nothing.
  Choose(QStringLiteral(u"移除"));
  EXPECT_EQ(window.Rows().size(), 3u);

  // Selects the middle row with a real click.
  Select(1);
  Choose(QStringLiteral(u"移除"));
  EXPECT_EQ(window.Rows(), (Rows{{G("上"), "http://127.0.0.1/"}, {G("下"), "http://127.0.0.1/"}}));
  // The row that moved into the removed one's place was not chosen by the user.
  Choose(QStringLiteral(u"移除"));
  EXPECT_EQ(window.Rows().size(), 2u);

  Choose(QStringLiteral(u"全部移除"));
  EXPECT_TRUE(window.Rows().empty());
}

TEST_F(SavedListWindowTest, ManualAdditionPutsTheEntryOnTop) {
  window.AddSavedEntry({G("旧"), "http://127.0.0.1/old"});
  // The dialog script answers the two input prompts in turn: the first splits at "----" into name
  // and address, and the second has no separator.
  dialogs.typed = {G("泰囧----http://127.0.0.1/new"), "no separator"};
  Choose(QStringLiteral(u"手动添加"));
  Choose(QStringLiteral(u"手动添加"));
  EXPECT_EQ(window.Rows(),
            (Rows{{G("泰囧"), "http://127.0.0.1/new"}, {G("旧"), "http://127.0.0.1/old"}}));
  // Only the malformed answer produces a message, and it adds no row.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message, G("请输入正确的文本"));
}

TEST_F(SavedListWindowTest, LinkShowsTheListOnlyWhenLoggedIn) {
  // Logged out: the list stays hidden and one message is shown; its flags value is checked as
  // given.
  window.OnSavedListLinkClicked();
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message, G("请先登录论坛"));
  EXPECT_EQ(dialogs.shown[0].flags, 64);

  loggedIn = true;
  // Logged in: the list is shown and no further message appears.
  window.OnSavedListLinkClicked();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

// Bytes that are no valid GBK are shown as best they can be, yet saved back unchanged.
TEST_F(SavedListWindowTest, RecordFileBytesSurviveARun) {
  // The fixture's rows are followed by a record in the same layout whose name and address each
  // carry bytes that are not valid GBK.
  const std::string bytes = Fixture("example.dcb") + G("名称：2坏") + "\xff\x80" +
                            G("----2http://127.0.0.1/") + "\x80\x7f" + G("播放地址2\r\n");
  WriteBytes(recordFile, bytes);
  // An entry added before loading ends up after the loaded rows.
  window.AddSavedEntry({G("早"), "http://127.0.0.1/early"});
  window.LoadSavedList();
  EXPECT_EQ(window.Rows(), (Rows{{G("甲"), "U1"},
                                 {G("乙"), "U2"},
                                 {G("坏") + "\xff\x80", "http://127.0.0.1/\x80\x7f"},
                                 {G("早"), "http://127.0.0.1/early"}}));

  // Not logged in: saving an emptied list leaves the file as it was.
  window.RemoveAll();
  EXPECT_FALSE(window.SaveSavedList());
  EXPECT_EQ(ReadBytes(recordFile), bytes);

  // Reloading into the empty list and saving while logged in writes the file back byte for byte.
  window.LoadSavedList();
  loggedIn = true;
  EXPECT_FALSE(window.SaveSavedList());
  EXPECT_EQ(ReadBytes(recordFile), bytes);

  // Logged in with no rows, saving deletes the file instead of writing an empty one.
  window.RemoveAll();
  EXPECT_FALSE(window.SaveSavedList());
  EXPECT_FALSE(std::filesystem::exists(recordFile));
}

}  // namespace
}  // namespace library

// The catalogue's layout repair on the main window: every control back at its design place,
// the window at 50,50 in its design size, kept within the screen's available area.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "app/browser_box.h"
#include "app/link_label.h"
#include "app/main_layout.h"
#include "app/main_window.h"
#include "platform/qt_waits.h"
#include "platform/shell_open.h"
#include "support/scripted_dialogs.h"

namespace app {
namespace {

using Link = MainWindow::Link;

// Reports every address as opened without opening anything, so no link press in this test reaches
// the system.
struct NoShell : platform::ShellOpen {
  bool OpenAddress(std::string_view) override { return true; }
};

TEST(MainWindowRepairTest, PutsEveryControlBackAndKeepsTheWindowOnTheScreen) {
  platform::Sites sites = platform::BuiltInSites();
  // Every core page is pointed at about:blank, so the browser box fetches nothing while the layout
  // is checked.
  for (auto& address : sites.corePageAddress)
    address = "about:blank";
  testing_support::ScriptedDialogs dialogs;
  NoShell shell;
  platform::QtWaits waits;
  PageObject pageObject;
  MainWindow window(sites, dialogs, shell, waits, pageObject);
  window.show();

  // Controls scattered, as after the fault the repair is for.
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->setGeometry(1, 1, 5, 5);
  // Moved far past a usual screen and shrunk, so the repair has to both resize the window and
  // bring it back inside the available area.
  window.move(4000, 3000);
  window.resize(300, 200);

  window.RepairLayout();

  const QRect available = window.screen()->availableGeometry();
  // Built from the same KeepInside rule and design place the repair uses, so the expected frame
  // follows whatever screen the test runs on instead of fixed coordinates.
  const ScreenRect expected =
      KeepInside(kMainWindowRepairPlace,
                 {available.x(), available.y(), available.width(), available.height()});
  EXPECT_EQ(window.frameGeometry(),
            QRect(expected.left, expected.top, expected.width, expected.height));
  // Checked on its own, so a frame outside the available area fails even when the window and
  // KeepInside agree.
  EXPECT_TRUE(available.contains(window.frameGeometry()));

  EXPECT_EQ(window.LinkLabelOf(Link::kCatalogue)->geometry(), QRect(448, 472, 56, 24));
  EXPECT_EQ(window.LinkLabelOf(Link::kForumLogin)->geometry(), QRect(392, 472, 56, 24));
  EXPECT_EQ(window.LinkLabelOf(Link::kCoreSelect)->geometry(), QRect(560, 472, 48, 24));
  EXPECT_EQ(window.LinkLabelOf(Link::kForum)->geometry(), QRect(504, 472, 48, 24));
  EXPECT_EQ(window.LinkLabelOf(Link::kWatchList)->geometry(), QRect(616, 472, 128, 24));
  EXPECT_EQ(window.LinkLabelOf(Link::kPlayRecord)->geometry(), QRect(744, 472, 64, 24));
  EXPECT_EQ(window.LinkLabelOf(Link::kApplications)->geometry(), QRect(808, 472, 48, 24));
  EXPECT_EQ(window.BestButton()->geometry(), QRect(856, 472, 24, 32));
  EXPECT_EQ(window.PlayButton()->geometry(), QRect(320, 472, 64, 24));
  EXPECT_EQ(window.AddressBox()->geometry(), QRect(8, 472, 304, 32)) << "32 high after a repair";
  // The browser box starts 16 pixels left of the client area and is 904 wide, the same place the
  // form test expects at start-up.
  EXPECT_EQ(window.Browser()->geometry(), QRect(-16, 8, 904, 456));
}

}  // namespace
}  // namespace app

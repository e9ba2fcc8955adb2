// The main road through the program in the real browser engine against the demo site: the
// link "电影搜索" opens the catalogue on page 1 of the films, a title shows its poster and its
// resources, and a resource double-clicked while logged in goes into the saved list and plays
// in the selected core.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "account/login.h"
#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "app/link_label.h"
#include "app/program_test.h"
#include "catalogue/catalogue_window.h"
#include "demo/demo_site.h"
#include "library/saved_list_window.h"
#include "platform/qt_text.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace app {
namespace {

constexpr int kPresses = 3;

class CatalogueEndToEndTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    application = StartProgram();
    ASSERT_TRUE(application->StartupFinished());
  }

  QVariant Eval(const QString& script) {
    return RunScriptAndWait(application->Main().Browser()->page(), script, 5000);
  }
  double CurrentTime() {
    return Eval(QStringLiteral("(function () { var v = document.querySelector('video');"
                               " return v ? v.currentTime : -1; })()"))
        .toDouble();
  }
  void OpenCatalogue() { PressLeft(application->Main().LinkLabelOf(MainWindow::Link::kCatalogue)); }

  std::unique_ptr<Application> application;
};

TEST_F(CatalogueEndToEndTest, FromTheCatalogueToAPlayingVideo) {
  OpenCatalogue();
  catalogue::CatalogueWindow* window = application->Catalogue();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QTreeWidget* titles = window->TitleList();
  ASSERT_EQ(titles->topLevelItemCount(), 18) << "page 1 of the films";
  EXPECT_EQ(window->Tabs()->currentIndex(), 0);
  EXPECT_TRUE(dialogs.shown.empty());

  QTreeWidgetItem* title = titles->topLevelItem(0);
  titles->setCurrentItem(title);
  emit titles->itemClicked(title, 1);
  EXPECT_FALSE(window->PosterBox()->pixmap().isNull()) << "no poster shown";
  QTreeWidget* resources = window->ResourceList();
  ASSERT_GT(resources->topLevelItemCount(), 0);

  application->Main().SetLoginLinkCaption(account::LoggedInCaption());
  library::SavedListWindow* savedList = application->SavedList();
  ASSERT_NE(savedList, nullptr);
  const std::size_t savedBefore = savedList->Rows().size();

  QTreeWidgetItem* resource = resources->topLevelItem(0);
  const QString address = resource->text(0);
  // A core page that has not loaded within the play action's wait is not filled; the user then
  // tries again, and a busy machine gets the same chances.
  bool filled = false;
  int presses = 0;
  while (presses < kPresses && !filled) {
    ++presses;
    resources->setCurrentItem(resource);
    emit resources->itemDoubleClicked(resource, 0);
    filled = Eval(QStringLiteral("Array.from(document.querySelectorAll('input'))"
                                 ".some(function (e) { return e.value === '%1'; })")
                      .arg(address))
                 .toBool();
  }
  EXPECT_TRUE(filled) << "the core's input never held the resource";
  EXPECT_EQ(application->Main().AddressBox()->text(), address);

  const std::vector<library::SavedEntry> rows = savedList->Rows();
  ASSERT_EQ(rows.size(), savedBefore + static_cast<std::size_t>(presses));
  EXPECT_EQ(platform::GbkToQString(rows.front().playAddress), address);
  EXPECT_FALSE(rows.front().name.empty()) << "named after the title in the file name";
  EXPECT_TRUE(savedList->isVisible());

  double started = 0;
  ASSERT_TRUE(testing_support::WaitUntil([&] { return (started = CurrentTime()) > 0.2; }))
      << "the video never started";
  EXPECT_TRUE(testing_support::WaitUntil([&] { return CurrentTime() > started + 0.3; }))
      << "the video stopped at " << started;
}

TEST_F(CatalogueEndToEndTest, TheLinkLoadsOneWindowAndBringsItBack) {
  OpenCatalogue();
  catalogue::CatalogueWindow* window = application->Catalogue();
  ASSERT_NE(window, nullptr);
  const int rowsAfterOpen = window->TitleList()->topLevelItemCount();
  EXPECT_EQ(rowsAfterOpen, 18);

  window->showMinimized();
  OpenCatalogue();
  EXPECT_EQ(application->Catalogue(), window) << "no second window";
  EXPECT_FALSE(window->isMinimized());

  window->close();
  EXPECT_FALSE(window->isVisible());
  OpenCatalogue();
  EXPECT_EQ(application->Catalogue(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->TitleList()->topLevelItemCount(), 18) << "closing kept the list";
  EXPECT_TRUE(dialogs.shown.empty());
}

// Closing the main window ends the whole program, also while a region collection walks the
// pages: the collection stops after the row it was at, and no closing message comes.
TEST_F(CatalogueEndToEndTest, ClosingTheMainWindowDuringACollectionEndsIt) {
  OpenCatalogue();
  catalogue::CatalogueWindow* window = application->Catalogue();
  ASSERT_NE(window, nullptr);
  dialogs.answers = {platform::Answer::kYes};
  window->RegionSwitch()->click();
  ASSERT_TRUE(window->RegionSwitch()->isChecked());
  ASSERT_EQ(dialogs.shown.size(), 1u);

  QTimer::singleShot(0, &application->Main(), [this] { application->Main().close(); });
  // "电视剧" starts the collection of category 16; the close comes during its first page.
  window->Tabs()->setCurrentIndex(1);
  EXPECT_TRUE(application->Ending());
  EXPECT_LE(window->TitleList()->topLevelItemCount(), 1);
  EXPECT_EQ(dialogs.shown.size(), 1u) << "the collection went on to its end";

  // The program's end quit every event loop; a loop of the application's own clears that.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

// Closing the main window while a title's detail shows its notice ends the whole program: the
// detail stops inside the notice's wait, adds none of its second kind and shows no message.
TEST_F(CatalogueEndToEndTest, ClosingTheMainWindowDuringADetailNoticeEndsIt) {
  OpenCatalogue();
  catalogue::CatalogueWindow* window = application->Catalogue();
  ASSERT_NE(window, nullptr);
  application->Main().SetLoginLinkCaption(account::LoggedInCaption());
  window->DoubleResourcesBox()->click();
  ASSERT_TRUE(window->DoubleResourcesBox()->isChecked());

  QTreeWidget* resources = window->ResourceList();
  QString notice;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &application->Main(), [&] {
    if (!notice.isEmpty() || resources->topLevelItemCount() == 0) return;
    const QString top = resources->topLevelItem(0)->text(0);
    if (top.startsWith(QStringLiteral("http"))) return;
    notice = top;
    application->Main().close();
  });
  poll.start(5);
  QTreeWidget* titles = window->TitleList();
  QTreeWidgetItem* title = titles->topLevelItem(0);
  titles->setCurrentItem(title);
  emit titles->itemClicked(title, 1);
  poll.stop();

  EXPECT_TRUE(notice == QStringLiteral(u"检测到您是登录用户正在为您获取另一种资源。") ||
              notice == QStringLiteral(
                            u"未获取到现成迅雷下载资源，正在为您解析其播放地址，请稍稍等待一会。"))
      << notice.toStdString();
  EXPECT_TRUE(application->Ending());
  ASSERT_GT(resources->topLevelItemCount(), 0);
  EXPECT_EQ(resources->topLevelItem(0)->text(0), notice) << "the pass went on after the end";
  const QString resourceBase = platform::GbkToQString(site.Sites().resourceBase);
  for (int row = 0; row < resources->topLevelItemCount(); ++row) {
    EXPECT_FALSE(resources->topLevelItem(row)->text(0).startsWith(resourceBase))
        << "a second-kind address was added after the end";
  }
  EXPECT_TRUE(dialogs.shown.empty());

  // The program's end quit every event loop; a loop of the application's own clears that.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

}  // namespace
}  // namespace app

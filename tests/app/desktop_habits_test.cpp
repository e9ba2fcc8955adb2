// What a Linux desktop user expects of the program's windows: the program's icon on each, the
// toolkit's own texts in Chinese whatever the desktop's language, Enter where a form has an
// obvious default (tested with each window), and every window fully visible on a common 1280x800
// screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <filesystem>
#include <memory>

#include "account/login_window.h"
#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/program_icon.h"
#include "app/program_test.h"
#include "app/toolkit_texts.h"
#include "catalogue/catalogue_window.h"
#include "demo/demo_site.h"
#include "library/saved_list_window.h"
#include "playback/core_select_window.h"
#include "support/scripted_dialogs.h"
#include "update/update_window.h"

namespace app {
namespace {

class DesktopHabitsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    application = StartProgram();
    ASSERT_TRUE(application->StartupFinished());
  }

  // Every window of the program: those start-up loads, the catalogue, and the update window
  // as an announced update would show it (its download not started).
  std::vector<QWidget*> Windows() {
    application->OpenCatalogue();
    if (!updateWindow)
      updateWindow = std::make_unique<update::UpdateWindow>(update::UpdateOrder{}, updateSeams);
    return {&application->Main(),     application->Login(),     application->CoreSelect(),
            application->SavedList(), application->Catalogue(), updateWindow.get()};
  }

  std::unique_ptr<Application> application;
  update::UpdateSeams updateSeams;
  std::unique_ptr<update::UpdateWindow> updateWindow;
};

TEST_F(DesktopHabitsTest, EveryWindowShowsTheProgramIcon) {
  InstallProgramIcon();
  const QIcon icon = QApplication::windowIcon();
  QList<int> sizes;
  for (const QSize& size : icon.availableSizes())
    sizes << size.width();
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (QList<int>{16, 22, 24, 32, 48, 64, 128, 256}));
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.qinghe.Qinghe"));
  for (QWidget* window : Windows()) {
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->windowTitle().toStdString());
    EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey());
  }
}

TEST_F(DesktopHabitsTest, ToolkitTextsAreChineseUnderAnEnglishDesktop) {
  ASSERT_EQ(qgetenv("LANG"), QByteArray("C")) << "the test runs under LANG=C";
  EXPECT_EQ(InstallChineseToolkitTexts(),
            (QStringList{QStringLiteral("qt"), QStringLiteral("qtwebengine")}));

  std::unique_ptr<QMenu> menu(application->Main().AddressBox()->createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions())
    texts << action->text();
  EXPECT_TRUE(texts.join(' ').contains(QStringLiteral(u"复制"))) << texts.join(' ').toStdString();
  EXPECT_TRUE(texts.join(' ').contains(QStringLiteral(u"粘贴"))) << texts.join(' ').toStdString();

  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_TRUE(buttons.button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral(u"取消")));

  QWebEnginePage page;
  EXPECT_TRUE(page.action(QWebEnginePage::Copy)->text().contains(QStringLiteral(u"复制")))
      << page.action(QWebEnginePage::Copy)->text().toStdString();
}

TEST_F(DesktopHabitsTest, EveryWindowIsFullyVisibleOnA1280x800Screen) {
  const QScreen* screen = application->Main().screen();
  ASSERT_EQ(screen->geometry(), QRect(0, 0, 1280, 800)) << "the test runs on a 1280x800 screen";
  const QRect available = screen->availableGeometry();
  for (QWidget* window : Windows()) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    EXPECT_TRUE(available.contains(window->frameGeometry())) << window->frameGeometry().y();
  }
  // Below the main window, as the saved list places itself, is off this screen; docking moves
  // it beside the main window wherever that goes.
  library::SavedListWindow& list = *application->SavedList();
  for (const QPoint& mainPlace : {QPoint(0, 0), QPoint(500, 300), QPoint(-200, 500)}) {
    application->Main().move(mainPlace);
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(list.frameGeometry()))
        << list.frameGeometry().x() << "," << list.frameGeometry().y();
  }
  list.ShowSavedListWindow();
  EXPECT_TRUE(available.contains(list.frameGeometry()));
}

}  // namespace
}  // namespace app

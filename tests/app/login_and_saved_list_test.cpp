// The login window and the saved list wired into the program: a user logs in with the demo
// forum account, ticks the remember box and adds entries by hand; at the next start the
// remembered credentials log in by themselves and the entries come back in the order shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "account/credentials_file.h"
#include "account/login_window.h"
#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/link_label.h"
#include "app/program_test.h"
#include "demo/demo_site.h"
#include "library/saved_list_window.h"
#include "support/scripted_dialogs.h"
#include "text/codepage.h"

namespace app {
namespace {

text::Text G(const char* utf8) {
  return text::Utf8ToGbk(utf8);
}

class LoginAndSavedListTest : public ProgramTest {
 protected:
  // Closes the program as the user does; the close ends the event loop with code 0.
  static void CloseProgram(Application& application) {
    QTimer::singleShot(0, &application, [&] { application.OnMainWindowClosing(); });
    EXPECT_EQ(QApplication::exec(), 0);
  }
};

TEST_F(LoginAndSavedListTest, LoginOpensTheGatesAndBothFilesCarryOverToTheNextStart) {
  {
    auto application = StartProgram();
    MainWindow& main = application->Main();
    ASSERT_NE(application->Login(), nullptr);
    ASSERT_NE(application->SavedList(), nullptr);

    // Logged out: the saved list asks for the login first, the login link shows the window.
    PressLeft(main.LinkLabelOf(MainWindow::Link::kPlayRecord));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, G("请先登录论坛"));
    EXPECT_FALSE(application->SavedList()->isVisible());
    PressLeft(main.LinkLabelOf(MainWindow::Link::kForumLogin));
    EXPECT_TRUE(application->Login()->isVisible());

    account::LoginWindow& login = *application->Login();
    login.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(demo::kDemoUser);
    login.findChild<QLineEdit*>(QStringLiteral("编辑框2"))->setText(demo::kDemoPassword);
    login.findChild<QCheckBox*>(QStringLiteral("选择框1"))->click();
    EXPECT_TRUE(std::filesystem::exists(account::CredentialsFilePath(files.credentialsDirectory)));
    ASSERT_TRUE(login.Login());
    EXPECT_EQ(main.LoginLinkCaption(), G("登录成功"));
    EXPECT_FALSE(login.isVisible());
    EXPECT_TRUE(login.TrimTimer().isActive());

    // Logged in: the link no longer toggles the login window, the saved list opens.
    PressLeft(main.LinkLabelOf(MainWindow::Link::kForumLogin));
    EXPECT_FALSE(login.isVisible());
    PressLeft(main.LinkLabelOf(MainWindow::Link::kPlayRecord));
    EXPECT_TRUE(application->SavedList()->isVisible());

    application->SavedList()->AddSavedEntry(G("乙"), "http://u2/");
    application->SavedList()->AddSavedEntry(G("甲"), "http://u1/");
    CloseProgram(*application);
  }
  ASSERT_TRUE(std::filesystem::exists(files.recordFile));

  auto application = StartProgram();
  EXPECT_EQ(application->Main().LoginLinkCaption(), G("登录成功"));
  const std::vector<library::SavedEntry> rows = application->SavedList()->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, G("甲"));
  EXPECT_EQ(rows[0].playAddress, "http://u1/");
  EXPECT_EQ(rows[1].name, G("乙"));
}

TEST_F(LoginAndSavedListTest, WithoutLoginTheRecordFileIsLeftAlone) {
  const std::string before = G("名称：0x----0http://x/播放地址0\r\n");
  {
    std::ofstream out(files.recordFile, std::ios::binary);
    out << before;
  }
  auto application = StartProgram();
  ASSERT_EQ(application->SavedList()->Rows().size(), 1u);
  application->SavedList()->AddSavedEntry(G("新"), "http://new/");
  CloseProgram(*application);
  std::ifstream in(files.recordFile, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

// The demo account remembered, so that the program logs in by itself at start.
void RememberDemoAccount(const FileLocations& files) {
  ASSERT_TRUE(account::WriteCredentialsFile(
      files.credentialsDirectory, {text::Text(demo::kDemoUser), text::Text(demo::kDemoPassword)}));
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool Shown(const testing_support::ScriptedDialogs& dialogs, const text::Text& part) {
  for (const auto& shown : dialogs.shown)
    if (shown.message.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(LoginAndSavedListTest, AnUnreadableRecordFileIsNamedKeptAndSetAside) {
  RememberDemoAccount(files);
  // Three entries behind a zero byte: nothing the program can read, but the user's history.
  const std::string before = std::string(1, '\0') + G("名称：0甲----0http://a/播放地址0\r\n");
  {
    std::ofstream out(files.recordFile, std::ios::binary);
    out << before;
  }
  {
    auto application = StartProgram();
    EXPECT_EQ(application->Main().LoginLinkCaption(), G("登录成功"));
    EXPECT_TRUE(application->SavedList()->Rows().empty());
    EXPECT_TRUE(Shown(dialogs, G(("播放记录文件无法读取，预存列表从空白开始；该文件保留不动：" +
                                  files.recordFile.string())
                                     .c_str())));
    CloseProgram(*application);
  }
  EXPECT_EQ(Bytes(files.recordFile), before) << "closed without rows, it is kept as it was";

  auto application = StartProgram();
  application->SavedList()->AddSavedEntry(G("新"), "http://new/");
  CloseProgram(*application);
  EXPECT_EQ(Bytes(files.recordFile.string() + ".unreadable"), before);
  EXPECT_EQ(Bytes(files.recordFile), G("名称：0新----0http://new/播放地址0\r\n"));
}

TEST_F(LoginAndSavedListTest, WhatCannotBeWrittenAtCloseIsNamed) {
  RememberDemoAccount(files);
  auto application = StartProgram();
  ASSERT_EQ(application->Main().LoginLinkCaption(), G("登录成功"));
  application->Login()
      ->findChild<QLineEdit*>(QStringLiteral("编辑框2"))
      ->setText(QStringLiteral("changed"));
  application->SavedList()->AddSavedEntry(G("新"), "http://new/");
  // The data directory becomes a file: nothing can be written below it, not even by root.
  const std::filesystem::path data = files.credentialsDirectory;
  const std::filesystem::path moved = data.string() + ".moved";
  std::filesystem::rename(data, moved);
  std::ofstream(data) << "blocked";
  dialogs.shown.clear();
  CloseProgram(*application);
  std::filesystem::remove(data);
  std::filesystem::rename(moved, data);

  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].message,
            G(("帐号和密码的改动无法保存，下次启动时不会用它们自动登录。无法写入的文件：" +
               account::CredentialsFilePath(data).string())
                  .c_str()));
  EXPECT_EQ(dialogs.shown[1].message,
            G(("预存列表无法保存，本次的预存和播放记录已丢失。无法写入的文件：" +
               files.recordFile.string())
                  .c_str()));
}

// Logging out sends SIGTERM to every program; a terminal sends SIGHUP or SIGINT. Each ends the
// program with the close box's writes.
TEST_F(LoginAndSavedListTest, EndSignalsWriteWhatTheCloseBoxWrites) {
  RememberDemoAccount(files);
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(number);
    auto application = StartProgram();
    ASSERT_EQ(application->Main().LoginLinkCaption(), G("登录成功"));
    const text::Text name = G("信号") + std::to_string(number);
    application->SavedList()->AddSavedEntry(name, "http://signal/");
    QTimer::singleShot(0, [number] { ::raise(number); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(application->Ending());
    EXPECT_EQ(Bytes(files.recordFile).rfind(G("名称：0") + name + "----0http://signal/", 0), 0u);
  }

  // At the session's end the session manager asks for the writes, and ends the program itself.
  auto application = StartProgram();
  application->SavedList()->AddSavedEntry(G("会话"), "http://session/");
  application->SaveForSessionEnd();
  EXPECT_FALSE(application->Ending());
  EXPECT_EQ(Bytes(files.recordFile).rfind(G("名称：0会话----0http://session/"), 0), 0u);
  CloseProgram(*application);
}

// Saves killed half-way leave copies, those of the credentials with the password in clear
// text; the next start removes them, but not one a running save still holds.
TEST_F(LoginAndSavedListTest, CopiesLeftByKilledSavesGoAtTheNextStart) {
  const std::filesystem::path credentials =
      account::CredentialsFilePath(files.credentialsDirectory);
  const std::vector<std::filesystem::path> stale = {credentials.string() + ".aB3dE9",
                                                    credentials.string() + ".Zz0000",
                                                    files.recordFile.string() + ".q1W2e3"};
  const std::vector<std::filesystem::path> kept = {files.recordFile.string() + ".bak",
                                                   files.recordFile.string() + ".q1W2e3x",
                                                   files.recordFile.string() + ".held1A"};
  for (const auto& file : stale)
    std::ofstream(file) << "copy";
  for (const auto& file : kept)
    std::ofstream(file) << "other";
  const int held = ::open(kept.back().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  auto application = StartProgram();
  ::close(held);
  for (const auto& file : stale)
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
  for (const auto& file : kept)
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace
}  // namespace app

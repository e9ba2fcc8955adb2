// The update window and the update check under the offscreen platform, against the demo
// site's announcement and file host, with scripted dialogs and a program directory of the
// test's own.
#include "update/update_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "demo/demo_site.h"
#include "demo/update_pages.h"
#include "platform/qt_text.h"
#include "support/scripted_dialogs.h"
#include "update/ended_process.h"

namespace update {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Gbk(const QString& shown) {
  return platform::QStringToGbk(shown);
}

// Processes events until `condition` holds or ten seconds have passed.
bool WaitFor(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 10'000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

class UpdateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-window-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "program");
    std::filesystem::create_directories(root_ / "data");
    std::ofstream(root_ / "program" / "qinghe") << "the old program";
    newProgram_ = "#!/bin/sh\necho ran > '" + (root_ / "mark").string() + "'\n";
    std::ofstream(root_ / "served") << newProgram_;

    seams_.dialogs = &dialogs_;
    seams_.fetch = &fetch_;
    seams_.hideMainWindow = [this] { events_.push_back("hide main"); };
    seams_.showMainWindow = [this] { events_.push_back("show main"); };
    seams_.endProgram = [this] { events_.push_back("end"); };
    seams_.paths = {root_ / "data" / "gx.tmp", root_ / "program" / "qinghe"};
    seams_.settings.countdownStepMs = 20;
    seams_.settings.processToAwait = EndedProcess();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Starts the demo site announcing `version` with the test's new program.
  void Offer(const std::string& version, bool withFile = true) {
    demo::UpdateOffer offer;
    offer.version = version;
    offer.fileName = "qinghe-1.5";
    if (withFile) offer.file = (root_ / "served").string();
    site_.OfferUpdate(offer);
    ASSERT_TRUE(site_.Start());
    seams_.announcementAddress = site_.Sites().announcementAddress;
  }

  std::filesystem::path root_;
  std::string newProgram_;
  demo::DemoSite site_;
  net::CurlPageFetch fetch_;
  testing_support::ScriptedDialogs dialogs_;
  std::vector<std::string> events_;
  UpdateSeams seams_;
};

TEST_F(UpdateWindowTest, TheFormShowsTheHistory) {
  UpdateWindow window(
      {"http://127.0.0.1:9/x", "q", Gbk(QStringLiteral(u"第一行\r\n第二行\r\n第三行"))}, seams_);
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(u"发现新版本，正在自动更新……"));
  EXPECT_EQ(window.frameGeometry().size(), QSize(296, 212)) << "the outer size";
  EXPECT_EQ(window.pos(), QPoint(50, 50));
  EXPECT_EQ(window.ProgressBar()->geometry(), QRect(3, 4, 285, 20));
  EXPECT_EQ(window.ProgressBar()->minimum(), 0);
  EXPECT_EQ(window.ProgressBar()->maximum(), 10000);
  EXPECT_EQ(window.PercentLabel()->text(), QStringLiteral(u"已完成：0%"));
  EXPECT_EQ(window.PercentLabel()->geometry(), QRect(3, 24, 240, 16));
  EXPECT_EQ(window.SizeLabel()->text(), QStringLiteral("0.00MB"));
  EXPECT_EQ(window.SizeLabel()->geometry(), QRect(157, 24, 60, 16));
  EXPECT_EQ(window.SpeedLabel()->text(), QStringLiteral(u"0 KB/秒"));
  EXPECT_EQ(window.SpeedLabel()->geometry(), QRect(218, 26, 70, 13));
  EXPECT_EQ(window.HistoryBox()->geometry(), QRect(1, 42, 288, 141));
  EXPECT_EQ(window.HistoryBox()->document()->blockCount(), 3);
  EXPECT_EQ(window.HistoryBox()->toPlainText(), QStringLiteral(u"第一行\n第二行\n第三行"));
  EXPECT_EQ(window.findChild<QProgressBar*>(QStringLiteral(u"进度条1")), window.ProgressBar());
}

TEST_F(UpdateWindowTest, TheDefaultAnnouncementStartsNothing) {
  demo::UpdateOffer offer;
  offer.file = (root_ / "served").string();
  site_.OfferUpdate(offer);
  ASSERT_TRUE(site_.Start());
  seams_.announcementAddress = site_.Sites().announcementAddress;
  Updater updater(seams_);
  updater.UpdateCheck();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(updater.Window(), nullptr);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(UpdateWindowTest, AProgramDirectoryThatCannotBeWrittenOnlyTellsTheUser) {
  Offer("1.5");
  // A directory nobody may create files in, whoever runs the test.
  seams_.paths.programFile = "/proc/self/qinghe";
  Updater updater(seams_);
  updater.UpdateCheck();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(updater.Window(), nullptr);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  const QString message = platform::GbkToQString(dialogs_.shown[0].message);
  EXPECT_TRUE(message.startsWith(QStringLiteral(u"发现新版本1.5，"))) << message.toStdString();
  EXPECT_TRUE(message.endsWith(QString::fromStdString(site_.MainAddress()) +
                               QStringLiteral("/update/share?uk=2046&shareid=1115")))
      << message.toStdString();
  EXPECT_EQ(dialogs_.shown[0].flags, 64);
  EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
}

TEST_F(UpdateWindowTest, AnUpdateRunsToTheNewProgram) {
  Offer("1.5");
  Updater updater(seams_);
  std::set<QString> percentTexts;
  int highestBar = 0;
  QStringList history;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (UpdateWindow* window = updater.Window()) {
      percentTexts.insert(window->PercentLabel()->text());
      highestBar = std::max(highestBar, window->ProgressBar()->value());
      history = window->HistoryBox()->toPlainText().split('\n');
    }
  });
  watch.start(1);
  updater.UpdateCheck();
  watch.stop();

  EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "end"}));
  EXPECT_TRUE(dialogs_.shown.empty());
  ASSERT_NE(updater.Window(), nullptr);
  EXPECT_FALSE(updater.Window()->isVisible());
  EXPECT_EQ(history.size(), 4) << history.join('|').toStdString();
  // The texts that go with the full bar are replaced by the countdown at once; the worker's
  // own tests look at them.
  EXPECT_EQ(highestBar, 10000);
  EXPECT_TRUE(percentTexts.count(QStringLiteral(u"更新完毕，等待3秒自动运行新版本……")));
  EXPECT_TRUE(percentTexts.count(QStringLiteral(u"更新完毕，等待1秒自动运行新版本……")));
  EXPECT_FALSE(updater.Window()->SpeedLabel()->isVisibleTo(updater.Window()));
  EXPECT_FALSE(updater.Window()->SizeLabel()->isVisibleTo(updater.Window()));

  const std::filesystem::path installed = root_ / "program" / "qinghe-1.5";
  EXPECT_EQ(ReadBytes(installed), newProgram_);
  EXPECT_EQ(::access(installed.c_str(), X_OK), 0);
  EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(seams_.paths.programFile); }));
}

TEST_F(UpdateWindowTest, AFailedDownloadBringsTheMainWindowBack) {
  Offer("1.5", false);
  Updater updater(seams_);
  updater.UpdateCheck();
  EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "show main"}));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].message, Gbk(QStringLiteral(u"不能打开该URL!")));
  EXPECT_EQ(dialogs_.shown[0].flags, 0);
  EXPECT_EQ(dialogs_.shown[0].caption, Gbk(QStringLiteral(u"信息：")));
  EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
  EXPECT_EQ(ReadBytes(seams_.paths.programFile), "the old program");
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe-1.5"));
}

TEST_F(UpdateWindowTest, ClosingWithOkEndsAtOnceAndRemovesTheDownload) {
  Offer("1.5");
  seams_.settings.countdownStepMs = 60'000;
  dialogs_.answers = {platform::Answer::kOk};
  Updater updater(seams_);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    UpdateWindow* window = updater.Window();
    if (window != nullptr && window->PercentLabel()->text().contains(QStringLiteral(u"3秒"))) {
      watch.stop();
      window->close();
    }
  });
  watch.start(1);
  QElapsedTimer timer;
  timer.start();
  updater.UpdateCheck();
  EXPECT_LT(timer.elapsed(), 30'000);
  EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "end"}));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].message, Gbk(QStringLiteral(u"退出后将无法更新完成，是否退出？")));
  EXPECT_EQ(dialogs_.shown[0].caption, Gbk(QStringLiteral(u"询问")));
  EXPECT_EQ(dialogs_.shown[0].flags, 33);
  EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe-1.5"));
  EXPECT_EQ(ReadBytes(seams_.paths.programFile), "the old program");
}

TEST_F(UpdateWindowTest, ClosingWithCancelLetsTheUpdateGoOn) {
  Offer("1.5");
  seams_.settings.countdownStepMs = 300;
  dialogs_.answers = {platform::Answer::kCancel};
  Updater updater(seams_);
  QTimer::singleShot(50, [&] { updater.Window()->close(); });
  updater.UpdateCheck();
  // The window is gone and the start-up goes on while the update finishes behind it.
  EXPECT_EQ(events_, std::vector<std::string>{"hide main"});
  EXPECT_FALSE(updater.Window()->isVisible());
  EXPECT_TRUE(WaitFor([&] { return events_.size() == 2; }));
  EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "end"}));
  EXPECT_EQ(ReadBytes(root_ / "program" / "qinghe-1.5"), newProgram_);
}

}  // namespace
}  // namespace update

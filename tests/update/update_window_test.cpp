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
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

#include "demo/demo_site.h"
#include "demo/update_pages.h"
#include "net/raw_http_server.h"
#include "platform/qt_text.h"
#include "support/scripted_dialogs.h"
#include "update/ended_process.h"

namespace update {
namespace {

// A file that cannot be opened reads as an empty string, which the waits below rely on until the
// file appears.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Labels hold QStrings, while expected texts and dialog messages are compared as the GBK bytes the
// update code uses.
std::string Gbk(const QString& shown) {
  return platform::QStringToGbk(shown);
}

// Processes events until `condition` holds or ten seconds have passed.
bool WaitFor(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  // Events are processed for at most 10 ms per pass, so timers and queued worker signals reach the
  // window while the loop waits.
  while (!condition() && timer.elapsed() < 10'000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The condition is checked once more after the loop, so one that turns true during the last pass
  // still counts.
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
    // The old program the update would replace; later tests compare against exactly these bytes.
    std::ofstream(root_ / "program" / "qinghe") << "the old program";
    // The new program answers --version with a version line, so the worker's run check passes; any
    // other run writes "ran" to the mark.
    newProgram_ =
        "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'qinghe 1.5'; exit 0; fi\necho ran > '" +
        (root_ / "mark").string() + "'\n";
    // The file that Offer has the demo site serve as the download.
    std::ofstream(root_ / "served") << newProgram_;

    seams_.dialogs = &dialogs_;
    seams_.fetch = &fetch_;
    // The seams only record what would happen to the main window and the program, so nothing is
    // really hidden or ended.
    seams_.hideMainWindow = [this] { events_.push_back("hide main"); };
    seams_.showMainWindow = [this] { events_.push_back("show main"); };
    seams_.endProgram = [this] { events_.push_back("end"); };
    seams_.paths = {root_ / "data" / "gx.tmp", root_ / "program" / "qinghe"};
    // A 20 ms countdown step keeps the three-second countdown short.
    seams_.settings.countdownStepMs = 20;
    // With a process that has already ended, the cleanup script removes the old program without
    // waiting.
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
    // Without a file the demo site announces a download that cannot be fetched.
    if (withFile) offer.file = (root_ / "served").string();
    site_.OfferUpdate(offer);
    ASSERT_TRUE(site_.Start());
    // The Updater reads the announcement from this address, so Offer must run before an Updater is
    // made.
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
  // frameGeometry includes the window frame, so this is the outer size rather than the client
  // area.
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
  // The place of the speed, grown to the left and about its middle as far as its text needs.
  const QRect speed = window.SpeedLabel()->geometry();
  // The label may grow, but only leftwards: its right edge stays at 218 + 70 - 1 = 287.
  EXPECT_EQ(speed.right(), QRect(218, 26, 70, 13).right());
  EXPECT_EQ(speed.width(), std::max(70, window.SpeedLabel()->sizeHint().width()));
  EXPECT_EQ(speed.height(), std::max(13, window.SpeedLabel()->sizeHint().height()));
  // The vertical centre stays at that of QRect(218, 26, 70, 13), (26 + 38) / 2 = 32, however tall
  // the text makes the label.
  EXPECT_EQ(speed.center().y(), QRect(218, 26, 70, 13).center().y());
  EXPECT_EQ(window.HistoryBox()->geometry(), QRect(1, 42, 288, 141));
  EXPECT_EQ(window.HistoryBox()->document()->blockCount(), 3);
  EXPECT_EQ(window.HistoryBox()->toPlainText(), QStringLiteral(u"第一行\n第二行\n第三行"));
  // The bar can also be found by its object name.
  EXPECT_EQ(window.findChild<QProgressBar*>(QStringLiteral(u"进度条1")), window.ProgressBar());
}

// However fast the download, the speed and the size show whole, side by side, inside the window.
TEST_F(UpdateWindowTest, TheSpeedAndTheSizeAreNeverCut) {
  UpdateWindow window({"http://127.0.0.1:9/x", "q", "h"}, seams_);
  window.show();
  // Against a total of 9,876,543,210 bytes received in 1 ms, these amounts give ever longer speed
  // texts; the last exceeds the total.
  for (const std::int64_t received : {1LL, 5'000'000LL, 123'456'789'012LL}) {
    SCOPED_TRACE(received);
    const ProgressTexts texts = DownloadProgressTexts(9'876'543'210, received, 1);
    window.ShowProgressTexts(texts);
    EXPECT_EQ(Gbk(window.SpeedLabel()->text()), texts.speed);
    for (const QLabel* label : {window.SpeedLabel(), window.SizeLabel()}) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
      EXPECT_TRUE(window.rect().contains(label->geometry())) << label->text().toStdString();
    }
    // The size label must end left of where the speed label begins, so the two never overlap.
    EXPECT_LT(window.SizeLabel()->geometry().right(), window.SpeedLabel()->geometry().left());
    // However long the speed text, its right edge stays at 287.
    EXPECT_EQ(window.SpeedLabel()->geometry().right(), 218 + 70 - 1);
  }
}

// Without a length the bar cannot say how far the download is, so it shows that it moves; once
// the download is whole the bar is full.
TEST_F(UpdateWindowTest, WithoutALengthTheBarIsBusyUntilTheDownloadIsWhole) {
  {
    UpdateWindow window({"http://127.0.0.1:9/x", "q", "h"}, seams_);
    // A total of 0 means no length is known; a maximum of 0 puts the QProgressBar into its busy
    // state.
    window.ShowProgressTexts(DownloadProgressTexts(0, 5'000'000, 1000));
    EXPECT_EQ(window.ProgressBar()->minimum(), 0);
    EXPECT_EQ(window.ProgressBar()->maximum(), 0);
    // Once a length is known, 5,000,000 of 10,000,000 bytes shows as 5,000 of 10,000.
    window.ShowProgressTexts(DownloadProgressTexts(10'000'000, 5'000'000, 1000));
    EXPECT_EQ(window.ProgressBar()->maximum(), 10000);
    EXPECT_EQ(window.ProgressBar()->value(), 5000);
  }
  demo::UpdateOffer offer;
  offer.version = "1.5";
  offer.fileName = "qinghe-1.5";
  offer.file = (root_ / "served").string();
  // The demo site then sends the file without a length, so the bar is busy during the download.
  offer.withLength = false;
  site_.OfferUpdate(offer);
  ASSERT_TRUE(site_.Start());
  seams_.announcementAddress = site_.Sites().announcementAddress;
  Updater updater(seams_);
  int barAtCountdown = -1;
  QTimer watch;
  // The watch fires while UpdateCheck processes events and keeps the highest bar value it sees
  // once the countdown text shows and the bar has a range again.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    UpdateWindow* window = updater.Window();
    if (window != nullptr && window->PercentLabel()->text().contains(QStringLiteral(u"更新完毕")) &&
        window->ProgressBar()->maximum() == 10000) {
      barAtCountdown = std::max(barAtCountdown, window->ProgressBar()->value());
    }
  });
  watch.start(1);
  updater.UpdateCheck();
  watch.stop();
  // A completed update ends the program instead of showing the main window again.
  EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "end"}));
  EXPECT_EQ(barAtCountdown, 10000);
}

// An offer that sets only a file keeps the demo site's default announcement, which starts no
// update: no window, no dialog and no main-window event.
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
  // The check tells the user about the update and offers the download page instead of opening the
  // window.
  updater.UpdateCheck();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(updater.Window(), nullptr);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  const QString message = platform::GbkToQString(dialogs_.shown[0].message);
  EXPECT_TRUE(message.startsWith(QStringLiteral(u"发现新版本1.5，"))) << message.toStdString();
  // The message ends with the demo site's download-page address, so the user can fetch the file by
  // hand.
  EXPECT_TRUE(message.endsWith(QString::fromStdString(site_.MainAddress()) +
                               QStringLiteral("/update/share?uk=2046&shareid=1115")))
      << message.toStdString();
  EXPECT_EQ(dialogs_.shown[0].flags, 64);
  // The check stops before any download, so no temporary file is made.
  EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
}

TEST_F(UpdateWindowTest, AnUpdateRunsToTheNewProgram) {
  Offer("1.5");
  Updater updater(seams_);
  std::set<QString> percentTexts;
  int highestBar = 0;
  QStringList history;
  QTimer watch;
  // Polled every millisecond while UpdateCheck processes events, since the window's texts change
  // faster than a single look at the end would show.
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

  // A completed update hides the main window and ends the program without showing it again.
  EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "end"}));
  EXPECT_TRUE(dialogs_.shown.empty());
  ASSERT_NE(updater.Window(), nullptr);
  // The window stays alive after the update but is hidden.
  EXPECT_FALSE(updater.Window()->isVisible());
  EXPECT_EQ(history.size(), 4) << history.join('|').toStdString();
  // The texts that go with the full bar are replaced by the countdown at once; the worker's
  // own tests look at them.
  EXPECT_EQ(highestBar, 10000);
  // With a 20 ms step the 3-second and 1-second texts each last long enough for the 1 ms watch to
  // see them.
  EXPECT_TRUE(percentTexts.count(QStringLiteral(u"更新完毕，等待3秒自动运行新版本……")));
  EXPECT_TRUE(percentTexts.count(QStringLiteral(u"更新完毕，等待1秒自动运行新版本……")));
  // The speed and size labels are hidden during the countdown.
  EXPECT_FALSE(updater.Window()->SpeedLabel()->isVisibleTo(updater.Window()));
  EXPECT_FALSE(updater.Window()->SizeLabel()->isVisibleTo(updater.Window()));

  const std::filesystem::path installed = root_ / "program" / "qinghe-1.5";
  EXPECT_EQ(ReadBytes(installed), newProgram_);
  // The installed file must be executable, or the new program could not be started.
  EXPECT_EQ(::access(installed.c_str(), X_OK), 0);
  EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
  // The new program is started and leaves its mark.
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  // Since the awaited process has already ended, the cleanup script deletes the old program.
  EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(seams_.paths.programFile); }));
}

// Each failure says what failed and that the running version goes on.
TEST_F(UpdateWindowTest, AFailedDownloadBringsTheMainWindowBack) {
  // Without a file the download cannot be opened; with a file that is cut short the read fails.
  // Each gives its own first line in the dialog.
  for (const bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort);
    demo::DemoSite site;
    demo::UpdateOffer offer;
    offer.version = "1.5";
    offer.fileName = "qinghe-1.5";
    if (cutShort) {
      offer.file = (root_ / "served").string();
      offer.cutShort = true;
    }
    site.OfferUpdate(offer);
    ASSERT_TRUE(site.Start());
    seams_.announcementAddress = site.Sites().announcementAddress;
    // The fixture's records are shared by both passes, so they are cleared each time.
    events_.clear();
    dialogs_.shown.clear();
    Updater updater(seams_);
    updater.UpdateCheck();
    // After a failure the main window is hidden and then shown again, and the program is not
    // ended.
    EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "show main"}));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(
        dialogs_.shown[0].message,
        Gbk(cutShort ? QStringLiteral(u"读文件出错!\r\n更新没有完成，继续使用当前版本。")
                     : QStringLiteral(u"不能打开该URL!\r\n更新没有完成，继续使用当前版本。")));
    EXPECT_EQ(dialogs_.shown[0].flags, 0);
    EXPECT_EQ(dialogs_.shown[0].caption, Gbk(QStringLiteral(u"信息：")));
    // Nothing of the failed download is left, and the old program stays as it was.
    EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
    EXPECT_EQ(ReadBytes(seams_.paths.programFile), "the old program");
    EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe-1.5"));
  }
}

// OK in the question ends the program at once, whether the download is still coming (here it
// stalls halfway) or the countdown runs; what was downloaded is deleted. "At once" is far below
// the stall time and the countdown step, either of which the update would otherwise wait for.
TEST_F(UpdateWindowTest, ClosingWithOkEndsAtOnceAndRemovesTheDownload) {
  // 5,000 ms is far below the 60,000 ms that the stall limit and the countdown step are set to.
  constexpr qint64 kAtOnceMs = 5'000;
  const std::string half(200'000, 'p');
  testing_support::RawHttpServer stalls([&](const testing_support::RecordedRequest&) {
    // Headers promise 400,000 bytes but only 200,000 follow, so the download stops halfway.
    return std::optional<std::string>("HTTP/1.1 200 OK\r\nContent-Length: 400000\r\n\r\n" + half);
  });
  // Both waits are made long, so only the close can end the run within kAtOnceMs.
  seams_.settings.countdownStepMs = 60'000;
  seams_.settings.limits.stallMs = 60'000;
  for (const bool inCountdown : {false, true}) {
    SCOPED_TRACE(inCountdown);
    demo::DemoSite site;
    demo::UpdateOffer offer;
    offer.version = "1.5";
    offer.fileName = "qinghe-1.5";
    offer.file = (root_ / "served").string();
    site.OfferUpdate(offer);
    ASSERT_TRUE(site.Start());
    events_.clear();
    dialogs_.shown.clear();
    // The scripted dialog answers OK to the question the close asks.
    dialogs_.answers = {platform::Answer::kOk};
    const std::string address =
        inCountdown ? site.MainAddress() + "/update/file/qinghe-new" : stalls.Url("/qinghe-new");
    UpdateWindow window({address, "qinghe-1.5", "history"}, seams_);
    QElapsedTimer sinceClose;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // Until the download begins, the temporary file reads as empty, so the close waits for
      // either the 3-second text or exactly 200,000 downloaded bytes.
      const bool ready = inCountdown
                             ? window.PercentLabel()->text().contains(QStringLiteral(u"3秒"))
                             : ReadBytes(seams_.paths.temporaryFile).size() == half.size();
      if (!ready) return;
      watch.stop();
      sinceClose.start();
      window.close();
    });
    watch.start(1);
    window.StartWorker();
    // exec runs the window's event loop until the answered close ends it.
    window.exec();
    // A valid timer shows that the close really happened.
    ASSERT_TRUE(sinceClose.isValid());
    EXPECT_LT(sinceClose.elapsed(), kAtOnceMs);
    // The window is made directly, not through an Updater, so only the end of the program is
    // recorded.
    EXPECT_EQ(events_, std::vector<std::string>{"end"});
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].message, Gbk(QStringLiteral(u"退出后将无法更新完成，是否退出？")));
    EXPECT_EQ(dialogs_.shown[0].caption, Gbk(QStringLiteral(u"询问")));
    EXPECT_EQ(dialogs_.shown[0].flags, 33);
    EXPECT_FALSE(std::filesystem::exists(seams_.paths.temporaryFile));
    EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe-1.5"));
    EXPECT_EQ(ReadBytes(seams_.paths.programFile), "the old program");
  }
}

// Cancel only closes the window; the worker goes on and the start-up continues.
TEST_F(UpdateWindowTest, ClosingWithCancelLetsTheUpdateGoOn) {
  Offer("1.5");
  // A countdown of about three steps of 300 ms keeps the update running after UpdateCheck has
  // returned.
  seams_.settings.countdownStepMs = 300;
  dialogs_.answers = {platform::Answer::kCancel};
  Updater updater(seams_);
  // Fired from the event loop that UpdateCheck runs, 50 ms after it starts.
  QTimer::singleShot(50, [&] { updater.Window()->close(); });
  updater.UpdateCheck();
  // The window is gone and the start-up goes on while the update finishes behind it.
  EXPECT_EQ(events_, std::vector<std::string>{"hide main"});
  EXPECT_FALSE(updater.Window()->isVisible());
  // WaitFor keeps events flowing, so the worker's end arrives after UpdateCheck has returned.
  EXPECT_TRUE(WaitFor([&] { return events_.size() == 2; }));
  EXPECT_EQ(events_, (std::vector<std::string>{"hide main", "end"}));
  EXPECT_EQ(ReadBytes(root_ / "program" / "qinghe-1.5"), newProgram_);
}

}  // namespace
}  // namespace update

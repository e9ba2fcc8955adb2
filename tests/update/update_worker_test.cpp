// The worker from the download to the replacement, against a server on 127.0.0.1 and a
// program directory of the test's own.
#include "update/update_worker.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/raw_http_server.h"
#include "update/ended_process.h"

namespace update {
namespace {

using testing_support::HttpResponse;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Waits up to five seconds for something another process does.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class RecordedEvents : public UpdateEvents {
 public:
  void ShowProgress(std::int64_t total, std::int64_t received, std::int64_t elapsedMs) override {
    std::lock_guard lock(mutex);
    lastProgress = DownloadProgressTexts(total, received, elapsedMs);
    ++progressCount;
  }
  void DownloadFinished() override { Add("finished"); }
  void ShowCountdown(const text::Text& text) override { Add(text); }
  void Failed(std::string_view message) override { Add("failed " + std::string(message)); }
  void Replaced() override { Add("replaced"); }

  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }

  std::mutex mutex;
  std::vector<std::string> seen;
  ProgressTexts lastProgress{};
  int progressCount = 0;

 private:
  void Add(const std::string& event) {
    std::lock_guard lock(mutex);
    seen.push_back(event);
  }
};

class UpdateWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-worker-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "program");
    std::filesystem::create_directories(root_ / "data");
    paths_.programFile = root_ / "program" / "qinghe";
    paths_.temporaryFile = root_ / "data" / "gx.tmp";
    WriteBytes(paths_.programFile, kOldProgram);
    settings_.countdownStepMs = 5;
    settings_.processToAwait = EndedProcess();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A new program that leaves a mark beside itself when it runs.
  std::string NewProgram() const {
    return "#!/bin/sh\necho ran > '" + (root_ / "mark").string() + "'\n";
  }

  std::vector<std::string> RunWorker(const std::string& url, const std::string& fileName) {
    UpdateWorker worker({url, fileName, "history"}, paths_, events_, settings_);
    worker.Start();
    worker.Join();
    return events_.Seen();
  }

  static constexpr char kOldProgram[] = "the old program";
  std::filesystem::path root_;
  UpdatePaths paths_;
  WorkerSettings settings_;
  RecordedEvents events_;
};

const std::vector<std::string> kCountdownAndReplaced = {
    "finished",
    "更新完毕，等待3秒自动运行新版本……",
    "更新完毕，等待2秒自动运行新版本……",
    "更新完毕，等待1秒自动运行新版本……",
    "replaced",
};

TEST_F(UpdateWorkerTest, ReplacesTheProgramUnderANewName) {
  const std::string program = NewProgram();
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 200 OK", "", program);
  });
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe 1.5"), kCountdownAndReplaced);
  EXPECT_EQ(events_.lastProgress.percent, "已完成：100%");
  EXPECT_EQ(events_.lastProgress.barPosition, kProgressBarMaximum);

  const std::filesystem::path installed = root_ / "program" / "qinghe 1.5";
  EXPECT_EQ(ReadBytes(installed), program);
  EXPECT_EQ(::access(installed.c_str(), X_OK), 0);
  EXPECT_FALSE(std::filesystem::exists(paths_.temporaryFile));
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  // The old process has ended, so the script deletes the old program and then itself.
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(paths_.programFile); }));
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(root_ / "program" / " .sh"); }));
}

TEST_F(UpdateWorkerTest, TheSameNameIsReplacedByTheRenameAlone) {
  const std::string program = NewProgram();
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 200 OK", "", program);
  });
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe"), kCountdownAndReplaced);
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  EXPECT_EQ(ReadBytes(paths_.programFile), program);
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / " .sh"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe.old"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ReadBytes(paths_.programFile), program);
}

TEST_F(UpdateWorkerTest, AFailedDownloadLeavesTheProgramAlone) {
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 404 Not Found", "", "<html>gone</html>");
  });
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe 1.5"),
            std::vector<std::string>{"failed 不能打开该URL!"});
  EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe 1.5"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / " .sh"));
}

TEST_F(UpdateWorkerTest, AFailedMoveLeavesTheProgramAlone) {
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 200 OK", "", NewProgram());
  });
  // A directory of that name takes no file.
  std::filesystem::create_directories(root_ / "program" / "taken" / "inside");
  const std::vector<std::string> seen = RunWorker(server.Url("/new"), "taken");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "failed 不能打开本地的文件!");
  EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / " .sh"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "taken.part"));
}

TEST_F(UpdateWorkerTest, AFileThatCannotStartLeavesTheOldProgram) {
  // An error page served as 200 is no program. Under another name it is removed again; under
  // the running program's own name the old file comes back from its second name.
  for (const std::string name : {"qinghe 1.5", "qinghe"}) {
    SCOPED_TRACE(name);
    RecordedEvents events;
    RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
      return HttpResponse("HTTP/1.1 200 OK", "", "<html>the file is gone</html>");
    });
    UpdateWorker worker({server.Url("/new"), name, "history"}, paths_, events, settings_);
    worker.Start();
    worker.Join();
    const std::vector<std::string> seen = events.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "failed 不能打开本地的文件!");
    EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
    EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe 1.5"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe.old"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "program" / " .sh"));
    EXPECT_FALSE(std::filesystem::exists(paths_.temporaryFile));
  }
}

TEST_F(UpdateWorkerTest, ACancelInTheCountdownReplacesNothing) {
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 200 OK", "", NewProgram());
  });
  settings_.countdownStepMs = 60'000;
  UpdateWorker worker({server.Url("/new"), "qinghe 1.5", ""}, paths_, events_, settings_);
  worker.Start();
  ASSERT_TRUE(Eventually([&] { return events_.Seen().size() >= 2; }));
  worker.Cancel();
  worker.Join();
  EXPECT_EQ(events_.Seen(),
            (std::vector<std::string>{"finished", "更新完毕，等待3秒自动运行新版本……"}));
  EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe 1.5"));
}

TEST(ReplacementTest, AMoveAcrossFileSystemsCopiesBesideTheTarget) {
  const std::filesystem::path memory = "/dev/shm";
  struct stat memoryStat {};
  struct stat tempStat {};
  if (::stat(memory.c_str(), &memoryStat) != 0 ||
      ::stat(std::filesystem::temp_directory_path().c_str(), &tempStat) != 0 ||
      memoryStat.st_dev == tempStat.st_dev) {
    GTEST_SKIP() << "no second file system to move from";
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-move-XXXXXX");
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path target = std::filesystem::path(pattern) / "qinghe";
  const std::filesystem::path downloaded = memory / ("qinghe-move-" + std::to_string(getpid()));
  WriteBytes(target, "old");
  WriteBytes(downloaded, "new program");
  EXPECT_FALSE(MoveIntoPlace(downloaded, target));
  EXPECT_EQ(ReadBytes(target), "new program");
  EXPECT_EQ(::access(target.c_str(), X_OK), 0);
  EXPECT_FALSE(std::filesystem::exists(downloaded));
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
  std::filesystem::remove_all(pattern);
}

TEST(ReplacementTest, QuotesEveryNameForTheShell) {
  EXPECT_EQ(ShellQuote("plain"), "'plain'");
  EXPECT_EQ(ShellQuote("a b"), "'a b'");
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote("$(rm -rf ~)`x`;\"\\"), "'$(rm -rf ~)`x`;\"\\'");
  EXPECT_EQ(CleanupScriptText(42, "/opt/q h/it's"),
            "#!/bin/sh\n"
            "while kill -0 42 2>/dev/null; do sleep 0.1; done\n"
            "rm -f -- '/opt/q h/it'\\''s'\n"
            "rm -f -- \"$0\"\n");
}

}  // namespace
}  // namespace update

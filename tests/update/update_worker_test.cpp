// The worker from the download to the replacement, against a server on 127.0.0.1 and a
// program directory of the test's own.
#include "update/update_worker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/raw_http_server.h"
#include "text/codepage.h"
#include "update/ended_process.h"

namespace update {
namespace {

using testing_support::HttpResponse;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

// A file that cannot be opened reads as empty, which the Eventually checks rely on until another
// process writes it.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before it is used.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Waits up to five seconds for something another process does.
bool Eventually(const std::function<bool()>& condition) {
  // 500 tries 10 ms apart give about five seconds; the check after the loop catches a condition
  // that turned true during the last sleep.
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// The worker calls these from its own thread while the test reads them, so every access takes the
// mutex.
class RecordedEvents : public UpdateEvents {
 public:
  // Only the texts of the latest progress and a count of calls are kept, so tests can check the
  // final 100% without a list of every step.
  void ShowProgress(std::int64_t total, std::int64_t received, std::int64_t elapsedMs) override {
    std::lock_guard lock(mutex);
    lastProgress = DownloadProgressTexts(total, received, elapsedMs);
    ++progressCount;
  }
  void DownloadFinished() override { Add("finished"); }
  // Countdown texts join seen in order, between finished and replaced.
  void ShowCountdown(const text::Text& text) override { Add(text); }
  void Failed(std::string_view message) override { Add("failed " + std::string(message)); }
  void Replaced() override { Add("replaced"); }

  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }

  // Public, so a test can clear seen between two runs of the worker on the same events.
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
  // Each test gets its own temporary root with program and data directories, and an old program
  // that the worker may replace.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-worker-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "program");
    std::filesystem::create_directories(root_ / "data");
    paths_.programFile = root_ / "program" / "qinghe";
    paths_.temporaryFile = root_ / "data" / "gx.tmp";
    WriteBytes(paths_.programFile, kOldProgram);
    // Three countdown steps of 5 ms keep the successful runs quick.
    settings_.countdownStepMs = 5;
    // With a process that has already ended, the cleanup script removes the old program at once.
    settings_.processToAwait = EndedProcess();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A new program that answers --version as the program does, and otherwise leaves a mark
  // with its arguments beside itself.
  std::string NewProgram() const {
    // The version answer passes the worker's run check; a real start writes "ran" and its
    // arguments, so "ran\n" means it was started with no arguments.
    return "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'qinghe 1.5'; exit 0; fi\n"
           "echo ran \"$@\" > '" +
           (root_ / "mark").string() + "'\n";
  }

  // Start then Join runs the worker to its end; the returned events include those of earlier runs
  // on the same events_.
  std::vector<std::string> RunWorker(const std::string& url, const std::string& fileName) {
    UpdateWorker worker({url, fileName, "history"}, paths_, events_, settings_);
    worker.Start();
    worker.Join();
    return events_.Seen();
  }

  // A server that answers every request with `body` and its length.
  static RawHttpServer Serving(const std::string& body) {
    // body is captured by value because the returned server outlives this function's argument.
    return RawHttpServer([body](const RecordedRequest&) -> std::optional<std::string> {
      return HttpResponse("HTTP/1.1 200 OK", "", body);
    });
  }

  // Only file names, sorted, so comparisons do not depend on directory order.
  std::vector<std::filesystem::path> ProgramDirectory() const {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(root_ / "program"))
      files.push_back(item.path().filename());
    std::sort(files.begin(), files.end());
    return files;
  }

  static constexpr char kOldProgram[] = "the old program";
  std::filesystem::path root_;
  UpdatePaths paths_;
  WorkerSettings settings_;
  RecordedEvents events_;
};

// Three countdown steps give 3, 2 and 1 seconds between finished and replaced.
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
  // The name with a space is a new file beside the old program, not the program's own name.
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe 1.5"), kCountdownAndReplaced);
  // The last progress shows the whole download: 100% and a full bar.
  EXPECT_EQ(events_.lastProgress.percent, "已完成：100%");
  EXPECT_EQ(events_.lastProgress.barPosition, kProgressBarMaximum);

  const std::filesystem::path installed = root_ / "program" / "qinghe 1.5";
  EXPECT_EQ(ReadBytes(installed), program);
  // The installed file must be executable so it can be started.
  EXPECT_EQ(::access(installed.c_str(), X_OK), 0);
  EXPECT_FALSE(std::filesystem::exists(paths_.temporaryFile));
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  // The old process has ended, so the script deletes the old program and then itself.
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(paths_.programFile); }));
  // The cleanup script " .sh" lies beside the program and ends by deleting itself.
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(root_ / "program" / " .sh"); }));
}

TEST_F(UpdateWorkerTest, TheSameNameIsReplacedByTheRenameAlone) {
  const std::string program = NewProgram();
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 200 OK", "", program);
  });
  // Under the program's own name the new file takes the old one's place, and no cleanup script is
  // needed.
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe"), kCountdownAndReplaced);
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  EXPECT_EQ(ReadBytes(paths_.programFile), program);
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / " .sh"));
  // The second name of the old file is gone once the new one is in place.
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe.old"));
  // Checked again later, so no cleanup script that might still delete the new program has run.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ReadBytes(paths_.programFile), program);
}

TEST_F(UpdateWorkerTest, AFailedDownloadLeavesTheProgramAlone) {
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    // A 404 counts as a URL that cannot be opened, so nothing reaches the program directory.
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
  // The move's failure is the last event, after the download itself has finished.
  EXPECT_EQ(seen.back(), "failed 不能打开本地的文件!");
  EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / " .sh"));
  // The staging file beside the target is removed after the failed move.
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "taken.part"));
}

std::string StandInProgram() {
  // The executable at STAND_IN_PROGRAM, used as a real program of more than 1,000 bytes.
  return ReadBytes(STAND_IN_PROGRAM);
}

// Files that are no program of ours, as a download may bring them: each is removed again and
// the old program stays, or comes back, under its own name. The stand-in program runs where it
// was built, so its copy only lacks its library.
TEST_F(UpdateWorkerTest, ANewFileThatDoesNotRunLeavesTheOldProgram) {
  const std::string standIn = StandInProgram();
  ASSERT_GT(standIn.size(), 1000u);
  // The script starts a 600-second sleep in the background, writes its pid to sleeper and waits,
  // so it never answers --version.
  const std::string hangs =
      "#!/bin/sh\nsleep 600 &\necho $! > '" + (root_ / "sleeper").string() + "'\nwait\n";
  struct Case {
    std::string name;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"an error page served as 200", "<html>the file is gone</html>"},
      {"a truncated copy of a program", standIn.substr(0, standIn.size() / 2)},
      {"a program whose library is missing", standIn},
      {"a program that fails", "#!/bin/sh\nexit 1\n"},
      {"a program that prints no version line", "#!/bin/sh\necho 'usage: new'\n"},
      {"a program that crashes", "#!/bin/sh\nkill -SEGV $$\n"},
      // It is given the whole time there is, and what it started ends with it.
      {"a program that hangs", hangs},
  };
  for (const Case& c : cases) {
    // Each file is tried under a new name and under the program's own name, which takes the
    // renaming path.
    for (const std::string name : {"qinghe 1.5", "qinghe"}) {
      // One long wait is enough to show the limit.
      if (c.name == "a program that hangs" && name == "qinghe") continue;
      SCOPED_TRACE(c.name + " as " + name);
      RecordedEvents events;
      RawHttpServer server = Serving(c.file);
      // Fresh events for each run, so seen.back() belongs to this run.
      UpdateWorker worker({server.Url("/new"), name, "history"}, paths_, events, settings_);
      worker.Start();
      worker.Join();
      const std::vector<std::string> seen = events.Seen();
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back(), "failed 下载的新版本不能运行!");
      EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
      // Only "qinghe" is left: no staged file, second name or script remains.
      EXPECT_EQ(ProgramDirectory(), std::vector<std::filesystem::path>{"qinghe"});
      EXPECT_FALSE(std::filesystem::exists(paths_.temporaryFile));
    }
  }
  const std::string sleeper = ReadBytes(root_ / "sleeper");
  ASSERT_FALSE(sleeper.empty());
  // The pid that the hanging program wrote before the worker gave up on it.
  const pid_t pid = std::stoi(sleeper);
  // Killed; at most a zombie is left until the system reaps it.
  EXPECT_TRUE(Eventually([&] {
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    // /proc/<pid>/stat reads "pid (comm) state ...", so ") Z " marks a zombie; an empty read means
    // the process is gone.
    return stat.empty() || stat.find(") Z ") != std::string::npos;
  }));
}

TEST(CheckProgramRunsTest, TellsWhatKindOfFailure) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-check-XXXXXX");
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  const auto program = [&](const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = root / name;
    WriteBytes(file, bytes);
    // owner_all makes each written file executable, so the checks test running rather than
    // permissions.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
  };
  std::atomic<bool> cancel{false};
  const std::string standIn = StandInProgram();
  EXPECT_EQ(CheckProgramRuns(STAND_IN_PROGRAM, kVersionCheckMs, cancel), RunCheck::kRuns);
  // The same bytes copied elsewhere start but fail, where the original at STAND_IN_PROGRAM runs.
  EXPECT_EQ(CheckProgramRuns(program("copy", standIn), kVersionCheckMs, cancel), RunCheck::kFailed);
  const RunCheck truncated =
      CheckProgramRuns(program("half", standIn.substr(0, standIn.size() / 2)), 10'000, cancel);
  // Half a program may fail to start or start and fail, so either result is accepted, with 10 s to
  // decide.
  EXPECT_TRUE(truncated == RunCheck::kFailed || truncated == RunCheck::kCannotStart);
  // A missing file and a page that is no program both count as unable to start.
  EXPECT_EQ(CheckProgramRuns(root / "missing", kVersionCheckMs, cancel), RunCheck::kCannotStart);
  EXPECT_EQ(CheckProgramRuns(program("page", "<html></html>"), kVersionCheckMs, cancel),
            RunCheck::kCannotStart);
  // Output that does not begin with the program's name gives no version line.
  EXPECT_EQ(
      CheckProgramRuns(program("other", "#!/bin/sh\necho other 1.5\n"), kVersionCheckMs, cancel),
      RunCheck::kNoVersionLine);
  // The version line comes first, even when the program leaves something running behind it.
  EXPECT_EQ(CheckProgramRuns(program("late", "#!/bin/sh\necho 'qinghe 2'\nsleep 600 &\n"),
                             kVersionCheckMs, cancel),
            RunCheck::kRuns);
  // Cancel is raised after 200 ms, long before the 600-second sleep ends, so the check returns
  // kCancelled.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  EXPECT_EQ(CheckProgramRuns(program("hangs", "#!/bin/sh\nsleep 600\n"), kVersionCheckMs, cancel),
            RunCheck::kCancelled);
  canceller.join();
  std::filesystem::remove_all(root);
}

TEST(CheckProgramRunsTest, ReadsTheVersionLine) {
  // A version line is the name, one space and a non-empty version, ended by a newline; later lines
  // may follow.
  EXPECT_TRUE(IsVersionLine("qinghe 1.4\n"));
  EXPECT_TRUE(IsVersionLine("qinghe 1.5-beta\nmore\n"));
  // Without the newline, with an empty version or with two spaces, the line is rejected.
  EXPECT_FALSE(IsVersionLine("qinghe 1.4"));
  EXPECT_FALSE(IsVersionLine("qinghe \n"));
  EXPECT_FALSE(IsVersionLine("qinghe  1.4\n"));
  EXPECT_FALSE(IsVersionLine("usage: qinghe\n"));
  EXPECT_FALSE(IsVersionLine(""));
}

// Under the program's own name the old file gets a second name before the new one takes its
// place. Where none can be made (here a directory is in the way), a new file that runs still
// replaces it, and one that does not run never touches it.
TEST_F(UpdateWorkerTest, TheSameNameWithoutASecondNameReplacesOnlyWithAProgramThatRuns) {
  // A directory under the second name stops the old program from being moved aside.
  std::filesystem::create_directories(root_ / "program" / "qinghe.old" / "inside");
  {
    RawHttpServer server = Serving("<html>the file is gone</html>");
    const std::vector<std::string> seen = RunWorker(server.Url("/new"), "qinghe");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "failed 下载的新版本不能运行!");
    // The file that does not run leaves the old program in place even without a second name.
    EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
  }
  const std::string program = NewProgram();
  RawHttpServer server = Serving(program);
  // RunWorker returns all recorded events, so the first run's events are cleared first.
  events_.seen.clear();
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe"), kCountdownAndReplaced);
  EXPECT_EQ(ReadBytes(paths_.programFile), program);
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  // The directory in the way is left untouched beside the new program.
  EXPECT_TRUE(std::filesystem::exists(root_ / "program" / "qinghe.old" / "inside"));
  EXPECT_EQ(ProgramDirectory(), (std::vector<std::filesystem::path>{"qinghe", "qinghe.old"}));
}

// The cleanup script leaves the old program alone for as long as the old process runs.
TEST_F(UpdateWorkerTest, TheCleanupScriptWaitsForTheOldProcessToEnd) {
  // A 600-second sleep acts as the old process; the cleanup script is told to wait for its pid.
  pid_t oldProcess = 0;
  char sleepPath[] = "/bin/sleep";
  char seconds[] = "600";
  char* argv[] = {sleepPath, seconds, nullptr};
  ASSERT_EQ(posix_spawn(&oldProcess, sleepPath, nullptr, nullptr, argv, environ), 0);
  settings_.processToAwait = oldProcess;
  RawHttpServer server = Serving(NewProgram());
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe 1.5"), kCountdownAndReplaced);
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  // Half a second after the new program ran, the old program and the script are still there while
  // the old process lives.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
  EXPECT_TRUE(std::filesystem::exists(root_ / "program" / " .sh"));

  ::kill(oldProcess, SIGKILL);
  int status = 0;
  ::waitpid(oldProcess, &status, 0);
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(paths_.programFile); }));
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(root_ / "program" / " .sh"); }));
  // Only the new program remains.
  EXPECT_EQ(ProgramDirectory(), std::vector<std::filesystem::path>{"qinghe 1.5"});
}

// The announced name is GBK; the file is named in UTF-8, as every file name on the system.
TEST_F(UpdateWorkerTest, AChineseNameBecomesAUtf8FileName) {
  RawHttpServer server = Serving(NewProgram());
  EXPECT_EQ(RunWorker(server.Url("/new"), "青禾1.5"), kCountdownAndReplaced);
  // The expected name is written as UTF-8 bytes, split before "1.5" so the 1 is not read as part
  // of the hex escape.
  const std::filesystem::path installed = root_ / "program" /
                                          "\xe9\x9d\x92\xe7\xa6\xbe"
                                          "1.5";
  EXPECT_EQ(ReadBytes(installed), NewProgram());
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
}

TEST_F(UpdateWorkerTest, TheNewProgramIsStartedWithTheGivenArguments) {
  // One argument has a space and an apostrophe; the mark shows each reaching the new program
  // intact.
  settings_.newProgramArguments = {"--sites", "/a b/it's.conf"};
  RawHttpServer server = Serving(NewProgram());
  EXPECT_EQ(RunWorker(server.Url("/new"), "qinghe 1.5"), kCountdownAndReplaced);
  EXPECT_TRUE(Eventually([&] {
    return ReadBytes(root_ / "mark") == "ran --sites /a b/it's.conf\n";
  })) << ReadBytes(root_ / "mark");
}

// A started program inherits no open file of the running one but the standard three: the
// browser engine's helpers end only when the last copy of their channels is closed.
TEST(ReplacementTest, AStartedProgramInheritsNoDescriptor) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-spawn-XXXXXX");
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path list = std::filesystem::path(pattern) / "descriptors";
  // Opened without close-on-exec, as descriptors of other libraries may be.
  constexpr int kInheritable = 57;
  const int opened = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(opened, 0);
  ASSERT_EQ(::dup2(opened, kInheritable), kInheritable);
  ::close(opened);
  // A false result is the expected outcome; the shell writes the list of its own open descriptors
  // to the file.
  ASSERT_FALSE(StartProgram("/bin/sh", {"-c", "ls /proc/$$/fd > '" + list.string() + "'"}));
  EXPECT_TRUE(Eventually([&] { return !ReadBytes(list).empty(); }));
  const std::string descriptors = ReadBytes(list);
  // ls lists one descriptor per line, so "\n57\n" appears only if 57 was inherited, while the
  // standard three, including 2, remain.
  EXPECT_EQ(descriptors.find("\n57\n"), std::string::npos) << descriptors;
  EXPECT_NE(descriptors.find("2\n"), std::string::npos) << descriptors;
  ::close(kInheritable);
  std::filesystem::remove_all(pattern);
}

TEST_F(UpdateWorkerTest, ACancelInTheCountdownReplacesNothing) {
  RawHttpServer server([&](const RecordedRequest&) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 200 OK", "", NewProgram());
  });
  // A 60-second step keeps the worker in its first countdown step when Cancel arrives.
  settings_.countdownStepMs = 60'000;
  UpdateWorker worker({server.Url("/new"), "qinghe 1.5", ""}, paths_, events_, settings_);
  worker.Start();
  // Two events are finished and the first countdown text, so the download is complete before the
  // cancel.
  ASSERT_TRUE(Eventually([&] { return events_.Seen().size() >= 2; }));
  worker.Cancel();
  worker.Join();
  EXPECT_EQ(events_.Seen(),
            (std::vector<std::string>{"finished", "更新完毕，等待3秒自动运行新版本……"}));
  EXPECT_EQ(ReadBytes(paths_.programFile), kOldProgram);
  // Cancelled in the countdown, the worker replaces nothing and installs no new file.
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "qinghe 1.5"));
}

TEST(ReplacementTest, AMoveAcrossFileSystemsCopiesBesideTheTarget) {
  const std::filesystem::path memory = "/dev/shm";
  struct stat memoryStat {};
  struct stat tempStat {};
  // The move is only worth testing if /dev/shm lies on another device than the temporary
  // directory.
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
  // A false result is the expected outcome: the download is copied to target + ".part", made
  // executable and removed from its source, while the target keeps its old bytes.
  EXPECT_FALSE(StageBeside(downloaded, target));
  EXPECT_FALSE(std::filesystem::exists(downloaded));
  EXPECT_EQ(ReadBytes(target), "old");
  const std::filesystem::path staged = StagingFile(target);
  EXPECT_EQ(staged, target.string() + ".part");
  EXPECT_EQ(ReadBytes(staged), "new program");
  EXPECT_EQ(::access(staged.c_str(), X_OK), 0);
  // PutInPlace then moves the staged file over the target, so no ".part" remains.
  EXPECT_FALSE(PutInPlace(staged, target));
  EXPECT_EQ(ReadBytes(target), "new program");
  EXPECT_FALSE(std::filesystem::exists(staged));
  std::filesystem::remove_all(pattern);
}

TEST(ReplacementTest, QuotesEveryNameForTheShell) {
  // Every name is wrapped in single quotes; each ' inside becomes '\'' and everything else, $,
  // backquotes, ; and \, stays literal.
  EXPECT_EQ(ShellQuote("plain"), "'plain'");
  EXPECT_EQ(ShellQuote("a b"), "'a b'");
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote("$(rm -rf ~)`x`;\"\\"), "'$(rm -rf ~)`x`;\"\\'");
  // The script polls every 0.1 s until process 42 is gone, then deletes the quoted program file
  // and, through "$0", itself.
  EXPECT_EQ(CleanupScriptText(42, "/opt/q h/it's"),
            "#!/bin/sh\n"
            "while kill -0 42 2>/dev/null; do sleep 0.1; done\n"
            "rm -f -- '/opt/q h/it'\\''s'\n"
            "rm -f -- \"$0\"\n");
}

}  // namespace
}  // namespace update

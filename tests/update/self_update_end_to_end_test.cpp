// The real program, copied into a directory of its own and started against a site announcing
// another version: it downloads the served program, puts it in place, starts it with its own
// choice of sites and ends; the old copy is deleted once it has ended, and the browser engine's
// helper processes end with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "demo/demo_site.h"
#include "platform/sites.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to ten seconds for what another process does.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// A process as /proc shows it: its name, state, parent and start time.
struct ProcessState {
  std::string name;
  char state = '?';
  long parent = 0;
  unsigned long long startTime = 0;
};

std::optional<ProcessState> ReadProcess(long pid) {
  const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t open = stat.find('(');
  const std::size_t close = stat.rfind(')');
  // A process that ends while it is read leaves nothing, or part of its line.
  if (open == std::string::npos || close == std::string::npos || close + 2 > stat.size())
    return std::nullopt;
  ProcessState process;
  process.name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 2));
  rest >> process.state >> process.parent;
  std::string skipped;
  // The start time is the 22nd field; state and parent were the 3rd and 4th.
  for (int field = 5; field < 22; ++field)
    rest >> skipped;
  rest >> process.startTime;
  return process;
}

// The browser engine's helper processes that `parent` has started, by id and start time.
std::map<long, unsigned long long> HelpersOf(long parent) {
  std::map<long, unsigned long long> helpers;
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(name);
    const std::optional<ProcessState> process = ReadProcess(pid);
    if (process && process->parent == parent && process->name.starts_with("QtWebEngine"))
      helpers[pid] = process->startTime;
  }
  return helpers;
}

bool StillRuns(long pid, unsigned long long startTime) {
  const std::optional<ProcessState> process = ReadProcess(pid);
  return process && process->startTime == startTime && process->state != 'Z';
}

class SelfUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-self-update-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "program");
    std::filesystem::create_directories(root_ / "data");
    program_ = root_ / "program" / "qinghe";
    std::filesystem::copy_file(QINGHE_BINARY, program_);
    // The new program answers --version, leaves a mark with its arguments and then runs on for
    // a minute, holding whatever it inherited.
    newProgram_ =
        "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'qinghe 1.5'; exit 0; fi\n"
        "echo $$ > '" +
        (root_ / "new-pid").string() + "'\necho ran \"$@\" > '" + (root_ / "mark").string() +
        "'\nexec sleep 60\n";
    std::ofstream(root_ / "served") << newProgram_;
  }
  void TearDown() override {
    const std::string newPid = ReadBytes(root_ / "new-pid");
    if (!newPid.empty()) ::kill(std::stoi(newPid), SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Runs the copy with `arguments` until it ends, noting the browser helpers it starts; its
  // exit code, or -1 when it did not end.
  int RunCopy(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       QString::fromStdString((root_ / "data").string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program_.string()), arguments);
    if (!process.waitForStarted()) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool finished = false;
    while (!finished && std::chrono::steady_clock::now() < deadline) {
      helpers_.merge(HelpersOf(static_cast<long>(process.processId())));
      finished = process.waitForFinished(50);
    }
    errors_ = process.readAllStandardError().toStdString();
    if (!finished) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  bool HelpersEnded() const {
    for (const auto& [pid, startTime] : helpers_)
      if (StillRuns(pid, startTime)) return false;
    return true;
  }

  std::filesystem::path root_;
  std::filesystem::path program_;
  std::string newProgram_;
  std::string errors_;
  std::map<long, unsigned long long> helpers_;
};

TEST_F(SelfUpdateTest, TheProgramReplacesItself) {
  demo::DemoSite site;
  demo::UpdateOffer offer;
  offer.version = "1.5";
  offer.file = (root_ / "served").string();
  offer.fileName = "qinghe-1.5";
  site.OfferUpdate(offer);
  ASSERT_TRUE(site.Start());
  const std::filesystem::path sitesFile = root_ / "sites.conf";
  std::ofstream(sitesFile) << platform::WriteSites(site.Sites());

  ASSERT_EQ(RunCopy({QStringLiteral("--sites"), QString::fromStdString(sitesFile.string())}), 0)
      << errors_;
  const std::filesystem::path installed = root_ / "program" / "qinghe-1.5";
  EXPECT_EQ(ReadBytes(installed), newProgram_);
  EXPECT_EQ(::access(installed.c_str(), X_OK), 0);
  // The new version talks to the same sites.
  EXPECT_TRUE(Eventually([&] {
    return ReadBytes(root_ / "mark") == "ran --sites " + sitesFile.string() + "\n";
  })) << ReadBytes(root_ / "mark");
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(program_); }));
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(root_ / "program" / " .sh"); }));
  EXPECT_FALSE(std::filesystem::exists(root_ / "data" / "qinghe" / "gx.tmp"));
  // The old program's browser helpers end with it, while the new version runs on.
  EXPECT_FALSE(helpers_.empty());
  EXPECT_TRUE(Eventually([&] { return HelpersEnded(); }));
  EXPECT_FALSE(ReadBytes(root_ / "new-pid").empty());
}

// The demo site inside the program announces a Chinese file name; the new version is stored
// under it in UTF-8 and runs the demo site of its own.
TEST_F(SelfUpdateTest, TheDemoUpdatesToAChineseName) {
  ASSERT_EQ(
      RunCopy({QStringLiteral("--demo"), QStringLiteral("--announce"), QStringLiteral("1.5"),
               QStringLiteral("--update-file"), QString::fromStdString((root_ / "served").string()),
               QStringLiteral("--update-name"), QStringLiteral(u"青禾 1.5")}),
      0)
      << errors_;
  const std::filesystem::path installed = root_ / "program" / "青禾 1.5";
  EXPECT_EQ(ReadBytes(installed), newProgram_);
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran --demo\n"; }))
      << ReadBytes(root_ / "mark");
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(program_); }));
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(root_ / "program" / " .sh"); }));
  EXPECT_FALSE(std::filesystem::exists(root_ / "program" / "青禾 1.5.part"));
}

}  // namespace

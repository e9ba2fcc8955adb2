// What watching the played video costs: the CPU time the program uses, with the processes of
// its browser engine, over 60 s of playback of a video on the test bed's plain video page,
// with the video watcher and without it (the baseline, the watcher switched off). The runs
// alternate, each going first every other time. Counters: "with_percent" and
// "without_percent" of one core, "added_percent" the difference. Run it with
// QT_QPA_PLATFORM=offscreen (or a display), and as root with QTWEBENGINE_DISABLE_SANDBOX=1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "app/video_watch.h"
#include "demo/demo_site.h"
#include "paired_runs.h"
#include "player_bench.h"
#include "players/player_bed.h"
#include "players/player_state.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"

namespace {

constexpr int kMeasuredSeconds = 60;
constexpr int kStartTimeoutMs = 30000;
constexpr int kPresses = 3;
// The bed's video is 30 s long; this one outlasts the measurement.
constexpr char kLongVideo[] = "long.mp4";
constexpr int kLongVideoSeconds = kMeasuredSeconds + 30;
const testing_support::PlayerPage kPage{"VideoMp4Long", "video-mp4.html", kLongVideo};

testing_support::PlayerBed* bed = nullptr;
demo::DemoSite* site = nullptr;

// The CPU time, in clock ticks, of this process and every process below it.
long long ProcessTreeTicks() {
  std::map<int, int> parents;
  std::map<int, long long> ticks;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "stat");
    std::string line;
    if (!std::getline(file, line)) continue;
    // The command may hold blanks and parentheses; the fields go on after the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    int parent = 0;
    long long user = 0;
    long long system = 0;
    for (int number = 3; fields >> field; ++number) {
      if (number == 4) parent = std::atoi(field.c_str());
      if (number == 14) user = std::atoll(field.c_str());
      if (number == 15) {
        system = std::atoll(field.c_str());
        break;
      }
    }
    const int pid = std::atoi(name.c_str());
    parents[pid] = parent;
    ticks[pid] = user + system;
  }
  long long total = 0;
  for (const auto& [pid, own] : ticks) {
    for (int up = pid; up > 0; up = parents.count(up) ? parents[up] : 0) {
      if (up == ::getpid()) {
        total += own;
        break;
      }
    }
  }
  return total;
}

// Percent of one core the program used over the measured playback; none when it did not play.
std::optional<double> PlaybackRun(bool watching) {
  platform::Sites sites = site->Sites();
  for (text::Text& address : sites.corePageAddress)
    address = bed->PageAddress(kPage);
  QTemporaryDir directory;
  app::FileLocations files{.credentialsDirectory = directory.path().toStdString(),
                           .recordFile = directory.path().toStdString() + "/record.dcb",
                           .positionsFile = directory.path().toStdString() + "/positions.json"};
  testing_support::ScriptedDialogs dialogs;
  app::Application application(sites, &dialogs, nullptr, files);
  application.Watch().SetWatching(watching);
  application.Start();
  if (!app::WaitForStartup(application)) return std::nullopt;
  app::MainWindow& main = application.Main();
  main.AddressBox()->setText(QString::fromStdString(bed->MediaLink(kPage)));
  const auto time = [&] {
    return testing_support::ReadPlayerState(main.Browser()->page())
        .value(QStringLiteral("time"))
        .toDouble();
  };
  bool started = false;
  for (int press = 0; press < kPresses && !started; ++press) {
    main.PlayButton()->click();
    started = testing_support::WaitUntil([&] { return time() > 1; }, kStartTimeoutMs);
  }
  if (!started) return std::nullopt;
  const double from = time();
  const long long before = ProcessTreeTicks();
  testing_support::WaitUntil([] { return false; }, kMeasuredSeconds * 1000);
  const long long used = ProcessTreeTicks() - before;
  // A video that stalled measured something else than playback.
  if (time() < from + kMeasuredSeconds - 5) return std::nullopt;
  const double seconds = static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  return 100.0 * seconds / kMeasuredSeconds;
}

void BM_PlaybackCpu(benchmark::State& state) {
  double with = 0;
  double without = 0;
  bool watchedFirst = true;
  for (auto _ : state) {
    const auto [watched, plain] = bench::RunBoth(
        watchedFirst, [] { return PlaybackRun(true); }, [] { return PlaybackRun(false); });
    if (!watched || !plain) {
      state.SkipWithError("the video did not play through the measurement");
      break;
    }
    std::printf("run: with %.2f %%, without %.2f %%\n", *watched, *plain);
    std::fflush(stdout);
    state.SetIterationTime(kMeasuredSeconds);
    with += *watched;
    without += *plain;
  }
  const double runs = static_cast<double>(state.iterations());
  if (runs == 0) return;
  state.counters["with_percent"] = with / runs;
  state.counters["without_percent"] = without / runs;
  state.counters["added_percent"] = (with - without) / runs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  testing_support::PlayerBed players(QINGHE_PLAYERS_DIR, QINGHE_PLAYER_MEDIA_DIR);
  demo::DemoSite demoSite;
  if (!bench::PrepareBedAndSite(players, demoSite)) return 1;
  const std::filesystem::path longVideo =
      std::filesystem::path(QINGHE_PLAYER_MEDIA_DIR) / kLongVideo;
  if (!std::filesystem::exists(longVideo)) {
    const std::string make =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        "testsrc=size=320x180:rate=25:duration=" +
        std::to_string(kLongVideoSeconds) +
        " -f lavfi -i sine=frequency=440:duration=" + std::to_string(kLongVideoSeconds) +
        " -c:v libx264 -profile:v baseline -pix_fmt yuv420p -b:v 300k -c:a aac -shortest"
        " -movflags +faststart '" +
        longVideo.string() + ".part.mp4' && mv '" + longVideo.string() + ".part.mp4' '" +
        longVideo.string() + "'";
    if (std::system(make.c_str()) != 0) {
      std::fprintf(stderr, "the long test video could not be made\n");
      return 1;
    }
  }
  bed = &players;
  site = &demoSite;
  benchmark::RegisterBenchmark("BM_PlaybackCpu", BM_PlaybackCpu)
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Start-up: from the start of the process to the first player-core page loaded in the main
// window, with the skin, the layout and every start-up step, but without the one-second wait
// for the page, against a bare Qt WebEngine program that shows the same page. Both run as
// child processes against the demo site on 127.0.0.1, each going first every other time.
// Counters: "qinghe_ms", "bare_ms" and "ratio" (qinghe over bare). Run it with a display or with
// QT_QPA_PLATFORM=offscreen, and as root with QTWEBENGINE_DISABLE_SANDBOX=1.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "paired_runs.h"
#include "platform/sites.h"

extern char** environ;

namespace {

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the spawn to the child's "ready" line; nullopt when it never said it.
std::optional<double> TimeToReady(const std::vector<std::string>& command) {
  int output[2];
  if (pipe(output) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t child = 0;
  const long long start = MonotonicNanoseconds();
  const int spawned =
      posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = read(output[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(n));
  close(output[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  waitpid(child, &status, 0);
  const std::size_t at = said.find("ready ");
  if (at == std::string::npos) return std::nullopt;
  return static_cast<double>(std::stoll(said.substr(at + 6)) - start) / 1e6;
}

void BM_StartupToFirstPage(benchmark::State& state) {
  demo::DemoSite site;
  if (!site.Start()) {
    state.SkipWithError("the demo site did not start");
    return;
  }
  const std::filesystem::path sitesFile =
      std::filesystem::temp_directory_path() / "qinghe-startup-bench-sites.conf";
  std::ofstream(sitesFile) << platform::WriteSites(site.Sites());
  const std::vector<std::string> qinghe = {STARTUP_PROGRAM, "--sites", sitesFile.string()};
  const std::vector<std::string> bare = {BARE_PROGRAM, site.Sites().corePageAddress[0]};
  // Once each before measuring: the skin engine file is written out, the disk cache is warm.
  TimeToReady(qinghe);
  TimeToReady(bare);

  double qingheTotal = 0;
  double bareTotal = 0;
  bool qingheFirst = true;
  for (auto _ : state) {
    const auto [ours, theirs] = bench::RunBoth(
        qingheFirst, [&] { return TimeToReady(qinghe); }, [&] { return TimeToReady(bare); });
    if (!ours || !theirs) {
      state.SkipWithError("a program did not show the page");
      break;
    }
    state.SetIterationTime(*ours / 1000.0);
    qingheTotal += *ours;
    bareTotal += *theirs;
  }
  std::filesystem::remove(sitesFile);
  const double runs = static_cast<double>(state.iterations());
  if (runs == 0 || bareTotal == 0) return;
  state.counters["qinghe_ms"] = qingheTotal / runs;
  state.counters["bare_ms"] = bareTotal / runs;
  state.counters["ratio"] = qingheTotal / bareTotal;
}
BENCHMARK(BM_StartupToFirstPage)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

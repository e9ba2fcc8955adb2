// The update download of 200 MB from a server on 127.0.0.1 into the temporary file, against
// `curl -o` of the same address in the same run, each going first every other time. The
// counter "ratio" is the download's throughput over curl's; "peak_rss_growth_MB" is how far the
// download raised this process's peak resident memory above what it held before.
//
// The server runs in a child process, so that its buffers do not count as the download's.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "update/download.h"
#include "update/download_progress.h"

extern char** environ;

namespace {

constexpr std::size_t kFileBytes = 200u * 1024 * 1024;
constexpr std::size_t kServedPieceBytes = 256 * 1024;
constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr char kPath[] = "/update/qinghe-new";
// A window draws at most about this often.
constexpr int kDrawIntervalMs = 16;

std::string url;
std::filesystem::path directory;

// The same bytes for every request, made up piece by piece so that the server holds one piece.
void Serve(int portPipe) {
  std::string piece(kServedPieceBytes, '\0');
  for (std::size_t i = 0; i < piece.size(); ++i)
    piece[i] = static_cast<char>((i * 2654435761u) >> 13);
  httplib::Server server;
  server.Get(kPath, [&piece](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        kFileBytes, "application/octet-stream",
        [&piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          const std::size_t start = offset % piece.size();
          const std::size_t count = std::min(length, piece.size() - start);
          return sink.write(piece.data() + start, count);
        });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (write(portPipe, &port, sizeof port) != sizeof port) _exit(1);
  close(portPipe);
  server.listen_after_bind();
  _exit(0);
}

double NowSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A "kB" line of /proc/self/status, in bytes.
double StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) * 1024;
  }
  return 0;
}

// Starts the peak resident memory afresh from what the process holds now.
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct Download {
  double seconds = 0;
  double peakGrowthBytes = 0;
};

// What the update window's bridge does with each piece's numbers on the worker thread: keep
// the latest for the window, which makes the texts when it draws.
class LatestProgress {
 public:
  void Store(std::int64_t total, std::int64_t received, std::int64_t elapsedMs) {
    {
      std::lock_guard lock(mutex_);
      total_ = total;
      received_ = received;
      elapsedMs_ = elapsedMs;
    }
    if (!pending_.exchange(true)) ++posted_;
  }
  // The window drawing: it takes the latest numbers and makes the texts.
  void Draw() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    benchmark::DoNotOptimize(update::DownloadProgressTexts(total_, received_, elapsedMs_));
  }

 private:
  std::mutex mutex_;
  std::int64_t total_ = 0;
  std::int64_t received_ = 0;
  std::int64_t elapsedMs_ = 0;
  std::atomic<bool> pending_{false};
  std::size_t posted_ = 0;
};

Download DownloadOnce() {
  const std::filesystem::path file = directory / "gx.tmp";
  std::atomic<bool> cancel{false};
  ResetPeakMemory();
  const double before = StatusBytes("VmRSS");
  LatestProgress progress;
  // The window's thread draws the progress at its own pace while the download runs.
  std::atomic<bool> done{false};
  std::thread window([&] {
    while (!done.load()) {
      progress.Draw();
      std::this_thread::sleep_for(std::chrono::milliseconds(kDrawIntervalMs));
    }
  });
  const double start = NowSeconds();
  const update::DownloadError error = update::DownloadToFile(
      url, file,
      [&](std::int64_t total, std::int64_t received, std::int64_t elapsedMs) {
        progress.Store(total, received, elapsedMs);
      },
      cancel);
  Download result;
  result.seconds = NowSeconds() - start;
  done = true;
  window.join();
  result.peakGrowthBytes = StatusBytes("VmHWM") - before;
  if (error != update::DownloadError::kNone || std::filesystem::file_size(file) != kFileBytes) {
    std::fprintf(stderr, "update_download_bench: the download failed\n");
    std::exit(1);
  }
  std::filesystem::remove(file);
  return result;
}

double CurlOnce(double& childPeakBytes) {
  const std::string file = (directory / "curl.out").string();
  char curl[] = "curl";
  char silent[] = "-s";
  char output[] = "-o";
  std::string fileArgument = file;
  std::string urlArgument = url;
  char* argv[] = {curl, silent, output, fileArgument.data(), urlArgument.data(), nullptr};
  const double start = NowSeconds();
  pid_t child = 0;
  if (posix_spawnp(&child, "curl", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "update_download_bench: curl cannot be started\n");
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = NowSeconds() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::filesystem::file_size(file) != kFileBytes) {
    std::fprintf(stderr, "update_download_bench: curl failed\n");
    std::exit(1);
  }
  childPeakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
  std::filesystem::remove(file);
  return seconds;
}

void BM_DownloadAgainstCurl(benchmark::State& state) {
  double download = 0;
  double curl = 0;
  double peakGrowth = 0;
  double curlPeak = 0;
  bool downloadFirst = true;
  const auto timeDownload = [&] {
    const Download once = DownloadOnce();
    download += once.seconds;
    peakGrowth = std::max(peakGrowth, once.peakGrowthBytes);
  };
  const auto timeCurl = [&] {
    double childPeak = 0;
    curl += CurlOnce(childPeak);
    curlPeak = std::max(curlPeak, childPeak);
  };
  for (auto _ : state) {
    if (downloadFirst) {
      timeDownload();
      timeCurl();
    } else {
      timeCurl();
      timeDownload();
    }
    downloadFirst = !downloadFirst;
  }
  const auto iterations = static_cast<double>(state.iterations());
  const double size = static_cast<double>(kFileBytes) / kMegabyte;
  state.counters["ratio"] = curl / download;
  state.counters["download_MB/s"] = size * iterations / download;
  state.counters["curl_MB/s"] = size * iterations / curl;
  state.counters["peak_rss_growth_MB"] = peakGrowth / kMegabyte;
  state.counters["curl_peak_rss_MB"] = curlPeak / kMegabyte;
}

BENCHMARK(BM_DownloadAgainstCurl)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  int portPipe[2];
  if (pipe(portPipe) != 0) return 1;
  // Before any thread exists, so the child starts clean.
  const pid_t server = fork();
  if (server == 0) {
    close(portPipe[0]);
    Serve(portPipe[1]);
  }
  close(portPipe[1]);
  int port = 0;
  if (server < 0 || read(portPipe[0], &port, sizeof port) != sizeof port || port <= 0) {
    std::fprintf(stderr, "update_download_bench: the server did not start\n");
    return 1;
  }
  close(portPipe[0]);
  url = "http://127.0.0.1:" + std::to_string(port) + kPath;
  std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-download-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  directory = pattern;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::filesystem::remove_all(directory);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return 0;
}

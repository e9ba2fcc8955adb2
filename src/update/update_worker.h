#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/text.h"
#include "update/download.h"
#include "update/download_progress.h"
#include "update/replacement.h"

namespace update {

// What the update check hands to the download: the direct address, the announced file name
// and the history to show.
struct UpdateOrder {
  text::Text downloadAddress;
  text::Text fileName;
  text::Text history;
};

// What the worker reports, from its own thread; the window carries each report to its thread.
class UpdateEvents {
 public:
  virtual ~UpdateEvents() = default;
  // Once per piece of the download written, with the numbers of `DownloadProgressTexts`. The
  // texts are made where they are shown: a window draws far less often than pieces arrive.
  virtual void ShowProgress(std::int64_t total, std::int64_t received, std::int64_t elapsedMs) = 0;
  // The download is whole; the countdown starts.
  virtual void DownloadFinished() = 0;
  virtual void ShowCountdown(const text::Text& text) = 0;
  // The update failed with this message (GBK); the running program is untouched.
  virtual void Failed(std::string_view message) = 0;
  // The new program is in place and started: the running one ends now.
  virtual void Replaced() = 0;
};

// What the user is told of a failed update: its message, and that the running version goes on.
text::Text FailureMessage(std::string_view message);

// Seconds of the countdown between the download and the replacement.
inline constexpr int kCountdownSeconds = 3;

struct WorkerSettings {
  DownloadLimits limits;
  // Milliseconds per step of the countdown.
  int countdownStepMs = 1000;
  // The process the cleanup script waits for before it deletes the old program file; this
  // process unless a test names another.
  pid_t processToAwait = 0;
  // How long the new program may take to answer `--version`.
  int versionCheckMs = kVersionCheckMs;
  // What the new program is started with: the running program's choice of sites.
  std::vector<std::string> newProgramArguments;
};

// The download, the countdown and the replacement, on a thread of their own. The new file
// waits beside its target until it has answered `--version` as a program of ours does; only
// then is it renamed into place and started. The cleanup script deletes the old program file
// only when the new one is in place under another name and has started; under the same name
// the rename over it is the replacement. Nothing is replaced when the download, the move or the
// check fails, and a new file that does not run is removed again.
class UpdateWorker {
 public:
  UpdateWorker(UpdateOrder order, UpdatePaths paths, UpdateEvents& events,
               WorkerSettings settings = {});
  // Cancels and waits for the thread.
  ~UpdateWorker();
  UpdateWorker(const UpdateWorker&) = delete;
  UpdateWorker& operator=(const UpdateWorker&) = delete;

  void Start();
  // Stops the download, the countdown or the new program's check within a fraction of a
  // second; a replacement already under way is finished. No further report follows a cancel.
  void Cancel();
  void Join();
  bool Cancelled() const { return cancel_.load(); }

 private:
  void Run();
  // Waits the milliseconds unless cancelled first; false when cancelled.
  bool Wait(int milliseconds);

  UpdateOrder order_;
  UpdatePaths paths_;
  UpdateEvents& events_;
  WorkerSettings settings_;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace update

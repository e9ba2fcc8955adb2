#include "update/update_worker.h"

#include <unistd.h>

#include <optional>

#include "update/update_texts.h"

namespace update {

text::Text FailureMessage(std::string_view message) {
  return text::Text(message) + text::Text(kRunningVersionGoesOn);
}

UpdateWorker::UpdateWorker(UpdateOrder order, UpdatePaths paths, UpdateEvents& events,
                           WorkerSettings settings)
    : order_(std::move(order)),
      paths_(std::move(paths)),
      events_(events),
      settings_(std::move(settings)) {
  if (settings_.processToAwait == 0) settings_.processToAwait = ::getpid();
}

UpdateWorker::~UpdateWorker() {
  Cancel();
  Join();
}

void UpdateWorker::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void UpdateWorker::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancel_ = true;
  }
  wake_.notify_all();
}

void UpdateWorker::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool UpdateWorker::Wait(int milliseconds) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                         [this] { return cancel_.load(); });
}

void UpdateWorker::Run() {
  const DownloadError error = DownloadToFile(
      order_.downloadAddress, paths_.temporaryFile,
      [this](std::int64_t total, std::int64_t received, std::int64_t elapsedMs) {
        events_.ShowProgress(total, received, elapsedMs);
      },
      cancel_, settings_.limits);
  if (cancel_) return;
  if (error != DownloadError::kNone) {
    events_.Failed(DownloadMessage(error));
    return;
  }
  events_.DownloadFinished();
  for (int left = kCountdownSeconds; left > 0; --left) {
    events_.ShowCountdown(CountdownText(left));
    if (!Wait(settings_.countdownStepMs)) return;
  }

  const std::filesystem::path newProgram = NewProgramFile(paths_, order_.fileName);
  if (StageBeside(paths_.temporaryFile, newProgram)) {
    events_.Failed(kCannotOpenLocalFile);
    return;
  }
  // Nothing of the old program is given up before the new file has shown that it runs here.
  const std::filesystem::path staged = StagingFile(newProgram);
  const RunCheck check = CheckProgramRuns(staged, settings_.versionCheckMs, cancel_);
  if (check != RunCheck::kRuns) {
    std::error_code ignored;
    std::filesystem::remove(staged, ignored);
    if (check != RunCheck::kCancelled) events_.Failed(kNewProgramDoesNotRun);
    return;
  }

  // Under the program's own name the old file keeps a second name, so that it can come back
  // should the new one not start after all. The new file has run, so an update whose second
  // name cannot be made goes on without it.
  const bool sameName = newProgram == paths_.programFile;
  const std::optional<std::filesystem::path> kept =
      sameName ? KeepOldProgram(paths_.programFile) : std::nullopt;
  if (PutInPlace(staged, newProgram)) {
    std::error_code ignored;
    std::filesystem::remove(staged, ignored);
    DiscardOldProgram(kept);
    events_.Failed(kCannotOpenLocalFile);
    return;
  }
  if (StartProgram(newProgram, settings_.newProgramArguments)) {
    if (!sameName) {
      std::error_code ignored;
      std::filesystem::remove(newProgram, ignored);
    } else if (kept) {
      // Nothing else is left to try when even the rename back fails.
      RestoreOldProgram(*kept, paths_.programFile);
    }
    events_.Failed(kNewProgramDoesNotRun);
    return;
  }
  DiscardOldProgram(kept);
  if (!sameName) {
    RunCleanupScript(CleanupScriptFile(paths_), paths_.programFile, settings_.processToAwait);
  }
  events_.Replaced();
}

}  // namespace update

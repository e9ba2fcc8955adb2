/*
 * Sends blocking calls through one process-wide runner held in an atomic pointer, or runs them on
 * the calling thread when none is installed. CallCancellation keeps its flag and waker under one
 * mutex, so a request and a waker set at the same moment still meet.
 */
#include "platform/blocking_call.h"

#include <utility>

namespace platform {
namespace {

std::atomic<BlockingCallRunner*> installedRunner{nullptr};

}  // namespace

void CallCancellation::SetWaker(std::function<void()> waker) {
  const std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
  // A request that came before any waker was set found none to call, so the new waker is called
  // here instead.
  if (waker_ && requested_.load()) waker_();
}

void CallCancellation::Request() {
  const std::lock_guard lock(mutex_);
  requested_.store(true);
  if (waker_) waker_();
}

void RunBlockingCall(const std::function<void(CallCancellation&)>& call) {
  BlockingCallRunner* runner = installedRunner.load();
  if (runner == nullptr) {
    CallCancellation never;
    call(never);
  } else {
    runner->Run(call);
  }
}

void RunBlockingCall(const std::function<void()>& call) {
  RunBlockingCall([&call](CallCancellation&) { call(); });
}

BlockingCallRunner* InstallBlockingCallRunner(BlockingCallRunner* runner) {
  return installedRunner.exchange(runner);
}

}  // namespace platform

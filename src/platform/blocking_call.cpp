#include "platform/blocking_call.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<BlockingCallRunner*> installedRunner{nullptr};

}  // namespace

void RunBlockingCall(const std::function<void()>& call) {
  BlockingCallRunner* runner = installedRunner.load();
  if (runner == nullptr) {
    call();
  } else {
    runner->Run(call);
  }
}

BlockingCallRunner* InstallBlockingCallRunner(BlockingCallRunner* runner) {
  return installedRunner.exchange(runner);
}

}  // namespace platform

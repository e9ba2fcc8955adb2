#pragma once

#include <functional>

namespace platform {

// Runs a call that blocks its thread (a network transfer) to its end. The window layer puts a
// runner in place that keeps the windows painting meanwhile; the caller still gets the result
// only once the call has ended, so handlers keep their order.
class BlockingCallRunner {
 public:
  virtual ~BlockingCallRunner() = default;
  virtual void Run(const std::function<void()>& call) = 0;
};

// Runs `call` through the installed runner, or on the calling thread when none is installed.
// The runner is one for the whole process, not a parameter: every transfer must keep the
// window alive, whichever part of the program makes it.
void RunBlockingCall(const std::function<void()>& call);

// Installs `runner` (nullptr: run calls on the calling thread again) and returns the one it
// replaces.
BlockingCallRunner* InstallBlockingCallRunner(BlockingCallRunner* runner);

}  // namespace platform

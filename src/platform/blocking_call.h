#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace platform {

// What a blocking call is told while it runs: whether it is to give up at once (the program is
// ending), and through which function it is woken from its wait when that happens.
class CallCancellation {
 public:
  bool Requested() const { return requested_.load(); }
  // Called by the call, from its own thread, with what wakes it from its wait; an empty
  // function before the waited-on resource goes. A cancellation already asked for wakes it at
  // once.
  void SetWaker(std::function<void()> waker);
  // Asks the call to give up and wakes it; from any thread.
  void Request();

 private:
  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  std::function<void()> waker_;
};

// Runs a call that blocks its thread (a network transfer) to its end. The window layer puts a
// runner in place that keeps the windows painting meanwhile; the caller still gets the result
// only once the call has ended, so handlers keep their order. A runner may cancel the call
// (when the program ends inside it); the call then gives up as soon as it can.
class BlockingCallRunner {
 public:
  virtual ~BlockingCallRunner() = default;
  virtual void Run(const std::function<void(CallCancellation&)>& call) = 0;
};

// Runs `call` through the installed runner, or on the calling thread, never cancelled, when
// none is installed. The runner is one for the whole process, not a parameter: every transfer
// must keep the window alive, whichever part of the program makes it.
void RunBlockingCall(const std::function<void(CallCancellation&)>& call);
// The same for a call that cannot give up early.
void RunBlockingCall(const std::function<void()>& call);

// Installs `runner` (nullptr: run calls on the calling thread again) and returns the one it
// replaces.
BlockingCallRunner* InstallBlockingCallRunner(BlockingCallRunner* runner);

}  // namespace platform

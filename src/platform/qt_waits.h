#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/blocking_call.h"
#include "platform/waits.h"

namespace platform {

// Dispatches the pending events of the user-interface thread until `milliseconds` have passed
// on the monotonic clock.
void WaitProcessingEvents(int milliseconds);

class QtWaits : public Waits {
 public:
  void WaitProcessingEvents(int milliseconds) override {
    platform::WaitProcessingEvents(milliseconds);
  }
};

// Runs each blocking call of the user-interface thread on a worker thread. Meanwhile that
// thread keeps painting, firing timers and answering the window system, but takes no user
// input: a click or a key that arrives during the call is held back and handled once the call
// has returned, as it would have been had the thread simply blocked. Only the close box of the
// window named by `LetCloseThrough` is not held back: its close runs at once, and when it ends
// the program, the call is cancelled and returns without waiting for the network. Calls from
// other threads run where they are made.
class QtBlockingCallRunner final : public BlockingCallRunner {
 public:
  void Run(const std::function<void(CallCancellation&)>& call) override;

  // The window whose close may not wait for a call; none until named.
  void LetCloseThrough(QWidget* window) { closeThrough_ = window; }

 private:
  QPointer<QWidget> closeThrough_;
};

}  // namespace platform

#pragma once

namespace net {

// How a transfer ended, so that a failure can be told to the user as what it was.
enum class TransferOutcome {
  kAnswered,   // a whole answer came, whatever it says
  kNoAnswer,   // no whole answer: no server reached, none answered in time, or it broke off
  kCancelled,  // given up because the program is ending
};

}  // namespace net

#pragma once

namespace platform {

// Milliseconds on a clock that never jumps; only differences mean anything. (Plain numbers:
// <chrono> does not compile as GBK.)
long long MonotonicMilliseconds();

}  // namespace platform

#pragma once

#include "platform/monotonic_clock.h"

namespace net {

using platform::MonotonicMilliseconds;

}  // namespace net

#pragma once

#include <string>

namespace playback {

// A time in a video as the user reads it: "mm:ss" under an hour ("04:05"), "h:mm:ss" from an
// hour on ("1:02:03"). Parts of a second are cut off; a negative or not-a-number time reads
// "00:00".
std::string PlayTimeText(double seconds);

}  // namespace playback

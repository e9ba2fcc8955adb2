#pragma once

#include <string>

#include "playback/core_list.h"

namespace playback_testing {

// Two lists of the user's cores that the kill test saves by turns: each large enough that a
// save takes more than one write, and neither a prefix of the other.
inline playback::UserCores SavedCores(int state) {
  playback::UserCores list;
  const int count = state == 0 ? 60 : 100;
  for (int k = 0; k < count; ++k) {
    playback::PlayerCore core;
    core.kind = k % 2 == 0 ? playback::CoreKind::kForm : playback::CoreKind::kAddress;
    core.caption = (state == 0 ? "甲" : "乙") + std::to_string(k);
    // Each kind keeps only its own fields.
    if (core.kind == playback::CoreKind::kForm) {
      core.pageAddress = "http://127.0.0.1/" + std::string(300, state == 0 ? 'a' : 'b');
      core.inputName = "url";
      core.playLinkName = "btn";
    } else {
      core.addressTemplate = "http://127.0.0.1/?u={url}&" + std::string(300, 'c');
    }
    list.cores.push_back(core);
  }
  list.startCore = state == 0 ? 3 : 7;
  return list;
}

}  // namespace playback_testing

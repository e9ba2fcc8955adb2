#pragma once

#include <string>
#include <vector>

#include "account/login.h"
#include "library/saved_entry.h"

namespace library_testing {

// Two states of the saved list and of the remembered credentials that the kill test saves by
// turns; each is large enough that a save takes more than one write, and no state is a prefix
// of the other, so a file cut short matches neither.
inline std::vector<library::SavedEntry> SavedRows(int state) {
  std::vector<library::SavedEntry> rows;
  const int count = state == 0 ? 300 : 420;
  for (int k = 0; k < count; ++k) {
    const std::string tag = (state == 0 ? "甲" : "乙") + std::to_string(k);
    rows.push_back({"电影" + tag + std::string(40, 'n'),
                    "http://127.0.0.1/" + tag + std::string(120, state == 0 ? 'a' : 'b')});
  }
  return rows;
}

inline account::Credentials SavedCredentials(int state) {
  return state == 0 ? account::Credentials{"用户甲", std::string(3000, 'p')}
                    : account::Credentials{"用户乙" + std::string(5000, 'u'), "口令"};
}

}  // namespace library_testing

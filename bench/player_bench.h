#pragma once

// What the benches on the test bed's players (tests/players) share: the bed and the demo site
// the program starts against, made ready once before the benchmarks run.
#include <cstdio>
#include <string>

#include "demo/demo_site.h"
#include "players/player_bed.h"

namespace bench {

// Prepares the bed's pages and video and starts the demo site; false, having told why on
// stderr, when either is not ready.
inline bool PrepareBedAndSite(testing_support::PlayerBed& players, demo::DemoSite& site) {
  const std::string problem = players.Prepare();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return false;
  }
  if (!site.Start()) {
    std::fprintf(stderr, "the demo site did not start\n");
    return false;
  }
  return true;
}

}  // namespace bench

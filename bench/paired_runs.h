#pragma once

// Benches that set the program against a baseline measure both once per iteration, which one
// goes first changing every time, so that neither always finds the caches the other warmed.
#include <optional>

namespace bench {

struct PairedRun {
  std::optional<double> ours;
  std::optional<double> baseline;
};

// Measures `ours` and `baseline` once each, `ours` first when `oursFirst` is true, and turns
// `oursFirst` over for the next call.
template <class Ours, class Baseline>
PairedRun RunBoth(bool& oursFirst, const Ours& ours, const Baseline& baseline) {
  PairedRun run;
  if (oursFirst) {
    run.ours = ours();
    run.baseline = baseline();
  } else {
    run.baseline = baseline();
    run.ours = ours();
  }
  oursFirst = !oursFirst;
  return run;
}

}  // namespace bench

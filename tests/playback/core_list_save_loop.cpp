// Saves the user's core list over and over, the two test states by turns, as the core manager
// saves it after each change, and writes one byte to stdout after each completed save. The
// kill test ends it with SIGKILL at a random moment.
//
//   core_list_save_loop FILE

#include <unistd.h>

#include "playback/core_list_states.h"
#include "playback/core_store.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  playback::CoreStore store(argv[1]);
  if (store.Load()) return 1;
  for (int state = 1;; state = 1 - state) {
    if (store.Save(playback_testing::SavedCores(state))) return 1;
    if (::write(STDOUT_FILENO, "s", 1) != 1) return 1;
  }
}

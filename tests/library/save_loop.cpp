// Saves the record file or the remembered credentials over and over, the two test states by
// turns, the way the program saves them at close, and writes one byte to stdout after each
// completed save. The kill test ends it with SIGKILL at a random moment.
//
//   save_loop record|credentials DIRECTORY

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "account/credentials_file.h"
#include "library/record_file.h"
#include "library/save_states.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const bool record = std::strcmp(argv[1], "record") == 0;
  const std::filesystem::path directory = argv[2];
  for (int state = 1;; state = 1 - state) {
    if (record) {
      if (library::WriteRecordFile(directory / "records", library_testing::SavedRows(state)))
        return 1;
    } else {
      account::RewriteCredentialsAtClose(true, library_testing::SavedCredentials(state), directory);
    }
    if (::write(STDOUT_FILENO, "s", 1) != 1) return 1;
  }
}

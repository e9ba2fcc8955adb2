#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace update {

// The id of a process that has already ended, for a cleanup script that waits for the old
// program: it goes on at once.
inline pid_t EndedProcess() {
  pid_t child = 0;
  char truePath[] = "/bin/true";
  char* argv[] = {truePath, nullptr};
  if (posix_spawn(&child, truePath, nullptr, nullptr, argv, environ) != 0) return 0;
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

}  // namespace update

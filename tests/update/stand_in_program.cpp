// A stand-in for a new version of the program: it answers --version as the program does and
// does nothing else. It needs a shared library that lies only beside it in the build, so a
// copy of it elsewhere is a program whose library is missing.
#include <cstdio>
#include <cstring>

extern "C" const char* StandInVersion();

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("qinghe %s\n", StandInVersion());
    return 0;
  }
  return 0;
}

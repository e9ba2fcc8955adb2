// The shared library the stand-in program needs: found only where the build put it.
extern "C" const char* StandInVersion() {
  return "9.9";
}

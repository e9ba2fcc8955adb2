// A stand-in for the skin engine that records how it was called. Built twice: as a whole
// engine, and with WITHOUT_ATTACH as a library that lacks SkinH_AttachRes.
#include <cstring>

#include "app/fake_skin_calls.h"

namespace {

FakeSkinCalls calls;

struct CountLoad {
  CountLoad() { ++calls.loads; }
} countLoad;

}  // namespace

extern "C" __attribute__((visibility("default"))) const FakeSkinCalls* FakeSkin_Calls() {
  return &calls;
}

extern "C" __attribute__((visibility("default"))) int SkinH_SetAero(int enable) {
  calls.aero = enable;
  return 1;
}

#ifndef WITHOUT_ATTACH
extern "C" __attribute__((visibility("default"))) int SkinH_AttachRes(const unsigned char* data,
                                                                      int size,
                                                                      const char* password, int hue,
                                                                      int saturation,
                                                                      int brightness) {
  ++calls.attaches;
  calls.attachedNoData = data == nullptr;
  calls.attachedSize = size;
  if (data != nullptr && size >= 4) std::memcpy(calls.attachedStart, data, 4);
  calls.hue = hue + saturation + brightness + (password != nullptr && *password != '\0' ? 1000 : 0);
  return 1;
}
#endif

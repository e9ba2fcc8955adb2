#pragma once

// What the fake skin engine records; laid out as in fake_skin_engine.cpp.
struct FakeSkinCalls {
  int loads = 0;
  int aero = -1;
  int attaches = 0;
  bool attachedNoData = false;
  int attachedSize = -1;
  unsigned char attachedStart[4] = {};
  int hue = -1;
};

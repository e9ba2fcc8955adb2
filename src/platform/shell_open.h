#pragma once

#include <string_view>

#include "platform/dialogs.h"

namespace platform {

// Opens an address in the user's default web browser.
class ShellOpen {
 public:
  virtual ~ShellOpen() = default;
  // `address` is GBK; returns whether the desktop accepted it.
  virtual bool OpenAddress(std::string_view address) = 0;
};

// Opens `address`; where the desktop has no browser to take it, a warning shows the address so
// that the user can open it by hand. Returns whether it was opened.
bool OpenAddressOrTell(ShellOpen& shell, Dialogs& dialogs, std::string_view address);

}  // namespace platform

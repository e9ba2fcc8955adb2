/*
 * Tries the desktop's opener, and when it refuses, shows the address in a warning.
 */
#include "platform/shell_open.h"

#include "text/text.h"

namespace platform {
namespace {

constexpr std::string_view kNoBrowser = "没有能打开网页的浏览器，请手动打开这个地址：\r\n";

}  // namespace

bool OpenAddressOrTell(ShellOpen& shell, Dialogs& dialogs, std::string_view address) {
  if (shell.OpenAddress(address)) return true;
  text::Text message(kNoBrowser);
  // The address follows the line break that ends the warning text.
  message += address;
  dialogs.ShowMessage(message, kWarningIcon);
  return false;
}

}  // namespace platform

/*
 * Checks OpenAddressOrTell with a shell that records every address it is asked to open and answers
 * with its accepts flag. When the shell accepts, the call returns true and shows no dialog. When
 * it refuses, the call returns false and shows exactly one warning message that carries the
 * address, so the user can open it by hand.
 */
#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_dialogs.h"

namespace platform {
namespace {

struct DesktopShell : ShellOpen {
  bool accepts = true;
  std::vector<std::string> opened;
  bool OpenAddress(std::string_view address) override {
    opened.emplace_back(address);
    return accepts;
  }
};

TEST(OpenAddressOrTellTest, ARefusedAddressIsShownForOpeningByHand) {
  testing_support::ScriptedDialogs dialogs;
  DesktopShell shell;
  const std::string address = "http://127.0.0.1:9/bbs/forum.php";
  EXPECT_TRUE(OpenAddressOrTell(shell, dialogs, address));
  EXPECT_TRUE(dialogs.shown.empty());

  shell.accepts = false;
  EXPECT_FALSE(OpenAddressOrTell(shell, dialogs, address));
  // The refused address still reached the shell, so a message is shown only after an attempt to
  // open it.
  EXPECT_EQ(shell.opened, (std::vector<std::string>{address, address}));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message, "没有能打开网页的浏览器，请手动打开这个地址：\r\n" + address);
  EXPECT_EQ(dialogs.shown[0].flags, kWarningIcon);
  EXPECT_EQ(dialogs.shown[0].caption, "信息：");
}

}  // namespace
}  // namespace platform

// The login through the real request engine against every fault of the fault server: the
// login always ends refused with its failure message, never logged in and never hung, however
// the forum's answer breaks.
#include <gtest/gtest.h>

#include <string>

#include "account/forum_post.h"
#include "account/login.h"
#include "net/curl_session.h"
#include "support/fault_server.h"
#include "support/scripted_dialogs.h"

namespace account {
namespace {

using testing_support::Fault;
using testing_support::FaultServer;
using testing_support::kFaultGraceMs;
using testing_support::kFaultTimeLimitMs;

// The forum's request to log in again: the pages that carry it make the login repeat.
const std::string kAskAgain = "<script>window.location.href='member.php'</script>";

TEST(LoginFaultTest, EveryFaultEndsInTheFailureMessage) {
  for (const Fault fault : testing_support::AllFaults()) {
    SCOPED_TRACE(testing_support::FaultName(fault));
    net::ClearSharedCookies();
    FaultServer server(fault, kAskAgain);
    testing_support::ScriptedDialogs dialogs;
    int posts = 0;
    bool succeeded = false;
    LoginSeams seams;
    seams.readBoxes = [] { return Credentials{"demo", "secret"}; };
    seams.post = [&](const text::Text& address, const std::string& body, long timeLimitMs) {
      ++posts;
      return PostLoginForm(address, body, std::min(timeLimitMs, kFaultTimeLimitMs));
    };
    seams.dialogs = &dialogs;
    seams.onSuccess = [&] { succeeded = true; };

    bool loggedIn = true;
    const long long took = testing_support::MillisecondsOf(
        [&] { loggedIn = Login(server.Url("/member.php?mod=logging"), seams); });

    EXPECT_FALSE(loggedIn);
    EXPECT_FALSE(succeeded);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "已超过登录次数");
    EXPECT_EQ(dialogs.shown[0].flags, platform::kErrorIcon);
    EXPECT_GE(posts, 1);
    EXPECT_LE(posts, kMaxLoginRepeats + 1);
    EXPECT_LT(took, posts * kFaultTimeLimitMs + kFaultGraceMs);
  }
}

}  // namespace
}  // namespace account

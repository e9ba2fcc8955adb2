// The login through the real request engine against every fault of the fault server: the
// login always ends refused, never logged in and never hung, however the forum's answer breaks.
// A forum that sent no whole answer is reported as such; a whole answer that says nothing the
// login knows gives its failure message.
#include <gtest/gtest.h>

#include <string>

#include "account/forum_post.h"
#include "account/login.h"
#include "net/curl_session.h"
#include "support/fault_server.h"
#include "support/loopback_socket.h"
#include "support/scripted_dialogs.h"

namespace account {
namespace {

using testing_support::Fault;
using testing_support::FaultServer;
using testing_support::kFaultGraceMs;
using testing_support::kFaultTimeLimitMs;

// The forum's request to log in again: the pages that carry it make the login repeat.
const std::string kAskAgain = "<script>window.location.href='member.php'</script>";

// The faults whose answer arrives whole: a long page, a compressed one, and the last answer of
// a redirect loop at the redirect bound.
bool ForumAnswersWhole(Fault fault) {
  return fault == Fault::kHugePage || fault == Fault::kUnaskedGzip || fault == Fault::kLoop301 ||
         fault == Fault::kLoop302;
}

TEST(LoginFaultTest, EveryFaultEndsInAFailureMessageThatSaysWhatHappened) {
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
    EXPECT_EQ(dialogs.shown[0].message,
              ForumAnswersWhole(fault)
                  ? "已超过登录次数"
                  : "没有收到论坛网站的应答：网络不通或网站无法访问，请检查网络连接后再试。");
    EXPECT_EQ(dialogs.shown[0].flags, platform::kErrorIcon);
    EXPECT_GE(posts, 1);
    EXPECT_LE(posts, kMaxLoginRepeats + 1);
    EXPECT_LT(took, posts * kFaultTimeLimitMs + kFaultGraceMs);
  }
}

// Nothing listens at the forum's address: the user learns that the forum did not answer.
TEST(LoginFaultTest, AForumNobodyAnswersAtIsToldAsSuch) {
  testing_support::ScriptedDialogs dialogs;
  LoginSeams seams;
  seams.readBoxes = [] { return Credentials{"demo", "secret"}; };
  seams.post = PostLoginForm;
  seams.dialogs = &dialogs;
  // Bound but never listening: the port refuses connections.
  const int socket = testing_support::BoundLoopbackSocket();
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(testing_support::PortOf(socket)) + "/member.php";
  EXPECT_FALSE(Login(refused, seams));
  ::close(socket);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].message,
            "没有收到论坛网站的应答：网络不通或网站无法访问，请检查网络连接后再试。");
}

}  // namespace
}  // namespace account

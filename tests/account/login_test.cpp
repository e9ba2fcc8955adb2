/*
 * Exercises the login logic without a network: which kind a forum reply is classified as and which
 * message and flags it yields, how user name and password are form-encoded into the body, how the
 * login and registration addresses follow their bases, and how Login repeats, keeps to its time
 * budget and reports. ScriptedForum supplies LoginSeams whose post answers from a list and records
 * each address, body and time limit, and it advances a fake clock per post. A test can therefore
 * check exactly what Login sent, when it stopped, and what it showed.
 */
#include "account/login.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_dialogs.h"

namespace account {
namespace {

// One reply text, with the kind it must be classified as and the message and flags it must
// produce.
struct ReplyCase {
  const char* name;
  std::string reply;
  ReplyKind kind;
  std::string message;
  int flags;
};

// Refusal is looked for before welcome, and welcome before the redirect, so a reply holding
// several markers takes the earliest in that order.
TEST(ForumReply, IsClassifiedByTheFirstMarkerInOrder) {
  const std::string refusal =
      "<?xml version=\"1.0\" encoding=\"gbk\"?><root><![CDATA[登录失败，您还可以尝试 4 次"
      "<script type=\"text/javascript\" reload=\"1\">errorhandle_ls('x', {});</script>]]></root>";
  // A refusal's message is the text between the CDATA opening and the first script tag; with
  // neither present, the message is empty. An empty reply and an unrelated page both count as
  // unrecognised and show the same text as a repeated request.
  const std::vector<ReplyCase> cases = {
      {"forum refusal shows its explanation", refusal, ReplyKind::kRefused,
       "登录失败，您还可以尝试 4 次", 48},
      {"refusal wins over welcome", "<![CDATA[欢迎您回来，登录失败<script>", ReplyKind::kRefused,
       "欢迎您回来，登录失败", 48},
      {"refusal without markers shows empty text", "登录失败", ReplyKind::kRefused, "", 48},
      {"welcome", "<root><![CDATA[欢迎您回来，demo<script>]]></root>", ReplyKind::kWelcome,
       "登录成功", 64},
      {"welcome wins over a redirect", "欢迎您回来 window.location.href='/'", ReplyKind::kWelcome,
       "登录成功", 64},
      {"empty or illegal password", "<![CDATA[抱歉，密码空或包含非法字符<script>",
       ReplyKind::kBadPassword, "抱歉，密码空或包含非法字符", 16},
      {"redirect asks again", "<script>window.location.href='forum.php'</script>",
       ReplyKind::kAskedAgain, "已超过登录次数", 16},
      {"empty reply after a network failure", "", ReplyKind::kUnrecognised, "已超过登录次数", 16},
      {"unrelated page", "<html>502 Bad Gateway</html>", ReplyKind::kUnrecognised, "已超过登录次数",
       16},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyReply(c.reply), c.kind);
    const ReplyMessage shown = MessageForReply(c.kind, c.reply);
    EXPECT_EQ(shown.message, c.message);
    EXPECT_EQ(shown.flags, c.flags);
  }
}

TEST(LoginBody, EncodesBothValuesSoTheyCannotChangeTheFields) {
  struct Case {
    std::string value;
    std::string encoded;
  };
  // Letters, digits and - . _ * pass through, a space becomes +, and every other byte becomes an
  // uppercase %XX. That way & = and % inside a value cannot start a new field, and a two-character
  // non-ASCII name gives four escapes, one per byte.
  const std::vector<Case> cases = {
      {"demo", "demo"},
      {"a&b=c%d", "a%26b%3Dc%25d"},
      {"a&password=x", "a%26password%3Dx"},
      {"张三", "%D5%C5%C8%FD"},
      {"x y+z", "x+y%2Bz"},
      {"Az09-._*", "Az09-._*"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormEncode(c.value), c.encoded);
  }
  // The fields always come in this order, with both values encoded and the last two fixed.
  EXPECT_EQ(LoginBody("张&三", "p=%"),
            "fastloginfield=username&username=%D5%C5%26%C8%FD&password=p%3D%25"
            "&quickforward=yes&handlekey=ls");
}

TEST(Addresses, FollowTheirBases) {
  platform::Sites sites;
  sites.forumBase = "http://127.0.0.1:8080/bbs/";
  sites.registrationBase = "http://127.0.0.2/";
  // The login path and query are appended to the forum base, and the registration path to its own
  // base.
  EXPECT_EQ(LoginAddress(sites),
            "http://127.0.0.1:8080/bbs/member.php?mod=logging&action=login&loginsubmit=yes"
            "&infloat=yes&lssubmit=yes&inajax=1");
  EXPECT_EQ(RegistrationAddress(sites), "http://127.0.0.2/member.php?mod=register");
  EXPECT_TRUE(IsLoggedInCaption("登录成功"));
  EXPECT_FALSE(IsLoggedInCaption("论坛登录"));
  // The logged-in caption must match exactly; a trailing space already fails.
  EXPECT_FALSE(IsLoggedInCaption("登录成功 "));
}

// Drives Login with a forum that answers from a list, and records what was posted.
class ScriptedForum {
 public:
  explicit ScriptedForum(std::vector<PostReply> replies) : replies_(std::move(replies)) {}

  // Every lambda captures this, so the forum must outlive every use of the seams it returns.
  LoginSeams Seams() {
    LoginSeams seams;
    seams.readBoxes = [this] {
      ++reads;
      return boxes;
    };
    seams.post = [this](const text::Text& address, const std::string& body, long timeLimitMs) {
      addresses.push_back(address);
      bodies.push_back(body);
      timeLimits.push_back(timeLimitMs);
      // Each post moves the fake clock forward by replyDelayMs before returning, which stands for
      // the time the reply took.
      clock += replyDelayMs;
      // The n-th post gets the n-th reply; once the list runs out the last reply repeats, so a
      // one-element list answers every post alike.
      const std::size_t i = bodies.size() - 1;
      return i < replies_.size() ? replies_[i] : replies_.back();
    };
    seams.dialogs = &dialogs;
    seams.clockMs = [this] { return clock; };
    seams.onSuccess = [this] {
      ++successes;
      // Counting the messages at the moment of success shows whether the success message came
      // before onSuccess ran.
      messagesAtSuccess = dialogs.shown.size();
    };
    return seams;
  }

  Credentials boxes{"demo", "secret"};
  int reads = 0;
  int successes = 0;
  std::size_t messagesAtSuccess = 0;
  std::vector<text::Text> addresses;
  std::vector<std::string> bodies;
  std::vector<long> timeLimits;
  long long clock = 1'000'000;
  long long replyDelayMs = 0;
  testing_support::ScriptedDialogs dialogs;

 private:
  std::vector<PostReply> replies_;
};

const std::string kAskAgain = "<script>window.location.href='member.php'</script>";
const std::string kWelcome = "<![CDATA[欢迎您回来，demo<script>";

// A post that got no whole reply (the network or the forum is down) is no reply saying too
// many attempts were made: the user is told the forum did not answer, and nothing is repeated.
// A post given up because the program is ending shows nothing at all.
TEST(Login, NoReplyIsToldAsSuchAndAProgramEndingShowsNothing) {
  const PostReply noAnswer("", net::TransferOutcome::kNoAnswer);
  const PostReply ending("", net::TransferOutcome::kCancelled);
  const std::string noAnswerMessage =
      "没有收到论坛网站的应答：网络不通或网站无法访问，请检查网络连接后再试。";
  const struct {
    const char* name;
    std::vector<PostReply> replies;
    std::size_t posts;
    std::vector<std::string> messages;
  } cases[] = {
      {"no answer", {noAnswer}, 1, {noAnswerMessage}},
      {"asked again, then no answer", {kAskAgain, noAnswer}, 2, {noAnswerMessage}},
      {"program ending", {ending}, 1, {}},
      {"asked again, then the program ends", {kAskAgain, ending}, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedForum forum(c.replies);
    EXPECT_FALSE(Login("http://127.0.0.1/login", forum.Seams()));
    EXPECT_EQ(forum.bodies.size(), c.posts);
    EXPECT_EQ(forum.successes, 0);
    std::vector<std::string> shown;
    for (const auto& message : forum.dialogs.shown) {
      shown.push_back(message.message);
      EXPECT_EQ(message.flags, platform::kErrorIcon);
    }
    EXPECT_EQ(shown, c.messages);
  }
}

TEST(Login, RepeatsWhileAskedAtMostThreeTimes) {
  ScriptedForum forum({kAskAgain});
  EXPECT_FALSE(Login("http://127.0.0.1/login", forum.Seams()));
  // One first post plus kMaxLoginRepeats repeats while the forum keeps asking, then a single
  // message.
  EXPECT_EQ(forum.bodies.size(), 1u + kMaxLoginRepeats);
  EXPECT_EQ(forum.successes, 0);
  ASSERT_EQ(forum.dialogs.shown.size(), 1u);
  EXPECT_EQ(forum.dialogs.shown[0].message, "已超过登录次数");
  EXPECT_EQ(forum.dialogs.shown[0].flags, 16);
  EXPECT_EQ(forum.dialogs.shown[0].caption, "信息：");
}

TEST(Login, EndsWithinOneMinuteWithItsRepeats) {
  ScriptedForum forum({kAskAgain});
  forum.replyDelayMs = 25'000;
  EXPECT_FALSE(Login("http://127.0.0.1/login", forum.Seams()));
  // Each post may take what is left of the minute; none starts once it is over.
  EXPECT_EQ(forum.timeLimits, (std::vector<long>{60'000, 35'000, 10'000}));
  EXPECT_EQ(forum.reads, 3);
  ASSERT_EQ(forum.dialogs.shown.size(), 1u);
  EXPECT_EQ(forum.dialogs.shown[0].message, "已超过登录次数");
}

TEST(Login, RepeatReadsTheBoxesAgainAndCanSucceed) {
  ScriptedForum forum({kAskAgain, kAskAgain, kWelcome});
  auto seams = forum.Seams();
  auto read = seams.readBoxes;
  // Sets the password from the read count before each read, so the bodies carry try0, try1 and
  // try2. This shows each repeat posts freshly read boxes.
  seams.readBoxes = [&] {
    forum.boxes.password = "try" + std::to_string(forum.reads);
    return read();
  };
  EXPECT_TRUE(Login("http://127.0.0.1/login", seams));
  ASSERT_EQ(forum.bodies.size(), 3u);
  EXPECT_NE(forum.bodies[0].find("&password=try0&"), std::string::npos);
  EXPECT_NE(forum.bodies[2].find("&password=try2&"), std::string::npos);
  for (const text::Text& address : forum.addresses)
    EXPECT_EQ(address, "http://127.0.0.1/login");
  EXPECT_EQ(forum.successes, 1);
  ASSERT_EQ(forum.dialogs.shown.size(), 1u);
  EXPECT_EQ(forum.dialogs.shown[0].message, "登录成功");
  EXPECT_EQ(forum.dialogs.shown[0].flags, 64);
  // One message at success shows the success message is shown before onSuccess runs.
  EXPECT_EQ(forum.messagesAtSuccess, 1u);
}

TEST(Login, FailuresChangeNothing) {
  // A refusal, an empty reply, bare bad-password text and a welcome after a zero byte each end
  // after one post, with one message and no success.
  for (const std::string& reply :
       {std::string("<![CDATA[登录失败，密码错误<script>"), std::string(),
        std::string("抱歉，密码空或包含非法字符"),
        // Text ends at the first zero byte: a welcome after it does not count.
        std::string("ok\0欢迎您回来", 13)}) {
    SCOPED_TRACE(reply);
    ScriptedForum forum({reply});
    EXPECT_FALSE(Login("http://127.0.0.1/login", forum.Seams()));
    EXPECT_EQ(forum.bodies.size(), 1u);
    EXPECT_EQ(forum.successes, 0);
    EXPECT_EQ(forum.dialogs.shown.size(), 1u);
  }
}

}  // namespace
}  // namespace account

/*
 * Builds the forum's login and registration addresses and the form-encoded login body, sorts a
 * forum reply by the first marker text it holds, and maps each kind of reply to the message box
 * that reports it. Login ties these together through LoginSeams: it reads the boxes, posts through
 * seams.post, and sorts each answer with ClassifyReply. It repeats while the kind stays
 * kAskedAgain, within the repeat count and one shared deadline. It then shows MessageForReply's
 * text and calls onSuccess only for a welcome.
 */
#include "account/login.h"

#include <array>

#include "net/monotonic_clock.h"
#include "text/edit.h"
#include "text/search.h"

namespace account {
namespace {

constexpr std::string_view kLoggedInCaption = "登录成功";
constexpr std::string_view kLoggedOutCaption = "论坛登录";

constexpr std::string_view kLoginPath =
    "member.php?mod=logging&action=login&loginsubmit=yes&infloat=yes&lssubmit=yes&inajax=1";
constexpr std::string_view kRegistrationPath = "member.php?mod=register";

constexpr std::string_view kRefusedMarker = "登录失败";
constexpr std::string_view kWelcomeMarker = "欢迎您回来";
constexpr std::string_view kBadPasswordMarker = "抱歉，密码空或包含非法字符";
constexpr std::string_view kAskedAgainMarker = "window.location.href";

constexpr std::string_view kExplanationLeft = "CDATA[";
constexpr std::string_view kExplanationRight = "<script";

constexpr std::string_view kTooManyAttempts = "已超过登录次数";
constexpr std::string_view kNoAnswerMessage =
    "没有收到论坛网站的应答：网络不通或网站无法访问，请检查网络连接后再试。";

bool Contains(std::string_view reply, std::string_view marker) {
  return text::Find(reply, marker) != text::kNotFound;
}

// Only ASCII letters, digits and "-._*" are kept, so every byte of 0x80 or above in a GBK name is
// escaped.
bool KeptInForm(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '*';
}

}  // namespace

text::Text LoggedInCaption() {
  return std::string(kLoggedInCaption);
}

text::Text LoggedOutCaption() {
  return std::string(kLoggedOutCaption);
}

bool IsLoggedInCaption(std::string_view caption) {
  return caption == kLoggedInCaption;
}

text::Text LoginAddress(const platform::Sites& sites) {
  return sites.forumBase + std::string(kLoginPath);
}

text::Text RegistrationAddress(const platform::Sites& sites) {
  return sites.registrationBase + std::string(kRegistrationPath);
}

// Three bytes per input byte is the worst case, every byte escaped, so the reserve avoids
// regrowth. Example: "a b&" gives "a+b%26", since '&' is 0x26 and its two nibbles index kHex at 2
// and 6.
std::string FormEncode(std::string_view gbk) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(gbk.size() * 3);
  for (const char c : gbk) {
    const auto byte = static_cast<unsigned char>(c);
    if (KeptInForm(byte)) {
      encoded += c;
    } else if (byte == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

// Both values are encoded, so a name holding "&" or "=" cannot add or end a field of the fixed
// form.
std::string LoginBody(std::string_view userName, std::string_view password) {
  return "fastloginfield=username&username=" + FormEncode(userName) +
         "&password=" + FormEncode(password) + "&quickforward=yes&handlekey=ls";
}

ReplyKind ClassifyReply(std::string_view reply) {
  // The order decides a reply holding several markers: a refusal wins over a welcome.
  static constexpr std::array<std::pair<std::string_view, ReplyKind>, 4> kOrder = {{
      {kRefusedMarker, ReplyKind::kRefused},
      {kWelcomeMarker, ReplyKind::kWelcome},
      {kBadPasswordMarker, ReplyKind::kBadPassword},
      {kAskedAgainMarker, ReplyKind::kAskedAgain},
  }};
  // The first marker in table order wins. kNoAnswer never comes from here: Login sets it from the
  // transfer outcome alone.
  for (const auto& [marker, kind] : kOrder)
    if (Contains(reply, marker)) return kind;
  return ReplyKind::kUnrecognised;
}

// kRefused shows the forum's text between "CDATA[" and "<script", which is empty when either
// marker is missing. kAskedAgain, still set when repeats or time ran out, shares the
// too-many-attempts text with kUnrecognised.
ReplyMessage MessageForReply(ReplyKind kind, std::string_view reply) {
  switch (kind) {
    case ReplyKind::kRefused:
      return {text::TextBetween(reply, kExplanationLeft, kExplanationRight),
              platform::kWarningIcon};
    case ReplyKind::kWelcome:
      return {std::string(kLoggedInCaption), platform::kInformationIcon};
    case ReplyKind::kBadPassword:
      return {std::string(kBadPasswordMarker), platform::kErrorIcon};
    case ReplyKind::kNoAnswer:
      return {std::string(kNoAnswerMessage), platform::kErrorIcon};
    case ReplyKind::kAskedAgain:
    case ReplyKind::kUnrecognised:
      break;
  }
  return {std::string(kTooManyAttempts), platform::kErrorIcon};
}

bool Login(const text::Text& loginAddress, const LoginSeams& seams) {
  // Tests can supply a clock through the seam. Otherwise the monotonic clock is used, so a change
  // of wall time cannot stretch or cut the deadline.
  const auto now = seams.clockMs ? seams.clockMs : net::MonotonicMilliseconds;
  const long long deadline = now() + kLoginTimeLimitMs;
  ReplyKind kind = ReplyKind::kAskedAgain;
  std::string reply;
  // attempt runs from 0 to kMaxLoginRepeats inclusive: with 3 that is one post plus at most three
  // repeats. The loop also stops as soon as a post yields any kind other than kAskedAgain.
  for (int attempt = 0; attempt <= kMaxLoginRepeats && kind == ReplyKind::kAskedAgain; ++attempt) {
    const long long timeLeft = deadline - now();
    // When the deadline has passed, the kind stays kAskedAgain, so the too-many-attempts message
    // is shown. This holds even if no post was made and reply is empty.
    if (timeLeft <= 0) break;
    // The boxes are read again for each post, so edits made between repeats are sent.
    const Credentials credentials = seams.readBoxes();
    const PostReply answer =
        seams.post(loginAddress, LoginBody(credentials.userName, credentials.password),
                   static_cast<long>(timeLeft));
    // A cancelled transfer returns at once, without any message box and without onSuccess.
    if (answer.outcome == net::TransferOutcome::kCancelled) return false;
    // The reply is cut at its first zero byte before any marker is searched.
    reply = text::UntilZeroByte(answer.body);
    kind = answer.outcome == net::TransferOutcome::kAnswered ? ClassifyReply(reply)
                                                             : ReplyKind::kNoAnswer;
  }
  const ReplyMessage shown = MessageForReply(kind, reply);
  seams.dialogs->ShowMessage(shown.message, shown.flags);
  // onSuccess runs only after the welcome message box has been shown.
  if (kind != ReplyKind::kWelcome) return false;
  if (seams.onSuccess) seams.onSuccess();
  return true;
}

}  // namespace account

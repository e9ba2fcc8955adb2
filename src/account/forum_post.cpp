/*
 * Posts the login form through net::HttpRequest with method POST, the given body and the time
 * limit, and returns the reply bytes with options.outcome as it stands after the call.
 */
#include "account/forum_post.h"

#include "net/http_request.h"

namespace account {
namespace {

constexpr int kPostMethod = 1;

}  // namespace

PostReply PostLoginForm(const text::Text& address, const std::string& body, long timeLimitMs) {
  net::HttpRequestOptions options;
  options.timeLimitMs = timeLimitMs;
  options.method = kPostMethod;
  options.postBytes = body;
  std::string reply = net::HttpRequest(address, options);
  return {std::move(reply), options.outcome};
}

}  // namespace account

#pragma once

#include <string>

#include "account/login.h"
#include "text/text.h"

namespace account {

// Posts the login form through the request engine as the forum expects it: method POST, the
// body as bytes and every other parameter omitted, so the default headers, the transport's
// own cookie store and its redirect handling apply. Returns the reply, empty bytes unless a
// whole one came back within `timeLimitMs`.
PostReply PostLoginForm(const text::Text& address, const std::string& body, long timeLimitMs);

}  // namespace account

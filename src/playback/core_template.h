#pragma once

#include <string_view>

#include "text/text.h"

namespace playback {

// The places an address core's template gives the link: "{url}" takes it as UTF-8,
// percent-encoded as a query value; "{raw}" takes it as typed.
inline constexpr std::string_view kUrlPlaceholder = "{url}";
inline constexpr std::string_view kRawPlaceholder = "{raw}";

// Every byte of `bytes` but the unreserved characters (letters, digits, "-", ".", "_", "~")
// as "%XX" with capital hex digits.
text::Text PercentEncodeQueryValue(std::string_view bytes);

// The template with each placeholder replaced by the link of the address box (GBK).
text::Text FillAddressTemplate(std::string_view addressTemplate, std::string_view link);

}  // namespace playback

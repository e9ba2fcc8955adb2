/*
 * Fills an address core's template with a link. It scans the template from left to right and
 * copies every byte except the placeholders, which take the link either percent-encoded as UTF-8
 * or as its GBK bytes.
 */
#include "playback/core_template.h"

#include "text/codepage.h"

namespace playback {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

text::Text PercentEncodeQueryValue(std::string_view bytes) {
  text::Text out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // The high and low four bits pick the two digits: byte 0xE4 gives "%E4", and a space gives
      // "%20".
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 15]);
    }
  }
  return out;
}

text::Text FillAddressTemplate(std::string_view addressTemplate, std::string_view link) {
  // Encoded once, since every "{url}" takes the same text.
  const text::Text encoded = PercentEncodeQueryValue(text::GbkToUtf8(link));
  text::Text out;
  std::size_t at = 0;
  while (at < addressTemplate.size()) {
    const std::string_view rest = addressTemplate.substr(at);
    if (rest.starts_with(kUrlPlaceholder)) {
      out += encoded;
      // The scan goes on after the placeholder, so a link that itself holds "{url}" is never
      // expanded again.
      at += kUrlPlaceholder.size();
    } else if (rest.starts_with(kRawPlaceholder)) {
      out += link;
      at += kRawPlaceholder.size();
    } else {
      // A two-byte character is copied whole, so that its trail byte never starts a match.
      const std::size_t width =
          text::IsLeadByte(static_cast<unsigned char>(rest[0])) && rest.size() > 1 ? 2 : 1;
      out += rest.substr(0, width);
      at += width;
    }
  }
  return out;
}

}  // namespace playback

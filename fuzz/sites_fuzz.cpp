// The sites file: any bytes are read without a crash; an accepted file gives only http or https
// addresses that write out and read back the same; a refused one gives a short message of
// valid UTF-8 without control characters, and a line said not to be UTF-8 is none.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "platform/sites.h"
#include "text/codepage.h"

namespace {

// Every line piece the parser looks at, so that inputs reach its rules quickly.
constexpr std::string_view kAtoms[] = {
    "ForumBase",
    "CorePageAddress",
    "AnnouncementAddress",
    "=",
    "\n",
    "\r\n",
    "#",
    " ",
    "\t",
    "http://",
    "https://",
    "HTTP://",
    "javascript:",
    "127.0.0.1",
    ":",
    "8080",
    "/",
    "?zsb",
    "@",
    "[::1]",
    "\xEF\xBB\xBF",
    "\xE8\xAE\xBA",
    "\xC2\xDB",
    "1",
    "5",
    "6",
    "x",
};

// A plain UTF-8 check, one code point at a time, for comparison with the parser's.
bool PlainUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80       ? 1
                         : lead >> 5 == 6  ? 2
                         : lead >> 4 == 14 ? 3
                         : lead >> 3 == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return false;
      point = point << 6 | (next & 0x3F);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

std::string_view LineOf(std::string_view text, std::size_t number) {
  for (std::size_t line = 1; line < number; ++line) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  return text.substr(0, text.find('\n'));
}

bool StartsWithWebScheme(std::string_view address) {
  std::string lower(address.substr(0, 8));
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return lower.starts_with("http://") || lower.starts_with("https://");
}

void CheckMessage(const std::string& message, std::string_view file) {
  FUZZ_CHECK(!message.empty());
  FUZZ_CHECK(PlainUtf8(message));
  for (char c : message)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  // "line N: KEY ... " and at most two quotes of 200 characters of four bytes each.
  FUZZ_CHECK(message.size() < 2 * 4 * platform::kMaxQuotedCharacters + 200);
  const std::string_view notUtf8 = ": not UTF-8 text";
  if (message.starts_with("line ") && message.ends_with(notUtf8)) {
    const std::size_t number = std::stoul(message.substr(5));
    std::string_view body = file;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    FUZZ_CHECK(!PlainUtf8(LineOf(body, number)));
  }
}

void CheckSites(const platform::Sites& sites) {
  for (const text::Text& address : sites.corePageAddress)
    FUZZ_CHECK(StartsWithWebScheme(address));
  for (const text::Text* address :
       {&sites.btSiteAddress, &sites.applicationSite, &sites.forumBase, &sites.registrationBase,
        &sites.catalogueBase, &sites.resourceBase, &sites.announcementAddress})
    FUZZ_CHECK(StartsWithWebScheme(*address));
  const std::string written = platform::WriteSites(sites);
  auto again = platform::ParseSites(written);
  FUZZ_CHECK(std::holds_alternative<platform::Sites>(again));
  FUZZ_CHECK(platform::WriteSites(std::get<platform::Sites>(again)) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const bool raw = input.Flag();
  const std::string rest = input.Rest();
  const std::string file = raw ? rest : fuzz::FromAtoms(rest, kAtoms);
  auto result = platform::ParseSites(file);
  if (auto* error = std::get_if<platform::SitesError>(&result)) {
    CheckMessage(error->message, file);
  } else {
    CheckSites(std::get<platform::Sites>(result));
  }
  const std::string quoted = platform::QuoteForMessage(file);
  CheckMessage(quoted, {});
  return 0;
}

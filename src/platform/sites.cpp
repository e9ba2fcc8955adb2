/*
 * Reads, checks and writes the table of site addresses. ParseSites starts from BuiltInSites and
 * walks the text line by line. It maps each key to a Sites member through Slot and checks each
 * value as UTF-8, as a web address, and as text that survives a GBK round trip; the first bad line
 * ends the parse. LoadSitesFile reads the file within a size bound and puts its quoted name before
 * any error. WriteSites emits the same keys in UTF-8, and QuoteForMessage keeps bytes from the
 * file short and printable in messages.
 */
#include "platform/sites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "text/codepage.h"
#include "text/search.h"

namespace platform {
namespace {

// Each key of the file and the member it sets.
const std::map<std::string, text::Text Sites::*, std::less<>>& Members() {
  // The map is sorted by key, so WriteSites emits these keys in alphabetical order after the core
  // pages. The transparent std::less<> lets Slot look up a string_view without building a string.
  static const std::map<std::string, text::Text Sites::*, std::less<>> members = {
      {"BtSiteAddress", &Sites::btSiteAddress},
      {"ApplicationSite", &Sites::applicationSite},
      {"ForumBase", &Sites::forumBase},
      {"RegistrationBase", &Sites::registrationBase},
      {"CatalogueBase", &Sites::catalogueBase},
      {"ResourceBase", &Sites::resourceBase},
      {"AnnouncementAddress", &Sites::announcementAddress},
  };
  return members;
}

constexpr std::string_view kCoreKey = "CorePageAddress";

text::Text* Slot(Sites& sites, std::string_view key) {
  // A core page key is the prefix plus exactly one digit: "CorePageAddress3" maps to index 2,
  // "CorePageAddress0" is refused, and "CorePageAddress12" falls through to the map and is
  // unknown.
  if (key.size() == kCoreKey.size() + 1 && key.substr(0, kCoreKey.size()) == kCoreKey) {
    const char digit = key.back();
    if (digit >= '1' && digit <= '5')
      return &sites.corePageAddress[static_cast<std::size_t>(digit - '1')];
    return nullptr;
  }
  auto found = Members().find(key);
  return found == Members().end() ? nullptr : &(sites.*(found->second));
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr long kHighestPort = 65535;

std::string LineError(std::size_t lineNumber, std::string_view what) {
  return "line " + std::to_string(lineNumber) + ": " + std::string(what);
}

// The length of the UTF-8 sequence that starts `text`, 0 when it is none (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF or cut short).
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Callers pass non-empty text: byte 0 is read without a size check.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they only start overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Narrowed second-byte ranges refuse overlong forms (E0 needs A0..BF, F0 needs 90..BF),
    // surrogates (ED allows only 80..9F) and code points above U+10FFFF (F4 allows only 80..8F).
    // Example: E2 82 AC gives 3.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

bool IsPort(std::string_view digits) {
  // At most five digits keeps the value far inside long before the range check. "0" and "65536"
  // fail, while "080" passes as 80.
  if (digits.empty() || digits.size() > 5) return false;
  long port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  return port >= 1 && port <= kHighestPort;
}

// An address the program may hand to its transfers and its browser: http or https, a host,
// an optional port, and no blank or control byte anywhere.
bool IsWebAddress(std::string_view address) {
  for (char c : address) {
    if (IsControl(static_cast<unsigned char>(c)) || c == ' ') return false;
  }
  std::string_view rest;
  if (text::StartsWithIgnoringCase(address, kHttp)) {
    rest = address.substr(kHttp.size());
  } else if (text::StartsWithIgnoringCase(address, kHttps)) {
    rest = address.substr(kHttps.size());
  } else {
    return false;
  }
  // The authority ends at the first '/', '?' or '#'. With none of them, find gives npos and substr
  // takes the rest.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // Only what follows the last '@' is host and port, so user information that contains '@' is
  // skipped.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  // In a bracketed host the brackets count in its size, so a size above 2 means something lies
  // between them. After ']' only nothing or ':' with a valid port is allowed.
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && (after.front() != ':' || !IsPort(after.substr(1)))) return false;
    return host.size() > 2;
  }
  if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (!IsPort(port)) return false;
  }
  return !host.empty();
}

// Only space, tab and carriage return are trimmed, so CRLF lines lose their '\r'. Any other
// whitespace stays part of the key or value.
std::string_view TrimAscii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

Sites BuiltInSites() {
  Sites sites;
  sites.corePageAddress = {"http://player1.qinghe.example/", "http://player2.qinghe.example/",
                           "http://player3.qinghe.example/?zsb", "http://player4.qinghe.example/",
                           "http://player5.qinghe.example/"};
  sites.btSiteAddress = "http://bt.catalogue.qinghe.example/";
  sites.applicationSite = "http://apps.qinghe.example";
  sites.forumBase = "http://bbs.qinghe.example/";
  sites.registrationBase = "http://reg.qinghe.example/";
  sites.catalogueBase = "http://www.catalogue.qinghe.example";
  sites.resourceBase = "http://res.catalogue.qinghe.example/";
  sites.announcementAddress = "http://blog.qinghe.example/announcement.html";
  return sites;
}

std::string QuoteForMessage(std::string_view text) {
  std::string quoted = "\"";
  std::size_t characters = 0;
  while (!text.empty()) {
    // The limit counts characters, not bytes: a three-byte sequence and a '?' replacement each
    // count once. "..." is added only when text remains beyond the limit.
    if (characters == kMaxQuotedCharacters) {
      quoted += "...";
      break;
    }
    const std::size_t length = Utf8SequenceLength(text);
    // A bad byte is replaced and skipped on its own, so decoding resumes at the next byte.
    // Single-byte controls such as '\n' also become '?'.
    if (length == 0 || (length == 1 && IsControl(static_cast<unsigned char>(text.front())))) {
      quoted += '?';
      text.remove_prefix(1);
    } else {
      quoted.append(text.substr(0, length));
      text.remove_prefix(length);
    }
    ++characters;
  }
  quoted += '"';
  return quoted;
}

std::variant<Sites, SitesError> ParseSites(std::string_view fileText) {
  Sites sites = BuiltInSites();
  // Editors on other systems put one at the start of a UTF-8 file.
  if (fileText.starts_with(kByteOrderMark)) fileText.remove_prefix(kByteOrderMark.size());
  std::size_t lineNumber = 0;
  while (!fileText.empty()) {
    ++lineNumber;
    // A last line without '\n' runs to the end. A trailing '\n' empties the text, so no empty
    // extra line is counted.
    const std::size_t end = fileText.find('\n');
    const std::string_view rawLine = fileText.substr(0, end);
    fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
    // Encoding is checked on the raw line, before trimming and before comments are skipped, so a
    // bad byte even in a '#' line is an error.
    if (!IsUtf8(rawLine)) return SitesError{LineError(lineNumber, "not UTF-8 text")};
    const std::string_view line = TrimAscii(rawLine);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return SitesError{LineError(lineNumber, "expected key=value")};
    }
    // Both sides are trimmed and only the first '=' splits them, so a value may hold '=' itself,
    // as in a query string.
    const std::string_view key = TrimAscii(line.substr(0, equals));
    const std::string_view value = TrimAscii(line.substr(equals + 1));
    // Keys match case-sensitively. A repeated key is not an error: the later line overwrites the
    // earlier value.
    text::Text* slot = Slot(sites, key);
    if (slot == nullptr) {
      return SitesError{LineError(lineNumber, "unknown key " + QuoteForMessage(key))};
    }
    if (value.empty()) {
      return SitesError{LineError(lineNumber, "empty address for " + std::string(key))};
    }
    if (!IsWebAddress(value)) {
      return SitesError{LineError(lineNumber, std::string(key) + " is no http or https address " +
                                                  "with a host: " + QuoteForMessage(value))};
    }
    // Only text that comes back unchanged from the round trip is stored, replacing the built-in
    // value in the slot.
    text::Text converted = text::Utf8ToGbk(value);
    // The program's text is GBK; a character it lacks would become another address.
    if (text::GbkToUtf8(converted) != value) {
      return SitesError{LineError(
          lineNumber, std::string(key) + " holds characters GBK lacks: " + QuoteForMessage(value))};
    }
    *slot = std::move(converted);
  }
  return sites;
}

std::variant<Sites, SitesError> LoadSitesFile(const std::filesystem::path& file) {
  if (file.empty()) return SitesError{"no sites file named"};
  // Quoting turns bytes of the path that are not UTF-8 into '?', so the name is fit for the
  // terminal message.
  const std::string name = QuoteForMessage(file.native());
  const auto failed = [&name](std::string_view why) {
    return SitesError{"cannot read sites file " + name + ": " + std::string(why)};
  };
  // Non-blocking, so that a named pipe in its place cannot hold the start-up.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return failed(std::strerror(errno));
  // The checks run on the open descriptor, not on the path, so the file that is checked is the one
  // that is read.
  struct stat status {};
  std::string content;
  std::optional<SitesError> error;
  if (::fstat(descriptor, &status) != 0) {
    error = failed(std::strerror(errno));
  } else if (S_ISDIR(status.st_mode)) {
    error = failed("it is a directory");
  } else if (!S_ISREG(status.st_mode)) {
    error = failed("it is not a regular file");
  } else if (status.st_size > static_cast<off_t>(kMaxSitesFileBytes)) {
    error = failed("it is larger than 1 MB");
  } else {
    char buffer[4096];
    for (;;) {
      const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
      // EINTR retries the read. Any other error records its message and stops the loop, and 0
      // marks the end of the file.
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) error = failed(std::strerror(errno));
      if (count <= 0) break;
      content.append(buffer, static_cast<std::size_t>(count));
      // The file may grow while it is read.
      if (content.size() > kMaxSitesFileBytes) {
        error = failed("it is larger than 1 MB");
        break;
      }
    }
  }
  ::close(descriptor);
  // The descriptor is closed on every path before an error returns or parsing begins.
  if (error) return *error;
  auto result = ParseSites(content);
  if (auto* parseError = std::get_if<SitesError>(&result)) {
    parseError->message = name + ": " + parseError->message;
  }
  return result;
}

// Values are turned back into UTF-8, in the format ParseSites reads. CorePageAddress1..5 come
// first, then the map's keys in its sorted order.
std::string WriteSites(const Sites& sites) {
  std::string out;
  for (std::size_t i = 0; i < sites.corePageAddress.size(); ++i) {
    out += std::string(kCoreKey) + std::to_string(i + 1) + "=" +
           text::GbkToUtf8(sites.corePageAddress[i]) + "\n";
  }
  for (const auto& [key, member] : Members()) {
    out += key + "=" + text::GbkToUtf8(sites.*member) + "\n";
  }
  return out;
}

}  // namespace platform

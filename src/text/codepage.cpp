/*
 * Converts text between UTF-8 and GBK with the system iconv and repairs the characters iconv
 * refuses. Convert runs iconv through a fixed buffer. At each refused character it calls a replace
 * function for that direction, which either maps a private-use character through the private-use
 * table or writes "?". It also reports how many input bytes to skip, and that count is always at
 * least one.
 */
#include "text/codepage.h"

#include <iconv.h>

#include <cerrno>

#include "text/private_use.h"

namespace text {
namespace {

constexpr char kGbk[] = "GBK";
constexpr char kUtf8[] = "UTF-8";
constexpr char kUnconvertible = '?';

// What takes the place of the character at the front of `in` that the system converter
// refused: how many input bytes it spans and what is written for them.
struct Replacement {
  std::size_t length;
  std::string output;
};
using Replace = Replacement (*)(const unsigned char* in, std::size_t left);

// The lead byte sets the expected length, and only the continuation bytes actually present are
// counted. A cut-off or malformed sequence is therefore skipped without swallowing the next
// character: E4 B8 41 gives 2.
std::size_t Utf8CharLength(const unsigned char* in, std::size_t left) {
  std::size_t length = 1;
  if (in[0] >= 0xF0) {
    length = 4;
  } else if (in[0] >= 0xE0) {
    length = 3;
  } else if (in[0] >= 0xC0) {
    length = 2;
  }
  std::size_t valid = 1;
  while (valid < length && valid < left && (in[valid] & 0xC0) == 0x80)
    ++valid;
  return valid;
}

// Private-use characters all lie in U+E000..U+F8FF: three-byte sequences.
constexpr std::size_t kPrivateUseUtf8Length = 3;

// Encodes only characters from U+E000 to U+FFFF; for example, U+E000 becomes EE 80 80.
std::string PrivateUseToUtf8(char32_t character) {
  return {static_cast<char>(0xE0 | (character >> 12)),
          static_cast<char>(0x80 | ((character >> 6) & 0x3F)),
          static_cast<char>(0x80 | (character & 0x3F))};
}

Replacement ReplaceUtf8(const unsigned char* in, std::size_t left) {
  const std::size_t length = Utf8CharLength(in, left);
  // Only a complete three-byte sequence is decoded and looked up; any other refused sequence
  // becomes one "?".
  if (length == kPrivateUseUtf8Length && (in[0] & 0xF0) == 0xE0) {
    const char32_t character = static_cast<char32_t>(in[0] & 0x0F) << 12 |
                               static_cast<char32_t>(in[1] & 0x3F) << 6 |
                               static_cast<char32_t>(in[2] & 0x3F);
    if (const auto code = CodeOfPrivateUse(character)) {
      return {length, {static_cast<char>(*code >> 8), static_cast<char>(*code & 0xFF)}};
    }
  }
  return {length, std::string(1, kUnconvertible)};
}

Replacement ReplaceGbk(const unsigned char* in, std::size_t left) {
  // A byte that cannot start a two-byte code, or a lead byte at the end of input, skips one byte.
  if (!IsLeadByte(in[0]) || left < 2) return {1, std::string(1, kUnconvertible)};
  if (const auto character = PrivateUseOfCode(in[0], in[1])) {
    return {2, PrivateUseToUtf8(*character)};
  }
  return {2, std::string(1, kUnconvertible)};
}

std::string Convert(std::string_view input, const char* to, const char* from, Replace replace) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  // If the converter cannot be opened, the result is empty text.
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.reserve(input.size() * 2);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    std::size_t result = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    // iconv converts everything up to the failing point, so that output is kept even when it
    // returns an error.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    // The buffer is full but has just been drained, so the loop continues where it stopped.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: an unconvertible, malformed or cut-off character.
    const Replacement replacement = replace(reinterpret_cast<const unsigned char*>(in), inLeft);
    out += replacement.output;
    in += replacement.length;
    inLeft -= replacement.length;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

Text Utf8ToGbk(std::string_view utf8) {
  return Convert(utf8, kGbk, kUtf8, ReplaceUtf8);
}

std::string GbkToUtf8(std::string_view gbk) {
  return Convert(gbk, kUtf8, kGbk, ReplaceGbk);
}

}  // namespace text

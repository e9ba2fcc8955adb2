// The text helpers: the block-wise Find against a search that steps one character at a time,
// and TextBetween, ReplaceAll, Split, Mid, Trim, RemoveSpaces and the code-page conversions
// against their plain definitions.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "plain_search.h"
#include "text/codepage.h"
#include "text/edit.h"
#include "text/search.h"

namespace {

// Needles and texts share these atoms, so that needles recur in the texts, in both letter
// cases, inside two-byte characters ("[" is also a trail byte) and across block edges.
constexpr std::string_view kAtoms[] = {
    "a",    "A",     "z",  "[",     "-",  " ",    "　",
    "\xA1", "\x81[", "主", "#引号", "\"", "\r\n", std::string_view("\0", 1)};

std::string Build(std::string_view bytes) {
  return fuzz::FromAtoms(bytes, kAtoms, 0xA0);
}

bool IsBlankAt(std::string_view s, std::size_t i) {
  return s.substr(i, 1) == " " || s.substr(i, 2) == "\xA1\xA1";
}

// Whether the last character, found by stepping from the start, is a blank.
bool EndsInBlank(std::string_view s) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); i += (fuzz::IsLead(s[i]) && i + 1 < s.size()) ? 2 : 1)
    last = i;
  return !s.empty() && IsBlankAt(s, last);
}

void CheckTrim(const std::string& s) {
  const std::string trimmed = text::Trim(s);
  FUZZ_CHECK(s.find(trimmed) != std::string::npos);
  FUZZ_CHECK(trimmed.empty() || (!IsBlankAt(trimmed, 0) && !EndsInBlank(trimmed)));
  FUZZ_CHECK(text::Trim(trimmed) == trimmed);
  const std::string spaceless = text::RemoveSpaces(s);
  FUZZ_CHECK(text::RemoveSpaces(spaceless) == spaceless);
  FUZZ_CHECK(text::RemoveSpaces(trimmed) == spaceless);
}

void CheckCodePages(const std::string& s) {
  const std::string utf8 = text::GbkToUtf8(s);
  // Well-formed GBK comes back byte for byte; anything else at least as valid GBK again.
  const std::string back = text::Utf8ToGbk(utf8);
  FUZZ_CHECK(text::Utf8ToGbk(text::GbkToUtf8(back)) == back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t options = input.Byte();
  const int start = static_cast<int>(static_cast<std::int8_t>(input.Byte()));
  const std::string sub = Build(input.Piece(5));
  const std::string right = Build(input.Piece(3));
  const std::string replacement = Build(input.Piece(3));
  const std::string haystack = Build(input.Rest().substr(0, 600));
  const bool ignoreCase = options & 1;
  const bool caseSensitive = options & 2;

  FUZZ_CHECK(text::Find(haystack, sub, start, ignoreCase) ==
             fuzz::PlainFind(haystack, sub, start, ignoreCase));
  // Every hit from every start, the way the callers walk a text.
  for (int from = 1; !sub.empty() && from <= static_cast<int>(haystack.size()); ++from) {
    const int hit = text::Find(haystack, sub, from, ignoreCase);
    FUZZ_CHECK(hit == fuzz::PlainFind(haystack, sub, from, ignoreCase));
    if (hit == -1) break;
    from = hit;
  }

  const std::string left = fuzz::PlainReplaceAll(sub, "#引号", "\"");
  const std::string rightPlain = fuzz::PlainReplaceAll(right, "#引号", "\"");
  std::string expected;
  if (int p = fuzz::PlainFind(haystack, left, start, !caseSensitive); p != -1) {
    p += static_cast<int>(left.size());
    if (const int q = fuzz::PlainFind(haystack, rightPlain, p, !caseSensitive); q != -1)
      expected = fuzz::PlainMid(haystack, p, q - p);
  }
  FUZZ_CHECK(text::TextBetween(haystack, sub, right, start, caseSensitive) == expected);

  FUZZ_CHECK(text::ReplaceAll(haystack, sub, replacement) ==
             fuzz::PlainReplaceAll(haystack, sub, replacement));
  FUZZ_CHECK(text::Split(haystack, sub) == fuzz::PlainSplit(haystack, sub));
  FUZZ_CHECK(text::Mid(haystack, start, static_cast<int>(options) - 64) ==
             fuzz::PlainMid(haystack, start, static_cast<int>(options) - 64));
  FUZZ_CHECK(text::UntilZeroByte(haystack) == haystack.substr(0, haystack.find('\0')));
  CheckTrim(haystack);
  CheckCodePages(haystack);
  return 0;
}

// The marker helpers of the catalogue: ExtractAllBetween's literal path against the pattern
// engine it stands in for, CollectBetween against a plain walk, EscapeMarker through the
// engine, and EscapeSearchWords decoded again.

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/pattern_helpers.h"
#include "catalogue/script_regex.h"
#include "catalogue/search.h"
#include "catalogue/wide_text.h"
#include "fuzz_support.h"
#include "plain_search.h"
#include "text/edit.h"
#include "text/search.h"

namespace {

using Pieces = std::vector<std::string>;

// Markers and pages are built from these, so that markers recur in the pages, in both letter
// cases and across character boundaries.
constexpr std::string_view kAtoms[] = {
    "a", "A", "b", "<", ">",  "\"", "#引号", "\r\n", "\n", " ", "　", "主", "演",   "[", "]", "(",
    ")", "*", "?", ".", "\\", "$",  "^",     "|",    "{",  "}", "+",  "'",  "\xB0", "-", "=", ";"};

std::string Build(std::string_view bytes) {
  return fuzz::FromAtoms(bytes, kAtoms);
}

Pieces EnginePieces(std::string_view source, std::string_view left, std::string_view right) {
  catalogue::ScriptRegex regex;
  Pieces pieces;
  if (!regex.Execute(
          catalogue::EscapeMarker(left) + "([\\s\\S]*?)" + catalogue::EscapeMarker(right), source))
    return pieces;
  for (int k = 1; k <= regex.MatchCount(); ++k)
    pieces.push_back(regex.SubMatchText(k, 1));
  return pieces;
}

Pieces PlainCollect(std::string_view source, std::string_view left, std::string_view right) {
  Pieces pieces;
  if (left.empty()) return pieces;
  for (int from = 1;;) {
    const int l = fuzz::PlainFind(source, left, from, true);
    if (l == -1) return pieces;
    const int start = l + static_cast<int>(left.size());
    const int r = fuzz::PlainFind(source, right, start + 1, true);
    if (r == -1) return pieces;
    std::string piece = text::Trim(fuzz::PlainMid(source, start, r - start));
    if (piece.empty()) return pieces;
    pieces.push_back(piece);
    from = r;
  }
}

// %XX and %uXXXX back to UTF-16 code units; false on anything else but the plain characters.
bool Unescape(std::string_view escaped, std::u16string& units) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@*_+-./";
  const auto hex = [](std::string_view digits, char16_t& value) {
    value = 0;
    for (char d : digits) {
      const std::size_t at = std::string_view("0123456789ABCDEF").find(d);
      if (at == std::string_view::npos) return false;
      value = static_cast<char16_t>(value * 16 + at);
    }
    return true;
  };
  for (std::size_t k = 0; k < escaped.size();) {
    char16_t unit = 0;
    if (escaped[k] != '%') {
      if (kPlain.find(escaped[k]) == std::string_view::npos) return false;
      units += static_cast<char16_t>(escaped[k++]);
    } else if (escaped.substr(k + 1, 1) == "u") {
      if (escaped.size() < k + 6 || !hex(escaped.substr(k + 2, 4), unit) || unit < 0x100)
        return false;
      units += unit;
      k += 6;
    } else {
      if (escaped.size() < k + 3 || !hex(escaped.substr(k + 1, 2), unit)) return false;
      if (unit < 0x80 && kPlain.find(static_cast<char>(unit)) != std::string_view::npos)
        return false;
      units += unit;
      k += 3;
    }
  }
  return true;
}

std::u16string Utf16(const std::wstring& wide) {
  std::u16string units;
  for (wchar_t c : wide) {
    const auto code = static_cast<char32_t>(c);
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  return units;
}

bool WellFormed(const std::string& text) {
  return catalogue::WideToGbk(catalogue::GbkToWide(text)) == text;
}

// A marker without the engine's remaining syntax matches itself through EscapeMarker.
void CheckEscapeMatchesItself(const std::string& marker) {
  if (marker.empty() || marker.find_first_of("\\^$|\r\n") != std::string::npos ||
      text::Find(marker, "#引号") != text::kNotFound)
    return;
  // A malformed byte decodes to "?", which the engine would read as a quantifier.
  if (!WellFormed(marker)) return;
  catalogue::ScriptRegex regex;
  FUZZ_CHECK(regex.Execute(catalogue::EscapeMarker(marker), marker, true));
  FUZZ_CHECK(regex.MatchCount() >= 1 && regex.MatchText(1) == marker);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string left = Build(input.Piece(6));
  const std::string right = Build(input.Piece(6));
  const std::string source = Build(input.Rest().substr(0, 400));

  // A malformed marker decodes differently alone and inside the engine's pattern, where its
  // lead byte takes the next pattern byte along; the catalogue's markers are well formed.
  const std::vector<std::string> extracted = catalogue::ExtractAllBetween(source, left, right);
  if (WellFormed(left) && WellFormed(right))
    FUZZ_CHECK(extracted == EnginePieces(source, left, right));

  const Pieces collected = catalogue::CollectBetween(source, left, right);
  FUZZ_CHECK(collected == PlainCollect(source, left, right));
  for (const std::string& piece : collected)
    FUZZ_CHECK(!piece.empty() && piece == text::Trim(piece));

  CheckEscapeMatchesItself(left);

  const std::string words = left + source.substr(0, 40);
  const std::string escaped = catalogue::EscapeSearchWords(words);
  std::u16string units;
  FUZZ_CHECK(Unescape(escaped, units));
  FUZZ_CHECK(units == Utf16(catalogue::GbkToWide(text::ReplaceAll(words, "'", "’"))));
  return 0;
}

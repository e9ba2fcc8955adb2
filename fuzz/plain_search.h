#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text search written the plain way, one character at a time, as the reference the fast
// search and everything built on it are compared with.

namespace fuzz {

inline char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
}

inline bool IsLead(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

inline int PlainFind(std::string_view text, std::string_view sub, int start = 1,
                     bool ignoreCase = false) {
  const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  if (from >= text.size()) return -1;
  if (sub.empty()) return 1;
  for (std::size_t at = from; at + sub.size() <= text.size(); at += IsLead(text[at]) ? 2 : 1) {
    bool equal = true;
    for (std::size_t k = 0; k < sub.size() && equal; ++k)
      equal = ignoreCase ? FoldAscii(text[at + k]) == FoldAscii(sub[k]) : text[at + k] == sub[k];
    if (equal) return static_cast<int>(at) + 1;
  }
  return -1;
}

// Bytes from a 1-based start, cut at the end; empty outside the text.
inline std::string PlainMid(std::string_view text, int start, int count) {
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || count <= 0) return {};
  return std::string(
      text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

inline std::string PlainBetween(std::string_view source, std::string_view left,
                                std::string_view right) {
  int p = PlainFind(source, left, 1, true);
  if (p == -1) return {};
  p += static_cast<int>(left.size());
  const int q = PlainFind(source, right, p, true);
  if (q == -1) return {};
  return PlainMid(source, p, q - p);
}

// Every occurrence replaced, scanning left to right.
inline std::string PlainReplaceAll(std::string_view source, std::string_view from,
                                   std::string_view to) {
  if (from.empty()) return std::string(source);
  std::string out;
  int pos = 1;
  for (int hit; (hit = PlainFind(source, from, pos)) != -1;) {
    out += PlainMid(source, pos, hit - pos);
    out += to;
    pos = hit + static_cast<int>(from.size());
  }
  if (static_cast<std::size_t>(pos) <= source.size()) out += source.substr(pos - 1);
  return out;
}

// Members between separators; a trailing separator adds no empty member.
inline std::vector<std::string> PlainSplit(std::string_view source, std::string_view separator) {
  std::vector<std::string> members;
  if (source.empty()) return members;
  if (separator.empty()) return {std::string(source)};
  int pos = 1;
  for (int hit; (hit = PlainFind(source, separator, pos)) != -1;) {
    members.push_back(PlainMid(source, pos, hit - pos));
    pos = hit + static_cast<int>(separator.size());
  }
  if (static_cast<std::size_t>(pos) <= source.size())
    members.emplace_back(source.substr(static_cast<std::size_t>(pos - 1)));
  return members;
}

}  // namespace fuzz

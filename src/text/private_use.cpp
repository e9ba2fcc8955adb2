/*
 * Maps each two-byte GBK code left open to a private-use character, and back. The characters form
 * one sequence: the three user-defined areas, numbered row by row, then the open-place runs in
 * code order. PrivateUseOfCode walks these tables and adds up offsets to find a character;
 * CodeOfPrivateUse walks the same tables to undo it. The static_asserts check that each block
 * starts exactly where the previous one ends, which keeps the two functions inverse.
 */
#include "text/private_use.h"

#include <array>

namespace text {
namespace {

// A block of codes: leads `firstLead` to `lastLead`, in each the trails `firstTrail` to
// `lastTrail` (0x7F, never a trail byte, left out), numbered row by row from `firstCharacter`.
struct UserArea {
  unsigned char firstLead;
  unsigned char lastLead;
  unsigned char firstTrail;
  unsigned char lastTrail;
  char32_t firstCharacter;
};

constexpr unsigned char kNoTrail = 0x7F;

// A row whose trails straddle 0x7F loses that slot: the third area spans 0x40 to 0xA0, which is 97
// values but 96 trails.
constexpr int TrailsPerRow(const UserArea& area) {
  const int span = area.lastTrail - area.firstTrail + 1;
  return area.firstTrail < kNoTrail && area.lastTrail > kNoTrail ? span - 1 : span;
}

// Trails above 0x7F move down one place to close the gap; trail 0x80 in the third area gets index
// 63.
constexpr int TrailIndex(const UserArea& area, unsigned char trail) {
  const int index = trail - area.firstTrail;
  return area.firstTrail < kNoTrail && trail > kNoTrail ? index - 1 : index;
}

constexpr int AreaSize(const UserArea& area) {
  return (area.lastLead - area.firstLead + 1) * TrailsPerRow(area);
}

// The three user-defined areas, in the order code page 936 numbers them.
constexpr std::array<UserArea, 3> kUserAreas = {{
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},
}};

// The open places among the defined characters, in code order; they take the private-use
// characters that follow the user-defined areas, one after the other.
struct CodeRun {
  std::uint16_t first;
  std::uint16_t last;
};
constexpr std::array<CodeRun, 27> kOpenPlaces = {{
    {0xA2AB, 0xA2B0}, {0xA2E3, 0xA2E4}, {0xA2EF, 0xA2F0}, {0xA2FD, 0xA2FE}, {0xA4F4, 0xA4FE},
    {0xA5F7, 0xA5FE}, {0xA6B9, 0xA6C0}, {0xA6D9, 0xA6DF}, {0xA6EC, 0xA6ED}, {0xA6F3, 0xA6F3},
    {0xA6F6, 0xA6FE}, {0xA7C2, 0xA7D0}, {0xA7F2, 0xA7FE}, {0xA896, 0xA8A0}, {0xA8BC, 0xA8BC},
    {0xA8BF, 0xA8BF}, {0xA8C1, 0xA8C4}, {0xA8EA, 0xA8FE}, {0xA958, 0xA958}, {0xA95B, 0xA95B},
    {0xA95D, 0xA95F}, {0xA989, 0xA995}, {0xA997, 0xA9A3}, {0xA9F0, 0xA9FE}, {0xD7FA, 0xD7FE},
    {0xFE50, 0xFE7E}, {0xFE80, 0xFEA0},
}};
constexpr char32_t kFirstOpenPlaceCharacter = 0xE766;

constexpr int OpenPlaceCount() {
  int count = 0;
  for (const CodeRun& run : kOpenPlaces)
    count += run.last - run.first + 1;
  return count;
}
// Block sizes: 6 × 94 = 0x234, 7 × 94 = 0x292 and 7 × 96 = 0x2A0, so the areas run from U+E000 up
// to U+E765. The 255 open places then take U+E766 through U+E864.
static_assert(OpenPlaceCount() == 255);
static_assert(kUserAreas[0].firstCharacter + AreaSize(kUserAreas[0]) ==
              kUserAreas[1].firstCharacter);
static_assert(kUserAreas[1].firstCharacter + AreaSize(kUserAreas[1]) ==
              kUserAreas[2].firstCharacter);
static_assert(kUserAreas[2].firstCharacter + AreaSize(kUserAreas[2]) == kFirstOpenPlaceCharacter);

// 0x7F is rejected here because TrailIndex assumes it never arrives.
constexpr bool InArea(const UserArea& area, unsigned char lead, unsigned char trail) {
  return lead >= area.firstLead && lead <= area.lastLead && trail >= area.firstTrail &&
         trail <= area.lastTrail && trail != kNoTrail;
}

}  // namespace

std::optional<char32_t> PrivateUseOfCode(unsigned char lead, unsigned char trail) {
  for (const UserArea& area : kUserAreas) {
    if (!InArea(area, lead, trail)) continue;
    // Worked example: lead 0xA1 with trail 0x80 falls in the third area at row 0 and index 63,
    // giving U+E4C6 + 63 = U+E505.
    const int index = (lead - area.firstLead) * TrailsPerRow(area) + TrailIndex(area, trail);
    return area.firstCharacter + static_cast<char32_t>(index);
  }
  const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
  char32_t character = kFirstOpenPlaceCharacter;
  for (const CodeRun& run : kOpenPlaces) {
    // The position within the run is added to the first character of that run, which builds up
    // across the earlier runs.
    if (code >= run.first && code <= run.last) return character + (code - run.first);
    character += static_cast<char32_t>(run.last - run.first + 1);
  }
  return std::nullopt;
}

std::optional<std::uint16_t> CodeOfPrivateUse(char32_t character) {
  for (const UserArea& area : kUserAreas) {
    if (character < area.firstCharacter ||
        character >= area.firstCharacter + static_cast<char32_t>(AreaSize(area))) {
      continue;
    }
    const int index = static_cast<int>(character - area.firstCharacter);
    const int row = index / TrailsPerRow(area);
    int trail = area.firstTrail + index % TrailsPerRow(area);
    // This undoes the gap: for U+E505, index 63 gives trail 0x40 + 63 = 0x7F, which is moved to
    // 0x80.
    if (area.firstTrail < kNoTrail && trail >= kNoTrail) ++trail;
    return static_cast<std::uint16_t>((area.firstLead + row) << 8 | trail);
  }
  // A character that lies outside every area and below the open places has no code here.
  if (character < kFirstOpenPlaceCharacter) return std::nullopt;
  char32_t offset = character - kFirstOpenPlaceCharacter;
  for (const CodeRun& run : kOpenPlaces) {
    const auto size = static_cast<char32_t>(run.last - run.first + 1);
    if (offset < size) return static_cast<std::uint16_t>(run.first + offset);
    offset -= size;
  }
  // A character past the last open place has no code here.
  return std::nullopt;
}

}  // namespace text

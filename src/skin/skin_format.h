#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

// Every skin begins with these bytes.
inline constexpr std::string_view kSkinMagic = ".SHE";
inline constexpr std::uint8_t kSkinFormatVersion = 1;

// One colour of the skin's palette. `role` is the toolkit's colour-role number (window, text,
// button, highlight, ...); the engine ignores roles it does not know.
struct SkinColour {
  std::uint8_t role = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const SkinColour&, const SkinColour&) = default;
};

// A skin: its name, the palette every window is painted with and a style sheet (UTF-8) for
// the shapes and fills of the controls.
struct Skin {
  std::string name;
  std::vector<SkinColour> palette;
  std::string styleSheet;

  friend bool operator==(const Skin&, const Skin&) = default;
};

// The stored form: the magic, the version byte, the name (16-bit length), the colour count
// (8-bit) and four bytes per colour, the style sheet (32-bit length); lengths little-endian.
std::vector<unsigned char> WriteSkin(const Skin& skin);

// nullopt for anything that is not exactly one whole skin of this version.
std::optional<Skin> ReadSkin(std::span<const unsigned char> bytes);

}  // namespace skin

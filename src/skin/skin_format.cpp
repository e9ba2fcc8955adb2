/*
 * Writes and reads the byte form of a Skin. The layout is the magic, one version byte, a 2-byte
 * name length and the name, then a 1-byte colour count with four bytes per colour (role, red,
 * green, blue), then a 4-byte sheet length and the sheet. All numbers are little-endian. WriteSkin
 * cuts the name at 65535 bytes and the palette at 255 colours so they fit their length fields.
 * ReadSkin returns nullopt for a wrong magic or version, for data that ends early, and for bytes
 * left over.
 */
#include "skin/skin_format.h"

#include <limits>

namespace skin {
namespace {

// Least significant byte first: 0x0102 written with 2 bytes gives 02 01.
void PutNumber(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFFu));
}

// Reads forward through the bytes; once a read fails every later one fails too.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::optional<std::uint32_t> Number(int bytes) {
    if (!Has(static_cast<std::size_t>(bytes))) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= static_cast<std::uint32_t>(bytes_[position_++]) << (8 * i);
    return value;
  }
  std::optional<std::string> Text(std::size_t length) {
    if (!Has(length)) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return text;
  }
  bool AtEnd() const { return position_ == bytes_.size(); }

 private:
  // `position_` only advances after Has succeeds, so it never passes the end and this subtraction
  // cannot wrap.
  bool Has(std::size_t count) const { return bytes_.size() - position_ >= count; }

  std::span<const unsigned char> bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::vector<unsigned char> WriteSkin(const Skin& skin) {
  std::vector<unsigned char> out(kSkinMagic.begin(), kSkinMagic.end());
  out.push_back(kSkinFormatVersion);
  const std::size_t nameLength =
      std::min<std::size_t>(skin.name.size(), std::numeric_limits<std::uint16_t>::max());
  PutNumber(out, static_cast<std::uint32_t>(nameLength), 2);
  out.insert(out.end(), skin.name.begin(),
             skin.name.begin() + static_cast<std::ptrdiff_t>(nameLength));
  const std::size_t colours =
      std::min<std::size_t>(skin.palette.size(), std::numeric_limits<std::uint8_t>::max());
  out.push_back(static_cast<unsigned char>(colours));
  for (std::size_t i = 0; i < colours; ++i) {
    const SkinColour& colour = skin.palette[i];
    out.insert(out.end(), {colour.role, colour.red, colour.green, colour.blue});
  }
  PutNumber(out, static_cast<std::uint32_t>(skin.styleSheet.size()), 4);
  out.insert(out.end(), skin.styleSheet.begin(), skin.styleSheet.end());
  return out;
}

std::optional<Skin> ReadSkin(std::span<const unsigned char> bytes) {
  Reader reader(bytes);
  // A short input gives nullopt, which compares unequal to the magic and is rejected here too.
  if (reader.Text(kSkinMagic.size()) != kSkinMagic) return std::nullopt;
  if (reader.Number(1) != kSkinFormatVersion) return std::nullopt;
  Skin skin;
  const auto nameLength = reader.Number(2);
  if (!nameLength) return std::nullopt;
  auto name = reader.Text(*nameLength);
  if (!name) return std::nullopt;
  skin.name = std::move(*name);
  const auto colours = reader.Number(1);
  if (!colours) return std::nullopt;
  for (std::uint32_t i = 0; i < *colours; ++i) {
    const auto colour = reader.Number(4);
    if (!colour) return std::nullopt;
    // Little-endian reading puts the first byte written in the low byte, so the order is role,
    // red, green, blue, the same as in WriteSkin.
    skin.palette.push_back({static_cast<std::uint8_t>(*colour & 0xFFu),
                            static_cast<std::uint8_t>((*colour >> 8) & 0xFFu),
                            static_cast<std::uint8_t>((*colour >> 16) & 0xFFu),
                            static_cast<std::uint8_t>((*colour >> 24) & 0xFFu)});
  }
  const auto sheetLength = reader.Number(4);
  if (!sheetLength) return std::nullopt;
  auto sheet = reader.Text(*sheetLength);
  // Bytes left after the sheet make the whole input invalid, not just ignored.
  if (!sheet || !reader.AtEnd()) return std::nullopt;
  skin.styleSheet = std::move(*sheet);
  return skin;
}

}  // namespace skin

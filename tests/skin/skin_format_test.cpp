/*
 * Checks the skin codec: a Skin written by WriteSkin must read back equal through ReadSkin, and
 * any bytes that are not exactly one whole skin must be refused. The bundled designs are checked
 * for count, distinctness and round trip.
 */
#include "skin/skin_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "skin/skin_designs.h"

namespace skin {
namespace {

const Skin kSample{"sample", {{10, 1, 2, 3}, {12, 250, 128, 0}}, "QPushButton { color: red; }"};

TEST(SkinFormatTest, ASkinReadsBackAsItWasWritten) {
  const std::vector<unsigned char> bytes = WriteSkin(kSample);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), ".SHE");
  EXPECT_EQ(ReadSkin(bytes), kSample);
  EXPECT_EQ(ReadSkin(WriteSkin(Skin{})), Skin{});
}

TEST(SkinFormatTest, AnythingButOneWholeSkinIsRefused) {
  const std::vector<unsigned char> whole = WriteSkin(kSample);
  struct Case {
    const char* label;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"magic only", {'.', 'S', 'H', 'E'}},
      {"another magic", whole},
      {"another version", whole},
      {"one byte short", {whole.begin(), whole.end() - 1}},
      {"a byte too many", whole},
      {"a name longer than the skin", whole},  // name length at bytes 5 and 6
      {"a sheet length beyond the end", whole},
  };
  // Every damaged case starts as a copy of the whole skin and is changed here by index, so the
  // order of the list above must be kept.
  cases[2].bytes[1] = 'X';
  cases[3].bytes[4] = 2;
  cases[5].bytes.push_back(0);
  cases[6].bytes[5] = 0xFF;
  // The byte just before the sheet's text is set to 0x7F; the case label reads it as part of a
  // sheet length that then exceeds the bytes left.
  cases[7].bytes[cases[7].bytes.size() - kSample.styleSheet.size() - 1] = 0x7F;
  for (const Case& c : cases)
    EXPECT_FALSE(ReadSkin(c.bytes)) << c.label;
}

TEST(SkinDesignsTest, ThirtyThreeDistinctSkinsThatAllReadBack) {
  const std::vector<Skin> skins = SkinDesigns();
  ASSERT_EQ(skins.size(), 33u);
  std::set<std::string> names;
  std::set<std::string> sheets;
  std::set<std::vector<unsigned char>> palettes;
  for (const Skin& skin : skins) {
    EXPECT_EQ(ReadSkin(WriteSkin(skin)), skin) << skin.name;
    EXPECT_NE(skin.styleSheet.find("QPushButton"), std::string::npos) << skin.name;
    EXPECT_EQ(skin.styleSheet.find('@'), std::string::npos) << skin.name << ": a placeholder left";
    names.insert(skin.name);
    sheets.insert(skin.styleSheet);
    // Palettes are compared as the written bytes of a skin with empty name and sheet, which gives
    // an ordered key for the set.
    palettes.insert(WriteSkin({"", skin.palette, ""}));
  }
  EXPECT_EQ(names.size(), 33u);
  EXPECT_EQ(sheets.size(), 33u);
  EXPECT_EQ(palettes.size(), 33u);
}

}  // namespace
}  // namespace skin

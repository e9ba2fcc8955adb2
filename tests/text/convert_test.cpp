#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/codepage.h"
#include "text/number.h"

namespace text {
namespace {

// The UTF-8 bytes below are spelled out because this file's literals are compiled as GBK.
const std::string kUtf8Zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
const std::string kUtf8Emoji = "\xF0\x9F\x98\x80";             // not in GBK

TEST(CodePageTest, ConvertsBothWays) {
  const std::string utf8 = "ab " + kUtf8Zhongwen + " cd";
  const std::string gbk = Utf8ToGbk(utf8);
  EXPECT_EQ(gbk, "ab 中文 cd");
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

TEST(CodePageTest, MarksWhatCannotBeConverted) {
  EXPECT_EQ(Utf8ToGbk("a" + kUtf8Emoji + "b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("a\xFF"
                      "b"),
            "a?b");
  EXPECT_EQ(Utf8ToGbk("a\xE4\xB8"), "a?");
  EXPECT_EQ(GbkToUtf8("a\xD6"), "a?");
  EXPECT_EQ(Utf8ToGbk(""), "");
}

TEST(CodePageTest, ConvertsLongTexts) {
  std::string utf8;
  for (int i = 0; i < 5000; ++i)
    utf8 += kUtf8Zhongwen + "x";
  std::string gbk = Utf8ToGbk(utf8);
  EXPECT_EQ(gbk.size(), 5000u * 5u);
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

// Every two-byte code of code page 936 (leads 81-FE, trails 40-7E and 80-FE) is a character;
// a page may hold any of them, and a name cut from it must reach the server unchanged.
TEST(CodePageTest, EveryTwoByteCodeSurvivesARoundTrip) {
  int codes = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = GbkToUtf8(code);
      ASSERT_NE(utf8, "?") << std::hex << lead << trail;
      ASSERT_EQ(Utf8ToGbk(utf8), code) << std::hex << lead << trail;
      ++codes;
    }
  }
  EXPECT_EQ(codes, 126 * 190);
}

TEST(CodePageTest, OpenCodesTakeThePrivateUseCharactersOfCodePage936) {
  struct Case {
    std::string gbk;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"\xAA\xA1", "\xEE\x80\x80"},  // U+E000, the first user-defined code
      {"\xAF\xFE", "\xEE\x88\xB3"},  // U+E233
      {"\xF8\xA1", "\xEE\x88\xB4"},  // U+E234
      {"\xFE\xFE", "\xEE\x93\x85"},  // U+E4C5
      {"\xA1\x40", "\xEE\x93\x86"},  // U+E4C6
      {"\xA1\x80", "\xEE\x94\x85"},  // U+E505: 0x7F is no trail byte
      {"\xA7\xA0", "\xEE\x9D\xA5"},  // U+E765
      {"\xA2\xAB", "\xEE\x9D\xA6"},  // U+E766, the first open place among the defined codes
      {"\xA6\xD9", "\xEE\x9E\x8D"},  // U+E78D
      {"\xFE\x50", "\xEE\xA0\x95"},  // U+E815
      {"\xFE\xA0", "\xEE\xA1\xA4"},  // U+E864, the last
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbkToUtf8("a" + c.gbk + "b"), "a" + c.utf8 + "b");
    EXPECT_EQ(Utf8ToGbk("a" + c.utf8 + "b"), "a" + c.gbk + "b");
  }
  // The private-use characters after the last one have no code.
  EXPECT_EQ(Utf8ToGbk("\xEE\xA1\xA5"), "?");
  EXPECT_EQ(Utf8ToGbk("\xEF\xA3\xBF"), "?");
}

TEST(NumberTest, WritesPlainDecimal) {
  struct Case {
    double value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "0"},
      {3, "3"},
      {-42, "-42"},
      {0.1 + 0.2, "0.3"},
      {2.5, "2.5"},
      {1.0 / 3, "0.3333333333333"},
      {1e15, "1000000000000000"},
      {1.5e-7, "0.00000015"},
      {123456.789, "123456.789"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
  EXPECT_EQ(NumberToText(1234567890123LL), "1234567890123");
}

TEST(NumberTest, RoundsHalvesAwayFromZero) {
  EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 3);
  EXPECT_DOUBLE_EQ(RoundTo(1.005, 2), 1.01);  // 100.49999... is lifted by the nudge
  EXPECT_DOUBLE_EQ(RoundTo(-2.5, 0), -2);     // the nudge is added, not moved away from zero
  EXPECT_DOUBLE_EQ(RoundTo(3.14159, 3), 3.142);
  EXPECT_DOUBLE_EQ(RoundTo(7, 0), 7);
}

}  // namespace
}  // namespace text

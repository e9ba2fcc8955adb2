/*
 * Tests for reading the update announcement and its download link. TextAfter cuts the text between
 * markers, and ReadAnnouncement pulls four values from a page shaped by Page. IsNewerAnnouncement
 * and IsInstallableFileName decide whether to act on them. DownloadLinkFromPage unescapes the
 * dlink of a download page, and ExtractDownloadLink runs it on a page fetched through a
 * net::PageFetch, here faked.
 */
#include "update/announcement.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "update/download_link.h"

namespace update {
namespace {

struct TextAfterCase {
  std::string name;
  std::string text;
  std::string left;
  std::string right;
  std::string expected;
};

// Unlike TextBetween's three-argument form, TextAfter matches case exactly. The right marker is
// searched only after the first left one, so a right marker right after it gives an empty result,
// even when another follows.
TEST(TextAfterTest, CutsBetweenTheMarkers) {
  const std::vector<TextAfterCase> cases = {
      {"plain", "a<b>x</b>c", "<b>", "</b>", "x"},
      {"first left, next right", "<b>1</b><b>2</b>", "<b>", "</b>", "1"},
      {"right before the left is not taken", "</b><b>x</b>", "<b>", "</b>", "x"},
      {"left missing", "abc</b>", "<b>", "</b>", ""},
      {"right missing", "<b>abc", "<b>", "</b>", ""},
      {"right directly after left", "<b></b>x</b>", "<b>", "</b>", ""},
      {"exact case", "<B>x</B>", "<b>", "</b>", ""},
      {"Chinese markers", "最新版本：1.5</p>", "最新版本：", "</p>", "1.5"},
      // "\xD6[" is one character: its trail byte is no marker.
      {"trail byte is not a marker", "\xD6[x][y]", "[", "]", "y"},
      {"empty text", "", "<b>", "</b>", ""},
  };
  for (const TextAfterCase& c : cases) {
    EXPECT_EQ(TextAfter(c.text, c.left, c.right), c.expected) << c.name;
  }
}

// Builds the announcement page's layout. History lines are separated by "</p><p>" between
// "更新历史：</p><p>" and "更新历史结束", and the download address sits in an href attribute.
std::string Page(const std::string& version, const std::string& history, const std::string& address,
                 const std::string& fileName) {
  return "<html><body><div class=\"post\"><p>公告</p><p>最新版本：" + version +
         "</p><p>更新历史：</p><p>" + history +
         "</p><p>更新历史结束</p><p>新版本下载地址：<a href=\"" + address +
         "\" target=\"_blank\">下载</a></p><p>新版本文件名：" + fileName +
         "</p></div></body></html>";
}

// Checks that each "</p><p>" inside the history becomes "\r\n" and that "&amp;" in the address
// becomes "&".
TEST(ReadAnnouncementTest, ReadsTheFourValues) {
  const Announcement read =
      ReadAnnouncement(Page("1.5", "修正播放</p><p>新增皮肤</p><p>加快搜索",
                            "http://pan.example/share?uk=1&amp;shareid=2&amp;x=3", "qinghe1.5"));
  EXPECT_EQ(read.version, "1.5");
  EXPECT_EQ(read.history, "修正播放\r\n新增皮肤\r\n加快搜索");
  EXPECT_EQ(read.pageAddress, "http://pan.example/share?uk=1&shareid=2&x=3");
  EXPECT_EQ(read.fileName, "qinghe1.5");
}

// A page without the markers yields four empty values. A one-line history comes back unchanged,
// and an empty one comes back empty.
TEST(ReadAnnouncementTest, MissingPiecesAreEmpty) {
  const Announcement none = ReadAnnouncement("<html>an error page</html>");
  EXPECT_EQ(none.version, "");
  EXPECT_EQ(none.history, "");
  EXPECT_EQ(none.pageAddress, "");
  EXPECT_EQ(none.fileName, "");

  const Announcement oneLine = ReadAnnouncement(Page("1.5", "只有一行", "http://a/b", "q"));
  EXPECT_EQ(oneLine.history, "只有一行");
  EXPECT_EQ(ReadAnnouncement(Page("1.5", "", "http://a/b", "q")).history, "");
}

// Only an empty text and exactly "1.4修复版" count as not newer. Any other text is newer, including
// "1.3" and copies with extra spaces or a line break, so the comparison is by text and not by
// version order.
TEST(IsNewerAnnouncementTest, AnyOtherTextIsNewer) {
  const std::map<std::string, bool> cases = {
      {"", false},          {"1.4修复版", false},    {"1.4修复版 ", true},
      {" 1.4修复版", true}, {"1.4修复版\r\n", true}, {"1.4", true},
      {"1.3", true},        {"1.5", true},           {"1.4修复版本", true},
  };
  for (const auto& [version, newer] : cases) {
    EXPECT_EQ(IsNewerAnnouncement(version), newer) << "\"" << version << "\"";
  }
}

// The cases reject empty names, "." and "..", any slash, NUL, CR and DEL, and " .sh" with its
// leading space. They also reject "SkinH_EL.dll" and the program name followed by ".old" or
// ".part", while "qinghe.old.part" passes.
TEST(IsInstallableFileNameTest, OnlyPlainNamesInTheProgramsDirectory) {
  const std::map<std::string, bool> cases = {
      {"qinghe", true},
      {"qinghe1.5", true},
      {"青禾 1.5", true},
      {".hidden", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/usr/bin/x", false},
      {"../qinghe", false},
      {"x/", false},
      {" .sh", false},
      {".sh", true},
      {std::string("a\0b", 3), false},
      {"a\rb", false},
      {"a\x7f", false},
      {"SkinH_EL.dll", false},
      {"qinghe.old", false},
      {"qinghe.part", false},
      {"qinghe.old.part", true},
  };
  for (const auto& [name, installable] : cases) {
    EXPECT_EQ(IsInstallableFileName(name, "qinghe"), installable) << "\"" << name << "\"";
  }
}

struct DlinkCase {
  std::string name;
  std::string page;
  std::string expected;
};

// The value lies after dlink\":\" and runs up to the next \". A missing marker, a missing closing
// \" or an empty value gives "".
TEST(DownloadLinkFromPageTest, UnescapesTheDlink) {
  const std::vector<DlinkCase> cases = {
      {"the download page's form",
       R"(<script>var data = "{\"server\":1,\"dlink\":\"http:\\/\\/127.0.0.1:8080\\/update\\/qinghe\",\"size\":9}";</script>)",
       "http://127.0.0.1:8080/update/qinghe"},
      {"https and a query",
       R"("{\"dlink\":\"https:\\/\\/d.pan.example\\/file\\/a?fid=1&sign=x%2Fy\"}")",
       "https://d.pan.example/file/a?fid=1&sign=x%2Fy"},
      {"no dlink", R"("{\"link\":\"http:\\/\\/a\\/b\"}")", ""},
      {"dlink without its closing quote", R"("{\"dlink\":\"http:\\/\\/a)", ""},
      {"empty dlink", R"("{\"dlink\":\"\"}")", ""},
      {"an address without scheme keeps its slashes plain", R"(dlink\":\"a\\/b\\/c\")", "a/b/c"},
      {"a replacement that leaves another escaped slash", R"(dlink\":\"a\\\\/b\")", "a/b"},
  };
  for (const DlinkCase& c : cases) {
    EXPECT_EQ(DownloadLinkFromPage(c.page), c.expected) << c.name;
  }
}

// The steps as written: remove the first escaped double slash's middle, replace the first
// escaped slash until none is left, then every pair of backslashes.
std::string StepByStep(std::string v) {
  if (const std::size_t at = v.find("/\\\\/"); at != std::string::npos) v.erase(at, 4);
  // The search restarts from the beginning after each replacement. In `a\\\\/b`, the first
  // replacement leaves `a\\/b`, and a second one gives `a/b`.
  for (std::size_t at = v.find("\\\\/"); at != std::string::npos; at = v.find("\\\\/")) {
    v.replace(at, 3, "/");
  }
  std::string out;
  // Pairs are taken left to right, so three backslashes become "//" followed by one backslash.
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == '\\') {
      out += "//";
      ++i;
    } else {
      out += v[i];
    }
  }
  return out;
}

TEST(DownloadLinkFromPageTest, AgreesWithTheStepsOnRandomSlashes) {
  std::mt19937 random(11);
  // The backslash appears twice in the alphabet, so random values hold twice as many backslashes
  // as each other character.
  const std::string alphabet = "\\\\/a:";
  for (int round = 0; round < 5000; ++round) {
    std::string v;
    const int length = static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k)
      v += alphabet[random() % alphabet.size()];
    // The dlink's closing marker is a backslash and a quote; the value holds no quote.
    const std::string page = "x dlink\\\":\\\"" + v + "\\\"}";
    // Cutting the value with TextAfter and the same markers means the comparison tests only the
    // unescaping.
    const std::string value = TextAfter(page, "dlink\\\":\\\"", "\\\"");
    EXPECT_EQ(DownloadLinkFromPage(page), StepByStep(value)) << v;
  }
}

// Returns the stored page for a URL, or an empty string if none is stored, and records every URL
// it is asked for, in order.
class FakeFetch : public net::PageFetch {
 public:
  std::string Fetch(std::string_view url) override {
    asked.emplace_back(url);
    auto found = pages.find(std::string(url));
    return found == pages.end() ? std::string() : found->second;
  }
  std::map<std::string, std::string> pages;
  std::vector<std::string> asked;
};

// The page goes on past its dlink with a zero byte and "tail", and the link is still read. The
// asked list shows one fetch per call, with the query and its '&' passed through unchanged.
TEST(ExtractDownloadLinkTest, FetchesThePageAndReadsItsDlink) {
  FakeFetch fetch;
  fetch.pages["http://pan/s?a=1&b=2"] =
      std::string(R"(x"{\"dlink\":\"http:\\/\\/h\\/f\"}")") + std::string("\0tail", 5);
  EXPECT_EQ(ExtractDownloadLink(fetch, "http://pan/s?a=1&b=2"), "http://h/f");
  EXPECT_EQ(ExtractDownloadLink(fetch, "http://pan/missing"), "");
  EXPECT_EQ(fetch.asked, (std::vector<std::string>{"http://pan/s?a=1&b=2", "http://pan/missing"}));
}

// The zero byte comes before the dlink, so reading stops before the marker and the result is "".
TEST(ExtractDownloadLinkTest, StopsAtTheFirstZeroByte) {
  FakeFetch fetch;
  fetch.pages["p"] = std::string("x\0", 2) + R"("{\"dlink\":\"http:\\/\\/h\\/f\"}")";
  EXPECT_EQ(ExtractDownloadLink(fetch, "p"), "");
}

}  // namespace
}  // namespace update

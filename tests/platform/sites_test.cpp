/*
 * Checks the sites configuration. ParseSites turns key=value text into a Sites value that starts
 * from BuiltInSites, or into a SitesError whose message names the line at fault. Addresses must be
 * http or https with a valid host. Text must be UTF-8 and is stored as GBK. LoadSitesFile reads
 * only regular files up to kMaxSitesFileBytes, and QuoteForMessage cuts quoted text short and
 * replaces control bytes and invalid bytes in messages. WriteSites produces text that ParseSites
 * reads back unchanged.
 */
#include "platform/sites.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

TEST(SitesTest, FileReplacesTheGivenAddresses) {
  // Comment lines, blank lines, spaces around "=" and CRLF line endings are all accepted.
  auto result = ParseSites(
      "# demo\n"
      "CorePageAddress3 = http://127.0.0.1:8080/?zsb\r\n"
      "\n"
      "ForumBase=http://127.0.0.1:8080/bbs/\n");
  ASSERT_TRUE(std::holds_alternative<Sites>(result));
  const Sites& sites = std::get<Sites>(result);
  // Key numbers count from 1: CorePageAddress3 sets index 2.
  EXPECT_EQ(sites.corePageAddress[2], "http://127.0.0.1:8080/?zsb");
  EXPECT_EQ(sites.forumBase, "http://127.0.0.1:8080/bbs/");
  // Keys the file leaves out keep their built-in values.
  EXPECT_EQ(sites.corePageAddress[0], BuiltInSites().corePageAddress[0]);
}

TEST(SitesTest, BadFilesAreErrors) {
  for (const char* bad :
       {"CorePageAddress6=http://x/\n", "Nonsense=1\n", "ForumBase\n", "ForumBase=\n"}) {
    auto result = ParseSites(bad);
    ASSERT_TRUE(std::holds_alternative<SitesError>(result)) << bad;
    EXPECT_NE(std::get<SitesError>(result).message.find("line 1"), std::string::npos);
  }
  // A missing file is an error, not a silent fallback to the built-in sites.
  EXPECT_TRUE(std::holds_alternative<SitesError>(LoadSitesFile("/nonexistent/sites.conf")));
}

// An empty result means the text was accepted.
std::string ErrorOf(std::string_view fileText) {
  auto result = ParseSites(fileText);
  const auto* error = std::get_if<SitesError>(&result);
  return error != nullptr ? error->message : std::string();
}

TEST(SitesTest, AddressesMustBeWebAddressesWithAHost) {
  struct Case {
    std::string value;
    bool accepted;
  };
  // A scheme in capitals, user info and a bracketed IPv6 host pass. An empty host, a port of 0,
  // 65536 or with letters, a space, a control byte, a missing scheme, another scheme or an
  // unclosed bracket each fail.
  const Case cases[] = {
      {"http://127.0.0.1:8080/?zsb", true},
      {"HTTPS://example.org", true},
      {"http://user@example.org:1/x", true},
      {"http://[::1]:8080/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org/", false},
      {"http://", false},
      {"http:///path", false},
      {"http://:80/", false},
      {"http://host:0/", false},
      {"http://host:65536/", false},
      {"http://host:8a/", false},
      {"http://ho st/", false},
      {"http://host/\x01", false},
      {"example.org", false},
      {"http://[::1/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string error = ErrorOf("ForumBase=" + c.value + "\n");
    EXPECT_EQ(error.empty(), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_EQ(error.rfind("line 1: ForumBase is no http or https address", 0), 0u);
    }
  }
}

TEST(SitesTest, TextMustBeUtf8InCharactersGbkHas) {
  // A byte-order mark at the start is skipped; inside a line it is no key.
  auto withMark = ParseSites(
      "\xEF\xBB\xBF"
      "ForumBase=http://127.0.0.1:1/\n");
  // A byte-order mark at the very start is dropped before the key is read.
  ASSERT_TRUE(std::holds_alternative<Sites>(withMark));
  EXPECT_EQ(std::get<Sites>(withMark).forumBase, "http://127.0.0.1:1/");
  // The value is GBK in the result.
  auto chinese = ParseSites("ForumBase=http://127.0.0.1:1/\xE8\xAE\xBA\xE5\x9D\x9B/\n");
  ASSERT_TRUE(std::holds_alternative<Sites>(chinese));
  EXPECT_EQ(std::get<Sites>(chinese).forumBase, "http://127.0.0.1:1/\xC2\xDB\xCC\xB3/");

  EXPECT_EQ(ErrorOf("# comment\nForumBase=http://127.0.0.1:1/\xC2\xDB\n"),
            "line 2: not UTF-8 text");
  EXPECT_EQ(ErrorOf("# \xFF\n"), "line 1: not UTF-8 text");
  EXPECT_EQ(ErrorOf("ForumBase=http://a/\xC0\xAF\n"), "line 1: not UTF-8 text");  // overlong "/"
  EXPECT_EQ(ErrorOf("ForumBase=http://a/\xED\xA0\x80\n"), "line 1: not UTF-8 text");  // surrogate
  EXPECT_EQ(ErrorOf("\n\n\xEF\xBB\xBF"
                    "ForumBase=http://a/\n")
                .rfind("line 3: unknown key", 0),
            0u);
  // U+1F600 is valid UTF-8 that GBK lacks; it must not become a "?" in the address.
  EXPECT_EQ(ErrorOf("ForumBase=http://a/\xF0\x9F\x98\x80\n").rfind("line 1: ForumBase holds", 0),
            0u);
}

TEST(SitesTest, MessagesQuoteLittleAndNoControlCharacters) {
  // The 500-byte key is quoted as its first 200 bytes plus "...", so the escape sequence after
  // them never reaches the message.
  const std::string error = ErrorOf(std::string(500, 'k') + "\x1b[31m=x\n");
  EXPECT_EQ(error, "line 1: unknown key \"" + std::string(200, 'k') + "...\"");
  // The escape byte and DEL each become "?".
  EXPECT_EQ(ErrorOf("K\x1b[2J\x7f=x\n"), "line 1: unknown key \"K?[2J?\"");
  // A complete UTF-8 sequence is kept, while a stray 0xFF byte becomes "?".
  EXPECT_EQ(QuoteForMessage("\xE9\x9D\x92\xFF"), "\"\xE9\x9D\x92?\"");
  // Exactly 200 bytes fit without the "..." ending.
  EXPECT_EQ(QuoteForMessage(std::string(200, 'a')), "\"" + std::string(200, 'a') + "\"");
}

// Each test gets its own mkdtemp directory, which TearDown removes with everything in it.
class SitesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sites-test.XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = directory_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  std::string ErrorOfFile(const std::filesystem::path& file) {
    auto result = LoadSitesFile(file);
    const auto* error = std::get_if<SitesError>(&result);
    return error != nullptr ? error->message : std::string();
  }
  std::filesystem::path directory_;
};

TEST_F(SitesFileTest, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
  const std::string line = "ForumBase=http://127.0.0.1:1/\n";
  std::string big = line;
  // Padding lines are added until the text is at least one byte past the limit.
  while (big.size() <= kMaxSitesFileBytes)
    big += "# padding padding padding padding padding padding padding padding padding\n";
  const std::filesystem::path fifo = directory_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::filesystem::path file;
    std::string error;  // the end of the message; empty when the file is taken
  };
  // A directory, a FIFO, a missing path and an empty path are each refused with their own ending.
  // The missing file's ending is the system's error text.
  const Case cases[] = {
      {Write("good.conf", line), ""},
      {Write("bom.conf", "\xEF\xBB\xBF" + line), ""},
      {Write("empty.conf", ""), ""},
      {Write("just-fits.conf",
             line + std::string(kMaxSitesFileBytes - line.size() - 1, '#') + "\n"),
       ""},
      {Write("big.conf", big), "it is larger than 1 MB"},
      {directory_, "it is a directory"},
      {fifo, "it is not a regular file"},
      {directory_ / "missing", "No such file or directory"},
      {"", "no sites file named"},
      {Write("bad.conf", "ForumBase=javascript:alert(1)\n"), "javascript:alert(1)\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.native());
    const std::string error = ErrorOfFile(c.file);
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      ASSERT_GE(error.size(), c.error.size()) << error;
      // Only the end of each message is compared, because the message begins with the file's name,
      // which varies from run to run.
      EXPECT_EQ(error.substr(error.size() - c.error.size()), c.error);
    }
  }
}

TEST_F(SitesFileTest, TheFileNameIsQuotedWithoutControlCharacters) {
  // The file name holds an escape and a bell. The quoted name in the message must show them as
  // "?".
  const std::filesystem::path file = Write("a\x1b]0;title\x07.conf", "Nonsense=1\n");
  const std::string error = ErrorOfFile(file);
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  EXPECT_NE(error.find("a?]0;title?.conf\": line 1: unknown key"), std::string::npos) << error;
}

TEST(SitesTest, WrittenFileReadsBack) {
  Sites sites = BuiltInSites();
  sites.catalogueBase = "http://127.0.0.1:1";
  // Parsing what WriteSites produced and writing it out again must give identical text, so the
  // writer and the parser agree on the format.
  auto result = ParseSites(WriteSites(sites));
  ASSERT_TRUE(std::holds_alternative<Sites>(result));
  EXPECT_EQ(std::get<Sites>(result).catalogueBase, "http://127.0.0.1:1");
  EXPECT_EQ(WriteSites(std::get<Sites>(result)), WriteSites(sites));
}

}  // namespace
}  // namespace platform

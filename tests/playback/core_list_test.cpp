// The core list file: which files are taken and which are refused (and why), the address
// templates, and the store that keeps a refused file until a new list replaces it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "playback/core_list.h"
#include "playback/core_store.h"
#include "playback/core_template.h"
#include "text/codepage.h"

namespace playback {
namespace {

// This file is compiled as GBK; the files the program reads are UTF-8.
std::string U(const std::string& gbk) {
  // Only the non-ASCII bytes change here; ASCII text such as JSON punctuation keeps its bytes, so
  // positions reported in parse errors for ASCII-only lines stay the same as in the literal.
  return text::GbkToUtf8(gbk);
}

// Wraps comma-joined core objects in the only top-level shape the parser accepts, then converts to
// UTF-8; List("") yields a valid file with an empty list. The "not UTF-8" case builds its bytes
// without this helper so that they reach the parser unconverted.
std::string List(const std::string& cores) {
  return U("{\"cores\": [" + cores + "]}");
}

// Holds only the required form fields; it must parse to exactly FormCore(), so the scroll values,
// the scrollbar flag and the start flag all take their defaults when absent.
const std::string kForm =
    R"({"kind": "form", "caption": "本地播放", "page": "http://127.0.0.1:8080/p.html",
        "input": "url", "playLink": "btn"})";
// Parses to exactly AddressCore().
const std::string kAddress =
    R"({"kind": "address", "caption": "解析", "template": "https://jx.example/?url={url}"})";

// Never sets kind, yet must equal a core parsed from "kind": "form", so a default-constructed
// PlayerCore has to be of kind kForm.
PlayerCore FormCore() {
  PlayerCore core;
  core.caption = "本地播放";
  core.pageAddress = "http://127.0.0.1:8080/p.html";
  core.inputName = "url";
  core.playLinkName = "btn";
  return core;
}

// Unlike FormCore, the kind must be set here because the default is the form kind.
PlayerCore AddressCore() {
  PlayerCore core;
  core.kind = CoreKind::kAddress;
  core.caption = "解析";
  core.addressTemplate = "https://jx.example/?url={url}";
  return core;
}

// Joins count copies of kAddress with commas and none before the first; 100 copies are accepted
// and 101 refused, which brackets the limit on the number of cores.
std::string ManyCores(int count) {
  std::string cores;
  for (int k = 0; k < count; ++k)
    cores += (k > 0 ? "," : "") + kAddress;
  return cores;
}

// Each case pairs the file's bytes with the expected cores and start index, and then checks that
// writing the parsed list and parsing it again gives the same list.
TEST(CoreListTest, GoodFilesGiveTheirCores) {
  PlayerCore full = FormCore();
  full.hidesScrollbarsBeforeScroll = true;
  full.scrollX = 0;
  full.scrollY = 100000;
  PlayerCore raw = AddressCore();
  raw.caption = "原样";
  raw.addressTemplate = "HTTPS://user@jx.example:8443/play/{raw}#top";
  struct Case {
    const char* name;
    std::string file;
    std::vector<PlayerCore> cores;
    // Empty means no core is marked to be chosen at start; the "start core" case expects index 1
    // because the second object carries "start": true.
    std::optional<std::size_t> start;
  } cases[] = {
      {"empty list", List(""), {}, {}},
      {"white space and a line break at the end", U("\n {\"cores\" :[ ]}\n"), {}, {}},
      {"form core with the default scroll", List(kForm), {FormCore()}, {}},
      {"form core with every field",
       List(R"({"kind": "form", "caption": "本地播放", "page": "http://127.0.0.1:8080/p.html",
               "input": "url", "playLink": "btn", "hideScrollbarsBeforeScroll": true,
               "scrollX": 0, "scrollY": 100000, "start": false})"),
       {full},
       {}},
      {"address cores of both placeholders",
       List(kAddress + R"(, {"kind": "address", "caption": "原样",
               "template": "HTTPS://user@jx.example:8443/play/{raw}#top"})"),
       {AddressCore(), raw},
       {}},
      {"start core",
       List(kAddress + "," + R"({"kind": "form", "caption": "本地播放",
               "page": "http://127.0.0.1:8080/p.html", "input": "url", "playLink": "btn",
               "start": true})"),
       {AddressCore(), FormCore()},
       1},
      {"a hundred cores", List(ManyCores(100)), std::vector<PlayerCore>(100, AddressCore()), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is a variant holding either the list or the first problem found.
    const auto parsed = ParseCoreList(c.file);
    // DescribeProblem gives GBK text, so it is converted before gtest prints it on failure.
    ASSERT_TRUE(std::holds_alternative<UserCores>(parsed))
        << text::GbkToUtf8(DescribeProblem(std::get<CoreProblem>(parsed)));
    const UserCores& list = std::get<UserCores>(parsed);
    EXPECT_EQ(list.cores, c.cores);
    EXPECT_EQ(list.startCore, c.start);
    // What the program writes, it reads back the same.
    const auto again = ParseCoreList(WriteCoreList(list));
    // Asserted before std::get, which would throw if the variant held a problem instead.
    ASSERT_TRUE(std::holds_alternative<UserCores>(again));
    EXPECT_EQ(std::get<UserCores>(again), list);
  }
}

// Each message gives where and why; a core's position is counted from 1, as is the line and byte
// of a JSON error. In "cut short", the second line is 11 bytes long, so byte 12 is just past the
// end, where more input was expected.
TEST(CoreListTest, BadFilesAreRefusedWithWhereAndWhy) {
  // One character over the 40 allowed for a caption.
  const std::string longCaption(41, 'c');
  const std::string longAddress = "http://a.example/" + std::string(1984, 'x');
  struct Case {
    const char* name;
    std::string file;
    // Held in GBK because DescribeProblem returns GBK; both sides are converted to UTF-8 below so
    // that a mismatch prints readably.
    std::string message;  // GBK
  } cases[] = {
      {"cut short", U("{\"cores\": [\n  {\"kind\": "),
       "不是正确的 JSON 文本（第2行第12个字节附近）"},
      {"not UTF-8", "{\"cores\": [{\"kind\": \"form\", \"caption\": \"\xB1\xBE\"}]}",
       "不是正确的 JSON 文本（第1行第41个字节附近）"},
      {"empty file", "", "不是正确的 JSON 文本（第1行第1个字节附近）"},
      // The parser throws another kind of error for these (once a crash at start).
      {"number beyond a double", List(R"({"kind": "form", "caption": "x", "scrollX": 9e999})"),
       "含有超出范围的数字"},
      {"a list at the top", U("[]"), "最外层必须是只含有 \"cores\" 列表的对象"},
      {"another key at the top", U("{\"cores\": [], \"colour\": 1}"),
       "最外层必须是只含有 \"cores\" 列表的对象"},
      {"cores not a list", U("{\"cores\": {}}"), "最外层必须是只含有 \"cores\" 列表的对象"},
      {"core not an object", List(kForm + ", 7"), "第2个核心：必须是一个对象"},
      {"no kind", List(R"({"caption": "x"})"), "第1个核心：缺少字段“kind”"},
      {"unknown kind", List(R"({"kind": "video", "caption": "x"})"),
       "第1个核心的“类型”：必须是 \"form\" 或 \"address\""},
      {"unknown field", List(kAddress + R"(, {"kind": "form", "colour": "red"})"),
       "第2个核心：含有未知的字段“colour”"},
      {"a form field in an address core",
       List(R"({"kind": "address", "caption": "x", "template": "http://a/{url}", "input": "u"})"),
       "第1个核心：含有未知的字段“input”"},
      {"caption not text",
       List(R"({"kind": "address", "caption": 3, "template": "http://a/{url}"})"),
       "第1个核心的“名称”：必须是文字"},
      {"caption empty",
       List(R"({"kind": "address", "caption": " 　", "template": "http://a/{url}"})"),
       "第1个核心的“名称”：不能为空"},
      {"caption too long",
       List(R"({"kind": "address", "caption": ")" + longCaption +
            R"(", "template": "http://a/{url}"})"),
       "第1个核心的“名称”：太长（最多40个字符）"},
      {"caption with a line break",
       List(R"({"kind": "address", "caption": "a\nb", "template": "http://a/{url}"})"),
       "第1个核心的“名称”：不能含有控制字符"},
      {"caption GBK cannot hold",
       List(R"({"kind": "address", "caption": "\ud83c\udfac", "template": "http://a/{url}"})"),
       "第1个核心的“名称”：含有无法显示的字符"},
      {"javascript page", List(R"j({"kind": "form", "caption": "x", "page": "javascript:alert(1)",
           "input": "u", "playLink": "p"})j"),
       "第1个核心的“页面地址”：必须是带主机名的 http 或 https 地址"},
      {"file page", List(R"({"kind": "form", "caption": "x", "page": "file:///etc/passwd",
           "input": "u", "playLink": "p"})"),
       "第1个核心的“页面地址”：必须是带主机名的 http 或 https 地址"},
      {"page without host", List(R"({"kind": "form", "caption": "x", "page": "http:///p.html",
           "input": "u", "playLink": "p"})"),
       "第1个核心的“页面地址”：必须是带主机名的 http 或 https 地址"},
      {"page with a blank", List(R"({"kind": "form", "caption": "x", "page": "http://a b/",
           "input": "u", "playLink": "p"})"),
       "第1个核心的“页面地址”：不能含有空白或控制字符"},
      {"page too long",
       List(R"({"kind": "form", "caption": "x", "page": ")" + longAddress +
            R"(", "input": "u", "playLink": "p"})"),
       "第1个核心的“页面地址”：太长（最多2000个字符）"},
      {"empty input", List(R"({"kind": "form", "caption": "x", "page": "http://a/",
           "input": "", "playLink": "p"})"),
       "第1个核心的“输入框名称”：不能为空"},
      {"no play link", List(R"({"kind": "form", "caption": "x", "page": "http://a/",
           "input": "u"})"),
       "第1个核心的“播放链接名称”：不能为空"},
      {"scroll below zero", List(R"({"kind": "form", "caption": "x", "page": "http://a/",
           "input": "u", "playLink": "p", "scrollX": -1})"),
       "第1个核心的“水平滚动”：必须是 0 到 100000 之间的整数"},
      {"scroll too far", List(R"({"kind": "form", "caption": "x", "page": "http://a/",
           "input": "u", "playLink": "p", "scrollY": 100001})"),
       "第1个核心的“垂直滚动”：必须是 0 到 100000 之间的整数"},
      {"scroll not whole", List(R"({"kind": "form", "caption": "x", "page": "http://a/",
           "input": "u", "playLink": "p", "scrollY": 1.5})"),
       "第1个核心的“垂直滚动”：必须是 0 到 100000 之间的整数"},
      {"flag as text", List(R"({"kind": "form", "caption": "x", "page": "http://a/",
           "input": "u", "playLink": "p", "hideScrollbarsBeforeScroll": "yes"})"),
       "第1个核心的“滚动前隐藏滚动条”：必须是 true 或 false"},
      {"template without placeholder",
       List(R"j({"kind": "address", "caption": "x", "template": "http://a/?url=(url)"})j"),
       "第1个核心的“地址模板”：必须含有 {url} 或 {raw}"},
      {"template that gives the host to the link",
       List(R"({"kind": "address", "caption": "x", "template": "http://{raw}"})"),
       "第1个核心的“地址模板”：必须是带主机名的 http 或 https 地址"},
      {"javascript template",
       List(R"j({"kind": "address", "caption": "x", "template": "javascript:play('{url}')"})j"),
       "第1个核心的“地址模板”：必须是带主机名的 http 或 https 地址"},
      {"two start cores",
       List(R"({"kind": "address", "caption": "x", "template": "http://a/{url}", "start": true},
               {"kind": "address", "caption": "y", "template": "http://a/{url}", "start": true})"),
       "第2个核心：有不止一个核心被选为启动时选用的核心"},
      {"start as text",
       List(R"({"kind": "address", "caption": "x", "template": "http://a/{url}", "start": "1"})"),
       "第1个核心的“启动时选用此核心”：必须是 true 或 false"},
      {"a hundred and one cores", List(ManyCores(101)), "超过了100个核心"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = ParseCoreList(c.file);
    // Asserted first so the std::get below cannot throw on a file that was wrongly accepted.
    ASSERT_TRUE(std::holds_alternative<CoreProblem>(parsed));
    EXPECT_EQ(text::GbkToUtf8(DescribeProblem(std::get<CoreProblem>(parsed))),
              text::GbkToUtf8(c.message));
  }
}

// {url} percent-encodes the whole link, so the space becomes %20 and + becomes %2B while ~ stays
// bare; {raw} inserts the link's bytes unchanged, and every occurrence of a placeholder is filled.
TEST(CoreTemplateTest, TheLinkGoesIntoTheAddress) {
  // The link as the address box holds it: GBK, with reserved characters.
  const std::string link = "http://v.example/电影 1.mp4?a=1&b=2#x+~";
  // The expected results show that only exact, lower-case, complete placeholders are replaced:
  // "{URL}" and the unclosed "{ur" pass through as they are.
  struct Case {
    const char* addressTemplate;
    std::string filled;
  } cases[] = {
      {"http://p/?url={url}",
       "http://p/?url=http%3A%2F%2Fv.example%2F%E7%94%B5%E5%BD%B1%201.mp4%3Fa%3D1%26b%3D2%23x%2B~"},
      {"http://p/{raw}", "http://p/" + link},
      {"http://p/?a={url}&b={url}",
       "http://p/?a=http%3A%2F%2Fv.example%2F%E7%94%B5%E5%BD%B1%201.mp4%3Fa%3D1%26b%3D2%23x%2B~"
       "&b=http%3A%2F%2Fv.example%2F%E7%94%B5%E5%BD%B1%201.mp4%3Fa%3D1%26b%3D2%23x%2B~"},
      {"http://p/?v={URL}&w={ur", "http://p/?v={URL}&w={ur"},
      // A placeholder's brace as the trail byte of a two-byte character starts none.
      {"http://p/\x81{url}", "http://p/\x81{url}"},
      {"http://p/影{raw}", "http://p/影" + link},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FillAddressTemplate(c.addressTemplate, link), c.filled);
  // An empty link replaces the placeholder with nothing rather than leaving it in place.
  EXPECT_EQ(FillAddressTemplate("http://p/?u={url}", ""), "http://p/?u=");
  // Only letters, digits and "-._~" stay as they are; every other byte, including "%" itself and
  // CR and LF, becomes "%" followed by two upper-case hex digits.
  EXPECT_EQ(PercentEncodeQueryValue("Az09-._~ /?#[]@!$&'()*+,;=%\r\n"),
            "Az09-._~%20%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%25%0D%0A");
}

// ValidateCore returns an empty optional for a valid core; its problem text has no core number in
// front, unlike the text ParseCoreList gives for the same field.
TEST(CoreTemplateTest, ValidCoresOfBothKinds) {
  EXPECT_FALSE(ValidateCore(FormCore()).has_value());
  EXPECT_FALSE(ValidateCore(AddressCore()).has_value());
  PlayerCore bad = FormCore();
  bad.pageAddress = "ftp://a.example/";
  ASSERT_TRUE(ValidateCore(bad).has_value());
  EXPECT_EQ(DescribeProblem(*ValidateCore(bad)), "“页面地址”：必须是带主机名的 http 或 https 地址");
  // An address core needs no page, a form core no template.
  EXPECT_TRUE(IsWebAddressWithHost("https://[::1]:8080/x"));
  // A port with no host before it does not count as having a host, while a bracketed IPv6 host
  // does.
  EXPECT_FALSE(IsWebAddressWithHost("https://:8080/x"));
  // The scheme must be http or https and nothing longer; the upper-case "HTTPS" accepted in the
  // good-files test shows that case does not matter.
  EXPECT_FALSE(IsWebAddressWithHost("httpx://a/"));
}

// Gives each store test its own directory and removes the whole tree when it goes out of scope.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-cores-XXXXXX");
    // path_ is set only when mkdtemp succeeds; mkdtemp replaces the trailing XXXXXX in place,
    // which is why pattern is a mutable string.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Reads the whole file in binary mode, so the bytes compare exactly with what WriteBytes wrote.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, before any store
  // opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file sits two directories below the temporary one; Load must not create them, and the first
// Save has to.
TEST(CoreStoreTest, AMissingFileIsAnEmptyListAndNothingIsWrittenUntilASave) {
  TemporaryDirectory directory;
  const std::filesystem::path file = directory.path() / "config" / "qinghe" / "cores.json";
  CoreStore store(file);
  EXPECT_FALSE(store.Load().has_value());
  EXPECT_TRUE(store.Cores().cores.empty());
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));

  // Aggregate order is the cores, then the index of the start core, here the address core.
  UserCores list{{FormCore(), AddressCore()}, 1};
  ASSERT_FALSE(store.Save(list));
  EXPECT_EQ(store.Cores(), list);
  // With nothing refused, no kept copy of the file appears beside it.
  EXPECT_FALSE(std::filesystem::exists(store.RefusedFile()));
  CoreStore again(file);
  EXPECT_FALSE(again.Load().has_value());
  EXPECT_EQ(again.Cores(), list);
}

TEST(CoreStoreTest, ARefusedFileIsKeptUntouchedAndThenAside) {
  // A JSON text cut short, a core with an unknown field, and a template with a scheme other than
  // http or https: each kind of refusal must be kept aside in the same way.
  const std::string bad[] = {
      U("{\"cores\": [{\"kind\": \"form\", \"caption\": \"x\""),
      List(R"({"kind": "address", "caption": "x", "template": "http://a/{url}", "size": 1})"),
      List(R"({"kind": "address", "caption": "x", "template": "file:///{raw}"})"),
  };
  for (const std::string& bytes : bad) {
    SCOPED_TRACE(bytes);
    TemporaryDirectory directory;
    const std::filesystem::path file = directory.path() / "cores.json";
    WriteBytes(file, bytes);
    CoreStore store(file);
    // An engaged result means the file was refused; the text is GBK, hence the file path is
    // converted before searching for it.
    const std::optional<text::Text> message = store.Load();
    ASSERT_TRUE(message.has_value());
    // The message names the file and says why.
    EXPECT_NE(message->find(text::Utf8ToGbk(file.string())), std::string::npos);
    // The same problem that ReadCoreListFile reports must appear word for word inside the store's
    // message.
    const auto problem = std::get<CoreProblem>(ReadCoreListFile(file));
    EXPECT_NE(message->find(DescribeProblem(problem)), std::string::npos);
    EXPECT_TRUE(store.Cores().cores.empty());
    // Loading never alters a refused file; it stays in place until a save.
    EXPECT_EQ(ReadBytes(file), bytes);

    // The first save after a refusal moves the refused bytes to the file's own name plus ".bad"
    // and writes the new list in its place.
    const std::filesystem::path kept = directory.path() / "cores.json.bad";
    EXPECT_EQ(store.RefusedFile(), kept);
    const UserCores list{{AddressCore()}, {}};
    ASSERT_FALSE(store.Save(list));
    EXPECT_EQ(ReadBytes(kept), bytes);
    EXPECT_EQ(std::get<UserCores>(ReadCoreListFile(file)), list);
    // Only the refused file is kept aside: the next save replaces the good one.
    ASSERT_FALSE(store.Save(UserCores{}));
    EXPECT_EQ(ReadBytes(kept), bytes);
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "cores.json.bad-2"));

    // A file refused again later is kept beside the first one, never over it.
    WriteBytes(file, bytes + " ");
    // A fresh store sees ".bad" already taken, so it keeps the new refusal under ".bad-2".
    CoreStore later(file);
    ASSERT_TRUE(later.Load().has_value());
    ASSERT_FALSE(later.Save(list));
    EXPECT_EQ(ReadBytes(kept), bytes);
    EXPECT_EQ(ReadBytes(directory.path() / "cores.json.bad-2"), bytes + " ");
  }
}

// Leftover temporary files carry the list file's name with a suffix after it; Load deletes those,
// but files whose name starts with another base name stay.
TEST(CoreStoreTest, TemporaryFilesOfKilledSavesGoAtLoad) {
  TemporaryDirectory directory;
  const std::filesystem::path file = directory.path() / "cores.json";
  WriteBytes(directory.path() / "cores.json.a1B2c3", List(kAddress).substr(0, 20));
  WriteBytes(directory.path() / "other.json.a1B2c3", "x");
  CoreStore store(file);
  EXPECT_FALSE(store.Load().has_value());
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "cores.json.a1B2c3"));
  EXPECT_TRUE(std::filesystem::exists(directory.path() / "other.json.a1B2c3"));
}

TEST(CoreStoreTest, AFileThatCannotBeReadIsRefused) {
  TemporaryDirectory directory;
  const std::filesystem::path file = directory.path() / "cores.json";
  // A directory at the file's path makes reading fail, a different refusal from a parse problem.
  std::filesystem::create_directory(file);
  CoreStore store(file);
  const std::optional<text::Text> message = store.Load();
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find("无法读取这个文件"), std::string::npos);
  // Saving cannot put a list in place of a directory; the store says so and keeps its list.
  EXPECT_TRUE(store.Save(UserCores{{AddressCore()}, {}}));
  // After a failed save, the store keeps its earlier empty list rather than the one it could not
  // write.
  EXPECT_TRUE(store.Cores().cores.empty());
  // Unlike a refused file, the directory is not moved aside.
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(CoreStoreTest, AFileTooLargeIsRefused) {
  TemporaryDirectory directory;
  const std::filesystem::path file = directory.path() / "cores.json";
  // The bytes are a valid empty list padded with spaces to kMaxCoreListBytes plus the list's own
  // length, so only the size can cause the refusal.
  WriteBytes(file, List("") + std::string(kMaxCoreListBytes, ' '));
  CoreStore store(file);
  const std::optional<text::Text> message = store.Load();
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find("文件太大"), std::string::npos);
}

}  // namespace
}  // namespace playback

/*
 * Reads, checks and writes the user's list of player cores as JSON. ParseCoreList bounds the size,
 * parses with nlohmann's ordered_json and requires an object whose only member is the "cores"
 * array. ListReader converts each entry's strings to GBK, keeps the first problem and finishes
 * each core with ValidateCore. A problem carries the 1-based core number, the field's label and a
 * reason, which DescribeProblem joins into one message. WriteCoreList turns the cores back into
 * UTF-8 JSON and marks at most one start core.
 */
#include "playback/core_list.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "playback/core_template.h"
#include "text/codepage.h"
#include "text/edit.h"

namespace playback {

// Each field pairs its JSON key with the label that problem messages show.
constinit const CoreField kKindField = {"kind", "类型"};
constinit const CoreField kCaptionField = {"caption", "名称"};
constinit const CoreField kPageField = {"page", "页面地址"};
constinit const CoreField kInputField = {"input", "输入框名称"};
constinit const CoreField kPlayLinkField = {"playLink", "播放链接名称"};
constinit const CoreField kHideBeforeScrollField = {"hideScrollbarsBeforeScroll",
                                                    "滚动前隐藏滚动条"};
constinit const CoreField kScrollXField = {"scrollX", "水平滚动"};
constinit const CoreField kScrollYField = {"scrollY", "垂直滚动"};
constinit const CoreField kTemplateField = {"template", "地址模板"};
constinit const CoreField kStartField = {"start", "启动时选用此核心"};

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kCoresKey = "cores";
constexpr std::string_view kFormKind = "form";
constexpr std::string_view kAddressKind = "address";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr int kJsonIndent = 2;

constexpr std::string_view kEmpty = "不能为空";
constexpr std::string_view kTooLongBefore = "太长（最多";
constexpr std::string_view kTooLongAfter = "个字符）";
constexpr std::string_view kControlBytes = "不能含有控制字符";
constexpr std::string_view kBlanks = "不能含有空白或控制字符";
constexpr std::string_view kNotWebAddress = "必须是带主机名的 http 或 https 地址";
constexpr std::string_view kNoPlaceholder = "必须含有 {url} 或 {raw}";
constexpr std::string_view kScrollRange = "必须是 0 到 100000 之间的整数";
constexpr std::string_view kNotText = "必须是文字";
constexpr std::string_view kNotFlag = "必须是 true 或 false";
constexpr std::string_view kBadKind = "必须是 \"form\" 或 \"address\"";
constexpr std::string_view kNotShowable = "含有无法显示的字符";
constexpr std::string_view kUnknownFieldBefore = "含有未知的字段“";
constexpr std::string_view kUnknownFieldAfter = "”";
constexpr std::string_view kMissingKind = "缺少字段“kind”";
constexpr std::string_view kNotAnObject = "必须是一个对象";
constexpr std::string_view kBadTopLevel = "最外层必须是只含有 \"cores\" 列表的对象";
constexpr std::string_view kTooMany = "超过了100个核心";
constexpr std::string_view kTwoStarts = "有不止一个核心被选为启动时选用的核心";
constexpr std::string_view kNotJsonBefore = "不是正确的 JSON 文本（第";
constexpr std::string_view kNotJsonMiddle = "行第";
constexpr std::string_view kNotJsonAfter = "个字节附近）";
constexpr std::string_view kTooBig = "文件太大";
constexpr std::string_view kNumberOutOfRange = "含有超出范围的数字";
constexpr std::string_view kCoreBefore = "第";
constexpr std::string_view kCoreAfter = "个核心";
constexpr std::string_view kOf = "的";
constexpr std::string_view kColon = "：";

// Characters of a GBK text: a two-byte character counts once.
std::size_t CharacterCount(std::string_view gbk) {
  std::size_t count = 0;
  // A lead byte skips its trail byte, so "ab" plus one two-byte character counts 3. A lead byte at
  // the very end still counts as one character.
  for (std::size_t i = 0; i < gbk.size(); ++i, ++count) {
    if (text::IsLeadByte(static_cast<unsigned char>(gbk[i]))) ++i;
  }
  return count;
}

bool HasByteBelow(std::string_view bytes, unsigned char limit) {
  return std::any_of(bytes.begin(), bytes.end(), [limit](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // 0x7F counts as a control byte too. A limit of ' ' refuses controls only, and '!' refuses the
    // space as well.
    return byte < limit || byte == 0x7F;
  });
}

CoreProblem FieldProblem(const CoreField& field, std::string_view reason) {
  return {0, text::Text(field.label), text::Text(reason)};
}

std::optional<CoreProblem> CheckText(const text::Text& value, const CoreField& field,
                                     std::size_t maxCharacters, unsigned char lowestByte) {
  // The checks run in order: blank-only text, then length in characters, then bytes. Only the
  // first failure is reported.
  if (text::Trim(value).empty()) return FieldProblem(field, kEmpty);
  if (CharacterCount(value) > maxCharacters) {
    return FieldProblem(field, text::Text(kTooLongBefore) + std::to_string(maxCharacters) +
                                   text::Text(kTooLongAfter));
  }
  if (HasByteBelow(value, lowestByte))
    return FieldProblem(field, lowestByte == ' ' ? kControlBytes : kBlanks);
  return std::nullopt;
}

// The host part of an http or https address: between "//" and the first "/", "?" or "#",
// without user information and port.
std::optional<std::string_view> WebAddressAuthority(std::string_view address) {
  std::string_view rest;
  for (const std::string_view scheme : {kHttp, kHttps}) {
    if (address.size() >= scheme.size() &&
        std::equal(scheme.begin(), scheme.end(), address.begin(),
                   [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); }))
      rest = address.substr(scheme.size());
  }
  if (rest.empty()) return std::nullopt;
  return rest.substr(0, rest.find_first_of("/?#"));
}

std::string_view HostOf(std::string_view authority) {
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  // If a '[' host has no ']', find gives npos and npos + 1 wraps to 0, so the host is empty and
  // the caller refuses the address.
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  // Otherwise the host ends at the first ':', so "user@h:80" gives "h".
  return authority.substr(0, authority.find(':'));
}

std::optional<CoreProblem> CheckScroll(int offset, const CoreField& field) {
  if (offset < 0 || offset > kMaxScrollOffset) return FieldProblem(field, kScrollRange);
  return std::nullopt;
}

std::string ToUtf8(std::string_view gbk) {
  return text::GbkToUtf8(gbk);
}

// Whether the UTF-8 text has a GBK spelling that gives it back.
std::optional<text::Text> ToGbk(const std::string& utf8) {
  // Text with characters GBK lacks converts to something else and so yields nullopt.
  text::Text gbk = text::Utf8ToGbk(utf8);
  if (text::GbkToUtf8(gbk) != utf8) return std::nullopt;
  return gbk;
}

// Only the first problem is kept: later Fail calls leave it, so the message names the earliest bad
// field of the core numbered coreNumber.
struct ListReader {
  std::size_t coreNumber = 0;
  std::optional<CoreProblem> problem;

  void Fail(std::string_view field, std::string_view reason) {
    if (!problem) problem = CoreProblem{coreNumber, text::Text(field), text::Text(reason)};
  }

  void ReadText(const Json& item, const CoreField& field, text::Text& out) {
    // On failure `out` keeps its earlier value; the caller stops at the recorded problem.
    if (!item.is_string()) return Fail(field.label, kNotText);
    std::optional<text::Text> gbk = ToGbk(item.get<std::string>());
    if (!gbk) return Fail(field.label, kNotShowable);
    out = std::move(*gbk);
  }

  void ReadFlag(const Json& item, const CoreField& field, bool& out) {
    if (!item.is_boolean()) return Fail(field.label, kNotFlag);
    out = item.get<bool>();
  }

  void ReadOffset(const Json& item, const CoreField& field, int& out) {
    if (!item.is_number_integer()) return Fail(field.label, kScrollRange);
    // The integer is read as long long and range-checked, so a large JSON integer is refused
    // rather than narrowed into int before the check.
    const auto value = item.get<long long>();
    if (value < 0 || value > kMaxScrollOffset) return Fail(field.label, kScrollRange);
    out = static_cast<int>(value);
  }

  // One core; `start` tells whether it is marked as the start core.
  std::optional<PlayerCore> ReadCore(const Json& object, bool& start) {
    if (!object.is_object()) {
      Fail({}, kNotAnObject);
      return std::nullopt;
    }
    // kind is read before the other keys are visited, so the accepted keys depend on it: a form
    // field on an address core counts as an unknown field.
    const auto kind = object.find(std::string(kKindField.key));
    if (kind == object.end()) {
      Fail({}, kMissingKind);
      return std::nullopt;
    }
    PlayerCore core;
    // A kind that is not a string becomes an empty name and is reported as a bad kind.
    const std::string kindName = kind->is_string() ? kind->get<std::string>() : std::string();
    if (kindName == kFormKind) {
      core.kind = CoreKind::kForm;
    } else if (kindName == kAddressKind) {
      core.kind = CoreKind::kAddress;
    } else {
      Fail(kKindField.label, kBadKind);
      return std::nullopt;
    }
    const bool form = core.kind == CoreKind::kForm;
    // Keys are visited in the file's order, which ordered_json keeps, and the loop stops at the
    // first problem.
    for (const auto& [key, value] : object.items()) {
      if (key == kKindField.key) continue;
      if (key == kCaptionField.key) {
        ReadText(value, kCaptionField, core.caption);
      } else if (key == kStartField.key) {
        ReadFlag(value, kStartField, start);
      } else if (form && key == kPageField.key) {
        ReadText(value, kPageField, core.pageAddress);
      } else if (form && key == kInputField.key) {
        ReadText(value, kInputField, core.inputName);
      } else if (form && key == kPlayLinkField.key) {
        ReadText(value, kPlayLinkField, core.playLinkName);
      } else if (form && key == kHideBeforeScrollField.key) {
        ReadFlag(value, kHideBeforeScrollField, core.hidesScrollbarsBeforeScroll);
      } else if (form && key == kScrollXField.key) {
        ReadOffset(value, kScrollXField, core.scrollX);
      } else if (form && key == kScrollYField.key) {
        ReadOffset(value, kScrollYField, core.scrollY);
      } else if (!form && key == kTemplateField.key) {
        ReadText(value, kTemplateField, core.addressTemplate);
      } else {
        // The unknown key is quoted in the message, or shown as '?' when it has no GBK spelling.
        std::optional<text::Text> name = ToGbk(key);
        Fail({}, text::Text(kUnknownFieldBefore) + (name ? *name : text::Text("?")) +
                     text::Text(kUnknownFieldAfter));
      }
      if (problem) return std::nullopt;
    }
    // Fields left out keep their defaults, and ValidateCore then catches any that are empty. Its
    // problems carry core 0, which is replaced here with this core's number.
    if (std::optional<CoreProblem> invalid = ValidateCore(core)) {
      invalid->core = coreNumber;
      problem = std::move(invalid);
      return std::nullopt;
    }
    return core;
  }
};

CoreProblem NotJson(std::string_view utf8Json, std::size_t byte) {
  // The parser counts the byte it stopped at from 1.
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, utf8Json.size());
  const std::string_view before = utf8Json.substr(0, end);
  const std::size_t line =
      static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column = end - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return {0,
          {},
          text::Text(kNotJsonBefore) + std::to_string(line) + text::Text(kNotJsonMiddle) +
              std::to_string(column) + text::Text(kNotJsonAfter)};
}

// kind is written first, then caption, then only the kind's own fields. start is written only when
// true, so the output holds no key that ReadCore would call unknown.
Json CoreToJson(const PlayerCore& core, bool start) {
  Json object = Json::object();
  const bool form = core.kind == CoreKind::kForm;
  object[std::string(kKindField.key)] = std::string(form ? kFormKind : kAddressKind);
  object[std::string(kCaptionField.key)] = ToUtf8(core.caption);
  if (form) {
    object[std::string(kPageField.key)] = ToUtf8(core.pageAddress);
    object[std::string(kInputField.key)] = ToUtf8(core.inputName);
    object[std::string(kPlayLinkField.key)] = ToUtf8(core.playLinkName);
    object[std::string(kHideBeforeScrollField.key)] = core.hidesScrollbarsBeforeScroll;
    object[std::string(kScrollXField.key)] = core.scrollX;
    object[std::string(kScrollYField.key)] = core.scrollY;
  } else {
    object[std::string(kTemplateField.key)] = ToUtf8(core.addressTemplate);
  }
  if (start) object[std::string(kStartField.key)] = true;
  return object;
}

}  // namespace

// The message is the core-number phrase, joined by kOf to the field in quotes, then kColon and the
// reason. Each part is left out when absent, so a problem with neither core nor field is the bare
// reason.
text::Text DescribeProblem(const CoreProblem& problem) {
  text::Text out;
  if (problem.core > 0) {
    out = text::Text(kCoreBefore) + std::to_string(problem.core) + text::Text(kCoreAfter);
    if (!problem.field.empty()) out += kOf;
  }
  if (!problem.field.empty()) out += "“" + problem.field + "”";
  if (!out.empty()) out += kColon;
  return out + problem.reason;
}

bool IsWebAddressWithHost(std::string_view address) {
  const std::optional<std::string_view> authority = WebAddressAuthority(address);
  return authority && !HostOf(*authority).empty();
}

// The caption is checked first for both kinds, and each check returns the first problem in field
// order.
std::optional<CoreProblem> ValidateCore(const PlayerCore& core) {
  if (auto problem = CheckText(core.caption, kCaptionField, kMaxCaptionCharacters, ' '))
    return problem;
  if (core.kind == CoreKind::kAddress) {
    const text::Text& pattern = core.addressTemplate;
    if (auto problem = CheckText(pattern, kTemplateField, kMaxAddressCharacters, '!'))
      return problem;
    // The host is the template's own, so that no link can send the page elsewhere.
    const std::optional<std::string_view> authority = WebAddressAuthority(pattern);
    // Braces in the authority are refused, so a placeholder can never fill in the host;
    // placeholders may stand only after it.
    if (!authority || HostOf(*authority).empty() ||
        authority->find_first_of("{}") != std::string_view::npos)
      return FieldProblem(kTemplateField, kNotWebAddress);
    if (pattern.find(kUrlPlaceholder) == text::Text::npos &&
        pattern.find(kRawPlaceholder) == text::Text::npos)
      return FieldProblem(kTemplateField, kNoPlaceholder);
    return std::nullopt;
  }
  // A form core needs a page address with a host, input and play-link names without control bytes,
  // and scroll offsets from 0 to kMaxScrollOffset.
  if (auto problem = CheckText(core.pageAddress, kPageField, kMaxAddressCharacters, '!'))
    return problem;
  if (!IsWebAddressWithHost(core.pageAddress)) return FieldProblem(kPageField, kNotWebAddress);
  if (auto problem = CheckText(core.inputName, kInputField, kMaxNameCharacters, ' '))
    return problem;
  if (auto problem = CheckText(core.playLinkName, kPlayLinkField, kMaxNameCharacters, ' '))
    return problem;
  if (auto problem = CheckScroll(core.scrollX, kScrollXField)) return problem;
  return CheckScroll(core.scrollY, kScrollYField);
}

CoreProblem CoreListTooLarge() {
  return {0, {}, text::Text(kTooBig)};
}

std::variant<UserCores, CoreProblem> ParseCoreList(std::string_view utf8Json) {
  // The size is checked before parsing, so the parser never sees more than kMaxCoreListBytes.
  if (utf8Json.size() > kMaxCoreListBytes) return CoreListTooLarge();
  Json document;
  try {
    document = Json::parse(utf8Json);
  } catch (const Json::parse_error& error) {
    return NotJson(utf8Json, error.byte);
  } catch (const Json::exception&) {
    // The parser throws more than parse errors: a number beyond a double's range, for one.
    return CoreProblem{0, {}, text::Text(kNumberOutOfRange)};
  }
  // cores is end() for a document that is not an object, so the test below never dereferences it.
  const auto cores = document.is_object() ? document.find(std::string(kCoresKey)) : document.end();
  // Requiring size 1 refuses any key besides "cores".
  if (!document.is_object() || document.size() != 1 || cores == document.end() ||
      !cores->is_array())
    return CoreProblem{0, {}, text::Text(kBadTopLevel)};
  // The count limit is checked before any entry is read.
  if (cores->size() > kMaxUserCores) return CoreProblem{0, {}, text::Text(kTooMany)};
  UserCores list;
  ListReader reader;
  for (const Json& object : *cores) {
    // coreNumber is 1-based because it is raised before each core is read.
    ++reader.coreNumber;
    bool start = false;
    std::optional<PlayerCore> core = reader.ReadCore(object, start);
    if (!core) return *reader.problem;
    if (start) {
      // The second core marked as start is the error, and the message gives its own number.
      if (list.startCore) return CoreProblem{reader.coreNumber, {}, text::Text(kTwoStarts)};
      // startCore takes the index the core will have, read before push_back.
      list.startCore = list.cores.size();
    }
    list.cores.push_back(std::move(*core));
  }
  return list;
}

std::string WriteCoreList(const UserCores& list) {
  Json cores = Json::array();
  for (std::size_t i = 0; i < list.cores.size(); ++i)
    cores.push_back(CoreToJson(list.cores[i], list.startCore == i));
  Json document = Json::object();
  document[std::string(kCoresKey)] = std::move(cores);
  // Indent 2 with no ASCII escaping; replace puts U+FFFD in place of invalid UTF-8 instead of
  // throwing. A newline ends the text.
  return document.dump(kJsonIndent, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace playback

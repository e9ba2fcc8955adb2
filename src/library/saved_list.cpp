/*
 * Keeps the saved list's rules apart from any window: reading the record file into rows, writing
 * rows back at close, parsing a typed entry and gating the list on login. LoadSavedList returns
 * the record file's status, which the caller must keep and hand to SaveSavedList at close. That
 * way a file that could not be read at start-up is set aside rather than written over. Every
 * message to the user goes through platform::Dialogs.
 */
#include "library/saved_list.h"

#include "library/record_file.h"
#include "platform/files.h"
#include "text/search.h"

namespace library {
namespace {

constexpr std::string_view kManualPrompt =
    "请手动添加分割线为如泰囧----青禾云点播在线观看国语中字.rmvb";
constexpr std::string_view kBadManualInput = "请输入正确的文本";
constexpr std::string_view kLoginFirst = "请先登录论坛";
// Each followed by the file's path.
constexpr std::string_view kUnreadableRecordFile =
    "播放记录文件无法读取，预存列表从空白开始；该文件保留不动：";
constexpr std::string_view kUnsavedList =
    "预存列表无法保存，本次的预存和播放记录已丢失。无法写入的文件：";

constexpr std::string_view kSeparator = "----";
// The input is framed by these two so that the name and the address are both cut by
// TextBetween: an address holding "地址" is cut there.
constexpr std::string_view kManualNameFrame = "名称";
constexpr std::string_view kManualAddressFrame = "地址";

}  // namespace

RecordFileStatus LoadSavedList(const std::filesystem::path& recordFile,
                               const std::function<void(const SavedEntry&)>& addSavedEntry) {
  const RecordFileContent content = LoadRecordFile(recordFile);
  // Iterating from the end suits a callback that inserts on top: the file's A, B, C are handed
  // over as C, B, A, and the rows then read A, B, C from the top.
  for (auto entry = content.entries.rbegin(); entry != content.entries.rend(); ++entry)
    addSavedEntry(*entry);
  return content.status;
}

void ReportUnreadableRecordFile(const std::filesystem::path& recordFile,
                                platform::Dialogs& dialogs) {
  dialogs.ShowMessage(platform::MessageWithPath(kUnreadableRecordFile, recordFile),
                      platform::kWarningIcon);
}

std::error_code SaveSavedList(const std::filesystem::path& recordFile, bool loggedIn,
                              const std::vector<SavedEntry>& rowsFromTop, RecordFileStatus status) {
  // A logged-out close writes nothing and reports success, so no error message follows.
  if (!loggedIn) return {};
  if (status == RecordFileStatus::kUnreadable) {
    // Nothing to keep and a file that could not be read: the file stays where it is and success is
    // reported.
    if (rowsFromTop.empty()) return {};
    // If the file cannot be set aside, its error is returned and nothing is written, so the
    // unreadable file is never overwritten.
    if (const std::error_code error = platform::SetFileAside(recordFile).error) return error;
  }
  return WriteRecordFile(recordFile, rowsFromTop);
}

void ReportUnsavedList(const std::filesystem::path& recordFile, platform::Dialogs& dialogs) {
  dialogs.ShowMessage(platform::MessageWithPath(kUnsavedList, recordFile), platform::kWarningIcon);
}

std::optional<SavedEntry> ParseManualEntry(std::string_view input) {
  // Both frames give TextBetween an end to cut at: "a----b" becomes "名称a----b地址", from which name
  // a and address b are taken.
  if (text::Find(input, kSeparator) == text::kNotFound) return std::nullopt;
  text::Text framed(kManualNameFrame);
  framed.append(input).append(kManualAddressFrame);
  return SavedEntry{text::TextBetween(framed, kManualNameFrame, kSeparator),
                    text::TextBetween(framed, kSeparator, kManualAddressFrame)};
}

std::optional<SavedEntry> AskManualEntry(platform::Dialogs& dialogs) {
  // Cancelling is not told apart from confirming: the input is then simply empty.
  const text::Text input = dialogs.AskText(kManualPrompt).value_or(text::Text());
  std::optional<SavedEntry> entry = ParseManualEntry(input);
  // An empty input from a cancelled box also lands here and gets the message.
  if (!entry) dialogs.ShowMessage(kBadManualInput, platform::kOkOnly, platform::kDefaultCaption);
  return entry;
}

bool PassSavedListGate(platform::Dialogs& dialogs, bool loggedIn) {
  if (loggedIn) return true;
  dialogs.ShowMessage(kLoginFirst, platform::kInformationIcon, platform::kDefaultCaption);
  return false;
}

std::optional<text::Text> AddressToPlay(const SavedEntry& entry) {
  // A row with an address but an empty name still plays nothing.
  if (entry.name.empty()) return std::nullopt;
  return entry.playAddress;
}

}  // namespace library

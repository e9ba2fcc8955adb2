/*
 * Reads, checks and replaces the user's core list file. ReadCoreListFile leaves the checking of
 * the text to ParseCoreList. CoreStore::Load fills the store and sets the refused flag that Save
 * reads, so a file refused by the last Load is copied aside under the first free ".bad" name
 * before the new list is written over it.
 */
#include "playback/core_store.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "text/codepage.h"

namespace playback {
namespace {

constexpr std::string_view kUnreadable = "无法读取这个文件";
constexpr std::string_view kRefusedBefore = "核心列表文件无法使用：\r\n";
constexpr std::string_view kRefusedAfter =
    "\r\n内置的五个核心照常可用。在你保存新的核心列表之前，这个文件不会被改动；"
    "保存时它会改名为 cores.json.bad 留下。";
constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

std::filesystem::path CoreListPath() {
  return platform::ConfigDirectory() / kCoreListFileName;
}

std::variant<UserCores, CoreProblem> ReadCoreListFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return CoreProblem{0, {}, text::Text(kUnreadable)};
  // The size is checked before the read, so an oversized file is refused without being loaded into
  // memory.
  if (size > kMaxCoreListBytes) return CoreListTooLarge();
  const std::optional<std::string> bytes = platform::ReadWholeFile(file);
  if (!bytes) return CoreProblem{0, {}, text::Text(kUnreadable)};
  return ParseCoreList(*bytes);
}

std::error_code WriteCoreListFile(const std::filesystem::path& file, const UserCores& list) {
  return platform::ReplaceFile(file, WriteCoreList(list), platform::FileAccess::kKeepExisting);
}

text::Text RefusedCoreListMessage(const std::filesystem::path& file, const CoreProblem& problem) {
  return text::Text(kRefusedBefore) + text::Utf8ToGbk(file.string()) + text::Text(kLineBreak) +
         DescribeProblem(problem) + text::Text(kRefusedAfter);
}

std::optional<text::Text> CoreStore::Load() {
  cores_ = {};
  fileRefused_ = false;
  platform::RemoveStaleTemporaries(file_);
  std::error_code error;
  // symlink_status makes a dangling link count as present, so it is refused rather than taken for
  // a missing file; a status that cannot be read counts as missing.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, error))) return std::nullopt;
  std::variant<UserCores, CoreProblem> read = ReadCoreListFile(file_);
  if (auto* list = std::get_if<UserCores>(&read)) {
    cores_ = std::move(*list);
    return std::nullopt;
  }
  fileRefused_ = true;
  return RefusedCoreListMessage(file_, std::get<CoreProblem>(read));
}

std::filesystem::path CoreStore::RefusedFile() const {
  std::filesystem::path refused = file_;
  refused += kRefusedCoreListSuffix;
  // An earlier refused file is the user's too: it is never written over.
  for (int number = 2; platform::FileExists(refused) && number <= kRefusedCoreListNames; ++number) {
    refused = file_;
    refused += std::string(kRefusedCoreListSuffix) + "-" + std::to_string(number);
  }
  // With "cores.json.bad" taken, the names run from "-2" to "-100"; when "-100" is taken too, that
  // taken name comes back and Save fails with file_exists.
  return refused;
}

std::error_code CoreStore::Save(const UserCores& list) {
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  if (error) return error;
  if (fileRefused_) {
    // The refused file is copied aside before anything replaces it.
    if (const std::optional<std::string> old = platform::ReadWholeFile(file_)) {
      const std::filesystem::path refused = RefusedFile();
      if (platform::FileExists(refused)) return std::make_error_code(std::errc::file_exists);
      error = platform::ReplaceFile(refused, *old, platform::FileAccess::kKeepExisting);
      if (error) return error;
    }
  }
  if ((error = WriteCoreListFile(file_, list))) return error;
  // The flag and list change only after the write succeeds, so a failed save leaves the file
  // marked as refused, and the next save copies it aside again.
  fileRefused_ = false;
  cores_ = list;
  return {};
}

}  // namespace playback

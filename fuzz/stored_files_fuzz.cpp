// The record file and the remembered credentials: any file content is read as the plain
// marker rules read it, and what is written is read back as it was whenever the fields hold
// none of the markers. Some inputs also go through real files.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "account/credentials_file.h"
#include "fuzz_support.h"
#include "library/record_file.h"
#include "plain_search.h"

namespace {

using library::SavedEntry;

std::string UntilZero(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

// The record file read with the plain search: entry n runs from "名称：" n to "----" n, its
// address from the first "----" n to "播放地址" n; reading stops at the first missing number.
std::vector<SavedEntry> PlainRecords(const std::string& bytes) {
  const std::string content = UntilZero(bytes);
  std::vector<SavedEntry> entries;
  for (int n = 0;; ++n) {
    const std::string digits = std::to_string(n);
    if (fuzz::PlainFind(content, "名称：" + digits) == -1) return entries;
    entries.push_back({fuzz::PlainBetween(content, "名称：" + digits, "----" + digits),
                       fuzz::PlainBetween(content, "----" + digits, "播放地址" + digits)});
  }
}

// Field texts made of whole characters that form no marker and start no entry number.
std::string CleanField(const std::string& bytes) {
  static constexpr std::string_view kClean[] = {"a",  "Z",    ":",  "/",  ".",   "?",
                                                "&",  "=",    "%",  " ",  "　",  "甲",
                                                "乙", "电影", "称", "码", "\r\n"};
  std::string field;
  for (char c : bytes)
    field += kClean[static_cast<unsigned char>(c) % std::size(kClean)];
  return field;
}

std::vector<SavedEntry> Entries(fuzz::Input& input, bool clean) {
  std::vector<SavedEntry> entries(input.Byte() % 16);
  for (SavedEntry& entry : entries) {
    entry.name = input.Piece(12);
    entry.playAddress = input.Piece(24);
    if (clean) {
      entry.name = CleanField(entry.name);
      entry.playAddress = CleanField(entry.playAddress);
    }
  }
  return entries;
}

const std::filesystem::path& ScratchDirectory() {
  static const std::filesystem::path directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-fuzz.XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return directory;
}

void CheckRecords(fuzz::Input& input, bool clean, bool throughFiles) {
  const std::vector<SavedEntry> entries = Entries(input, clean);
  const std::string written = library::RecordFileText(entries);
  const std::vector<SavedEntry> read = library::ParseRecordFile(written);
  FUZZ_CHECK(read == PlainRecords(written));
  if (clean) FUZZ_CHECK(read == entries);
  if (throughFiles) {
    const std::filesystem::path file = ScratchDirectory() / "records";
    FUZZ_CHECK(!library::WriteRecordFile(file, entries));
    FUZZ_CHECK(library::ReadRecordFile(file) == read);
    FUZZ_CHECK(std::filesystem::exists(file) == !entries.empty());
  }
  const std::string raw = input.Rest().substr(0, 2048);
  FUZZ_CHECK(library::ParseRecordFile(raw) == PlainRecords(raw));
}

void CheckCredentials(fuzz::Input& input, bool clean, bool throughFiles) {
  account::Credentials credentials{input.Piece(24), input.Piece(24)};
  if (clean) {
    credentials.userName = CleanField(credentials.userName);
    credentials.password = CleanField(credentials.password);
  }
  const std::string written = account::CredentialsFileBytes(credentials);
  const account::Credentials read = account::ParseCredentialsFile(written);
  FUZZ_CHECK(read.userName == fuzz::PlainBetween(UntilZero(written), "帐号：", "----"));
  FUZZ_CHECK(read.password == fuzz::PlainBetween(UntilZero(written), "----", "密码"));
  if (clean)
    FUZZ_CHECK(read.userName == credentials.userName && read.password == credentials.password);
  if (throughFiles) {
    FUZZ_CHECK(account::WriteCredentialsFile(ScratchDirectory(), credentials));
    const auto again = account::ReadCredentialsFile(ScratchDirectory());
    FUZZ_CHECK(again && again->userName == read.userName && again->password == read.password);
  }
  const std::string raw = input.Rest().substr(0, 2048);
  const account::Credentials parsed = account::ParseCredentialsFile(raw);
  FUZZ_CHECK(parsed.userName == fuzz::PlainBetween(UntilZero(raw), "帐号：", "----"));
  FUZZ_CHECK(parsed.password == fuzz::PlainBetween(UntilZero(raw), "----", "密码"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t mode = input.Byte();
  const bool clean = mode & 2;
  // Files reach the disk on every write, so only a few inputs take that road.
  const bool throughFiles = (mode & 0x1C) == 0x1C;
  if (mode & 1)
    CheckCredentials(input, clean, throughFiles);
  else
    CheckRecords(input, clean, throughFiles);
  return 0;
}

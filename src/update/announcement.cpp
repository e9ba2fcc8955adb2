/*
 * Reads an update announcement from a GBK page and checks its fields. Each field is the text
 * between fixed markers. The history then has its paragraph breaks replaced by line breaks, and
 * the page address has a trailing entity piece removed. The remaining functions decide whether an
 * announced version is new and whether an announced file name may be written beside the program.
 */
#include "update/announcement.h"

#include "platform/program_files.h"
#include "text/codepage.h"
#include "text/search.h"
#include "update/update_texts.h"

namespace update {

// Case-sensitive: the right marker is searched for only after the first left marker. The result is
// empty when either marker is missing, and no "#引号" substitution is made.
text::Text TextAfter(std::string_view text, std::string_view left, std::string_view right) {
  const int p = text::Find(text, left, 1, false);
  if (p == text::kNotFound) return {};
  const std::string_view rest = text.substr(static_cast<std::size_t>(p - 1) + left.size());
  const int q = text::Find(rest, right, 1, false);
  if (q == text::kNotFound) return {};
  return text::Text(rest.substr(0, static_cast<std::size_t>(q - 1)));
}

// Any field whose markers are missing comes back empty.
Announcement ReadAnnouncement(std::string_view pageGbk) {
  Announcement announcement;
  announcement.version = TextAfter(pageGbk, kVersionLeft, kVersionRight);
  announcement.history = text::ReplaceAll(TextAfter(pageGbk, kHistoryLeft, kHistoryRight),
                                          kParagraphBreak, kLineBreak);
  announcement.pageAddress =
      text::ReplaceAll(TextAfter(pageGbk, kPageAddressLeft, kPageAddressRight), kEntityTail, "");
  announcement.fileName = TextAfter(pageGbk, kFileNameLeft, kFileNameRight);
  return announcement;
}

// Any non-empty version that differs from the built-in one counts as newer; versions are not
// ordered.
bool IsNewerAnnouncement(std::string_view announcedVersion) {
  return !announcedVersion.empty() && announcedVersion != kBuiltInVersion;
}

bool IsInstallableFileName(std::string_view fileName, std::string_view programFileName) {
  // A zero byte would cut the name short where the system takes it.
  if (fileName.find('\0') != std::string_view::npos) return false;
  // The name is checked in its UTF-8 form, where unconvertible bytes have become "?".
  const std::string name = text::GbkToUtf8(fileName);
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Rejects path separators and control characters.
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  const std::string program(programFileName);
  const std::string taken[] = {
      // The cleanup script would be written over the new program and delete it.
      std::string(kCleanupScriptName),
      std::string(platform::kSkinLibraryFileName),
      program + std::string(kKeptProgramSuffix),
      program + std::string(kStagingSuffix),
  };
  for (const std::string& own : taken)
    if (name == own) return false;
  // The new file waits under this name before it takes its own.
  return name + std::string(kStagingSuffix) != program;
}

}  // namespace update

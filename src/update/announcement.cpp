#include "update/announcement.h"

#include "text/search.h"
#include "update/update_texts.h"

namespace update {

text::Text TextAfter(std::string_view text, std::string_view left, std::string_view right) {
  const int p = text::Find(text, left, 1, false);
  if (p == text::kNotFound) return {};
  const std::string_view rest = text.substr(static_cast<std::size_t>(p - 1) + left.size());
  const int q = text::Find(rest, right, 1, false);
  if (q == text::kNotFound) return {};
  return text::Text(rest.substr(0, static_cast<std::size_t>(q - 1)));
}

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

bool IsNewerAnnouncement(std::string_view announcedVersion) {
  return !announcedVersion.empty() && announcedVersion != kBuiltInVersion;
}

bool IsInstallableFileName(std::string_view fileName) {
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  // The cleanup script would be written over the new program and delete it.
  if (fileName == kCleanupScriptName) return false;
  for (const char c : fileName) {
    // A zero byte would cut the name short where the system takes it.
    if (c == '/' || c == '\0') return false;
  }
  return true;
}

}  // namespace update

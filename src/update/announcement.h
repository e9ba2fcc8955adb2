#pragma once

#include <string_view>

#include "text/text.h"

namespace update {

// The text between the first `left` and the next `right` after it, compared byte for byte;
// empty text when either marker is missing.
text::Text TextAfter(std::string_view text, std::string_view left, std::string_view right);

// What an announcement page (already converted to GBK) says.
struct Announcement {
  text::Text version;
  // Its paragraphs as lines separated by CR LF.
  text::Text history;
  // The download page, with the page's "&amp;" entities as plain "&".
  text::Text pageAddress;
  text::Text fileName;
};
Announcement ReadAnnouncement(std::string_view pageGbk);

// Any announced version other than the built-in one starts an update; there is no ordering of
// versions. An empty version (no announcement found) starts none.
bool IsNewerAnnouncement(std::string_view announcedVersion);

// Whether the announced name (GBK) can be stored in the program's directory beside the program
// `programFileName` (UTF-8, without directory): a plain file name, not one that reaches outside
// the directory, holds control characters, or takes the place of one of the program's own files
// (the skin engine, the cleanup script, the old program's second name, the file the new one
// waits in before it takes the program's name).
bool IsInstallableFileName(std::string_view fileName, std::string_view programFileName);

}  // namespace update

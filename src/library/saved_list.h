#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "library/record_file.h"
#include "library/saved_entry.h"
#include "platform/dialogs.h"
#include "text/text.h"

namespace library {

// What the saved list's handlers decide, apart from the window that shows the rows.

// Hands the record file's entries to `addSavedEntry`, which inserts each as the new top row.
// They are handed over from the last to the first, so the file's entry 0 ends up on top and the
// user finds the list in the order it was saved. Existing rows stay below them. Returns
// whether the file may be written over at close.
RecordFileStatus LoadSavedList(const std::filesystem::path& recordFile,
                               const std::function<void(const SavedEntry&)>& addSavedEntry);

// Tells the user, naming the file, that the saved list starts empty because its record file
// could not be read, and that the file is kept.
void ReportUnreadableRecordFile(const std::filesystem::path& recordFile,
                                platform::Dialogs& dialogs);

// Writes the rows to the record file while logged in; otherwise leaves the file untouched. A
// record file that could not be read is never removed or written over: without rows it stays
// as it is, with rows it is first set aside under a new name (see platform::SetFileAside).
[[nodiscard]] std::error_code SaveSavedList(const std::filesystem::path& recordFile, bool loggedIn,
                                            const std::vector<SavedEntry>& rowsFromTop,
                                            RecordFileStatus status = RecordFileStatus::kUsable);

// Tells the user at close, naming the file, that the session's saved list was not written.
void ReportUnsavedList(const std::filesystem::path& recordFile, platform::Dialogs& dialogs);

// The manual addition: "name----address" as typed, split at the first "----". An input
// without "----" (a cancelled box counts as empty input) gives nothing.
std::optional<SavedEntry> ParseManualEntry(std::string_view input);

// Asks for a manual entry; reports an input without separator and gives nothing then.
std::optional<SavedEntry> AskManualEntry(platform::Dialogs& dialogs);

// The gate of the main window's link to the saved list: true when the list may be shown,
// otherwise the user is told to log in first.
bool PassSavedListGate(platform::Dialogs& dialogs, bool loggedIn);

// The address a double-clicked row plays; a row without name plays nothing.
std::optional<text::Text> AddressToPlay(const SavedEntry& entry);

}  // namespace library

/*
 * Reads whole files and replaces them in one step through a locked temporary file beside the
 * target. That temporary is given its permissions, filled, synced and renamed over the target, and
 * then the directory is synced. RemoveStaleTemporaries looks for names that fit the temporary
 * pattern of a given file and unlinks those on which a non-blocking flock succeeds, which fails
 * while a save still holds its lock. SetFileAside renames a file to a numbered ".unreadable" name
 * without replacing anything. MessageWithPath appends a path, converted from UTF-8 to GBK, to a
 * message.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "text/codepage.h"

namespace platform {
namespace {

// Size of the stack buffer that ReadWholeFile reads into; each read adds at most this many bytes
// to the result.
constexpr std::size_t kReadChunk = 64 * 1024;
// Mode of every fresh temporary file, kept as the final mode under kOwnerOnly or when no existing
// file can be stat'ed.
constexpr mode_t kOwnerReadWrite = 0600;
// Masks st_mode down to permission, setuid, setgid and sticky bits, so fchmod gets no file-type
// bits.
constexpr mode_t kPermissionBits = 07777;
// Appended to the full target path. mkostemp needs the template to end in six X's, so "a.json"
// becomes "a.json.XXXXXX".
constexpr char kTemporarySuffix[] = ".XXXXXX";
// What mkostemp puts in place of the X's.
constexpr std::size_t kTemporaryLetters = 6;
// Together with the attempt bound below, the last name tried is NAME.unreadable-1000.
constexpr std::string_view kSetAsideSuffix = ".unreadable";
constexpr int kSetAsideAttempts = 1000;

// The characters accepted in the six places mkostemp fills; an entry with anything else there is
// left alone.
bool IsTemporaryLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True only for NAME, a dot and six letters or digits. For name "a.json" (6 chars) the entry must
// be 13 chars, e.g. "a.json.Xy3k9Q". The length check comes first, so the indexing and substr stay
// inside the entry.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + 1 + kTemporaryLetters) return false;
  if (!entry.starts_with(name) || entry[name.size()] != '.') return false;
  for (char c : entry.substr(name.size() + 1))
    if (!IsTemporaryLetter(c)) return false;
  return true;
}

// Removes one left-over temporary file when nothing holds it: a save in progress keeps its
// temporary file locked, a killed one's lock went with its process.
bool RemoveIfStale(int directory, const char* entry) {
  // With O_NOFOLLOW a symbolic link fails to open, so a link named like a temporary is never
  // removed; O_NONBLOCK keeps the open from waiting on a FIFO.
  const int descriptor =
      ::openat(directory, entry, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return false;
  struct stat status {};
  // The order matters: only a regular file of this effective user reaches the flock, and LOCK_NB
  // makes a lock held by a running save fail at once instead of waiting.
  const bool removable = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                         status.st_uid == ::geteuid() &&
                         ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  // Unlinks relative to the directory descriptor while the lock is still held; closing the
  // descriptor afterwards releases the lock in every case.
  const bool removed = removable && ::unlinkat(directory, entry, 0) == 0;
  ::close(descriptor);
  return removed;
}

// Must run right after the failing call, before anything else can change errno.
std::error_code LastError() {
  return std::error_code(errno, std::generic_category());
}

// Loops because write may take fewer bytes than asked or be interrupted: 100 bytes written as 60
// and then 40 take two passes. An empty view writes nothing and succeeds.
std::error_code WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Sets the final permissions before any byte is written, then writes and fsyncs, so the content is
// on disk before the rename makes it visible. Under kKeepExisting the mode is copied from the
// current file when stat succeeds; otherwise it stays 0600.
std::error_code FillTemporary(int descriptor, const std::filesystem::path& file,
                              std::string_view bytes, FileAccess access) {
  mode_t mode = kOwnerReadWrite;
  struct stat old {};
  if (access == FileAccess::kKeepExisting && ::stat(file.c_str(), &old) == 0) {
    mode = old.st_mode & kPermissionBits;
  }
  if (::fchmod(descriptor, mode) != 0) return LastError();
  if (std::error_code error = WriteAll(descriptor, bytes)) return error;
  if (::fsync(descriptor) != 0) return LastError();
  return {};
}

// Makes the rename itself durable; a failure here loses nothing already written.
void SyncDirectory(const std::filesystem::path& directory) {
  // Opening the directory read-only is enough to fsync it; when it cannot be opened, the sync is
  // skipped without a report.
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

// Reads until read returns 0 at end of file. EINTR retries; any other error throws away what was
// read and gives nullopt. An empty file yields an empty string, not nullopt.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string bytes;
  char buffer[kReadChunk];
  bool failed = false;
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    failed = count < 0;
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  if (failed) return std::nullopt;
  return bytes;
}

// Returns an empty error_code on success. A bare file name is resolved against ".". The temporary
// lives in the same directory, so the rename stays on one file system.
std::error_code ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                            FileAccess access) {
  const std::filesystem::path directory =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  // For "cfg/a.json" the template is "cfg/a.json.XXXXXX", which mkostemp rewrites in place.
  std::string temporary = (directory / file.filename()).native() + kTemporarySuffix;
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return LastError();
  // Until the rename the file is this save's; the next start removes it only when unlocked.
  ::flock(descriptor, LOCK_EX);

  // Only the first error is kept: a close failure counts only when filling succeeded, and the
  // rename is tried only when both succeeded.
  std::error_code error = FillTemporary(descriptor, file, bytes, access);
  if (::close(descriptor) != 0 && !error) error = LastError();
  if (!error && ::rename(temporary.c_str(), file.c_str()) != 0) error = LastError();
  // Nothing has been renamed over the target yet, so unlinking the temporary leaves the old file
  // as it was.
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }
  // A failed directory sync is not reported, since the new content is already in place.
  SyncDirectory(directory);
  return {};
}

// A directory that cannot be listed gives 0. Entries of other files, and temporaries that a save
// still holds locked, stay.
int RemoveStaleTemporaries(const std::filesystem::path& file) {
  const std::filesystem::path directory =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string name = file.filename().native();
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return 0;
  int removed = 0;
  // dirfd lets RemoveIfStale open and unlink relative to the listed directory, so no path has to
  // be joined to the names.
  while (const dirent* entry = ::readdir(listing)) {
    if (IsTemporaryOf(entry->d_name, name) && RemoveIfStale(::dirfd(listing), entry->d_name))
      ++removed;
  }
  ::closedir(listing);
  return removed;
}

// lstat does not follow links, so a dangling link also counts as existing.
bool FileExists(const std::filesystem::path& file) {
  struct stat status {};
  return ::lstat(file.c_str(), &status) == 0;
}

// RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting, so a taken name moves
// on to the next number: NAME.unreadable, then NAME.unreadable-2, and so on.
SetAsideResult SetFileAside(const std::filesystem::path& file) {
  for (int attempt = 1; attempt <= kSetAsideAttempts; ++attempt) {
    std::string candidate = file.native() + std::string(kSetAsideSuffix);
    if (attempt > 1) candidate += "-" + std::to_string(attempt);
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      SyncDirectory(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
      return {candidate, {}};
    }
    // An empty result means the file is gone and there was nothing to set aside.
    if (errno == ENOENT && !FileExists(file)) return {};
    if (errno != EEXIST) return {{}, LastError()};
  }
  // Reached only when all 1000 names were taken.
  return {{}, std::make_error_code(std::errc::file_exists)};
}

// The path's UTF-8 bytes are reinterpreted as char for Utf8ToGbk, and the GBK result is appended
// after the message.
text::Text MessageWithPath(std::string_view message, const std::filesystem::path& file) {
  const std::u8string path = file.u8string();
  text::Text result(message);
  result +=
      text::Utf8ToGbk(std::string_view(reinterpret_cast<const char*>(path.data()), path.size()));
  return result;
}

}  // namespace platform

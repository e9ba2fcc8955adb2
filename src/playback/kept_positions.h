#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/text.h"

namespace playback {

// The positions file keeps, for each played link, where its video stopped: JSON in UTF-8,
//   {"positions": [{"link": "...", "position": 754.2, "duration": 5400}, ...]}
// listed from the least recently played link to the most recent one.
inline constexpr std::string_view kPositionsFileName = "positions.json";
// A positions file that cannot be read is moved aside under its name with this added.
inline constexpr std::string_view kSetAsideSuffix = ".bad";
inline constexpr std::size_t kKeptLinksLimit = 2000;
// A kept position under this many seconds, or within this share of the video's end, is not
// worth resuming: the video starts over.
inline constexpr double kShortestResumeSeconds = 10;
inline constexpr double kStartOverEndShare = 0.05;
// While a video plays its position goes to the file at most this often.
inline constexpr long long kPlayingWriteMilliseconds = 10000;

// What the watcher in the page tells about a video: the link the play action sent (the
// address box's text, GBK) and the video's state.
struct PlayReport {
  text::Text link;
  double position = 0;
  double duration = 0;
  bool paused = false;
  bool ended = false;
};

// A report worth keeping: a link, a duration that is finite and above zero (a live stream has
// none), and a position from zero up to the duration.
bool IsSensibleReport(const PlayReport& report);

struct KeptPosition {
  double position = 0;
  double duration = 0;
};

// Whether a new play resumes from the kept position rather than starting over.
bool ResumesFrom(const KeptPosition& kept);

// The kept positions of played links, at most kKeptLinksLimit of them: a new link beyond the
// limit pushes out the link played least recently.
class PositionStore {
 public:
  // Keeps the report's position for its link, now the most recently played. Nonsense is
  // ignored: false then, and nothing changed.
  bool Update(const PlayReport& report);

  std::optional<KeptPosition> Find(std::string_view link) const;

  // A new play of the link: the position to move its video to, or none, when nothing is kept
  // or the kept position is not worth resuming, which is then dropped.
  std::optional<double> TakeResumePosition(std::string_view link);

  bool Drop(std::string_view link);
  std::size_t Size() const { return entries_.size(); }

  // The links and their positions, the least recently played first.
  std::vector<std::pair<text::Text, KeptPosition>> InPlayOrder() const;

 private:
  struct Entry {
    KeptPosition kept;
    std::uint64_t played = 0;
  };
  std::map<text::Text, Entry, std::less<>> entries_;
  std::uint64_t lastPlayed_ = 0;
};

// The file's text for the store. A link whose GBK bytes do not survive the way to UTF-8 and
// back is left out, since it could not be found again under the same bytes.
std::string PositionsJson(const PositionStore& store);

// The store a file's text gives; none when the text is not such a file. Entries that make no
// sense (no link, a bad position) are passed over; beyond the limit the oldest are dropped.
std::optional<PositionStore> ParsePositionsJson(std::string_view json);

struct PositionsFileLoad {
  enum class Outcome {
    kRead,            // read, or missing: an empty store
    kSetAside,        // unreadable, moved to `setAside`
    kSetAsideFailed,  // unreadable and could not be moved: `error` says why
  };
  PositionStore store;
  Outcome outcome = Outcome::kRead;
  std::filesystem::path setAside;
  std::error_code error;
};

// Reads the positions file. One that exists but cannot be read or parsed is moved aside (over
// an older one set aside before), so that the next write does not destroy what the user may
// want to look at, and the store starts empty.
PositionsFileLoad ReadPositionsFile(const std::filesystem::path& file);

// Replaces the file in one step (a temporary file renamed over it).
[[nodiscard]] std::error_code WritePositionsFile(const std::filesystem::path& file,
                                                 const PositionStore& store);

// When the kept positions go to the file: at once when a video pauses or ends, and while it
// plays at most every kPlayingWriteMilliseconds.
class PositionWrites {
 public:
  // Whether the report, accepted by the store at `nowMilliseconds`, is written now.
  bool ShouldWrite(const PlayReport& report, long long nowMilliseconds);
  // Whether kept positions changed since the last write.
  bool Pending() const { return pending_; }
  void Written(long long nowMilliseconds);
  // A change that is not a report (a dropped position) waits for the next write.
  void Changed() { pending_ = true; }

 private:
  std::optional<long long> lastWrite_;
  bool pending_ = false;
};

}  // namespace playback

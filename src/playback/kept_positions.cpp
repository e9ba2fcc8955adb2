/*
 * Keeps, for each played link, where its video stopped, and moves these positions to and from the
 * positions file. PositionStore gives every accepted report a rising number, which picks the link
 * to push out at the limit and orders the file. ParsePositionsJson feeds the file's entries back
 * through Update in that order, so the play order survives a restart.
 */
#include "playback/kept_positions.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "text/codepage.h"

namespace playback {
namespace {

constexpr std::string_view kPositionsKey = "positions";
constexpr std::string_view kLinkKey = "link";
constexpr std::string_view kPositionKey = "position";
constexpr std::string_view kDurationKey = "duration";

// NaN fails every comparison and isfinite rejects infinities, so neither passes; a duration of
// zero is refused too.
bool IsSensible(double position, double duration) {
  return std::isfinite(duration) && duration > 0 && std::isfinite(position) && position >= 0 &&
         position <= duration;
}

std::optional<double> NumberAt(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  // A value of another type, such as the string "754", counts as missing, and the caller skips the
  // entry.
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

}  // namespace

bool IsSensibleReport(const PlayReport& report) {
  return !report.link.empty() && IsSensible(report.position, report.duration);
}

bool ResumesFrom(const KeptPosition& kept) {
  // With a duration of 5400 the position must lie in [10, 5130): 754.2 resumes, while 9 and 5200
  // start over.
  return kept.position >= kShortestResumeSeconds &&
         kept.position < kept.duration * (1 - kStartOverEndShare);
}

bool PositionStore::Update(const PlayReport& report) {
  if (!IsSensibleReport(report)) return false;
  // operator[] adds an entry for a new link; a link reported again keeps its entry and takes a
  // new, higher number below.
  Entry& entry = entries_[report.link];
  entry.kept = {report.position, report.duration};
  entry.played = ++lastPlayed_;
  // Each call adds at most one entry, so one erase restores the limit. The entry just updated
  // holds the highest number, so it is never the one erased.
  if (entries_.size() > kKeptLinksLimit) {
    const auto oldest = std::min_element(
        entries_.begin(), entries_.end(),
        [](const auto& a, const auto& b) { return a.second.played < b.second.played; });
    entries_.erase(oldest);
  }
  return true;
}

std::optional<KeptPosition> PositionStore::Find(std::string_view link) const {
  const auto found = entries_.find(link);
  if (found == entries_.end()) return std::nullopt;
  return found->second.kept;
}

std::optional<double> PositionStore::TakeResumePosition(std::string_view link) {
  const auto found = entries_.find(link);
  if (found == entries_.end()) return std::nullopt;
  if (!ResumesFrom(found->second.kept)) {
    // A position not worth resuming is erased here; one worth it stays, so later reports keep
    // updating it.
    entries_.erase(found);
    return std::nullopt;
  }
  return found->second.kept.position;
}

bool PositionStore::Drop(std::string_view link) {
  const auto found = entries_.find(link);
  if (found == entries_.end()) return false;
  entries_.erase(found);
  return true;
}

std::vector<std::pair<text::Text, KeptPosition>> PositionStore::InPlayOrder() const {
  std::vector<std::pair<const text::Text*, const Entry*>> order;
  order.reserve(entries_.size());
  for (const auto& [link, entry] : entries_)
    order.emplace_back(&link, &entry);
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.second->played < b.second->played; });
  std::vector<std::pair<text::Text, KeptPosition>> result;
  result.reserve(order.size());
  for (const auto& [link, entry] : order)
    result.emplace_back(*link, entry->kept);
  return result;
}

std::string PositionsJson(const PositionStore& store) {
  nlohmann::json positions = nlohmann::json::array();
  for (const auto& [link, kept] : store.InPlayOrder()) {
    std::string utf8 = text::GbkToUtf8(link);
    if (text::Utf8ToGbk(utf8) != link) continue;
    positions.push_back({{kLinkKey, std::move(utf8)},
                         {kPositionKey, kept.position},
                         {kDurationKey, kept.duration}});
  }
  nlohmann::json file = nlohmann::json::object();
  file[kPositionsKey] = std::move(positions);
  // Replacement keeps the dump from throwing; every link was checked above.
  return file.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<PositionStore> ParsePositionsJson(std::string_view json) {
  // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
  const nlohmann::json file = nlohmann::json::parse(json, nullptr, false);
  if (file.is_discarded() || !file.is_object()) return std::nullopt;
  const auto positions = file.find(kPositionsKey);
  if (positions == file.end() || !positions->is_array()) return std::nullopt;
  PositionStore store;
  for (const nlohmann::json& item : *positions) {
    if (!item.is_object()) continue;
    const auto link = item.find(kLinkKey);
    if (link == item.end() || !link->is_string()) continue;
    const std::optional<double> position = NumberAt(item, kPositionKey);
    const std::optional<double> duration = NumberAt(item, kDurationKey);
    if (!position || !duration) continue;
    // Duplicate links keep the last one's position, and a file longer than the limit loses its
    // first entries.
    store.Update({text::Utf8ToGbk(link->get<std::string>()), *position, *duration, true, false});
  }
  return store;
}

PositionsFileLoad ReadPositionsFile(const std::filesystem::path& file) {
  PositionsFileLoad load;
  std::error_code error;
  // Only a file known to be missing gives the empty kRead load; when existence cannot be checked,
  // a read is tried.
  if (!std::filesystem::exists(file, error) && !error) return load;
  if (const std::optional<std::string> bytes = platform::ReadWholeFile(file)) {
    if (std::optional<PositionStore> store = ParsePositionsJson(*bytes)) {
      load.store = std::move(*store);
      return load;
    }
  }
  load.setAside = file;
  load.setAside += kSetAsideSuffix;
  std::filesystem::rename(file, load.setAside, load.error);
  load.outcome = load.error ? PositionsFileLoad::Outcome::kSetAsideFailed
                            : PositionsFileLoad::Outcome::kSetAside;
  return load;
}

std::error_code WritePositionsFile(const std::filesystem::path& file, const PositionStore& store) {
  return platform::ReplaceFile(file, PositionsJson(store), platform::FileAccess::kOwnerOnly);
}

bool PositionWrites::ShouldWrite(const PlayReport& report, long long nowMilliseconds) {
  // Set for every report it is given, even one whose write is put off, so Pending tells the caller
  // something is still unwritten.
  pending_ = true;
  if (report.paused || report.ended) return true;
  // If the last write was at 20000 ms, a playing report at 29999 waits and one at 30000 is
  // written.
  return !lastWrite_ || nowMilliseconds - *lastWrite_ >= kPlayingWriteMilliseconds;
}

void PositionWrites::Written(long long nowMilliseconds) {
  lastWrite_ = nowMilliseconds;
  pending_ = false;
}

}  // namespace playback

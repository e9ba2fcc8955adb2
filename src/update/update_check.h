#pragma once

#include <string_view>
#include <variant>

#include "net/page_fetch.h"
#include "text/text.h"
#include "update/update_worker.h"

namespace update {

// The announcement names no other version, or names one that cannot be installed here.
struct NoUpdate {};

// A newer version exists but the program's directory cannot be written (a system-wide
// install): the user is sent to the download page instead.
struct ManualUpdate {
  text::Text version;
  text::Text pageAddress;
};

using UpdateDecision = std::variant<NoUpdate, ManualUpdate, UpdateOrder>;

// Reads the announcement page (UTF-8, converted to GBK) and decides. For an update it fetches
// the download page and hands over its direct address, the file name and the history, which is
// "<--暂无更新历史记录-->" when the announcement has none. `programFileName` is the running
// program's file name without directory: a name that would take one of its files starts none.
UpdateDecision CheckForUpdate(net::PageFetch& fetch, std::string_view announcementAddress,
                              bool programDirectoryWritable, std::string_view programFileName);

// The history the update window shows: "<--暂无更新历史记录-->" in place of none.
text::Text HistoryToShow(std::string_view history);

// The one message of a manual update: the new version's number and its download page.
text::Text ManualUpdateMessage(const ManualUpdate& update);

}  // namespace update

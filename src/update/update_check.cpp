/*
 * Turns the announcement page into one of three decisions: no update, a manual update that only
 * names the new version and its page, or an order for the worker. The cheap checks run first, so
 * the download page is fetched only when the update will run by itself.
 */
#include "update/update_check.h"

#include "text/codepage.h"
#include "text/edit.h"
#include "update/announcement.h"
#include "update/download_link.h"
#include "update/update_texts.h"

namespace update {

UpdateDecision CheckForUpdate(net::PageFetch& fetch, std::string_view announcementAddress,
                              bool programDirectoryWritable, std::string_view programFileName) {
  const text::Text page = text::Utf8ToGbk(text::UntilZeroByte(fetch.Fetch(announcementAddress)));
  const Announcement announcement = ReadAnnouncement(page);
  if (!IsNewerAnnouncement(announcement.version)) return NoUpdate{};
  // Even a newer version stops here when its file name would take one of the running program's
  // files.
  if (!IsInstallableFileName(announcement.fileName, programFileName)) return NoUpdate{};
  if (!programDirectoryWritable)
    return ManualUpdate{announcement.version, announcement.pageAddress};
  UpdateOrder order;
  order.downloadAddress = ExtractDownloadLink(fetch, announcement.pageAddress);
  order.fileName = announcement.fileName;
  order.history = HistoryToShow(announcement.history);
  return order;
}

text::Text HistoryToShow(std::string_view history) {
  // Updater::StartUpdate applies this again; the placeholder is not empty, so it passes through
  // unchanged.
  return history.empty() ? text::Text(kNoHistory) : text::Text(history);
}

text::Text ManualUpdateMessage(const ManualUpdate& update) {
  return text::Text(kManualUpdateStart) + update.version + text::Text(kManualUpdateMiddle) +
         update.pageAddress;
}

}  // namespace update

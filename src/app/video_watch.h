#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "playback/kept_positions.h"
#include "text/text.h"

class QWebEnginePage;

namespace app {

// Watches the video of the pages the play action opens, from a script in a world of its own
// injected into every frame of the browser box, cross-origin frames included (see
// video_watch_script.cpp for how it reports). It keeps each played link's position in the
// positions file and has a new play of the link resume there.
class VideoWatch : public QObject {
  Q_OBJECT

 public:
  // The watcher's script world: neither the page (the main world) nor the page object's
  // scripts (the application world) can see into it. Qt takes world numbers up to 256 only.
  static constexpr quint32 kWorldId = 25;

  // An empty `positionsFile` keeps the positions for this run only.
  VideoWatch(QWebEnginePage& page, std::filesystem::path positionsFile, QObject* parent = nullptr);

  // Start-up: reads the positions file. Answers what to tell the user when it could not be
  // read (GBK), empty when all went well.
  text::Text Load();

  // The play action is about to open the core's page for `link`, the address box's text.
  void PlayStarting(const text::Text& link);
  // The program opens a page that plays nothing of the user's links.
  void OtherPageOpening();
  // "从头播放": the resumed video back to its start.
  void StartOver();
  // At close: writes what changed since the last write.
  void Save();
  // Off, new plays are not watched (the benchmark's baseline); on by default.
  void SetWatching(bool watching) { watching_ = watching; }

  // The console messages of the browser box's page; answers whether it was a report.
  bool OnConsoleMessage(const QString& message);

  const playback::PositionStore& Positions() const { return store_; }

 signals:
  // The video of the link being played was moved to `seconds`.
  void resumed(double seconds);
  // A kept position was changed or dropped.
  void positionsChanged();

 private:
  void Install(const QString& link, std::optional<double> resumeAt);
  text::Text LinkBytes(const QString& link) const;
  void Write();

  QWebEnginePage& page_;
  std::filesystem::path file_;
  bool mayWrite_ = true;
  bool watching_ = true;
  bool writeFailureTold_ = false;
  playback::PositionStore store_;
  playback::PositionWrites writes_;
  const QString reportPrefix_;
  const QString commandKey_;
  // The links sent to the pages now and before, as GBK bytes: a report names its link as
  // text, which does not always convert back to the very bytes.
  QString link_;
  text::Text linkBytes_;
  QString previousLink_;
  text::Text previousLinkBytes_;
};

}  // namespace app

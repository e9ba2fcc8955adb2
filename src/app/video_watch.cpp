/*
 * Tracks where each played link's video stands and resumes it there, through a script injected
 * into the browser page in a world of its own. PlayStarting takes the link's resume position and
 * installs a fresh script that carries it. The script's console reports come back through
 * OnConsoleMessage, which updates the store, emits signals and writes the positions file when the
 * write policy allows; Save flushes what is pending. Load replaces the store with the file's
 * contents, so it belongs before the first play.
 */
#include "app/video_watch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <cstdio>
#include <limits>

#include "app/video_watch_script.h"
#include "platform/monotonic_clock.h"
#include "platform/qt_text.h"

namespace app {
namespace {

const QString kScriptName = QStringLiteral("qinghe-video-watch");
constexpr int kSecretWords = 4;

QString RandomSecret() {
  QString secret;
  for (int i = 0; i < kSecretWords; ++i)
    secret += QString::number(QRandomGenerator::system()->generate(), 36);
  return secret;
}

double NumberOf(const QJsonObject& report, const QString& key) {
  const QJsonValue value = report.value(key);
  // A missing or non-numeric field becomes NaN rather than zero.
  return value.isDouble() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

VideoWatch::VideoWatch(QWebEnginePage& page, std::filesystem::path positionsFile, QObject* parent)
    : QObject(parent),
      page_(page),
      file_(std::move(positionsFile)),
      mayWrite_(!file_.empty()),
      reportPrefix_(QStringLiteral("qinghe-watch-") + RandomSecret() + QLatin1Char(' ')),
      commandKey_(QStringLiteral("qinghe-command-") + RandomSecret()) {}

text::Text VideoWatch::Load() {
  if (file_.empty()) return {};
  playback::PositionsFileLoad load = playback::ReadPositionsFile(file_);
  // Whatever the outcome, the store takes what the read produced.
  store_ = std::move(load.store);
  switch (load.outcome) {
    case playback::PositionsFileLoad::Outcome::kRead:
      return {};
    case playback::PositionsFileLoad::Outcome::kSetAside:
      return platform::QStringToGbk(
          QStringLiteral(u"无法读取播放位置文件，已把它另存为 %1，播放位置从现在起重新记录。")
              .arg(QString::fromStdString(load.setAside.string())));
    case playback::PositionsFileLoad::Outcome::kSetAsideFailed:
      // Written over, the file would be lost for good; this run keeps its positions in memory.
      mayWrite_ = false;
      return platform::QStringToGbk(
          QStringLiteral(u"无法读取播放位置文件 %1，也无法把它移开（%2），本次运行不保存播放位置。")
              .arg(QString::fromStdString(file_.string()),
                   QString::fromLocal8Bit(load.error.message())));
  }
  return {};
}

void VideoWatch::PlayStarting(const text::Text& link) {
  const bool wasKept = store_.Find(link).has_value();
  const std::optional<double> resumeAt = store_.TakeResumePosition(link);
  // A kept position for which TakeResumePosition gives no resume point is gone, so the store now
  // differs from the file.
  if (wasKept && !resumeAt) {
    // Not worth resuming, so dropped: the file follows at the next write.
    writes_.Changed();
    emit positionsChanged();
  }
  const QString shown = platform::GbkToQString(link);
  // Replaying the same link leaves the previous one in place. A new link shifts the current pair
  // into the previous one, so late reports from the last page still map to their exact bytes.
  if (shown != link_) {
    previousLink_ = link_;
    previousLinkBytes_ = linkBytes_;
    link_ = shown;
    linkBytes_ = link;
  }
  Install(link_, resumeAt);
}

void VideoWatch::OtherPageOpening() {
  Install({}, std::nullopt);
}

void VideoWatch::Install(const QString& link, std::optional<double> resumeAt) {
  QWebEngineScriptCollection& scripts = page_.scripts();
  for (const QWebEngineScript& old : scripts.find(kScriptName))
    scripts.remove(old);
  // The old script is removed first, so at most one watcher is installed; an empty link, or
  // watching switched off, leaves none.
  if (link.isEmpty() || !watching_) return;
  QWebEngineScript script;
  script.setName(kScriptName);
  script.setWorldId(kWorldId);
  // Before the page's own scripts, so that the watcher sees the video from its first event.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(true);
  script.setSourceCode(VideoWatchScript({reportPrefix_, commandKey_, link, resumeAt}));
  scripts.insert(script);
}

void VideoWatch::StartOver() {
  // Sent into the watcher's world, where the installed script runs.
  page_.runJavaScript(StartOverCommand(), kWorldId);
}

text::Text VideoWatch::LinkBytes(const QString& link) const {
  if (link == link_) return linkBytes_;
  if (link == previousLink_) return previousLinkBytes_;
  return platform::QStringToGbk(link);
}

bool VideoWatch::OnConsoleMessage(const QString& message) {
  // Any message with the prefix counts as a report and is kept from the caller, even when its JSON
  // is bad or it names no link.
  if (!message.startsWith(reportPrefix_)) return false;
  const QJsonObject report =
      QJsonDocument::fromJson(message.mid(reportPrefix_.size()).toUtf8()).object();
  const QString link = report.value(QStringLiteral("link")).toString();
  if (link.isEmpty()) return true;
  const playback::PlayReport played{LinkBytes(link), NumberOf(report, QStringLiteral("position")),
                                    NumberOf(report, QStringLiteral("duration")),
                                    report.value(QStringLiteral("paused")).toBool(),
                                    report.value(QStringLiteral("ended")).toBool()};
  if (report.value(QStringLiteral("kind")).toString() == QStringLiteral("resumed")) {
    // Only the present play's video counts, and only at a place it can have.
    if (link == link_ && playback::IsSensibleReport(played)) emit resumed(played.position);
    return true;
  }
  // When Update answers false nothing changed, so neither a signal nor a write follows.
  if (!store_.Update(played)) return true;
  emit positionsChanged();
  if (writes_.ShouldWrite(played, platform::MonotonicMilliseconds())) Write();
  return true;
}

void VideoWatch::Save() {
  if (writes_.Pending()) Write();
}

void VideoWatch::Write() {
  // The write is recorded before the mayWrite_ check, so with writing off the policy still sees it
  // as done.
  writes_.Written(platform::MonotonicMilliseconds());
  if (!mayWrite_) return;
  if (const std::error_code error = playback::WritePositionsFile(file_, store_)) {
    // Told once: a disk that is full stays full for a while.
    if (!writeFailureTold_)
      std::fprintf(stderr, "qinghe: the play positions were not written to %s: %s\n", file_.c_str(),
                   error.message().c_str());
    // Stays set for the rest of the run, so later failures print nothing.
    writeFailureTold_ = true;
  }
}

}  // namespace app

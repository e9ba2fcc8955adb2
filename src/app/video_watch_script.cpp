#include "app/video_watch_script.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace app {
namespace {

// Reports go out as console messages: they reach the program from every frame and every
// script world (QWebEnginePage::javaScriptConsoleMessage), need nothing from the page and are
// not subject to its content security policy. A report is the prefix followed by JSON:
//   {"kind": event, "link": ..., "position": s, "duration": s, "paused": b, "ended": b}
// where kind "resumed" tells that the video was moved to the kept position. Numbers that are
// not finite arrive as null.
//
// The watcher listens on the window in the capture phase, so that it sees the media events of
// every video, also of one the page adds later, before the page could stop them. A looping
// video is decoration, not the film. While a video plays it reports at most once a second;
// pauses, ends and seeks at once.
//
// Qt 6.4 runs scripts from the program only in the main frame, so a command for the frames
// inside travels down as a message from each frame's watcher to its child frames, marked with
// the command key that only the watchers know.
constexpr char16_t kWatcher[] =
    uR"js(
(function (settings) {
  'use strict';
  if (!settings.link) return;
  var kReportMilliseconds = 1000;
  var lastReport = 0;
  var decided = new WeakSet();
  var resumed = null;
  var lastVideo = null;

  function send(kind, video, position) {
    console.log(settings.reportPrefix + JSON.stringify({
      kind: kind, link: settings.link, position: position, duration: video.duration,
      paused: video.paused, ended: video.ended
    }));
  }

  // Answers whether the video may be reported: not before the kept position was applied.
  function applyKeptPosition(video) {
    if (settings.resumeAt === null || decided.has(video)) return true;
    if (video.readyState < 1) return false;
    decided.add(video);
    if (resumed === null && isFinite(video.duration) && settings.resumeAt < video.duration) {
      resumed = video;
      video.currentTime = settings.resumeAt;
      send('resumed', video, settings.resumeAt);
    }
    return true;
  }

  function onMediaEvent(event) {
    var video = event.target;
    if (!(video instanceof HTMLVideoElement) || video.loop) return;
    if (!applyKeptPosition(video)) return;
    var now = Date.now();
    if (event.type === 'timeupdate' &&
        (video.paused || video.seeking || now - lastReport < kReportMilliseconds)) return;
    lastReport = now;
    lastVideo = video;
    send(event.type, video, video.currentTime);
  }

  ['loadedmetadata', 'durationchange', 'play', 'pause', 'ended', 'seeked', 'timeupdate'].forEach(function (type) {
    window.addEventListener(type, onMediaEvent, true);
  });
  window.addEventListener('pagehide', function () {
    if (lastVideo !== null) send('pagehide', lastVideo, lastVideo.currentTime);
  }, true);

  function startOver() {
    if (resumed !== null) resumed.currentTime = 0;
    for (var i = 0; i < window.frames.length; ++i) {
      var message = {};
      message[settings.commandKey] = 'startOver';
      window.frames[i].postMessage(message, '*');
    }
  }
  window.addEventListener('message', function (event) {
    if (event.source === window.parent && event.data && event.data[settings.commandKey] === 'startOver')
      startOver();
  }, true);
  if (window.top === window) globalThis.qingheStartOver = startOver;
})()js";

}  // namespace

QString VideoWatchScript(const VideoWatchSettings& settings) {
  QJsonObject values{{QStringLiteral("reportPrefix"), settings.reportPrefix},
                     {QStringLiteral("commandKey"), settings.commandKey},
                     {QStringLiteral("link"), settings.link},
                     {QStringLiteral("resumeAt"),
                      settings.resumeAt ? QJsonValue(*settings.resumeAt) : QJsonValue()}};
  return QString::fromUtf16(kWatcher) +
         QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)) +
         QStringLiteral(");\n");
}

QString StartOverCommand() {
  return QStringLiteral("if (typeof qingheStartOver === 'function') qingheStartOver();");
}

}  // namespace app

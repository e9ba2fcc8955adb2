#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

namespace testing_support {

// What the page's window.playerState() (pages/player-state.js) gives, read in the page's own
// script world, where the page defined it; empty when the page has none or did not answer in
// `timeoutMilliseconds`.
inline QJsonObject ReadPlayerState(QWebEnginePage* page, int timeoutMilliseconds = 5000) {
  struct Answer {
    bool done = false;
    QString json;
  };
  // The callback may come after the time-out, when this frame is gone: it only touches `answer`.
  auto answer = std::make_shared<Answer>();
  page->runJavaScript(
      QStringLiteral("JSON.stringify(window.playerState ? window.playerState() : null)"),
      QWebEngineScript::MainWorld, [answer](const QVariant& value) {
        answer->done = true;
        answer->json = value.toString();
      });
  // Events are processed directly: no event loop runs any more once the program is ending.
  QDeadlineTimer deadline(timeoutMilliseconds);
  while (!answer->done && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return QJsonDocument::fromJson(answer->json.toUtf8()).object();
}

}  // namespace testing_support

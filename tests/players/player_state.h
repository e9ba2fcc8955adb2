#pragma once

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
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
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (answer->done) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
  if (!answer->done) loop.exec();
  return QJsonDocument::fromJson(answer->json.toUtf8()).object();
}

}  // namespace testing_support

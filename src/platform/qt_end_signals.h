#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

// SIGTERM (what a desktop sends every program when the user logs out), SIGHUP and SIGINT call
// `onEnd` on the user-interface thread, so that the program ends the way its close box ends
// it, with its writes, instead of dying without them. The session manager's request to save
// before the session ends calls `onSessionSave`: the toolkit wants the program to save there
// and leave ending it to the session manager. One object at a time; the signals' earlier
// dispositions come back when it goes.
class QtEndSignals : public QObject {
  Q_OBJECT

 public:
  QtEndSignals(std::function<void()> onEnd, std::function<void()> onSessionSave);
  ~QtEndSignals() override;
  QtEndSignals(const QtEndSignals&) = delete;
  QtEndSignals& operator=(const QtEndSignals&) = delete;

 private:
  void OnSignalled();

  std::function<void()> onEnd_;
  std::function<void()> onSessionSave_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform

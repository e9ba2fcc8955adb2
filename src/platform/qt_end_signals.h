#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

// SIGTERM (what a desktop sends every program when the user logs out), SIGHUP, SIGINT and the
// end of the desktop session call `onEnd` on the user-interface thread, so that the program
// ends the way its close box ends it, with its writes, instead of dying without them. One
// object at a time; the signals' earlier dispositions come back when it goes.
class QtEndSignals : public QObject {
  Q_OBJECT

 public:
  explicit QtEndSignals(std::function<void()> onEnd);
  ~QtEndSignals() override;
  QtEndSignals(const QtEndSignals&) = delete;
  QtEndSignals& operator=(const QtEndSignals&) = delete;

 private:
  void OnSignalled();

  std::function<void()> onEnd_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform

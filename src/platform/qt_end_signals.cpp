/*
 * Turns end signals into a call on the Qt thread through a socket pair. The handler writes the
 * signal number as one byte, and a QSocketNotifier on the other end calls OnSignalled, which
 * drains the socket and calls onEnd. The constructor installs the handlers and saves the earlier
 * ones; the destructor restores them and closes both ends. The session manager's commitDataRequest
 * is forwarded to onSessionSave.
 */
#include "platform/qt_end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace platform {
namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// The handler may only write to a descriptor; the user-interface thread reads the other end.
int endSockets[2] = {-1, -1};
// Indexed like kEndSignals: entry i restores the disposition of kEndSignals[i].
struct sigaction previousActions[kEndSignals.size()];

// Uses only write, which a signal handler may call, and restores errno for the interrupted code.
// On a full socket the byte is lost, but the bytes still waiting already wake the notifier.
void OnEndSignal(int number) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t ignored = ::write(endSockets[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

QtEndSignals::QtEndSignals(std::function<void()> onEnd, std::function<void()> onSessionSave)
    : onEnd_(std::move(onEnd)), onSessionSave_(std::move(onSessionSave)) {
  // Both ends are non-blocking, so the handler never waits and the drain loop stops when the
  // socket is empty. If the pair cannot be made, no handler is installed and notifier_ stays null.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, endSockets) != 0) return;
  notifier_ = new QSocketNotifier(endSockets[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnSignalled(); });
  for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = &OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(kEndSignals[i], &action, &previousActions[i]);
  }
  // The session manager asks every program to save before the session ends.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
      if (onSessionSave_) onSessionSave_();
    });
  }
}

QtEndSignals::~QtEndSignals() {
  // A null notifier means the constructor installed no handlers, so there is nothing to restore.
  if (notifier_ == nullptr) return;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i)
    ::sigaction(kEndSignals[i], &previousActions[i], nullptr);
  delete notifier_;
  ::close(endSockets[0]);
  ::close(endSockets[1]);
  endSockets[0] = endSockets[1] = -1;
}

void QtEndSignals::OnSignalled() {
  char bytes[16];
  // Reads until the socket is empty, so several signals in a row lead to one onEnd call.
  while (::read(endSockets[0], bytes, sizeof bytes) > 0) {
  }
  if (onEnd_) onEnd_();
}

}  // namespace platform

#include "platform/qt_screen_area.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/screen_area.h"

namespace platform {

void KeepOnScreen(QWidget& window) {
  const QRect frame = window.frameGeometry();
  // A window placed off every screen belongs to the one nearest its wish: the window's own.
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) screen = window.screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const ScreenRect place = MoveInside({frame.x(), frame.y(), frame.width(), frame.height()},
                                      {area.x(), area.y(), area.width(), area.height()});
  if (place.left != frame.x() || place.top != frame.y()) window.move(place.left, place.top);
}

}  // namespace platform

/*
 * Computes a client size by subtracting the frame's extent, frame geometry minus geometry, from an
 * outer size.
 */
#include "platform/qt_window_frame.h"

#include <QWidget>

namespace platform {

QSize ClientSizeForOuter(const QWidget& window, QSize outer) {
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  return outer - frame;
}

}  // namespace platform

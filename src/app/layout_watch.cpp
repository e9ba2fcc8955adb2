/*
 * Connects LayoutKeeper to Qt widgets. Registering reads a control's geometry and its window's
 * size, and an event filter on the watched window places the controls again on each resize.
 * Controls are held by QPointer in registration order, matching the keeper's entry indices.
 */
#include "app/layout_watch.h"

#include <QEvent>
#include <QWidget>

namespace app {
namespace {

LayoutSize ClientSize(const QWidget* window) {
  if (window == nullptr) return {};
  return {window->width(), window->height()};
}

}  // namespace

void LayoutWatch::RegisterLayoutControl(QWidget* control, int keepLeft, int keepTop, int keepWidth,
                                        int keepHeight) {
  QWidget* parent = control->parentWidget();
  // Only a parentless top-level window can become the watched one, and only once; a later
  // control's window never replaces it.
  if (!watched_ && parent != nullptr && parent->isWindow() && parent->parentWidget() == nullptr) {
    watched_ = parent;
    parent->installEventFilter(this);
  }
  const QRect place = control->geometry();
  // A control on another window keeps no fractions: there is no client area it follows.
  const LayoutSize client = parent == watched_ ? ClientSize(watched_) : LayoutSize{};
  keeper_.RegisterLayoutControl({place.x(), place.y(), place.width(), place.height()}, client,
                                keepLeft, keepTop, keepWidth, keepHeight);
  controls_.emplace_back(control);
}

bool LayoutWatch::eventFilter(QObject* object, QEvent* event) {
  // The event is always passed on; the filter never consumes it.
  if (object == watched_ && event->type() == QEvent::Resize && !resting_) PlaceControls();
  return QObject::eventFilter(object, event);
}

void LayoutWatch::PlaceControls() {
  for (const LayoutMove& move : keeper_.Place(ClientSize(watched_))) {
    // A control that is gone is passed over.
    if (QWidget* control = controls_[move.entry])
      control->setGeometry(move.place.left, move.place.top, move.place.width, move.place.height);
  }
}

}  // namespace app

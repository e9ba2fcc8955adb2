#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "app/layout_keeper.h"

class QWidget;

namespace app {

// Keeps registered controls of one top-level window at their proportions: it watches the
// window's size changes and places every control from the fractions it had at registration.
class LayoutWatch : public QObject {
  Q_OBJECT

 public:
  // The first control whose parent is a top-level window makes that window the watched one;
  // controls of any other window are still recorded but never moved.
  void RegisterLayoutControl(QWidget* control, int keepLeft = kKeepByDefault,
                             int keepTop = kKeepByDefault, int keepWidth = kKeepByDefault,
                             int keepHeight = kKeepByDefault);

  QWidget* Watched() const { return watched_; }
  // While resting, size changes of the window move nothing (a page shows itself on the whole
  // screen); the window puts its controls back itself afterwards.
  void SetResting(bool resting) { resting_ = resting; }
  const LayoutKeeper& Keeper() const { return keeper_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void PlaceControls();

  QPointer<QWidget> watched_;
  LayoutKeeper keeper_;
  std::vector<QPointer<QWidget>> controls_;
  bool resting_ = false;
};

}  // namespace app

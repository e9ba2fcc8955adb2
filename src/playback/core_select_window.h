#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "platform/dialogs.h"
#include "playback/player_core.h"

class QCheckBox;
class QKeyEvent;

namespace playback {

// The borderless pop-up of five mutually exclusive check boxes that holds the selected player
// core. Every click hides it; leaving core 1 asks for confirmation first.
class CoreSelectWindow : public QWidget {
  Q_OBJECT

 public:
  // `setVisualStyleMode`, when given, is how the window's created handler sets the toolkit's
  // visual-style mode for all windows.
  explicit CoreSelectWindow(platform::Dialogs& dialogs,
                            const std::function<void(int mode)>& setVisualStyleMode = {},
                            QWidget* parent = nullptr);

  std::array<bool, kCoreCount> CoreChecks() const;
  QCheckBox* Box(int number) const;  // 1 to 5

 protected:
  // Escape hides the window, which has no frame and so no close box.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnFirstBoxClicked();
  void OnOtherBoxClicked(int number);
  void CheckOnly(int number);

  platform::Dialogs& dialogs_;
  std::array<QCheckBox*, kCoreCount> boxes_{};
};

}  // namespace playback

#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs.h"
#include "playback/player_core.h"

class QCheckBox;
class QKeyEvent;
class QPushButton;
class QScrollArea;

namespace playback {

// The borderless pop-up of mutually exclusive check boxes, one per core of the table, that
// holds the selected player core, with "管理核心…" as its last entry. Every click hides it;
// leaving core 1 asks for confirmation first.
class CoreSelectWindow : public QWidget {
  Q_OBJECT

 public:
  // `setVisualStyleMode`, when given, is how the window's created handler sets the toolkit's
  // visual-style mode for all windows. The window starts with the five built-in cores.
  explicit CoreSelectWindow(platform::Dialogs& dialogs,
                            const std::function<void(int mode)>& setVisualStyleMode = {},
                            QWidget* parent = nullptr);

  // Shows `table` (the built-in cores, then the user's). The selected core stays selected
  // while the table holds it (an edited core is found by its caption); otherwise a built-in
  // selection keeps its place and a user's core gives way to core 1.
  void SetCores(std::vector<PlayerCore> table);
  const std::vector<PlayerCore>& Cores() const { return table_; }

  // Selects core `number` (1-based in the table) as the start selection, without asking.
  void SelectAtStart(int number);

  // What "管理核心…" opens.
  void SetManageHandler(std::function<void()> handler) { manage_ = std::move(handler); }

  std::vector<bool> CoreChecks() const;
  std::optional<PlayerCore> SelectedCore() const;
  QCheckBox* Box(int number) const;  // 1 to the table's size
  QPushButton* ManageEntry() const { return manageEntry_; }

 protected:
  // Escape hides the window, which has no frame and so no close box.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildBoxes();
  void FitToBoxes();
  void OnFirstBoxClicked();
  void OnOtherBoxClicked(int number);
  void OnManageClicked();
  void CheckOnly(int number);
  int CheckedNumber() const;  // 0 when none is checked

  platform::Dialogs& dialogs_;
  std::vector<PlayerCore> table_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  std::vector<QCheckBox*> boxes_;
  QPushButton* manageEntry_ = nullptr;
  std::function<void()> manage_;
};

}  // namespace playback

#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "platform/dialogs.h"
#include "playback/core_list.h"
#include "playback/core_store.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace playback {

struct CoreManagerSeams {
  platform::Dialogs* dialogs = nullptr;
  platform::FileDialogs* fileDialogs = nullptr;
  CoreStore* store = nullptr;
  // The user's list changed; it is saved, or, when the file could not be written (the user
  // was told), it holds for this run.
  std::function<void(const UserCores&)> coresChanged;
  // "试播": plays the address box's link through `core`, which is not saved.
  std::function<void(const PlayerCore&)> tryCore;
};

// "管理核心": the user's own cores in a list, with adding, editing, removing, moving, import and
// export, and an editor for one core of either kind. Every change is saved at once.
class CoreManagerWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CoreManagerWindow(CoreManagerSeams seams, QWidget* parent = nullptr);

  const UserCores& Cores() const { return list_; }
  QListWidget* List() const { return listView_; }
  // The buttons by caption: "添加" "编辑" "删除" "上移" "下移" "导入…" "导出…" "试播" "确定"
  // "取消" "关闭".
  QPushButton* Button(const QString& caption) const;

  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnMove(int step);
  void OnImport();
  void OnExport();
  void OnTry();
  void OnConfirm();
  void OnCancel();

 private:
  enum class Editing { kNone, kNew, kExisting };

  void BuildEditor(QFormLayout* form);
  void ShowKindFields();
  void StartEditing(Editing editing, const PlayerCore& core, bool start);
  void StopEditing();
  void EnableButtons();
  PlayerCore EditedCore() const;
  // The edited core when it is valid; otherwise the user is told which field is wrong.
  std::optional<PlayerCore> ValidEditedCore();
  // Makes `next` the list, saves it and selects `row`.
  void Apply(UserCores next, int row);
  void Refill(int row);
  void Tell(const text::Text& message, int flags);

  CoreManagerSeams seams_;
  UserCores list_;
  Editing editing_ = Editing::kNone;
  std::size_t editedRow_ = 0;

  QListWidget* listView_ = nullptr;
  QFormLayout* form_ = nullptr;
  QComboBox* kind_ = nullptr;
  QLineEdit* caption_ = nullptr;
  QLineEdit* page_ = nullptr;
  QLineEdit* input_ = nullptr;
  QLineEdit* playLink_ = nullptr;
  QCheckBox* hideBeforeScroll_ = nullptr;
  QSpinBox* scrollX_ = nullptr;
  QSpinBox* scrollY_ = nullptr;
  QLineEdit* template_ = nullptr;
  QCheckBox* start_ = nullptr;
  QWidget* editor_ = nullptr;
};

}  // namespace playback

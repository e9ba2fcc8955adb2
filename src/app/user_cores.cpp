/*
 * Loads the user's cores from their file into the core selection and opens the core manager on
 * demand. Load keeps the selection so the manager's coresChanged callback can refresh it, and the
 * manager works on the same store.
 */
#include "app/user_cores.h"

#include "playback/core_manager_window.h"
#include "playback/core_select_window.h"

namespace app {

UserCoreKeeper::UserCoreKeeper(std::filesystem::path file, const platform::Sites& sites,
                               platform::Dialogs& dialogs,
                               std::function<void(const playback::PlayerCore&)> tryCore)
    : store_(std::move(file)), sites_(sites), dialogs_(dialogs), tryCore_(std::move(tryCore)) {}

UserCoreKeeper::~UserCoreKeeper() = default;

void UserCoreKeeper::Load(playback::CoreSelectWindow& selection) {
  selection_ = &selection;
  const std::optional<text::Text> refused = store_.Load();
  const playback::UserCores& cores = store_.Cores();
  selection.SetCores(playback::CoreTable(sites_, cores.cores));
  if (cores.startCore)
    selection.SelectAtStart(playback::kBuiltInCoreCount + static_cast<int>(*cores.startCore) + 1);
  selection.SetManageHandler([this] { OpenManager(); });
  if (refused) dialogs_.ShowMessage(*refused, platform::kWarningIcon);
}

void UserCoreKeeper::OpenManager() {
  if (!manager_) {
    playback::CoreManagerSeams seams;
    seams.dialogs = &dialogs_;
    // The file dialogs are taken at creation, so SetFileDialogs after the first opening no longer
    // reaches the manager.
    seams.fileDialogs = fileDialogs_;
    seams.store = &store_;
    seams.coresChanged = [this](const playback::UserCores& cores) {
      if (selection_ != nullptr) selection_->SetCores(playback::CoreTable(sites_, cores.cores));
    };
    seams.tryCore = tryCore_;
    manager_ = std::make_unique<playback::CoreManagerWindow>(std::move(seams));
  }
  // A minimized manager is restored first, since show alone leaves it minimized.
  if (manager_->isMinimized()) manager_->showNormal();
  manager_->show();
  manager_->raise();
  manager_->activateWindow();
}

}  // namespace app

#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"
#include "platform/sites.h"
#include "playback/core_store.h"

namespace playback {
class CoreManagerWindow;
class CoreSelectWindow;
struct PlayerCore;
}  // namespace playback

namespace app {

// The user's own cores between the core list file, the core selection and "管理核心".
class UserCoreKeeper {
 public:
  // `tryCore` plays the address box's link through a core that is not saved.
  UserCoreKeeper(std::filesystem::path file, const platform::Sites& sites,
                 platform::Dialogs& dialogs,
                 std::function<void(const playback::PlayerCore&)> tryCore);
  ~UserCoreKeeper();
  UserCoreKeeper(const UserCoreKeeper&) = delete;
  UserCoreKeeper& operator=(const UserCoreKeeper&) = delete;

  // At start: reads the file, shows its cores after the built-in ones, selects the start core
  // when there is one, and tells the user once when the file was refused.
  void Load(playback::CoreSelectWindow& selection);

  // "管理核心…": the manager, loaded on first use and brought forward afterwards.
  void OpenManager();
  playback::CoreManagerWindow* Manager() const { return manager_.get(); }

  // Tests choose files through their own dialogs.
  void SetFileDialogs(platform::FileDialogs* fileDialogs) { fileDialogs_ = fileDialogs; }

 private:
  playback::CoreStore store_;
  const platform::Sites& sites_;
  platform::Dialogs& dialogs_;
  platform::QtFileDialogs qtFileDialogs_;
  platform::FileDialogs* fileDialogs_ = &qtFileDialogs_;
  std::function<void(const playback::PlayerCore&)> tryCore_;
  playback::CoreSelectWindow* selection_ = nullptr;
  std::unique_ptr<playback::CoreManagerWindow> manager_;
};

}  // namespace app

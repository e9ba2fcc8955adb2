#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/layout_watch.h"
#include "app/main_window.h"
#include "app/page_object.h"
#include "app/skin_loading.h"
#include "net/page_fetch.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_end_signals.h"
#include "platform/qt_shell_open.h"
#include "platform/qt_waits.h"
#include "platform/sites.h"
#include "playback/play_action.h"

namespace account {
class LoginWindow;
}
namespace library {
class SavedListWindow;
}
namespace catalogue {
class CatalogueWindow;
}
namespace playback {
class CoreSelectWindow;
}
namespace update {
class Updater;
}

namespace app {

// The steps of start-up that other parts of the program fill in, in the order they run. An
// empty step is skipped.
struct StartupSteps {
  std::function<void()> loadLoginWindow;         // 1, before the core selection window
  std::function<void()> loadSavedListWindow;     // 1, after it
  std::function<void()> enableSkinAero;          // 2
  std::function<void()> applySkin;               // 3, stored skin 25
  std::function<void()> updateCheck;             // 4
  std::function<void()> automaticLogin;          // 8, from the remembered credentials
  std::function<void()> loadSavedList;           // 9, from the record file
  std::function<void()> registerLayoutControls;  // 10, the eleven controls
};

// The steps of closing, in the order they run, before the program ends with exit code 0.
struct CloseSteps {
  std::function<void()> rewriteCredentials;  // 1, while remembering is ticked
  std::function<void()> saveSavedList;       // 2, while logged in
};

// Where the program keeps its small files between runs.
struct FileLocations {
  std::filesystem::path credentialsDirectory;  // the remembered credentials
  std::filesystem::path recordFile;            // the saved list
  std::filesystem::path coresFile = {};        // the user's cores; empty: the default place
  // The played links' positions; empty keeps them for the run only.
  std::filesystem::path positionsFile = {};
};
FileLocations DefaultFileLocations();

// The program's skin library and stored skins, beside the program or in the data directory; a
// library that cannot be used ends the program after `dialogs` showed why.
SkinLoadingSeams DefaultSkinLoadingSeams(platform::Dialogs& dialogs);

// The program-wide state and the start and end of the program.
class CatalogueOpener;
class UserCoreKeeper;
class ResumeNotice;
class VideoWatch;

class Application : public QObject {
  Q_OBJECT

 public:
  // `dialogs`, `waits` and `files` default to the real ones; tests hand in their own. The
  // login window and the saved list are wired into the start-up and close steps. From here on
  // closing the last shown window no longer ends the program: only the main window's close does.
  explicit Application(platform::Sites sites, platform::Dialogs* dialogs = nullptr,
                       platform::Waits* waits = nullptr,
                       std::optional<FileLocations> files = std::nullopt);
  ~Application() override;

  // What a new version that replaces this program during the update is started with.
  void SetNewProgramArguments(std::vector<std::string> arguments) {
    newProgramArguments_ = std::move(arguments);
  }

  StartupSteps& Startup() { return startup_; }
  CloseSteps& Closing() { return closing_; }

  // Shows the main window; its created handler runs once the event loop is running.
  void Start();

  void OnMainWindowCreated();
  void OnMainWindowClosing();
  // The offer of the page that stands in for an unreachable one: the files are written as at
  // the close, the program is started again against its own demo site, and this one ends.
  // Tests hand in what starts the other program (it returns whether it started).
  void RestartWithDemoSite();
  void SetDemoStarter(std::function<bool()> starter) { startDemo_ = std::move(starter); }
  // SIGTERM, SIGHUP or SIGINT: the close box's writes, then the end.
  void OnEndRequested();
  // The desktop session is about to end: the close box's writes; the session manager ends the
  // program afterwards.
  void SaveForSessionEnd();
  void PlayFromAddressBox();
  // Plays the address box's link through `core` instead of the selected one ("试播").
  void TryCore(const playback::PlayerCore& core);
  // Writes the link into the address box and plays it.
  void PlayLink(const text::Text& link);

  // The main window's link "电影搜索": the catalogue window, loaded on the first press.
  void OpenCatalogue();
  catalogue::CatalogueWindow* Catalogue();

  // Draws the standard controls of all windows in one of the toolkit's three styles.
  void SetVisualStyleMode(int mode);

  // The skin engine's loading; tests hand in their own library image and directories.
  SkinLoading& Skin() { return *skin_; }
  void SetSkinLoading(SkinLoadingSeams seams);
  // The layout keeper of the main window, watching once start-up has registered its controls.
  LayoutWatch& Layout() { return layout_; }
  void RegisterLayoutControls();

  const platform::Sites& Sites() const { return sites_; }
  // The whole-body page fetch the catalogue shares.
  net::PageFetch& Fetch() { return pageFetch_; }
  platform::Dialogs& Dialogs() { return *dialogs_; }
  platform::Waits& Waits() { return *waits_; }
  PageObject& Page() { return pageObject_; }
  VideoWatch& Watch() { return *watch_; }
  ResumeNotice* Notice() const { return notice_; }
  MainWindow& Main() { return *mainWindow_; }
  playback::CoreSelectWindow* CoreSelect() { return coreSelectWindow_.get(); }
  UserCoreKeeper& UserCores() { return *userCores_; }
  account::LoginWindow* Login() { return loginWindow_.get(); }
  library::SavedListWindow* SavedList() { return savedListWindow_.get(); }
  bool StartupFinished() const { return startupFinished_; }
  // The main window was closed or an update replaced the program: it ends once the handler
  // that is running now returns.
  bool Ending() const { return closingDown_; }

 signals:
  void startupFinished();

 private:
  void LoadLoginWindow();
  void LoadSavedListWindow();
  void WireSubsystems();
  void RemoveStaleCopies();
  void RunUpdateCheck();
  void Play(const std::optional<playback::PlayerCore>& trialCore);
  void WireVideoWatch();
  void ShowCoreSelectWindow();

  platform::Sites sites_;
  FileLocations files_;
  platform::QtDialogs qtDialogs_;
  platform::QtWaits qtWaits_;
  platform::QtShellOpen shell_;
  platform::Dialogs* dialogs_;
  platform::Waits* waits_;
  // Keeps the windows painting during every network transfer of the program.
  platform::QtBlockingCallRunner blockingCalls_;
  platform::BlockingCallRunner* previousBlockingCalls_ = nullptr;
  // Logging out, a kill and Ctrl-C end the program as its close box does.
  std::unique_ptr<platform::QtEndSignals> endSignals_;
  PageObject pageObject_;
  net::CurlPageFetch pageFetch_;
  std::unique_ptr<SkinLoading> skin_;
  LayoutWatch layout_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<playback::CoreSelectWindow> coreSelectWindow_;
  std::unique_ptr<UserCoreKeeper> userCores_;
  std::unique_ptr<account::LoginWindow> loginWindow_;
  std::unique_ptr<library::SavedListWindow> savedListWindow_;
  std::unique_ptr<CatalogueOpener> catalogue_;
  std::unique_ptr<VideoWatch> watch_;
  ResumeNotice* notice_ = nullptr;
  // What start-up tells the user about a positions file that could not be read (GBK).
  text::Text positionsProblem_;
  StartupSteps startup_;
  CloseSteps closing_;
  std::function<bool()> startDemo_;
  playback::PlayPresses playPresses_;
  std::vector<std::string> newProgramArguments_;
  bool closingDown_ = false;
  bool startupFinished_ = false;
  // Last, so that a running update is stopped before the windows go.
  std::unique_ptr<update::Updater> updater_;
};

}  // namespace app

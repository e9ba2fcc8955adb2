/*
 * Builds and wires the whole program: the constructor clears stale temporary copies, creates the
 * main window, the video watch, the skin loading and the user cores, and fills the start-up and
 * close step tables that other windows plug into. Start shows the main window and defers
 * OnMainWindowCreated to the event loop, which runs the start-up steps in order and checks
 * closingDown_ after each point where a close or an update could have ended the program. Closing,
 * end signals, session end and the demo restart all share the same credential, saved-list and
 * position writes. OnMainWindowClosing runs at most once because closingDown_ guards it. Each play
 * builds two short-lived adapters, MainWindowControls and MainWindowPage, which hand the main
 * window and the page object to playback::PlayFromAddressBox.
 */
#include "app/application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "account/credentials_file.h"
#include "account/login.h"
#include "account/login_window.h"
#include "app/browser_box.h"
#include "app/catalogue_opener.h"
#include "app/link_actions.h"
#include "app/link_label.h"
#include "app/resume_notice.h"
#include "app/unreachable_page.h"
#include "app/user_cores.h"
#include "app/video_watch.h"
#include "library/record_file.h"
#include "library/saved_list.h"
#include "library/saved_list_window.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "platform/visual_style.h"
#include "playback/core_select_window.h"
#include "playback/kept_positions.h"
#include "playback/play_action.h"
#include "playback/play_time.h"
#include "skin/stored_skins.h"
#include "update/update_window.h"

namespace app {
namespace {

// The play action's view of the main window and the core selection.
class MainWindowControls : public playback::PlayControls {
 public:
  // A `trialCore` is played instead of the selected one.
  MainWindowControls(MainWindow& main, playback::CoreSelectWindow* cores,
                     const Application& application, VideoWatch& watch,
                     std::optional<playback::PlayerCore> trialCore = std::nullopt)
      : main_(main),
        cores_(cores),
        application_(application),
        watch_(watch),
        trialCore_(std::move(trialCore)) {}

  // The widget holds a QString, and the play action works in GBK text, so the text is converted on
  // the way out; SetAddressBoxText converts it back.
  text::Text AddressBoxText() override {
    return platform::QStringToGbk(main_.AddressBox()->text());
  }
  void SetAddressBoxText(std::string_view text) override {
    main_.AddressBox()->setText(platform::GbkToQString(text));
  }
  // A trial core wins over everything. Without one, a missing core selection window yields no core
  // rather than a crash; otherwise the window's current selection is used.
  std::optional<playback::PlayerCore> SelectedCore() override {
    if (trialCore_) return trialCore_;
    if (cores_ == nullptr) return std::nullopt;
    return cores_->SelectedCore();
  }
  // The watch hears of the play before setUrl, so it is already waiting when the new page's
  // console messages arrive.
  void Navigate(std::string_view address) override {
    // The core's page and its frames are watched for the link the action sends.
    watch_.PlayStarting(AddressBoxText());
    // TolerantMode accepts addresses with unescaped characters, such as spaces, instead of
    // rejecting them.
    main_.Browser()->setUrl(QUrl(platform::GbkToQString(address), QUrl::TolerantMode));
  }
  // Lets the play action see that a close or an update has begun, through Application::Ending.
  bool ProgramEnding() override { return application_.Ending(); }

 private:
  // All members are borrowed. The adapter lives only on Play's stack, so it never outlives the
  // main window or the watch.
  MainWindow& main_;
  playback::CoreSelectWindow* cores_;
  const Application& application_;
  VideoWatch& watch_;
  std::optional<playback::PlayerCore> trialCore_;
};

// Forwards the play action's page steps to the shared PageObject, which works on the main window's
// browser.
class MainWindowPage : public playback::PlayPage {
 public:
  MainWindowPage(MainWindow& main, PageObject& page) : main_(main), page_(page) {}

  bool Attach() override { return page_.Attach(main_.Browser()); }
  bool StillParsing() override { return page_.StillParsing(); }
  bool SetInputValue(std::string_view name, std::string_view value, int skip) override {
    return page_.SetInputValue(name, value, skip);
  }
  bool ClickLink(std::string_view name, int skip, bool clearTarget) override {
    return page_.ClickLink(name, skip, clearTarget);
  }
  void ScrollTo(int x, int y) override { page_.ScrollTo(x, y); }
  void HidePageScrollbars() override { app::HidePageScrollbars(main_.Browser()); }

 private:
  MainWindow& main_;
  PageObject& page_;
};

// Every edge and extent of the main window's controls follows the window's size.
constexpr int kFollowsClientArea = 1;

// Start-up and close steps that were left empty are skipped instead of being called.
void Run(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

// The credentials and the positions both live in the per-user data directory; the saved list and
// the core list use their own modules' paths.
FileLocations DefaultFileLocations() {
  return {platform::DataDirectory(), library::RecordFilePath(), playback::CoreListPath(),
          platform::DataDirectory() / playback::kPositionsFileName};
}

SkinLoadingSeams DefaultSkinLoadingSeams(platform::Dialogs& dialogs) {
  SkinLoadingSeams seams;
  // Only a program in a directory of its user's own keeps its engine beside itself; an
  // installed one would leave a file behind that its package does not know.
  if (const std::filesystem::path program = platform::RunDirectory();
      platform::IsUsersOwnDirectory(program))
    seams.programDirectory = program;
  seams.dataDirectory = platform::DataDirectory();
  seams.libraryImage = skin::StoredLibraryImage();
  seams.storedSkin = skin::StoredSkin;
  seams.dialogs = &dialogs;
  // Nothing of the program may run on after this, not even its clean-up.
  seams.endProgram = [](int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  };
  return seams;
}

// A null dialogs or waits falls back to the Qt members, which are declared earlier and so already
// exist. The runner that was installed before this one is kept, so the destructor can put it back.
Application::Application(platform::Sites sites, platform::Dialogs* dialogs, platform::Waits* waits,
                         std::optional<FileLocations> files)
    : sites_(std::move(sites)),
      files_(files ? std::move(*files) : DefaultFileLocations()),
      dialogs_(dialogs != nullptr ? dialogs : &qtDialogs_),
      waits_(waits != nullptr ? waits : &qtWaits_),
      previousBlockingCalls_(platform::InstallBlockingCallRunner(&blockingCalls_)) {
  // Runs before any window or step can open these files, so a leftover copy is gone before a new
  // save could make another.
  RemoveStaleCopies();
  // Hidden windows and closed secondary windows never end the program, not even when the main
  // window is hidden during an update; only the main window's close and the update do.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  mainWindow_ = std::make_unique<MainWindow>(sites_, *dialogs_, shell_, *waits_, pageObject_);
  mainWindow_->SetPlayHandler([this] { PlayFromAddressBox(); });
  mainWindow_->SetClosingHandler([this] { OnMainWindowClosing(); });
  // The first handler serves a kill or Ctrl-C and ends the program; the second serves a session
  // end and only saves.
  endSignals_ = std::make_unique<platform::QtEndSignals>([this] { OnEndRequested(); },
                                                         [this] { SaveForSessionEnd(); });
  // A page may not take the screen while the program is ending.
  mainWindow_->SetFullScreenAllowed([this] { return !closingDown_; });
  connect(mainWindow_.get(), &MainWindow::pageFullScreenChanged, &layout_,
          &LayoutWatch::SetResting);
  catalogue_ = std::make_unique<CatalogueOpener>(*this);
  skin_ = std::make_unique<SkinLoading>(DefaultSkinLoadingSeams(*dialogs_));
  mainWindow_->SetLinkHandler(MainWindow::Link::kCatalogue, [this] { OpenCatalogue(); });
  // An empty coresFile in the locations means the default core list path. The keeper's callback
  // plays a core as a trial through TryCore.
  userCores_ = std::make_unique<UserCoreKeeper>(
      files_.coresFile.empty() ? playback::CoreListPath() : files_.coresFile, sites_, *dialogs_,
      [this](const playback::PlayerCore& core) { TryCore(core); });
  WireVideoWatch();
  // A dead server must not keep the user from closing the program.
  blockingCalls_.LetCloseThrough(mainWindow_.get());
  ShowOwnPageWhenUnreachable(
      *mainWindow_->Browser(), sites_,
      {[this] { ShowCoreSelectWindow(); }, [this] { RestartWithDemoSite(); }});
  // The default starter relaunches this same executable, detached, with --demo. Tests replace it
  // through SetDemoStarter.
  startDemo_ = [] {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("--demo")});
  };
  WireSubsystems();
}

void Application::RemoveStaleCopies() {
  // A save that was killed half-way leaves its temporary copy; the credentials' copies hold the
  // password in clear text.
  platform::RemoveStaleTemporaries(account::CredentialsFilePath(files_.credentialsDirectory));
  platform::RemoveStaleTemporaries(files_.recordFile);
  platform::RemoveStaleTemporaries(platform::DataDirectory() / kSkinLibraryFileName);
  // An empty positions path keeps positions for the run only, so there is no file to clean.
  if (!files_.positionsFile.empty()) platform::RemoveStaleTemporaries(files_.positionsFile);
}

// Writes as the close does, but neither sets closingDown_ nor exits, so a real close afterwards
// still writes again. After a close has begun, the close has already written.
void Application::SaveForSessionEnd() {
  if (closingDown_) return;
  Run(closing_.rewriteCredentials);
  Run(closing_.saveSavedList);
  watch_->Save();
}

void Application::OnEndRequested() {
  // An update that replaced the program ends it without the close steps; nothing is left.
  if (closingDown_) {
    QCoreApplication::exit(0);
    return;
  }
  OnMainWindowClosing();
}

// The destructor also runs when an update ended the program through exit(0), which skipped
// OnMainWindowClosing, so positions are saved here as well.
Application::~Application() {
  // Ended by an update rather than the close, the program still keeps its last positions.
  watch_->Save();
  // The watch goes before the browser box, which must not hand it anything after.
  mainWindow_->Browser()->SetConsoleHandler({});
  // Restores whatever runner was installed before this application, so blockingCalls_ is not left
  // installed after it is destroyed.
  platform::InstallBlockingCallRunner(previousBlockingCalls_);
}

// Each step checks its window pointer, because a caller may have replaced the load steps so that a
// window never exists.
void Application::WireSubsystems() {
  startup_.loadLoginWindow = [this] { LoadLoginWindow(); };
  startup_.loadSavedListWindow = [this] { LoadSavedListWindow(); };
  startup_.enableSkinAero = [this] { skin_->EnableSkinAero(); };
  startup_.applySkin = [this] { skin_->ApplySkin(kProgramSkin); };
  startup_.updateCheck = [this] { RunUpdateCheck(); };
  startup_.automaticLogin = [this] {
    if (loginWindow_) loginWindow_->LoginFromRememberedCredentials();
  };
  startup_.loadSavedList = [this] {
    if (savedListWindow_) savedListWindow_->LoadSavedList();
  };
  startup_.registerLayoutControls = [this] { RegisterLayoutControls(); };
  closing_.rewriteCredentials = [this] {
    if (loginWindow_) loginWindow_->RewriteRememberedCredentials();
  };
  closing_.saveSavedList = [this] {
    if (!savedListWindow_) return;
    // The program is ending and its windows with it; the old record file is still whole, but
    // this session's list is lost, and the user is told so.
    if (const std::error_code error = savedListWindow_->SaveSavedList()) {
      std::fprintf(stderr, "qinghe: the saved list was not written: %s\n", error.message().c_str());
      library::ReportUnsavedList(files_.recordFile, *dialogs_);
    }
  };
}

// The console handler returns whether the watch took the message; messages it does not take go on
// to the engine's default handling. A load problem is only kept here and is shown at the end of
// start-up.
void Application::WireVideoWatch() {
  BrowserBox* browser = mainWindow_->Browser();
  watch_ = std::make_unique<VideoWatch>(*browser->page(), files_.positionsFile);
  browser->SetConsoleHandler(
      [this](const QString& message) { return watch_->OnConsoleMessage(message); });
  positionsProblem_ = watch_->Load();
  // The browser is the notice's parent, so Qt deletes the notice along with the browser; notice_
  // is never deleted here.
  notice_ = new ResumeNotice(browser);
  connect(watch_.get(), &VideoWatch::resumed, notice_, &ResumeNotice::ShowResumedAt);
  connect(notice_, &ResumeNotice::startOverPressed, watch_.get(), &VideoWatch::StartOver);
  connect(mainWindow_.get(), &MainWindow::ownPageOpening, watch_.get(),
          &VideoWatch::OtherPageOpening);
}

void Application::LoadLoginWindow() {
  account::LoginWindowSeams seams;
  seams.dialogs = dialogs_;
  seams.isLoggedIn = [this] { return mainWindow_->IsLoggedIn(); };
  seams.markLoggedIn = [this] { mainWindow_->SetLoginLinkCaption(account::LoggedInCaption()); };
  seams.openInBrowser = [this](const text::Text& address) {
    platform::OpenAddressOrTell(shell_, *dialogs_, address);
  };
  seams.sites = sites_;
  seams.credentialsDirectory = files_.credentialsDirectory;
  seams.setVisualStyleMode = platform::SetVisualStyleMode;
  loginWindow_ = std::make_unique<account::LoginWindow>(std::move(seams));
  mainWindow_->SetLinkHandler(MainWindow::Link::kForumLogin,
                              [this] { loginWindow_->OnForumLoginLinkPressed(); });
}

void Application::LoadSavedListWindow() {
  savedListWindow_ = std::make_unique<library::SavedListWindow>(
      *dialogs_, [this] { return mainWindow_->IsLoggedIn(); },
      [this](const text::Text& link) { PlayLink(link); }, files_.recordFile);
  // The window may not be on a screen yet; an empty QRect is then passed as the available area.
  const QScreen* screen = mainWindow_->screen();
  savedListWindow_->PlaceBelow(mainWindow_->frameGeometry(),
                               screen != nullptr ? screen->availableGeometry() : QRect());
  mainWindow_->SetSavedListWindow(savedListWindow_.get());
  // A link with no kept position gets an empty tooltip. Otherwise the tooltip shows its played
  // time, and it is refreshed whenever the watch's positions change.
  savedListWindow_->SetEntryToolTips([this](const text::Text& link) {
    const std::optional<playback::KeptPosition> kept = watch_->Positions().Find(link);
    if (!kept) return QString();
    return QStringLiteral(u"已看到 %1")
        .arg(QString::fromStdString(playback::PlayTimeText(kept->position)));
  });
  connect(watch_.get(), &VideoWatch::positionsChanged, savedListWindow_.get(),
          &library::SavedListWindow::RefreshToolTips);
  mainWindow_->SetLinkHandler(MainWindow::Link::kPlayRecord,
                              [this] { savedListWindow_->OnSavedListLinkClicked(); });
}

// The update's endProgram sets closingDown_ before exit(0). OnMainWindowCreated checks that flag
// right after this step, so start-up stops there.
void Application::RunUpdateCheck() {
  update::UpdateSeams seams;
  seams.dialogs = dialogs_;
  seams.fetch = &pageFetch_;
  seams.announcementAddress = sites_.announcementAddress;
  seams.hideMainWindow = [this] { mainWindow_->hide(); };
  seams.showMainWindow = [this] { mainWindow_->show(); };
  // The update ends the program without the close steps, as a replaced program must.
  seams.endProgram = [this] {
    closingDown_ = true;
    QCoreApplication::exit(0);
  };
  seams.paths = update::DefaultUpdatePaths();
  seams.settings.newProgramArguments = newProgramArguments_;
  updater_ = std::make_unique<update::Updater>(std::move(seams));
  updater_->UpdateCheck();
}

void Application::OpenCatalogue() {
  catalogue_->Open();
}

catalogue::CatalogueWindow* Application::Catalogue() {
  return catalogue_->Window();
}

void Application::SetVisualStyleMode(int mode) {
  platform::SetVisualStyleMode(mode);
}

void Application::SetSkinLoading(SkinLoadingSeams seams) {
  skin_ = std::make_unique<SkinLoading>(std::move(seams));
}

// Eleven controls are registered, each with all four edges following the client area.
void Application::RegisterLayoutControls() {
  MainWindow& main = *mainWindow_;
  using Link = MainWindow::Link;
  for (QWidget* control : std::initializer_list<QWidget*>{
           main.AddressBox(), main.LinkLabelOf(Link::kCatalogue), main.PlayButton(),
           main.BestButton(), main.Browser(), main.LinkLabelOf(Link::kForum),
           main.LinkLabelOf(Link::kCoreSelect), main.LinkLabelOf(Link::kForumLogin),
           main.LinkLabelOf(Link::kWatchList), main.LinkLabelOf(Link::kPlayRecord),
           main.LinkLabelOf(Link::kApplications)})
    layout_.RegisterLayoutControl(control, kFollowsClientArea, kFollowsClientArea,
                                  kFollowsClientArea, kFollowsClientArea);
}

// singleShot(0) runs the created handler only after the event loop has started and the main window
// has been shown.
void Application::Start() {
  mainWindow_->show();
  QTimer::singleShot(0, this, &Application::OnMainWindowCreated);
}

// The login window is loaded before the core selection window exists; userCores_ then loads the
// user's cores into that window before the saved list window is loaded. The startup page wait
// pumps events, so any handler, including the close, can run inside it.
void Application::OnMainWindowCreated() {
  Run(startup_.loadLoginWindow);
  coreSelectWindow_ =
      std::make_unique<playback::CoreSelectWindow>(*dialogs_, platform::SetVisualStyleMode);
  mainWindow_->SetCoreSelectWindow(coreSelectWindow_.get());
  userCores_->Load(*coreSelectWindow_);
  Run(startup_.loadSavedListWindow);
  Run(startup_.enableSkinAero);
  Run(startup_.applySkin);
  Run(startup_.updateCheck);
  if (closingDown_) return;
  waits_->WaitProcessingEvents(kStartupPageWaitMilliseconds);
  // The user may have closed the window inside the wait; nothing more may start then.
  if (closingDown_) return;
  // The scrollbars are hidden, then the page object is attached to the browser, and only then can
  // it scroll the page to the start position.
  HidePageScrollbars(mainWindow_->Browser());
  pageObject_.Attach(mainWindow_->Browser());
  pageObject_.ScrollTo(kScrollX, kScrollY);
  if (closingDown_) return;
  Run(startup_.automaticLogin);
  if (closingDown_) return;
  Run(startup_.loadSavedList);
  Run(startup_.registerLayoutControls);
  // Cleared once shown, so the warning appears a single time.
  if (!positionsProblem_.empty()) {
    dialogs_->ShowMessage(positionsProblem_, platform::kWarningIcon);
    positionsProblem_.clear();
  }
  // The flag is set before the signal, so a slot that calls StartupFinished already sees true.
  startupFinished_ = true;
  emit startupFinished();
}

// The guard makes repeated closes, such as an end signal during the close, do nothing. exit(0)
// only stops the event loop, and destruction follows afterwards.
void Application::OnMainWindowClosing() {
  if (closingDown_) return;
  closingDown_ = true;
  Run(closing_.rewriteCredentials);
  Run(closing_.saveSavedList);
  watch_->Save();
  QCoreApplication::exit(0);
}

// Does nothing before start-up has created the window.
void Application::ShowCoreSelectWindow() {
  if (!coreSelectWindow_) return;
  coreSelectWindow_->show();
  coreSelectWindow_->raise();
  coreSelectWindow_->activateWindow();
}

// If the new program cannot start, the files have already been written, but this program stays
// open and tells the user. On success, OnMainWindowClosing writes the same files again and then
// ends the program.
void Application::RestartWithDemoSite() {
  if (closingDown_) return;
  // The files first, so that the program started next finds them as this one leaves them.
  Run(closing_.rewriteCredentials);
  Run(closing_.saveSavedList);
  if (!startDemo_ || !startDemo_()) {
    dialogs_->ShowMessage(
        platform::QStringToGbk(QStringLiteral(u"无法启动演示站点：找不到或不能运行本程序的文件。")),
        platform::kErrorIcon);
    return;
  }
  OnMainWindowClosing();
}

void Application::PlayLink(const text::Text& link) {
  mainWindow_->AddressBox()->setText(platform::GbkToQString(link));
  PlayFromAddressBox();
}

void Application::PlayFromAddressBox() {
  Play(std::nullopt);
}

void Application::TryCore(const playback::PlayerCore& core) {
  Play(core);
}

// The adapters are rebuilt on every play, while playPresses_ carries its state from one play to
// the next.
void Application::Play(const std::optional<playback::PlayerCore>& trialCore) {
  MainWindowControls controls(*mainWindow_, coreSelectWindow_.get(), *this, *watch_, trialCore);
  MainWindowPage page(*mainWindow_, pageObject_);
  playback::PlayFromAddressBox(controls, page, *waits_, sites_, playPresses_);
}

}  // namespace app

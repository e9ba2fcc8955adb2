#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <limits>

#include "account/login.h"
#include "app/browser_box.h"
#include "app/link_actions.h"
#include "app/link_label.h"
#include "app/main_layout.h"
#include "app/row_font.h"
#include "library/saved_list_place.h"
#include "platform/qt_screen_area.h"
#include "platform/qt_text.h"
#include "platform/qt_window_frame.h"

namespace app {
namespace {

constexpr int kWidth = 898;
constexpr int kHeight = 542;
constexpr int kRowTop = 472;
constexpr int kRowHeight = 24;
// How often and how long the window looks for a window manager's frame after it is shown.
constexpr int kFrameCheckMilliseconds = 50;
constexpr int kFrameChecks = 60;
// The layout repair gives the address box more height than its design.
constexpr int kRepairedAddressBoxHeight = 32;
// How long after a page gave the screen back a late resize by the window system still counts
// as part of the return.
constexpr int kReturnFromFullScreenMilliseconds = 2000;

platform::ScreenRect ToScreenRect(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

MainWindow::MainWindow(const platform::Sites& sites, platform::Dialogs& dialogs,
                       platform::ShellOpen& shell, platform::Waits& waits, PageObject& pageObject)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      sites_(sites),
      dialogs_(dialogs),
      shell_(shell),
      waits_(waits),
      pageObject_(pageObject) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral(u"青禾云点播1.4正式版"));
  resize(kWidth, kHeight);

  browser_ = new BrowserBox(this);
  browser_->setGeometry(-16, 8, 904, 456);
  Navigate(sites_.corePageAddress[0]);

  addressBox_ =
      new QLineEdit(QStringLiteral(u"如果播放失败，请多试几次，一般超过3次就不用试了。"), this);
  addressBox_->setObjectName(QStringLiteral(u"编辑框1"));
  addressBox_->setGeometry(8, kRowTop, 304, kRowHeight);
  // Texts written into the box are kept whole, however long.
  addressBox_->setMaxLength(std::numeric_limits<int>::max());

  playButton_ = new QPushButton(QStringLiteral(u"播放"), this);
  playButton_->setObjectName(QStringLiteral(u"按钮1"));
  playButton_->setGeometry(320, kRowTop, 64, kRowHeight);
  connect(playButton_, &QPushButton::clicked, this, [this] {
    if (playHandler_) playHandler_();
  });
  // A pasted address is played with Enter, as with "播放".
  connect(addressBox_, &QLineEdit::returnPressed, this, [this] {
    if (playHandler_) playHandler_();
  });

  AddLink(Link::kForumLogin, QStringLiteral(u"超级链接框4"), QStringLiteral(u"论坛登录"), 392, 56);
  AddLink(Link::kCatalogue, QStringLiteral(u"超级链接框1"), QStringLiteral(u"电影搜索"), 448, 56);
  AddLink(Link::kForum, QStringLiteral(u"超级链接框2"), QStringLiteral(u"进入论坛"), 504, 48);
  AddLink(Link::kCoreSelect, QStringLiteral(u"超级链接框3"), QStringLiteral(u"核心选择"), 560, 48);
  AddLink(Link::kWatchList, QStringLiteral(u"超级链接框5"),
          QStringLiteral(u"大家在看（白鹭云点播）"), 616, 128);
  AddLink(Link::kPlayRecord, QStringLiteral(u"超级链接框6"), QStringLiteral(u"播放记录"), 744, 64);
  AddLink(Link::kApplications, QStringLiteral(u"超级链接框7"), QStringLiteral(u"应用中心"), 808,
          48);

  bestButton_ = new QPushButton(QStringLiteral(u"最佳"), this);
  bestButton_->setObjectName(QStringLiteral(u"按钮2"));
  bestButton_->setGeometry(856, kRowTop, 24, 32);
  connect(bestButton_, &QPushButton::clicked, this, &MainWindow::BestSize);
  // The captions of the row are sized to the form: none is cut and no two touch.
  FitRowFont({addressBox_, playButton_, links_.at(Link::kForumLogin), links_.at(Link::kCatalogue),
              links_.at(Link::kForum), links_.at(Link::kCoreSelect), links_.at(Link::kWatchList),
              links_.at(Link::kPlayRecord), links_.at(Link::kApplications), bestButton_});

  frameTimer_ = new QTimer(this);
  connect(frameTimer_, &QTimer::timeout, this, &MainWindow::KeepOuterSizeOnceFrameKnown);

  connect(browser_->page(), &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) { OnFullScreenRequested(request); });
  // A page whose renderer dies cannot give the screen back by itself.
  connect(browser_->page(), &QWebEnginePage::renderProcessTerminated, this,
          [this] { EndPageFullScreen(); });
  returningTimer_ = new QTimer(this);
  returningTimer_->setSingleShot(true);
  connect(returningTimer_, &QTimer::timeout, this, [this] { returningLook_.reset(); });
}

void MainWindow::AddLink(Link link, const QString& objectName, const QString& caption, int x,
                         int width) {
  auto* label = new LinkLabel(caption, this);
  label->setObjectName(objectName);
  label->setGeometry(x, kRowTop, width, kRowHeight);
  connect(label, &LinkLabel::pressed, this, [this, link] { OnLinkPressed(link); });
  links_[link] = label;
}

text::Text MainWindow::LoginLinkCaption() const {
  return platform::QStringToGbk(links_.at(Link::kForumLogin)->text());
}

void MainWindow::SetLoginLinkCaption(std::string_view caption) {
  links_.at(Link::kForumLogin)->setText(platform::GbkToQString(caption));
}

bool MainWindow::IsLoggedIn() const {
  return account::IsLoggedInCaption(LoginLinkCaption());
}

void MainWindow::SetLinkHandler(Link link, std::function<void()> handler) {
  linkHandlers_[link] = std::move(handler);
}

void MainWindow::OnLinkPressed(Link link) {
  if (auto handler = linkHandlers_.find(link); handler != linkHandlers_.end() && handler->second) {
    handler->second();
    return;
  }
  switch (link) {
    case Link::kForumLogin:
    case Link::kCatalogue:
    case Link::kPlayRecord:
      break;
    case Link::kForum:
      platform::OpenAddressOrTell(shell_, dialogs_, ForumHomePage(sites_));
      break;
    case Link::kCoreSelect:
      // Already shown but perhaps behind this window: showing it again brings it forward.
      if (coreSelectWindow_) {
        coreSelectWindow_->show();
        coreSelectWindow_->raise();
        coreSelectWindow_->activateWindow();
      }
      break;
    case Link::kWatchList:
      Navigate(WatchListPage(sites_));
      break;
    case Link::kApplications:
      Navigate(ApplicationPage(sites_));
      break;
  }
}

void MainWindow::Navigate(std::string_view address) {
  emit ownPageOpening();
  browser_->setUrl(QUrl(platform::GbkToQString(address), QUrl::TolerantMode));
}

void MainWindow::SetOuterSize(int width, int height) {
  resize(platform::ClientSizeForOuter(*this, {width, height}));
}

void MainWindow::BestSize() {
  const int frameWidth = frameGeometry().width() - geometry().width();
  const int frameHeight = frameGeometry().height() - geometry().height();
  resize(width(), kBestHeight - frameHeight);
  resize(kBestWidth - frameWidth, height());
  waits_.WaitProcessingEvents(kBestSizeScrollWaitMilliseconds);
  pageObject_.ScrollTo(kScrollX, kScrollY);
  waits_.WaitProcessingEvents(kBestSizeHideWaitMilliseconds);
  HidePageScrollbars(browser_);
}

void MainWindow::RepairLayout() {
  ScreenRect place = kMainWindowRepairPlace;
  if (const QScreen* screen = this->screen()) {
    place = KeepInside(place, ToScreenRect(screen->availableGeometry()));
  }
  if (isMinimized() || isMaximized()) showNormal();
  move(place.left, place.top);
  SetOuterSize(place.width, place.height);
  const struct {
    Link link;
    QRect place;
  } links[] = {
      {Link::kCatalogue, {448, kRowTop, 56, kRowHeight}},
      {Link::kForumLogin, {392, kRowTop, 56, kRowHeight}},
      {Link::kCoreSelect, {560, kRowTop, 48, kRowHeight}},
      {Link::kForum, {504, kRowTop, 48, kRowHeight}},
      {Link::kWatchList, {616, kRowTop, 128, kRowHeight}},
      {Link::kPlayRecord, {744, kRowTop, 64, kRowHeight}},
      {Link::kApplications, {808, kRowTop, 48, kRowHeight}},
  };
  for (const auto& [link, linkPlace] : links)
    links_.at(link)->setGeometry(linkPlace);
  bestButton_->setGeometry(856, kRowTop, 24, 32);
  playButton_->setGeometry(320, kRowTop, 64, kRowHeight);
  addressBox_->setGeometry(8, kRowTop, 304, kRepairedAddressBoxHeight);
  browser_->setGeometry(-16, 8, 904, 456);
}

void MainWindow::DockSavedList() {
  if (!savedListWindow_) return;
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect list = savedListWindow_->frameGeometry();
  const platform::ScreenRect place = library::DockBesideMainWindow(
      ToScreenRect(frameGeometry()), ToScreenRect(list), screen->geometry().height(),
      ToScreenRect(screen->availableGeometry()));
  savedListWindow_->move(place.left, place.top);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  // The frame is known only once the window is shown.
  SetOuterSize(kWidth, kHeight);
  shownSize_ = size();
  frameKnown_ = frameGeometry().size() != size();
  // No event tells the window when the frame arrives, so it looks for a while.
  if (!frameKnown_) frameTimer_->start(kFrameCheckMilliseconds);
  if (const QScreen* screen = this->screen()) {
    const QRect frame = frameGeometry();
    move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
  // Centred on a screen smaller than the window, its caption would be out of reach.
  platform::KeepOnScreen(*this);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  DockSavedList();
}

void MainWindow::KeepOuterSizeOnceFrameKnown() {
  if (frameKnown_ || ++frameChecks_ > kFrameChecks) {
    frameTimer_->stop();
    return;
  }
  if (frameGeometry().size() == size()) return;
  frameKnown_ = true;
  frameTimer_->stop();
  // A window manager adds its frame after the window was first shown; the design size is the
  // outer size, so the inner size is taken in by the frame, unless the user has resized.
  if (size() != shownSize_) return;
  SetOuterSize(kWidth, kHeight);
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

void MainWindow::OnFullScreenRequested(QWebEngineFullScreenRequest& request) {
  if (!request.toggleOn()) {
    request.accept();
    EndPageFullScreen();
    return;
  }
  // A hidden window (during an update) or a program that is ending gives no screen away.
  request.accept();
  if (!isVisible() || (fullScreenAllowed_ && !fullScreenAllowed_())) {
    // A plain refusal leaves the engine waiting for the screen, and the page could never ask
    // again; taken and given straight back, the page stays in the box and stays usable.
    QTimer::singleShot(0, browser_,
                       [this] { browser_->triggerPageAction(QWebEnginePage::ExitFullScreen); });
    return;
  }
  ShowPageFullScreen();
}

void MainWindow::ShowPageFullScreen() {
  if (pageFullScreen_) return;
  returningTimer_->stop();
  returningLook_.reset();
  WindowLook look{windowState(), normalGeometry(), size(), {}};
  if (!look.normalGeometry.isValid()) look.normalGeometry = geometry();
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child == browser_ || child->isWindow()) continue;
    look.controls.push_back({child, child->geometry(), child->isHidden()});
    child->hide();
  }
  look.controls.push_back({browser_, browser_->geometry(), browser_->isHidden()});
  pageFullScreen_ = std::move(look);
  emit pageFullScreenChanged(true);
  // Escape reaches the page's own widget first; the application sees it before anyone.
  QCoreApplication::instance()->installEventFilter(this);
  showFullScreen();
  browser_->setGeometry(rect());
  browser_->setFocus();
}

void MainWindow::EndPageFullScreen() {
  if (!pageFullScreen_) return;
  QCoreApplication::instance()->removeEventFilter(this);
  WindowLook look = std::move(*pageFullScreen_);
  pageFullScreen_.reset();
  setWindowState(look.states & ~Qt::WindowFullScreen);
  if (!(look.states & (Qt::WindowMaximized | Qt::WindowMinimized)))
    setGeometry(look.normalGeometry);
  returningLook_ = std::move(look);
  PutControlsBack();
  returningTimer_->start(kReturnFromFullScreenMilliseconds);
  emit pageFullScreenChanged(false);
}

void MainWindow::PutControlsBack() {
  if (!returningLook_) return;
  for (const WindowLook::Control& control : returningLook_->controls) {
    if (!control.widget) continue;
    control.widget->setGeometry(control.geometry);
    control.widget->setHidden(control.hidden);
  }
}

bool MainWindow::eventFilter(QObject* object, QEvent* event) {
  if (pageFullScreen_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // The page leaves fullscreen as with its own button and then asks to give the screen back.
    browser_->triggerPageAction(QWebEnginePage::ExitFullScreen);
    return true;
  }
  return QWidget::eventFilter(object, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (pageFullScreen_) {
    browser_->setGeometry(rect());
  } else if (returningLook_ && size() == returningLook_->clientSize) {
    PutControlsBack();
  }
}

void MainWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hidden by the program (an update) rather than minimised: the page gives the screen back.
  if (!event->spontaneous() && pageFullScreen_) {
    browser_->triggerPageAction(QWebEnginePage::ExitFullScreen);
    EndPageFullScreen();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closingHandler_) closingHandler_();
  event->accept();
}

}  // namespace app

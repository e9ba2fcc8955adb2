#include "update/update_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <algorithm>
#include <system_error>
#include <variant>

#include "platform/qt_screen_area.h"
#include "platform/qt_text.h"
#include "platform/qt_window_frame.h"
#include "update/update_check.h"

namespace update {
namespace {

// The form of the window: place and outer size, then each control's place and size.
constexpr int kLeft = 50;
constexpr int kTop = 50;
constexpr int kOuterWidth = 296;
constexpr int kOuterHeight = 212;
constexpr QRect kProgressBarPlace(3, 4, 285, 20);
constexpr QRect kPercentPlace(3, 24, 240, 16);
constexpr QRect kSizePlace(157, 24, 60, 16);
constexpr QRect kSpeedPlace(218, 26, 70, 13);
constexpr QRect kHistoryPlace(1, 42, 288, 141);

// GBK bytes of the system's texts that window code passes on as they are.
QString Shown(std::string_view gbk) {
  return platform::GbkToQString(gbk);
}

}  // namespace

// Carries the worker's reports to the window's thread. Progress comes once per piece of the
// download, far more often than a window can draw, so only the latest texts wait to be shown.
class UpdateWindow::Bridge : public UpdateEvents {
 public:
  explicit Bridge(UpdateWindow& window) : window_(window) {}

  void ShowProgress(std::int64_t total, std::int64_t received, std::int64_t elapsedMs) override {
    {
      std::lock_guard lock(mutex_);
      latest_ = {total, received, elapsedMs};
    }
    if (!pending_.exchange(true)) Post([this] { window_.ShowDownloadProgress(); });
  }
  void DownloadFinished() override {
    Post([this] { window_.OnDownloadFinished(); });
  }
  void ShowCountdown(const text::Text& text) override {
    Post([this, text] { window_.OnCountdown(text); });
  }
  void Failed(std::string_view message) override {
    Post([this, shown = text::Text(message)] { window_.OnFailed(shown); });
  }
  void Replaced() override {
    Post([this] { window_.OnReplaced(); });
  }

  ProgressTexts TakeLatest() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    return DownloadProgressTexts(latest_.total, latest_.received, latest_.elapsedMs);
  }

 private:
  template <typename Call>
  void Post(Call call) {
    QMetaObject::invokeMethod(&window_, std::move(call), Qt::QueuedConnection);
  }

  UpdateWindow& window_;
  struct Progress {
    std::int64_t total = 0;
    std::int64_t received = 0;
    std::int64_t elapsedMs = 0;
  };
  std::mutex mutex_;
  Progress latest_;
  std::atomic<bool> pending_{false};
};

UpdateWindow::UpdateWindow(UpdateOrder order, UpdateSeams& seams)
    : QDialog(nullptr), seams_(seams), bridge_(std::make_unique<Bridge>(*this)) {
  setObjectName(QStringLiteral("UpdateWindow"));
  setWindowTitle(QStringLiteral(u"发现新版本，正在自动更新……"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kOuterWidth, kOuterHeight);
  move(kLeft, kTop);
  platform::KeepOnScreen(*this);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral(u"进度条1"));
  progressBar_->setGeometry(kProgressBarPlace);
  progressBar_->setRange(0, kProgressBarMaximum);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  progressBar_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #00FF00; }"));

  percentLabel_ = new QLabel(QStringLiteral(u"已完成：0%"), this);
  percentLabel_->setObjectName(QStringLiteral(u"标签_已完成百分比"));
  percentLabel_->setGeometry(kPercentPlace);
  sizeLabel_ = new QLabel(QStringLiteral("0.00MB"), this);
  sizeLabel_->setObjectName(QStringLiteral(u"标签_总大小"));
  sizeLabel_->setGeometry(kSizePlace);
  speedLabel_ = new QLabel(QStringLiteral(u"0 KB/秒"), this);
  speedLabel_->setObjectName(QStringLiteral(u"标签_下载速度"));
  speedLabel_->setGeometry(kSpeedPlace);
  FitSizeAndSpeed();

  historyBox_ = new QPlainTextEdit(this);
  historyBox_->setObjectName(QStringLiteral(u"编辑框_更新历史"));
  historyBox_->setGeometry(kHistoryPlace);
  historyBox_->setReadOnly(true);
  historyBox_->setPlainText(
      Shown(order.history).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  worker_ =
      std::make_unique<UpdateWorker>(std::move(order), seams_.paths, *bridge_, seams_.settings);
}

UpdateWindow::~UpdateWindow() {
  // The worker reports to the bridge; both go before the controls do.
  worker_.reset();
}

void UpdateWindow::StartWorker() {
  worker_->Start();
}

void UpdateWindow::ShowDownloadProgress() {
  ShowProgressTexts(bridge_->TakeLatest());
}

void UpdateWindow::ShowProgressTexts(const ProgressTexts& texts) {
  speedLabel_->setText(Shown(texts.speed));
  // A range of 0 to 0 is the toolkit's busy bar.
  progressBar_->setRange(0, texts.busy ? 0 : kProgressBarMaximum);
  progressBar_->setValue(texts.barPosition);
  percentLabel_->setText(Shown(texts.percent));
  sizeLabel_->setText(Shown(texts.size));
  FitSizeAndSpeed();
}

// The speed keeps its place's right edge and grows to the left; the size stays left of it.
// A label grows in height about its middle.
void UpdateWindow::FitSizeAndSpeed() {
  const auto fitted = [](const QLabel& label, QRect place, int rightEdge) {
    const QSize needs = label.sizeHint();
    place.moveRight(rightEdge);
    if (needs.width() > place.width()) place.setLeft(place.right() + 1 - needs.width());
    if (needs.height() > place.height()) {
      const int grow = needs.height() - place.height();
      place.setTop(place.top() - grow / 2);
      place.setHeight(needs.height());
    }
    return place;
  };
  const QRect speed = fitted(*speedLabel_, kSpeedPlace, kSpeedPlace.right());
  speedLabel_->setGeometry(speed);
  sizeLabel_->setGeometry(
      fitted(*sizeLabel_, kSizePlace, std::min(kSizePlace.right(), speed.left() - 1)));
}

void UpdateWindow::OnDownloadFinished() {
  speedLabel_->hide();
  sizeLabel_->hide();
  // The download is whole, whether or not its total was known.
  progressBar_->setRange(0, kProgressBarMaximum);
  progressBar_->setValue(kProgressBarMaximum);
}

void UpdateWindow::OnCountdown(const text::Text& text) {
  percentLabel_->setText(Shown(text));
}

void UpdateWindow::OnFailed(const text::Text& message) {
  if (ended_) return;
  seams_.dialogs->ShowMessage(FailureMessage(message));
  // The running version goes on; what was downloaded is of no use.
  RemoveTemporaryFile();
  CloseQuietly();
  if (seams_.showMainWindow) seams_.showMainWindow();
}

void UpdateWindow::OnReplaced() {
  if (ended_) return;
  ended_ = true;
  CloseQuietly();
  if (seams_.endProgram) seams_.endProgram();
}

void UpdateWindow::CloseQuietly() {
  closingQuietly_ = true;
  if (isVisible()) QDialog::done(QDialog::Accepted);
}

void UpdateWindow::RemoveTemporaryFile() {
  std::error_code ignored;
  std::filesystem::remove(seams_.paths.temporaryFile, ignored);
}

void UpdateWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The skin's style sheet reaches the labels' fonts only once the window is polished.
  FitSizeAndSpeed();
  if (placed_) return;
  placed_ = true;
  setFixedSize(platform::ClientSizeForOuter(*this, {kOuterWidth, kOuterHeight}));
  move(kLeft, kTop);
  platform::KeepOnScreen(*this);
}

// Escape closes the window as its close button does.
void UpdateWindow::reject() {
  close();
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!closingQuietly_ && !ended_) AskToGiveUp();
  QDialog::done(QDialog::Rejected);
}

// The closing cannot be refused: OK ends the program at once, Cancel lets the window go and the
// update go on without it.
void UpdateWindow::AskToGiveUp() {
  closingQuietly_ = true;
  const platform::Answer answer = seams_.dialogs->ShowMessage(
      platform::QStringToGbk(QStringLiteral(u"退出后将无法更新完成，是否退出？")),
      platform::kQuestionOkCancel, platform::QStringToGbk(QStringLiteral(u"询问")));
  if (answer != platform::Answer::kOk) return;
  ended_ = true;
  worker_->Cancel();
  worker_->Join();
  RemoveTemporaryFile();
  if (seams_.endProgram) seams_.endProgram();
}

Updater::Updater(UpdateSeams seams) : seams_(std::move(seams)) {
  if (seams_.fetch == nullptr) seams_.fetch = &ownFetch_;
}

Updater::~Updater() = default;

void Updater::UpdateCheck() {
  const UpdateDecision decision = CheckForUpdate(*seams_.fetch, seams_.announcementAddress,
                                                 ProgramDirectoryWritable(seams_.paths),
                                                 seams_.paths.programFile.filename().string());
  if (const auto* manual = std::get_if<ManualUpdate>(&decision)) {
    seams_.dialogs->ShowMessage(ManualUpdateMessage(*manual), platform::kInformationIcon);
    return;
  }
  if (const auto* order = std::get_if<UpdateOrder>(&decision)) {
    if (seams_.hideMainWindow) seams_.hideMainWindow();
    StartUpdate(*order);
  }
}

void Updater::StartUpdate(UpdateOrder order) {
  order.history = HistoryToShow(order.history);
  window_ = std::make_unique<UpdateWindow>(std::move(order), seams_);
  window_->StartWorker();
  window_->exec();
}

}  // namespace update

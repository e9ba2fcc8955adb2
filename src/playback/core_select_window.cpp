/*
 * Shows a frameless, scrollable column of check boxes, one for each core in table_, with a flat
 * 管理核心… button below them. CheckOnly checks a single box and clears the rest. Clicking any box
 * checks it alone and hides the window; leaving box 1 for another core first asks
 * ConfirmCoreChange. SetCores replaces the table, rebuilds the boxes with BuildBoxes, resizes the
 * window with FitToBoxes and tries to keep the chosen core checked. SelectedCore passes the
 * current checks and the table to ChooseCore.
 */
#include "playback/core_select_window.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "platform/qt_screen_area.h"
#include "platform/qt_text.h"
#include "platform/sites.h"
#include "playback/core_change.h"

namespace playback {
namespace {

// The form: 96 pixels wide, a 24-pixel row per box, 2 pixels to spare below.
constexpr int kWidth = 96;
// The least width a box gets, even when every caption is narrower.
constexpr int kBoxWidth = 104;
constexpr int kBoxHeight = 24;
constexpr int kBottomSpace = 2;
constexpr int kCoreSelectVisualStyle = 3;

}  // namespace

CoreSelectWindow::CoreSelectWindow(platform::Dialogs& dialogs,
                                   const std::function<void(int mode)>& setVisualStyleMode,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), dialogs_(dialogs) {
  setObjectName(QStringLiteral("CoreSelectWindow"));
  setWindowTitle(QStringLiteral(u"核心"));
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(false);
  content_ = new QWidget;
  scroll_->setWidget(content_);
  manageEntry_ = new QPushButton(QStringLiteral(u"管理核心…"), content_);
  manageEntry_->setObjectName(QStringLiteral(u"管理核心"));
  manageEntry_->setFlat(true);
  connect(manageEntry_, &QPushButton::clicked, this, [this] { OnManageClicked(); });
  // The window starts with only the built-in cores until SetCores supplies the full table.
  table_ = BuiltInCores(platform::BuiltInSites());
  BuildBoxes();
  CheckOnly(1);
  FitToBoxes();
  // The mode value is passed to the callback only when one is given.
  if (setVisualStyleMode) setVisualStyleMode(kCoreSelectVisualStyle);
}

void CoreSelectWindow::SetCores(std::vector<PlayerCore> table) {
  const int previous = CheckedNumber();
  const std::optional<PlayerCore> selected = SelectedCore();
  table_ = std::move(table);
  int keep = 0;
  if (selected) {
    const auto same = [&](auto match) {
      const auto at = std::find_if(table_.begin(), table_.end(), match);
      return at == table_.end() ? 0 : static_cast<int>(at - table_.begin()) + 1;
    };
    // The same core at the same number keeps that number; otherwise the identical core is looked
    // for anywhere in the new table.
    if (previous <= static_cast<int>(table_.size()) && table_[previous - 1] == *selected)
      keep = previous;
    if (keep == 0) keep = same([&](const PlayerCore& core) { return core == *selected; });
    // A user core changed in the manager is found again by its caption, for example a core number
    // 9 now listed as number 10.
    if (keep == 0 && previous > kBuiltInCoreCount)
      keep = same([&](const PlayerCore& core) { return core.caption == selected->caption; });
    // A built-in core that was not found keeps its number.
    if (keep == 0 && previous <= kBuiltInCoreCount) keep = previous;
  }
  BuildBoxes();
  // With no match the first box is checked.
  CheckOnly(keep > 0 ? keep : 1);
  FitToBoxes();
}

void CoreSelectWindow::BuildBoxes() {
  // The old boxes are deleted before new ones are built, so each rebuild replaces them rather than
  // stacking.
  for (QCheckBox* box : boxes_)
    delete box;
  boxes_.clear();
  int width = kBoxWidth;
  for (std::size_t i = 0; i < table_.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    auto* box = new QCheckBox(platform::GbkToQString(table_[i].caption), content_);
    box->setObjectName(QStringLiteral(u"选择框%1").arg(number));
    // Every box and the manage button get the widest size hint, with kBoxWidth as the least.
    width = std::max(width, box->sizeHint().width());
    boxes_.push_back(box);
    if (number == 1) {
      connect(box, &QCheckBox::clicked, this, [this] { OnFirstBoxClicked(); });
    } else {
      connect(box, &QCheckBox::clicked, this, [this, number] { OnOtherBoxClicked(number); });
    }
    box->show();
  }
  width = std::max(width, manageEntry_->sizeHint().width());
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    boxes_[i]->setGeometry(0, static_cast<int>(i) * kBoxHeight, width, kBoxHeight);
  manageEntry_->setGeometry(0, static_cast<int>(boxes_.size()) * kBoxHeight, width, kBoxHeight);
  // One row per box plus one for the manage button: 10 cores give 11 × 24 + 2 = 266 pixels.
  content_->resize(width, static_cast<int>(boxes_.size() + 1) * kBoxHeight + kBottomSpace);
}

// The window grows with its boxes up to the screen's available height and scrolls beyond.
void CoreSelectWindow::FitToBoxes() {
  const QSize content = content_->size();
  int height = content.height();
  // Content still at the least box width gives the 96-pixel form width; wider content, such as
  // 130, is used as it is.
  int width = std::max(kWidth, content.width() == kBoxWidth ? kWidth : content.width());
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the height is never capped.
  const int available = screen != nullptr ? screen->availableGeometry().height() : height;
  if (height > available) {
    height = available;
    // Extra room is made for the vertical scroll bar that appears once the height is capped.
    width += scroll_->verticalScrollBar()->sizeHint().width();
  }
  resize(width, height);
  scroll_->setGeometry(0, 0, width, height);
  // Centred on the screen, as the form places it, whatever its size now.
  if (screen != nullptr) move(screen->geometry().center() - rect().center());
  platform::KeepOnScreen(*this);
}

void CoreSelectWindow::SelectAtStart(int number) {
  // Numbers outside the boxes are ignored, leaving the current check.
  if (number >= 1 && number <= static_cast<int>(boxes_.size())) CheckOnly(number);
}

void CoreSelectWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

std::vector<bool> CoreSelectWindow::CoreChecks() const {
  std::vector<bool> checked;
  for (const QCheckBox* box : boxes_)
    checked.push_back(box->isChecked());
  return checked;
}

std::optional<PlayerCore> CoreSelectWindow::SelectedCore() const {
  return ChooseCore(CoreChecks(), table_);
}

QCheckBox* CoreSelectWindow::Box(int number) const {
  // Numbers are 1-based; at() throws for any number outside the boxes.
  return boxes_.at(static_cast<std::size_t>(number - 1));
}

int CoreSelectWindow::CheckedNumber() const {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (boxes_[i]->isChecked()) return static_cast<int>(i) + 1;
  }
  // Returns the first checked number, or 0 when no box is checked.
  return 0;
}

void CoreSelectWindow::OnFirstBoxClicked() {
  CheckOnly(1);
  hide();
}

void CoreSelectWindow::OnOtherBoxClicked(int number) {
  // Confirmation is asked only when switching away from box 1; moving between other cores asks
  // nothing.
  if (Box(1)->isChecked()) {
    const PlayerCore& core = table_.at(static_cast<std::size_t>(number - 1));
    if (!ConfirmCoreChange(dialogs_, core.caption)) {
      // On refusal the clicked box is unchecked again and box 1 stays checked.
      Box(number)->setChecked(false);
      hide();
      return;
    }
  }
  // A click on an already checked box unchecks it, so CheckOnly checks it again and one box stays
  // checked.
  CheckOnly(number);
  hide();
}

void CoreSelectWindow::OnManageClicked() {
  hide();
  if (manage_) manage_();
}

void CoreSelectWindow::CheckOnly(int number) {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    // A number outside the boxes leaves every box unchecked.
    boxes_[i]->setChecked(static_cast<int>(i) + 1 == number);
  }
}

}  // namespace playback

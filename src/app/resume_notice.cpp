#include "app/resume_notice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "app/link_label.h"
#include "playback/play_time.h"

namespace app {
namespace {

constexpr int kShownMilliseconds = 8000;
// The gap to the edges of the box's visible part.
constexpr int kMargin = 8;

}  // namespace

ResumeNotice::ResumeNotice(QWidget* browserBox)
    : QFrame(browserBox),
      message_(new QLabel(this)),
      startOver_(new LinkLabel(QStringLiteral(u"从头播放"), this)),
      hideTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("ResumeNotice"));
  startOver_->setObjectName(QStringLiteral("ResumeNoticeStartOver"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin / 2);
  layout->addWidget(message_);
  layout->addWidget(startOver_);
  hideTimer_->setSingleShot(true);
  // A coarse timer may end the notice a few hundred milliseconds early.
  hideTimer_->setTimerType(Qt::PreciseTimer);
  hideTimer_->setInterval(kShownMilliseconds);
  connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
  connect(startOver_, &LinkLabel::pressed, this, [this] {
    hideTimer_->stop();
    hide();
    emit startOverPressed();
  });
  // The box moves and resizes with the window and the page's fullscreen.
  browserBox->installEventFilter(this);
  hide();
}

void ResumeNotice::ShowResumedAt(double seconds) {
  message_->setText(QStringLiteral(u"从 %1 继续播放")
                        .arg(QString::fromStdString(playback::PlayTimeText(seconds))));
  adjustSize();
  Place();
  show();
  raise();
  hideTimer_->start();
}

void ResumeNotice::Place() {
  QWidget* box = parentWidget();
  QRect visible = box->rect();
  // The box reaches beyond the window's left edge; the notice stays where it can be seen.
  if (const QWidget* window = box->window(); window != box)
    visible &= QRect(box->mapFrom(window, QPoint(0, 0)), window->size());
  move(visible.left() + kMargin, visible.bottom() + 1 - kMargin - height());
}

bool ResumeNotice::eventFilter(QObject* object, QEvent* event) {
  if (object == parentWidget() &&
      (event->type() == QEvent::Resize || event->type() == QEvent::Move))
    Place();
  return QFrame::eventFilter(object, event);
}

}  // namespace app

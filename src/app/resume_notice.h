#pragma once

#include <QFrame>

class QLabel;
class QTimer;

namespace app {

class LinkLabel;

// "从 12:34 继续播放" with the link "从头播放", shown for a few seconds at the bottom edge of
// the browser box once a video was moved to its kept position. It is the browser box's child,
// not one of the main window's registered controls: the layout keeper never moves it, and it
// stays with the box when a page takes the whole screen.
class ResumeNotice : public QFrame {
  Q_OBJECT

 public:
  explicit ResumeNotice(QWidget* browserBox);

  void ShowResumedAt(double seconds);
  QLabel* Message() const { return message_; }
  LinkLabel* StartOverLink() const { return startOver_; }

 signals:
  void startOverPressed();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void Place();

  QLabel* message_;
  LinkLabel* startOver_;
  QTimer* hideTimer_;
};

}  // namespace app

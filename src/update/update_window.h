#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "net/page_fetch.h"
#include "platform/dialogs.h"
#include "text/text.h"
#include "update/download_progress.h"
#include "update/replacement.h"
#include "update/update_worker.h"

class QCloseEvent;
class QShowEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace update {

// What the self-update needs from the rest of the program.
struct UpdateSeams {
  platform::Dialogs* dialogs = nullptr;
  // The program's page fetch; the updater uses one of its own when none is handed in.
  net::PageFetch* fetch = nullptr;
  text::Text announcementAddress;
  std::function<void()> hideMainWindow;
  std::function<void()> showMainWindow;
  // Ends the program with exit code 0.
  std::function<void()> endProgram;
  UpdatePaths paths;
  WorkerSettings settings;
};

// The window of a running update: progress, countdown and the history. Closing it asks
// whether to give the update up.
class UpdateWindow : public QDialog {
  Q_OBJECT

 public:
  UpdateWindow(UpdateOrder order, UpdateSeams& seams);
  ~UpdateWindow() override;

  // Created: the download starts.
  void StartWorker();
  // Shows the texts of a download in progress. Without a known total the bar is a busy bar;
  // the size and the speed grow to the left as far as their texts need.
  void ShowProgressTexts(const ProgressTexts& texts);

  QProgressBar* ProgressBar() const { return progressBar_; }
  QLabel* PercentLabel() const { return percentLabel_; }
  QLabel* SizeLabel() const { return sizeLabel_; }
  QLabel* SpeedLabel() const { return speedLabel_; }
  QPlainTextEdit* HistoryBox() const { return historyBox_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  class Bridge;
  void ShowDownloadProgress();
  void OnDownloadFinished();
  void OnCountdown(const text::Text& text);
  void OnFailed(const text::Text& message);
  void OnReplaced();
  void CloseQuietly();
  void FitSizeAndSpeed();
  void AskToGiveUp();
  void RemoveTemporaryFile();

  UpdateSeams& seams_;
  QProgressBar* progressBar_;
  QLabel* percentLabel_;
  QLabel* sizeLabel_;
  QLabel* speedLabel_;
  QPlainTextEdit* historyBox_;
  bool placed_ = false;
  bool closingQuietly_ = false;
  bool ended_ = false;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<UpdateWorker> worker_;
};

// The update check of the start-up and the update it starts.
class Updater {
 public:
  explicit Updater(UpdateSeams seams);
  ~Updater();

  // Reads the announcement; for a newer version hides the main window and runs the update
  // window, returning once it has closed. A failed download shows the main window again.
  void UpdateCheck();
  // Opens the update window modally with the handed-over texts.
  void StartUpdate(UpdateOrder order);

  UpdateWindow* Window() const { return window_.get(); }

 private:
  UpdateSeams seams_;
  net::CurlPageFetch ownFetch_;
  std::unique_ptr<UpdateWindow> window_;
};

}  // namespace update

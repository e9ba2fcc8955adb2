#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "library/record_file.h"
#include "library/saved_entry.h"
#include "platform/dialogs.h"
#include "text/text.h"

class QMenu;
class QPoint;
class QRect;
class QTreeWidget;
class QTreeWidgetItem;

namespace library {

// The saved list and play history: a narrow two-column list beside the main window whose
// rows are the only store of the entries while the program runs. The rows keep the GBK bytes
// they were given, so what is loaded is saved back unchanged even where it does not convert.
class SavedListWindow : public QWidget {
  Q_OBJECT

 public:
  // `isLoggedIn` answers the forum-login state; `play` writes a link into the main window's
  // address box and runs the play action. `recordFile` is where the list is kept between runs.
  SavedListWindow(platform::Dialogs& dialogs, std::function<bool()> isLoggedIn,
                  std::function<void(const text::Text& link)> play,
                  std::filesystem::path recordFile);

  // Placement when created: right below the main window's frame, as tall as it, own width,
  // moved the least that keeps it within the screen's `available` area.
  void PlaceBelow(const QRect& mainWindowFrame, const QRect& available);

  // Inserts the entry as the new top row; rows below move down by one.
  void AddSavedEntry(const SavedEntry& entry);
  void AddSavedEntry(const text::Text& name, const text::Text& playAddress) {
    AddSavedEntry(SavedEntry{name, playAddress});
  }
  void ShowSavedListWindow();

  // Start-up: adds the record file's entries on top, in the order they were saved. A file
  // that cannot be read is named in a message and kept.
  void LoadSavedList();
  // Close: writes the rows to the record file, only while logged in; an unreadable record file
  // is set aside first, never written over.
  std::error_code SaveSavedList();

  // The main window's link "播放记录": shows the list when logged in, otherwise asks the user
  // to log in first.
  void OnSavedListLinkClicked();

  // A row's tooltip comes from its play address (how far it was watched); where that gives an
  // empty text the row shows its address. Nothing in the columns or the record file depends on
  // it.
  void SetEntryToolTips(std::function<QString(const text::Text& playAddress)> toolTipOf);
  void RefreshToolTips();

  // The rows from the top down.
  std::vector<SavedEntry> Rows() const;

  // Handlers of the list and its pop-up menu.
  void PlaySelected();
  void RemoveSelected();
  void RemoveAll();
  void AddByHand();

 private:
  int SelectedRow() const;
  void SetToolTip(QTreeWidgetItem& item) const;
  void ShowPopupMenu(const QPoint& position);

  platform::Dialogs& dialogs_;
  std::function<bool()> isLoggedIn_;
  std::function<void(const text::Text&)> play_;
  std::filesystem::path recordFile_;
  RecordFileStatus recordFileStatus_ = RecordFileStatus::kUsable;
  QTreeWidget* list_;
  QMenu* menu_;
  std::function<QString(const text::Text&)> toolTipOf_;
};

}  // namespace library

/*
 * Builds the Qt window of the saved list and wires it to the toolkit-free logic in saved_list.h
 * and saved_list_place.h. The QTreeWidget's top-level items are the only store of entries. Each
 * cell carries its GBK bytes under kBytesRole: ItemOf writes them and EntryOf reads them back, so
 * Rows, playing and saving all work from the bytes, not from the shown text. LoadSavedList must
 * run before SaveSavedList, because it records the file status that saving obeys. An optional
 * tooltip callback set by SetEntryToolTips is applied to each new row and to every row on refresh.
 */
#include "library/saved_list_window.h"

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRect>
#include <QTreeWidget>
#include <utility>

#include "library/saved_list.h"
#include "library/saved_list_place.h"
#include "platform/qt_text.h"

namespace library {
namespace {

constexpr int kFormWidth = 134;
constexpr int kFormHeight = 520;
constexpr int kFormLeft = 50;
constexpr int kFormTop = 50;
// The list fills the top 464 pixels, and the link and check box take the two 24-pixel strips below
// it, 512 of the form's 520.
const QRect kListPlace(0, 0, 128, 464);
const QRect kExitLinkPlace(8, 464, 112, 24);
const QRect kAutoPlayPlace(24, 488, 88, 24);
constexpr int kNameColumnWidth = 240;
// The address column exists to hold the address but takes no visible width.
constexpr int kAddressColumnWidth = 0;

// These indices pick both the shown text and the stored bytes of a cell.
constexpr int kNameColumn = 0;
constexpr int kAddressColumn = 1;
// Each cell keeps the GBK bytes it shows, which need not survive a round trip through UTF-16.
constexpr int kBytesRole = Qt::UserRole;

QByteArray ToBytes(const text::Text& gbk) {
  // The bytes are copied as they are, with no conversion, so they come back out of FromBytes
  // unchanged.
  return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()));
}

text::Text FromBytes(const QVariant& bytes) {
  const QByteArray array = bytes.toByteArray();
  return text::Text(array.constData(), static_cast<std::size_t>(array.size()));
}

QTreeWidgetItem* ItemOf(const SavedEntry& entry) {
  auto* item = new QTreeWidgetItem;
  item->setText(kNameColumn, platform::GbkToQString(entry.name));
  item->setData(kNameColumn, kBytesRole, ToBytes(entry.name));
  item->setText(kAddressColumn, platform::GbkToQString(entry.playAddress));
  item->setData(kAddressColumn, kBytesRole, ToBytes(entry.playAddress));
  // Only the name shows in the narrow window; entries of one name differ by their address.
  item->setToolTip(kNameColumn, item->text(kAddressColumn));
  item->setToolTip(kAddressColumn, item->text(kAddressColumn));
  return item;
}

// Reads the stored bytes rather than the text, so a name that did not convert cleanly is still
// saved and played as it was loaded.
SavedEntry EntryOf(const QTreeWidgetItem& item) {
  return {FromBytes(item.data(kNameColumn, kBytesRole)),
          FromBytes(item.data(kAddressColumn, kBytesRole))};
}

}  // namespace

SavedListWindow::SavedListWindow(platform::Dialogs& dialogs, std::function<bool()> isLoggedIn,
                                 std::function<void(const text::Text& link)> play,
                                 std::filesystem::path recordFile)
    : QWidget(nullptr, Qt::Window),
      dialogs_(dialogs),
      isLoggedIn_(std::move(isLoggedIn)),
      play_(std::move(play)),
      recordFile_(std::move(recordFile)),
      list_(new QTreeWidget(this)),
      menu_(new QMenu(this)) {
  setWindowTitle(QStringLiteral(u"电影预存+播放记录"));
  setGeometry(kFormLeft, kFormTop, kFormWidth, kFormHeight);

  list_->setObjectName(QStringLiteral(u"超级列表框1"));
  list_->setGeometry(kListPlace);
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral(u"名称"), QStringLiteral(u"播放地址")});
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setSortingEnabled(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->header()->setStretchLastSection(false);
  // Without a zero minimum, the header would enforce its default section size and the address
  // column could not keep its width of 0.
  list_->header()->setMinimumSectionSize(0);
  list_->header()->setSectionsMovable(false);
  list_->setColumnWidth(kNameColumn, kNameColumnWidth);
  list_->setColumnWidth(kAddressColumn, kAddressColumnWidth);
  // The clicked item is ignored; PlaySelected goes by the current selection.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { PlaySelected(); });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { ShowPopupMenu(position); });

  auto* exitLink = new QLabel(QStringLiteral(u"<a href=\"#\">退出</a>"), this);
  exitLink->setObjectName(QStringLiteral(u"超级链接框1"));
  exitLink->setGeometry(kExitLinkPlace);
  exitLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // Hiding keeps the rows; ShowSavedListWindow brings the same window back.
  connect(exitLink, &QLabel::linkActivated, this, [this] { hide(); });

  // Shown as in the original form; nothing reads it.
  auto* autoPlay = new QCheckBox(QStringLiteral(u"自动播放"), this);
  autoPlay->setObjectName(QStringLiteral(u"选择框1"));
  autoPlay->setGeometry(kAutoPlayPlace);
  autoPlay->setEnabled(false);

  menu_->setObjectName(QStringLiteral(u"菜单"));
  connect(menu_->addAction(QStringLiteral(u"移除")), &QAction::triggered, this,
          [this] { RemoveSelected(); });
  connect(menu_->addAction(QStringLiteral(u"全部移除")), &QAction::triggered, this,
          [this] { RemoveAll(); });
  connect(menu_->addAction(QStringLiteral(u"手动添加")), &QAction::triggered, this,
          [this] { AddByHand(); });
}

// Converts between QRect and ScreenRect on both sides of the toolkit-free placement.
void SavedListWindow::PlaceBelow(const QRect& mainWindowFrame, const QRect& available) {
  const QRect frame = frameGeometry();
  const platform::ScreenRect place = PlaceBelowMainWindow(
      {mainWindowFrame.x(), mainWindowFrame.y(), mainWindowFrame.width(), mainWindowFrame.height()},
      {frame.x(), frame.y(), frame.width(), frame.height()},
      {available.x(), available.y(), available.width(), available.height()});
  move(place.left, place.top);
  // The placement is computed for the frame, so the decorations are taken off again: a frame 150
  // wide around a widget 134 wide leaves 16, and a target width of 150 gives resize(134, …).
  resize(place.width - (frame.width() - width()), place.height - (frame.height() - height()));
}

void SavedListWindow::AddSavedEntry(const SavedEntry& entry) {
  QTreeWidgetItem* item = ItemOf(entry);
  SetToolTip(*item);
  // Row 0 is the top, so a manual addition lands above all loaded rows.
  list_->insertTopLevelItem(0, item);
}

void SavedListWindow::SetEntryToolTips(std::function<QString(const text::Text&)> toolTipOf) {
  toolTipOf_ = std::move(toolTipOf);
  RefreshToolTips();
}

void SavedListWindow::RefreshToolTips() {
  for (int row = 0; row < list_->topLevelItemCount(); ++row)
    SetToolTip(*list_->topLevelItem(row));
}

void SavedListWindow::SetToolTip(QTreeWidgetItem& item) const {
  // Without a callback, the address tooltips set by ItemOf stay.
  if (!toolTipOf_) return;
  QString tip = toolTipOf_(FromBytes(item.data(kAddressColumn, kBytesRole)));
  // Without a text of its own the entry shows its address, as every entry does at first.
  if (tip.isEmpty()) tip = item.text(kAddressColumn);
  item.setToolTip(kNameColumn, tip);
  item.setToolTip(kAddressColumn, tip);
}

void SavedListWindow::ShowSavedListWindow() {
  show();
  // Raising brings an already visible window to the front.
  raise();
}

void SavedListWindow::LoadSavedList() {
  // Each entry becomes the new top row; gathered first and inserted at once, a long history
  // does not shift the list's rows once per entry.
  QList<QTreeWidgetItem*> items;
  // Entries arrive as C, B, A and are prepended, so items reads A, B, C, and one insert at row 0
  // puts A on top above any existing rows.
  recordFileStatus_ = library::LoadSavedList(
      recordFile_, [&items](const SavedEntry& entry) { items.prepend(ItemOf(entry)); });
  for (QTreeWidgetItem* item : items)
    SetToolTip(*item);
  list_->insertTopLevelItems(0, items);
  // The message comes after the rows are in, so the list shown beside it is the one that was
  // loaded.
  if (recordFileStatus_ == RecordFileStatus::kUnreadable)
    ReportUnreadableRecordFile(recordFile_, dialogs_);
}

std::error_code SavedListWindow::SaveSavedList() {
  // The login state is asked at close time, not at load time.
  return library::SaveSavedList(recordFile_, isLoggedIn_(), Rows(), recordFileStatus_);
}

void SavedListWindow::OnSavedListLinkClicked() {
  if (PassSavedListGate(dialogs_, isLoggedIn_())) ShowSavedListWindow();
}

// Top-down order matches the rowsFromTop that SaveSavedList writes, so the next load gives the
// same order.
std::vector<SavedEntry> SavedListWindow::Rows() const {
  std::vector<SavedEntry> rows;
  rows.reserve(static_cast<std::size_t>(list_->topLevelItemCount()));
  for (int row = 0; row < list_->topLevelItemCount(); ++row)
    rows.push_back(EntryOf(*list_->topLevelItem(row)));
  return rows;
}

void SavedListWindow::PlaySelected() {
  const int row = SelectedRow();
  // With no selection, a double-click or menu action does nothing.
  if (row < 0) return;
  if (std::optional<text::Text> address = AddressToPlay(EntryOf(*list_->topLevelItem(row))))
    play_(*address);
}

void SavedListWindow::RemoveSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  // takeTopLevelItem gives the item up to the caller, so it must be deleted here.
  delete list_->takeTopLevelItem(row);
  // Qt would select the neighbour; a second "移除" must not silently take another row.
  list_->clearSelection();
}

void SavedListWindow::RemoveAll() {
  // The cleared rows are gone for good only once SaveSavedList writes the empty list at close.
  list_->clear();
}

void SavedListWindow::AddByHand() {
  if (std::optional<SavedEntry> entry = AskManualEntry(dialogs_)) AddSavedEntry(*entry);
}

int SavedListWindow::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return -1;
  // Single selection means at most one item, and it is always top-level since the list has no
  // children.
  return list_->indexOfTopLevelItem(selected.first());
}

void SavedListWindow::ShowPopupMenu(const QPoint& position) {
  // The requested position is in viewport coordinates, hence the mapping through the viewport.
  menu_->popup(list_->viewport()->mapToGlobal(position));
}

}  // namespace library

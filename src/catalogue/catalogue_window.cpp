/*
 * Lays out the catalogue window from Qt widgets at fixed design places and implements
 * CatalogueView over them, passing each click to the CatalogueHandlers it owns. The handlers are
 * created before any widget, which works because their constructor only keeps the references; the
 * widgets are built next, and Connect runs last. Every cell keeps its GBK bytes under kBytesRole,
 * and the getters read those back, so the handlers get the bytes they wrote while the shown text
 * is converted for display. ProcessPendingEvents runs the event loop once, and that is where a
 * click's handler runs inside a pass still filling a list.
 */
#include "catalogue/catalogue_window.h"

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <array>
#include <functional>
#include <utility>

#include "catalogue/categories.h"
#include "platform/qt_screen_area.h"
#include "platform/qt_text.h"
#include "platform/qt_window_frame.h"

namespace catalogue {
namespace {

// The window's form. Window sources are not compiled as GBK, so its captions are written here
// as UTF-16 rather than taken from the logic's GBK tables.
constexpr int kOuterWidth = 558;
// The outer size is applied in the constructor and again at the first show, where it is passed
// through ClientSizeForOuter.
constexpr int kOuterHeight = 541;
// The top-left corner the window is moved to, before KeepOnScreen, both in the constructor and at
// the first show.
constexpr int kLeft = 50;
constexpr int kTop = 50;

// Captions in tab order: tab i of the strip shows caption i, and the handlers use the same index
// into kCategoryTabs and the category addresses.
constexpr std::array<const char16_t*, kCategoryTabCount> kTabCaptions = {
    u"电影",   u"电视剧", u"综艺片", u"动作片", u"喜剧片", u"爱情片",
    u"科幻片", u"恐怖片", u"剧情片", u"战争片", u"其他片", u"国产剧",
    u"港台剧", u"欧美剧", u"日韩剧", u"新马泰", u"漫画",   u"3D电影",
};

// A title column's header and its width in pixels, in column order.
struct ColumnForm {
  const char16_t* header;
  int width;
};
// The address column holds the detail page's address without taking any visible width.
constexpr std::array<ColumnForm, kTitleColumnCount> kTitleColumnForms = {{
    {u"序号", 40},
    {u"名称", 90},
    {u"地区", 50},
    {u"主演", 120},
    {u"图片", 112},
    {u"地址", 0},
}};
// Wider than the 552-pixel list, so long addresses run on past its right edge and are reached by
// scrolling instead of being cut off.
constexpr int kResourceColumnWidth = 600;
// The collection's progress line sits in the free strip between the tabs and the title list.
const QRect kCollectionProgressPlace(128, 40, 416, 16);

// The same regions in the same order as kRegions, so SetRegionBoxText with kRegions[0] selects the
// first item.
constexpr std::array<const char16_t*, 6> kRegionItems = {u"大陆", u"台湾", u"韩国",
                                                         u"欧美", u"日本", u"其他"};

// Each cell keeps the GBK bytes it shows, which need not survive a round trip through UTF-16.
constexpr int kBytesRole = Qt::UserRole;

// Turns a null-terminated UTF-16 caption from the tables above into a QString.
QString Form(const char16_t* text) {
  return QString::fromUtf16(text);
}

QByteArray ToBytes(std::string_view gbk) {
  return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()));
}

// A cell without bytes under kBytesRole gives an invalid QVariant, and so an empty text.
text::Text FromBytes(const QVariant& bytes) {
  const QByteArray array = bytes.toByteArray();
  return text::Text(array.constData(), static_cast<std::size_t>(array.size()));
}

// The narrow columns cut texts off; the tooltip shows the cell whole.
void SetCell(QTreeWidgetItem& item, int column, std::string_view gbk) {
  // The shown text is the GBK converted for display, while the original bytes stay under
  // kBytesRole for the getters.
  const QString shown = platform::GbkToQString(gbk);
  item.setText(column, shown);
  item.setToolTip(column, shown);
  item.setData(column, kBytesRole, ToBytes(gbk));
}

// The item is created without a parent; the list takes it over when the item is inserted or added.
QTreeWidgetItem* ResourceItem(std::string_view row) {
  auto* item = new QTreeWidgetItem;
  SetCell(*item, 0, row);
  return item;
}

// The wheel over the strip would switch tabs, and each switch fetches a page or starts a
// region collection; only a click chooses a category.
class CategoryTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  // The ignored wheel event goes on to the parent instead of changing the current tab.
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// A link label that acts as the left mouse button goes down on it.
class PressLabel : public QLabel {
 public:
  // pressed is kept and run on every left-button press.
  PressLabel(const QString& caption, QWidget* parent, std::function<void()> pressed)
      : QLabel(caption, parent), pressed_(std::move(pressed)) {
    setCursor(Qt::PointingHandCursor);
    // The palette's link colour, so that the skin gives its own.
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setForegroundRole(QPalette::Link);
  }

 protected:
  // Acts on the press itself, not on release; other buttons keep QLabel's own handling.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      pressed_();
      return;
    }
    QLabel::mousePressEvent(event);
  }

 private:
  std::function<void()> pressed_;
};

// Both lists share this setup: one whole row selected at a time, no editing, and headers that keep
// their set widths. A minimum section size of 0 lets the title list's address column be 0 pixels
// wide.
QTreeWidget* ReportList(QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setUniformRowHeights(true);
  list->header()->setStretchLastSection(false);
  list->header()->setMinimumSectionSize(0);
  list->header()->setSectionsMovable(false);
  return list;
}

// With single selection there is at most one selected item, and its top-level index is the row the
// handlers use.
std::optional<int> SelectedRowOf(const QTreeWidget& list) {
  const QList<QTreeWidgetItem*> selected = list.selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return list.indexOfTopLevelItem(selected.front());
}

}  // namespace

// A top-level window with no parent. catalogueBase_ keeps the catalogue address as a QString for
// the title tooltips, and the handlers get this window as their view.
CatalogueWindow::CatalogueWindow(CatalogueHost& host, net::PageFetch& fetch,
                                 platform::Dialogs& dialogs, platform::Waits& waits,
                                 CatalogueSites sites)
    : QWidget(nullptr, Qt::Window),
      catalogueBase_(platform::GbkToQString(sites.catalogueBase)),
      handlers_(std::make_unique<CatalogueHandlers>(*this, host, fetch, dialogs, waits,
                                                    std::move(sites))) {
  // Size and place are set now and again at the first show; see showEvent.
  setObjectName(QStringLiteral("CatalogueWindow"));
  setWindowTitle(QStringLiteral(u"青禾云点播"));
  resize(kOuterWidth, kOuterHeight);
  move(kLeft, kTop);
  platform::KeepOnScreen(*this);

  // Tabs keep their caption width, and scroll buttons reach those that do not fit the 544-pixel
  // strip.
  tabs_ = new CategoryTabBar(this);
  tabs_->setObjectName(QStringLiteral(u"高级选择夹1"));
  tabs_->setGeometry(0, 0, 544, 40);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  for (const char16_t* caption : kTabCaptions)
    tabs_->addTab(Form(caption));

  BuildIntroductionPanel();
  BuildTitleList();
  BuildSearchAndPaging();
  BuildResourceList();

  // Hidden until ShowCollectionProgress gets a non-empty text.
  collectionProgress_ = new QLabel(this);
  collectionProgress_->setObjectName(QStringLiteral("collectionProgress"));
  collectionProgress_->setGeometry(kCollectionProgressPlace);
  collectionProgress_->hide();
  // Connect comes last, after every widget it connects exists and after the tabs were added.
  Connect();
}

CatalogueWindow::~CatalogueWindow() = default;

void CatalogueWindow::BuildIntroductionPanel() {
  introductionGroup_ = new QGroupBox(QStringLiteral(u"影片介绍"), this);
  introductionGroup_->setObjectName(QStringLiteral(u"分组框1"));
  introductionGroup_->setGeometry(0, 48, 128, 288);

  posterBox_ = new QLabel(introductionGroup_);
  posterBox_->setObjectName(QStringLiteral(u"图片框1"));
  posterBox_->setGeometry(3, 16, 120, 142);
  posterBox_->setAlignment(Qt::AlignCenter);

  introductionBox_ = new QPlainTextEdit(introductionGroup_);
  introductionBox_->setObjectName(QStringLiteral(u"编辑框1"));
  introductionBox_->setGeometry(1, 162, 123, 110);

  doubleResourcesBox_ = new QCheckBox(QStringLiteral(u"获取双重资源"), introductionGroup_);
  doubleResourcesBox_->setObjectName(QStringLiteral(u"选择框2"));
  doubleResourcesBox_->setGeometry(8, 240, 112, 24);

  // The link calls into the handlers, which already exist because they are built in the
  // initializer list.
  repairLink_ = new PressLabel(QStringLiteral(u"启动窗口组件没了"), introductionGroup_,
                               [this] { handlers_->RepairMainLayout(); });
  repairLink_->setObjectName(QStringLiteral(u"超级链接框1"));
  repairLink_->setGeometry(8, 264, 104, 16);
}

void CatalogueWindow::BuildTitleList() {
  titleList_ = ReportList(this);
  titleList_->setObjectName(QStringLiteral(u"超级列表框1"));
  titleList_->setGeometry(128, 56, 416, 256);
  QStringList headers;
  for (const ColumnForm& column : kTitleColumnForms)
    headers << Form(column.header);
  titleList_->setHeaderLabels(headers);
  // Widths are set column by column after setHeaderLabels has created the columns.
  for (int column = 0; column < kTitleColumnCount; ++column)
    titleList_->setColumnWidth(column, kTitleColumnForms[static_cast<std::size_t>(column)].width);
}

void CatalogueWindow::BuildSearchAndPaging() {
  searchBox_ = new QLineEdit(this);
  searchBox_->setObjectName(QStringLiteral(u"编辑框2"));
  searchBox_->setGeometry(128, 312, 88, 24);

  searchButton_ = new QPushButton(QStringLiteral(u"搜索"), this);
  searchButton_->setObjectName(QStringLiteral(u"按钮1"));
  searchButton_->setGeometry(216, 312, 56, 24);

  regionSwitch_ = new QCheckBox(QStringLiteral(u"获取此地区所有"), this);
  regionSwitch_->setObjectName(QStringLiteral(u"选择框1"));
  regionSwitch_->setGeometry(272, 312, 80, 24);

  regionBox_ = new QComboBox(this);
  regionBox_->setObjectName(QStringLiteral(u"组合框1"));
  regionBox_->setGeometry(352, 312, 56, 20);
  for (const char16_t* region : kRegionItems)
    regionBox_->addItem(Form(region));
  regionBox_->setCurrentIndex(0);
  // The region box stays disabled until OnRegionSwitch enables it once the user agrees.
  regionBox_->setEnabled(false);

  previousButton_ = new QPushButton(QStringLiteral(u"上一页"), this);
  previousButton_->setObjectName(QStringLiteral(u"按钮2"));
  previousButton_->setGeometry(416, 312, 64, 24);

  nextButton_ = new QPushButton(QStringLiteral(u"下一页"), this);
  nextButton_->setObjectName(QStringLiteral(u"按钮3"));
  nextButton_->setGeometry(488, 312, 64, 24);
}

void CatalogueWindow::BuildResourceList() {
  resourceList_ = ReportList(this);
  resourceList_->setObjectName(QStringLiteral(u"超级列表框2"));
  resourceList_->setGeometry(0, 336, 552, 176);
  resourceList_->setHeaderLabels({QStringLiteral(u"播放地址")});
  resourceList_->setColumnWidth(0, kResourceColumnWidth);
  // The custom policy makes the list emit customContextMenuRequested, which Connect answers with
  // resourceMenu_.
  resourceList_->setContextMenuPolicy(Qt::CustomContextMenu);

  // The actions take this window as context, so their lambdas go with it; the first two handlers
  // check the selection and the login themselves.
  resourceMenu_ = new QMenu(QStringLiteral(u"菜单"), this);
  resourceMenu_->addAction(QStringLiteral(u"加入预存"), this,
                           [this] { handlers_->OnAddToSavedList(); });
  resourceMenu_->addAction(QStringLiteral(u"添加全部"), this,
                           [this] { handlers_->OnAddAllToSavedList(); });
  resourceMenu_->addAction(QStringLiteral(u"站长推荐"), this,
                           [this] { handlers_->OnRecommended(); });
}

void CatalogueWindow::Connect() {
  // After the tabs are in: adding the first one selects it, and the window's creation loads
  // that page itself.
  connect(tabs_, &QTabBar::currentChanged, this, [this] { handlers_->OnCategoryTab(); });
  // Pressed on a tab that is not shown yet, the tab changes and the line above runs.
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    // A press on the shown tab does not emit currentChanged, so only this line reaches the
    // handlers for it.
    if (index == tabs_->currentIndex()) handlers_->OnShownTabClicked();
  });
  connect(regionSwitch_, &QCheckBox::clicked, this, [this] { handlers_->OnRegionSwitch(); });
  connect(doubleResourcesBox_, &QCheckBox::clicked, this,
          [this] { handlers_->OnDoubleResources(); });
  connect(searchButton_, &QPushButton::clicked, this, [this] { handlers_->OnSearchClicked(); });
  connect(previousButton_, &QPushButton::clicked, this, [this] { handlers_->OnPreviousPage(); });
  connect(nextButton_, &QPushButton::clicked, this, [this] { handlers_->OnNextPage(); });
  // Every click on a title, including the one already selected, runs ShowTitleDetail again.
  connect(titleList_, &QTreeWidget::itemClicked, this, [this] { handlers_->ShowTitleDetail(); });
  connect(resourceList_, &QTreeWidget::itemDoubleClicked, this,
          [this] { handlers_->OnResourceDoubleClicked(); });
  // The requested position is in the viewport's coordinates, so the menu is placed by mapping
  // through the viewport, not the list.
  connect(resourceList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    resourceMenu_->popup(resourceList_->viewport()->mapToGlobal(at));
  });
}

// Only the first show places the window; placed_ leaves later shows, after the window was only
// hidden, where the window was.
void CatalogueWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  resize(platform::ClientSizeForOuter(*this, {kOuterWidth, kOuterHeight}));
  move(kLeft, kTop);
  platform::KeepOnScreen(*this);
}

// The handlers are told before the default handling accepts the close, so a running collection
// stops after its current entry.
void CatalogueWindow::closeEvent(QCloseEvent* event) {
  handlers_->OnCatalogueClosed();
  QWidget::closeEvent(event);
}

// Gives -1 when the strip has no tab; ValidTab in the handlers rejects it.
int CatalogueWindow::CurrentTab() {
  return tabs_->currentIndex();
}

int CatalogueWindow::TitleRowCount() {
  return titleList_->topLevelItemCount();
}

// clear deletes every item, and the selection goes with them.
void CatalogueWindow::ClearTitleRows() {
  titleList_->clear();
}

// SetCell fills each column's cell; the title cell's tooltip is then replaced by the title and its
// full detail address.
void CatalogueWindow::InsertTitleRow(int position, const TitleRow& row) {
  auto* item = new QTreeWidgetItem;
  for (int column = 0; column < kTitleColumnCount; ++column)
    SetCell(*item, column, row[static_cast<std::size_t>(column)]);
  // Titles of one name are told apart by their detail page's address.
  item->setToolTip(kTitleColumn, platform::GbkToQString(row[kTitleColumn]) + QLatin1Char('\n') +
                                     catalogueBase_ + platform::GbkToQString(row[kAddressColumn]));
  titleList_->insertTopLevelItem(position, item);
}

// Builds the row from the bytes each cell keeps, not from the shown text.
std::optional<TitleRow> CatalogueWindow::SelectedTitleRow() {
  const std::optional<int> selected = SelectedRowOf(*titleList_);
  if (!selected) return std::nullopt;
  const QTreeWidgetItem* item = titleList_->topLevelItem(*selected);
  TitleRow row;
  for (int column = 0; column < kTitleColumnCount; ++column)
    row[static_cast<std::size_t>(column)] = FromBytes(item->data(column, kBytesRole));
  return row;
}

std::vector<text::Text> CatalogueWindow::ResourceRows() {
  std::vector<text::Text> rows;
  rows.reserve(static_cast<std::size_t>(resourceList_->topLevelItemCount()));
  for (int row = 0; row < resourceList_->topLevelItemCount(); ++row)
    rows.push_back(FromBytes(resourceList_->topLevelItem(row)->data(0, kBytesRole)));
  return rows;
}

// Clears the list, then adds all rows in one call, keeping the vector's order from the top.
void CatalogueWindow::SetResourceRows(const std::vector<text::Text>& rows) {
  resourceList_->clear();
  QList<QTreeWidgetItem*> items;
  for (const text::Text& row : rows)
    items.push_back(ResourceItem(row));
  resourceList_->addTopLevelItems(items);
}

void CatalogueWindow::InsertResourceRow(int position, std::string_view row) {
  resourceList_->insertTopLevelItem(position, ResourceItem(row));
}

// takeTopLevelItem gives null for a position out of range, and deleting null does nothing.
void CatalogueWindow::DeleteResourceRow(int position) {
  delete resourceList_->takeTopLevelItem(position);
}

std::optional<int> CatalogueWindow::SelectedResourceRow() {
  return SelectedRowOf(*resourceList_);
}

text::Text CatalogueWindow::RegionBoxText() {
  return platform::QStringToGbk(regionBox_->currentText());
}

void CatalogueWindow::SetRegionBoxText(std::string_view text) {
  regionBox_->setCurrentText(platform::GbkToQString(text));
}

void CatalogueWindow::SetRegionBoxEnabled(bool enabled) {
  regionBox_->setEnabled(enabled);
}

bool CatalogueWindow::RegionSwitchChecked() {
  return regionSwitch_->isChecked();
}

// setChecked does not emit clicked, so OnRegionSwitch, which is connected to clicked, does not
// run.
void CatalogueWindow::SetRegionSwitchChecked(bool checked) {
  regionSwitch_->setChecked(checked);
}

bool CatalogueWindow::DoubleResourcesChecked() {
  return doubleResourcesBox_->isChecked();
}

void CatalogueWindow::SetDoubleResourcesChecked(bool checked) {
  doubleResourcesBox_->setChecked(checked);
}

text::Text CatalogueWindow::SearchBoxText() {
  return platform::QStringToGbk(searchBox_->text());
}

// The text is converted from GBK, and empty text hides the line.
void CatalogueWindow::ShowCollectionProgress(std::string_view text) {
  collectionProgress_->setText(platform::GbkToQString(text));
  collectionProgress_->setVisible(!text.empty());
}

void CatalogueWindow::SetIntroductionText(std::string_view text) {
  introductionBox_->setPlainText(platform::GbkToQString(text));
}

// With no format given, loadFromData finds the image format from the bytes; the picture is scaled
// smoothly to fit the box without changing its proportions.
void CatalogueWindow::SetPosterBytes(const std::string& bytes) {
  QPixmap poster;
  if (bytes.empty() || !poster.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                            static_cast<uint>(bytes.size()))) {
    posterBox_->clear();
    return;
  }
  posterBox_->setPixmap(
      poster.scaled(posterBox_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Runs one round of the event loop; click handlers, including the catalogue handlers, may run
// before it returns.
void CatalogueWindow::ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

}  // namespace catalogue

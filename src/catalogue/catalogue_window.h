/*
 * Declares the catalogue window as a Qt widget that also implements CatalogueView. Code that holds
 * only a CatalogueView can read and change the window's rows, texts and check boxes without
 * touching Qt types. The getters hand out the child widgets themselves. The window owns its
 * CatalogueHandlers through a unique_ptr, and it overrides the show and close events.
 */
#pragma once

#include <QWidget>
#include <memory>

#include "catalogue/catalogue_handlers.h"
#include "catalogue/catalogue_view.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

namespace catalogue {

// The movie catalogue: the category tabs over the title list, the search box, the region
// filter and the page buttons, the introduction panel of the selected title and the list of
// its play addresses. Every event goes to CatalogueHandlers; the window only shows. Closing it
// hides it and keeps what it shows.
class CatalogueWindow : public QWidget, public CatalogueView {
  Q_OBJECT

 public:
  CatalogueWindow(CatalogueHost& host, net::PageFetch& fetch, platform::Dialogs& dialogs,
                  platform::Waits& waits, CatalogueSites sites);
  ~CatalogueWindow() override;

  // Returns the handlers the window owns; the reference stays valid for as long as the window, and
  // so handlers_, lives.
  CatalogueHandlers& Handlers() { return *handlers_; }

  // Each getter returns the raw pointer as it is stored. Every widget member below starts as
  // nullptr, so a widget read before it has been created comes back as nullptr.
  QTabBar* Tabs() const { return tabs_; }
  QGroupBox* IntroductionGroup() const { return introductionGroup_; }
  QLabel* PosterBox() const { return posterBox_; }
  QPlainTextEdit* IntroductionBox() const { return introductionBox_; }
  QCheckBox* DoubleResourcesBox() const { return doubleResourcesBox_; }
  QLabel* RepairLink() const { return repairLink_; }
  QTreeWidget* TitleList() const { return titleList_; }
  QLineEdit* SearchBox() const { return searchBox_; }
  QPushButton* SearchButton() const { return searchButton_; }
  QCheckBox* RegionSwitch() const { return regionSwitch_; }
  QComboBox* RegionBox() const { return regionBox_; }
  QPushButton* PreviousButton() const { return previousButton_; }
  QPushButton* NextButton() const { return nextButton_; }
  QTreeWidget* ResourceList() const { return resourceList_; }
  QMenu* ResourceMenu() const { return resourceMenu_; }
  QLabel* CollectionProgress() const { return collectionProgress_; }

  // CatalogueView
  int CurrentTab() override;
  int TitleRowCount() override;
  void ClearTitleRows() override;
  void InsertTitleRow(int position, const TitleRow& row) override;
  std::optional<TitleRow> SelectedTitleRow() override;
  std::vector<text::Text> ResourceRows() override;
  void SetResourceRows(const std::vector<text::Text>& rows) override;
  void InsertResourceRow(int position, std::string_view row) override;
  void DeleteResourceRow(int position) override;
  std::optional<int> SelectedResourceRow() override;
  text::Text RegionBoxText() override;
  void SetRegionBoxText(std::string_view text) override;
  void SetRegionBoxEnabled(bool enabled) override;
  bool RegionSwitchChecked() override;
  void SetRegionSwitchChecked(bool checked) override;
  bool DoubleResourcesChecked() override;
  void SetDoubleResourcesChecked(bool checked) override;
  text::Text SearchBoxText() override;
  void ShowCollectionProgress(std::string_view text) override;
  void SetIntroductionText(std::string_view text) override;
  void SetPosterBytes(const std::string& bytes) override;
  // The detail_resources notices stay up for a set number of milliseconds while the window keeps
  // processing events; this is the call through which a CatalogueView holder can let that happen.
  void ProcessPendingEvents() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The Build steps and Connect set the window up; Connect can only reach widgets that the Build
  // steps have already stored in the members below, since they all start as nullptr.
  void BuildIntroductionPanel();
  void BuildTitleList();
  void BuildSearchAndPaging();
  void BuildResourceList();
  void Connect();

  QString catalogueBase_;
  // The window is the only owner of its handlers: the unique_ptr destroys them when the window is
  // destroyed.
  std::unique_ptr<CatalogueHandlers> handlers_;
  QTabBar* tabs_ = nullptr;
  QGroupBox* introductionGroup_ = nullptr;
  QLabel* posterBox_ = nullptr;
  QPlainTextEdit* introductionBox_ = nullptr;
  QCheckBox* doubleResourcesBox_ = nullptr;
  QLabel* repairLink_ = nullptr;
  QTreeWidget* titleList_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QCheckBox* regionSwitch_ = nullptr;
  QComboBox* regionBox_ = nullptr;
  QPushButton* previousButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QTreeWidget* resourceList_ = nullptr;
  QMenu* resourceMenu_ = nullptr;
  QLabel* collectionProgress_ = nullptr;
  bool placed_ = false;
};

}  // namespace catalogue

// The catalogue window under the offscreen platform, fed by the demo site over the real page
// fetch.
#include "catalogue/catalogue_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include "catalogue/resource_names.h"
#include "demo/demo_site.h"
#include "net/page_fetch.h"
#include "platform/qt_text.h"
#include "platform/qt_waits.h"
#include "support/scripted_dialogs.h"

namespace catalogue {
namespace {

// Records what the catalogue asks of the host (played links, saved entries, style modes), with the
// login state set by each test; the program is never reported as ending.
class RecordingHost : public CatalogueHost {
 public:
  bool IsLoggedIn() override { return loggedIn; }
  bool ProgramEnding() override { return false; }
  void PlayLink(const text::Text& link) override { played.push_back(link); }
  void AddSavedEntry(const text::Text& name, const text::Text& address) override {
    saved.push_back({name, address});
  }
  void ShowSavedListWindow() override {}
  void SetVisualStyleMode(int mode) override { styleModes.push_back(mode); }
  void RestoreMainLayout() override {}

  bool loggedIn = false;
  std::vector<text::Text> played;
  std::vector<std::pair<text::Text, text::Text>> saved;
  std::vector<int> styleModes;
};

class NoWaits : public platform::Waits {
 public:
  // Records each requested wait in milliseconds and returns at once, without processing events.
  void WaitProcessingEvents(int milliseconds) override { waits.push_back(milliseconds); }
  std::vector<int> waits;
};

// The real page fetch, remembering the paths it was asked for.
class RecordingFetch : public net::PageFetch {
 public:
  explicit RecordingFetch(std::string base) : base_(std::move(base)) {}
  std::string Fetch(std::string_view url) override {
    // Strips the base address when the URL starts with it, so tests compare paths such as
    // "/GvodHtml/15.html"; any other URL is kept whole, then the wrapped CurlPageFetch does the
    // fetch.
    paths.emplace_back(url.substr(0, base_.size()) == base_ ? url.substr(base_.size()) : url);
    return fetch_.Fetch(url);
  }
  std::vector<std::string> paths;

 private:
  std::string base_;
  net::CurlPageFetch fetch_;
};

// Mouse events as a user's hand sends them, at a point of `widget`.
void Mouse(QWidget* widget, const QPoint& at, std::initializer_list<QEvent::Type> types,
           Qt::MouseButton button = Qt::LeftButton) {
  for (QEvent::Type type : types) {
    // On release no button is held any more, so the held mask is empty; for every other type the
    // given button is held, matching what a real press reports.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    // The local point and its global mapping are both set, so a handler reading either sees the
    // same place.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

void Click(QWidget* widget, const QPoint& at) {
  Mouse(widget, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

void ClickRow(QTreeWidget* list, int row) {
  // Item views take mouse input on their viewport, so the click goes there, at the centre of the
  // row's visual rectangle, which is in viewport coordinates.
  Click(list->viewport(), list->visualItemRect(list->topLevelItem(row)).center());
}

// Encodes the image into memory in the named format and returns the bytes, as a site would serve
// them; a failed save is reported as a test failure.
std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes.toStdString();
}

class CatalogueWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The demo site must be running before the fetch and window are built, since their base
    // addresses come from its Sites().
    ASSERT_TRUE(site.Start());
    const platform::Sites sites = site.Sites();
    fetch = std::make_unique<RecordingFetch>(sites.catalogueBase);
    window = std::make_unique<CatalogueWindow>(
        host, *fetch, dialogs, waits, CatalogueSites{sites.catalogueBase, sites.resourceBase});
  }

  QRect Place(const QWidget* widget) { return widget->geometry(); }

  // Dialog texts are held as GBK bytes; converting them lets tests compare against Chinese
  // literals.
  std::vector<QString> Messages() {
    std::vector<QString> messages;
    for (const auto& shown : dialogs.shown)
      messages.push_back(platform::GbkToQString(shown.message));
    return messages;
  }
  // Ticks "获取此地区所有" with a click and answers Yes.
  void TickRegionSwitch() {
    // The switch asks a question before it ticks, so a Yes answer is queued first; the shown list
    // is then cleared, so later checks see only the messages that follow the tick.
    dialogs.answers.push_back(platform::Answer::kYes);
    window->RegionSwitch()->click();
    ASSERT_TRUE(window->RegionSwitch()->isChecked());
    dialogs.shown.clear();
  }

  demo::DemoSite site;
  std::unique_ptr<RecordingFetch> fetch;
  RecordingHost host;
  testing_support::ScriptedDialogs dialogs;
  NoWaits waits;
  std::unique_ptr<CatalogueWindow> window;
};

TEST_F(CatalogueWindowTest, FollowsTheForm) {
  window->show();
  EXPECT_EQ(window->windowTitle(), QStringLiteral(u"青禾云点播"));
  EXPECT_EQ(window->frameGeometry().size(), QSize(558, 541));
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(50, 50));

  QTabBar* tabs = window->Tabs();
  EXPECT_EQ(Place(tabs), QRect(0, 0, 544, 40));
  ASSERT_EQ(tabs->count(), 18);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral(u"电影"));
  EXPECT_EQ(tabs->tabText(11), QStringLiteral(u"国产剧"));
  EXPECT_EQ(tabs->tabText(17), QStringLiteral(u"3D电影"));
  EXPECT_EQ(tabs->currentIndex(), 0);

  EXPECT_EQ(window->IntroductionGroup()->title(), QStringLiteral(u"影片介绍"));
  EXPECT_EQ(Place(window->IntroductionGroup()), QRect(0, 48, 128, 288));
  EXPECT_EQ(window->PosterBox()->parentWidget(), window->IntroductionGroup());
  EXPECT_EQ(Place(window->PosterBox()), QRect(3, 16, 120, 142));
  EXPECT_EQ(Place(window->IntroductionBox()), QRect(1, 162, 123, 110));
  EXPECT_EQ(window->DoubleResourcesBox()->text(), QStringLiteral(u"获取双重资源"));
  EXPECT_EQ(Place(window->DoubleResourcesBox()), QRect(8, 240, 112, 24));
  EXPECT_EQ(window->RepairLink()->text(), QStringLiteral(u"启动窗口组件没了"));
  EXPECT_EQ(Place(window->RepairLink()), QRect(8, 264, 104, 16));

  QTreeWidget* titles = window->TitleList();
  EXPECT_EQ(Place(titles), QRect(128, 56, 416, 256));
  const QStringList headers = {QStringLiteral(u"序号"), QStringLiteral(u"名称"),
                               QStringLiteral(u"地区"), QStringLiteral(u"主演"),
                               QStringLiteral(u"图片"), QStringLiteral(u"地址")};
  // The address column's expected width is 0, so it takes no visible room while its text stays
  // readable by the tests.
  const int widths[] = {40, 90, 50, 120, 112, 0};
  ASSERT_EQ(titles->columnCount(), 6);
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(titles->headerItem()->text(column), headers[column]);
    EXPECT_EQ(titles->header()->sectionSize(column), widths[column]) << column;
  }

  EXPECT_EQ(Place(window->SearchBox()), QRect(128, 312, 88, 24));
  EXPECT_EQ(window->SearchButton()->text(), QStringLiteral(u"搜索"));
  EXPECT_EQ(Place(window->SearchButton()), QRect(216, 312, 56, 24));
  EXPECT_EQ(window->RegionSwitch()->text(), QStringLiteral(u"获取此地区所有"));
  EXPECT_EQ(Place(window->RegionSwitch()), QRect(272, 312, 80, 24));
  EXPECT_FALSE(window->RegionSwitch()->isChecked());
  QComboBox* regions = window->RegionBox();
  EXPECT_EQ(Place(regions), QRect(352, 312, 56, 20));
  ASSERT_EQ(regions->count(), 6);
  EXPECT_EQ(regions->itemText(5), QStringLiteral(u"其他"));
  EXPECT_EQ(regions->currentText(), QStringLiteral(u"大陆"));
  EXPECT_FALSE(regions->isEnabled());
  EXPECT_EQ(window->PreviousButton()->text(), QStringLiteral(u"上一页"));
  EXPECT_EQ(Place(window->PreviousButton()), QRect(416, 312, 64, 24));
  EXPECT_EQ(window->NextButton()->text(), QStringLiteral(u"下一页"));
  EXPECT_EQ(Place(window->NextButton()), QRect(488, 312, 64, 24));

  QTreeWidget* resources = window->ResourceList();
  EXPECT_EQ(Place(resources), QRect(0, 336, 552, 176));
  ASSERT_EQ(resources->columnCount(), 1);
  EXPECT_EQ(resources->headerItem()->text(0), QStringLiteral(u"播放地址"));
  EXPECT_EQ(resources->columnWidth(0), 600);
  EXPECT_EQ(resources->contextMenuPolicy(), Qt::CustomContextMenu);

  QMenu* menu = window->ResourceMenu();
  EXPECT_EQ(menu->title(), QStringLiteral(u"菜单"));
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral(u"加入预存"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral(u"添加全部"));
  EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral(u"站长推荐"));
  // Triggering the third action must show exactly one message, with the text below.
  menu->actions()[2]->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(platform::GbkToQString(dialogs.shown[0].message),
            QStringLiteral(u"尚未更新完毕将在下个版本更新完成"));
}

TEST_F(CatalogueWindowTest, OpensOnTheFilmsAndShowsATitleWhenClicked) {
  window->show();
  window->Handlers().OnCatalogueCreated();
  // Creating the catalogue asks the host for visual style mode 1 once and fetches only the first
  // tab's first page.
  EXPECT_EQ(host.styleModes, std::vector<int>{1});
  EXPECT_EQ(fetch->paths, std::vector<std::string>{"/GvodHtml/15.html"});
  QTreeWidget* titles = window->TitleList();
  ASSERT_EQ(titles->topLevelItemCount(), 18);
  EXPECT_EQ(titles->topLevelItem(0)->text(0), QStringLiteral("1"));
  EXPECT_EQ(titles->topLevelItem(17)->text(0), QStringLiteral("18"));
  EXPECT_TRUE(dialogs.shown.empty());

  // A click of the mouse on the third row shows that title.
  QTreeWidgetItem* clicked = titles->topLevelItem(2);
  // The detail path is read from the sixth column before the click, so the last fetched path can
  // be compared with it.
  const std::string detail = platform::QStringToGbk(clicked->text(5)).c_str();
  // Cleared so that the only paths recorded are the ones the row click causes.
  fetch->paths.clear();
  ClickRow(titles, 2);
  ASSERT_FALSE(fetch->paths.empty()) << "the click showed nothing";
  EXPECT_EQ(fetch->paths.back(), detail) << "the clicked title's detail page";
  // The introduction is expected to be the literal "主演" followed by the clicked row's fourth
  // column.
  EXPECT_EQ(window->IntroductionBox()->toPlainText(), QStringLiteral(u"主演") + clicked->text(3));
  const QPixmap poster = window->PosterBox()->pixmap();
  ASSERT_FALSE(poster.isNull()) << "the poster was not shown";
  // The poster must fit the 120 by 142 poster box.
  EXPECT_LE(poster.width(), 120);
  EXPECT_LE(poster.height(), 142);
  QTreeWidget* resources = window->ResourceList();
  ASSERT_GT(resources->topLevelItemCount(), 0);
  for (int row = 0; row < resources->topLevelItemCount(); ++row) {
    EXPECT_TRUE(resources->topLevelItem(row)->text(0).startsWith(QStringLiteral("http://"))) << row;
  }

  // A click on the tab "国产剧" lists page 1 of category 9.
  fetch->paths.clear();
  QTabBar* tabs = window->Tabs();
  // Tab 11 leads to category 9 while tab 0 leads to 15, so the tab index and the category number
  // differ.
  Mouse(tabs, tabs->tabRect(11).center(), {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
  EXPECT_EQ(tabs->currentIndex(), 11);
  EXPECT_EQ(fetch->paths, std::vector<std::string>{"/GvodHtml/9.html"});
  EXPECT_EQ(titles->topLevelItemCount(), 18);
  // The new list must differ from the films list, checked by the first row's detail address.
  EXPECT_NE(titles->topLevelItem(0)->text(5), QString::fromStdString(detail));
  EXPECT_FALSE(window->RegionBox()->isEnabled());

  window->close();
  EXPECT_FALSE(window->isVisible());
  // Closing hides the window without clearing the list.
  EXPECT_EQ(titles->topLevelItemCount(), 18) << "closing only hides";
}

// Through the window's own controls against the demo site: a search that the front server
// fails at first and that is therefore asked again, then a region collection over the pages of
// "电视剧".
TEST_F(CatalogueWindowTest, SearchesAndCollectsARegionAgainstTheSite) {
  window->show();
  window->Handlers().OnCatalogueCreated();
  QTreeWidget* titles = window->TitleList();
  // The first character of the first title's name, so the search is sure to find at least that
  // title.
  const QString word = titles->topLevelItem(0)->text(1).left(1);
  window->SearchBox()->setText(word);
  fetch->paths.clear();
  window->SearchButton()->click();
  // The word is sent as "%u" followed by the upper-case hexadecimal of its UTF-16 code unit; a
  // character of code 0x4E00 gives "%u4E00".
  const std::string search = "/search.asp?page=1&searchword=%u" +
                             QString::number(word.at(0).unicode(), 16).toUpper().toStdString() +
                             "&searchtype=-1";
  // Two identical requests: the first is answered with the front server's error page, the second
  // is the retry.
  EXPECT_EQ(fetch->paths, (std::vector<std::string>{search, search}))
      << "the front server's error page is asked again";
  ASSERT_GT(titles->topLevelItemCount(), 0);
  EXPECT_EQ(titles->topLevelItem(0)->text(0), QStringLiteral("1"));
  for (int row = 0; row < titles->topLevelItemCount(); ++row)
    EXPECT_TRUE(titles->topLevelItem(row)->text(1).contains(word)) << row;
  EXPECT_EQ(window->Handlers().State().mode, CatalogueMode::kSearch);
  EXPECT_TRUE(dialogs.shown.empty());

  TickRegionSwitch();
  // The region is chosen after ticking, since the region box is enabled only while the switch is
  // ticked.
  window->RegionBox()->setCurrentText(QStringLiteral(u"韩国"));
  fetch->paths.clear();
  // With the switch ticked, moving to tab 1 starts the collection over category 16.
  window->Tabs()->setCurrentIndex(1);
  const int rows = titles->topLevelItemCount();
  ASSERT_GT(rows, 0);
  for (int row = 0; row < rows; ++row) {
    EXPECT_TRUE(titles->topLevelItem(row)->text(2).contains(QStringLiteral(u"韩国"))) << row;
    // Rows are numbered downwards from the count: with 5 kept rows the first reads "5" and the
    // last "1".
    EXPECT_EQ(titles->topLevelItem(row)->text(0), QString::number(rows - row)) << row;
  }
  EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral(u"已获取此地区所有")});
  EXPECT_EQ(window->Handlers().State().mode, CatalogueMode::kCategory);
  // categoryPage is the last page walked, so it also equals the number of pages fetched; with 3
  // pages the paths are 16.html, 16_2.html and 16_3.html.
  const int pages = window->Handlers().State().categoryPage;
  ASSERT_GT(pages, 2) << "more than one page was walked";
  ASSERT_EQ(fetch->paths.size(), static_cast<std::size_t>(pages));
  EXPECT_EQ(fetch->paths[0], "/GvodHtml/16.html");
  for (int page = 2; page <= pages; ++page)
    EXPECT_EQ(fetch->paths[static_cast<std::size_t>(page - 1)],
              "/GvodHtml/16_" + std::to_string(page) + ".html");
  // The progress label is hidden again once the collection ends.
  EXPECT_FALSE(window->CollectionProgress()->isVisible());
}

// The wheel over the tab strip switches nothing; a click on the tab already shown starts the
// collection when "获取此地区所有" is ticked.
TEST_F(CatalogueWindowTest, TheWheelLeavesTheTabsAndAClickOnTheShownTabCollects) {
  window->show();
  window->Handlers().OnCatalogueCreated();
  QTabBar* tabs = window->Tabs();
  fetch->paths.clear();
  // Three one-notch wheel turns over the first tab, in alternating directions; none may change the
  // tab or fetch anything.
  for (const int delta : {-120, 120, -120}) {
    const QPointF at = tabs->tabRect(0).center();
    QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs, &wheel);
  }
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(fetch->paths.empty());

  // Unticked, a click on the shown tab fetches nothing.
  Click(tabs, tabs->tabRect(0).center());
  EXPECT_TRUE(fetch->paths.empty());

  TickRegionSwitch();
  // With the switch ticked, a click on the tab already shown starts a collection of category 15,
  // whose first two pages are checked.
  Click(tabs, tabs->tabRect(0).center());
  ASSERT_GE(fetch->paths.size(), 2u);
  EXPECT_EQ(fetch->paths[0], "/GvodHtml/15.html");
  EXPECT_EQ(fetch->paths[1], "/GvodHtml/15_2.html");
  EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral(u"已获取此地区所有")});
}

// A region collection shows its page and the titles it kept while it runs; unticking the
// switch or closing the window, clicked while it runs, stops it after the entry it is at.
TEST_F(CatalogueWindowTest, ACollectionShowsHowFarItGotAndStopsWhenTheUserSaysSo) {
  struct Case {
    const char* name;
    bool closeWindow;
  };
  // Both cases reuse the fixture's window; the closed case runs second and shows the window again
  // at the start of its pass.
  for (const Case c : {Case{"unticked", false}, Case{"window closed", true}}) {
    SCOPED_TRACE(c.name);
    window->show();
    TickRegionSwitch();
    fetch->paths.clear();
    QString shownWhileRunning;
    bool visibleWhileRunning = false;
    int entriesSeen = 0;
    // Runs inside the collection's event processing, as the user's click would.
    QTimer::singleShot(0, window.get(), [&] {
      // The zero-delay timer fires at the first event processing, which happens inside the
      // collection during page 1, so these reads see the progress text and rows mid-run.
      visibleWhileRunning = window->CollectionProgress()->isVisible();
      shownWhileRunning = window->CollectionProgress()->text();
      entriesSeen = window->TitleList()->topLevelItemCount();
      if (c.closeWindow) {
        window->close();
      } else {
        window->RegionSwitch()->click();
      }
    });
    // Picks tab 3 or 4, whichever is not current, so the index really changes and a collection
    // starts on both passes.
    window->Tabs()->setCurrentIndex(window->Tabs()->currentIndex() == 3 ? 4 : 3);
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_TRUE(shownWhileRunning.startsWith(QStringLiteral(u"正在获取第1页，已保留")))
        << shownWhileRunning.toStdString();
    // Only one page is fetched: the stop takes effect before page 2.
    EXPECT_EQ(fetch->paths.size(), 1u) << "no page after the stop";
    EXPECT_EQ(window->TitleList()->topLevelItemCount(), entriesSeen);
    EXPECT_TRUE(dialogs.shown.empty()) << "stopped without a message";
    EXPECT_FALSE(window->CollectionProgress()->isVisible());
    // Closing leaves the tick in place; unticking clears it and disables the region box.
    EXPECT_EQ(window->RegionSwitch()->isChecked(), c.closeWindow);
    if (!c.closeWindow) {
      EXPECT_FALSE(window->RegionBox()->isEnabled());
    }
  }
}

// The resource list's pop-up menu, opened by the right mouse button, and its two commands that
// put resources into the saved list.
TEST_F(CatalogueWindowTest, ThePopUpMenuAddsTheSelectedOrEveryResource) {
  window->show();
  // Addresses carrying the first and second site tags, with an untagged one placed between them.
  const std::string tagged = "http://127.0.0.1/r/" + std::string(kSiteTags[0]) + "A.mp4";
  const std::string other = "http://127.0.0.1/r/" + std::string(kSiteTags[1]) + "B.mp4";
  window->SetResourceRows({tagged, "http://127.0.0.1/untagged.mp4", other});
  QTreeWidget* resources = window->ResourceList();
  QMenu* menu = window->ResourceMenu();
  const auto openMenuOn = [&](int row) {
    // A left click first makes the row current; then the context menu event goes to the viewport
    // at the same point, as the right button would send it.
    const QPoint at = resources->visualItemRect(resources->topLevelItem(row)).center();
    Click(resources->viewport(), at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, resources->viewport()->mapToGlobal(at));
    QApplication::sendEvent(resources->viewport(), &event);
  };
  const auto choose = [&](const QString& caption) {
    ASSERT_TRUE(menu->isVisible()) << "the right button opened no menu";
    for (QAction* action : menu->actions()) {
      if (action->text() != caption) continue;
      // The menu is hidden before triggering, so the next openMenuOn must open it again for its
      // visibility check to pass.
      menu->hide();
      action->trigger();
      return;
    }
    // Reached only when no action has this caption.
    FAIL() << caption.toStdString();
  };

  openMenuOn(2);
  choose(QStringLiteral(u"加入预存"));
  // Logged out, saving is refused with a message and nothing reaches the host.
  EXPECT_TRUE(host.saved.empty());
  EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral(u"请先登录论坛")});

  host.loggedIn = true;
  openMenuOn(2);
  choose(QStringLiteral(u"加入预存"));
  ASSERT_EQ(host.saved.size(), 1u);
  // The saved name is the part between the tag and ".mp4", here "B", and the address is the whole
  // row.
  EXPECT_EQ(host.saved[0].first, "B");
  EXPECT_EQ(host.saved[0].second, other);

  host.saved.clear();
  openMenuOn(0);
  choose(QStringLiteral(u"添加全部"));
  // Adding all saves only tagged rows, in list order, whichever row the menu was opened on, and
  // plays nothing.
  ASSERT_EQ(host.saved.size(), 2u) << "the untagged row is passed over";
  EXPECT_EQ(host.saved[0].second, tagged);
  EXPECT_EQ(host.saved[1].second, other);
  EXPECT_TRUE(host.played.empty());
}

// Cut-off cells show their whole text as a tooltip, and a title's name also the address of its
// detail page, so that two titles of one name can be told apart.
TEST_F(CatalogueWindowTest, CellsShowTheirWholeTextAsATooltip) {
  window->show();
  window->Handlers().OnCatalogueCreated();
  QTreeWidget* titles = window->TitleList();
  ASSERT_GT(titles->topLevelItemCount(), 0);
  const QTreeWidgetItem* item = titles->topLevelItem(0);
  for (int column : {0, 2, 3, 4})
    EXPECT_EQ(item->toolTip(column), item->text(column)) << column;
  // The name's tooltip adds a second line: the main address joined to the detail path from column
  // 5.
  EXPECT_EQ(item->toolTip(1), item->text(1) + QLatin1Char('\n') +
                                  QString::fromStdString(site.MainAddress()) + item->text(5));
  // A 300-character address, far wider than the column, still shows its whole text as the tooltip.
  window->SetResourceRows({"http://127.0.0.1/a-very-long-address/" + std::string(300, 'x')});
  const QTreeWidgetItem* resource = window->ResourceList()->topLevelItem(0);
  EXPECT_EQ(resource->toolTip(0), resource->text(0));
}

// Real re-entry: the notices wait while the window handles its events, so a click of the mouse
// on another title during a notice runs that title's whole detail inside the wait. The list
// ends with the title clicked last, for either notice.
TEST_F(CatalogueWindowTest, ATitleClickedDuringAnotherTitlesNoticeShowsItsOwnResources) {
  // Real waits that process events, unlike NoWaits, so clicks can arrive while a notice is
  // waiting.
  platform::QtWaits realWaits;
  const platform::Sites sites = site.Sites();
  // A second window built on the real waits; the fixture's own window is not used in this test.
  CatalogueWindow live(host, *fetch, dialogs, realWaits,
                       CatalogueSites{sites.catalogueBase, sites.resourceBase});
  live.show();
  live.Handlers().OnCatalogueCreated();
  QTreeWidget* titles = live.TitleList();
  ASSERT_GE(titles->topLevelItemCount(), 2);
  host.loggedIn = true;
  // With "获取双重资源" ticked a title with addresses shows the 500 ms notice; a detail page
  // that holds none shows the 300 ms one.
  live.DoubleResourcesBox()->click();
  ASSERT_TRUE(live.DoubleResourcesBox()->isChecked());

  // What the second title alone shows.
  ClickRow(titles, 1);
  // Reference rows: what a click on the second title alone puts into the resource list.
  std::vector<text::Text> alone = live.ResourceRows();
  ASSERT_FALSE(alone.empty());

  struct Case {
    const char* name;
    std::string firstTitlesPage;  // empty: the listed page
  };
  const Case cases[] = {{"the 500 ms notice", ""}, {"the 300 ms notice", "/d/none.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.firstTitlesPage.empty()) {
      // Gives the first title a detail path that holds no addresses, so its click takes the 300 ms
      // notice.
      titles->topLevelItem(0)->setData(5, Qt::UserRole,
                                       QByteArray::fromStdString(c.firstTitlesPage));
    }
    bool clickedDuringNotice = false;
    QTimer poll;
    // Polls every 5 ms during the first title's click. A non-empty list whose first row does not
    // start with "http" is taken as the notice, and at that moment the second title is clicked,
    // once.
    QObject::connect(&poll, &QTimer::timeout, &live, [&] {
      const std::vector<text::Text> rows = live.ResourceRows();
      if (clickedDuringNotice || rows.empty() || rows[0].rfind("http", 0) == 0) return;
      clickedDuringNotice = true;
      ClickRow(titles, 1);
    });
    poll.start(5);
    // Returns only after the first title's whole detail, including the re-entrant click made
    // during its notice.
    ClickRow(titles, 0);
    poll.stop();
    EXPECT_TRUE(clickedDuringNotice);
    // The final list must match the second title shown alone, so the first title's later steps did
    // not overwrite it.
    EXPECT_EQ(live.ResourceRows(), alone);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CatalogueWindowTest, PosterShowsJpegAndPngScaledAndClearsOnBadBytes) {
  // Scaling 240 by 142 into the 120 by 142 frame halves both sides, giving 120 by 71.
  QImage image(240, 142, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  for (const char* format : {"PNG", "JPG"}) {
    SCOPED_TRACE(format);
    window->SetPosterBytes(Encoded(image, format));
    const QPixmap shown = window->PosterBox()->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(120, 71)) << "scaled into the frame, shape kept";
    // Bytes that decode as no picture clear the poster rather than keep the previous one.
    window->SetPosterBytes("not a picture");
    EXPECT_TRUE(window->PosterBox()->pixmap().isNull());
    window->SetPosterBytes(Encoded(image, format));
    // Empty bytes after a good poster also clear it.
    window->SetPosterBytes("");
    EXPECT_TRUE(window->PosterBox()->pixmap().isNull());
  }
}

TEST_F(CatalogueWindowTest, ControlsRunTheirHandlers) {
  window->show();
  // The region switch asks first; No leaves it off.
  dialogs.answers = {platform::Answer::kNo, platform::Answer::kYes};
  // Queued answers are used in order: the first question gets No, the second Yes.
  window->RegionSwitch()->click();
  EXPECT_FALSE(window->RegionSwitch()->isChecked());
  EXPECT_FALSE(window->RegionBox()->isEnabled());
  window->RegionSwitch()->click();
  EXPECT_TRUE(window->RegionSwitch()->isChecked());
  EXPECT_TRUE(window->RegionBox()->isEnabled());

  // Double resources need the forum login.
  window->DoubleResourcesBox()->click();
  EXPECT_FALSE(window->DoubleResourcesBox()->isChecked());
  // Three messages by now: the two region questions and the login refusal at index 2.
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(platform::GbkToQString(dialogs.shown[2].message), QStringLiteral(u"请现登录论坛"));

  // A search for an empty box is refused.
  window->SearchButton()->click();
  ASSERT_EQ(dialogs.shown.size(), 4u);
  EXPECT_EQ(platform::GbkToQString(dialogs.shown[3].message), QStringLiteral(u"内容不能为空"));

  // A double-clicked resource is played; the bytes of its row come back unchanged.
  window->SetResourceRows({"http://127.0.0.1/v.mp4", "http://127.0.0.1/\xC6\xAC.mp4"});
  QTreeWidget* resources = window->ResourceList();
  resources->setCurrentItem(resources->topLevelItem(1));
  // The signal is emitted directly, so the play handler runs without any mouse events.
  emit resources->itemDoubleClicked(resources->topLevelItem(1), 0);
  ASSERT_EQ(host.played.size(), 1u);
  // The row's bytes reach the host exactly as set, so passing them through the widget's text did
  // not change them.
  EXPECT_EQ(host.played[0], "http://127.0.0.1/\xC6\xAC.mp4");
}

}  // namespace
}  // namespace catalogue

// The catalogue window under the offscreen platform, fed by the demo site over the real page
// fetch.
#include "catalogue/catalogue_window.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "demo/demo_site.h"
#include "net/page_fetch.h"
#include "platform/qt_text.h"
#include "support/scripted_dialogs.h"

namespace catalogue {
namespace {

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
  void WaitProcessingEvents(int milliseconds) override { waits.push_back(milliseconds); }
  std::vector<int> waits;
};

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
    ASSERT_TRUE(site.Start());
    const platform::Sites sites = site.Sites();
    window = std::make_unique<CatalogueWindow>(
        host, fetch, dialogs, waits, CatalogueSites{sites.catalogueBase, sites.resourceBase});
  }

  QRect Place(const QWidget* widget) { return widget->geometry(); }

  demo::DemoSite site;
  net::CurlPageFetch fetch;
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
  menu->actions()[2]->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(platform::GbkToQString(dialogs.shown[0].message),
            QStringLiteral(u"尚未更新完毕将在下个版本更新完成"));
}

TEST_F(CatalogueWindowTest, OpensOnTheFilmsAndShowsATitleWhenClicked) {
  window->show();
  window->Handlers().OnCatalogueCreated();
  EXPECT_EQ(host.styleModes, std::vector<int>{1});
  QTreeWidget* titles = window->TitleList();
  ASSERT_EQ(titles->topLevelItemCount(), 18);
  EXPECT_EQ(titles->topLevelItem(0)->text(0), QStringLiteral("1"));
  EXPECT_EQ(titles->topLevelItem(17)->text(0), QStringLiteral("18"));
  EXPECT_TRUE(dialogs.shown.empty());

  titles->setCurrentItem(titles->topLevelItem(0));
  window->Handlers().ShowTitleDetail();
  EXPECT_TRUE(window->IntroductionBox()->toPlainText().startsWith(QStringLiteral(u"主演")));
  const QPixmap poster = window->PosterBox()->pixmap();
  ASSERT_FALSE(poster.isNull()) << "the poster was not shown";
  EXPECT_LE(poster.width(), 120);
  EXPECT_LE(poster.height(), 142);
  EXPECT_GT(window->ResourceList()->topLevelItemCount(), 0);

  // The tab strip runs the handler: "国产剧" is category 9.
  window->Tabs()->setCurrentIndex(11);
  EXPECT_EQ(titles->topLevelItemCount(), 18);
  EXPECT_FALSE(window->RegionBox()->isEnabled());

  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(titles->topLevelItemCount(), 18) << "closing only hides";
}

// Through the window's own controls against the demo site: a search that the front server
// fails at first, then a region collection over the pages of "电视剧".
TEST_F(CatalogueWindowTest, SearchesAndCollectsARegionAgainstTheSite) {
  window->show();
  window->Handlers().OnCatalogueCreated();
  QTreeWidget* titles = window->TitleList();
  const QString word = titles->topLevelItem(0)->text(1).left(1);
  window->SearchBox()->setText(word);
  window->SearchButton()->click();
  ASSERT_GT(titles->topLevelItemCount(), 0);
  EXPECT_EQ(titles->topLevelItem(0)->text(0), QStringLiteral("1"));
  for (int row = 0; row < titles->topLevelItemCount(); ++row)
    EXPECT_TRUE(titles->topLevelItem(row)->text(1).contains(word)) << row;
  EXPECT_EQ(window->Handlers().State().mode, CatalogueMode::kSearch);
  EXPECT_TRUE(dialogs.shown.empty());

  dialogs.answers = {platform::Answer::kYes};
  window->RegionSwitch()->click();
  window->RegionBox()->setCurrentText(QStringLiteral(u"韩国"));
  window->Tabs()->setCurrentIndex(1);
  const int rows = titles->topLevelItemCount();
  ASSERT_GT(rows, 0);
  for (int row = 0; row < rows; ++row) {
    EXPECT_TRUE(titles->topLevelItem(row)->text(2).contains(QStringLiteral(u"韩国"))) << row;
    EXPECT_EQ(titles->topLevelItem(row)->text(0), QString::number(rows - row)) << row;
  }
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(platform::GbkToQString(dialogs.shown[1].message), QStringLiteral(u"已获取此地区所有"));
  EXPECT_EQ(window->Handlers().State().mode, CatalogueMode::kCategory);
  EXPECT_GT(window->Handlers().State().categoryPage, 2) << "more than one page was walked";
}

TEST_F(CatalogueWindowTest, PosterShowsJpegAndPngScaledAndClearsOnBadBytes) {
  QImage image(240, 142, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  for (const char* format : {"PNG", "JPG"}) {
    SCOPED_TRACE(format);
    window->SetPosterBytes(Encoded(image, format));
    const QPixmap shown = window->PosterBox()->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(120, 71)) << "scaled into the frame, shape kept";
    window->SetPosterBytes("not a picture");
    EXPECT_TRUE(window->PosterBox()->pixmap().isNull());
    window->SetPosterBytes(Encoded(image, format));
    window->SetPosterBytes("");
    EXPECT_TRUE(window->PosterBox()->pixmap().isNull());
  }
}

TEST_F(CatalogueWindowTest, ControlsRunTheirHandlers) {
  window->show();
  // The region switch asks first; No leaves it off.
  dialogs.answers = {platform::Answer::kNo, platform::Answer::kYes};
  window->RegionSwitch()->click();
  EXPECT_FALSE(window->RegionSwitch()->isChecked());
  EXPECT_FALSE(window->RegionBox()->isEnabled());
  window->RegionSwitch()->click();
  EXPECT_TRUE(window->RegionSwitch()->isChecked());
  EXPECT_TRUE(window->RegionBox()->isEnabled());

  // Double resources need the forum login.
  window->DoubleResourcesBox()->click();
  EXPECT_FALSE(window->DoubleResourcesBox()->isChecked());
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
  emit resources->itemDoubleClicked(resources->topLevelItem(1), 0);
  ASSERT_EQ(host.played.size(), 1u);
  EXPECT_EQ(host.played[0], "http://127.0.0.1/\xC6\xAC.mp4");
}

}  // namespace
}  // namespace catalogue

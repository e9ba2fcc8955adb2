// The user's own player cores in the program: a form core with other element names and an
// address core, each pointing at a player page of the test bed, play from a single press of
// "播放"; "试播" in the core manager plays through a core that is not saved; a core list file
// that is refused is told once at start while the built-in cores play as always.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "app/browser_box.h"
#include "app/user_cores.h"
#include "demo/demo_site.h"
#include "platform/qt_text.h"
#include "playback/core_manager_window.h"
#include "playback/core_select_window.h"
#include "players/player_bed.h"
#include "players/player_state.h"
#include "support/scripted_dialogs.h"
#include "support/web_wait.h"
#include "text/codepage.h"

namespace app {
namespace {

constexpr int kPlayedTimeoutMs = 30000;

const testing_support::PlayerPage kVideoPage = {"VideoMp4", "video-mp4.html", "stream.mp4"};
const testing_support::PlayerPage kOtherNames = {"OtherNames", "other-names.html", "stream.mp4"};
const testing_support::PlayerPage kAddressPage = {"Address", "address-player.html", "stream.mp4"};

class UserCoresPlayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    bed_ = new testing_support::PlayerBed(QINGHE_PLAYERS_DIR, QINGHE_PLAYER_MEDIA_DIR);
    bedProblem_ = new std::string(bed_->Prepare());
  }
  static void TearDownTestSuite() {
    delete bed_;
    delete bedProblem_;
  }

  void SetUp() override {
    ASSERT_EQ(*bedProblem_, "");
    ASSERT_TRUE(site.Start());
    ASSERT_TRUE(directory.isValid());
    const std::filesystem::path root = directory.path().toStdString();
    files.credentialsDirectory = root;
    files.recordFile = root / "record.dcb";
    files.coresFile = root / "config" / "cores.json";
    std::filesystem::create_directories(files.coresFile.parent_path());
  }

  void WriteCores(const std::string& utf8Json) {
    std::ofstream(files.coresFile, std::ios::binary) << utf8Json;
  }

  // Starts the program with every built-in core's page at the bed's plain video page.
  void StartProgram() {
    platform::Sites sites = site.Sites();
    for (text::Text& address : sites.corePageAddress)
      address = bed_->PageAddress(kVideoPage);
    application = std::make_unique<Application>(sites, &dialogs, nullptr, files);
    application->Start();
    ASSERT_TRUE(WaitForStartup(*application));
  }

  QString Link() const { return QString::fromStdString(bed_->MediaLink(kVideoPage)); }

  void PressPlayOnce() {
    MainWindow& main = application->Main();
    main.AddressBox()->setText(Link());
    main.PlayButton()->click();
  }

  // Whether the page's video reaches a second of playing.
  bool Plays() {
    return testing_support::WaitUntil(
        [&] {
          const QJsonObject state =
              testing_support::ReadPlayerState(application->Main().Browser()->page());
          return state.value(QStringLiteral("time")).toDouble() >= 1.0;
        },
        kPlayedTimeoutMs);
  }

  playback::CoreSelectWindow& Selection() { return *application->CoreSelect(); }

  static testing_support::PlayerBed* bed_;
  static std::string* bedProblem_;
  demo::DemoSite site;
  QTemporaryDir directory;
  FileLocations files;
  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<Application> application;
};

testing_support::PlayerBed* UserCoresPlayTest::bed_ = nullptr;
std::string* UserCoresPlayTest::bedProblem_ = nullptr;

TEST_F(UserCoresPlayTest, AFormCoreWithOtherElementNamesPlaysFromOnePress) {
  WriteCores(R"({"cores": [{"kind": "form", "caption": "别名播放", "page": ")" +
             bed_->PageAddress(kOtherNames) +
             R"(", "input": "url", "playLink": "btn", "start": true}]})");
  StartProgram();
  EXPECT_TRUE(dialogs.shown.empty());
  // The start core is the selection instead of core 1.
  ASSERT_EQ(Selection().CoreChecks().size(), 6u);
  EXPECT_TRUE(Selection().Box(6)->isChecked());
  EXPECT_EQ(Selection().Box(6)->text(), QStringLiteral(u"别名播放"));
  PressPlayOnce();
  EXPECT_TRUE(Plays());
  EXPECT_TRUE(application->Main().Browser()->url().toString().endsWith(
      QStringLiteral("/other-names.html")));
}

TEST_F(UserCoresPlayTest, AnAddressCorePlaysFromOnePress) {
  WriteCores(R"({"cores": [{"kind": "address", "caption": "地址播放", "template": ")" +
             bed_->PageAddress(kAddressPage) + R"(?url={url}"}]})");
  StartProgram();
  // Without a start core, core 1 is selected; the user's core is chosen in the selection.
  ASSERT_EQ(Selection().CoreChecks().size(), 6u);
  EXPECT_TRUE(Selection().Box(1)->isChecked());
  Selection().show();
  Selection().Box(6)->click();
  ASSERT_EQ(dialogs.shown.size(), 1u) << "leaving core 1 asks";
  ASSERT_TRUE(Selection().Box(6)->isChecked());
  PressPlayOnce();
  EXPECT_TRUE(Plays());
  const QUrl shown = application->Main().Browser()->url();
  EXPECT_EQ(shown.query(QUrl::FullyEncoded),
            QStringLiteral("url=") + QString::fromUtf8(QUrl::toPercentEncoding(Link())));
}

TEST_F(UserCoresPlayTest, TryPlaysThroughTheEditedCoreWithoutSavingIt) {
  StartProgram();
  Selection().show();
  Selection().ManageEntry()->click();
  playback::CoreManagerWindow* manager = application->UserCores().Manager();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->isVisible());
  manager->Button(QStringLiteral(u"添加"))->click();
  manager->findChild<QComboBox*>(QStringLiteral(u"类型"))->setCurrentIndex(1);
  manager->findChild<QLineEdit*>(QStringLiteral(u"名称"))->setText(QStringLiteral(u"试一试"));
  manager->findChild<QLineEdit*>(QStringLiteral(u"地址模板"))
      ->setText(QString::fromStdString(bed_->PageAddress(kAddressPage)) +
                QStringLiteral("?url={url}"));
  application->Main().AddressBox()->setText(Link());
  manager->Button(QStringLiteral(u"试播"))->click();
  EXPECT_TRUE(Plays());
  EXPECT_TRUE(application->Main().Browser()->url().toString().contains(
      QStringLiteral("/address-player.html?url=")));
  EXPECT_FALSE(std::filesystem::exists(files.coresFile));
  EXPECT_EQ(Selection().CoreChecks().size(), 5u);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UserCoresPlayTest, ARefusedFileIsToldOnceAndTheBuiltInCoresPlay) {
  const std::string bad =
      R"({"cores": [{"kind": "address", "caption": "x", "template": "javascript:{raw}"}]})";
  WriteCores(bad);
  StartProgram();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string message = text::GbkToUtf8(dialogs.shown[0].message);
  EXPECT_NE(message.find(files.coresFile.string()), std::string::npos) << message;
  EXPECT_NE(message.find("第1个核心的“地址模板”：必须是带主机名的 http 或 https 地址"),
            std::string::npos)
      << message;
  EXPECT_EQ(Selection().CoreChecks().size(), 5u);
  PressPlayOnce();
  EXPECT_TRUE(Plays());
  EXPECT_EQ(dialogs.shown.size(), 1u) << "told once";
  std::ifstream kept(files.coresFile, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bad) << "kept untouched";
}

}  // namespace
}  // namespace app

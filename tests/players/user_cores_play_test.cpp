// The user's own player cores in the program: a form core with other element names and an
// address core, each pointing at a player page of the test bed, play from a single press of
// "播放"; "试播" in the core manager plays through a core that is not saved; a core list file
// that is refused is told once at start while the built-in cores play as always.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/user_cores.h"
#include "playback/core_manager_window.h"
#include "playback/core_select_window.h"
#include "players/player_program_test.h"
#include "text/codepage.h"

namespace app {
namespace {

// Every built-in core shows the plain video page; the user's cores show the two pages below.
const PlayerPage kVideoPage = {"VideoMp4", "video-mp4.html", "stream.mp4"};
// Its input is called "url" and its play link is the link with id "btn".
const PlayerPage kOtherNames = {"OtherNames", "other-names.html", "stream.mp4"};
// It takes the video address in its own address: ?url=<link>.
const PlayerPage kAddressPage = {"Address", "address-player.html", "stream.mp4"};

class UserCoresPlayTest : public PlayerPagesTest {
 protected:
  void SetUp() override {
    PlayerPagesTest::SetUp();
    files.coresFile =
        std::filesystem::path(directory.path().toStdString()) / "config" / "cores.json";
    std::filesystem::create_directories(files.coresFile.parent_path());
  }

  void WriteCores(const std::string& utf8Json) {
    std::ofstream(files.coresFile, std::ios::binary) << utf8Json;
  }
  std::string CoresFileBytes() {
    std::ifstream file(files.coresFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  QString Link() const { return QString::fromStdString(bed_->MediaLink(kVideoPage)); }
  QString ShownAddress() { return application->Main().Browser()->url().toString(); }
  playback::CoreSelectWindow& Selection() { return *application->CoreSelect(); }
};

TEST_F(UserCoresPlayTest, AFormCoreWithOtherElementNamesPlaysFromOnePress) {
  WriteCores(R"({"cores": [{"kind": "form", "caption": "别名播放", "page": ")" +
             bed_->PageAddress(kOtherNames) +
             R"(", "input": "url", "playLink": "btn", "start": true}]})");
  StartProgram(kVideoPage);
  EXPECT_TRUE(dialogs.shown.empty());
  // The start core is the selection instead of core 1.
  ASSERT_EQ(Selection().CoreChecks().size(), 6u);
  EXPECT_TRUE(Selection().Box(6)->isChecked());
  EXPECT_EQ(Selection().Box(6)->text(), QStringLiteral(u"别名播放"));
  PressPlay(kVideoPage);
  ExpectPlaysWithSound(1.0);
  EXPECT_TRUE(ShownAddress().endsWith(QStringLiteral("/other-names.html")))
      << ShownAddress().toStdString();
}

TEST_F(UserCoresPlayTest, AnAddressCorePlaysFromOnePress) {
  WriteCores(R"({"cores": [{"kind": "address", "caption": "地址播放", "template": ")" +
             bed_->PageAddress(kAddressPage) + R"(?url={url}"}]})");
  StartProgram(kVideoPage);
  // Without a start core, core 1 is selected; the user's core is chosen in the selection.
  ASSERT_EQ(Selection().CoreChecks().size(), 6u);
  EXPECT_TRUE(Selection().Box(1)->isChecked());
  Selection().show();
  Selection().Box(6)->click();
  ASSERT_EQ(dialogs.shown.size(), 1u) << "leaving core 1 asks";
  ASSERT_TRUE(Selection().Box(6)->isChecked());
  PressPlay(kVideoPage);
  ExpectPlaysWithSound(1.0);
  EXPECT_EQ(application->Main().Browser()->url().query(QUrl::FullyEncoded),
            QStringLiteral("url=") + QString::fromUtf8(QUrl::toPercentEncoding(Link())));
}

TEST_F(UserCoresPlayTest, TryPlaysThroughTheEditedCoreWithoutSavingIt) {
  StartProgram(kVideoPage);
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
  ExpectPlaysWithSound(1.0);
  EXPECT_TRUE(ShownAddress().contains(QStringLiteral("/address-player.html?url=")));
  EXPECT_FALSE(std::filesystem::exists(files.coresFile));
  EXPECT_EQ(Selection().CoreChecks().size(), 5u);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UserCoresPlayTest, ARefusedFileIsToldOnceAndTheBuiltInCoresPlay) {
  const std::string bad =
      R"({"cores": [{"kind": "address", "caption": "x", "template": "javascript:{raw}"}]})";
  WriteCores(bad);
  StartProgram(kVideoPage);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string message = text::GbkToUtf8(dialogs.shown[0].message);
  EXPECT_NE(message.find(files.coresFile.string()), std::string::npos) << message;
  EXPECT_NE(message.find("第1个核心的“地址模板”：必须是带主机名的 http 或 https 地址"),
            std::string::npos)
      << message;
  EXPECT_EQ(Selection().CoreChecks().size(), 5u);
  PressPlay(kVideoPage);
  ExpectPlaysWithSound(1.0);
  EXPECT_TRUE(ShownAddress().endsWith(QStringLiteral("/video-mp4.html")));
  EXPECT_EQ(dialogs.shown.size(), 1u) << "told once";
  EXPECT_EQ(CoresFileBytes(), bad) << "kept untouched";
}

}  // namespace
}  // namespace app

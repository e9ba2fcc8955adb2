// What the skin engine and the visual-style modes draw: grabbed pixels of real windows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <vector>

#include "app/skin_loading.h"
#include "library/temporary_directory.h"
#include "platform/visual_style.h"
#include "skin/skin_format.h"
#include "skin/stored_skins.h"
#include "support/scripted_dialogs.h"

namespace {

// A window of standard controls; the edit box's frame runs down x = 20.
struct SampleWindow {
  SampleWindow() {
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(260, 120);
    edit = new QLineEdit(QStringLiteral("text"), &window);
    edit->setGeometry(20, 10, 140, 24);
    button = new QPushButton(QStringLiteral(u"播放"), &window);
    button->setGeometry(170, 10, 70, 24);
    box = new QCheckBox(QStringLiteral(u"记住密码"), &window);
    box->setGeometry(20, 50, 120, 20);
    box->setChecked(true);
    window.show();
  }
  QImage Grab() {
    QApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QColor EditFrame() { return Grab().pixelColor(20, 22); }
  QColor ButtonFrame() { return Grab().pixelColor(170, 22); }

  QWidget window;
  QLineEdit* edit;
  QPushButton* button;
  QCheckBox* box;
};

int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      different += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return different;
}

// The tests share one application and run in order: modes first, then the skin, then both.
TEST(VisualStyleTest, EachModeDrawsItsFrameColour) {
  SampleWindow sample;
  const struct {
    int mode;
    QColor frame;
  } modes[] = {{1, QColor(123, 158, 189)}, {2, QColor(164, 185, 127)}, {3, QColor(198, 196, 215)}};
  for (const auto& [mode, frame] : modes) {
    platform::SetVisualStyleMode(mode);
    EXPECT_EQ(platform::VisualStyleMode(), mode);
    EXPECT_EQ(sample.EditFrame(), frame) << mode;
    EXPECT_EQ(sample.ButtonFrame(), frame) << mode;
  }
}

TEST(VisualStyleTest, TheLastSettingWinsInEveryWindow) {
  SampleWindow first;
  platform::SetVisualStyleMode(2);
  SampleWindow second;
  EXPECT_EQ(second.EditFrame(), QColor(164, 185, 127));
  platform::SetVisualStyleMode(1);
  platform::SetVisualStyleMode(3);
  EXPECT_EQ(first.EditFrame(), QColor(198, 196, 215));
  EXPECT_EQ(second.EditFrame(), QColor(198, 196, 215));
  for (int notAMode : {0, 4, -1})
    platform::SetVisualStyleMode(notAMode);
  EXPECT_EQ(platform::VisualStyleMode(), 3);
  EXPECT_EQ(first.ButtonFrame(), QColor(198, 196, 215));
}

TEST(SkinLookTest, SkinTwentyFiveChangesTheDrawnColoursAndTheModeKeepsTheFrames) {
  SampleWindow sample;
  platform::SetVisualStyleMode(3);
  const QImage before = sample.Grab();

  library_testing::TemporaryDirectory program;
  library_testing::TemporaryDirectory data;
  testing_support::ScriptedDialogs dialogs;
  std::vector<int> exits;
  app::SkinLoading loading({program.path(), data.path(), skin::StoredLibraryImage(),
                            skin::StoredSkin, &dialogs,
                            [&exits](int code) { exits.push_back(code); }});
  loading.EnableSkinAero();
  loading.ApplySkin(app::kProgramSkin);
  ASSERT_TRUE(exits.empty());
  const QImage after = sample.Grab();

  EXPECT_GT(DifferentPixels(before, after), before.width() * before.height() / 2)
      << "the window's background and controls take the skin's colours";
  const auto skin = skin::ReadSkin(skin::StoredSkin(app::kProgramSkin));
  ASSERT_TRUE(skin);
  QColor window;
  for (const skin::SkinColour& colour : skin->palette) {
    if (colour.role == QPalette::Window) window = QColor(colour.red, colour.green, colour.blue);
  }
  EXPECT_EQ(after.pixelColor(250, 110), window);
  EXPECT_EQ(sample.EditFrame(), QColor(198, 196, 215)) << "the mode still decides the frames";

  // Another mode over the skin changes only what the mode decides.
  platform::SetVisualStyleMode(1);
  EXPECT_EQ(sample.EditFrame(), QColor(123, 158, 189));
  EXPECT_EQ(sample.Grab().pixelColor(250, 110), window);

  // No stored skin under that number: nothing is attached and the look stays.
  platform::SetVisualStyleMode(3);
  const QImage skinned = sample.Grab();
  loading.ApplySkin(34);
  EXPECT_EQ(DifferentPixels(skinned, sample.Grab()), 0);

  // Bytes that are not a whole skin are refused by the engine itself, and the look stays.
  void* engine = dlopen(loading.LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(engine, nullptr) << "the engine stays loaded";
  auto attach = reinterpret_cast<int (*)(const unsigned char*, int, const char*, int, int, int)>(
      dlsym(engine, "SkinH_AttachRes"));
  ASSERT_NE(attach, nullptr);
  const auto stored = skin::StoredSkin(1);
  const std::vector<unsigned char> cut(stored.begin(), stored.end() - 1);
  std::vector<unsigned char> foreign(stored.begin(), stored.end());
  foreign[0] = 'X';
  EXPECT_EQ(attach(cut.data(), static_cast<int>(cut.size()), "", 0, 0, 0), 0);
  EXPECT_EQ(attach(foreign.data(), static_cast<int>(foreign.size()), "", 0, 0, 0), 0);
  EXPECT_EQ(attach(nullptr, 0, "", 0, 0, 0), 0);
  EXPECT_EQ(DifferentPixels(skinned, sample.Grab()), 0);
  // Another stored skin does change it.
  EXPECT_EQ(attach(stored.data(), static_cast<int>(stored.size()), "", 0, 0, 0), 1);
  EXPECT_GT(DifferentPixels(skinned, sample.Grab()), 0);
  dlclose(engine);
}

}  // namespace

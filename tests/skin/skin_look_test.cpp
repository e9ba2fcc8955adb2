// What the skin engine and the visual-style modes draw: grabbed pixels of real windows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "app/skin_loading.h"
#include "library/temporary_directory.h"
#include "platform/visual_style.h"
#include "skin/skin_format.h"
#include "skin/stored_skins.h"
#include "support/scripted_dialogs.h"

namespace {

// The program's skin loading with the stored library and skins, in directories of its own;
// `exits` collects the codes it would end the program with.
struct StoredSkinLoading {
  library_testing::TemporaryDirectory program;
  library_testing::TemporaryDirectory data;
  testing_support::ScriptedDialogs dialogs;
  std::vector<int> exits;
  app::SkinLoading loading{{program.path(), data.path(), skin::StoredLibraryImage(),
                            skin::StoredSkin, &dialogs,
                            [this](int code) { exits.push_back(code); }}};
};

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

  StoredSkinLoading skins;
  app::SkinLoading& loading = skins.loading;
  loading.EnableSkinAero();
  loading.ApplySkin(app::kProgramSkin);
  ASSERT_TRUE(skins.exits.empty());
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

// Controls as a user sees them: each that can be disabled twice, enabled and disabled, and a
// ticked and an unticked check box.
struct LookWindow {
  LookWindow() {
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(300, 200);
    for (int k = 0; k < 2; ++k) {
      const int x = 10 + 140 * k;
      edits[k] = new QLineEdit(QStringLiteral(u"地址"), &window);
      edits[k]->setGeometry(x, 10, 120, 24);
      combos[k] = new QComboBox(&window);
      combos[k]->addItem(QStringLiteral(u"大陆"));
      combos[k]->setGeometry(x, 40, 56, 20);
      buttons[k] = new QPushButton(QStringLiteral(u"搜索"), &window);
      buttons[k]->setGeometry(x, 70, 56, 24);
      ticked[k] = new QCheckBox(QStringLiteral(u"获取"), &window);
      ticked[k]->setGeometry(x, 100, 80, 24);
      ticked[k]->setChecked(true);
    }
    edits[1]->setEnabled(false);
    combos[1]->setEnabled(false);
    buttons[1]->setEnabled(false);
    ticked[1]->setEnabled(false);
    unticked = new QCheckBox(QStringLiteral(u"获取"), &window);
    unticked->setGeometry(10, 130, 80, 24);
    window.show();
  }
  QImage Grab(QWidget* widget) {
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // A control's picture; of a check box, the part with its caption, right of the indicator,
  // whose frame is the visual-style mode's.
  QImage Text(QWidget* control) {
    auto* box = qobject_cast<QCheckBox*>(control);
    if (box == nullptr) return Grab(control);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QRect caption = box->rect();
    caption.setLeft(indicator.right() + 1);
    return Grab(box).copy(caption);
  }
  // The check box's indicator without its frame, in the check box's own pixels.
  QImage Indicator(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect place = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    return Grab(box).copy(place.adjusted(2, 2, -2, -2));
  }

  QWidget window;
  QLineEdit* edits[2];
  QComboBox* combos[2];
  QPushButton* buttons[2];
  QCheckBox* ticked[2];
  QCheckBox* unticked;
};

int Distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

QColor MostCommon(const QImage& image) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ++counts[image.pixel(x, y)];
  auto most = counts.begin();
  for (auto count = counts.begin(); count != counts.end(); ++count)
    if (count->second > most->second) most = count;
  return QColor(most->first);
}

// How strongly the text and marks inside a control's frame stand out from its ground: the mean
// distance of its thirty most distant pixels.
double InkContrast(const QImage& control) {
  const QImage inside = control.copy(control.rect().adjusted(3, 3, -3, -3));
  const QColor ground = MostCommon(inside);
  std::vector<int> distances;
  for (int y = 0; y < inside.height(); ++y)
    for (int x = 0; x < inside.width(); ++x)
      distances.push_back(Distance(inside.pixelColor(x, y), ground));
  std::sort(distances.begin(), distances.end(), std::greater<>());
  distances.resize(std::min<std::size_t>(distances.size(), 30));
  return std::accumulate(distances.begin(), distances.end(), 0.0) /
         static_cast<double>(distances.size());
}

// Pixels far from `ground`: ink drawn on it.
int InkOn(const QImage& image, QColor ground) {
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ink += Distance(image.pixelColor(x, y), ground) > 120 ? 1 : 0;
  return ink;
}

// The look a user needs in every skin, and with no skin but a visual-style mode: a disabled
// control looks other than an enabled one, a drop-down box shows its arrow, and a ticked check
// box is a filled square with a tick rather than a dot in a ring.
TEST(SkinLookTest, EverySkinShowsDisabledControlsArrowsAndTicks) {
  StoredSkinLoading skins;
  app::SkinLoading& loading = skins.loading;
  LookWindow look;
  for (int number = 0; number <= 33; ++number) {
    SCOPED_TRACE(number == 0 ? std::string("no skin, visual-style mode 3")
                             : "skin " + std::to_string(number));
    platform::SetVisualStyleMode(3);
    if (number > 0) loading.ApplySkin(number);
    ASSERT_TRUE(skins.exits.empty());

    const std::pair<QWidget*, QWidget*> twins[] = {{look.edits[0], look.edits[1]},
                                                   {look.combos[0], look.combos[1]},
                                                   {look.buttons[0], look.buttons[1]},
                                                   {look.ticked[0], look.ticked[1]}};
    for (const auto& [enabled, disabled] : twins) {
      EXPECT_LT(InkContrast(look.Text(disabled)), 0.75 * InkContrast(look.Text(enabled)))
          << enabled->metaObject()->className() << ": disabled looks enabled";
    }

    for (QComboBox* combo : look.combos) {
      const QImage box = look.Grab(combo);
      // The drop-down part, inside its frame lines.
      const QImage dropDown = box.copy(box.width() - 15, 3, 12, box.height() - 6);
      EXPECT_GE(InkOn(dropDown, dropDown.pixelColor(0, 0)), 6)
          << "no arrow, enabled " << combo->isEnabled();
    }

    const QImage empty = look.Indicator(look.unticked);
    const QImage ticked = look.Indicator(look.ticked[0]);
    ASSERT_FALSE(ticked.isNull());
    const QColor fill = ticked.pixelColor(0, 0);
    EXPECT_GT(Distance(fill, empty.pixelColor(0, 0)), 60) << "the ticked square is not filled";
    EXPECT_EQ(ticked.pixelColor(ticked.width() - 1, ticked.height() - 1), fill)
        << "filled to its corners, as a square";
    EXPECT_GE(InkOn(ticked, fill), 8) << "no tick on the fill";
  }
}

}  // namespace

// Draws one sample window in each stored skin and puts them side by side in one picture:
//   skin_gallery ENGINE_FILE OUTPUT.png
// The standard controls carry the frame colour of the visual-style mode in force after
// start-up, as in the program.
#include <dlfcn.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>

#include "app/link_label.h"
#include "platform/visual_style.h"
#include "skin/skin_format.h"
#include "skin/stored_skins.h"

namespace {

// Samples sit in a grid six windows wide, each window 300 by 240 pixels, with a 10-pixel gap
// around and between them.
constexpr int kColumns = 6;
constexpr int kWindowWidth = 300;
constexpr int kWindowHeight = 240;
constexpr int kGap = 10;
constexpr int kStartupVisualStyle = 3;

using AttachFunction = int (*)(const unsigned char*, int, const char*, int, int, int);
using SetAeroFunction = int (*)(int);

// Every skin is shown on the same fixed layout of controls, so the pictures differ only by skin;
// the caller owns the returned window, and deleting it also deletes every child created here.
QWidget* SampleWindow(int number, const QString& name) {
  auto* window = new QWidget;
  // Lets show() lay out and polish the window so that grab() can paint it without it appearing on
  // screen.
  window->setAttribute(Qt::WA_DontShowOnScreen);
  window->resize(kWindowWidth, kWindowHeight);
  auto* title = new QLabel(QStringLiteral("%1  %2").arg(number).arg(name), window);
  title->setGeometry(8, 4, 200, 20);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* address = new QLineEdit(QStringLiteral(u"http://127.0.0.1/movie.mp4"), window);
  address->setGeometry(8, 28, 160, 24);
  (new QPushButton(QStringLiteral(u"播放"), window))->setGeometry(174, 28, 56, 24);
  auto* best = new QPushButton(QStringLiteral(u"最佳"), window);
  best->setGeometry(236, 28, 56, 24);
  best->setDefault(true);
  auto* remember = new QCheckBox(QStringLiteral(u"记住密码"), window);
  remember->setGeometry(8, 58, 90, 20);
  remember->setChecked(true);
  (new QCheckBox(QStringLiteral(u"自动登录"), window))->setGeometry(100, 58, 90, 20);
  auto* region = new QComboBox(window);
  region->addItem(QStringLiteral(u"全部地区"));
  region->setGeometry(194, 56, 98, 24);
  auto* tabs = new QTabWidget(window);
  tabs->setGeometry(8, 86, 284, 114);
  // The list is created without a parent; addTab below gives it one.
  auto* list = new QTreeWidget;
  list->setHeaderLabels({QStringLiteral(u"名称"), QStringLiteral(u"地址")});
  list->setRootIsDecorated(false);
  for (const auto& [film, where] :
       {std::pair{u"星际穿越", u"第1集"}, {u"大话西游", u"第2集"}, {u"霸王别姬", u"第3集"}}) {
    auto* row = new QTreeWidgetItem(list, {QString::fromUtf16(film), QString::fromUtf16(where)});
    // The second row is made current so that each sample shows the skin's selection colours.
    if (film == std::u16string_view(u"大话西游")) list->setCurrentItem(row);
  }
  list->header()->resizeSection(0, 120);
  tabs->addTab(list, QStringLiteral(u"电影"));
  tabs->addTab(new QWidget, QStringLiteral(u"电视剧"));
  tabs->addTab(new QWidget, QStringLiteral(u"动漫"));
  auto* progress = new QProgressBar(window);
  progress->setGeometry(8, 208, 120, 22);
  progress->setValue(62);
  (new app::LinkLabel(QStringLiteral(u"电影搜索"), window))->setGeometry(140, 208, 56, 22);
  (new app::LinkLabel(QStringLiteral(u"播放记录"), window))->setGeometry(204, 208, 56, 22);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // QApplication has already removed its own options from argc and argv, so only the two file
  // arguments are counted here.
  if (argc != 3) {
    std::fprintf(stderr, "usage: skin_gallery ENGINE_FILE OUTPUT.png\n");
    return 2;
  }
  // RTLD_NOW resolves every symbol at load time, so a library with unmet dependencies fails here
  // with a message, not on its first call.
  void* engine = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (engine == nullptr) {
    std::fprintf(stderr, "skin_gallery: %s\n", dlerror());
    return 1;
  }
  auto attach = reinterpret_cast<AttachFunction>(dlsym(engine, "SkinH_AttachRes"));
  auto setAero = reinterpret_cast<SetAeroFunction>(dlsym(engine, "SkinH_SetAero"));
  // A library without either entry point ends the run with code 1 and no message.
  if (attach == nullptr || setAero == nullptr) return 1;
  // Set before any window is built, so that the standard controls carry this mode's frame colour.
  platform::SetVisualStyleMode(kStartupVisualStyle);
  setAero(1);

  // Ceiling division: 33 skins over 6 columns give (33 + 5) / 6 = 6 rows, so the picture is 6 ×
  // 310 + 10 = 1870 pixels wide and 6 × 250 + 10 = 1510 high.
  const int rows = (skin::kStoredSkinCount + kColumns - 1) / kColumns;
  QImage gallery(kColumns * (kWindowWidth + kGap) + kGap, rows * (kWindowHeight + kGap) + kGap,
                 QImage::Format_RGB32);
  // The grey shows in the gaps and in the last row's three empty slots (33 = 5 × 6 + 3).
  gallery.fill(QColor(0x80, 0x80, 0x80));
  QPainter painter(&gallery);
  for (int number = 1; number <= skin::kStoredSkinCount; ++number) {
    const auto bytes = skin::StoredSkin(number);
    const auto parsed = skin::ReadSkin(bytes);
    // A skin is attached only after ReadSkin accepts its bytes, because its parsed name is needed
    // for the title; an attach result of zero counts as failure and ends the whole run.
    if (!parsed || attach(bytes.data(), static_cast<int>(bytes.size()), "", 0, 0, 0) == 0) {
      std::fprintf(stderr, "skin_gallery: skin %d does not attach\n", number);
      return 1;
    }
    QWidget* window = SampleWindow(number, QString::fromStdString(parsed->name));
    window->show();
    // Lets the show and polish events run, so that the attached skin has styled the window before
    // it is grabbed.
    QApplication::processEvents();
    // Worked example: skin 8 gives column 1 and row 1, so it is drawn at (10 + 310, 10 + 250) =
    // (320, 260).
    const int column = (number - 1) % kColumns;
    const int row = (number - 1) / kColumns;
    painter.drawPixmap(kGap + column * (kWindowWidth + kGap), kGap + row * (kWindowHeight + kGap),
                       window->grab());
    delete window;
  }
  painter.end();
  // The file format is taken from the output name's extension; the exit code is 0 only if saving
  // succeeds.
  return gallery.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

/*
 * Turns each entry of a fixed colour table into a Skin with a name, a palette and a Qt style
 * sheet. StyleSheet writes the whole sheet once as a template full of @keys. Replace then fills
 * the keys with colours derived from the design: shaded, mixed with the accent, or picked by
 * whether the window colour is dark. Corner radii and fills depend on the design's Shape. Palette
 * derives colours for the toolkit's colour roles from the same fields, and SkinDesigns builds one
 * skin per table entry in table order.
 */
#include "skin/skin_designs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/look_images.h"
#include "skin/skin_roles.h"

namespace skin {
namespace {

struct Rgb {
  int red;
  int green;
  int blue;
};

// Reads 0xRRGGBB and ignores any bits above 24. For example 0x3d7fd1 gives red 61, green 127 and
// blue 209.
constexpr Rgb Hex(std::uint32_t value) {
  return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
          static_cast<int>(value & 0xFF)};
}

// The kinds of drawing a skin can have; each gives its controls their own shape and fill.
enum class Shape {
  kClassic,  // softly shaded, slightly rounded
  kFlat,     // plain fills, square corners, an accent bar under the chosen tab
  kRound,    // pill-shaped buttons, rounded fields
  kGlass,    // a glossy upper half on raised controls
};

// All colours are 0xRRGGBB. In the sheet, window fills window backgrounds and disabled controls,
// base fills fields, lists and menus, and edge draws borders. Flat designs set button equal to
// buttonEnd, because their buttons use a single fill.
struct Design {
  const char* name;
  Shape shape;
  std::uint32_t window;
  std::uint32_t base;
  std::uint32_t text;
  std::uint32_t button;
  std::uint32_t buttonEnd;  // the lower end of a shaded button
  std::uint32_t buttonText;
  std::uint32_t accent;
  std::uint32_t accentText;
  std::uint32_t link;
  std::uint32_t edge;
};

// Names are UTF-8.
const Design kDesigns[] = {
    {"晴空", Shape::kClassic, 0xeaf2fb, 0xffffff, 0x1d2b3a, 0xfdfeff, 0xd6e6f7, 0x1d2b3a, 0x3d7fd1,
     0xffffff, 0x1f5fae, 0x8fb2d9},
    {"翡翠", Shape::kClassic, 0xe9f5ef, 0xffffff, 0x17362a, 0xf7fdf9, 0xcfe9dc, 0x17362a, 0x1f9d66,
     0xffffff, 0x137a4d, 0x88c5a6},
    {"琥珀", Shape::kClassic, 0xfbf3e6, 0xfffdf8, 0x3f2c12, 0xfffaf1, 0xf3dcb3, 0x3f2c12, 0xd9822b,
     0xffffff, 0xa85b12, 0xdcb57f},
    {"玫瑰", Shape::kRound, 0xfbeef1, 0xffffff, 0x43212c, 0xfff7f9, 0xf4cfd9, 0x43212c, 0xd44d74,
     0xffffff, 0xa8345a, 0xe3a6b7},
    {"薰衣草", Shape::kRound, 0xf1eefa, 0xffffff, 0x2c2446, 0xfbfaff, 0xdcd4f3, 0x2c2446, 0x7a5cc9,
     0xffffff, 0x5a3fa6, 0xb5a7de},
    {"石墨", Shape::kClassic, 0x2b2f36, 0x1f2329, 0xe6e9ee, 0x3f4550, 0x30353d, 0xe6e9ee, 0x4c9bf0,
     0xffffff, 0x7db8ff, 0x59616e},
    {"午夜", Shape::kGlass, 0x1b2238, 0x121829, 0xdfe6f5, 0x2f3a5c, 0x222b45, 0xdfe6f5, 0xf0b429,
     0x1b2238, 0x8fb4ff, 0x3c4a70},
    {"森林", Shape::kClassic, 0x1f2a24, 0x18211c, 0xe1ece5, 0x33443a, 0x26332b, 0xe1ece5, 0x56b870,
     0x0f1a13, 0x86d69c, 0x40564a},
    {"珊瑚", Shape::kFlat, 0xfff4f0, 0xffffff, 0x3a2a25, 0xffe3d9, 0xffe3d9, 0x5a2b1f, 0xff6f4f,
     0xffffff, 0xd9482b, 0xf2b5a4},
    {"薄荷", Shape::kFlat, 0xeffaf6, 0xffffff, 0x1d3a31, 0xd7f2e8, 0xd7f2e8, 0x17463a, 0x1fb389,
     0xffffff, 0x0e8c68, 0x9bd9c4},
    {"海洋", Shape::kRound, 0xe8f6f8, 0xffffff, 0x153840, 0xffffff, 0xcdeaf0, 0x153840, 0x1593a8,
     0xffffff, 0x0b7285, 0x86c8d3},
    {"日落", Shape::kGlass, 0xfff1e6, 0xfffbf7, 0x432411, 0xffe9d6, 0xffc79a, 0x4a230a, 0xe8590c,
     0xffffff, 0xc2410c, 0xf0a06a},
    {"樱花", Shape::kRound, 0xfff5f8, 0xffffff, 0x4a1f30, 0xffffff, 0xffd9e6, 0x4a1f30, 0xe64980,
     0xffffff, 0xc2255c, 0xf4a3c0},
    {"葡萄", Shape::kRound, 0x2a1f33, 0x211829, 0xefe6f5, 0x413150, 0x32263e, 0xefe6f5, 0xb57edc,
     0x1f1426, 0xd3a8f0, 0x5a476c},
    {"银灰", Shape::kClassic, 0xeceef1, 0xffffff, 0x24303d, 0xffffff, 0xd9dde3, 0x24303d, 0x5b6b82,
     0xffffff, 0x34495e, 0xa9b1bd},
    {"咖啡", Shape::kClassic, 0xf3ece4, 0xfffaf4, 0x3b2f27, 0xfbf5ee, 0xe2d2c0, 0x3b2f27, 0x8b5e3c,
     0xffffff, 0x6f4527, 0xc4a98f},
    {"极光", Shape::kRound, 0x10222a, 0x0b1a20, 0xd8f3f0, 0x1d3f4b, 0x142f38, 0xd8f3f0, 0x2ee6b6,
     0x06241c, 0x6ff2d0, 0x2a5866},
    {"柠檬", Shape::kFlat, 0xfffde8, 0xffffff, 0x3d3a1e, 0xfff3a8, 0xfff3a8, 0x3d3a1e, 0xe0b400,
     0x2e2a00, 0x8a6e00, 0xe8d77a},
    {"蔚蓝", Shape::kFlat, 0xf0f7ff, 0xffffff, 0x162b45, 0xdcebff, 0xdcebff, 0x16395f, 0x1c7ed6,
     0xffffff, 0x1864ab, 0xa5c8ef},
    {"胭脂", Shape::kClassic, 0xf8ecec, 0xfffafa, 0x3d1518, 0xfff8f8, 0xefcccc, 0x3d1518, 0xb02a37,
     0xffffff, 0x8c1d28, 0xd79a9f},
    {"墨竹", Shape::kClassic, 0xf6f5f0, 0xfffefa, 0x222222, 0xfbfaf5, 0xe4e2d8, 0x222222, 0x2f5d50,
     0xffffff, 0x2f5d50, 0x9d9a8c},
    {"暗夜", Shape::kFlat, 0x16141f, 0x0f0e16, 0xe8e6f3, 0x2a2642, 0x2a2642, 0xe8e6f3, 0x8c7bff,
     0xffffff, 0xb3a8ff, 0x3d3960},
    {"沙漠", Shape::kRound, 0xf4eadb, 0xfffaf2, 0x3e2d17, 0xfbf3e6, 0xe6d2b1, 0x3e2d17, 0xc0843d,
     0xffffff, 0x955f22, 0xcfb48b},
    {"冰川", Shape::kGlass, 0xeef6f9, 0xffffff, 0x1b3440, 0xffffff, 0xd3e7ef, 0x1b3440, 0x3a9fc7,
     0xffffff, 0x1f7ea6, 0xa9cfdf},
    {"青禾", Shape::kClassic, 0xedf5f0, 0xffffff, 0x1f3a2e, 0xfbfefc, 0xd3ebdf, 0x1f3a2e, 0x2f9e73,
     0xffffff, 0x1d7a55, 0x8cc3aa},
    {"炭黑", Shape::kFlat, 0x262626, 0x1c1c1c, 0xeeeeee, 0x3a3a3a, 0x3a3a3a, 0xeeeeee, 0xff8c1a,
     0x1c1c1c, 0xffae5c, 0x4d4d4d},
    {"深海", Shape::kGlass, 0x0f2238, 0x0a1828, 0xdbe9f7, 0x21426a, 0x17314f, 0xdbe9f7, 0x35a7ff,
     0xffffff, 0x7cc4ff, 0x2b4c73},
    {"蜜桃", Shape::kRound, 0xfff3ec, 0xffffff, 0x46261a, 0xfffaf6, 0xffd8c2, 0x46261a, 0xf07f5a,
     0xffffff, 0xc95b38, 0xf2b89f},
    {"橄榄", Shape::kClassic, 0xf1f2e6, 0xfdfdf7, 0x2f3314, 0xfafbf1, 0xdfe2c4, 0x2f3314, 0x7a8a2e,
     0xffffff, 0x5b6a1c, 0xb5bd8a},
    {"湖蓝", Shape::kFlat, 0xe9f7f7, 0xffffff, 0x133b3b, 0xd2efef, 0xd2efef, 0x0f4545, 0x0f9b9b,
     0xffffff, 0x0b7a7a, 0x8fd0d0},
    {"红木", Shape::kClassic, 0x2e1d1a, 0x241614, 0xf3e5e0, 0x4a3530, 0x3a2824, 0xf3e5e0, 0xe0673f,
     0xffffff, 0xf39a7a, 0x654a42},
    {"雪白", Shape::kFlat, 0xfafafa, 0xffffff, 0x202124, 0xffffff, 0xffffff, 0x1a4fa0, 0x1a73e8,
     0xffffff, 0x1a73e8, 0xdadce0},
    {"金秋", Shape::kGlass, 0xfbf4e4, 0xfffdf6, 0x3d2c05, 0xfffaf0, 0xf2dca6, 0x3d2c05, 0xb8860b,
     0xffffff, 0x8a6508, 0xd9bf7a},
};

// Writes two lowercase hex digits per channel, so 8 bytes holds "#" plus six digits plus the
// terminator. Every caller passes channels in 0..255: from Hex, from Shade's clamp, or from a Mix
// of two such colours.
std::string Css(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// `amount` above 0 lightens towards white, below 0 darkens towards black, in percent.
Rgb Shade(Rgb colour, int amount) {
  // Moves each channel `amount` percent of the way towards the target, with integer division
  // rounding towards zero. For 61 and +40: 61 + 194*40/100 = 61 + 77 = 138. For 61 and -35: 61 -
  // 61*35/100 = 61 - 21 = 40.
  auto channel = [amount](int value) {
    const int target = amount >= 0 ? 255 : 0;
    return std::clamp(value + (target - value) * std::abs(amount) / 100, 0, 255);
  };
  return {channel(colour.red), channel(colour.green), channel(colour.blue)};
}

Rgb Mix(Rgb a, Rgb b, int percentOfB) {
  // 0 gives `a` and 100 gives `b`. Mixing channel 255 with 61 at 55 gives 255 + (-194*55)/100 =
  // 255 - 106 = 149.
  auto channel = [percentOfB](int x, int y) { return x + (y - x) * percentOfB / 100; };
  return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

bool IsDark(Rgb colour) {
  // Weighted brightness using weights 299, 587 and 114 per thousand, with the threshold at half of
  // 255. 0x2b2f36 sums to 46602 and counts as dark; 0xeaf2fb sums to 240634 and does not.
  return colour.red * 299 + colour.green * 587 + colour.blue * 114 < 128000;
}

std::string Replace(std::string sheet, const std::string& key, const std::string& value) {
  // The search resumes after the inserted value, so a value that itself contains `key` is never
  // replaced again.
  for (std::size_t at = sheet.find(key); at != std::string::npos;
       at = sheet.find(key, at + value.size()))
    sheet.replace(at, key.size(), value);
  return sheet;
}

std::string Vertical(const std::string& stops) {
  return "qlineargradient(x1:0, y1:0, x2:0, y2:1, " + stops + ")";
}

// Glass lightens the top colour by 40% at the very top and holds `top` until 0.48. It then jumps
// to `bottom` at 0.5, which draws the gloss line across the middle, and ends at `bottom` lightened
// 12%. Classic and Round use a plain two-stop gradient, and Flat a single colour.
std::string ButtonFill(const Design& design, Rgb top, Rgb bottom) {
  switch (design.shape) {
    case Shape::kFlat:
      return Css(top);
    case Shape::kGlass:
      return Vertical("stop:0 " + Css(Shade(top, 40)) + ", stop:0.48 " + Css(top) + ", stop:0.5 " +
                      Css(bottom) + ", stop:1 " + Css(Shade(bottom, 12)));
    case Shape::kClassic:
    case Shape::kRound:
      return Vertical("stop:0 " + Css(top) + ", stop:1 " + Css(bottom));
  }
  // Reached only if `shape` holds a value outside the four enumerators.
  return Css(top);
}

std::string StyleSheet(const Design& design) {
  const Rgb window = Hex(design.window);
  const Rgb base = Hex(design.base);
  const Rgb button = Hex(design.button);
  const Rgb buttonEnd = Hex(design.buttonEnd);
  const Rgb accent = Hex(design.accent);
  const Rgb edge = Hex(design.edge);
  // Every design choice below that depends on light or dark is decided by the window colour alone.
  const bool dark = IsDark(window);
  const int towardsLight = dark ? 12 : 6;
  // On dark windows hover lightens the button by 12%. On light ones it mixes in accent, 8% at the
  // top and 14% at the bottom, so the lower end shifts more. Pressed always mixes 22% accent into
  // buttonEnd.
  const Rgb hoverTop = dark ? Shade(button, towardsLight) : Mix(button, accent, 8);
  const Rgb hoverBottom = dark ? Shade(buttonEnd, towardsLight) : Mix(buttonEnd, accent, 14);
  const Rgb pressed = Mix(buttonEnd, accent, 22);

  int buttonRadius = 3;
  int fieldRadius = 2;
  switch (design.shape) {
    case Shape::kFlat:
      // Among flat designs only the one with base 0xffffff and window 0xfafafa gets 4px corners;
      // every other flat design is square.
      buttonRadius = fieldRadius = design.base == 0xffffff && design.window == 0xfafafa ? 4 : 0;
      break;
    case Shape::kRound:
      buttonRadius = 11;
      fieldRadius = 6;
      break;
    case Shape::kGlass:
      buttonRadius = 4;
      fieldRadius = 3;
      break;
    case Shape::kClassic:
      break;
  }

  std::string tabs;
  // Unselected flat tabs keep a 2px bottom border in the window colour, so that switching to the
  // selected tab's accent border does not change the tab's height.
  if (design.shape == Shape::kFlat) {
    tabs =
        "QTabBar::tab { background: @window; color: @text; border: 0; border-bottom: 2px solid "
        "@window; padding: 5px 12px; margin-right: 1px; }\n"
        "QTabBar::tab:selected { color: @accent; border-bottom: 2px solid @accent; }\n"
        "QTabBar::tab:hover { background: @hover; }\n"
        "QTabWidget::pane { border: 1px solid @edge; border-top: 1px solid @edge; background: "
        "@base; }\n";
  } else {
    // Raised tabs: an unselected tab is pushed down 2px, and the selected one gets the field
    // colour and a 2px accent top. Moving the pane up one pixel lets the tabs sit on its border.
    tabs =
        "QTabBar::tab { background: @buttonfill; color: @buttontext; border: 1px solid @edge; "
        "border-bottom: 0; padding: 4px 11px; margin-right: 2px; border-top-left-radius: "
        "@bradius; border-top-right-radius: @bradius; }\n"
        "QTabBar::tab:selected { background: @base; color: @accent; border-top: 2px solid "
        "@accent; }\n"
        "QTabBar::tab:!selected { margin-top: 2px; }\n"
        "QTabWidget::pane { border: 1px solid @edge; background: @base; top: -1px; }\n";
  }

  // In Qt style sheets a namespaced class is written with "--" in place of "::", so app--LinkLabel
  // selects app::LinkLabel.
  std::string sheet =
      "QToolTip { color: @text; background: @base; border: 1px solid @edge; padding: 2px; }\n"
      "QPushButton { border: 1px solid @edge; border-radius: @bradius; padding: 1px 0px; color: "
      "@buttontext; background: @buttonfill; min-height: 18px; }\n"
      "QPushButton:hover { border-color: @accent; background: @hoverfill; }\n"
      "QPushButton:pressed { background: @pressed; padding-top: 2px; }\n"
      "QPushButton:default { border-color: @accent; }\n"
      "QPushButton:disabled { color: @muted; background: @window; }\n"
      "QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit { border: 1px solid @edge; "
      "border-radius: @fradius; background: @base; color: @text; padding: 1px 2px; "
      "selection-background-color: @accent; selection-color: @accenttext; }\n"
      "QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QTextEdit:focus, QPlainTextEdit:focus "
      "{ border-color: @accent; }\n"
      "QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QTextEdit:disabled, "
      "QPlainTextEdit:disabled, QListView:disabled, QTreeView:disabled, QTableView:disabled, "
      "QListWidget:disabled, QTreeWidget:disabled { color: @muted; background: @window; }\n"
      "QComboBox::drop-down { border: 0; border-left: 1px solid @edge; width: 18px; }\n"
      "QComboBox::down-arrow { image: url(@arrow); }\n"
      "QComboBox::down-arrow:disabled { image: url(@mutedarrow); }\n"
      "QComboBox QAbstractItemView { background: @base; color: @text; border: 1px solid @edge; "
      "selection-background-color: @accent; selection-color: @accenttext; }\n"
      "QListView, QTreeView, QTableView, QListWidget, QTreeWidget { background: @base; "
      "alternate-background-color: @alternate; color: @text; border: 1px solid @edge; "
      "selection-background-color: @accent; selection-color: @accenttext; }\n"
      "QHeaderView::section { background: @buttonfill; color: @buttontext; border: 0; "
      "border-right: 1px solid @edge; border-bottom: 1px solid @edge; padding: 3px 6px; }\n" +
      tabs +
      "QProgressBar { border: 1px solid @edge; border-radius: @fradius; background: @base; "
      "color: @text; text-align: center; }\n"
      "QProgressBar::chunk { background: @chunk; border-radius: @fradius; margin: 1px; }\n"
      "QCheckBox, QRadioButton { color: @text; spacing: 5px; }\n"
      "QCheckBox:disabled, QRadioButton:disabled, QGroupBox:disabled { color: @muted; }\n"
      "QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px; border: 1px "
      "solid @edge; border-radius: 2px; background: @base; }\n"
      "QRadioButton::indicator { border-radius: 7px; }\n"
      "QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: @accent; }\n"
      "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { background: @window; "
      "}\n"
      "QCheckBox::indicator:checked { background: @accent; image: url(@tick); }\n"
      "QCheckBox::indicator:checked:disabled { background: @window; image: url(@mutedtick); }\n"
      "QRadioButton::indicator:checked { background: "
      "qradialgradient(cx:0.5, cy:0.5, radius:0.55, fx:0.5, fy:0.5, stop:0 @accent, stop:0.62 "
      "@accent, stop:0.7 @base, stop:1 @base); }\n"
      "QGroupBox { border: 1px solid @edge; border-radius: @fradius; margin-top: 9px; padding-top: "
      "4px; }\n"
      "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: @accent; "
      "}\n"
      "QScrollBar:vertical { background: @window; width: 12px; margin: 0; border: 0; }\n"
      "QScrollBar:horizontal { background: @window; height: 12px; margin: 0; border: 0; }\n"
      "QScrollBar::handle { background: @handle; border-radius: 4px; margin: 2px; min-height: "
      "20px; min-width: 20px; }\n"
      "QScrollBar::handle:hover { background: @accent; }\n"
      "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
      "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n"
      "QMenu { background: @base; color: @text; border: 1px solid @edge; padding: 3px; }\n"
      "QMenu::item { padding: 4px 18px; }\n"
      "QMenu::item:selected { background: @accent; color: @accenttext; }\n"
      "app--LinkLabel { color: @link; }\n"
      "app--LinkLabel:hover { color: @accent; }\n"
      "QLabel:disabled, app--LinkLabel:disabled, QTabBar::tab:disabled { color: @muted; }\n";

  // On dark windows the edge colour is lightened 15%, so the scroll handle stands out from the
  // dark trough. The progress chunk is solid accent on flat designs and otherwise shades from
  // accent lightened 25% down to accent.
  const Rgb handle = dark ? Shade(edge, 15) : edge;
  const std::string chunk =
      design.shape == Shape::kFlat
          ? Css(accent)
          : Vertical("stop:0 " + Css(Shade(accent, 25)) + ", stop:1 " + Css(accent));
  // Because Replace matches substrings, each key is replaced before any shorter key it begins
  // with: @mutedtick and @mutedarrow before @muted, @hoverfill before @hover, @accenttext before
  // @accent. The reverse order would turn "@accenttext" into a colour followed by "text".
  sheet = Replace(sheet, "@mutedtick", platform::kTickMutedImage);
  sheet = Replace(sheet, "@mutedarrow", platform::kArrowMutedImage);
  // The tick is drawn on the accent-coloured box, so its image follows accentText: a dark
  // accentText gets the dark tick.
  sheet = Replace(
      sheet, "@tick",
      IsDark(Hex(design.accentText)) ? platform::kTickDarkImage : platform::kTickLightImage);
  // A dark field colour gets the light arrow and a light one the dark arrow.
  sheet = Replace(sheet, "@arrow",
                  IsDark(base) ? platform::kArrowLightImage : platform::kArrowDarkImage);
  sheet = Replace(sheet, "@buttonfill", ButtonFill(design, button, buttonEnd));
  sheet = Replace(sheet, "@hoverfill", ButtonFill(design, hoverTop, hoverBottom));
  sheet = Replace(sheet, "@buttontext", Css(Hex(design.buttonText)));
  sheet = Replace(sheet, "@accenttext", Css(Hex(design.accentText)));
  // Alternate rows sit 55% of the way from the field colour to the window colour. Muted text sits
  // 55% of the way from the text colour to the window colour, so disabled text stays readable but
  // fades.
  sheet = Replace(sheet, "@alternate", Css(Mix(base, window, 55)));
  sheet = Replace(sheet, "@pressed", Css(pressed));
  sheet = Replace(sheet, "@hover", Css(Mix(window, accent, 10)));
  sheet = Replace(sheet, "@muted", Css(Mix(Hex(design.text), window, 55)));
  sheet = Replace(sheet, "@handle", Css(handle));
  sheet = Replace(sheet, "@chunk", chunk);
  sheet = Replace(sheet, "@bradius", std::to_string(buttonRadius) + "px");
  sheet = Replace(sheet, "@fradius", std::to_string(fieldRadius) + "px");
  sheet = Replace(sheet, "@window", Css(window));
  sheet = Replace(sheet, "@base", Css(base));
  sheet = Replace(sheet, "@text", Css(Hex(design.text)));
  sheet = Replace(sheet, "@accent", Css(accent));
  sheet = Replace(sheet, "@link", Css(Hex(design.link)));
  sheet = Replace(sheet, "@edge", Css(edge));
  return sheet;
}

// The casts cannot lose anything, because every channel handed in is already in 0..255.
SkinColour Colour(SkinRole role, Rgb colour) {
  return {role, static_cast<std::uint8_t>(colour.red), static_cast<std::uint8_t>(colour.green),
          static_cast<std::uint8_t>(colour.blue)};
}

// A palette holds one colour per role, so the button role takes the midpoint of button and
// buttonEnd. For 0xfdfeff and 0xd6e6f7 the red channel is 253 + (-39*50)/100 = 234. Light and
// Midlight lighten that midpoint more on light windows (60/30) than on dark ones (20/10). Dark and
// Shadow darken edge by 35% and 65%, and BrightText is white on dark windows and black on light
// ones.
std::vector<SkinColour> Palette(const Design& design) {
  const Rgb window = Hex(design.window);
  const Rgb text = Hex(design.text);
  const Rgb button = Mix(Hex(design.button), Hex(design.buttonEnd), 50);
  const bool dark = IsDark(window);
  return {
      Colour(kRoleWindow, window),
      Colour(kRoleWindowText, text),
      Colour(kRoleBase, Hex(design.base)),
      Colour(kRoleAlternateBase, Mix(Hex(design.base), window, 55)),
      Colour(kRoleText, text),
      Colour(kRoleButton, button),
      Colour(kRoleButtonText, Hex(design.buttonText)),
      Colour(kRoleLight, Shade(button, dark ? 20 : 60)),
      Colour(kRoleMidlight, Shade(button, dark ? 10 : 30)),
      Colour(kRoleMid, Mix(button, Hex(design.edge), 60)),
      Colour(kRoleDark, Shade(Hex(design.edge), -35)),
      Colour(kRoleShadow, Shade(Hex(design.edge), -65)),
      Colour(kRoleHighlight, Hex(design.accent)),
      Colour(kRoleHighlightedText, Hex(design.accentText)),
      Colour(kRoleLink, Hex(design.link)),
      Colour(kRoleLinkVisited, Mix(Hex(design.link), text, 35)),
      Colour(kRoleToolTipBase, Hex(design.base)),
      Colour(kRoleToolTipText, text),
      Colour(kRolePlaceholderText, Mix(text, Hex(design.base), 55)),
      Colour(kRoleBrightText, dark ? Rgb{255, 255, 255} : Rgb{0, 0, 0}),
  };
}

}  // namespace

// One skin per kDesigns entry in table order, so a skin's number follows its row in the table.
std::vector<Skin> SkinDesigns() {
  std::vector<Skin> skins;
  for (const Design& design : kDesigns)
    skins.push_back({design.name, Palette(design), StyleSheet(design)});
  return skins;
}

}  // namespace skin

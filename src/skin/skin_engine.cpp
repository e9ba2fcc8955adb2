// The skin engine: a plug-in the program writes out and loads at run time. Attaching a skin
// gives every window of the process the skin's palette and style sheet; the Aero effect adds a
// glass sheen to selections, header sections and progress bars.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <optional>
#include <span>

#include "platform/style_layers.h"
#include "skin/skin_format.h"
#include "skin/skin_roles.h"

#define SKIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace skin {
namespace {

constexpr bool SameRole(SkinRole ours, QPalette::ColorRole toolkit) {
  return static_cast<int>(ours) == static_cast<int>(toolkit);
}
static_assert(SameRole(kRoleWindow, QPalette::Window) &&
              SameRole(kRoleHighlight, QPalette::Highlight) &&
              SameRole(kRolePlaceholderText, QPalette::PlaceholderText) &&
              SameRole(kRoleToolTipText, QPalette::ToolTipText));

struct EngineState {
  bool aero = false;
  std::optional<Skin> attached;
  QString sheet;
  QColor highlight;
  QColor highlightedText;
  QColor button;
};

EngineState& State() {
  static EngineState state;
  return state;
}

// Hue in degrees, saturation and brightness in percent; 0 leaves the colour as it is.
QColor Adjusted(QColor colour, int hue, int saturation, int brightness) {
  if (hue == 0 && saturation == 0 && brightness == 0) return colour;
  int h = 0;
  int s = 0;
  int v = 0;
  colour.getHsv(&h, &s, &v);
  if (h >= 0) h = ((h + hue) % 360 + 360) % 360;
  s = std::clamp(s + s * saturation / 100, 0, 255);
  v = std::clamp(v + v * brightness / 100, 0, 255);
  return QColor::fromHsv(h, s, v);
}

QString Gloss(const QColor& colour) {
  return QStringLiteral(
             "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.49 %2, stop:0.5 %3, "
             "stop:1 %4)")
      .arg(colour.lighter(145).name(), colour.lighter(115).name(), colour.name(),
           colour.darker(106).name());
}

QString AeroSheet(const EngineState& state) {
  return QStringLiteral(
             "QListView::item:selected, QTreeView::item:selected, QTableView::item:selected {"
             " background: %1; color: %2; }\n"
             "QProgressBar::chunk { background: %1; }\n"
             "QHeaderView::section { background: %3; }\n")
      .arg(Gloss(state.highlight), state.highlightedText.name(), Gloss(state.button));
}

void Restyle() {
  const EngineState& state = State();
  if (!state.attached) return;
  platform::SetStyleLayer(platform::kSkinLayer,
                          state.sheet + (state.aero ? AeroSheet(state) : QString()));
}

bool Attach(std::span<const unsigned char> bytes, int hue, int saturation, int brightness) {
  std::optional<Skin> skin = ReadSkin(bytes);
  if (!skin || qApp == nullptr) return false;
  EngineState& state = State();
  // One style everywhere, so that the palette means the same in every window.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);
  QPalette palette = QApplication::style()->standardPalette();
  for (const SkinColour& colour : skin->palette) {
    if (colour.role >= QPalette::NColorRoles || colour.role == QPalette::NoRole) continue;
    const auto role = static_cast<QPalette::ColorRole>(colour.role);
    const QColor value =
        Adjusted(QColor(colour.red, colour.green, colour.blue), hue, saturation, brightness);
    palette.setColor(QPalette::Active, role, value);
    palette.setColor(QPalette::Inactive, role, value);
    palette.setColor(QPalette::Disabled, role, value);
  }
  const QColor window = palette.color(QPalette::Window);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    const QColor shown = palette.color(QPalette::Active, role);
    palette.setColor(QPalette::Disabled, role,
                     QColor((shown.red() + window.red()) / 2, (shown.green() + window.green()) / 2,
                            (shown.blue() + window.blue()) / 2));
  }
  QApplication::setPalette(palette);
  state.highlight = palette.color(QPalette::Highlight);
  state.highlightedText = palette.color(QPalette::HighlightedText);
  state.button = palette.color(QPalette::Button);
  state.sheet = QString::fromStdString(skin->styleSheet);
  state.attached = std::move(skin);
  Restyle();
  return true;
}

}  // namespace
}  // namespace skin

// Switches the Aero effect on (nonzero) or off. Returns 1.
SKIN_EXPORT int SkinH_SetAero(int enable) {
  skin::State().aero = enable != 0;
  skin::Restyle();
  return 1;
}

// Attaches a stored skin to every window of the process. `data` and `size` are the skin's
// bytes; no data or anything that is not a whole skin attaches nothing and returns 0.
// `password` is unused: our skins are not encrypted. Hue (degrees), saturation and brightness
// (percent) shift the skin's colours; 0 keeps them.
SKIN_EXPORT int SkinH_AttachRes(const unsigned char* data, int size, const char* password, int hue,
                                int saturation, int brightness) {
  (void)password;
  if (data == nullptr || size <= 0) return 0;
  const std::span<const unsigned char> bytes(data, static_cast<std::size_t>(size));
  return skin::Attach(bytes, hue, saturation, brightness) ? 1 : 0;
}

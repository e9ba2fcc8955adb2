/*
 * Keeps the current visual-style mode and builds the two style-sheet layers that the mode owns.
 * SetVisualStyleMode looks up the mode's frame colour and refuses numbers that have none. It then
 * stores a look sheet and a frame-only sheet on the application object and recomposes all three
 * layers once through ApplyStyleLayers; the skin layer between them is left as it is. Both sheets
 * take the colour as a "#rrggbb" string.
 */
#include "platform/visual_style.h"

#include <QString>

#include "platform/look_images.h"
#include "platform/style_layers.h"

namespace platform {
namespace {

// This is set before the application check in SetVisualStyleMode, so with no application object
// VisualStyleMode still reports the new mode, though no sheet was stored.
int currentMode = 0;

// Rounded, softly shaded controls in the manner of that era's desktop; every frame is drawn
// in the frame colour so that the frame layer can recolour it.
QString LookSheet(const QString& frame) {
  // Placeholders: %1 is the frame colour, %2 and %4 are the enabled and disabled arrow images, and
  // %3 and %5 are the enabled and disabled tick images. QString::arg fills the placeholders in
  // number order, so the arguments follow the numbers, not the order the placeholders appear in
  // the text.
  return QStringLiteral(
             "QPushButton { border: 1px solid %1; border-radius: 3px; padding: 1px 0px;"
             " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff,"
             " stop:0.85 #ecebe6, stop:1 #d6d0c5); color: #000000; }\n"
             "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
             " stop:0 #fffcf2, stop:1 #f5d999); }\n"
             "QPushButton:pressed { background: #e3e2da; }\n"
             "QPushButton:disabled { background: #f1f0ec; color: #8d8d8d; }\n"
             "QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit { border: 1px solid %1;"
             " background: #ffffff; }\n"
             "QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QTextEdit:disabled,"
             " QPlainTextEdit:disabled { background: #efefec; color: #8d8d8d; }\n"
             "QComboBox::drop-down { border-left: 1px solid %1; width: 16px; }\n"
             "QComboBox::down-arrow { image: url(%2); }\n"
             "QComboBox::down-arrow:disabled { image: url(%4); }\n"
             "QListView, QTreeView, QTableView, QListWidget, QTreeWidget { border: 1px solid %1; "
             "}\n"
             "QHeaderView::section { border: 0; border-right: 1px solid %1;"
             " border-bottom: 1px solid %1; padding: 2px 4px; }\n"
             "QCheckBox:disabled, QRadioButton:disabled { color: #8d8d8d; }\n"
             "QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px;"
             " border: 1px solid %1; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
             " stop:0 #dcdcd7, stop:1 #ffffff); }\n"
             "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled {"
             " background: #efefec; }\n"
             "QRadioButton::indicator { border-radius: 6px; }\n"
             "QCheckBox::indicator:checked { background: #21a121; image: url(%3); }\n"
             "QCheckBox::indicator:checked:disabled { background: #efefec; image: url(%5); }\n"
             "QRadioButton::indicator:checked {"
             " background: qradialgradient(cx:0.5, cy:0.5, radius:0.6, fx:0.5, fy:0.5,"
             " stop:0 #21a121, stop:0.55 #21a121, stop:0.6 #ffffff, stop:1 #ffffff); }\n"
             "QTabWidget::pane { border: 1px solid %1; }\n"
             "QTabBar::tab { border: 1px solid %1; border-bottom: 0; padding: 3px 8px;"
             " border-top-left-radius: 3px; border-top-right-radius: 3px; }\n"
             "QProgressBar { border: 1px solid %1; border-radius: 2px; text-align: center; }\n"
             "QProgressBar::chunk { background: #2ead2e; margin: 1px; }\n")
      .arg(frame, QLatin1String(kArrowDarkImage), QLatin1String(kTickLightImage),
           QLatin1String(kArrowMutedImage), QLatin1String(kTickMutedImage));
}

// Only the colours of frames, so that a skin's shapes and fills stay.
QString FrameSheet(const QString& frame) {
  // The selectors repeat those of the look sheet that draw a frame, and set only border-color.
  // Composed after the skin, this sheet recolours the skin's frames without touching its fills or
  // shapes.
  return QStringLiteral(
             "QPushButton, QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit, QListView,"
             " QTreeView, QTableView, QListWidget, QTreeWidget, QTabWidget::pane, QTabBar::tab,"
             " QProgressBar, QCheckBox::indicator, QRadioButton::indicator,"
             " QComboBox::drop-down, QHeaderView::section { border-color: %1; }\n")
      .arg(frame);
}

}  // namespace

int VisualStyleMode() {
  return currentMode;
}

QColor VisualStyleFrameColour(int mode) {
  // Each mode has a fixed RGB triple. 0 or any other number yields a default, invalid QColor,
  // which SetVisualStyleMode uses to refuse the number.
  switch (mode) {
    case kVisualStyleBlue:
      return QColor(123, 158, 189);
    case kVisualStyleOliveGreen:
      return QColor(164, 185, 127);
    case kVisualStyleSilver:
      return QColor(198, 196, 215);
    default:
      return {};
  }
}

void SetVisualStyleMode(int mode) {
  const QColor frame = VisualStyleFrameColour(mode);
  if (!frame.isValid()) return;
  currentMode = mode;
  // HexRgb gives "#rrggbb"; for Blue, (123, 158, 189) becomes "#7b9ebd".
  const QString name = frame.name(QColor::HexRgb);
  if (qApp == nullptr) return;
  // Both properties are set before a single ApplyStyleLayers call, so windows are restyled once
  // rather than once per layer as SetStyleLayer would do.
  qApp->setProperty(kModeLookLayer, LookSheet(name));
  qApp->setProperty(kModeFrameLayer, FrameSheet(name));
  ApplyStyleLayers();
}

}  // namespace platform

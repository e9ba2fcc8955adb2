#pragma once

// The application's style sheet is made of three layers, kept as properties of the application
// object so that the skin engine, a plug-in loaded at run time, and the window layer's
// visual-style modes can each replace their own layer without knowing the other:
//   1. the visual-style mode's look of the standard controls (any skin overrides it),
//   2. the skin,
//   3. the visual-style mode's frame colour (it wins over the skin's frames).
// Header-only, since the plug-in builds it into itself.

#include <QApplication>
#include <QString>
#include <QVariant>

namespace platform {

inline constexpr char kModeLookLayer[] = "qinghe_style_mode_look";
inline constexpr char kSkinLayer[] = "qinghe_style_skin";
inline constexpr char kModeFrameLayer[] = "qinghe_style_mode_frames";

// Restyles every window once with the layers as they are now.
inline void ApplyStyleLayers() {
  QApplication* application = qApp;
  if (application == nullptr) return;
  const QString composed = application->property(kModeLookLayer).toString() + QLatin1Char('\n') +
                           application->property(kSkinLayer).toString() + QLatin1Char('\n') +
                           application->property(kModeFrameLayer).toString();
  application->setStyleSheet(composed);
}

inline void SetStyleLayer(const char* layer, const QString& sheet) {
  if (qApp == nullptr) return;
  qApp->setProperty(layer, sheet);
  ApplyStyleLayers();
}

}  // namespace platform

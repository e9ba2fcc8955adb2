#pragma once

#include <QColor>

namespace platform {

// The toolkit's visual-style modes: standard controls (buttons, edit boxes, check boxes, combo
// boxes, lists, tab strips, progress bars) of every window drawn in an XP-like style, with one
// of three frame colours. Setting a mode restyles all windows at once; the last setting wins.
// A skin, where one is attached, decides the look; the mode still decides the frame colour.
inline constexpr int kVisualStyleBlue = 1;
inline constexpr int kVisualStyleOliveGreen = 2;
inline constexpr int kVisualStyleSilver = 3;

// 0 until a mode is set.
int VisualStyleMode();
// The frame colour of a mode; an invalid colour for any other number.
QColor VisualStyleFrameColour(int mode);
// A number other than 1 to 3 changes nothing.
void SetVisualStyleMode(int mode);

}  // namespace platform

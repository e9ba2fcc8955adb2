#pragma once

#include <QFont>
#include <QString>
#include <vector>

class QWidget;

namespace app {

// One caption of a row of controls and the room its control gives it at the form's size.
struct RowCaption {
  QString text;
  int width = 0;   // the control's width
  int height = 0;  // the control's height
  bool button = false;
};

// The form's controls are sized for captions in a small font: a label keeps this many pixels
// free at its right, so that its caption never runs into the next control's, and a button's
// frame takes one pixel on either side.
inline constexpr int kCaptionGap = 4;
inline constexpr int kButtonFrame = 2;
// Below this a Chinese caption is no longer readable; the row then keeps it.
inline constexpr int kSmallestPixelSize = 9;

// The largest pixel size, no larger than `font`'s own, at which every caption fits whole in
// its control with that room to spare.
int RowFontPixelSize(const QFont& font, const std::vector<RowCaption>& captions);

// Gives every control of the row, labels and buttons by their caption and any other by its
// size alone, the font of the size above; each keeps its other font properties (a link's
// underline).
void FitRowFont(const std::vector<QWidget*>& row);

}  // namespace app

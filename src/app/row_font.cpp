/*
 * Picks one pixel size at which the caption of every label and button in a row fits its control,
 * and gives that size to each control of the row. FitRowFont gathers the captions,
 * RowFontPixelSize steps down from the first control's size testing each caption with Fits, and
 * only the pixel size of each control's font changes.
 */
#include "app/row_font.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>

namespace app {
namespace {

int PixelSizeOf(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  // A font sized in points reports no pixel size, so its line height stands in.
  return QFontMetrics(font).height();
}

bool Fits(const QFont& font, const RowCaption& caption) {
  const QFontMetrics metrics(font);
  const int room = caption.width - (caption.button ? kButtonFrame : kCaptionGap);
  return metrics.horizontalAdvance(caption.text) <= room && metrics.height() <= caption.height;
}

}  // namespace

int RowFontPixelSize(const QFont& font, const std::vector<RowCaption>& captions) {
  QFont sized = font;
  int size = std::max(PixelSizeOf(font), kSmallestPixelSize);
  // Starting at 14 with captions that all fit first at 12, the loop tries 14, 13 and 12 and
  // returns 12. When none fit down to 10, the loop stops at 9 without testing it and returns 9.
  for (; size > kSmallestPixelSize; --size) {
    sized.setPixelSize(size);
    if (std::all_of(captions.begin(), captions.end(),
                    [&sized](const RowCaption& caption) { return Fits(sized, caption); })) {
      break;
    }
  }
  return size;
}

void FitRowFont(const std::vector<QWidget*>& row) {
  if (row.empty()) return;
  std::vector<RowCaption> captions;
  for (const QWidget* control : row) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      captions.push_back({label->text(), label->width(), label->height(), false});
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
      captions.push_back({button->text(), button->width(), button->height(), true});
    }
  }
  const int size = RowFontPixelSize(row.front()->font(), captions);
  for (QWidget* control : row) {
    QFont font = control->font();
    font.setPixelSize(size);
    control->setFont(font);
  }
}

}  // namespace app

#pragma once

#include <QSize>

class QWidget;

namespace platform {

// The client size that gives `window` the outer size `outer`, frame included. Forms give outer
// sizes; the window system tells the frame only once the window is shown, and before that, or
// where it draws none, the two sizes are the same.
QSize ClientSizeForOuter(const QWidget& window, QSize outer);

}  // namespace platform

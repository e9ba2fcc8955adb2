#pragma once

class QWidget;

namespace platform {

// Moves a top-level window, frame included, the least that makes it fully visible in the
// available area (without panels and docks) of the screen it is on; its size stays (see
// MoveInside). Forms keep their own placement rules; this runs after them.
void KeepOnScreen(QWidget& window);

}  // namespace platform

#pragma once

#include <QStringList>

namespace app {

// The toolkit's own texts (the context menus of edit boxes and of the browser, the standard
// buttons of dialogs) in Simplified Chinese, like every text of the program, whatever the
// desktop's language. Returns the catalogues that were installed; a missing one leaves those
// texts in English.
QStringList InstallChineseToolkitTexts();

}  // namespace app

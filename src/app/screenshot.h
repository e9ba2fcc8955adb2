#pragma once

#include <QString>

namespace app {

class Application;

// For the demo script: once start-up has finished and the first page has loaded, saves a
// picture of the main window to `file` and closes the window, which ends the program.
void ScreenshotThenClose(Application& application, const QString& file);

// For the demo script: once start-up has finished, opens the catalogue as "电影搜索" does, shows
// the first title's poster and resources, saves a picture of the catalogue window to `file`
// and closes the main window, which ends the program.
void CatalogueScreenshotThenClose(Application& application, const QString& file);

// For the documentation: once start-up has finished, opens "管理核心" as "管理核心…" does, with
// the first of the user's cores in its editor, saves a picture of it to `file` and closes the
// main window, which ends the program.
void CoreManagerScreenshotThenClose(Application& application, const QString& file);

}  // namespace app

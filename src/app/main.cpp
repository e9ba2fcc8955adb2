/*
 * Starts the program. It reads the command line, takes the sites from the built-in list, a sites
 * file or a demo site started here, and then starts the toolkit and the Application. Help,
 * version, refusals and sites-file errors end before any window opens. Usage errors exit with
 * kUsageExitCode, and a demo site that cannot listen exits with kDemoStartExitCode.
 */
#include <QApplication>
#include <QString>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/program_icon.h"
#include "app/screenshot.h"
#include "app/toolkit_texts.h"
#include "demo/demo_site.h"
#include "platform/sites.h"

namespace {

constexpr int kDemoStartExitCode = 1;

}  // namespace

int main(int argc, char** argv) {
  // Read before the toolkit starts, so that --help and --version need no display.
  const app::CommandLine commandLine =
      app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (commandLine.action) {
    case app::CommandLine::Action::kHelp:
      std::fputs(app::UsageText().c_str(), stdout);
      return 0;
    case app::CommandLine::Action::kVersion:
      std::fputs(app::VersionText().c_str(), stdout);
      return 0;
    case app::CommandLine::Action::kRefused:
      // The refusal is followed by the full usage text, both on standard error.
      std::fprintf(stderr, "qinghe: %s\n%s", commandLine.error.c_str(), app::UsageText().c_str());
      return app::kUsageExitCode;
    case app::CommandLine::Action::kRun:
      break;
  }

  // The addresses of the other parties' sites are built in; a sites file or the demo site
  // replaces them.
  platform::Sites sites = platform::BuiltInSites();
  if (!commandLine.sitesFile.empty()) {
    auto loaded = platform::LoadSitesFile(commandLine.sitesFile);
    if (auto* error = std::get_if<platform::SitesError>(&loaded)) {
      std::fprintf(stderr, "qinghe: %s\n%s", error->message.c_str(), app::UsageText().c_str());
      return app::kUsageExitCode;
    }
    sites = std::get<platform::Sites>(std::move(loaded));
  }
  // Serves until the program ends: it is destroyed, and its ports closed, on the way out.
  std::optional<demo::DemoSite> demoSite;
  if (commandLine.demo) {
    demoSite.emplace(commandLine.demoOptions.catalogue);
    // The update offer is set before the site starts listening.
    demoSite->OfferUpdate(commandLine.demoOptions.offer);
    std::vector<demo::MovedPort> moved;
    // StartOnPorts fills `moved` with each port it had to replace; each is reported before the
    // demo's address.
    if (!demoSite->StartOnPorts(commandLine.demoFirstPort, moved)) {
      std::fprintf(stderr, "qinghe: the demo site cannot listen on 127.0.0.1\n");
      return kDemoStartExitCode;
    }
    for (const demo::MovedPort& port : moved)
      std::fprintf(stderr, "qinghe: %s\n", demo::MovedPortLine(port).c_str());
    // The demo's sites replace the built-in ones; a sites file was already refused together with
    // --demo.
    sites = demoSite->Sites();
    std::fprintf(stderr, "qinghe: demo site on %s\n", demoSite->MainAddress().c_str());
  }

  // Qt requires this attribute to be set before the QApplication is constructed.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qtApplication(argc, argv);
  app::InstallChineseToolkitTexts();
  app::InstallProgramIcon();

  app::Application application(std::move(sites));
  // Kept for starting a new version that replaces this program.
  application.SetNewProgramArguments(app::NewProgramArguments(commandLine));
  // Only one picture is arranged: --screenshot wins when both are given.
  if (!commandLine.screenshotFile.empty()) {
    app::ScreenshotThenClose(application, QString::fromStdString(commandLine.screenshotFile));
  } else if (!commandLine.catalogueScreenshotFile.empty()) {
    app::CatalogueScreenshotThenClose(application,
                                      QString::fromStdString(commandLine.catalogueScreenshotFile));
  }
  application.Start();
  // The event loop's result becomes the program's exit code.
  return QApplication::exec();
}

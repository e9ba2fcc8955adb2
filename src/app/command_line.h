#pragma once

#include <string>
#include <vector>

#include "demo/demo_options.h"
#include "demo/demo_site.h"

namespace app {

// What the command line asks of the program.
struct CommandLine {
  enum class Action {
    kRun,      // start the program
    kHelp,     // print the usage, exit 0
    kVersion,  // print the version, exit 0
    kRefused,  // print `error` and the usage, exit 2
  };
  Action action = Action::kRun;
  std::string error;
  // The other parties' addresses from a file instead of the built-in ones.
  std::string sitesFile;
  // Serve the bundled demo site on loopback ports and run against it.
  bool demo = false;
  demo::DemoOptions demoOptions;
  // The demo site's main server listens here and its player cores on the ports after it.
  int demoFirstPort = demo::kDefaultFirstPort;
  // Pictures for the demo script: each saved once its window is shown, then the program ends.
  std::string screenshotFile;
  std::string catalogueScreenshotFile;
};

inline constexpr int kUsageExitCode = 2;

// `arguments` without the program's name, as UTF-8.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What a new version that replaces this program is started with: the same sites, so that a
// demo or a sites file goes on where it was. The demo site serves its catalogue as before but
// announces no update (the new version would otherwise take the same update again); pictures
// are not taken again. A relative sites file is made absolute.
std::vector<std::string> NewProgramArguments(const CommandLine& line);

std::string UsageText();
std::string VersionText();

}  // namespace app

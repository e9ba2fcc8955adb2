/*
 * Turns the program's arguments into a CommandLine, and a CommandLine back into the arguments for
 * a program that replaces this one; it also builds the usage and version texts. ParseCommandLine
 * reads the arguments in order and stops at the first --help or --version, or at the first unknown
 * option or bad value. It checks how --demo, --sites and the demo's options combine only after the
 * whole list is read. NewProgramArguments writes back only the demo flag, the large catalogue, a
 * changed first port and the sites file.
 */
#include "app/command_line.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "platform/program_files.h"
#include "platform/sites.h"

namespace app {
namespace {

// Starts from a fresh CommandLine, so anything parsed before the refusal is dropped and only the
// action and error are set.
CommandLine Refuse(std::string error) {
  CommandLine refused;
  refused.action = CommandLine::Action::kRefused;
  refused.error = std::move(error);
  return refused;
}

// "[--a x] [--b y]" as one bracket a line.
std::string OnePerLine(std::string_view options) {
  std::string lines(options);
  // The search resumes where the replacement was written, which holds no "] [", so each bracket
  // pair is split once: "[--a x] [--b y]" becomes "[--a x]\n  [--b y]".
  for (std::size_t at = lines.find("] ["); at != std::string::npos; at = lines.find("] [", at))
    lines.replace(at, 3, "]\n  [");
  return lines;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool demoOptionGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    // Help and version end parsing at once, so arguments after them are never checked; an unknown
    // option before them is refused first.
    if (option == "--help" || option == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (option == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    if (option == "--demo") {
      line.demo = true;
      continue;
    }
    // Every other option takes the next argument as its value, even one that starts with "--".
    const bool takesValue = option == "--sites" || option == "--screenshot" ||
                            option == "--catalogue-screenshot" || option == "--demo-port" ||
                            demo::IsDemoOption(option);
    if (!takesValue) return Refuse("unknown option " + platform::QuoteForMessage(option));
    if (i + 1 >= arguments.size()) return Refuse(std::string(option) + " needs a value");
    const std::string& value = arguments[++i];
    // An empty name would quietly mean "no file": the built-in sites, no picture.
    if (value.empty() && !demo::IsDemoOption(option))
      return Refuse(std::string(option) + " needs a file name");
    if (option == "--sites") {
      line.sitesFile = value;
    } else if (option == "--screenshot") {
      line.screenshotFile = value;
    } else if (option == "--catalogue-screenshot") {
      line.catalogueScreenshotFile = value;
    } else if (option == "--demo-port") {
      int port = 0;
      // The whole value must be digits that fit an int: "80x" leaves end short, and "+80", " 80"
      // or a number too large for int fail to parse, so each is refused.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port < 1 ||
          port > demo::kHighestFirstPort) {
        return Refuse("--demo-port needs a number from 1 to " +
                      std::to_string(demo::kHighestFirstPort));
      }
      line.demoFirstPort = port;
      demoOptionGiven = true;
    } else if (auto refused = demo::ApplyDemoOption(line.demoOptions, option, value)) {
      return Refuse(*refused);
    } else {
      demoOptionGiven = true;
    }
  }
  // The demo site's addresses would be replaced by the file's, and the demo then unseen.
  if (line.demo && !line.sitesFile.empty())
    return Refuse("--demo serves its own sites and cannot be used with --sites");
  // Checked after the loop, so --demo may come before or after its options.
  if (demoOptionGiven && !line.demo) return Refuse("the demo site's options need --demo");
  return line;
}

std::vector<std::string> NewProgramArguments(const CommandLine& line) {
  std::vector<std::string> arguments;
  // Only the catalogue size and the first port of the demo options are passed on; others, such as
  // the update offer, are not.
  if (line.demo) {
    arguments.push_back("--demo");
    // Any other catalogue size is given no option.
    if (line.demoOptions.catalogue == demo::CatalogueSize::kLarge) {
      arguments.insert(arguments.end(), {"--catalogue", "large"});
    }
    // The addresses kept in the saved list name the demo's ports.
    if (line.demoFirstPort != demo::kDefaultFirstPort) {
      arguments.insert(arguments.end(), {"--demo-port", std::to_string(line.demoFirstPort)});
    }
  }
  if (!line.sitesFile.empty()) {
    std::error_code error;
    // If absolute() fails, the file name is passed on as it was given.
    const std::filesystem::path absolute = std::filesystem::absolute(line.sitesFile, error);
    arguments.insert(arguments.end(), {"--sites", error ? line.sitesFile : absolute.string()});
  }
  return arguments;
}

std::string UsageText() {
  // The default port is taken from its constant, and the demo options' usage is split one bracket
  // to a line.
  return std::string(
             "usage: qinghe [--demo [--demo-port N] [DEMO OPTIONS]] [--sites FILE]\n"
             "              [--screenshot PNG] [--catalogue-screenshot PNG] [--help] [--version]\n"
             "\n"
             "  --demo        serve the bundled demo site on 127.0.0.1 and run against it;\n"
             "                it stops when the program ends\n"
             "  --demo-port N the demo's main server listens on port N, its player cores on\n"
             "                the five ports after it (default " +
             std::to_string(demo::kDefaultFirstPort) +
             "); a port that is taken is\n"
             "                replaced by a free one, with a line saying so\n"
             "  --sites FILE  read the other parties' addresses from FILE (key=value lines)\n"
             "                instead of the built-in ones; not with --demo\n"
             "  --screenshot PNG            save the main window once its first page is shown,\n"
             "                              then end\n"
             "  --catalogue-screenshot PNG  open the catalogue, save it, then end\n"
             "  --help        show this text\n"
             "  --version     show the version\n"
             "\n"
             "DEMO OPTIONS, with --demo, for the demo site:\n  ") +
         OnePerLine(demo::kDemoOptionsUsage) + "\n";
}

std::string VersionText() {
  return std::string(platform::kProgramName) + " " + QINGHE_VERSION + "\n";
}

}  // namespace app

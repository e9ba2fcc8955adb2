/*
 * Checks the command-line parser through what it returns: a table maps argument lists to an action
 * and the start of any refusal reason, then parsed values are checked in their fields.
 * NewProgramArguments is checked for the arguments it rebuilds for a restarted program, and the
 * usage and version texts for their contents. Each test calls the free functions directly and
 * shares no state.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, OptionsAsATable) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string error;  // the start of the refusal's reason
  };
  // The table also pins the limits. A control character in an unknown option is shown as '?'. A
  // 300-character option is cut to 200 characters plus "...". --demo-port refuses 0 and 65531,
  // while 65530 is accepted in the next test. --sites conflicts with --demo in either order.
  const Case cases[] = {
      {{}, Action::kRun, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"--demo", "--help"}, Action::kHelp, ""},
      {{"--demo"}, Action::kRun, ""},
      {{"--sites", "sites.conf"}, Action::kRun, ""},
      {{"--demo", "--announce", "1.5", "--update-file", "new", "--update-name", "qinghe2"},
       Action::kRun,
       ""},
      {{"--demo", "--catalogue", "large", "--screenshot", "a.png"}, Action::kRun, ""},
      {{"--verbose"}, Action::kRefused, "unknown option \"--verbose\""},
      {{"file.txt"}, Action::kRefused, "unknown option \"file.txt\""},
      {{"--a\x1b[2Jb"}, Action::kRefused, "unknown option \"--a?[2Jb\""},
      {{std::string(300, 'x')},
       Action::kRefused,
       "unknown option \"" + std::string(200, 'x') + "...\""},
      {{"--sites", ""}, Action::kRefused, "--sites needs a file name"},
      {{"--screenshot", ""}, Action::kRefused, "--screenshot needs a file name"},
      {{"--sites"}, Action::kRefused, "--sites needs a value"},
      {{"--screenshot"}, Action::kRefused, "--screenshot needs a value"},
      {{"--demo", "--sites", "sites.conf"}, Action::kRefused, "--demo serves its own sites"},
      {{"--sites", "sites.conf", "--demo"}, Action::kRefused, "--demo serves its own sites"},
      {{"--announce", "1.5"}, Action::kRefused, "the demo site's options need --demo"},
      {{"--demo", "--catalogue", "huge"}, Action::kRefused, "--catalogue is normal or large"},
      {{"--demo", "--update-length", "maybe"}, Action::kRefused, "--update-length is yes or no"},
      {{"--demo", "--demo-port", "50000"}, Action::kRun, ""},
      {{"--demo-port", "50000"}, Action::kRefused, "the demo site's options need --demo"},
      {{"--demo", "--demo-port"}, Action::kRefused, "--demo-port needs a value"},
      {{"--demo", "--demo-port", "0"}, Action::kRefused, "--demo-port needs a number"},
      {{"--demo", "--demo-port", "65531"}, Action::kRefused, "--demo-port needs a number"},
      {{"--demo", "--demo-port", "80x"}, Action::kRefused, "--demo-port needs a number"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& argument : c.arguments)
      joined += argument + " ";
    // The joined arguments, each followed by a space, label any failure with its case.
    SCOPED_TRACE(joined);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // Only the leading part of the error is compared, so {"--verbose"} passes if its reason begins
    // with unknown option "--verbose". An empty expected string matches any error, which is why
    // the next check requires an empty error for every case that is not a refusal.
    EXPECT_EQ(line.error.substr(0, c.error.size()), c.error);
    if (c.action != Action::kRefused) {
      EXPECT_TRUE(line.error.empty());
    }
  }
}

TEST(CommandLineTest, ValuesReachTheirPlaces) {
  const CommandLine demo = ParseCommandLine({"--demo", "--catalogue", "large", "--announce", "1.5",
                                             "--update-file", "/tmp/new", "--update-encoding",
                                             "gzip", "--catalogue-screenshot", "c.png"});
  EXPECT_TRUE(demo.demo);
  EXPECT_EQ(demo.demoOptions.catalogue, demo::CatalogueSize::kLarge);
  EXPECT_EQ(demo.demoOptions.offer.version, "1.5");
  EXPECT_EQ(demo.demoOptions.offer.file, "/tmp/new");
  EXPECT_TRUE(demo.demoOptions.offer.gzip);
  EXPECT_EQ(demo.catalogueScreenshotFile, "c.png");
  EXPECT_TRUE(demo.sitesFile.empty());
  // With no --demo-port, the first demo port is the fixed default.
  EXPECT_EQ(demo.demoFirstPort, demo::kDefaultFirstPort) << "fixed ports unless told";
  EXPECT_EQ(ParseCommandLine({"--demo", "--demo-port", "50000"}).demoFirstPort, 50000);
  EXPECT_EQ(ParseCommandLine({"--demo", "--demo-port", "65530"}).demoFirstPort, 65530);

  const CommandLine sites = ParseCommandLine({"--sites", "s.conf", "--screenshot", "m.png"});
  EXPECT_FALSE(sites.demo);
  EXPECT_EQ(sites.sitesFile, "s.conf");
  EXPECT_EQ(sites.screenshotFile, "m.png");
}

// A new version runs against the same sites; it takes no update offer of the demo site again and
// takes no pictures.
TEST(CommandLineTest, TheNewVersionIsStartedWithTheSameSites) {
  // A relative sites file comes back as an absolute path against the current directory, so
  // "s.conf" becomes cwd + "/s.conf". An absolute path such as "/etc/q h/s.conf" stays as given.
  const std::string cwd = std::filesystem::current_path().string();
  // Screenshot options and the update-offer options (--announce, --update-file, --update-name,
  // --update-length) are dropped. --catalogue large is kept, but --catalogue normal is dropped.
  // --demo-port is kept.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{}, {}},
      {{"--screenshot", "m.png"}, {}},
      {{"--demo"}, {"--demo"}},
      {{"--demo", "--catalogue", "large", "--announce", "1.5", "--update-file", "/tmp/new",
        "--update-name", "q", "--update-length", "no", "--catalogue-screenshot", "c.png"},
       {"--demo", "--catalogue", "large"}},
      {{"--demo", "--catalogue", "normal", "--announce", "1.5"}, {"--demo"}},
      {{"--demo", "--demo-port", "50000"}, {"--demo", "--demo-port", "50000"}},
      {{"--sites", "/etc/q h/s.conf"}, {"--sites", "/etc/q h/s.conf"}},
      {{"--sites", "s.conf", "--screenshot", "m.png"}, {"--sites", cwd + "/s.conf"}},
  };
  for (const auto& [arguments, expected] : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    // Every case must parse as a run before its rebuilt arguments are compared.
    ASSERT_EQ(line.action, CommandLine::Action::kRun);
    EXPECT_EQ(NewProgramArguments(line), expected) << testing::PrintToString(arguments);
  }
}

TEST(CommandLineTest, UsageNamesEveryOptionAndVersionTheRelease) {
  const std::string usage = UsageText();
  for (const char* option :
       {"--demo", "--sites FILE", "--help", "--version", "--screenshot", "--catalogue-screenshot",
        "--announce VERSION", "--catalogue", "--demo-port N"}) {
    // Options that take a value must appear with their placeholder, for example "--sites FILE" and
    // "--demo-port N".
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // The version text is compared exactly, including its trailing newline.
  EXPECT_EQ(VersionText(), "qinghe 1.4\n");
}

}  // namespace
}  // namespace app

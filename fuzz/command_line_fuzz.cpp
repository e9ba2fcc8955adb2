// The command line: any arguments give one of the four actions without a crash; a refusal
// says why in a short message without control characters, and a run never pairs the demo
// site with a sites file nor takes an empty file name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "demo/demo_options.h"
#include "fuzz_support.h"
#include "platform/sites.h"

namespace {

constexpr std::string_view kAtoms[] = {
    "--demo",
    "--sites",
    "--screenshot",
    "--catalogue-screenshot",
    "--help",
    "-h",
    "--version",
    "--catalogue",
    "--announce",
    "--update-file",
    "--update-name",
    "--update-length",
    "--update-encoding",
    "--update-cut-short",
    "normal",
    "large",
    "yes",
    "no",
    "gzip",
    "identity",
    "1.5",
    "a.png",
    "sites.conf",
    "",
    "\x1b",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const bool raw = input.Flag();
  std::vector<std::string> arguments;
  // Each argument ends at a zero byte, as in a process's argument vector.
  std::string rest = input.Rest();
  std::size_t start = 0;
  while (start <= rest.size() && arguments.size() < 64) {
    std::size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    const std::string piece = rest.substr(start, end - start);
    arguments.push_back(raw ? piece : fuzz::FromAtoms(piece, kAtoms, 0xF0));
    start = end + 1;
  }
  const app::CommandLine line = app::ParseCommandLine(arguments);
  using Action = app::CommandLine::Action;
  if (line.action == Action::kRefused) {
    FUZZ_CHECK(!line.error.empty());
    FUZZ_CHECK(line.error.size() < 4 * platform::kMaxQuotedCharacters + 200);
    for (char c : line.error)
      FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  } else {
    FUZZ_CHECK(line.error.empty());
  }
  if (line.action == Action::kRun) {
    FUZZ_CHECK(!(line.demo && !line.sitesFile.empty()));
    // An option's value is no option, even when it reads "--sites".
    bool sitesGiven = false;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      const std::string& option = arguments[i];
      if (option == "--sites") sitesGiven = true;
      if (option == "--sites" || option == "--screenshot" || option == "--catalogue-screenshot" ||
          demo::IsDemoOption(option))
        ++i;
    }
    FUZZ_CHECK(sitesGiven == !line.sitesFile.empty());
  }
  return 0;
}

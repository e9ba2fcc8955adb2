// The user's core list file: any bytes are either refused or give a list whose every core is
// valid, that has at most a hundred cores and one start core, and that the program writes and
// reads back as it was. An accepted address core never lets the link choose the host. The
// first input byte chooses between raw bytes and text built from the file's own words.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "playback/core_list.h"
#include "playback/core_template.h"

namespace {

// With 0x80 as the cut-off, each input byte below 0x80 becomes kWords[byte % 40] (byte 0x10 gives
// "\"cores\"", byte 0x29 gives "}"), while bytes from 0x80 up are copied as they are, so stray
// UTF-8 lead and trail bytes still appear among the JSON pieces.
constexpr std::string_view kWords[] = {"{",
                                       "}",
                                       "[",
                                       "]",
                                       ",",
                                       ":",
                                       "\"",
                                       " ",
                                       "\\u00e9",
                                       "\\ud83c",
                                       "0",
                                       "-1",
                                       "1.5",
                                       "true",
                                       "false",
                                       "null",
                                       "\"cores\"",
                                       "\"kind\"",
                                       "\"form\"",
                                       "\"address\"",
                                       "\"caption\"",
                                       "\"page\"",
                                       "\"input\"",
                                       "\"playLink\"",
                                       "\"hideScrollbarsBeforeScroll\"",
                                       "\"scrollX\"",
                                       "\"scrollY\"",
                                       "\"template\"",
                                       "\"start\"",
                                       "\"http://a/\"",
                                       "\"HTTPS://b:1/{url}\"",
                                       "\"http://{raw}\"",
                                       "\"javascript:{url}\"",
                                       "\"file:///x\"",
                                       "{url}",
                                       "{raw}",
                                       "名",
                                       "100000",
                                       "100001"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const bool words = input.Flag();
  const std::string rest = input.Rest();
  // With the flag clear the parser sees the raw remaining bytes instead of text built from the
  // words.
  const std::string file = words ? fuzz::FromAtoms(rest, kWords, 0x80) : rest;
  const auto parsed = playback::ParseCoreList(file);
  if (std::holds_alternative<playback::CoreProblem>(parsed)) {
    FUZZ_CHECK(!std::get<playback::CoreProblem>(parsed).reason.empty());
    return 0;
  }
  const playback::UserCores& list = std::get<playback::UserCores>(parsed);
  FUZZ_CHECK(list.cores.size() <= playback::kMaxUserCores);
  // A start core is optional, but when present it must index an accepted core, so an empty list
  // can have no start core.
  FUZZ_CHECK(!list.startCore || *list.startCore < list.cores.size());
  for (const playback::PlayerCore& core : list.cores) {
    FUZZ_CHECK(!playback::ValidateCore(core).has_value());
    if (core.kind != playback::CoreKind::kAddress) continue;
    // "@evil/" is the link filled into the placeholders; its "@" and "/" would move the host if a
    // placeholder sat before the end of the host part.
    const std::string filled = playback::FillAddressTemplate(core.addressTemplate, "@evil/");
    const std::size_t scheme = filled.find("://") + 3;
    const std::string_view pattern = core.addressTemplate;
    const std::size_t hostEnd = pattern.find_first_of("/?#", scheme);
    FUZZ_CHECK(filled.compare(0, hostEnd, pattern.substr(0, hostEnd)) == 0);
  }
  // Writing the list and parsing it again must be accepted and give an equal list, cores and start
  // core included.
  const auto again = playback::ParseCoreList(playback::WriteCoreList(list));
  FUZZ_CHECK(std::holds_alternative<playback::UserCores>(again));
  FUZZ_CHECK(std::get<playback::UserCores>(again) == list);
  return 0;
}

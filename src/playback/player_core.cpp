/*
 * Builds the table of player cores the user chooses from. BuiltInCores fills five cores from
 * kBuiltInRows and takes each core's page address from `sites` at the same index. CoreTable puts
 * the user's cores after them, and ChooseCore maps check boxes to cores by position. The row order
 * therefore has to match both the check boxes and the order of `sites.corePageAddress`.
 */
#include "playback/player_core.h"

#include <algorithm>

namespace playback {
namespace {

struct BuiltInRow {
  const char* caption;
  const char* inputName;
  const char* playLinkName;
  bool hidesScrollbarsBeforeScroll;
};

// Row i belongs to check box i and to page address i. Only the fourth row needs its scroll bars
// hidden before the scroll.
constexpr BuiltInRow kBuiltInRows[kBuiltInCoreCount] = {
    {"青禾云点播", "u", "play-button", false},    {"松果云点播", "u", "play-button", false},
    {"白鹭云点播", "playAddr", "playBtn", false}, {"竹溪云点播", "u", "play-button", true},
    {"海棠云点播", "playurl", "playnow", false},
};

}  // namespace

std::vector<PlayerCore> BuiltInCores(const platform::Sites& sites) {
  std::vector<PlayerCore> cores;
  for (std::size_t i = 0; i < kBuiltInCoreCount; ++i) {
    PlayerCore core;
    core.caption = kBuiltInRows[i].caption;
    core.pageAddress = sites.corePageAddress.at(i);
    core.inputName = kBuiltInRows[i].inputName;
    core.playLinkName = kBuiltInRows[i].playLinkName;
    core.hidesScrollbarsBeforeScroll = kBuiltInRows[i].hidesScrollbarsBeforeScroll;
    cores.push_back(std::move(core));
  }
  return cores;
}

std::vector<PlayerCore> CoreTable(const platform::Sites& sites,
                                  const std::vector<PlayerCore>& userCores) {
  std::vector<PlayerCore> table = BuiltInCores(sites);
  table.insert(table.end(), userCores.begin(), userCores.end());
  return table;
}

std::optional<PlayerCore> ChooseCore(const std::vector<bool>& checked,
                                     const std::vector<PlayerCore>& table) {
  // Only the shared prefix of the two lists is compared. With six boxes and five cores the sixth
  // box is ignored, and with every box off the result is nullopt.
  const std::size_t count = std::min(checked.size(), table.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (checked[i]) return table[i];
  }
  return std::nullopt;
}

}  // namespace playback

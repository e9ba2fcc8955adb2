#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/sites.h"
#include "text/text.h"

namespace playback {

// The five cores built into the program; the user's own cores follow them in the table.
inline constexpr int kBuiltInCoreCount = 5;

// Where a core's page is scrolled once its play link is clicked.
inline constexpr int kScrollX = 100;
inline constexpr int kScrollY = 137;

enum class CoreKind {
  kForm,     // a page with an input field and a play link: the link is typed and clicked
  kAddress,  // a page that takes the link in its own address: nothing is typed or clicked
};

// One player core: another party's page that plays a link. Texts are GBK.
struct PlayerCore {
  CoreKind kind = CoreKind::kForm;
  text::Text caption;                        // the check box's caption
  text::Text pageAddress;                    // form core: the page loaded into the browser box
  text::Text inputName;                      // looked up by name, id or title among the inputs
  text::Text playLinkName;                   // looked up by href, id, title, text or class
  bool hidesScrollbarsBeforeScroll = false;  // the page needs its scroll bars hidden twice
  int scrollX = kScrollX;
  int scrollY = kScrollY;
  text::Text addressTemplate;  // address core: an address holding "{url}" or "{raw}"

  bool operator==(const PlayerCore&) const = default;
};

// The five built-in cores, in the order of their check boxes, with their pages from `sites`.
std::vector<PlayerCore> BuiltInCores(const platform::Sites& sites);

// The whole table: the built-in cores first, then the user's own.
std::vector<PlayerCore> CoreTable(const platform::Sites& sites,
                                  const std::vector<PlayerCore>& userCores);

// The selected core: the first of `table` whose check box is on; none when all are off.
std::optional<PlayerCore> ChooseCore(const std::vector<bool>& checked,
                                     const std::vector<PlayerCore>& table);

}  // namespace playback

#pragma once

#include <array>
#include <string_view>

#include "platform/sites.h"
#include "platform/waits.h"
#include "playback/player_core.h"
#include "text/text.h"

namespace playback {

// The page operations the play action asks for; the main window's page object does them.
class PlayPage {
 public:
  virtual ~PlayPage() = default;
  virtual bool Attach() = 0;
  // Whether the shown document is still being parsed: its play link's script may not have run.
  virtual bool StillParsing() = 0;
  virtual bool SetInputValue(std::string_view name, std::string_view value, int skip) = 0;
  virtual bool ClickLink(std::string_view name, int skip, bool clearTarget) = 0;
  virtual void ScrollTo(int x, int y) = 0;
  virtual void HidePageScrollbars() = 0;
};

// The controls the play action reads and writes: the address box, the browser box's address
// and the core selection's check boxes.
class PlayControls {
 public:
  virtual ~PlayControls() = default;
  virtual text::Text AddressBoxText() = 0;
  virtual void SetAddressBoxText(std::string_view text) = 0;
  virtual std::array<bool, kCoreCount> CoreChecks() = 0;
  virtual void Navigate(std::string_view address) = 0;
  // Whether the program is ending: a play action then stops waiting for a late page.
  virtual bool ProgramEnding() = 0;
};

// Numbers the presses of "播放", so that an action waiting for a late page knows when a newer
// press has taken over the browser box.
struct PlayPresses {
  unsigned latest = 0;
};

inline constexpr int kLoadWaitMilliseconds = 1500;
inline constexpr int kAfterClickWaitMilliseconds = 300;
inline constexpr int kAfterScrollWaitMilliseconds = 500;
inline constexpr int kScrollX = 100;
inline constexpr int kScrollY = 137;
// Many player pages build their form from script after the document has loaded. After the
// load wait the action looks for the input (then the play link) again at this interval, until
// it is there or the bound, counted from the press, has passed.
inline constexpr int kLatePageLookMilliseconds = 250;
inline constexpr int kLatePageBoundMilliseconds = 10000;

// What a cut-off script leaves at the end of a copied link: a double quote and ";</script>".
inline constexpr std::string_view kScriptFragmentMarker = "\";</script>";

// A link of the BT-download host becomes a thunder link; other links are unchanged.
text::Text ConvertBtLink(std::string_view boxText, std::string_view btSiteAddress);

// When the marker occurs, each line keeps what stands before its first marker, followed by a
// line break, and lines without text after a marker are dropped.
text::Text RemoveScriptFragments(std::string_view boxText);

// Plays the address box's link in the selected core's page inside the browser box. A press
// that a newer one overtakes while it waits for a late page, or that the program's end
// overtakes, stops there: the newer press has done the page's work already.
void PlayFromAddressBox(PlayControls& controls, PlayPage& page, platform::Waits& waits,
                        const platform::Sites& sites, PlayPresses& presses);

}  // namespace playback

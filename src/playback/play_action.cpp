#include "playback/play_action.h"

#include "playback/thunder_link.h"
#include "text/search.h"

namespace playback {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Looks again for a late page's element, `act` finding it and acting on it, until it is found,
// the bound from the press has passed, a newer press has started or the program ends. Answers
// whether the action goes on: false when a newer press or the end came during these looks. (A
// press overtaken earlier, inside the load wait, goes on with its steps on whatever page is
// shown, as it always did, but without further looks.)
class LatePageWait {
 public:
  LatePageWait(PlayControls& controls, platform::Waits& waits, PlayPresses& presses)
      : controls_(controls),
        waits_(waits),
        presses_(presses),
        press_(++presses.latest),
        bound_(waits.NowMilliseconds() + kLatePageBoundMilliseconds) {}

  template <typename Act>
  bool Until(Act act) {
    if (act()) return true;
    while (MayLookAgain()) {
      waits_.WaitProcessingEvents(kLatePageLookMilliseconds);
      if (Overtaken()) return false;
      if (act()) return true;
    }
    return true;
  }

  // Whether a look that finds nothing is followed by another.
  bool MayLookAgain() { return !Overtaken() && waits_.NowMilliseconds() < bound_; }

 private:
  bool Overtaken() { return presses_.latest != press_ || controls_.ProgramEnding(); }

  PlayControls& controls_;
  platform::Waits& waits_;
  PlayPresses& presses_;
  unsigned press_;
  long long bound_;
};

}  // namespace

text::Text ConvertBtLink(std::string_view boxText, std::string_view btSiteAddress) {
  if (!btSiteAddress.empty() && text::Find(boxText, btSiteAddress) != text::kNotFound) {
    return MakeThunderLink(boxText);
  }
  return text::Text(boxText);
}

text::Text RemoveScriptFragments(std::string_view boxText) {
  if (text::Find(boxText, kScriptFragmentMarker) == text::kNotFound) return text::Text(boxText);
  text::Text kept;
  for (const text::Text& line : text::Split(boxText, kLineBreak)) {
    const std::vector<text::Text> pieces = text::Split(line, kScriptFragmentMarker);
    if (pieces.size() > 1) {
      kept += pieces.front();
      kept += kLineBreak;
    }
  }
  return kept;
}

void PlayFromAddressBox(PlayControls& controls, PlayPage& page, platform::Waits& waits,
                        const platform::Sites& sites, PlayPresses& presses) {
  LatePageWait latePage(controls, waits, presses);
  const text::Text original = controls.AddressBoxText();
  text::Text tidied = ConvertBtLink(original, sites.btSiteAddress);
  tidied = RemoveScriptFragments(tidied);
  if (tidied != original) controls.SetAddressBoxText(tidied);

  const std::optional<PlayerCore> core = ChooseCore(controls.CoreChecks());
  if (!core) return;

  controls.Navigate(CorePageAddress(sites, *core));
  waits.WaitProcessingEvents(kLoadWaitMilliseconds);
  bool filled = false;
  const bool goesOn = latePage.Until([&] {
    page.Attach();
    // A page still loading the scripts at its end has its input but not yet what the click
    // runs; it is filled once parsed, or as it is at the last look.
    if (page.StillParsing() && latePage.MayLookAgain()) return false;
    // The box is read again: the user may have changed it while the page was loading.
    filled = page.SetInputValue(core->inputName, controls.AddressBoxText(), 0);
    return filled;
  });
  if (!goesOn) return;
  const auto click = [&] { return page.ClickLink(core->playLinkName, 0, false); };
  // A page without the input is not waited on for its link.
  if (filled) {
    if (!latePage.Until(click)) return;
  } else {
    click();
  }
  waits.WaitProcessingEvents(kAfterClickWaitMilliseconds);
  if (core->hidesScrollbarsBeforeScroll) page.HidePageScrollbars();
  page.ScrollTo(kScrollX, kScrollY);
  waits.WaitProcessingEvents(kAfterScrollWaitMilliseconds);
  page.HidePageScrollbars();
}

}  // namespace playback

#include "playback/play_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "playback/thunder_link.h"

namespace playback {
namespace {

const std::string kBt = "http://bt.example/";
const std::string kMarker = "\";</script>";

TEST(PlayTextTest, BtLinksBecomeThunderLinks) {
  EXPECT_EQ(ConvertBtLink("  " + kBt + "a.torrent ", kBt), MakeThunderLink(kBt + "a.torrent"));
  EXPECT_EQ(ConvertBtLink("  " + kBt + "a.torrent ", kBt).rfind("thunder://", 0), 0u);
  // Only links that contain the BT host are converted; the search is case-sensitive.
  for (const std::string& other :
       {std::string("http://v.example/a.mp4"), std::string("thunder://QUFaWg=="),
        std::string("HTTP://BT.EXAMPLE/a.torrent"), std::string(" 播放 ")}) {
    EXPECT_EQ(ConvertBtLink(other, kBt), other);
  }
}

TEST(PlayTextTest, ScriptFragmentsAreCut) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x" + kMarker + "y", "x\r\n"},
      {"x" + kMarker, ""},
      {"a" + kMarker + "b\r\nc\r\nd" + kMarker + "e" + kMarker + "f", "a\r\nd\r\n"},
      {kMarker + "tail", "\r\n"},
      {"http://v.example/a.mp4", "http://v.example/a.mp4"},
      {"x\";</scrip", "x\";</scrip"},
      // The marker is recognised only on a character boundary: here its quote would be the
      // trail byte of a two-byte character.
      {"x\xB0\"" + kMarker.substr(1) + "\r\ny" + kMarker + "z", "y\r\n"},
  };
  for (const auto& [box, expected] : cases)
    EXPECT_EQ(RemoveScriptFragments(box), expected) << box;
}

TEST(ChooseCoreTest, LowestCheckedCoreWins) {
  EXPECT_EQ(ChooseCore({true, false, false, false, false})->number, 1);
  EXPECT_EQ(ChooseCore({false, false, true, false, true})->number, 3);
  EXPECT_EQ(ChooseCore({false, false, false, false, true})->inputName, "playurl");
  EXPECT_FALSE(ChooseCore({false, false, false, false, false}).has_value());
}

// Records every request of the play action in one log, so that the order can be checked. Its
// clock moves only by the waits and by what each look at the page costs.
struct Recorder : PlayControls, PlayPage, platform::Waits {
  std::vector<std::string> log;
  text::Text box;
  std::array<bool, kCoreCount> checks{true, false, false, false, false};
  text::Text boxAfterLoad;  // what the user types while the page loads; empty: no change
  // A late page: how many looks find no input, then no play link.
  int inputMissingLooks = 0;
  int parsingLooks = 0;  // looks that find the document still being parsed
  int linkMissingLooks = 0;
  int lookMilliseconds = 0;  // how long one look at the page takes
  bool ending = false;
  long long now = 0;
  int lateWaits = 0;
  std::function<void(int lateWait)> duringLateWait;  // runs inside the n-th 250 ms wait
  std::function<void()> duringLoadWait;
  PlayPresses presses;

  text::Text AddressBoxText() override { return box; }
  void SetAddressBoxText(std::string_view text) override {
    box = text::Text(text);
    log.push_back("box " + box);
  }
  std::array<bool, kCoreCount> CoreChecks() override { return checks; }
  void Navigate(std::string_view address) override { log.push_back("go " + std::string(address)); }
  bool ProgramEnding() override { return ending; }
  bool Attach() override {
    log.push_back("attach");
    return true;
  }
  bool StillParsing() override {
    if (parsingLooks == 0) return false;
    --parsingLooks;
    log.push_back("parsing");
    return true;
  }
  bool SetInputValue(std::string_view name, std::string_view value, int skip) override {
    now += lookMilliseconds;
    if (inputMissingLooks > 0) {
      --inputMissingLooks;
      log.push_back("set " + std::string(name) + " missing");
      return false;
    }
    log.push_back("set " + std::string(name) + "=" + std::string(value) + " " +
                  std::to_string(skip));
    return true;
  }
  bool ClickLink(std::string_view name, int skip, bool clearTarget) override {
    now += lookMilliseconds;
    if (linkMissingLooks > 0) {
      --linkMissingLooks;
      log.push_back("click " + std::string(name) + " missing");
      return false;
    }
    log.push_back("click " + std::string(name) + " " + std::to_string(skip) +
                  (clearTarget ? " clear" : ""));
    return true;
  }
  void ScrollTo(int x, int y) override {
    log.push_back("scroll " + std::to_string(x) + "," + std::to_string(y));
  }
  void HidePageScrollbars() override { log.push_back("hide"); }
  void WaitProcessingEvents(int milliseconds) override {
    log.push_back("wait " + std::to_string(milliseconds));
    now += milliseconds;
    if (milliseconds == kLoadWaitMilliseconds) {
      if (!boxAfterLoad.empty()) box = boxAfterLoad;
      if (duringLoadWait) std::exchange(duringLoadWait, nullptr)();
    }
    if (milliseconds == kLatePageLookMilliseconds && duringLateWait) duringLateWait(++lateWaits);
  }
  long long NowMilliseconds() override { return now; }
};

platform::Sites TestSites() {
  platform::Sites sites = platform::BuiltInSites();
  for (int i = 0; i < kCoreCount; ++i)
    sites.corePageAddress[i] = "http://core" + std::to_string(i + 1) + "/";
  sites.btSiteAddress = kBt;
  return sites;
}

void Play(Recorder& recorder) {
  PlayFromAddressBox(recorder, recorder, recorder, TestSites(), recorder.presses);
}

TEST(PlayFromAddressBoxTest, RunsTheStepsInOrderForEachCore) {
  for (int core = 1; core <= kCoreCount; ++core) {
    Recorder recorder;
    recorder.box = "http://v.example/a.mp4";
    recorder.checks = {};
    recorder.checks[core - 1] = true;
    Play(recorder);
    const PlayerCore& row = PlayerCores()[core - 1];
    std::vector<std::string> expected = {
        "go http://core" + std::to_string(core) + "/",
        "wait 1500",
        "attach",
        "set " + std::string(row.inputName) + "=http://v.example/a.mp4 0",
        "click " + std::string(row.playLinkName) + " 0",
        "wait 300"};
    if (core == 4) expected.push_back("hide");
    expected.insert(expected.end(), {"scroll 100,137", "wait 500", "hide"});
    EXPECT_EQ(recorder.log, expected) << "core " << core;
  }
}

TEST(PlayFromAddressBoxTest, SendsTheTidiedBoxAsItIsAfterTheLoad) {
  Recorder recorder;
  recorder.box = " " + kBt + "f.torrent";
  Play(recorder);
  const text::Text thunder = MakeThunderLink(kBt + "f.torrent");
  EXPECT_EQ(recorder.log.front(), "box " + thunder);
  EXPECT_EQ(recorder.log[4], "set u=" + thunder + " 0");

  // The box is read again after the load wait, trailing line break and all.
  Recorder typing;
  typing.box = "x" + kMarker + "y";
  typing.boxAfterLoad = "http://typed.example/";
  Play(typing);
  EXPECT_EQ(typing.log.front(), "box x\r\n");
  EXPECT_EQ(typing.log[4], "set u=http://typed.example/ 0");

  Recorder emptied;
  emptied.box = "x" + kMarker;
  Play(emptied);
  EXPECT_EQ(emptied.log.front(), "box ");
  EXPECT_EQ(emptied.log[4], "set u= 0");
}

TEST(PlayFromAddressBoxTest, WithoutACoreOnlyTheTextIsTidied) {
  Recorder recorder;
  recorder.box = "x" + kMarker + "y";
  recorder.checks = {};
  Play(recorder);
  EXPECT_EQ(recorder.log, std::vector<std::string>{"box x\r\n"});

  Recorder untouched;
  untouched.box = "http://v.example/a.mp4";
  untouched.checks = {};
  Play(untouched);
  EXPECT_TRUE(untouched.log.empty());
}

std::vector<std::string> StepsAfter(const std::vector<std::string>& log, const std::string& step) {
  const auto at = std::find(log.begin(), log.end(), step);
  return at == log.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, log.end());
}

long long Count(const std::vector<std::string>& log, const std::string& step) {
  return std::count(log.begin(), log.end(), step);
}

TEST(PlayFromAddressBoxTest, ALatePageIsLookedAtAgainUntilItsFormIsThere) {
  const std::string link = "http://v.example/a.mp4";
  const std::vector<std::string> tail = {"wait 300", "scroll 100,137", "wait 500", "hide"};
  struct Case {
    const char* page;
    int parsing;
    int inputMissing;
    int linkMissing;
    int lookMilliseconds;
    long long lookWaits;  // the 250 ms waits between looks
    bool filled;          // the input got the link at last
    long long clicks;     // attempts to click the play link
  } cases[] = {
      {"form at once", 0, 0, 0, 0, 0, true, 1},
      {"input after three looks", 0, 3, 0, 0, 3, true, 1},
      {"link after two looks", 0, 0, 2, 0, 2, true, 3},
      {"input late, then link late", 0, 1, 1, 0, 2, true, 2},
      // The scripts at the end of the page are still loading: its input is there, what its
      // link runs is not yet.
      {"still parsing for two looks", 2, 0, 0, 0, 2, true, 1},
      // From the end of the load wait to the bound: 8500 ms, 34 waits, then the last look.
      {"input never there", 0, 1000, 0, 0, 34, false, 1},
      {"link never there", 0, 0, 1000, 0, 34, true, 35},
      // A page parsed for ever is filled at the last look all the same.
      {"parsing never ends", 1000, 0, 0, 0, 34, true, 1},
      // Looks that take long (an unanswered script) count against the same bound.
      {"slow looks, input never there", 0, 1000, 0, 1000, 6, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Recorder recorder;
    recorder.box = link;
    recorder.parsingLooks = c.parsing;
    recorder.inputMissingLooks = c.inputMissing;
    recorder.linkMissingLooks = c.linkMissing;
    recorder.lookMilliseconds = c.lookMilliseconds;
    Play(recorder);
    EXPECT_EQ(Count(recorder.log, "wait 250"), c.lookWaits);
    EXPECT_EQ(Count(recorder.log, "set u=" + link + " 0"), c.filled ? 1 : 0);
    EXPECT_EQ(Count(recorder.log, "click play-button 0") +
                  Count(recorder.log, "click play-button missing"),
              c.clicks);
    EXPECT_EQ(std::vector<std::string>(recorder.log.end() - 4, recorder.log.end()), tail);
  }
}

TEST(PlayFromAddressBoxTest, ANewerPressOrTheEndStopsTheWaitForALatePage) {
  const std::string link = "http://v.example/a.mp4";
  // A second press made while the first waits for the late form does the whole work; the first
  // then stops instead of filling and clicking the page a second time.
  Recorder pressedAgain;
  pressedAgain.box = link;
  pressedAgain.inputMissingLooks = 2;
  pressedAgain.duringLateWait = [&](int lateWait) {
    if (lateWait == 1) Play(pressedAgain);
  };
  Play(pressedAgain);
  EXPECT_EQ(Count(pressedAgain.log, "go http://core1/"), 2);
  EXPECT_EQ(Count(pressedAgain.log, "set u=" + link + " 0"), 1);
  EXPECT_EQ(Count(pressedAgain.log, "click play-button 0"), 1);
  EXPECT_EQ(pressedAgain.log.back(), "hide");
  EXPECT_EQ(Count(pressedAgain.log, "hide"), 1);

  // The program ending inside the wait ends the action at once.
  Recorder closed;
  closed.box = link;
  closed.inputMissingLooks = 1000;
  closed.duringLateWait = [&](int lateWait) {
    if (lateWait == 3) closed.ending = true;
  };
  Play(closed);
  EXPECT_EQ(Count(closed.log, "wait 250"), 3);
  EXPECT_EQ(closed.log.back(), "wait 250");

  // A press overtaken inside its load wait goes on with its steps once, as before, but does
  // not wait for a form the newer press has already filled.
  Recorder early;
  early.box = link;
  early.duringLoadWait = [&] {
    Play(early);
    early.parsingLooks = 1000;
    early.inputMissingLooks = 1000;
  };
  Play(early);
  const std::vector<std::string> afterInner = StepsAfter(early.log, "hide");
  EXPECT_EQ(afterInner,
            (std::vector<std::string>{"attach", "parsing", "set u missing", "click play-button 0",
                                      "wait 300", "scroll 100,137", "wait 500", "hide"}));
}

}  // namespace
}  // namespace playback

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "playback/player_core.h"
#include "text/text.h"

namespace playback {

// The user's own cores, as the core list file keeps them.
struct UserCores {
  std::vector<PlayerCore> cores;
  // The core selected at start instead of core 1, an index into `cores`; none: core 1.
  std::optional<std::size_t> startCore;

  bool operator==(const UserCores&) const = default;
};

inline constexpr std::size_t kMaxUserCores = 100;
inline constexpr std::size_t kMaxCaptionCharacters = 40;
inline constexpr std::size_t kMaxNameCharacters = 200;
inline constexpr std::size_t kMaxAddressCharacters = 2000;
inline constexpr int kMaxScrollOffset = 100000;
// A list of the most cores with the longest texts stays far below this.
inline constexpr std::size_t kMaxCoreListBytes = 4 * 1024 * 1024;

// A field of a core: its key in the file and its label in the core manager (GBK).
struct CoreField {
  std::string_view key;
  std::string_view label;
};
// Defined in the logic library, so that the labels are GBK wherever they are used: a window
// source compiles its own narrow literals as UTF-8.
extern const CoreField kKindField;
extern const CoreField kCaptionField;
extern const CoreField kPageField;
extern const CoreField kInputField;
extern const CoreField kPlayLinkField;
extern const CoreField kHideBeforeScrollField;
extern const CoreField kScrollXField;
extern const CoreField kScrollYField;
extern const CoreField kTemplateField;
extern const CoreField kStartField;

// What is wrong with a core or a core list. Texts are GBK.
struct CoreProblem {
  std::size_t core = 0;  // 1-based among the list's cores; 0: the list as a whole, or one core
  text::Text field;      // the field's label; empty when the problem is not one field's
  text::Text reason;
};

// "第2个核心的“页面地址”：" (as far as known) followed by the reason.
text::Text DescribeProblem(const CoreProblem& problem);

// Whether `address` is an http or https address with a host; `address` is GBK.
bool IsWebAddressWithHost(std::string_view address);

// Checks every field of one core of its kind; the first problem found, or none.
std::optional<CoreProblem> ValidateCore(const PlayerCore& core);

// The problem of a list file larger than kMaxCoreListBytes, found without reading it.
CoreProblem CoreListTooLarge();

// Reads a core list file (UTF-8 JSON). A list that cannot be parsed, has a field of no known
// name, a value of the wrong type or one that fails ValidateCore, more than kMaxUserCores
// cores or more than one start core is refused as a whole.
std::variant<UserCores, CoreProblem> ParseCoreList(std::string_view utf8Json);

// The file text (UTF-8 JSON) of a list; ParseCoreList reads it back to the same list.
std::string WriteCoreList(const UserCores& list);

}  // namespace playback

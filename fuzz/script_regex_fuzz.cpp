// The script-dialect pattern engine: any pattern and subject, all matches and replacements.
// What must hold whatever the pattern: every match is a piece of the subject, replacing each
// match with itself gives the subject back, and replacing with nothing removes exactly the
// matched bytes.

#include <string>

#include "catalogue/script_regex.h"
#include "catalogue/wide_text.h"
#include "fuzz_support.h"

namespace {

// The subject as the engine sees it: decoded and encoded again, malformed bytes as "?".
std::string Normalised(const std::string& subject) {
  return catalogue::WideToGbk(catalogue::GbkToWide(subject));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t options = input.Byte();
  const std::string pattern = input.Piece(64);
  const std::string replacement = input.Piece(32);
  const std::string subject = input.Rest().substr(0, 512);
  const bool caseSensitive = options & 1;
  const bool multiline = options & 2;
  const bool global = options & 4;
  const bool quoteToken = options & 8;

  catalogue::ScriptRegex regex;
  FUZZ_CHECK(regex.Replace(replacement) == "");
  if (!regex.Execute(pattern, subject, caseSensitive, multiline, global, quoteToken)) {
    FUZZ_CHECK(regex.MatchCount() == 0);
    return 0;
  }
  const std::string normalised = Normalised(subject);
  std::size_t matchedBytes = 0;
  FUZZ_CHECK(global || regex.MatchCount() <= 1);
  for (int k = 1; k <= regex.MatchCount(); ++k) {
    const std::string match = regex.MatchText(k);
    FUZZ_CHECK(normalised.find(match) != std::string::npos);
    matchedBytes += match.size();
    for (int g = 1; g <= regex.SubMatchCount(); ++g)
      FUZZ_CHECK(normalised.find(regex.SubMatchText(k, g)) != std::string::npos);
  }
  FUZZ_CHECK(regex.MatchText(0).empty() && regex.MatchText(regex.MatchCount() + 1).empty());

  // When the engine gives up during a replacement it hands back the subject unchanged.
  const std::string same = regex.Replace("$&");
  FUZZ_CHECK(same == normalised || same == subject);
  const std::string removed = regex.Replace("");
  FUZZ_CHECK(removed == subject || removed.size() + matchedBytes == normalised.size());
  regex.Replace(replacement);

  const catalogue::ScriptRegex copy = regex;
  FUZZ_CHECK(copy.MatchCount() == regex.MatchCount() && copy.GetPattern() == regex.GetPattern());
  return 0;
}

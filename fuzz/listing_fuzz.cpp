// The listing scraper and the lazy-chain matcher under it against Boost.Regex, which the
// listing pattern was written for: any difference on a page Boost finishes is a crash.
// Inputs are small, since Boost's backtracking on deviating pages grows fast with the size.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/boost_reference.h"
#include "catalogue/lazy_chain.h"
#include "catalogue/listing_scraper.h"
#include "fuzz_support.h"

namespace {

using catalogue::ChainMatch;
using catalogue::LazyChainPattern;
using catalogue::ListingEntry;
using testing_support::BoostAllMatches;
using testing_support::RegexMatch;

constexpr std::size_t kMaxPage = 4096;
constexpr std::string_view kLazyGroup = "(.*?)";

// The listing pattern's literal pieces: random bytes alone would never reach the markup.
std::vector<std::string> PatternPieces() {
  std::vector<std::string> pieces;
  std::string_view pattern = catalogue::ListingPattern();
  for (std::size_t at; (at = pattern.find(kLazyGroup)) != std::string_view::npos;) {
    pieces.emplace_back(pattern.substr(0, at));
    pattern.remove_prefix(at + kLazyGroup.size());
  }
  pieces.emplace_back(pattern);
  pieces.emplace_back("\r\n");
  pieces.emplace_back("\n");
  pieces.emplace_back(1, '\0');
  return pieces;
}

// Bytes below 0x20 pick a piece of the pattern; 0x1F writes the byte after it as it is.
std::string PageFrom(std::string_view bytes) {
  static const std::vector<std::string> pieces = PatternPieces();
  std::string page;
  for (std::size_t k = 0; k < bytes.size() && page.size() < kMaxPage; ++k) {
    const auto byte = static_cast<unsigned char>(bytes[k]);
    if (byte == 0x1F && k + 1 < bytes.size()) {
      page += bytes[++k];
    } else if (byte < 0x1F) {
      page += pieces[byte % pieces.size()];
    } else {
      page += static_cast<char>(byte);
    }
  }
  return page;
}

void CheckListing(std::string_view bytes) {
  const std::string page = PageFrom(bytes);
  const std::vector<ListingEntry> entries = catalogue::ScrapeListing(page);
  const std::string_view cut = std::string_view(page).substr(0, page.find('\0'));
  const auto reference = BoostAllMatches(catalogue::ListingPattern(), cut);
  if (!reference) return;  // Boost gave up
  FUZZ_CHECK(entries.size() == reference->size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const RegexMatch& m = (*reference)[k];
    const ListingEntry expected{m[catalogue::kTitleGroup], m[catalogue::kRegionGroup],
                                m[catalogue::kActorsGroup], m[catalogue::kPosterGroup],
                                m[catalogue::kDetailGroup]};
    FUZZ_CHECK(entries[k] == expected);
  }
}

// A pattern of literal bytes from a small alphabet and lazy groups, then a subject.
void CheckChain(fuzz::Input& input) {
  static constexpr std::string_view kAlphabet = "ab\r\n<\"";
  std::string pattern;
  const std::string shape = input.Piece(16);
  for (char c : shape) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte % 4 == 0)
      pattern += kLazyGroup;
    else
      pattern += kAlphabet[(byte >> 2) % kAlphabet.size()];
  }
  std::string subject;
  for (char c : input.Rest().substr(0, 256))
    subject += kAlphabet[static_cast<unsigned char>(c) % kAlphabet.size()];

  const std::optional<LazyChainPattern> chain = LazyChainPattern::Parse(pattern);
  if (!chain) return;
  const auto reference = BoostAllMatches(pattern, subject);
  if (!reference) return;
  const std::vector<ChainMatch> matches = chain->FindAll(subject);
  FUZZ_CHECK(matches.size() == reference->size());
  for (std::size_t k = 0; k < matches.size(); ++k) {
    const ChainMatch& match = matches[k];
    FUZZ_CHECK(match.begin <= match.end && match.end <= subject.size());
    FUZZ_CHECK(subject.substr(match.begin, match.end - match.begin) == (*reference)[k][0]);
    FUZZ_CHECK(match.groups.size() + 1 == (*reference)[k].size());
    for (std::size_t g = 0; g < match.groups.size(); ++g)
      FUZZ_CHECK(match.groups[g] == (*reference)[k][g + 1]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  if (input.Flag())
    CheckChain(input);
  else
    CheckListing(input.Rest());
  return 0;
}

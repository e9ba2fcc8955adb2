// The pieces of a search reply and the resources of a detail page, from pages made of the
// markers those readers look for: the literal extraction agrees with the pattern engine on
// every marker pair the catalogue uses, and the rows keep their shape.

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/detail_resources.h"
#include "catalogue/pattern_helpers.h"
#include "catalogue/script_regex.h"
#include "catalogue/search.h"
#include "fuzz_support.h"
#include "text/search.h"

namespace {

using Pieces = std::vector<std::string>;

// A left and right marker. Catalogue text is read from between such a pair.
struct MarkerPair {
  std::string_view left;
  std::string_view right;
};

// The order matches the columns in CheckSearchReply (detail addresses, titles, posters, actors,
// regions), so reordering one breaks the pairing.
constexpr MarkerPair kSearchMarkers[] = {{"<li> <a href=\"", "\" class=\"i\"><img src="},
                                         {"alt=\"", "\" /><em class="},
                                         {"img src=\"", "\" alt="},
                                         {"<p>主演：", "</p>"},
                                         {"<b>地区：", "</b></p>"}};
// "&mc=" closes the first pair and opens the second, so the pieces of the two pairs sit back to
// back.
constexpr MarkerPair kDetailMarkers[] = {{"value=\"cid=", "&mc="}, {"&mc=", "\"/><a"}};

// Every marker the readers look for is an atom in whole, so built pages hold complete markers far
// more often than random bytes would. Letters, line breaks, quotes and a NUL byte fill the space
// between them.
constexpr std::string_view kAtoms[] = {"<li> <a href=\"",
                                       "\" class=\"i\"><img src=",
                                       "alt=\"",
                                       "\" /><em class=",
                                       "img src=\"",
                                       "\" alt=",
                                       "<p>主演：",
                                       "</p>",
                                       "<b>地区：",
                                       "</b></p>",
                                       "GvodUrls = \"",
                                       "###",
                                       "\";</script>",
                                       "value=\"cid=",
                                       "&mc=",
                                       "\"/><a",
                                       "\r\n",
                                       "\n",
                                       " ",
                                       "\"",
                                       "<",
                                       ">",
                                       "x",
                                       "X",
                                       "影",
                                       "您所请求的网址（URL）无法获取",
                                       std::string_view("\0", 1)};

std::string Page(std::string_view bytes) {
  return fuzz::FromAtoms(bytes, kAtoms);
}

// The reference reading: a lazy any-character group between the escaped markers, so each piece
// stops at the first right marker after its left one. It yields the first capture of every match,
// or nothing when no match is found.
Pieces EnginePieces(std::string_view page, MarkerPair markers) {
  catalogue::ScriptRegex regex;
  Pieces pieces;
  if (!regex.Execute(catalogue::EscapeMarker(markers.left) + "([\\s\\S]*?)" +
                         catalogue::EscapeMarker(markers.right),
                     page))
    return pieces;
  for (int k = 1; k <= regex.MatchCount(); ++k)
    pieces.push_back(regex.SubMatchText(k, 1));
  return pieces;
}

void CheckSearchReply(const std::string& reply) {
  // Each column the reader collects must equal what the engine finds for that column's marker
  // pair.
  const catalogue::SearchPieces pieces = catalogue::ReadSearchPieces(reply);
  const Pieces* columns[] = {&pieces.detailAddresses, &pieces.titles, &pieces.posterAddresses,
                             &pieces.actors, &pieces.regions};
  for (std::size_t k = 0; k < std::size(kSearchMarkers); ++k)
    FUZZ_CHECK(*columns[k] == EnginePieces(reply, kSearchMarkers[k]));
  const auto rows = catalogue::SearchResultRows(pieces);
  // There is one row per detail address, however many entries the other columns hold.
  FUZZ_CHECK(rows.size() == pieces.detailAddresses.size());
  catalogue::IsFrontServerErrorPage(reply);
}

void CheckDetailPage(const std::string& page, const std::string& base) {
  std::vector<std::string> rows = catalogue::FirstKindResources(page);
  for (const std::string& row : rows) {
    // No resource row may carry the script's closing marker, and each row must occur verbatim in
    // the page.
    FUZZ_CHECK(text::Find(row, "\";</script>") == text::kNotFound);
    FUZZ_CHECK(page.find(row) != std::string::npos);
  }
  for (const MarkerPair& markers : kDetailMarkers)
    FUZZ_CHECK(catalogue::ExtractAllBetween(page, markers.left, markers.right) ==
               EnginePieces(page, markers));
  const std::size_t before = rows.size();
  // AddSecondKind must append exactly one row per "cid=" piece, whatever the page holds between
  // the markers.
  const std::size_t cids = catalogue::ExtractAllBetween(page, "value=\"cid=", "&mc=").size();
  const std::size_t mcs = catalogue::ExtractAllBetween(page, "&mc=", "\"/><a").size();
  catalogue::AddSecondKind(rows, page, base);
  FUZZ_CHECK(rows.size() == before + cids);
  // The first rows, as many as there are "&mc=" pieces, must begin with `base`.
  for (std::size_t k = 0; k < mcs && k < rows.size(); ++k)
    FUZZ_CHECK(rows[k].starts_with(base));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  // A flag picks the reader. Only the detail page uses a base address, taken from the next input
  // piece, and the page comes from at most 300 of the remaining bytes.
  const bool detail = input.Flag();
  const std::string base = detail ? input.Piece(8) : std::string();
  const std::string page = Page(input.Rest().substr(0, 300));
  if (detail)
    CheckDetailPage(page, base);
  else
    CheckSearchReply(page);
  return 0;
}

/*
 * Turns a fetched detail page into resource list rows. The first kind comes from the GvodUrls
 * address list: the further addresses are reversed, the first one goes at the bottom, and then the
 * rows are tidied. SecondKindStepFor picks the notice shown before the second kind. AddSecondKind
 * puts the second kind on top by joining cid and mc values under a resource base.
 */
#include "catalogue/detail_resources.h"

#include <algorithm>

#include "catalogue/pattern_helpers.h"
#include "text/edit.h"
#include "text/search.h"

namespace catalogue {
namespace {

constexpr std::string_view kIntroductionPrefix = "主演";

constexpr std::string_view kAddressListStart = "GvodUrls = \"";
constexpr std::string_view kAddressSeparator = "###";
constexpr std::string_view kAddressListEnd = "\";</script>";
constexpr std::string_view kLineBreak = "\r\n";

constexpr std::string_view kCidStart = "value=\"cid=";
constexpr std::string_view kCidEnd = "&mc=";
// kMcStart is the same text as kCidEnd, so in value="cid=C&mc=M"/><a the marker that ends a cid
// also starts its mc.
constexpr std::string_view kMcStart = "&mc=";
constexpr std::string_view kMcEnd = "\"/><a";

// The part of the row before the list's end, taken from the last line that holds it.
text::Text CutAtListEnd(const text::Text& row) {
  text::Text cut;
  // Only rows that hold the list end reach here, and that marker has no line break, so some line
  // holds it; when several lines do, the last one decides.
  for (const text::Text& line : text::Split(row, kLineBreak)) {
    const int end = text::Find(line, kAddressListEnd);
    if (end != text::kNotFound) cut = line.substr(0, static_cast<std::size_t>(end - 1));
  }
  return cut;
}

}  // namespace

text::Text IntroductionText(std::string_view actors) {
  text::Text introduction(kIntroductionPrefix);
  introduction += actors;
  return introduction;
}

text::Text FirstAddress(std::string_view detailPage) {
  return text::TextBetween(detailPage, kAddressListStart, kAddressSeparator);
}

std::vector<text::Text> FurtherAddresses(std::string_view detailPage) {
  return CollectBetween(detailPage, kAddressSeparator, kAddressSeparator);
}

void TidyFirstKindRows(std::vector<text::Text>& rows) {
  // Empty rows are removed before the cut, so a row that the cut leaves empty stays in the list.
  std::erase_if(rows, [](const text::Text& row) { return row.empty(); });
  for (text::Text& row : rows) {
    if (text::Find(row, kAddressListEnd) != text::kNotFound) row = CutAtListEnd(row);
  }
}

std::vector<text::Text> FirstKindResources(std::string_view detailPage) {
  std::vector<text::Text> rows = FurtherAddresses(detailPage);
  // With GvodUrls = "A###B###C### on the page, FurtherAddresses gives B, C; reversed and followed
  // by A, the rows read C, B, A from the top.
  std::reverse(rows.begin(), rows.end());
  rows.push_back(FirstAddress(detailPage));
  TidyFirstKindRows(rows);
  return rows;
}

SecondKindStep SecondKindStepFor(bool doubleResourcesChecked, std::size_t firstKindRows) {
  // Finding no rows takes precedence over the check box.
  if (firstKindRows == 0) return SecondKindStep::kAddAfterMissingNotice;
  return doubleResourcesChecked ? SecondKindStep::kAddAfterLoginNotice : SecondKindStep::kNone;
}

void AddSecondKind(std::vector<text::Text>& rows, std::string_view detailPage,
                   std::string_view resourceBase) {
  const std::vector<text::Text> cids = ExtractAllBetween(detailPage, kCidStart, kCidEnd);
  rows.insert(rows.begin(), cids.begin(), cids.end());
  const std::vector<text::Text> mcs = ExtractAllBetween(detailPage, kMcStart, kMcEnd);
  // The loop is bounded by both counts. With cids c1, c2, one mc m1 and an earlier row X, the rows
  // become base+c1/m1, c2, X.
  for (std::size_t k = 0; k < mcs.size() && k < rows.size(); ++k) {
    text::Text address(resourceBase);
    address += rows[k];
    address += '/';
    address += mcs[k];
    rows[k] = std::move(address);
  }
}

}  // namespace catalogue

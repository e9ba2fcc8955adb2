#include "update/download_link.h"

#include "text/edit.h"
#include "update/announcement.h"
#include "update/update_texts.h"

namespace update {
namespace {

// The page writes every slash of the address as two backslashes and a slash.
constexpr std::string_view kEscapedDoubleSlashMiddle = "/\\\\/";
constexpr std::string_view kEscapedSlash = "\\\\/";
constexpr std::string_view kTwoBackslashes = "\\\\";
constexpr std::string_view kTwoSlashes = "//";

// Replaces the first escaped slash by a plain one for as long as one is left. A replacement
// can only form a new one ending at the slash it leaves, so one pass that reduces at the end
// of what it has written gives the same text in linear time.
std::string PlainSlashes(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (const char c : v) {
    out.push_back(c);
    while (out.size() >= kEscapedSlash.size() &&
           std::string_view(out).substr(out.size() - kEscapedSlash.size()) == kEscapedSlash) {
      out.resize(out.size() - kEscapedSlash.size());
      out.push_back('/');
    }
  }
  return out;
}

std::string ReplaceEveryPair(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  std::size_t from = 0;
  for (std::size_t at = v.find(kTwoBackslashes); at != std::string_view::npos;
       at = v.find(kTwoBackslashes, from)) {
    out.append(v.substr(from, at - from));
    out.append(kTwoSlashes);
    from = at + kTwoBackslashes.size();
  }
  out.append(v.substr(from));
  return out;
}

}  // namespace

text::Text DownloadLinkFromPage(std::string_view pageText) {
  std::string v = TextAfter(pageText, kDlinkLeft, kDlinkRight);
  if (const std::size_t at = v.find(kEscapedDoubleSlashMiddle); at != std::string::npos) {
    v.erase(at, kEscapedDoubleSlashMiddle.size());
  }
  return ReplaceEveryPair(PlainSlashes(v));
}

text::Text ExtractDownloadLink(net::PageFetch& fetch, std::string_view pageAddress) {
  return DownloadLinkFromPage(text::UntilZeroByte(fetch.Fetch(pageAddress)));
}

}  // namespace update

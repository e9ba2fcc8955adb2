// The readers of the update announcement and of the download page: TextAfter against a search
// that steps one character at a time, ReadAnnouncement against its plain definition, and the
// dlink against the rule it is written from (remove the first escaped double slash, replace
// the first escaped slash by a plain one for as long as one is left, then every pair of
// backslashes by two slashes), on pages made of the markers those readers look for.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "net/page_fetch.h"
#include "plain_search.h"
#include "text/codepage.h"
#include "update/announcement.h"
#include "update/download_link.h"
#include "update/update_texts.h"

namespace {

// The markers the update readers look for, together with the escape pieces the dlink rule rewrites
// (two backslashes and a slash, and the same led by a slash). Generated pages therefore hit those
// rules, also where pieces join.
constexpr std::string_view kAtoms[] = {update::kVersionLeft,
                                       update::kVersionRight,
                                       update::kHistoryLeft,
                                       update::kHistoryRight,
                                       update::kPageAddressLeft,
                                       update::kPageAddressRight,
                                       update::kFileNameLeft,
                                       update::kParagraphBreak,
                                       update::kEntityTail,
                                       update::kDlinkLeft,
                                       update::kDlinkRight,
                                       update::kBuiltInVersion,
                                       update::kCleanupScriptName,
                                       "&",
                                       "\\",
                                       "/",
                                       "\\\\/",
                                       "/\\\\/",
                                       "<p>",
                                       "\"",
                                       "x",
                                       "P",
                                       "主",
                                       "\xD6",
                                       "[",
                                       "\r\n",
                                       ".",
                                       std::string_view("\0", 1)};

// Turns fuzz bytes into text made only of these atoms, so the markers, the escapes and the page
// share pieces.
std::string Page(std::string_view bytes) {
  return fuzz::FromAtoms(bytes, kAtoms);
}

// PlainFind gives 1-based positions and -1 when absent, hence the "- 1" steps. Example: for
// "ab<v>1.2</v>" with "<v>" and "</v>", p is 3 and rest is "1.2</v>". Then q is 4 and the result
// is "1.2". Either marker missing gives an empty string.
std::string PlainTextAfter(std::string_view text, std::string_view left, std::string_view right) {
  const int p = fuzz::PlainFind(text, left);
  if (p == -1) return {};
  const std::string_view rest = text.substr(static_cast<std::size_t>(p - 1) + left.size());
  const int q = fuzz::PlainFind(rest, right);
  if (q == -1) return {};
  return std::string(rest.substr(0, static_cast<std::size_t>(q - 1)));
}

// Replaces left to right and resumes after the inserted text, so replaced bytes are never scanned
// again. Three backslashes with "\\" and "//" give "//" followed by one backslash.
std::string PlainReplaceBytes(std::string v, std::string_view from, std::string_view to) {
  for (std::size_t at = v.find(from); at != std::string::npos; at = v.find(from, at + to.size()))
    v.replace(at, from.size(), to);
  return v;
}

std::string PlainDownloadLink(std::string_view page) {
  std::string v = PlainTextAfter(page, update::kDlinkLeft, update::kDlinkRight);
  // Only the first slash, two backslashes, slash run is removed, all four bytes of it.
  if (const std::size_t at = v.find("/\\\\/"); at != std::string::npos) v.erase(at, 4);
  // Each pass searches again from the start, so sequences that a replacement creates are caught
  // too. Four backslashes and a slash become two backslashes and a slash, then a single slash,
  // which is why the link can never hold that sequence afterwards.
  for (std::size_t at; (at = v.find("\\\\/")) != std::string::npos;)
    v.replace(at, 3, "/");
  return PlainReplaceBytes(v, "\\\\", "//");
}

// A fetch that ignores the address and always returns the page, so ExtractDownloadLink runs
// without a network.
class FixedPage final : public net::PageFetch {
 public:
  explicit FixedPage(std::string page) : page_(std::move(page)) {}
  std::string Fetch(std::string_view) override { return page_; }

 private:
  std::string page_;
};

// Each field must equal the plain text between its two markers. The history has paragraph breaks
// turned into line breaks, and the page address has the entity tail removed.
void CheckAnnouncement(const std::string& page) {
  const update::Announcement read = update::ReadAnnouncement(page);
  FUZZ_CHECK(read.version == PlainTextAfter(page, update::kVersionLeft, update::kVersionRight));
  FUZZ_CHECK(read.history == fuzz::PlainReplaceAll(
                                 PlainTextAfter(page, update::kHistoryLeft, update::kHistoryRight),
                                 update::kParagraphBreak, update::kLineBreak));
  FUZZ_CHECK(read.pageAddress ==
             fuzz::PlainReplaceAll(
                 PlainTextAfter(page, update::kPageAddressLeft, update::kPageAddressRight),
                 update::kEntityTail, ""));
  FUZZ_CHECK(read.fileName == PlainTextAfter(page, update::kFileNameLeft, update::kFileNameRight));
  // Called only so that it runs on every version read; its result is not checked.
  update::IsNewerAnnouncement(read.version);
  // An accepted file name must give a usable name once turned into UTF-8. It may hold no zero byte
  // or slash and no byte below 0x20 or 0x7F, and it must not be empty, ".", "..", or one of the
  // listed names.
  if (update::IsInstallableFileName(read.fileName, "qinghe")) {
    FUZZ_CHECK(read.fileName.find('\0') == std::string::npos);
    // The name the file gets.
    const std::string name = text::GbkToUtf8(read.fileName);
    FUZZ_CHECK(name.find('/') == std::string::npos);
    FUZZ_CHECK(name != "." && name != ".." && !name.empty());
    for (const char c : name)
      FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    FUZZ_CHECK(name != " .sh" && name != "qinghe.old" && name != "qinghe.part");
  }
}

void CheckDownloadPage(const std::string& page) {
  const std::string link = update::DownloadLinkFromPage(page);
  FUZZ_CHECK(link == PlainDownloadLink(page));
  FUZZ_CHECK(link.find("\\\\/") == std::string::npos);
  FixedPage fetch(page);
  // The address is ignored by FixedPage. The string_view built from c_str stops at the first zero
  // byte, so the fetched page must read as the page cut there.
  FUZZ_CHECK(update::ExtractDownloadLink(fetch, "http://127.0.0.1/") ==
             update::DownloadLinkFromPage(std::string_view(page.c_str())));
}

}  // namespace

// The first two pieces become the markers for the TextAfter comparison. The rest, cut to 400
// bytes, becomes the page that all three checks share.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string left = Page(input.Piece(6));
  const std::string right = Page(input.Piece(6));
  const std::string page = Page(input.Rest().substr(0, 400));
  FUZZ_CHECK(update::TextAfter(page, left, right) == PlainTextAfter(page, left, right));
  CheckAnnouncement(page);
  CheckDownloadPage(page);
  return 0;
}

#pragma once

#include <string_view>

#include "net/page_fetch.h"
#include "text/text.h"

namespace update {

// The direct download address that a download page carries as the escaped JSON key dlink,
// with its escaped slashes made plain again; empty text when the page has no dlink.
text::Text DownloadLinkFromPage(std::string_view pageText);

// Fetches the download page and reads its dlink; empty text when either fails.
text::Text ExtractDownloadLink(net::PageFetch& fetch, std::string_view pageAddress);

}  // namespace update

#pragma once

#include "net/page_fetch.h"
#include "net/transfer_outcome.h"
#include "text/text.h"

namespace catalogue {

enum class CatalogueMode { kCategory, kSearch };

// What the catalogue window's handlers share: which kind of list is shown, the page numbers
// the page buttons move, and the page fetched last.
struct CatalogueState {
  CatalogueMode mode = CatalogueMode::kCategory;
  int categoryPage = 1;
  int searchPage = 1;
  text::Text lastPage;
  // How the transfer of the last page ended: its emptiness may mean the site did not answer.
  net::TransferOutcome lastOutcome = net::TransferOutcome::kAnswered;
};

// Fetches `url`, keeps the body up to its first zero byte as the last page, and how the
// transfer ended, and returns the page.
// The site's pages are GBK like all text here, so no conversion takes place.
text::Text FetchPage(CatalogueState& state, net::PageFetch& fetch, const text::Text& url);

}  // namespace catalogue

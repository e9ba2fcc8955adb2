/*
 * Fetches a page for the catalogue handlers and keeps its body and transfer outcome in the shared
 * state.
 */
#include "catalogue/catalogue_state.h"

#include "text/edit.h"

namespace catalogue {

text::Text FetchPage(CatalogueState& state, net::PageFetch& fetch, const text::Text& url) {
  net::FetchResult fetched = fetch.FetchWithOutcome(url);
  state.lastPage = text::UntilZeroByte(fetched.body);
  state.lastOutcome = fetched.outcome;
  return state.lastPage;
}

}  // namespace catalogue

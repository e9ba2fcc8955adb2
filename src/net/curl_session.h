#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

#include "net/transfer_outcome.h"

namespace net {

// What every transfer of this folder sets alike.
struct TransferLimits {
  long connectTimeoutMs;
  long transferTimeoutMs;
};

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// A fresh transfer handle with the library initialised once per process; null when the
// library cannot give one. The handle connects directly, honours `limits` and passes every
// received body byte to `body`; a body beyond kMaxBodyBytes fails the transfer.
EasyHandle NewTransfer(const TransferLimits& limits, std::string& body);

// How `PerformTransfer` ended: the transport's code, and whether the transfer was given up
// because the program is ending.
struct TransferEnd {
  CURLcode code = CURLE_OK;
  bool cancelled = false;
};

// Runs the transfer through platform::RunBlockingCall to its end. It fails with
// CURLE_OPERATION_TIMEDOUT once no byte has come or gone for `stallTimeoutMs`, and gives up at
// once, `cancelled`, when the runner cancels it.
TransferEnd PerformTransfer(CURL* handle, long stallTimeoutMs);

// How a transfer that ended so turned out, for the user: a failure whose answer is incomplete
// counts as no answer.
TransferOutcome OutcomeOf(const TransferEnd& end);

// Attaches the process-wide cookie store, which every transfer that leaves cookies to the
// library shares (a login's cookies reach later page fetches), and switches the cookie
// engine on for the transfer.
void UseSharedCookieStore(CURL* handle);

// Forgets every cookie of the process-wide store.
void ClearSharedCookies();

}  // namespace net

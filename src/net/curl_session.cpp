/*
 * Wraps libcurl for the program's transfers: process-wide setup with a shared cookie store,
 * preconfigured easy handles, and a perform loop that can be stalled out or cancelled. NewTransfer
 * first calls ProcessState so that global setup happens before any handle exists. Its handle
 * writes the body into the caller's string through AppendBody, capped at kMaxBodyBytes.
 * PerformTransfer runs PerformWatched inside platform::RunBlockingCall, which drives the handle on
 * a multi handle of its own and registers a waker so that cancellation interrupts its wait.
 * UseSharedCookieStore attaches the one share object, whose cookie data all attached handles read
 * and write under its locks.
 */
#include "net/curl_session.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "net/constants.h"
#include "net/monotonic_clock.h"
#include "platform/blocking_call.h"

namespace net {
namespace {

// curl wants its global state set up once, before any handle exists, and its shared data
// guarded by locks the application provides, one per kind of data.
class CurlProcessState {
 public:
  CurlProcessState() {
    curl_global_init(CURL_GLOBAL_ALL);
    share_ = curl_share_init();
    if (share_ != nullptr) {
      curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlProcessState::Lock);
      curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlProcessState::Unlock);
      curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
      // Only cookie data is shared; each handle keeps its own connections and DNS data.
      curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
  }
  ~CurlProcessState() {
    if (share_ != nullptr) curl_share_cleanup(share_);
    curl_global_cleanup();
  }
  CurlProcessState(const CurlProcessState&) = delete;
  CurlProcessState& operator=(const CurlProcessState&) = delete;

  CURLSH* share() const { return share_; }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CurlProcessState*>(self)->MutexFor(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlProcessState*>(self)->MutexFor(data).unlock();
  }
  std::mutex& MutexFor(curl_lock_data data) {
    const auto index = static_cast<std::size_t>(data);
    // The array has one mutex per lock kind below CURL_LOCK_DATA_LAST; any other value falls back
    // to the first mutex rather than indexing out of range.
    return mutexes_[index < mutexes_.size() ? index : 0];
  }

  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

CurlProcessState& ProcessState() {
  // A function-local static is built on the first call, once, even across threads, and is torn
  // down at program exit.
  static CurlProcessState state;
  return state;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
  auto& body = *static_cast<std::string*>(target);
  // Returning less than was given ends the transfer as failed.
  if (size * count > kMaxBodyBytes - body.size()) return 0;
  body.append(data, size * count);
  return size * count;
}

struct MultiHandleDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiHandleDeleter>;

// The longest the transfer sleeps between two looks at its progress and its cancellation.
constexpr long kLongestPollMs = 1000;

// Every byte the transfer has received or sent so far, headers included.
curl_off_t BytesMoved(CURL* handle) {
  curl_off_t received = 0;
  curl_off_t sent = 0;
  long headers = 0;
  curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &sent);
  curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &headers);
  return received + sent + headers;
}

CURLcode FinishedCode(CURLM* multi) {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) return message->data.result;
  }
  // A stopped transfer without a done message counts as a receive failure.
  return CURLE_RECV_ERROR;
}

// The transfer on a multi handle of its own, which another thread can wake from its wait.
TransferEnd PerformWatched(CURL* handle, long stallTimeoutMs,
                           platform::CallCancellation& cancellation) {
  MultiHandle multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
    // A transfer that never started counts as a failure, not a cancellation.
    return {CURLE_FAILED_INIT, false};
  }
  CURLM* m = multi.get();
  // curl_multi_wakeup interrupts curl_multi_poll from the cancelling thread, so a cancel does not
  // wait out the poll.
  cancellation.SetWaker([m] { curl_multi_wakeup(m); });
  TransferEnd end;
  curl_off_t moved = -1;
  long long lastMoveMs = MonotonicMilliseconds();
  while (true) {
    int running = 0;
    if (curl_multi_perform(m, &running) != CURLM_OK) {
      end.code = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0) {
      end.code = FinishedCode(m);
      break;
    }
    // Cancellation is checked only after a perform that left the transfer running, so a transfer
    // that just finished keeps its result.
    if (cancellation.Requested()) {
      end = {CURLE_ABORTED_BY_CALLBACK, true};
      break;
    }
    const long long now = MonotonicMilliseconds();
    if (const curl_off_t movedNow = BytesMoved(handle); movedNow != moved) {
      moved = movedNow;
      lastMoveMs = now;
    }
    const long long silentMs = now - lastMoveMs;
    if (silentMs >= stallTimeoutMs) {
      end.code = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // The poll never sleeps past the stall deadline: after 19500 ms of silence with a 20000 ms
    // limit, it waits min(1000, 500) = 500 ms.
    const long long pollMs = std::min<long long>(kLongestPollMs, stallTimeoutMs - silentMs);
    curl_multi_poll(m, nullptr, 0, static_cast<int>(pollMs), nullptr);
  }
  // The waker is cleared before the multi handle is destroyed at return, so a late cancel cannot
  // wake a freed handle.
  cancellation.SetWaker({});
  // The easy handle leaves the multi handle before its deleter runs curl_multi_cleanup; the caller
  // still owns and frees it.
  curl_multi_remove_handle(m, handle);
  return end;
}

}  // namespace

TransferEnd PerformTransfer(CURL* handle, long stallTimeoutMs) {
  TransferEnd end;
  platform::RunBlockingCall([&](platform::CallCancellation& cancellation) {
    end = PerformWatched(handle, stallTimeoutMs, cancellation);
  });
  return end;
}

TransferOutcome OutcomeOf(const TransferEnd& end) {
  // Cancellation wins whatever code the transport reported.
  if (end.cancelled) return TransferOutcome::kCancelled;
  return end.code == CURLE_OK ? TransferOutcome::kAnswered : TransferOutcome::kNoAnswer;
}

EasyHandle NewTransfer(const TransferLimits& limits, std::string& body) {
  // Called only for its side effect: the global setup must come before curl_easy_init.
  ProcessState();
  EasyHandle handle(curl_easy_init());
  if (!handle) return handle;
  CURL* h = handle.get();
  // Keeps libcurl from using signals for its timeouts, which matters when transfers run off the
  // main thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Direct until the caller names a proxy, its own or the desktop's (UseDesktopProxy).
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  // This rejects a declared oversized body up front; AppendBody catches bodies whose size was not
  // declared.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.transferTimeoutMs);
  // Both lists keep redirects as well as the first request to http and https.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  return handle;
}

void UseSharedCookieStore(CURL* handle) {
  CURLSH* share = ProcessState().share();
  if (share != nullptr) curl_easy_setopt(handle, CURLOPT_SHARE, share);
  // An empty file name switches the cookie engine on without reading any file.
  curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
}

void ClearSharedCookies() {
  std::string ignored;
  // The handle only reaches the shared store: COOKIELIST "ALL" clears it at once, no transfer is
  // performed, and ignored never receives a byte.
  EasyHandle handle = NewTransfer({kConnectTimeoutMs, kTransferTimeoutMs}, ignored);
  if (!handle) return;
  UseSharedCookieStore(handle.get());
  curl_easy_setopt(handle.get(), CURLOPT_COOKIELIST, "ALL");
}

}  // namespace net

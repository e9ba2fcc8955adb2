#include "update/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "net/desktop_proxy.h"
#include "update/update_texts.h"

namespace update {
namespace {

constexpr long kHttpOk = 200;
constexpr long kMaxRedirects = 10;
// The socket is read in larger pieces than the file is written in, as the curl tool reads it.
constexpr std::size_t kReceiveBufferBytes = 10 * kDownloadChunkBytes;
// How long one wait for network activity may last before the cancel flag is looked at again.
constexpr int kCancelPollMs = 50;

// The request presents itself as the browser the download host expects. The encodings it
// admits are set apart, since the transfer library decodes what it announces itself.
constexpr const char* kRequestHeaders[] = {
    "Accept: */*",
    "Accept-Language: zh-cn",
    "User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)",
    // No cache between here and the host may answer with an old program.
    "Pragma: no-cache",
    "Cache-Control: no-cache",
};
constexpr char kAcceptedEncodings[] = "gzip, deflate";

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void InitialiseLibraryOnce() {
  // The library counts its initialisations; this one lasts as long as the process.
  static const bool initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  (void)initialised;
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// What the transfer's callbacks share.
struct Transfer {
  CURL* handle = nullptr;
  int fd = -1;
  const DownloadProgress* progress = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::int64_t startMs = 0;
  std::int64_t total = 0;
  std::int64_t received = 0;
  bool answerChecked = false;
  bool answerRefused = false;
  bool writeFailed = false;
  bool encoded = false;
  // When a byte last came, headers included.
  std::int64_t lastByteMs = 0;
  curl_off_t lastDownloaded = 0;

  // The first body bytes tell whether the answer is one to keep, and what its length is.
  bool AcceptAnswer() {
    if (answerChecked) return !answerRefused;
    answerChecked = true;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answerRefused = status != kHttpOk;
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // A compressed body's length is not the length of what is written.
    total = length > 0 && !encoded ? static_cast<std::int64_t>(length) : 0;
    return !answerRefused;
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  transfer.lastByteMs = NowMs();
  if (transfer.cancel->load() || !transfer.AcceptAnswer()) return 0;
  for (std::size_t done = 0; done < bytes;) {
    const std::size_t piece = std::min(kDownloadChunkBytes, bytes - done);
    if (!WriteAll(transfer.fd, data + done, piece)) {
      transfer.writeFailed = true;
      return 0;
    }
    done += piece;
    transfer.received += static_cast<std::int64_t>(piece);
    if (*transfer.progress) {
      (*transfer.progress)(transfer.total, transfer.received, NowMs() - transfer.startMs);
    }
  }
  return bytes;
}

bool HeaderNamed(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char a = static_cast<char>(line[i] | 0x20);
    const char b = static_cast<char>(name[i] | 0x20);
    if (a != b) return false;
  }
  return true;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  transfer.lastByteMs = NowMs();
  const std::string_view line(data, size * count);
  // A redirect's headers come first; only the last answer's encoding counts.
  if (line.rfind("HTTP/", 0) == 0) transfer.encoded = false;
  if (HeaderNamed(line, "Content-Encoding")) {
    std::string_view value = line.substr(line.find(':') + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
      value.remove_suffix(1);
    transfer.encoded = !value.empty() && value != "identity";
  }
  return size * count;
}

// Compressed bytes that have not yet become output count as activity too.
int OnTick(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(context);
  if (downloaded != transfer.lastDownloaded) {
    transfer.lastDownloaded = downloaded;
    transfer.lastByteMs = NowMs();
  }
  return transfer.cancel->load() ? 1 : 0;
}

void SetOptions(CURL* h, const std::string& target, curl_slist* headers, Transfer& transfer,
                long connectTimeoutMs) {
  curl_easy_setopt(h, CURLOPT_URL, target.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  net::UseDesktopProxy(h, target);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, kAcceptedEncodings);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(kReceiveBufferBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnTick);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
}

// Runs the transfer, looking at the cancel flag and the time since the last byte between
// short waits. The transfer library's own speed limit averages over several seconds, so a
// stall is measured here.
CURLcode Perform(CURLM* multi, CURL* easy, Transfer& transfer, long stallMs, bool& cancelled) {
  curl_multi_add_handle(multi, easy);
  CURLcode result = CURLE_OK;
  int running = 1;
  while (running > 0) {
    if (transfer.cancel->load()) {
      cancelled = true;
      break;
    }
    if (NowMs() - transfer.lastByteMs > stallMs) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running > 0 && curl_multi_poll(multi, nullptr, 0, kCancelPollMs, nullptr) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy && result == CURLE_OK) {
      result = message->data.result;
    }
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

}  // namespace

std::string_view DownloadMessage(DownloadError error) {
  switch (error) {
    case DownloadError::kInternet:
      return kInternetError;
    case DownloadError::kCannotOpenUrl:
      return kCannotOpenUrl;
    case DownloadError::kCannotOpenLocalFile:
      return kCannotOpenLocalFile;
    case DownloadError::kRead:
      return kReadError;
    case DownloadError::kNone:
    case DownloadError::kCancelled:
      break;
  }
  return {};
}

DownloadError DownloadToFile(std::string_view url, const std::filesystem::path& file,
                             const DownloadProgress& progress, const std::atomic<bool>& cancel,
                             const DownloadLimits& limits) {
  InitialiseLibraryOnce();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const char* line : kRequestHeaders) {
    curl_slist* longer = curl_slist_append(headers.get(), line);
    if (longer == nullptr) return DownloadError::kInternet;
    headers.release();
    headers.reset(longer);
  }
  if (!easy || !multi) return DownloadError::kInternet;
  if (url.empty()) return DownloadError::kCannotOpenUrl;

  // Other processes may read the file while it grows; it is the user's own.
  FileDescriptor fd(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return DownloadError::kCannotOpenLocalFile;

  Transfer transfer;
  transfer.handle = easy.get();
  transfer.fd = fd.get();
  transfer.progress = &progress;
  transfer.cancel = &cancel;
  const std::string target(url);
  SetOptions(easy.get(), target, headers.get(), transfer, limits.connectTimeoutMs);
  transfer.startMs = NowMs();
  transfer.lastByteMs = transfer.startMs;
  bool cancelled = false;
  const CURLcode result = Perform(multi.get(), easy.get(), transfer, limits.stallMs, cancelled);
  const bool closed = fd.Close();

  if (cancelled || cancel.load()) return DownloadError::kCancelled;
  if (transfer.writeFailed || !closed) return DownloadError::kCannotOpenLocalFile;
  long status = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status == 0 || status != kHttpOk) return DownloadError::kCannotOpenUrl;
  if (result != CURLE_OK) return DownloadError::kRead;
  // An answer without a body never reached the body callback.
  if (transfer.received == 0) return DownloadError::kRead;
  curl_off_t length = -1;
  curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (!transfer.encoded && length >= 0 && transfer.received != length) return DownloadError::kRead;
  return DownloadError::kNone;
}

}  // namespace update

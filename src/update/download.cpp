#include "update/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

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

// The request presents itself as the browser the download host expects. The body is decoded
// here rather than by the transfer library, which takes a compressed stream that breaks off
// between two of its blocks for a whole one.
constexpr const char* kRequestHeaders[] = {
    "Accept: */*",
    "Accept-Language: zh-cn",
    "Accept-Encoding: gzip, deflate",
    "User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)",
    // No cache between here and the host may answer with an old program.
    "Pragma: no-cache",
    "Cache-Control: no-cache",
};
// zlib reads the gzip and the zlib wrapper alike ("deflate" is the zlib one) with these bits.
constexpr int kInflateAnyWrapperBits = 15 + 32;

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

// How the last answer says its body is coded and where it ends.
enum class Coding { kIdentity, kCompressed, kUnknown };

Coding CodingNamed(std::string_view value) {
  if (value.empty() || value == "identity") return Coding::kIdentity;
  if (value == "gzip" || value == "x-gzip" || value == "deflate") return Coding::kCompressed;
  return Coding::kUnknown;
}

// Decodes a gzip or zlib body, piece by piece, and knows whether the stream reached its end.
class Inflater {
 public:
  Inflater() = default;
  ~Inflater() {
    if (started_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Feeds `size` bytes and hands every decoded piece to `write`; false on a broken stream or a
  // piece `write` refused.
  template <typename Write>
  bool Feed(const char* data, std::size_t size, Write&& write) {
    if (!started_) {
      if (inflateInit2(&stream_, kInflateAnyWrapperBits) != Z_OK) return false;
      started_ = true;
    }
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(size);
    char out[kDownloadChunkBytes];
    while (stream_.avail_in > 0) {
      // A gzip file may hold several members one after the other.
      if (ended_) {
        if (inflateReset(&stream_) != Z_OK) return false;
        ended_ = false;
      }
      stream_.next_out = reinterpret_cast<Bytef*>(out);
      stream_.avail_out = sizeof out;
      const int result = inflate(&stream_, Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
      const std::size_t produced = sizeof out - stream_.avail_out;
      if (produced > 0 && !write(out, produced)) return false;
      if (result == Z_STREAM_END) ended_ = true;
      // No progress with input left: zlib wants more than there is, which a later piece brings.
      if (result == Z_BUF_ERROR && produced == 0) break;
    }
    return true;
  }

  // Whether the stream came to its own end (Z_STREAM_END) with nothing after it.
  bool Ended() const { return ended_; }

 private:
  z_stream stream_{};
  bool started_ = false;
  bool ended_ = false;
};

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
  // Of the last answer, redirects aside.
  Coding coding = Coding::kIdentity;
  bool chunked = false;
  Inflater inflater;
  // When a byte last came, headers included.
  std::int64_t lastByteMs = 0;
  curl_off_t lastDownloaded = 0;

  // The first body bytes tell whether the answer is one to keep, and what its length is.
  bool AcceptAnswer() {
    if (answerChecked) return !answerRefused;
    answerChecked = true;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answerRefused = status != kHttpOk || coding == Coding::kUnknown;
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // A compressed body's length is not the length of what is written.
    total = length > 0 && coding == Coding::kIdentity ? static_cast<std::int64_t>(length) : 0;
    return !answerRefused;
  }

  // Appends decoded bytes to the file in pieces, reporting each.
  bool Write(const char* data, std::size_t bytes) {
    for (std::size_t done = 0; done < bytes;) {
      const std::size_t piece = std::min(kDownloadChunkBytes, bytes - done);
      if (!WriteAll(fd, data + done, piece)) {
        writeFailed = true;
        return false;
      }
      done += piece;
      received += static_cast<std::int64_t>(piece);
      if (*progress) (*progress)(total, received, NowMs() - startMs);
    }
    return true;
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  transfer.lastByteMs = NowMs();
  if (transfer.cancel->load() || !transfer.AcceptAnswer()) return 0;
  if (transfer.coding == Coding::kIdentity) return transfer.Write(data, bytes) ? bytes : 0;
  // A broken stream ends the transfer as a failed read.
  const bool fed = transfer.inflater.Feed(
      data, bytes, [&](const char* out, std::size_t n) { return transfer.Write(out, n); });
  return fed ? bytes : 0;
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

// The header's value without the blanks around it, in lower case.
std::string HeaderValue(std::string_view line) {
  std::string_view value = line.substr(line.find(':') + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' ||
                            value.back() == '\t'))
    value.remove_suffix(1);
  std::string lower(value);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  transfer.lastByteMs = NowMs();
  const std::string_view line(data, size * count);
  // A redirect's headers come first; only the last answer's count.
  if (line.rfind("HTTP/", 0) == 0) {
    transfer.coding = Coding::kIdentity;
    transfer.chunked = false;
  }
  if (HeaderNamed(line, "Content-Encoding")) transfer.coding = CodingNamed(HeaderValue(line));
  // The transfer library takes the chunks apart and fails a body whose last chunk is missing.
  if (HeaderNamed(line, "Transfer-Encoding")) {
    const std::string value = HeaderValue(line);
    transfer.chunked = value.size() >= 7 && value.compare(value.size() - 7, 7, "chunked") == 0;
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
  // The body comes as sent and is decoded here.
  curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  // One way of framing a body to check: a length, or chunks up to the last one.
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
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
  // A body that only ends with the connection cannot be told from one cut short.
  if (length < 0 && !transfer.chunked) return DownloadError::kRead;
  if (transfer.coding == Coding::kIdentity && length >= 0 && transfer.received != length)
    return DownloadError::kRead;
  if (transfer.coding == Coding::kCompressed && !transfer.inflater.Ended())
    return DownloadError::kRead;
  return DownloadError::kNone;
}

}  // namespace update

// The download against servers on 127.0.0.1 that answer as the test scripts: whole bodies,
// errors, bodies cut short or stalled, and compressed ones.
#include "update/download.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/raw_http_server.h"

namespace update {
namespace {

using testing_support::HttpResponse;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

// Each test gets a fresh temporary directory holding the target file. Download records every
// progress call, so tests can check the totals and how the received count grows.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the six X's in place, which is why the pattern is kept in a mutable string
    // that is then turned into the directory path.
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-update-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    file_ = directory_ / "gx.tmp";
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::filesystem::remove_all(directory_, ignored);
  }

  // One progress call. The tests below expect total to be 0 for chunked and compressed bodies, and
  // the full size when a plain body's length is announced.
  struct Call {
    std::int64_t total;
    std::int64_t received;
  };

  DownloadError Download(const std::string& url, DownloadLimits limits = {}) {
    // Cleared on each call, so a test that downloads several times in a loop sees only the last
    // transfer's calls.
    calls_.clear();
    return DownloadToFile(
        url, file_,
        [this](std::int64_t total, std::int64_t received, std::int64_t elapsedMs) {
          // Only the sign of the elapsed time is checked, because its value depends on timing.
          EXPECT_GE(elapsedMs, 0);
          calls_.push_back({total, received});
        },
        cancel_, limits);
  }

  std::string FileBytes() const {
    std::ifstream in(file_, std::ios::binary);
    // If the file is missing, the stream fails and this yields an empty string, which the failure
    // cases compare against.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path directory_;
  std::filesystem::path file_;
  std::atomic<bool> cancel_{false};
  std::vector<Call> calls_;
};

// The fixed seed makes every body the same from run to run. Random bytes barely compress, unlike
// the runs of 'q' some tests append.
std::string RandomBytes(std::size_t size, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random());
  return bytes;
}

// `windowBits` 31 gives the gzip format, 15 the zlib format of "deflate".
std::string Compressed(const std::string& bytes, int windowBits) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // The output is sized from deflateBound plus some slack, so a single deflate call with Z_FINISH
  // can write the whole stream. The string is then trimmed to total_out.
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The server sends the same raw bytes to every request, so a case can script a malformed head or a
// truncated body exactly.
RawHttpServer Serving(std::string response) {
  return RawHttpServer(
      [response](const RecordedRequest&) -> std::optional<std::string> { return response; });
}

TEST_F(DownloadTest, AWholeBodyArrivesInPiecesWithTheRequestHeaders) {
  const std::string body = RandomBytes(100'000);
  RawHttpServer server = Serving(HttpResponse("HTTP/1.1 200 OK", "", body));
  ASSERT_EQ(Download(server.Url("/qinghe")), DownloadError::kNone);
  EXPECT_EQ(FileBytes(), body);

  ASSERT_FALSE(calls_.empty());
  std::int64_t before = 0;
  for (const Call& call : calls_) {
    // With a plain body of known length, every call reports the full size as total. The loop
    // checks that received only grows, by at most kDownloadChunkBytes per step, and ends at the
    // body size.
    EXPECT_EQ(call.total, static_cast<std::int64_t>(body.size()));
    EXPECT_GT(call.received, before);
    EXPECT_LE(call.received - before, static_cast<std::int64_t>(kDownloadChunkBytes));
    before = call.received;
  }
  EXPECT_EQ(before, static_cast<std::int64_t>(body.size()));

  // Exactly one request was made, with the fixed header set the download always sends.
  ASSERT_EQ(server.Requests().size(), 1u);
  const RecordedRequest request = server.Requests()[0];
  EXPECT_EQ(request.RequestLine(), "GET /qinghe HTTP/1.1");
  EXPECT_EQ(request.HeaderLines("Accept"), std::vector<std::string>{"Accept: */*"});
  EXPECT_EQ(request.HeaderLines("Accept-Language"),
            std::vector<std::string>{"Accept-Language: zh-cn"});
  EXPECT_EQ(request.HeaderLines("Accept-Encoding"),
            std::vector<std::string>{"Accept-Encoding: gzip, deflate"});
  EXPECT_EQ(request.HeaderLines("User-Agent"),
            std::vector<std::string>{"User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT "
                                     "5.0; MyIE2; .NET CLR 1.1.4322)"});
  EXPECT_EQ(request.HeaderLines("Pragma"), std::vector<std::string>{"Pragma: no-cache"});
}

// A body that only ends with the connection cannot be told from one cut short: whole or cut,
// plain or compressed, it never counts.
TEST_F(DownloadTest, ABodyThatOnlyEndsWithTheConnectionIsNeverWhole) {
  // The random prefix plus a long run of 'q' makes the gzip form much shorter than the body, so
  // halving it really cuts the stream.
  const std::string body = RandomBytes(30'000) + std::string(100'000, 'q');
  const std::string packed = Compressed(body, 31);
  const std::string closeHeaders = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  // Every case ends its body only by closing the connection. Even the complete plain body, the
  // complete gzip body and the HTTP/1.0 answer must give kRead.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"whole", closeHeaders + "\r\n" + body},
      {"cut at half", closeHeaders + "\r\n" + body.substr(0, body.size() / 2)},
      {"gzip whole", closeHeaders + "Content-Encoding: gzip\r\n\r\n" + packed},
      {"gzip cut at half",
       closeHeaders + "Content-Encoding: gzip\r\n\r\n" + packed.substr(0, packed.size() / 2)},
      {"HTTP/1.0", "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + body},
  };
  for (const auto& [name, response] : cases) {
    RawHttpServer server = Serving(response);
    EXPECT_EQ(Download(server.Url("/")), DownloadError::kRead) << name;
  }
}

TEST_F(DownloadTest, AChunkedBodyUpToItsLastChunkIsWhole) {
  const std::string body = RandomBytes(30'000);
  std::string chunks;
  // The body is sent in 7000-byte chunks. For 30,000 bytes that gives four chunks of 7000 (hex
  // 1b58) and a last one of 2000 (hex 7d0).
  for (std::size_t at = 0; at < body.size(); at += 7000) {
    const std::string piece = body.substr(at, 7000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", piece.size());
    chunks += std::string(size) + "\r\n" + piece + "\r\n";
  }
  const std::string head =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  RawHttpServer whole = Serving(head + chunks + "0\r\n\r\n");
  ASSERT_EQ(Download(whole.Url("/")), DownloadError::kNone);
  EXPECT_EQ(FileBytes(), body);
  ASSERT_FALSE(calls_.empty());
  // No length is announced for a chunked body, so total stays 0 while received reaches the full
  // size.
  EXPECT_EQ(calls_.back().total, 0);
  EXPECT_EQ(calls_.back().received, static_cast<std::int64_t>(body.size()));

  // Cut between two chunks, the body looks whole but for its last chunk.
  RawHttpServer cut = Serving(head + chunks);
  // Without the terminating zero-size chunk the download fails, even though the file already holds
  // every byte of the body.
  EXPECT_EQ(Download(cut.Url("/")), DownloadError::kRead);
  EXPECT_EQ(FileBytes(), body);
}

// The transfer library takes a compressed stream that breaks off between two of its blocks for
// a whole one; the download decodes it itself and asks for the stream's own end.
TEST_F(DownloadTest, ACompressedStreamThatStopsBeforeItsEndIsRefused) {
  const std::string body = RandomBytes(20'000) + std::string(200'000, 'q') + RandomBytes(20'000, 9);
  const std::string gzip = Compressed(body, 31);
  const std::string zlib = Compressed(body, 15);
  // The helper sends the bytes as one chunk followed by the terminating zero chunk. The transfer
  // framing is then complete, and only the compressed stream itself is short.
  const auto chunked = [](const std::string& encoding, const std::string& bytes) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx", bytes.size());
    return "HTTP/1.1 200 OK\r\nContent-Encoding: " + encoding +
           "\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + bytes + "\r\n0\r\n\r\n";
  };
  // In each case the framing is complete: the declared length matches, or the chunks are closed.
  // Only the decoder can notice the fault: half a stream, a gzip stream missing the 4-byte length
  // field of its trailer, bytes after the stream's end, or an encoding that was never offered in
  // Accept-Encoding.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"gzip, half with its length", HttpResponse("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n",
                                                  gzip.substr(0, gzip.size() / 2))},
      {"gzip, all but the last bytes with their length",
       HttpResponse("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n",
                    gzip.substr(0, gzip.size() - 4))},
      {"deflate, half with its length",
       HttpResponse("HTTP/1.1 200 OK", "Content-Encoding: deflate\r\n",
                    zlib.substr(0, zlib.size() / 2))},
      {"gzip, half in whole chunks", chunked("gzip", gzip.substr(0, gzip.size() / 2))},
      {"gzip followed by other bytes",
       HttpResponse("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n", gzip + "trailing bytes")},
      {"an encoding that was not asked for",
       HttpResponse("HTTP/1.1 200 OK", "Content-Encoding: br\r\n", gzip)},
  };
  for (const auto& [name, response] : cases) {
    RawHttpServer server = Serving(response);
    EXPECT_EQ(Download(server.Url("/")), DownloadError::kRead) << name;
  }
}

TEST_F(DownloadTest, ARedirectIsFollowedToTheFile) {
  const std::string body = RandomBytes(5000);
  RawHttpServer server([&](const RecordedRequest& request) -> std::optional<std::string> {
    // The trailing space in the match limits the redirect to exactly the path /moved. The Location
    // is relative and must be resolved against the same server.
    if (request.RequestLine().starts_with("GET /moved ")) {
      return HttpResponse("HTTP/1.1 302 Found", "Location: /file\r\n", "moved here");
    }
    return HttpResponse("HTTP/1.1 200 OK", "", body);
  });
  ASSERT_EQ(Download(server.Url("/moved")), DownloadError::kNone);
  // The file matches the target's body, so the redirect's own body "moved here" was not kept.
  EXPECT_EQ(FileBytes(), body);
}

TEST_F(DownloadTest, CompressedBodiesAreStoredDecoded) {
  const std::string body = RandomBytes(20'000) + std::string(200'000, 'q');
  // A gzip file may hold several members one after the other.
  const std::string twoMembers =
      Compressed(body.substr(0, 70'000), 31) + Compressed(body.substr(70'000), 31);
  for (const auto& [encoding, packed] :
       std::vector<std::pair<std::string, std::string>>{{"gzip", Compressed(body, 31)},
                                                        {"deflate", Compressed(body, 15)},
                                                        {"x-gzip", twoMembers}}) {
    // This guards that compression really shrank the body; otherwise storing the raw bytes could
    // not be told apart from decoding them.
    ASSERT_LT(packed.size(), body.size());
    RawHttpServer server =
        Serving(HttpResponse("HTTP/1.1 200 OK", "Content-Encoding: " + encoding + "\r\n", packed));
    ASSERT_EQ(Download(server.Url("/")), DownloadError::kNone) << encoding;
    EXPECT_EQ(FileBytes(), body) << encoding;
    ASSERT_FALSE(calls_.empty());
    // The announced length is that of the compressed body, not of the file.
    EXPECT_EQ(calls_.back().total, 0) << encoding;
    EXPECT_EQ(calls_.back().received, static_cast<std::int64_t>(body.size())) << encoding;
  }
}

// Each failure case holds the expected error and the exact bytes the file must hold afterwards.
// The loop also expects the file to exist in every case.
struct FailureCase {
  std::string name;
  std::string response;
  DownloadError expected;
  std::string fileAfter;
};

// A 200 with an empty body is still a read error. A 404 or 500 gives kCannotOpenUrl, and the error
// page is not written to the file. The truncated cases keep the 500 bytes received: "3e8"
// announces a 1000-byte chunk, but only 500 bytes follow.
TEST_F(DownloadTest, OnlyAWhole200AnswerCounts) {
  const std::string part = RandomBytes(500);
  const std::vector<FailureCase> cases = {
      {"no body", HttpResponse("HTTP/1.1 200 OK", "", ""), DownloadError::kRead, ""},
      {"not found", HttpResponse("HTTP/1.1 404 Not Found", "", "<html>no such file</html>"),
       DownloadError::kCannotOpenUrl, ""},
      {"server error", HttpResponse("HTTP/1.1 500 Oops", "", "<html>busy</html>"),
       DownloadError::kCannotOpenUrl, ""},
      {"cut short of its length",
       "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + part,
       DownloadError::kRead, part},
      {"chunks cut short",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n3e8\r\n" + part,
       DownloadError::kRead, part},
      {"a broken compressed body",
       HttpResponse("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n", "this is not gzip at all"),
       DownloadError::kRead, ""},
  };
  for (const FailureCase& c : cases) {
    RawHttpServer server = Serving(c.response);
    EXPECT_EQ(Download(server.Url("/")), c.expected) << c.name;
    // The file exists even after an error status, so it is created before the answer is judged.
    EXPECT_TRUE(std::filesystem::exists(file_)) << c.name;
    EXPECT_EQ(FileBytes(), c.fileAfter) << c.name;
  }
}

TEST_F(DownloadTest, AStalledBodyEndsAfterTheStallTime) {
  const std::string part = RandomBytes(3000);
  // The connection stays open and no further byte comes.
  RawHttpServer server = Serving("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + part);
  DownloadLimits limits;
  // With no new byte for 300 ms, the transfer ends as kRead, and the 3000 bytes already received
  // stay in the file.
  limits.stallMs = 300;
  EXPECT_EQ(Download(server.Url("/"), limits), DownloadError::kRead);
  EXPECT_EQ(FileBytes(), part);
}

TEST_F(DownloadTest, NoAnswerMeansTheAddressCannotBeOpened) {
  RawHttpServer silent([](const RecordedRequest&) { return std::optional<std::string>(); });
  DownloadLimits limits;
  limits.stallMs = 300;
  // When no answer arrives within the stall time, the result is kCannotOpenUrl rather than kRead.
  EXPECT_EQ(Download(silent.Url("/"), limits), DownloadError::kCannotOpenUrl);
  // A port with no listener, an empty address and a non-HTTP scheme all map to the same
  // kCannotOpenUrl.
  EXPECT_EQ(Download("http://127.0.0.1:" + std::to_string(testing_support::UnusedPort()) + "/"),
            DownloadError::kCannotOpenUrl);
  EXPECT_EQ(Download(""), DownloadError::kCannotOpenUrl);
  EXPECT_EQ(Download("ftp://127.0.0.1/qinghe"), DownloadError::kCannotOpenUrl);
}

TEST_F(DownloadTest, AFileThatCannotBeCreatedIsReported) {
  RawHttpServer server = Serving(HttpResponse("HTTP/1.1 200 OK", "", "x"));
  // The parent directory "missing" does not exist, so the file cannot be created. The server
  // recording no request shows the file is opened before any connection is made.
  file_ = directory_ / "missing" / "gx.tmp";
  EXPECT_EQ(Download(server.Url("/")), DownloadError::kCannotOpenLocalFile);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DownloadTest, CancellingEndsAStalledTransferAtOnce) {
  // The answer announces 100,000 bytes but sends only four and keeps the connection open. With the
  // default limits, only the cancel flag can end the transfer soon.
  RawHttpServer server = Serving("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npart");
  std::thread canceller([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The flag is set from another thread after 200 ms, which is why cancel_ is atomic.
    cancel_ = true;
  });
  const auto start = std::chrono::steady_clock::now();
  // The stall time is far longer than the test may wait.
  EXPECT_EQ(Download(server.Url("/")), DownloadError::kCancelled);
  canceller.join();
  // Ten seconds is only a loose bound, proving the cancel was noticed without waiting for the
  // stall time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// kNone and kCancelled both map to an empty message, so neither a success nor a cancel shows any
// error text.
TEST(DownloadMessageTest, NamesEachFailure) {
  EXPECT_EQ(DownloadMessage(DownloadError::kInternet), "Internet连接错误!");
  EXPECT_EQ(DownloadMessage(DownloadError::kCannotOpenUrl), "不能打开该URL!");
  EXPECT_EQ(DownloadMessage(DownloadError::kCannotOpenLocalFile), "不能打开本地的文件!");
  EXPECT_EQ(DownloadMessage(DownloadError::kRead), "读文件出错!");
  EXPECT_EQ(DownloadMessage(DownloadError::kNone), "");
  EXPECT_EQ(DownloadMessage(DownloadError::kCancelled), "");
}

}  // namespace
}  // namespace update

// The update download follows the desktop's proxy like every other transfer.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "net/raw_http_server.h"
#include "update/download.h"

namespace {

using testing_support::HttpResponse;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

TEST(DownloadProxyTest, TheNewProgramComesThroughTheDesktopsProxy) {
  // The proxy answers every request with a body that echoes the request line it received, so the
  // downloaded file shows exactly which line reached it.
  RawHttpServer proxy([](const RecordedRequest& request) -> std::optional<std::string> {
    return HttpResponse("HTTP/1.1 200 OK", "", "program via " + request.RequestLine());
  });
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                     ("download-proxy-" + std::to_string(::getpid()));
  ::setenv("HTTP_PROXY", proxy.Url().c_str(), 1);
  const std::atomic<bool> cancel{false};
  const update::DownloadError error = update::DownloadToFile(
      "http://update.example/qinghe-1.5", file, [](std::int64_t, std::int64_t, std::int64_t) {},
      cancel);
  ::unsetenv("HTTP_PROXY");
  EXPECT_EQ(error, update::DownloadError::kNone);
  std::ifstream in(file, std::ios::binary);
  // A request sent through a proxy carries the absolute address instead of a bare path, so this
  // expected line proves the transfer went through the proxy.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "program via GET http://update.example/qinghe-1.5 HTTP/1.1");
  std::filesystem::remove(file);
}

}  // namespace

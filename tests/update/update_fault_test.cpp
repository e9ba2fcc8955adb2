// The update check (announcement and download page) and the update download against every
// fault of the fault server: the check starts no update it cannot carry out, and the download
// reports its failure and leaves the running program as it was. Only whole answers reach the
// program's directory: the ten-megabyte program, and the program sent compressed, which the
// download asks for.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "net/curl_session.h"
#include "net/page_fetch.h"
#include "net/raw_http_server.h"
#include "support/fault_server.h"
#include "text/codepage.h"
#include "update/ended_process.h"
#include "update/update_check.h"
#include "update/update_worker.h"

namespace update {
namespace {

using testing_support::Fault;
using testing_support::FaultServer;
using testing_support::kFaultGraceMs;
using testing_support::kFaultTimeLimitMs;

// The blog's announcement in UTF-8, its download page at `pageAddress`.
std::string Announcement(const std::string& pageAddress) {
  return text::GbkToUtf8(
      "<p>最新版本：1.5</p><p>更新历史：</p><p>一</p><p>更新历史结束</p>"
      "<p>新版本下载地址：<a href=\"" +
      pageAddress + "\" target=\"_blank\">下载</a></p><p>新版本文件名：qinghe</p>");
}

const std::string kDownloadPage = R"(var d = "{\"dlink\":\"http:\\/\\/files\\/q\"}";)";

std::string Describe(const UpdateDecision& decision) {
  if (std::holds_alternative<NoUpdate>(decision)) return "none";
  if (const auto* manual = std::get_if<ManualUpdate>(&decision)) return "manual " + manual->version;
  const auto& order = std::get<UpdateOrder>(decision);
  return "order [" + order.downloadAddress + "] " + order.fileName + " " + order.history;
}

TEST(UpdateFaultTest, AnnouncementPage) {
  // The announcement's download page is where nothing listens.
  const std::string deadPage =
      "http://127.0.0.1:" + std::to_string(testing_support::UnusedPort()) + "/share";
  for (const Fault fault : testing_support::AllFaults()) {
    SCOPED_TRACE(testing_support::FaultName(fault));
    net::ClearSharedCookies();
    FaultServer server(fault, Announcement(deadPage));
    net::CurlPageFetch fetch(kFaultTimeLimitMs);
    std::string decision;
    const long long took = testing_support::MillisecondsOf(
        [&] { decision = Describe(CheckForUpdate(fetch, server.Url("/post"), true, "qinghe")); });
    EXPECT_LT(took, 2 * kFaultTimeLimitMs + kFaultGraceMs);
    // The huge page begins with the whole announcement; its download page then fails.
    EXPECT_EQ(decision, fault == Fault::kHugePage ? "order [] qinghe 一" : "none");
  }
}

TEST(UpdateFaultTest, DownloadPage) {
  for (const Fault fault : testing_support::AllFaults()) {
    SCOPED_TRACE(testing_support::FaultName(fault));
    net::ClearSharedCookies();
    FaultServer pages(fault, kDownloadPage);
    const std::string announcement = Announcement(pages.Url("/share"));
    testing_support::RawHttpServer blog([&](const testing_support::RecordedRequest&) {
      return testing_support::HttpResponse("HTTP/1.1 200 OK", "", announcement);
    });
    net::CurlPageFetch fetch(kFaultTimeLimitMs);
    std::string decision;
    const long long took = testing_support::MillisecondsOf(
        [&] { decision = Describe(CheckForUpdate(fetch, blog.Url("/post"), true, "qinghe")); });
    EXPECT_LT(took, 2 * kFaultTimeLimitMs + kFaultGraceMs);
    EXPECT_EQ(decision, fault == Fault::kHugePage ? "order [http://files/q] qinghe 一"
                                                  : "order [] qinghe 一");
  }
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Events : public UpdateEvents {
 public:
  void ShowProgress(std::int64_t, std::int64_t, std::int64_t) override {}
  void DownloadFinished() override { Add("finished"); }
  void ShowCountdown(const text::Text&) override {}
  void Failed(std::string_view message) override { Add("failed " + std::string(message)); }
  void Replaced() override { Add("replaced"); }
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Add(const std::string& event) {
    std::lock_guard lock(mutex_);
    seen_.push_back(event);
  }
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

TEST(UpdateFaultTest, Download) {
  const std::vector<std::string> replaced = {"finished", "replaced"};
  const std::string cannotOpen = "failed 不能打开该URL!";
  const std::string readError = "failed 读文件出错!";
  const std::map<Fault, std::vector<std::string>> expected = {
      // The status line came before the reset.
      {Fault::kResetInHeaders, {readError}},
      {Fault::kResetMidBody, {readError}},
      {Fault::kStall, {cannotOpen}},
      {Fault::kTrickle, {readError}},
      {Fault::kTruncatedChunked, {readError}},
      {Fault::kLoop301, {cannotOpen}},
      {Fault::kLoop302, {cannotOpen}},
      {Fault::kHugePage, replaced},
      {Fault::kHugeHeaderLine, {readError}},
      {Fault::kNotHttpStatusLine, {cannotOpen}},
      {Fault::kStatusLineNoCode, {cannotOpen}},
      {Fault::kStatusCodeTooLarge, {cannotOpen}},
      {Fault::kUnaskedGzip, replaced},
  };
  ASSERT_EQ(expected.size(), testing_support::AllFaults().size());
  for (const Fault fault : testing_support::AllFaults()) {
    SCOPED_TRACE(testing_support::FaultName(fault));
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-fault-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "program");
    std::filesystem::create_directories(root / "data");
    UpdatePaths paths{root / "data" / "gx.tmp", root / "program" / "qinghe"};
    const std::string oldProgram = "the old program";
    std::ofstream(paths.programFile, std::ios::binary) << oldProgram;
    // The new program answers --version, leaves a mark when it runs and stops before the
    // filler of the huge page.
    const std::string newProgram =
        "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'qinghe 1.5'; exit 0; fi\necho ran > '" +
        (root / "mark").string() + "'\nexit 0\n";

    FaultServer server(fault, newProgram);
    WorkerSettings settings;
    // A trickle of one byte a second counts as stalled.
    settings.limits = {kFaultTimeLimitMs, kFaultTimeLimitMs / 2};
    settings.countdownStepMs = 1;
    settings.processToAwait = EndedProcess();
    Events events;
    UpdateWorker worker({server.Url("/qinghe"), "qinghe", "history"}, paths, events, settings);
    const long long took = testing_support::MillisecondsOf([&] {
      worker.Start();
      worker.Join();
    });
    EXPECT_LT(took, kFaultTimeLimitMs + kFaultGraceMs);
    EXPECT_EQ(events.Seen(), expected.at(fault));
    const bool whole = expected.at(fault) == replaced;
    const std::string program = ReadBytes(paths.programFile);
    if (fault == Fault::kHugePage) {
      EXPECT_TRUE(program == server.HugeBody());
    } else {
      EXPECT_EQ(program, whole ? newProgram : oldProgram);
    }
    // The started program runs on its own; it is given five seconds to leave its mark.
    for (int k = 0; whole && k < 500 && !std::filesystem::exists(root / "mark"); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(std::filesystem::exists(root / "mark"), whole);
    std::vector<std::filesystem::path> inProgramDirectory;
    for (const auto& item : std::filesystem::directory_iterator(root / "program"))
      inProgramDirectory.push_back(item.path());
    EXPECT_EQ(inProgramDirectory, std::vector<std::filesystem::path>{paths.programFile});
    std::filesystem::remove_all(root);
  }
}

}  // namespace
}  // namespace update

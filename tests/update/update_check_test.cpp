// The update check against a scripted page fetch, and against the demo site's announcement
// and file host.
#include "update/update_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/update_pages.h"
#include "net/page_fetch.h"
#include "text/codepage.h"
#include "text/edit.h"
#include "update/announcement.h"
#include "update/download.h"

namespace update {
namespace {

// Serves pages from the map by exact address and returns an empty string for unknown ones. It
// records every address asked for, in order, so tests can see which pages the check fetched.
class FakeFetch : public net::PageFetch {
 public:
  std::string Fetch(std::string_view url) override {
    asked.emplace_back(url);
    auto found = pages.find(std::string(url));
    return found == pages.end() ? std::string() : found->second;
  }
  std::map<std::string, std::string> pages;
  std::vector<std::string> asked;
};

constexpr char kAnnouncement[] = "http://blog/post";
// The first constant is the share address as written in the page's href, with the &amp; entity.
// The second is the decoded form the check is expected to fetch.
constexpr char kShareAsWritten[] = "http://pan/s?uk=1&amp;id=2";
constexpr char kShare[] = "http://pan/s?uk=1&id=2";

// The blog's page in UTF-8, as it is served.
std::string BlogPage(const std::string& version, const std::string& history,
                     const std::string& fileName) {
  // Each value sits after its label in its own paragraph. The history lies between two marker
  // paragraphs, and the link's href keeps the &amp; entity.
  return text::GbkToUtf8("<p>最新版本：" + version + "</p><p>更新历史：</p><p>" + history +
                         "</p><p>更新历史结束</p><p>新版本下载地址：<a href=\"" + kShareAsWritten +
                         "\" target=\"_blank\">下载</a></p><p>新版本文件名：" + fileName + "</p>");
}

FakeFetch Serving(const std::string& announcement) {
  FakeFetch fetch;
  fetch.pages[kAnnouncement] = announcement;
  fetch.pages[kShare] = R"(var d = "{\"dlink\":\"http:\\/\\/files\\/q\\/new\"}";)";
  return fetch;
}

TEST(CheckForUpdateTest, ANewerVersionHandsOverTheDownload) {
  // The history spans two paragraphs, which the check is expected to join with CRLF.
  FakeFetch fetch = Serving(BlogPage("1.5", "一</p><p>二", "qinghe1.5"));
  // The third argument says whether the program's directory can be written, and the last is the
  // running program's name. With true, a newer version yields an UpdateOrder.
  const UpdateDecision decision = CheckForUpdate(fetch, kAnnouncement, true, "qinghe");
  const auto* order = std::get_if<UpdateOrder>(&decision);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->downloadAddress, "http://files/q/new");
  EXPECT_EQ(order->fileName, "qinghe1.5");
  EXPECT_EQ(order->history, "一\r\n二");
  // The entity in the announcement's address is fetched as a plain "&".
  EXPECT_EQ(fetch.asked, (std::vector<std::string>{kAnnouncement, kShare}));
}

// Every case must give NoUpdate: a missing or unparsable page, a version equal to the built-in
// one, an unusable file name, a name that collides with the program's own files, or a page that is
// not UTF-8.
TEST(CheckForUpdateTest, WhatStartsNoUpdate) {
  const std::map<std::string, std::string> cases = {
      {"no page", ""},
      {"no version", "<html>moved</html>"},
      {"the built-in version", BlogPage("1.4修复版", "x", "qinghe")},
      {"a name that leaves the directory", BlogPage("1.5", "x", "../bin/qinghe")},
      {"no name", BlogPage("1.5", "x", "")},
      {"a name with a line break", BlogPage("1.5", "x", "qinghe\n1.5")},
      // The program's own files.
      {"the skin engine", BlogPage("1.5", "x", "SkinH_EL.dll")},
      {"the cleanup script", BlogPage("1.5", "x", " .sh")},
      {"the old program's second name", BlogPage("1.5", "x", "qinghe.old")},
      {"the file the new program waits in", BlogPage("1.5", "x", "qinghe.part")},
      {"a GBK page is not read as UTF-8", text::Utf8ToGbk(BlogPage("1.5", "x", "qinghe"))},
  };
  for (const auto& [name, page] : cases) {
    FakeFetch fetch = Serving(page);
    EXPECT_TRUE(
        std::holds_alternative<NoUpdate>(CheckForUpdate(fetch, kAnnouncement, true, "qinghe")))
        << name;
    // Only the announcement is fetched, so the download page is never requested when there is no
    // update.
    EXPECT_EQ(fetch.asked.size(), 1u) << name;
  }
}

// Names are judged against the running program's name. "qinghe.old" is accepted beside
// "qinghe-1.4" but refused as "qinghe-1.4.old", so the .old and .part names are derived from the
// running name, not fixed.
TEST(CheckForUpdateTest, NamesAreCheckedAgainstTheRunningProgramsName) {
  EXPECT_TRUE(IsInstallableFileName("qinghe", "qinghe"));
  EXPECT_TRUE(IsInstallableFileName("qinghe.old", "qinghe-1.4"));
  EXPECT_TRUE(IsInstallableFileName("青禾 1.5", "qinghe"));
  EXPECT_FALSE(IsInstallableFileName("qinghe-1.4.old", "qinghe-1.4"));
  // Its file would wait under the running program's own name.
  EXPECT_FALSE(IsInstallableFileName("run", "run.part"));
  // The explicit length 3 keeps the embedded NUL, which a plain literal would cut off; control
  // characters like the tab are refused too.
  EXPECT_FALSE(IsInstallableFileName(std::string("a\0b", 3), "qinghe"));
  EXPECT_FALSE(IsInstallableFileName("tab\there", "qinghe"));
}

TEST(CheckForUpdateTest, AnEmptyHistoryAndAMissingDownloadPageStillUpdate) {
  // The trailing space makes the version differ from the built-in one, so an update is offered. An
  // empty history becomes a placeholder, and a missing download page leaves the address empty.
  FakeFetch fetch = Serving(BlogPage("1.4修复版 ", "", "qinghe"));
  fetch.pages.erase(kShare);
  const UpdateDecision decision = CheckForUpdate(fetch, kAnnouncement, true, "qinghe");
  const auto* order = std::get_if<UpdateOrder>(&decision);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->history, "<--暂无更新历史记录-->");
  EXPECT_EQ(order->downloadAddress, "");
}

TEST(CheckForUpdateTest, AProgramDirectoryThatCannotBeWrittenSendsTheUserToTheDownloadPage) {
  FakeFetch fetch = Serving(BlogPage("1.5", "x", "qinghe"));
  // With an unwritable directory the result is a ManualUpdate carrying the version and the decoded
  // share page address. That address is never fetched, so only the announcement is asked for.
  const UpdateDecision decision = CheckForUpdate(fetch, kAnnouncement, false, "qinghe");
  const auto* manual = std::get_if<ManualUpdate>(&decision);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->version, "1.5");
  EXPECT_EQ(manual->pageAddress, kShare);
  EXPECT_EQ(
      ManualUpdateMessage(*manual),
      std::string("发现新版本1.5，但程序所在的目录不能写入，无法自动更新。请到下载页面下载新版"
                  "本：\r\n") +
          kShare);
  EXPECT_EQ(fetch.asked.size(), 1u);
}

class DemoUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-demo-update-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::mt19937 random(3);
    for (int i = 0; i < 300'000; ++i)
      program_ += static_cast<char>(i % 7 == 0 ? random() : 'a' + i % 13);
    std::ofstream(directory_ / "new-program", std::ios::binary) << program_;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Checks against a demo site offering the file, then downloads what the check found.
  DownloadError CheckAndDownload(demo::UpdateOffer offer, UpdateOrder& order) {
    offer.file = (directory_ / "new-program").string();
    demo::DemoSite site;
    site.OfferUpdate(offer);
    EXPECT_TRUE(site.Start());
    net::CurlPageFetch fetch;
    const UpdateDecision decision =
        CheckForUpdate(fetch, site.Sites().announcementAddress, true, "qinghe");
    const auto* found = std::get_if<UpdateOrder>(&decision);
    // kCancelled stands in for "no UpdateOrder found", since the cancel flag below is never set.
    if (found == nullptr) return DownloadError::kCancelled;
    order = *found;
    std::atomic<bool> cancel{false};
    // The progress callback is left empty; only the result and the stored bytes matter here.
    return DownloadToFile(order.downloadAddress, directory_ / "gx.tmp", {}, cancel);
  }

  std::string Downloaded() const {
    std::ifstream in(directory_ / "gx.tmp", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path directory_;
  std::string program_;
};

TEST_F(DemoUpdateTest, TheDefaultAnnouncementStartsNoUpdate) {
  demo::DemoSite site;
  ASSERT_TRUE(site.Start());
  net::CurlPageFetch fetch;
  EXPECT_TRUE(std::holds_alternative<NoUpdate>(
      CheckForUpdate(fetch, site.Sites().announcementAddress, true, "qinghe")));
  // The default announcement page is not empty, even cut at its first zero byte, so the NoUpdate
  // comes from its content and not from a failed fetch.
  EXPECT_FALSE(text::UntilZeroByte(fetch.Fetch(site.Sites().announcementAddress)).empty());
}

TEST_F(DemoUpdateTest, AnotherVersionLeadsToTheServedFile) {
  demo::UpdateOffer offer;
  offer.version = "1.5";
  offer.fileName = "qinghe-1.5";
  UpdateOrder order;
  ASSERT_EQ(CheckAndDownload(offer, order), DownloadError::kNone);
  EXPECT_EQ(order.fileName, "qinghe-1.5");
  // The demo's history arrives with three line breaks.
  EXPECT_EQ(std::count(order.history.begin(), order.history.end(), '\n'), 3);
  EXPECT_EQ(Downloaded(), program_);
}

TEST_F(DemoUpdateTest, TheFileComesWithoutLengthOrCompressed) {
  // The cases are no length with a plain body, a length with gzip, and no length with gzip. Each
  // must arrive whole.
  for (const auto& [withLength, gzip] :
       std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, true}}) {
    demo::UpdateOffer offer;
    offer.version = "1.5";
    offer.withLength = withLength;
    offer.gzip = gzip;
    UpdateOrder order;
    EXPECT_EQ(CheckAndDownload(offer, order), DownloadError::kNone) << withLength << gzip;
    EXPECT_EQ(Downloaded(), program_) << withLength << gzip;
  }
}

// The demo site stops halfway with its length announced, or after whole chunks without the
// last one, plain or compressed.
TEST_F(DemoUpdateTest, AFileCutShortIsNotTakenForWhole) {
  // All four combinations of length and compression are cut short. Each must fail with kRead and
  // leave fewer bytes than the program.
  for (const auto& [withLength, gzip] : std::vector<std::pair<bool, bool>>{
           {true, false}, {false, false}, {true, true}, {false, true}}) {
    demo::UpdateOffer offer;
    offer.version = "1.5";
    offer.cutShort = true;
    offer.withLength = withLength;
    offer.gzip = gzip;
    UpdateOrder order;
    EXPECT_EQ(CheckAndDownload(offer, order), DownloadError::kRead) << withLength << gzip;
    EXPECT_LT(Downloaded().size(), program_.size()) << withLength << gzip;
  }
}

TEST_F(DemoUpdateTest, WithoutAFileTheDownloadIsNotFound) {
  demo::DemoSite site;
  demo::UpdateOffer offer;
  offer.version = "1.5";
  site.OfferUpdate(offer);
  ASSERT_TRUE(site.Start());
  net::CurlPageFetch fetch;
  const UpdateDecision decision =
      CheckForUpdate(fetch, site.Sites().announcementAddress, true, "qinghe");
  const auto* order = std::get_if<UpdateOrder>(&decision);
  ASSERT_NE(order, nullptr);
  std::atomic<bool> cancel{false};
  // The offer has no file, yet the check still finds an order; its download address then fails to
  // open.
  EXPECT_EQ(DownloadToFile(order->downloadAddress, directory_ / "gx.tmp", {}, cancel),
            DownloadError::kCannotOpenUrl);
}

}  // namespace
}  // namespace update

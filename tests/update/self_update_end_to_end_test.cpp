// The real program, copied into a directory of its own and started against the demo site
// announcing another version: it downloads the served program, puts it in place, starts it and
// ends, and the old copy is deleted once it has ended.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "demo/demo_site.h"
#include "platform/sites.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to ten seconds for what another process does.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class SelfUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-self-update-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "program");
    std::filesystem::create_directories(root_ / "data");
    program_ = root_ / "program" / "qinghe";
    std::filesystem::copy_file(QINGHE_BINARY, program_);
    newProgram_ = "#!/bin/sh\necho ran > '" + (root_ / "mark").string() + "'\n";
    std::ofstream(root_ / "served") << newProgram_;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Runs the copy against `site` until it ends; its exit code, or -1 when it did not end.
  int RunCopy(const demo::DemoSite& site) {
    const std::filesystem::path sitesFile = root_ / "sites.conf";
    std::ofstream(sitesFile) << platform::WriteSites(site.Sites());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       QString::fromStdString((root_ / "data").string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program_.string()),
                  {QStringLiteral("--sites"), QString::fromStdString(sitesFile.string())});
    const bool finished = process.waitForFinished(120'000);
    errors_ = process.readAllStandardError().toStdString();
    if (!finished) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  std::filesystem::path root_;
  std::filesystem::path program_;
  std::string newProgram_;
  std::string errors_;
};

TEST_F(SelfUpdateTest, TheProgramReplacesItself) {
  demo::DemoSite site;
  demo::UpdateOffer offer;
  offer.version = "1.5";
  offer.file = (root_ / "served").string();
  offer.fileName = "qinghe-1.5";
  site.OfferUpdate(offer);
  ASSERT_TRUE(site.Start());

  ASSERT_EQ(RunCopy(site), 0) << errors_;
  const std::filesystem::path installed = root_ / "program" / "qinghe-1.5";
  EXPECT_EQ(ReadBytes(installed), newProgram_);
  EXPECT_EQ(::access(installed.c_str(), X_OK), 0);
  EXPECT_TRUE(Eventually([&] { return ReadBytes(root_ / "mark") == "ran\n"; }));
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(program_); }));
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(root_ / "program" / " .sh"); }));
  EXPECT_FALSE(std::filesystem::exists(root_ / "data" / "qinghe" / "gx.tmp"));
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "app/app_test_helpers.h"
#include "app/application.h"
#include "demo/demo_site.h"
#include "support/scripted_dialogs.h"

namespace app {

// The program against a demo site of its own, with its files in a directory of the test's own
// and its messages answered by a script.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site.Start());
    ASSERT_TRUE(directory.isValid());
    files.credentialsDirectory = directory.path().toStdString();
    files.recordFile = std::filesystem::path(directory.path().toStdString()) / "record.dcb";
  }

  // Starts the program and waits for its start-up steps.
  std::unique_ptr<Application> StartProgram() {
    auto application = std::make_unique<Application>(site.Sites(), &dialogs, nullptr, files);
    application->Start();
    EXPECT_TRUE(WaitForStartup(*application));
    return application;
  }

  demo::DemoSite site;
  QTemporaryDir directory;
  FileLocations files;
  testing_support::ScriptedDialogs dialogs;
};

}  // namespace app

// Under a window manager the main window's outer size, frame included, is its design size. The
// program starts on a virtual display of its own with Openbox drawing the frames.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <chrono>
#include <memory>
#include <thread>

#include "library/temporary_directory.h"

namespace {

// A process that is ended when the test is.
struct Background {
  explicit Background(
      const QString& program, const QStringList& arguments,
      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
  }
  ~Background() {
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(5000);
  }
  QProcess process;
};

TEST(WindowFrameTest, TheMainWindowIsItsDesignSizeWithTheWindowManagersFrame) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || openbox.isEmpty()) GTEST_SKIP() << "needs Xvfb and openbox";

  // Xvfb picks a free display and writes its number to the file descriptor it is given.
  QProcess display;
  display.setProcessChannelMode(QProcess::SeparateChannels);
  display.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" -displayfd 1 -screen 0 1280x800x24 "
                                "-nolisten tcp 2>/dev/null"),
                 xvfb});
  ASSERT_TRUE(display.waitForReadyRead(20000));
  const QString number = QString::fromUtf8(display.readLine()).trimmed();
  ASSERT_FALSE(number.isEmpty());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  Background windowManager(openbox, {}, environment);
  ASSERT_TRUE(windowManager.process.waitForStarted(10000));
  // Openbox takes over the display; a window it finds already mapped gets its frame late,
  // which the program copes with too.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  library_testing::TemporaryDirectory program;
  library_testing::TemporaryDirectory data;
  QProcess start;
  start.setProcessEnvironment(environment);
  start.start(QStringLiteral(SKIN_START_PROGRAM), {QString::fromStdString(program.path().string()),
                                                   QString::fromStdString(data.path().string())});
  ASSERT_TRUE(start.waitForFinished(120000));
  const QString output = QString::fromUtf8(start.readAllStandardOutput());
  display.terminate();
  display.waitForFinished(5000);

  const auto match = QRegularExpression(QStringLiteral("main window (\\d+)x(\\d+) outside, "
                                                       "(\\d+)x(\\d+) inside"))
                         .match(output);
  ASSERT_TRUE(match.hasMatch()) << output.toStdString();
  EXPECT_EQ(match.captured(1).toInt(), 898);
  EXPECT_EQ(match.captured(2).toInt(), 542);
  EXPECT_LT(match.captured(4).toInt(), 542) << "the frame's title bar is inside the height";
}

}  // namespace

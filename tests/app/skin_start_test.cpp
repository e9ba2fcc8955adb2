// The skin steps of start-up, watched from outside the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>

#include "library/temporary_directory.h"

namespace {

// finished is true only when the child ended by itself within the time limit and was not killed or
// crashed; exitCode and output are filled in either way, so a failed run can still print what it
// said.
struct ProgramRun {
  bool finished;
  int exitCode;
  QString output;
};

// Starts the program named by SKIN_START_PROGRAM and waits up to 120 seconds, killing it if it is
// still running so that a hung start-up fails the test instead of blocking it; standard output is
// read after the wait, so it holds everything printed.
ProgramRun RunProgram(const QStringList& arguments) {
  QProcess program;
  program.start(QStringLiteral(SKIN_START_PROGRAM), arguments);
  const bool finished = program.waitForFinished(120000);
  if (!finished) program.kill();
  return {finished && program.exitStatus() == QProcess::NormalExit, program.exitCode(),
          QString::fromUtf8(program.readAllStandardOutput())};
}

QString Path(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// Yields 0 when stat fails, so a file that has vanished compares unequal to the inode recorded for
// it.
ino_t Inode(const std::filesystem::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The first run gets no engine file and must leave SkinH_EL.dll in the program directory; the
// second run must find it there and leave it alone. An unchanged inode and write time show the
// file was neither replaced nor rewritten, and nothing may appear in the data directory.
TEST(SkinStartTest, TheFirstStartWritesTheEngineAndTheSecondUsesIt) {
  library_testing::TemporaryDirectory program;
  library_testing::TemporaryDirectory data;
  const std::filesystem::path engine = program.path() / "SkinH_EL.dll";
  const ProgramRun first = RunProgram({Path(program.path()), Path(data.path())});
  ASSERT_TRUE(first.finished);
  EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
  EXPECT_TRUE(first.output.contains(QStringLiteral("started with visual-style mode 3")))
      << "the core selection window set the last mode of start-up";
  ASSERT_TRUE(std::filesystem::exists(engine));
  const ino_t written = Inode(engine);
  const auto writtenTime = std::filesystem::last_write_time(engine);

  const ProgramRun second = RunProgram({Path(program.path()), Path(data.path())});
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
  EXPECT_EQ(Inode(engine), written);
  EXPECT_EQ(std::filesystem::last_write_time(engine), writtenTime);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "SkinH_EL.dll"));
}

// The third argument hands in an engine image that lacks SkinH_AttachRes; start-up must stop
// before the started line, and the message must name both the engine's path in the program
// directory and the missing entry.
TEST(SkinStartTest, AnEngineWithoutSkinH_AttachResIsNamedAndEndsTheProgramWithMinusOne) {
  library_testing::TemporaryDirectory program;
  library_testing::TemporaryDirectory data;
  const ProgramRun run = RunProgram(
      {Path(program.path()), Path(data.path()), QStringLiteral(FAKE_SKIN_ENGINE_WITHOUT_ATTACH)});
  ASSERT_TRUE(run.finished);
  // The program's -1 reaches the parent as 255, because only the low eight bits of an exit status
  // are passed on.
  EXPECT_EQ(run.exitCode, 255) << "exit code -1" << run.output.toStdString();
  EXPECT_FALSE(run.output.contains(QStringLiteral("started")));
  EXPECT_TRUE(run.output.contains(Path(program.path() / "SkinH_EL.dll")))
      << run.output.toStdString();
  EXPECT_TRUE(run.output.contains(QStringLiteral("SkinH_AttachRes"))) << run.output.toStdString();
}

}  // namespace

// The real program, started as a user starts it: with a sites file or its own demo site it
// shows the main window and ends with code 0 when the window is closed; a bad sites file or a
// refused command line ends it with code 2.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "demo/demo_site.h"
#include "platform/sites.h"

namespace {

// The result of one run of the program. finished is true only when the process ended within the
// time limit and by a normal exit. errors and output hold stderr and stdout decoded as UTF-8.
struct ProgramRun {
  bool finished;
  int exitCode;
  QString errors;
  QString output;
};

// Starts the binary whose path QINGHE_BINARY gives at build time and waits up to `milliseconds`.
// On timeout the process is killed and finished comes back false, so exitCode is not meaningful
// then.
ProgramRun RunProgram(const QStringList& arguments, int milliseconds = 120000) {
  QProcess program;
  program.start(QStringLiteral(QINGHE_BINARY), arguments);
  const bool finished = program.waitForFinished(milliseconds);
  if (!finished) program.kill();
  return {finished && program.exitStatus() == QProcess::NormalExit, program.exitCode(),
          QString::fromUtf8(program.readAllStandardError()),
          QString::fromUtf8(program.readAllStandardOutput())};
}

// A listening TCP socket: its address as the kernel writes it (hex) and its port.
struct Listener {
  // A hex string, as in the table's local-address column.
  std::string address;
  int port;
  // Orders by address, then port, so listeners can live in a std::set without duplicates.
  friend bool operator<(const Listener& a, const Listener& b) {
    return std::tie(a.address, a.port) < std::tie(b.address, b.port);
  }
};

// Every listening TCP socket of the system by its inode, from /proc/net/tcp and tcp6.
std::map<std::string, Listener> SystemListeners() {
  // Each line of a table holds whitespace-separated fields. Only the state and local-address
  // columns, plus the inode column, matter here.
  constexpr char kListenState[] = "0A";
  std::map<std::string, Listener> listeners;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    // The first line of each table is a header and is skipped.
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      // Every socket not in the listening state is dropped.
      if (state != kListenState) continue;
      const auto colon = local.find(':');
      // The local field is "ADDR:PORT" with the port in hex, so "1F90" becomes 8080. The same
      // inode seen in both tables keeps the later entry.
      listeners[inode] = {local.substr(0, colon), std::stoi(local.substr(colon + 1), nullptr, 16)};
    }
  }
  return listeners;
}

// The listening sockets that process `pid` holds open.
std::set<Listener> ListenersOf(qint64 pid) {
  // Each socket descriptor links to a name of the form "socket:[INODE]".
  constexpr std::string_view kSocketPrefix = "socket:[";
  const std::map<std::string, Listener> system = SystemListeners();
  std::set<Listener> own;
  std::error_code error;
  for (const auto& descriptor :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    const std::string target = std::filesystem::read_symlink(descriptor.path(), unreadable);
    // Descriptors that cannot be read, or that are files or pipes, are skipped.
    if (unreadable || !target.starts_with(kSocketPrefix)) continue;
    const std::string inode =
        target.substr(kSocketPrefix.size(), target.size() - kSocketPrefix.size() - 1);
    // Only inodes that the system tables list as listening are kept, so connected sockets of the
    // process are ignored.
    if (auto found = system.find(inode); found != system.end()) own.insert(found->second);
  }
  return own;
}

}  // namespace

namespace {

TEST(ProgramExitTest, ClosingTheMainWindowEndsWithZero) {
  demo::DemoSite site;
  ASSERT_TRUE(site.Start());
  QTemporaryDir directory;
  const QString sitesFile = directory.filePath(QStringLiteral("sites.conf"));
  {
    QFile file(sitesFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(platform::WriteSites(site.Sites())));
  }
  // The screenshot request closes the main window once the first page is shown.
  const QString picture = directory.filePath(QStringLiteral("main.png"));
  const ProgramRun run =
      RunProgram({QStringLiteral("--sites"), sitesFile, QStringLiteral("--screenshot"), picture});
  ASSERT_TRUE(run.finished) << run.errors.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QImage image(picture);
  EXPECT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 898 - 20);
}

TEST(ProgramExitTest, BadSitesFileEndsWithTwo) {
  QTemporaryDir directory;
  const QString badFile = directory.filePath(QStringLiteral("bad.conf"));
  {
    QFile file(badFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The program must refuse this file, and the test expects exit code 2 for it.
    file.write("CorePageAddress9=http://127.0.0.1:1/\n");
  }
  // Each case ends with code 2: a file the program refuses, a missing file, a directory, an empty
  // path, and --sites with no value. Each one must also print the program's prefix and its usage
  // text on stderr.
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("--sites"), badFile},
        QStringList{QStringLiteral("--sites"), directory.filePath(QStringLiteral("missing"))},
        QStringList{QStringLiteral("--sites"), directory.path()},
        QStringList{QStringLiteral("--sites"), QString()},
        QStringList{QStringLiteral("--sites")}}) {
    const ProgramRun run = RunProgram(arguments, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("qinghe: "))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("usage: qinghe"))) << run.errors.toStdString();
  }
}

TEST(ProgramExitTest, CommandLineOptionsAsATable) {
  struct Case {
    QStringList arguments;
    int exitCode;
    QString output;  // expected in the standard output
    QString errors;  // expected in the standard error
  };
  const Case cases[] = {
      {{QStringLiteral("--help")}, 0, QStringLiteral("--sites FILE"), QString()},
      {{QStringLiteral("--version")}, 0, QStringLiteral("qinghe 1.4\n"), QString()},
      {{QStringLiteral("--bogus")},
       2,
       QString(),
       QStringLiteral("qinghe: unknown option \"--bogus\"")},
      {{QStringLiteral("--demo"), QStringLiteral("--sites"), QStringLiteral("sites.conf")},
       2,
       QString(),
       QStringLiteral("--demo serves its own sites and cannot be used with --sites")},
      {{QStringLiteral("--announce"), QStringLiteral("1.5")},
       2,
       QString(),
       QStringLiteral("the demo site's options need --demo")},
  };
  // For each case the expected text only has to appear somewhere in its stream. An empty
  // expectation always matches, because contains of an empty string is true.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRun run = RunProgram(c.arguments, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.output.contains(c.output)) << run.output.toStdString();
    EXPECT_TRUE(run.errors.contains(c.errors)) << run.errors.toStdString();
    // A successful option writes nothing to stderr. A refused one writes nothing to stdout and
    // adds the usage text to its error.
    if (c.exitCode == 0) {
      EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    } else {
      EXPECT_TRUE(run.output.isEmpty());
      EXPECT_TRUE(run.errors.contains(QStringLiteral("usage: qinghe"))) << "with the usage";
    }
  }
  // Checks that the help text lists --demo as well as --sites.
  const ProgramRun help = RunProgram({QStringLiteral("--help")}, 60000);
  EXPECT_TRUE(help.output.contains(QStringLiteral("--demo")));
}

TEST(ProgramExitTest, DemoServesOnLoopbackOnlyAndStopsWithTheProgram) {
  QTemporaryDir directory;
  const QString home = directory.filePath(QStringLiteral("home"));
  const QString temporary = directory.filePath(QStringLiteral("tmp"));
  const QString workingDirectory = directory.filePath(QStringLiteral("cwd"));
  for (const QString& path : {home, temporary, workingDirectory})
    QDir().mkpath(path);
  const QString picture = directory.filePath(QStringLiteral("main.png"));

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // HOME, the XDG directories, TMPDIR and the working directory all point inside the test's own
  // directory, so every file the program writes can be found afterwards.
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(workingDirectory);
  program.start(QStringLiteral(QINGHE_BINARY),
                {QStringLiteral("--demo"), QStringLiteral("--screenshot"), picture});
  ASSERT_TRUE(program.waitForStarted());

  // The demo site's sockets, gathered while the program runs; it ends itself after the picture.
  std::set<Listener> listeners;
  QElapsedTimer clock;
  clock.start();
  // Polls about every 100 ms for up to 120 s and keeps the union of all sockets seen, since
  // servers may open after start-up or close before the end.
  while (program.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
    const std::set<Listener> now = ListenersOf(program.processId());
    listeners.insert(now.begin(), now.end());
    program.waitForFinished(100);
  }
  ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program did not end";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const QImage image(picture);
  EXPECT_FALSE(image.isNull()) << "the first core page was not photographed";

  // One server per player core and the main one, every one on 127.0.0.1 only.
  EXPECT_GE(listeners.size(), 6u);
  for (const Listener& listener : listeners)
    EXPECT_EQ(listener.address, "0100007F") << "port " << listener.port << " is not loopback only";
  // Once the process has ended, none of its ports may still be listening anywhere in the system.
  std::set<int> stillListening;
  for (const auto& [inode, listener] : SystemListeners())
    stillListening.insert(listener.port);
  for (const Listener& listener : listeners)
    EXPECT_EQ(stillListening.count(listener.port), 0u) << "port " << listener.port << " stays open";

  // Nothing was written but the data directory (and the temporary directory).
  QStringList written;
  // The temporary directory is left out. Any file under home or the working directory outside the
  // program's data directory counts as a stray write.
  for (const QString& root : {home, workingDirectory}) {
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file = files.next();
      if (!file.startsWith(home + QStringLiteral("/.local/share/qinghe/"))) written << file;
    }
  }
  EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
}

}  // namespace

// The program's start-up with its message boxes printed instead of shown, for tests that watch
// it from outside:
//   skin_start_program PROGRAM_DIRECTORY DATA_DIRECTORY [ENGINE_FILE]
// ENGINE_FILE, when given, stands for the stored skin engine. The update check is left out
// (there is no site); the program ends with 0 once start-up has finished, saying which
// visual-style mode is then in force and how large the main window is.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/application.h"
#include "platform/dialogs.h"
#include "platform/visual_style.h"
#include "text/codepage.h"

namespace {

class PrintedDialogs : public platform::Dialogs {
 public:
  platform::Answer ShowMessage(std::string_view message, int flags, std::string_view) override {
    std::printf("message %d: %s\n", flags, text::GbkToUtf8(message).c_str());
    std::fflush(stdout);
    return platform::Answer::kOk;
  }
  std::optional<text::Text> AskText(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qtApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc < 3) return 2;
  PrintedDialogs dialogs;
  platform::Sites sites = platform::BuiltInSites();
  for (auto& address : sites.corePageAddress)
    address = "about:blank";
  const std::filesystem::path data = argv[2];
  app::Application application(sites, &dialogs, nullptr, app::FileLocations{data, data / "record"});
  app::SkinLoadingSeams seams = app::DefaultSkinLoadingSeams(dialogs);
  seams.programDirectory = argv[1];
  seams.dataDirectory = data;
  static std::vector<unsigned char> engine;
  if (argc > 3) {
    std::ifstream file(argv[3], std::ios::binary);
    engine.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    seams.libraryImage = engine;
  }
  application.SetSkinLoading(std::move(seams));
  application.Startup().updateCheck = nullptr;
  QObject::connect(&application, &app::Application::startupFinished, [&application] {
    const QRect outer = application.Main().frameGeometry();
    std::printf("started with visual-style mode %d, main window %dx%d outside, %dx%d inside\n",
                platform::VisualStyleMode(), outer.width(), outer.height(),
                application.Main().width(), application.Main().height());
    QCoreApplication::exit(0);
  });
  application.Start();
  return QApplication::exec();
}

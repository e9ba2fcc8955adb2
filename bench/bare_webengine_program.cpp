// The baseline of the start-up benchmark: the least a Qt WebEngine program does to show a page
// in a window. Prints "ready <CLOCK_MONOTONIC nanoseconds>" once the page has loaded.
//   bare_webengine_program ADDRESS
#include <time.h>

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  if (argc != 2) return 2;
  QWebEngineView view;
  view.resize(898, 542);
  QObject::connect(&view, &QWebEngineView::loadFinished, [](bool) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("ready %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  view.setUrl(QUrl(QString::fromLocal8Bit(argv[1])));
  view.show();
  return QApplication::exec();
}

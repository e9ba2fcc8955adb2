// The main() of the tests that need Qt: one application object for the whole program. Closing
// a window never ends the program, as in the program once its Application exists; a test of
// that rule itself puts Qt's own rule back first.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

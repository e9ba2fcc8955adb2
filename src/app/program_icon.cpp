#include "app/program_icon.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace app {
namespace {

// The icons' folder inside the program, and the desktop entry's name without ".desktop".
constexpr char kIconFolder[] = ":/program-icon";
constexpr char kDesktopFileName[] = QINGHE_APP_ID;

}  // namespace

void InstallProgramIcon() {
  QIcon icon;
  QDirIterator pictures(QString::fromLatin1(kIconFolder), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
  while (pictures.hasNext())
    icon.addFile(pictures.next());
  QGuiApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

}  // namespace app

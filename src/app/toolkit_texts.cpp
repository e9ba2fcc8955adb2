#include "app/toolkit_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {
namespace {

// "qt" gathers the base catalogues (widgets, dialogs); the browser's menus have their own.
constexpr const char* kCatalogues[] = {"qt", "qtwebengine"};

}  // namespace

QStringList InstallChineseToolkitTexts() {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QStringList installed;
  for (const char* catalogue : kCatalogues) {
    // Owned by the application, so that it lives as long as the texts are shown.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), directory) &&
        QCoreApplication::installTranslator(translator)) {
      installed << QString::fromLatin1(catalogue);
    } else {
      delete translator;
    }
  }
  return installed;
}

}  // namespace app

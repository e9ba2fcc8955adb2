/*
 * Recognizes and applies the demo site's command-line options. IsDemoOption checks a name against
 * a fixed list, so a caller can tell a demo option from others before reading its value.
 * ApplyDemoOption then sets one field of DemoOptions and returns a message when the value or
 * option is not accepted, or nothing on success. The version and file name are stored converted
 * from UTF-8 to GBK; the update file is stored as given.
 */
#include "demo/demo_options.h"

#include <array>

#include "text/codepage.h"

namespace demo {
namespace {

// Must list exactly the names ApplyDemoOption handles; a name missing here is never passed on.
constexpr std::array<std::string_view, 7> kOptions = {
    "--catalogue",     "--announce",        "--update-file",      "--update-name",
    "--update-length", "--update-encoding", "--update-cut-short",
};

// Only the exact lowercase words are accepted; "Yes" or "1" give nothing.
std::optional<bool> YesNo(std::string_view value) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

}  // namespace

bool IsDemoOption(std::string_view option) {
  for (std::string_view known : kOptions)
    if (option == known) return true;
  return false;
}

std::optional<std::string> ApplyDemoOption(DemoOptions& options, std::string_view option,
                                           std::string_view value) {
  if (option == "--catalogue") {
    if (value == "normal") {
      options.catalogue = CatalogueSize::kNormal;
    } else if (value == "large") {
      options.catalogue = CatalogueSize::kLarge;
    } else {
      return "--catalogue is normal or large";
    }
  } else if (option == "--announce") {
    // Only the version refuses an empty value; the other text options store empty values.
    if (value.empty()) return "--announce needs a version";
    options.offer.version = text::Utf8ToGbk(value);
  } else if (option == "--update-file") {
    options.offer.file = value;
  } else if (option == "--update-name") {
    options.offer.fileName = text::Utf8ToGbk(value);
  } else if (option == "--update-length") {
    const std::optional<bool> yes = YesNo(value);
    if (!yes) return "--update-length is yes or no";
    options.offer.withLength = *yes;
  } else if (option == "--update-cut-short") {
    const std::optional<bool> yes = YesNo(value);
    if (!yes) return "--update-cut-short is yes or no";
    options.offer.cutShort = *yes;
  } else if (option == "--update-encoding") {
    if (value != "identity" && value != "gzip") return "--update-encoding is identity or gzip";
    // Here the value is already known to be one of the two, so gzip is set only for "gzip".
    options.offer.gzip = value == "gzip";
  } else {
    return "unknown option";
  }
  return std::nullopt;
}

}  // namespace demo

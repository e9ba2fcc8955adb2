#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "demo/catalogue_data.h"
#include "demo/update_pages.h"

namespace demo {

// How the demo site is to serve: its catalogue's size and what its announcement offers. Both
// the demo program and `qinghe --demo` take these options, each followed by its value:
//   --catalogue normal|large   --announce VERSION   --update-file FILE   --update-name NAME
//   --update-length yes|no     --update-encoding identity|gzip   --update-cut-short yes|no
struct DemoOptions {
  CatalogueSize catalogue = CatalogueSize::kNormal;
  UpdateOffer offer;
};

// The options above as they are written in a usage text.
inline constexpr char kDemoOptionsUsage[] =
    "[--catalogue normal|large] [--announce VERSION] [--update-file FILE] [--update-name NAME] "
    "[--update-length yes|no] [--update-encoding identity|gzip] [--update-cut-short yes|no]";

bool IsDemoOption(std::string_view option);

// Applies one option and its value (UTF-8, as on the command line); the reason when the value
// is not one the option takes.
std::optional<std::string> ApplyDemoOption(DemoOptions& options, std::string_view option,
                                           std::string_view value);

}  // namespace demo

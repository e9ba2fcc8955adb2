#pragma once

#include <vector>

#include "skin/skin_format.h"

namespace skin {

// The 33 skins the program stores, in their numbered order (skin 1 first). Skin 25 is the
// program's own.
std::vector<Skin> SkinDesigns();

}  // namespace skin

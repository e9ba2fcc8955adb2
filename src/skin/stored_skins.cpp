#include "skin/stored_skins.h"

namespace skin {

// Made at build time from the engine's library file and from the skin files.
std::span<const unsigned char> EmbeddedLibrary(std::size_t index);
std::span<const unsigned char> EmbeddedSkin(std::size_t index);

std::span<const unsigned char> StoredLibraryImage() {
  return EmbeddedLibrary(0);
}

std::span<const unsigned char> StoredSkin(int number) {
  if (number < 1 || number > kStoredSkinCount) return {};
  return EmbeddedSkin(static_cast<std::size_t>(number - 1));
}

}  // namespace skin

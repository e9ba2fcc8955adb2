#pragma once

#include <cstddef>
#include <span>

namespace skin {

inline constexpr int kStoredSkinCount = 33;

// The skin engine's library file, byte for byte as it is written out.
std::span<const unsigned char> StoredLibraryImage();

// Stored skin `number` (1 to 33); an empty span for any other number.
std::span<const unsigned char> StoredSkin(int number);

}  // namespace skin

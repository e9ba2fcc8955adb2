// Writes the stored skins, one file per skin ("skin01.she" to "skin33.she"), into the directory
// given as its argument. Runs at build time.
#include <cstdio>
#include <fstream>
#include <string>

#include "skin/skin_designs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin_maker DIRECTORY\n");
    return 2;
  }
  const auto skins = skin::SkinDesigns();
  for (std::size_t i = 0; i < skins.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/skin%02zu.she", i + 1);
    std::ofstream file(std::string(argv[1]) + name, std::ios::binary | std::ios::trunc);
    const auto bytes = skin::WriteSkin(skins[i]);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "skin_maker: cannot write %s\n", name + 1);
      return 1;
    }
  }
  return 0;
}

// Turns files into a C++ source that holds their bytes:
//   embed_bytes OUTPUT.cpp FUNCTION FILE...
// defines `std::span<const unsigned char> skin::FUNCTION(std::size_t index)` (an empty span
// past the last file) and `std::size_t skin::FUNCTIONCount()`. Runs at build time.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // Three arguments with no FILE still pass: the output then has a Count of 0, and its function
  // returns an empty span for every index.
  if (argc < 3) {
    std::fprintf(stderr, "usage: embed_bytes OUTPUT.cpp FUNCTION FILE...\n");
    return 2;
  }
  const std::string function = argv[2];
  // Whether the file opened is not tested here. Writes to a failed stream do nothing and leave it
  // failed, so the final `if (!out)` reports it.
  std::ofstream out(argv[1], std::ios::trunc);
  out << "// Made by embed_bytes at build time.\n#include <cstddef>\n#include <span>\n\n"
         "namespace skin {\nnamespace {\n";
  const int files = argc - 3;
  for (int i = 0; i < files; ++i) {
    // Binary mode copies every byte unchanged, even on platforms that translate line ends in text
    // mode.
    std::ifstream in(argv[3 + i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "embed_bytes: cannot read %s\n", argv[3 + i]);
      return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    out << "alignas(16) const unsigned char kFile" << i << "[] = {";
    // Puts a line break before every 24th value. Each value is followed by a comma, which an
    // initializer list allows even after the last one.
    for (std::size_t k = 0; k < bytes.size(); ++k)
      out << (k % 24 == 0 ? "\n" : "") << static_cast<unsigned>(bytes[k]) << ',';
    // An array cannot have zero elements, so an empty file gets one filler byte while kSize stays
    // 0 and its span stays empty.
    if (bytes.empty()) out << '0';
    out << "\n};\nconstexpr std::size_t kSize" << i << " = " << bytes.size() << ";\n";
  }
  out << "}  // namespace\n\nstd::span<const unsigned char> " << function
      << "(std::size_t index) {\n  switch (index) {\n";
  for (int i = 0; i < files; ++i)
    out << "    case " << i << ": return {kFile" << i << ", kSize" << i << "};\n";
  out << "    default: return {};\n  }\n}\n\nstd::size_t " << function << "Count() { return "
      << files << "; }\n\n}  // namespace skin\n";
  if (!out) {
    std::fprintf(stderr, "embed_bytes: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

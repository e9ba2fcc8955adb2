#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

// Shared by every harness: libFuzzer's entry point, a check that aborts so the fuzzer records
// the input as a crash, and a reader that cuts one input into the pieces a harness needs.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// Turns input bytes into a page: a byte below `rawFrom` stands for one of `atoms` (the markers
// and characters the parser looks for), any other byte for itself, so that malformed GBK (a
// lead byte without its trail byte) comes up as well.
inline std::string FromAtoms(std::string_view bytes, std::span<const std::string_view> atoms,
                             unsigned char rawFrom = 0xC0) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < rawFrom)
      out += atoms[byte % atoms.size()];
    else
      out += c;
  }
  return out;
}

// Reads an input front to back; past the end every piece is empty, every number 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  bool Flag() { return (Byte() & 1) != 0; }

  // A piece of up to `limit` bytes, its length taken from the next byte.
  std::string Piece(std::size_t limit = 255) {
    const std::size_t wanted = Byte() % (limit + 1);
    return Take(wanted);
  }

  // Everything left.
  std::string Rest() { return Take(rest_.size()); }

  std::size_t Left() const { return rest_.size(); }

 private:
  std::string Take(std::size_t wanted) {
    const std::size_t count = wanted < rest_.size() ? wanted : rest_.size();
    std::string piece(rest_.substr(0, count));
    rest_.remove_prefix(count);
    return piece;
  }

  std::string_view rest_;
};

}  // namespace fuzz

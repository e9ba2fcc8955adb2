#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/program_files.h"

namespace app {

// The skin engine's library file, beside the program.
inline constexpr std::string_view kSkinLibraryFileName = platform::kSkinLibraryFileName;
inline constexpr char kSetAeroFunction[] = "SkinH_SetAero";
inline constexpr char kAttachFunction[] = "SkinH_AttachRes";
// The skin the program attaches at start-up.
inline constexpr int kProgramSkin = 25;
// A skin library that cannot be used ends the program with this code.
inline constexpr int kSkinFailureExitCode = -1;

struct SkinLoadingSeams {
  // Empty when the program may not keep the library beside itself: an installed program
  // neither writes nor loads a file there.
  std::filesystem::path programDirectory;
  // Where the library goes when the program's directory cannot be written.
  std::filesystem::path dataDirectory;
  std::span<const unsigned char> libraryImage;
  // The stored skin with a number; an empty span when there is none.
  std::function<std::span<const unsigned char>(int number)> storedSkin;
  platform::Dialogs* dialogs = nullptr;
  // Ends the program; should it return, the failed call is simply not made.
  std::function<void(int exitCode)> endProgram;
};

// Writes out the skin engine's library file, loads it at the first call of one of its
// functions and keeps it loaded for the rest of the process.
class SkinLoading {
 public:
  explicit SkinLoading(SkinLoadingSeams seams);
  SkinLoading(const SkinLoading&) = delete;
  SkinLoading& operator=(const SkinLoading&) = delete;

  // Makes sure the library file exists: beside the program when the program may use its
  // directory and the file is there or can be written there, otherwise in the data directory. An
  // existing file is used as it is.
  void EnsureSkinLibrary();
  // Switches the engine's Aero effect on.
  void EnableSkinAero();
  // Attaches stored skin `number`; a number without a stored skin attaches no data.
  void ApplySkin(int number);

  // The file in use, empty before the first EnsureSkinLibrary.
  const std::filesystem::path& LibraryFile() const { return libraryFile_; }
  // How many times the file was written in this start (never more than once).
  int Writes() const { return writes_; }

 private:
  bool WriteLibrary(const std::filesystem::path& file);
  // The engine's function; on failure the file is written anew once and tried again, and then
  // the program ends. nullptr when the program did not end.
  void* Function(const char* name);
  void* TryFunction(const char* name, std::string& why);
  void Fail(const char* name, const std::string& why);

  SkinLoadingSeams seams_;
  std::filesystem::path libraryFile_;
  void* handle_ = nullptr;
  int writes_ = 0;
  bool repaired_ = false;
  bool aeroOn_ = false;
};

}  // namespace app

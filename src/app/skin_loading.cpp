/*
 * Finds or writes out the skin engine's shared library, loads it with dlopen at the first function
 * lookup, and calls its Aero and attach functions. EnsureSkinLibrary settles the file, and
 * Function resolves symbols through TryFunction. A failed lookup rewrites the file from the stored
 * image at most once before Fail reports the failure and ends the program. writes_, repaired_ and
 * aeroOn_ record what this start has already done, so the file is written at most once and
 * repaired at most once.
 */
#include "app/skin_loading.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "text/codepage.h"

namespace app {
namespace {

using SetAeroFunction = int (*)(int);
using AttachFunction = int (*)(const unsigned char*, int, const char*, int, int, int);

bool Exists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::exists(file, error);
}

}  // namespace

SkinLoading::SkinLoading(SkinLoadingSeams seams) : seams_(std::move(seams)) {}

bool SkinLoading::WriteLibrary(const std::filesystem::path& file) {
  const std::string_view bytes(reinterpret_cast<const char*>(seams_.libraryImage.data()),
                               seams_.libraryImage.size());
  // ReplaceFile signals failure with a value that tests true; only a written file is hidden and
  // counted.
  if (platform::ReplaceFile(file, bytes, platform::FileAccess::kOwnerOnly)) return false;
  platform::HideFile(file);
  ++writes_;
  return true;
}

void SkinLoading::EnsureSkinLibrary() {
  // The chosen file is kept while it still exists; once it disappears, the choice is made again.
  if (!libraryFile_.empty() && Exists(libraryFile_)) return;
  const bool mayUseProgramDirectory = !seams_.programDirectory.empty();
  const std::filesystem::path besideProgram = seams_.programDirectory / kSkinLibraryFileName;
  const std::filesystem::path inData = seams_.dataDirectory / kSkinLibraryFileName;
  if (mayUseProgramDirectory && Exists(besideProgram)) {
    libraryFile_ = besideProgram;
  } else if (mayUseProgramDirectory && writes_ == 0 && WriteLibrary(besideProgram)) {
    libraryFile_ = besideProgram;
  } else if (Exists(inData)) {
    libraryFile_ = inData;
  } else {
    // Where nothing can be written, the file that is not there names the failure later.
    libraryFile_ = inData;
    if (writes_ == 0) WriteLibrary(inData);
  }
}

void SkinLoading::EnableSkinAero() {
  EnsureSkinLibrary();
  if (auto setAero = reinterpret_cast<SetAeroFunction>(Function(kSetAeroFunction))) {
    setAero(1);
    aeroOn_ = true;
  }
}

void SkinLoading::ApplySkin(int number) {
  EnsureSkinLibrary();
  std::span<const unsigned char> skin;
  if (seams_.storedSkin) skin = seams_.storedSkin(number);
  if (auto attach = reinterpret_cast<AttachFunction>(Function(kAttachFunction))) {
    // An empty span goes out as a null pointer with size zero.
    attach(skin.empty() ? nullptr : skin.data(), static_cast<int>(skin.size()), "", 0, 0, 0);
  }
}

void* SkinLoading::TryFunction(const char* name, std::string& why) {
  if (handle_ == nullptr) {
    handle_ = dlopen(libraryFile_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* error = dlerror();
      why = error != nullptr ? error : "cannot be loaded";
      return nullptr;
    }
  }
  // Clears any earlier error, so that dlerror after dlsym reports this lookup only.
  dlerror();
  void* function = dlsym(handle_, name);
  if (function == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : "the function is missing";
  }
  return function;
}

void* SkinLoading::Function(const char* name) {
  std::string why;
  if (void* function = TryFunction(name, why)) return function;
  // A damaged or foreign file of that name is replaced once by the stored library, unless
  // this start wrote it already.
  if (!repaired_ && writes_ == 0) {
    repaired_ = true;
    // The old handle is closed first; otherwise dlopen of the same path would hand back the copy
    // already loaded rather than the rewritten file.
    if (handle_ != nullptr) {
      dlclose(handle_);
      handle_ = nullptr;
    }
    bool rewritten = WriteLibrary(libraryFile_);
    const std::filesystem::path inData = seams_.dataDirectory / kSkinLibraryFileName;
    // When the current file cannot be replaced, the data directory's copy is written and used from
    // then on, unless that copy already is the current file.
    if (!rewritten && libraryFile_ != inData && WriteLibrary(inData)) {
      libraryFile_ = inData;
      rewritten = true;
    }
    if (rewritten) {
      if (void* function = TryFunction(name, why)) {
        // The fresh engine has not seen the Aero effect switched on yet.
        std::string ignored;
        if (aeroOn_) {
          if (auto setAero =
                  reinterpret_cast<SetAeroFunction>(TryFunction(kSetAeroFunction, ignored)))
            setAero(1);
        }
        return function;
      }
    }
  }
  Fail(name, why);
  return nullptr;
}

void SkinLoading::Fail(const char* name, const std::string& why) {
  std::fprintf(stderr, "qinghe: skin library %s, function %s: %s\n", libraryFile_.c_str(), name,
               why.c_str());
  if (seams_.dialogs != nullptr) {
    // The file name is UTF-8 on disk; the message is GBK like every text of the program.
    const text::Text message =
        "皮肤库文件 " + text::Utf8ToGbk(libraryFile_.string()) + " 无法使用：找不到函数 " + name;
    seams_.dialogs->ShowMessage(message, platform::kErrorIcon);
  }
  // If endProgram returns or is absent, the caller gets nullptr and skips its call.
  if (seams_.endProgram) seams_.endProgram(kSkinFailureExitCode);
}

}  // namespace app

// Writing out, loading and calling the skin engine, with stand-in engines built for the test.
#include "app/skin_loading.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/fake_skin_calls.h"
#include "library/temporary_directory.h"
#include "support/scripted_dialogs.h"

namespace app {
namespace {

using library_testing::ReadBytes;
using library_testing::TemporaryDirectory;
using library_testing::WriteBytes;

// Copies the characters of `text` unchanged into a byte vector, so file contents can be compared
// with the images.
std::vector<unsigned char> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The test engines are read from files whose paths are given at build time. The second one lacks
// the attach function.
const std::vector<unsigned char> kEngine = Bytes(ReadBytes(FAKE_SKIN_ENGINE));
const std::vector<unsigned char> kEngineWithoutAttach =
    Bytes(ReadBytes(FAKE_SKIN_ENGINE_WITHOUT_ATTACH));
// The stored skin returned for every valid number. The tests check its size and its first four
// bytes as the engine received them.
const std::vector<unsigned char> kSkin = Bytes(".SHE stored skin");

// What the engine loaded from `file` has been asked; null when nothing is loaded from there.
const FakeSkinCalls* CallsOf(const std::filesystem::path& file) {
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  auto calls = reinterpret_cast<const FakeSkinCalls* (*)()>(dlsym(handle, "FakeSkin_Calls"));
  dlclose(handle);
  return calls != nullptr ? calls() : nullptr;
}

// Gives 0 when stat fails. A file that is written anew would normally get a new inode, so an equal
// inode shows it was left alone.
ino_t Inode(const std::filesystem::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

class SkinLoadingTest : public testing::Test {
 protected:
  // storedSkin returns kSkin for numbers 1 to 33 and an empty span for all others. endProgram
  // records the code instead of ending the test process.
  SkinLoadingSeams Seams(const std::vector<unsigned char>& image = kEngine) {
    SkinLoadingSeams seams;
    seams.programDirectory = program_.path();
    seams.dataDirectory = data_.path();
    seams.libraryImage = image;
    seams.storedSkin = [](int number) {
      return number >= 1 && number <= 33 ? std::span<const unsigned char>(kSkin)
                                         : std::span<const unsigned char>();
    };
    seams.dialogs = &dialogs_;
    seams.endProgram = [this](int code) { exitCodes_.push_back(code); };
    return seams;
  }
  std::filesystem::path BesideProgram() const { return program_.path() / "SkinH_EL.dll"; }

  TemporaryDirectory program_;
  TemporaryDirectory data_;
  testing_support::ScriptedDialogs dialogs_;
  std::vector<int> exitCodes_;
};

TEST_F(SkinLoadingTest, TheFirstStartWritesTheFileBesideTheProgramAndTheNextLeavesIt) {
  SkinLoading first(Seams());
  first.EnableSkinAero();
  first.ApplySkin(kProgramSkin);
  EXPECT_EQ(first.LibraryFile(), BesideProgram());
  EXPECT_EQ(first.Writes(), 1);
  EXPECT_EQ(Bytes(ReadBytes(BesideProgram())), kEngine);
  const FakeSkinCalls* calls = CallsOf(BesideProgram());
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(calls->aero, 1);
  EXPECT_EQ(calls->attaches, 1);
  EXPECT_EQ(calls->attachedSize, static_cast<int>(kSkin.size()));
  EXPECT_EQ(std::string(calls->attachedStart, calls->attachedStart + 4), ".SHE");
  EXPECT_EQ(calls->hue, 0) << "hue, saturation and brightness 0 and an empty password";
  EXPECT_TRUE(exitCodes_.empty());

  // The second instance finds a good file and writes nothing, so the inode stays the same.
  const ino_t written = Inode(BesideProgram());
  SkinLoading second(Seams());
  second.EnableSkinAero();
  second.ApplySkin(kProgramSkin);
  EXPECT_EQ(second.Writes(), 0);
  EXPECT_EQ(Inode(BesideProgram()), written);
  // The record from the first instance still counts. Opening the same path again reuses the loaded
  // library, so loads stays at 1.
  EXPECT_EQ(calls->attaches, 2);
  EXPECT_EQ(calls->loads, 1) << "the library stays loaded";
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(SkinLoadingTest, TheFileIsWrittenOnceAndTheLoadedLibraryKeptWhenItGoesAway) {
  SkinLoading loading(Seams());
  loading.EnableSkinAero();
  // The library was loaded by EnableSkinAero, so ApplySkin still works after the file is removed,
  // and the file is not written again.
  std::filesystem::remove(BesideProgram());
  loading.ApplySkin(kProgramSkin);
  EXPECT_EQ(loading.Writes(), 1);
  EXPECT_FALSE(std::filesystem::exists(BesideProgram()));
  EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(SkinLoadingTest, AProgramOutsideItsUsersOwnDirectoryNeitherWritesNorLoadsBesideItself) {
  // No program directory is handed over then; whatever the working directory holds is no
  // engine of the program's either.
  const std::filesystem::path previous = std::filesystem::current_path();
  // The working directory is the program directory, so any relative lookup of the engine would
  // show up there. It is restored before the checks.
  std::filesystem::current_path(program_.path());
  SkinLoadingSeams seams = Seams();
  seams.programDirectory.clear();
  SkinLoading loading(std::move(seams));
  loading.EnableSkinAero();
  loading.ApplySkin(kProgramSkin);
  std::filesystem::current_path(previous);
  EXPECT_EQ(loading.LibraryFile(), data_.path() / "SkinH_EL.dll");
  EXPECT_FALSE(std::filesystem::exists(BesideProgram()));
  ASSERT_NE(CallsOf(loading.LibraryFile()), nullptr);
  EXPECT_EQ(CallsOf(loading.LibraryFile())->attaches, 1);
  EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(SkinLoadingTest, AProgramDirectoryThatCannotBeWrittenSendsTheFileToTheDataDirectory) {
  SkinLoadingSeams seams = Seams();
  // The engine is written to the data directory instead, with the same bytes.
  seams.programDirectory = "/proc";  // nobody, not even root, creates files there
  SkinLoading loading(std::move(seams));
  loading.EnableSkinAero();
  loading.ApplySkin(kProgramSkin);
  EXPECT_EQ(loading.LibraryFile(), data_.path() / "SkinH_EL.dll");
  EXPECT_EQ(Bytes(ReadBytes(data_.path() / "SkinH_EL.dll")), kEngine);
  ASSERT_NE(CallsOf(loading.LibraryFile()), nullptr);
  EXPECT_EQ(CallsOf(loading.LibraryFile())->attaches, 1);
  EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(SkinLoadingTest, OnlyTheThirtyThreeStoredSkinsAttachData) {
  SkinLoading loading(Seams());
  loading.EnableSkinAero();
  const FakeSkinCalls* calls = nullptr;
  // Numbers 1, 25 and 33 attach the stored skin. 0, 34 and -1 attach no data and a size of 0.
  for (const auto& [number, hasData] : std::vector<std::pair<int, bool>>{
           {1, true}, {25, true}, {33, true}, {0, false}, {34, false}, {-1, false}}) {
    loading.ApplySkin(number);
    calls = CallsOf(BesideProgram());
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->attachedNoData, !hasData) << number;
    EXPECT_EQ(calls->attachedSize, hasData ? static_cast<int>(kSkin.size()) : 0) << number;
  }
  EXPECT_EQ(calls->attaches, 6);
}

TEST_F(SkinLoadingTest, ADamagedOrForeignFileIsWrittenAnewOnceAndThenUsed) {
  // Each kind of unusable file is replaced once with the bundled engine. The engine is then loaded
  // without asking the user anything.
  const std::vector<std::pair<const char*, std::string>> foreign = {
      {"not a library", "MZ this is no shared library at all"},
      {"an empty file", ""},
      {"a library without SkinH_AttachRes", ReadBytes(FAKE_SKIN_ENGINE_WITHOUT_ATTACH)},
  };
  for (const auto& [label, content] : foreign) {
    TemporaryDirectory program;
    WriteBytes(program.path() / "SkinH_EL.dll", content);
    SkinLoadingSeams seams = Seams();
    seams.programDirectory = program.path();
    SkinLoading loading(std::move(seams));
    loading.EnableSkinAero();
    loading.ApplySkin(kProgramSkin);
    EXPECT_EQ(loading.Writes(), 1) << label;
    EXPECT_EQ(Bytes(ReadBytes(program.path() / "SkinH_EL.dll")), kEngine) << label;
    const FakeSkinCalls* calls = CallsOf(program.path() / "SkinH_EL.dll");
    ASSERT_NE(calls, nullptr) << label;
    EXPECT_EQ(calls->attaches, 1) << label;
    EXPECT_EQ(calls->aero, 1) << label << ": the new engine has the Aero effect too";
    EXPECT_TRUE(exitCodes_.empty()) << label;
  }
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(SkinLoadingTest, ALibraryWithoutAFunctionIsNamedAndEndsTheProgramWithMinusOne) {
  // The engine without the attach function still has the Aero call, so the first step passes.
  SkinLoading loading(Seams(kEngineWithoutAttach));
  loading.EnableSkinAero();
  EXPECT_TRUE(exitCodes_.empty()) << "SkinH_SetAero is there";
  loading.ApplySkin(kProgramSkin);
  // The failing call shows one error dialog that names both the file and the missing function, and
  // then ends the program with -1.
  EXPECT_EQ(exitCodes_, std::vector<int>{-1});
  EXPECT_EQ(loading.Writes(), 1) << "the file written in this start is not written again";
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_NE(dialogs_.shown[0].message.find(BesideProgram().string()), std::string::npos);
  EXPECT_NE(dialogs_.shown[0].message.find("SkinH_AttachRes"), std::string::npos);
  EXPECT_EQ(dialogs_.shown[0].flags, platform::kErrorIcon);
}

}  // namespace
}  // namespace app

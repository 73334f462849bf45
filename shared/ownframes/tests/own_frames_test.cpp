// A library with its own copy of the compiler's runtime, loaded into a process
// that has the shared runtime library loaded already (as the windowed side
// loads the toolbox, the simulator and the models): its exceptions unwind
// through its own frames to its own handler instead of ending the process.
#include <gtest/gtest.h>
#include <windows.h>

namespace own_frames_test {
namespace {

using ThrowAndCatchProc = int (*)(int);

TEST(OwnFrames, ALibraryLoadedAfterTheSharedRuntimeCatchesItsOwnExceptions) {
  // This program runs on the shared runtime library, and the library comes later.
  ASSERT_NE(GetModuleHandleA("libstdc++-6.dll"), nullptr);
  ASSERT_EQ(GetModuleHandleA("own_frames_probe.dll"), nullptr);
  HMODULE probe = LoadLibraryA("own_frames_probe.dll");
  ASSERT_NE(probe, nullptr) << "error " << GetLastError();
  auto throw_and_catch = reinterpret_cast<ThrowAndCatchProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(probe, "OwnFramesProbe_ThrowAndCatch")));
  ASSERT_NE(throw_and_catch, nullptr);
  // The thrown number (the levels) times 1000 plus the frames whose locals were destroyed.
  const struct {
    int levels;
    int answer;
  } cases[] = {
      {1, 1001},
      {4, 4004},
  };
  for (const auto &c : cases) EXPECT_EQ(throw_and_catch(c.levels), c.answer) << c.levels << " levels";
  FreeLibrary(probe);
}

}  // namespace
}  // namespace own_frames_test

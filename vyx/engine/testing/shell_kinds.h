// The implementations of the shell an engine test can run over, chosen per
// test rather than per build: a fixture over a kind makes that kind's
// classes, so that one test source, compiled once, runs over each kind it
// is instantiated with.  A test program runs the kinds that need no display
// in one CTest run and the others under the display, picking them by the
// name each kind gives its tests.
#ifndef VYX_ENGINE_TESTING_SHELL_KINDS_H
#define VYX_ENGINE_TESTING_SHELL_KINDS_H

#include <gtest/gtest.h>

#include <string>

namespace vyx_fakes {

enum class ShellKind {
  // The recording fakes of the main frame, view bars and command state: no
  // window is made.
  kFakes,
  // The shell's own main frame (made hidden), command state and splash
  // window (real_shell/real_shell.h), under an X display.
  kRealShell,
  // The shell's own docking view bars over the recording view control in a
  // hidden frame (real_bars/real_view_bars.h), under an X display.
  kRealBars,
};

// The name a kind gives its tests: "Fakes", "RealShell" or "RealBars".
inline const char *ShellKindName(ShellKind kind) {
  switch (kind) {
    case ShellKind::kFakes: return "Fakes";
    case ShellKind::kRealShell: return "RealShell";
    case ShellKind::kRealBars: return "RealBars";
  }
  return "Unknown";
}
// The same, as the name generator of an instantiation (the tests' names
// end in "/Fakes", "/RealShell" or "/RealBars").
inline std::string ShellKindTestName(const ::testing::TestParamInfo<ShellKind> &info) {
  return ShellKindName(info.param);
}
inline void PrintTo(ShellKind kind, std::ostream *os) { *os << ShellKindName(kind); }

}  // namespace vyx_fakes

// The shell kinds a fixture's tests run over, named by kind.
#define VYX_TEST_OVER_SHELLS(fixture, ...) \
  INSTANTIATE_TEST_SUITE_P(Over, fixture, ::testing::Values(__VA_ARGS__), ::vyx_fakes::ShellKindTestName)

#endif

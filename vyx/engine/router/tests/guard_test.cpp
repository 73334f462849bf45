// The engine call guard: the three handlers (a framework exception, the
// error library's own exception, anything else) each give one report naming
// "VYX.EXE" and the guarded line; the error library's scope names the module
// and line while the call runs; a fake engine method that throws is reported
// the same way; one that meets a processor fault (in a child program) is
// reported by the fault handler and ends the process.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "router_fixture.h"

namespace router_test {
namespace {

using testkit::FakeEngineControl;

struct ThrowCase {
  const char *name;
  std::function<void()> raise;
  const char *cause;  // the report's cause text
};

class GuardTest : public RouterFixture {};

// Throws the error library's own exception with its cause set.
void ThrowOwnException() {
  CTEV3Excep *e = new CTEV3Excep();
  e->SetCause("kept as it is");
  throw e;
}

TEST_F(GuardTest, EachHandlerReportsTheModuleTheLineAndTheCause) {
  const ThrowCase cases[] = {
      {"framework exception", [] { throw new COleDispatchException("engine said no", 0, 0); }, "engine said no"},
      {"own exception", ThrowOwnException, "kept as it is"},
      {"standard exception", [] { throw std::runtime_error("not read"); }, "Unknown exception"},
      {"plain value", [] { throw 42; }, "Unknown exception"},
  };
  for (const ThrowCase &c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MessageBoxSink sink({IDOK});
    CRouter router;  // the guard needs no window
    EXPECT_FALSE(router.Guard(1234, c.raise));
    auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("An exception occurred in VYX.EXE at line 1234.\nCause: ") + c.cause);
    EXPECT_EQ(CTEV3GuardScope::Depth(), 0);
  }
}

TEST_F(GuardTest, ScopeNamesTheModuleAndLineOnlyWhileTheCallRuns) {
  CRouter router;
  int depth = -1, line = 0;
  std::string module;
  EXPECT_TRUE(router.Guard(77, [&] {
    depth = CTEV3GuardScope::Depth();
    line = CTEV3GuardScope::Innermost()->Line();
    module = CTEV3GuardScope::Innermost()->Module();
  }));
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(line, 77);
  EXPECT_EQ(module, "VYX.EXE");
  EXPECT_EQ(CTEV3GuardScope::Depth(), 0);
  EXPECT_EQ(CTEV3GuardScope::Innermost(), nullptr);
}

TEST_F(GuardTest, AFakeEngineMethodThatThrowsIsReportedWithTheGuardedLine) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  testkit::EngineScript failing;
  failing.action = testkit::EngineScript::throw_cpp;
  FakeEngineControl::Script(DBE_METHOD_Step, failing);
  CDBE_Thread thread;
  CDBE_Error *error = reinterpret_cast<CDBE_Error *>(1);
  testkit::MessageBoxSink sink({IDOK});
  EXPECT_FALSE(router_->Guard(2468, [&] { error = router_->GetEngine().Step(&thread); }));
  EXPECT_EQ(error, reinterpret_cast<CDBE_Error *>(1));  // no engine error exists
  auto boxes = sink.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("An exception occurred in VYX.EXE at line 2468.\nCause: ", 0), 0u) << boxes[0].text;
  EXPECT_EQ(FakeEngineControl::Log().size(), 1u);
}

// Runs the fault child; its exit code and error stream.
struct ChildResult {
  DWORD exit_code = 0;
  std::string error_text;
};

ChildResult RunFaultChild() {
  ChildResult result;
  char scratch[MAX_PATH], path[MAX_PATH];
  ::GetTempPathA(MAX_PATH, scratch);
  ::GetTempFileNameA(scratch, "rfc", 0, path);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE err = ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdError = err;
  start.hStdOutput = err;
  start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  std::string command = "vyx_router_fault_child.exe";
  if (::CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
    ::WaitForSingleObject(process.hProcess, 60000);
    ::GetExitCodeProcess(process.hProcess, &result.exit_code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "the child did not start";
  }
  ::CloseHandle(err);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  result.error_text = text.str();
  in.close();
  ::DeleteFileA(path);
  return result;
}

TEST(GuardFaultTest, AFakeEngineMethodThatFaultsIsReportedAndEndsTheProcess) {
  ChildResult child = RunFaultChild();
  EXPECT_EQ(child.exit_code, DWORD(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_NE(child.error_text.find("An exception occurred in VYX.EXE at line 4321."), std::string::npos)
      << child.error_text;
  EXPECT_EQ(child.error_text.find("guard returned"), std::string::npos) << child.error_text;
}

}  // namespace
}  // namespace router_test

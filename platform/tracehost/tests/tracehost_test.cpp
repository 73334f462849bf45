// The trace library's stand-in in both builds: each entry point is there (the
// older build without Trace_GetVersion), each call is recorded with its
// arguments in order, and the answers are the scripted ones.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracehost.h"

namespace tracehost_test {

// One build of the stand-in, loaded from its folder below the programs.
class Library {
 public:
  // A failed load leaves the module null instead of throwing, so each test asserts loaded() before
  // it looks an entry up.
  explicit Library(const char *path) : module_(::LoadLibraryA(path)) {}
  ~Library() {
    if (module_) ::FreeLibrary(module_);
  }
  // Two copies would both call FreeLibrary on one handle, so an instance stays the single owner of
  // its module.
  Library(const Library &) = delete;
  Library &operator=(const Library &) = delete;
  bool loaded() const { return module_ != nullptr; }
  template <class Proc>
  Proc entry(const char *name) const {
    // GetProcAddress returns a generic function pointer, and the step through void * turns it into
    // the wanted type. A name the library does not export gives null. Proc has to match the real
    // signature, as nothing checks it here.
    return reinterpret_cast<Proc>(reinterpret_cast<void *>(::GetProcAddress(module_, name)));
  }
  std::vector<std::string> calls() const {
    std::vector<std::string> found;
    auto count = entry<TraceHost_CallCountProc>("TraceHost_CallCount");
    auto get = entry<TraceHost_GetCallProc>("TraceHost_GetCall");
    // Room for 255 characters and the terminator; a longer call would come back cut.
    char buffer[256];
    // With either lookup null the loop ends at once and the result is empty. Reading the log adds
    // nothing to it, so count() stays steady while the loop runs.
    for (int i = 0; count && get && i < count(); ++i)
      if (get(i, buffer, sizeof buffer)) found.push_back(buffer);
    return found;
  }

 private:
  HMODULE module_;
};

// Both builds carry the same file name, so the folder alone tells them apart.
const char kCurrent[] = "tracehost_current\\tracehost.dll";
const char kOlder[] = "tracehost_older\\tracehost.dll";

TEST(TraceHostTest, EveryEntryPointOfEachBuild) {
  // Names that both builds must export. Trace_GetVersion is left out because the builds differ in
  // it; it is checked by itself below.
  const char *const kEntries[] = {"Trace_InitialiseSupportDLL",
                                  "Trace_DestroyTraceControl",
                                  "Trace_InitTraceControl",
                                  "Trace_ConfigCapture",
                                  "Trace_ConfigPRIZM",
                                  "Trace_PRIZMState",
                                  "Trace_Help",
                                  "Trace_StartTracing",
                                  "Trace_StopTracing",
                                  "Trace_ReProgramPRIZM",
                                  "Trace_LoadCaptureRules",
                                  "Trace_SaveCaptureRules",
                                  "Trace_EnableTracing"};
  Library current(kCurrent), older(kOlder);
  ASSERT_TRUE(current.loaded());
  ASSERT_TRUE(older.loaded());
  // EXPECT rather than ASSERT lets the loop go on after a failure, so one run names each missing
  // entry.
  for (const char *name : kEntries) {
    EXPECT_NE(nullptr, current.entry<void *>(name)) << name;
    EXPECT_NE(nullptr, older.entry<void *>(name)) << name;
  }
  EXPECT_NE(nullptr, current.entry<void *>("Trace_GetVersion"));
  EXPECT_EQ(nullptr, older.entry<void *>("Trace_GetVersion"));
}

TEST(TraceHostTest, CallsAreRecordedInOrderWithTheirArguments) {
  Library library(kCurrent);
  ASSERT_TRUE(library.loaded());
  // The log lives in the library's globals, so it is emptied first. Reset does not record itself,
  // which is why the expected list begins with the destroy call.
  library.entry<TraceHost_ResetProc>("TraceHost_Reset")();
  library.entry<Trace_DestroyTraceControlProc>("Trace_DestroyTraceControl")();
  library.entry<Trace_InitTraceControlProc>("Trace_InitTraceControl")(1, 0);
  library.entry<Trace_ReProgramPRIZMProc>("Trace_ReProgramPRIZM")(1);
  library.entry<Trace_SaveCaptureRulesProc>("Trace_SaveCaptureRules")("C:\\s\\a.ses.tcf");
  // A null name is recorded as the bare word null, which the quotes around real text keep apart
  // from a file called "null".
  library.entry<Trace_LoadCaptureRulesProc>("Trace_LoadCaptureRules")(nullptr);
  library.entry<Trace_EnableTracingProc>("Trace_EnableTracing")(0);
  library.entry<Trace_HelpProc>("Trace_Help")();
  const std::vector<std::string> kExpected = {
      "Trace_DestroyTraceControl()",
      "Trace_InitTraceControl(1, 0)",
      "Trace_ReProgramPRIZM(1)",
      "Trace_SaveCaptureRules(\"C:\\s\\a.ses.tcf\")",
      "Trace_LoadCaptureRules(null)",
      "Trace_EnableTracing(0)",
      "Trace_Help()",
  };
  EXPECT_EQ(kExpected, library.calls());
}

TEST(TraceHostTest, TheOlderInitialisationTakesNoArguments) {
  Library library(kOlder);
  ASSERT_TRUE(library.loaded());
  library.entry<TraceHost_ResetProc>("TraceHost_Reset")();
  // This build needs the type without arguments; the record then has empty parentheses where the
  // current build would give "(1, 0)".
  library.entry<Trace_InitTraceControlOlderProc>("Trace_InitTraceControl")();
  EXPECT_EQ(std::vector<std::string>{"Trace_InitTraceControl()"}, library.calls());
}

TEST(TraceHostTest, AnswersAreScriptedPerEntryAndZeroOtherwise) {
  Library library(kCurrent);
  ASSERT_TRUE(library.loaded());
  library.entry<TraceHost_ResetProc>("TraceHost_Reset")();
  auto answer = library.entry<TraceHost_SetAnswerProc>("TraceHost_SetAnswer");
  auto initialise = library.entry<Trace_InitialiseSupportDLLProc>("Trace_InitialiseSupportDLL");
  auto enable = library.entry<Trace_EnableTracingProc>("Trace_EnableTracing");
  auto load = library.entry<Trace_LoadCaptureRulesProc>("Trace_LoadCaptureRules");
  auto init = library.entry<Trace_InitTraceControlProc>("Trace_InitTraceControl");
  // Nothing is scripted since the reset, so the answer is 0.
  EXPECT_EQ(0, initialise());
  answer("Trace_InitialiseSupportDLL", 1);
  answer("Trace_EnableTracing", 1);
  answer("Trace_LoadCaptureRules", 7);
  // Different values per entry (1, 7 and 2) show that an answer is found by the entry's name and
  // not by the order of the calls.
  answer("Trace_InitTraceControl", 2);
  EXPECT_EQ(1, initialise());
  EXPECT_EQ(1, enable(1));
  EXPECT_EQ(7, load("rules.tcf"));
  EXPECT_EQ(2, init(1, 1));
  // Reset drops answers as well as calls: enable(1) gives 0 again instead of 1, and the log holds
  // just that one call.
  library.entry<TraceHost_ResetProc>("TraceHost_Reset")();
  EXPECT_EQ(0, enable(1));
  EXPECT_EQ(std::vector<std::string>{"Trace_EnableTracing(1)"}, library.calls());
}

TEST(TraceHostTest, ARecordedCallIsCutToTheBuffer) {
  Library library(kCurrent);
  ASSERT_TRUE(library.loaded());
  library.entry<TraceHost_ResetProc>("TraceHost_Reset")();
  library.entry<Trace_HelpProc>("Trace_Help")();
  auto get = library.entry<TraceHost_GetCallProc>("TraceHost_GetCall");
  // Filled with x so that the terminator found after the cut must have been written by the
  // library.
  char buffer[8] = "xxxxxxx";
  // Size 6 leaves five characters and the terminator, so "Trace_Help()" arrives as "Trace". The
  // cut still counts as success.
  EXPECT_EQ(1, get(0, buffer, 6));
  EXPECT_EQ(std::string("Trace"), buffer);
  // One call is recorded, so 0 is the sole valid index; 1 lies past the end and -1 before the
  // start.
  EXPECT_EQ(0, get(1, buffer, 6));
  EXPECT_EQ(0, get(-1, buffer, 6));
}

}  // namespace tracehost_test

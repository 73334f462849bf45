// Code texts, the go-on answer, engine error traces and the fatal choices,
// the guard's exception report, and the router title in the string table.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tev3err.h"

namespace tev3err_errors_test {

// Tests the error library with a scripted sink in place of real message boxes: a test queues the
// button answers, runs the library and compares the recorded boxes. Automation errors are tested
// by invoking members through IDispatch and reading the exception data that comes back. The
// library's remembered texts and its mark of the last engine box live for the whole process, so a
// code traced in one test can read differently in a later one. The order of calls inside a test
// matters for the same reason.
struct Box {
  std::string text, caption;
  UINT type;
};

// A scripted message-box sink: records every box, answers from a queue.
class ScriptedBoxes {
 public:
  // Replaces the static answers and records, so two of these objects must not be alive at the same
  // time.
  explicit ScriptedBoxes(std::deque<int> answers) {
    answers_ = std::move(answers);
    boxes_.clear();
    before_ = AfxSetMessageBoxSink(&ScriptedBoxes::Show);
  }
  ~ScriptedBoxes() {
    AfxSetMessageBoxSink(before_);
    // Leftover answers mean that the library showed fewer boxes than the test expected.
    EXPECT_TRUE(answers_.empty()) << "scripted answers left over";
  }
  const std::vector<Box> &boxes() const { return boxes_; }

 private:
  // A static function, because the sink is a plain function pointer; this is why the queue and the
  // records are static as well.
  static int Show(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    boxes_.push_back({text, caption, type});
    // An unexpected box fails the test and is answered with Cancel, since taking the front of an
    // empty queue is undefined. It has been recorded by then.
    if (answers_.empty()) {
      ADD_FAILURE() << "a box nobody scripted: " << text;
      return IDCANCEL;
    }
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  static std::deque<int> answers_;
  static std::vector<Box> boxes_;
  AFX_MESSAGEBOX_SINK before_;
};
std::deque<int> ScriptedBoxes::answers_;
std::vector<Box> ScriptedBoxes::boxes_;

TEST(TEVErrorTest, GoOnIsTheAnswerOfTheOkButton) {
  ScriptedBoxes boxes({IDOK, IDCANCEL, IDOK});
  CTEVError error(10);
  EXPECT_EQ(error.ProcessErrorCode("EDM one"), TEV_ERROR_GoOn);
  EXPECT_EQ(error.ProcessErrorCode("EDM two"), TEV_ERROR_Stop);
  // The box is answered with OK here too, yet the result is stop: without a context the answer is
  // not looked at.
  EXPECT_EQ(error.ProcessErrorCode(nullptr), TEV_ERROR_Stop);
  ASSERT_EQ(boxes.boxes().size(), 3U);
  EXPECT_EQ(boxes.boxes()[0].text, "EDM one\n\nThe display format control could not be started.");
  // The low four bits of the type hold the button set; the mask removes the icon.
  EXPECT_EQ(boxes.boxes()[0].type & 0xF, UINT(MB_OKCANCEL));
  // Without a context there is nothing to choose: a report with OK.
  EXPECT_EQ(boxes.boxes()[2].text, "The display format control could not be started.");
  EXPECT_EQ(boxes.boxes()[2].type & 0xF, UINT(MB_OK));
  EXPECT_EQ(boxes.boxes()[2].caption, "Error");
}

// A caller that reports only the code of an engine failure shows the
// engine's words for it, as the trace of the failure composed them.
TEST(TEVErrorTest, ReportOfAnEngineCodeShowsTheEnginesText) {
  const unsigned long kNotFound = 0x01100342UL;
  {
    ScriptedBoxes boxes({IDOK});
    // This code has no row in the table and has not been traced, so its number is shown. The block
    // ends this script before the next one starts.
    CTEVError(0x01FFFF42UL).ProcessErrorCode(nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1U);
    EXPECT_EQ(boxes.boxes()[0].text, "Error 0x01FFFF42");
  }
  CDBE_Error error;
  error.AddError(kNotFound, "File not found");
  CString trace;
  // Has to come before the reports below: the trace is what stores the engine's text under the
  // code.
  CTEVError(kNotFound).Trace(&error, trace);
  EXPECT_STREQ(trace, "File not found (0x01100342)");
  ScriptedBoxes boxes({IDOK, IDOK});
  EXPECT_EQ(CTEVError(kNotFound).ProcessErrorCode(nullptr), TEV_ERROR_Stop);
  CTEVError(kNotFound).ProcessErrorCode("Loading c:\\prog.elf");
  ASSERT_EQ(boxes.boxes().size(), 2U);
  EXPECT_EQ(boxes.boxes()[0].text, "File not found (0x01100342)");
  EXPECT_EQ(boxes.boxes()[0].caption, "Error");
  EXPECT_EQ(boxes.boxes()[0].type, UINT(MB_OK | MB_ICONSTOP));
  // The context changes the box but not the source of the text, which is still the remembered
  // line.
  EXPECT_EQ(boxes.boxes()[1].text, "Loading c:\\prog.elf\n\nFile not found (0x01100342)");
  EXPECT_STREQ(CTEVError::ReportText(kNotFound), "File not found (0x01100342)");
}

// The engine's box of a failure, then its caller's report of the same code:
// one box.  Another code, or the same code after another engine error was
// traced, is reported.
TEST(TEVErrorTest, FailureShownByTheEnginesBoxIsNotShownAgain) {
  const unsigned long kLoadFailed = 15170, kBankFailed = 6722;
  CDBE_Error error;
  error.AddError(kLoadFailed);
  // Six answers for six boxes: the calls below show one each, except the second, which uses up the
  // mark, and the bare Trace.
  ScriptedBoxes boxes({IDOK, IDOK, IDOK, IDOK, IDOK, IDOK});
  CTEVError(kLoadFailed).ProcessDBEError(&error);
  CTEVError(kLoadFailed).ProcessErrorCode(nullptr);  // the same failure: no box
  CTEVError(kLoadFailed).ProcessErrorCode(nullptr);  // reported anew
  CTEVError(kLoadFailed).ProcessDBEError(&error);
  // Shown without a number, as this code has not been traced yet. The report also uses up the mark
  // set by the box before it.
  CTEVError(kBankFailed).ProcessErrorCode(nullptr);
  CDBE_Error other;
  other.AddError(kBankFailed);
  // Sets the mark again, so that the Trace of the other error below is what clears it and lets the
  // last report through.
  CTEVError(kLoadFailed).ProcessDBEError(&error);
  CString text;
  CTEVError(kBankFailed).Trace(&other, text);
  CTEVError(kLoadFailed).ProcessErrorCode(nullptr);
  std::vector<std::string> texts;
  for (const Box &box : boxes.boxes()) texts.push_back(box.text);
  // 15170 is 0x3B42. The number appears in the plain reports too, because the first box left the
  // traced line behind.
  const std::string kLoad = "The image could not be loaded. (0x00003B42)";
  EXPECT_EQ(texts, (std::vector<std::string>{kLoad, kLoad, kLoad, "The memory could not be read.", kLoad, kLoad}));
}

TEST(TEVErrorTest, UnknownCodesReadAsErrorAndTheirNumber) {
  EXPECT_STREQ(CTEVError::TextOf(0xABCD), "Error 0x0000ABCD");
  EXPECT_STREQ(CTEVError::TextOf(846),
               "The object is not connected to the debug engine, or is not of the kind the member needs.");
}

TEST(TEVErrorTest, TraceHoldsEveryCodeOfTheError) {
  CDBE_Error error;
  error.AddError(5186);  // 0x1442
  error.AddError(0x12345678);
  CString text;
  // The object's own code does not show up in the text, since the error has entries; it would be
  // used for an empty error, as the next case shows.
  CTEVError(error.GetHighest()).Trace(&error, text);
  EXPECT_STREQ(text, "The source file is not available. (0x00001442); Error 0x12345678 (0x12345678)");
  CDBE_Error empty;
  // The text still holds the previous trace, so this also shows that Trace empties it first.
  CTEVError(846).Trace(&empty, text);
  EXPECT_STREQ(
      text, "The object is not connected to the debug engine, or is not of the kind the member needs. (0x0000034E)");
  // A code the engine gave a text of its own shows that text.
  CDBE_Error own;
  own.AddError(5186, "Cannot read file");
  // Without a text of its own, this entry falls back to the number, while the one before it keeps
  // the engine's words.
  own.AddError(0x12345678);
  CTEVError(own.GetHighest()).Trace(&own, text);
  EXPECT_STREQ(text, "Cannot read file (0x00001442); Error 0x12345678 (0x12345678)");
}

TEST(TEVErrorTest, FatalErrorOffersThreeActions) {
  struct Case {
    int answer;
    CTEVError::DBE_Action action;
  };
  const Case kCases[] = {{IDYES, CTEVError::DBE_HoldAndReconfigure},
                         {IDNO, CTEVError::DBE_Reconfigure},
                         {IDCANCEL, CTEVError::DBE_Close}};
  for (const Case &c : kCases) {
    ScriptedBoxes boxes({c.answer});
    CDBE_Error error;
    error.AddError(0x80006D47UL);
    // A value outside the three actions, so an action left unset would be noticed.
    CTEVError::DBE_Action action = CTEVError::DBE_Action(-1);
    EXPECT_EQ(CTEVError(0x80006D47UL).ProcessDBEFatal(&error, action), int(c.action));
    EXPECT_EQ(action, c.action);
    ASSERT_EQ(boxes.boxes().size(), 1U);
    EXPECT_EQ(boxes.boxes()[0].type & 0xF, UINT(MB_YESNOCANCEL));
  }
}

TEST(TEVErrorTest, EngineErrorBoxShowsTheTrace) {
  ScriptedBoxes boxes({IDOK});
  CDBE_Error error;
  error.AddError(2626);  // 0xA42
  // The result is the button returned by the sink, passed through unchanged.
  EXPECT_EQ(CTEVError(2626).ProcessDBEError(&error), IDOK);
  ASSERT_EQ(boxes.boxes().size(), 1U);
  EXPECT_EQ(boxes.boxes()[0].text, "The debug engine could not complete the request. (0x00000A42)");
  EXPECT_EQ(boxes.boxes()[0].caption, "Error");
}

TEST(TEVErrorTest, AutomationErrorOutsideACallIsOnlyRecorded) {
  CTEVError(1358).ProcessAutoErrorCode();
  EXPECT_EQ(CTEVError::LastAutoErrorCode(), 1358UL);
}

// An automation object whose member reports a code through the error library.
class AutoThing : public CCmdTarget {
 public:
  // GetIDispatch needs automation to be enabled first.
  AutoThing() { EnableAutomation(); }
  long Fails() {
    CTEVError(846).ProcessAutoErrorCode();
    return 0;
  }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(AutoThing, CCmdTarget)
DISP_FUNCTION(AutoThing, "Fails", Fails, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

TEST(TEVErrorTest, AutomationErrorReachesTheRunningCall) {
  AutoThing thing;
  // FALSE asks for the pointer without an added reference, so the test must not release it.
  IDispatch *dispatch = thing.GetIDispatch(FALSE);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info = {};
  // Member 1 is the first entry of the dispatch map, as the framework numbers entries by position.
  HRESULT hr = dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &info, nullptr);
  EXPECT_EQ(hr, DISP_E_EXCEPTION);
  // The code with the top bit set: a failure every script language raises.
  EXPECT_EQ(info.scode, SCODE(0x8000034EUL));
  EXPECT_STREQ(CString(info.bstrDescription),
               "The object is not connected to the debug engine, or is not of the kind the member needs.");
  // The caller of Invoke owns the strings in the exception data and has to free them.
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  VariantClear(&result);
  EXPECT_EQ(CTEVError::LastAutoErrorCode(), 846UL);
}

// A member that meets an engine error on its way and then reports the same
// code, and one whose error would have been shown in a box.
class EngineThing : public CCmdTarget {
 public:
  EngineThing() { EnableAutomation(); }
  long MeetsEngineError() {
    CDBE_Error error;
    error.AddError(0x01101A42UL, "Not found");
    CTEVError(0x01101A42UL).ProcessAutoDBEError(&error);
    // The same code is already pending, so this call leaves the engine's text alone; the table has
    // no row for it and would give its bare number.
    CTEVError(0x01101A42UL).ProcessAutoErrorCode();
    return 0;
  }
  long WouldShowABox() {
    // The context would bring up a box with a choice outside automation; here the call returns
    // stop at once.
    answer = CTEVError(334).ProcessErrorCode("Loading");
    return 0;
  }
  // Starts as go-on, so that finding stop afterwards proves the member ran and stored the result.
  tagTEV_ERROR_RETURN answer = TEV_ERROR_GoOn;
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(EngineThing, CCmdTarget)
DISP_FUNCTION(EngineThing, "MeetsEngineError", MeetsEngineError, VT_I4, VTS_NONE)
DISP_FUNCTION(EngineThing, "WouldShowABox", WouldShowABox, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

TEST(TEVErrorTest, InsideAnAutomationCallTheClientGetsTheEnginesTextAndNoBoxIsShown) {
  // With an empty script, a box shown during either call fails the test.
  ScriptedBoxes boxes({});
  EngineThing thing;
  IDispatch *dispatch = thing.GetIDispatch(FALSE);
  struct Case {
    DISPID id;
    SCODE code;
    const char *text;
  };
  const Case cases[] = {
      {1, SCODE(0x81101A42UL), "Not found (0x01101A42)"},
      {2, SCODE(0x8000014EUL), "The operation is not allowed now."},
  };
  for (const Case &c : cases) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info = {};
    EXPECT_EQ(DISP_E_EXCEPTION,
              dispatch->Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &info, nullptr));
    EXPECT_EQ(c.code, info.scode) << c.id;
    EXPECT_STREQ(c.text, CString(info.bstrDescription)) << c.id;
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    VariantClear(&result);
  }
  EXPECT_EQ(TEV_ERROR_Stop, thing.answer);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST(TEVErrorTest, LastInternalError) {
  SetLastInternalError(5);
  EXPECT_EQ(GetLastInternalError(), 5UL);
  SetLastInternalError(0);
  EXPECT_EQ(GetLastInternalError(), 0UL);
}

TEST(TEVErrorTest, RouterTitleIsFoundThroughTheResourceChain) {
  // Must precede LoadString, which finds the title only after the library's module is linked into
  // the resource chain.
  InitialiseTEV3ErrDLL();
  CString title;
  EXPECT_TRUE(title.LoadString(IDS_TEV3ERR_ROUTER_TITLE));
  EXPECT_STREQ(title, "Debug Engine Router");
}

// A framework exception with a text, counting its deletions.
class DiskException : public CException {
 public:
  explicit DiskException(int *deleted) : deleted_(deleted) {}
  // Counts in the destructor, so the test can see when the wrapper deletes its cause.
  ~DiskException() override { ++*deleted_; }
  BOOL GetErrorMessage(LPSTR text, UINT size, PUINT) override {
    lstrcpynA(text, "disk on fire", int(size));
    return TRUE;
  }

 private:
  int *deleted_;
};

TEST(TEV3ExcepTest, ReportNamesModuleLineAndCause) {
  ScriptedBoxes boxes({IDOK, IDOK});
  int deleted = 0;
  // The wrapper is made with new and ends with Delete below, whereas the empty one is a local
  // variable and must not be deleted.
  CTEV3Excep *wrapped = new CTEV3Excep(new DiskException(&deleted));
  EXPECT_EQ(deleted, 1);  // the cause is taken over
  EXPECT_TRUE(wrapped->IsKindOf(RUNTIME_CLASS(CException)));
  wrapped->SetFileLineInfo("VYX.EXE", 1234);
  EXPECT_EQ(wrapped->Process(CTEV3Excep::PROCESS_Report), IDOK);
  wrapped->Delete();
  CTEV3Excep empty;
  empty.SetFileLineInfo("VYX.EXE", 77);
  empty.Process(CTEV3Excep::PROCESS_Report);
  ASSERT_EQ(boxes.boxes().size(), 2U);
  EXPECT_EQ(boxes.boxes()[0].text, "An exception occurred in VYX.EXE at line 1234.\nCause: disk on fire");
  EXPECT_EQ(boxes.boxes()[1].text, "An exception occurred in VYX.EXE at line 77.\nCause: Unknown exception");
}

TEST(TEV3ExcepTest, CaughtAsAFrameworkException) {
  try {
    // Framework exceptions are thrown as pointers, so the handler catches the base class pointer
    // and has to delete the object itself.
    throw new CTEV3Excep();
  } catch (CException *e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CTEV3Excep)));
    e->Delete();
  }
}

}  // namespace tev3err_errors_test

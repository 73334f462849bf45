// The control wrappers and the router window: every engine method reaches
// the engine under its dispatch id with its arguments as handle numbers;
// every EDM forward reaches the display-format control under its id with the
// request's words swapped and answers from the right record word; the hosts'
// creation results; the router window, its engine control and its
// destruction.
#include <gtest/gtest.h>

#include <functional>

#include "helpers.h"
#include "list_requests.h"
#include "router_fixture.h"

namespace router_test {
namespace {

using testkit::FakeDisplayFormatControl;
using testkit::FakeEngineControl;

// One row per engine method. The call takes two parameters for every row; a method with one
// argument ignores the second, and the test then expects 0 as the second word.
struct EngineMethodCase {
  const char *name;
  long dispid;
  int arguments;
  std::function<CDBE_Error *(CDBE &, CDBE_Param, CDBE_Param)> call;
};

// The method's token gives both the row's name and the call, so the two can't drift apart; only
// the id is typed by hand.
#define ONE(method, id)                                                            \
  {                                                                                \
#method, id, 1, [](CDBE & e, CDBE_Param a, CDBE_Param) { return e.method(a); } \
  }
#define TWO(method, id)                                                                 \
  {                                                                                     \
#method, id, 2, [](CDBE & e, CDBE_Param a, CDBE_Param b) { return e.method(a, b); } \
  }
// The ids run from 1 to 36 without a gap. The test walks this table alone, so a new engine method
// is covered only once it has a row here.
const EngineMethodCase kEngineMethods[] = {
    ONE(GetData, 1),
    ONE(SetData, 2),
    TWO(CreateItem, 3),
    TWO(ModifyItem, 4),
    ONE(DeleteItem, 5),
    TWO(Connect, 6),
    TWO(LoadTarget, 7),
    TWO(GetItemList, 8),
    ONE(LoadImage, 9),
    ONE(ReloadImage, 10),
    ONE(LoadSymbols, 11),
    ONE(LoadMemory, 12),
    ONE(DumpMemory, 13),
    ONE(StepIn, 14),
    ONE(Step, 15),
    ONE(StepOut, 16),
    ONE(Go, 17),
    ONE(RunTo, 18),
    ONE(Stop, 19),
    TWO(SetPC, 20),
    TWO(ExpandList, 21),
    TWO(GetInternalList, 22),
    TWO(OpenFile, 23),
    TWO(GetLines, 24),
    TWO(InterleaveFile, 25),
    TWO(Method26, 26),
    TWO(Method27, 27),
    TWO(Method28, 28),
    ONE(Method29, 29),
    TWO(Profile, 30),
    TWO(Method31, 31),
    TWO(SetEnvironment, 32),
    TWO(PollExecution, 33),
    TWO(GetFormatFiles, 34),
    TWO(TraceRequest, 35),
    ONE(LoadTraceData, 36),
};
#undef ONE
#undef TWO

class WrappersTest : public RouterFixture {};

// Passes the same two values to every method and reads back what the fake control logged: the id,
// the first handle, and the second handle or 0.
TEST_F(WrappersTest, EveryEngineMethodGoesOutUnderItsIdWithHandleNumbers) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  CDBE_Value first("first"), second("second");
  for (const EngineMethodCase &c : kEngineMethods) {
    SCOPED_TRACE(c.name);
    // Clears the log for each row, so that the size of 1 below proves this method made exactly one
    // call.
    FakeEngineControl::Reset();
    EXPECT_EQ(c.call(router_->GetEngine(), &first, &second), nullptr);  // accepted
    auto log = FakeEngineControl::Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dispid, c.dispid);
    EXPECT_EQ(log[0].first, first.Handle());
    EXPECT_EQ(log[0].second, c.arguments == 2 ? second.Handle() : 0ul);
  }
}

// Method 32 is scripted to fail with two codes. The wrapper must then answer an error object
// instead of null, and HighestCode must pick 0x1442, the last of the two, not 0x842.
TEST_F(WrappersTest, RefusedCallAnswersTheEnginesErrorAndPlainValuesTravelAsThemselves) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  CDBE_Environment environment;
  testkit::EngineScript refuse;
  refuse.action = testkit::EngineScript::fail;
  refuse.error_codes = {0x842, 0x1442};
  FakeEngineControl::Script(32, refuse);
  // The first argument is a plain number and the second an object, so the log must show 0 itself
  // and then the environment's handle.
  CDBE_Error *error = router_->GetEngine().SetEnvironment(0L, &environment);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetHighest(), 2);
  EXPECT_EQ(CRouter::HighestCode(error), 0x1442ul);  // the code of the highest index
  auto log = FakeEngineControl::Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, 0ul);
  EXPECT_EQ(log[0].second, environment.Handle());
}

// What a forward sends and answers: the request's two words go out swapped
// (the record first); one-record forwards send the record and 0.
struct ForwardCase {
  const char *name;
  long dispid;
  // When false, the call drops its first parameter and the control must receive 0 as the second
  // word.
  bool two_words;
  unsigned long answer;  // what the forward must return
  std::function<unsigned long(CRouter &, LONG_PTR first, LONG_PTR second)> call;
  // A function rather than a value, so rows can share one signature while each hands out the
  // address of its own kind of record.
  std::function<LONG_PTR()> record;  // the record the forward is given
};

// Each row makes one forward with a data address and a record. The scripted control writes a
// distinct status into the record, and the forward must return that status, which shows that it
// reads the right field after the call.
TEST_F(WrappersTest, EveryEDMForwardCallsItsMethodAndAnswersFromTheRecord) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  CDisplayData display = CDisplayData::Make();
  CDisplayEnumeration enumeration;
  // Shared by the SetDefaultStyle and Request104 rows, whose scripts write to different elements,
  // 1 and 6.
  long words[8] = {0};
  CFormatImportRecord import_record{};
  tagEXTERNAL_FORMAT external = {nullptr, nullptr, 0, 5, 32};
  auto as = [](void *p) { return reinterpret_cast<LONG_PTR>(p); };
  long data = 0;  // the display data word (any address)

  // What the control writes into each record (the scripts go with every
  // reset of the control's log).
  auto script = [] {
    // The EditValue row expects this 789 back, while the other four forwards with two words answer
    // ROUTER_Ok.
    FakeDisplayFormatControl::SetEdit(789, 0);
    FakeDisplayFormatControl::Script(EDM_EnumDisplayFormats, [](LONG_PTR record, LONG_PTR) {
      reinterpret_cast<CDisplayEnumeration *>(record)->setTevErrorReturn(0x112);
    });
    FakeDisplayFormatControl::Script(EDM_SetDefaultStyle,
                                     [](LONG_PTR record, LONG_PTR) { reinterpret_cast<long *>(record)[1] = 0x22; });
    // A long has four bytes on Windows, so element 6 lies at byte 24 of the record;
    // SetDefaultStyle's element 1 lies at byte 4.
    FakeDisplayFormatControl::Script(EDM_Request104,
                                     [](LONG_PTR record, LONG_PTR) { reinterpret_cast<long *>(record)[6] = 0x33; });
    FakeDisplayFormatControl::Script(EDM_ImportFormats, [](LONG_PTR record, LONG_PTR) {
      reinterpret_cast<CFormatImportRecord *>(record)->status = 0x44;
    });
    FakeDisplayFormatControl::Script(EDM_GetExternalFormat, [](LONG_PTR record, LONG_PTR) {
      reinterpret_cast<tagEXTERNAL_FORMAT *>(record)->status = 0x56;
    });
  };

  auto display_record = [&] { return as(&display); };
  auto words_record = [&] { return as(words); };
  // clang-format off
  const ForwardCase cases[] = {
      {"FormatValue", EDM_FormatValue, true, ROUTER_Ok, [](CRouter &r, LONG_PTR a, LONG_PTR b) { return r.EDMFormatValue(a, b); }, display_record},
      {"QueryFormat", EDM_QueryFormat, true, ROUTER_Ok, [](CRouter &r, LONG_PTR a, LONG_PTR b) { return r.EDMQueryFormat(a, b); }, display_record},
      {"QueryDefFormat", EDM_QueryDefFormat, true, ROUTER_Ok, [](CRouter &r, LONG_PTR a, LONG_PTR b) { return r.EDMQueryDefFormat(a, b); }, display_record},
      {"EditValue", EDM_EditValue, true, 789, [](CRouter &r, LONG_PTR a, LONG_PTR b) { return r.EDMEditValue(a, b); }, display_record},
      {"Request96", EDM_Request96, true, ROUTER_Ok, [](CRouter &r, LONG_PTR a, LONG_PTR b) { return r.EDMRequest96(a, b); }, display_record},
      {"EnumDisplayFormats", EDM_EnumDisplayFormats, false, 0x112, [](CRouter &r, LONG_PTR, LONG_PTR b) { return r.EDMEnumDisplayFormats(b); }, [&] { return as(&enumeration); }},
      {"SetDefaultStyle", EDM_SetDefaultStyle, false, 0x22, [](CRouter &r, LONG_PTR, LONG_PTR b) { return r.EDMSetDefaultStyle(b); }, words_record},
      {"Request104", EDM_Request104, false, 0x33, [](CRouter &r, LONG_PTR, LONG_PTR b) { return r.EDMRequest104(b); }, words_record},
      {"ImportFormats", EDM_ImportFormats, false, 0x44, [](CRouter &r, LONG_PTR, LONG_PTR b) { return r.EDMImportFormats(b); }, [&] { return as(&import_record); }},
      {"GetExternalFormat", EDM_GetExternalFormat, false, 0x56, [](CRouter &r, LONG_PTR, LONG_PTR b) { return r.EDMGetExternalFormat(b); }, [&] { return as(&external); }},
  };
  // clang-format on
  for (const ForwardCase &c : cases) {
    SCOPED_TRACE(c.name);
    FakeDisplayFormatControl::Reset();
    // Has to come after Reset, which drops the scripts; the other way round the control would
    // write no status and the record rows would fail.
    script();
    LONG_PTR record = c.record();
    // The data address goes in first and the record second. The log must show them the other way
    // round: the record as first word, then the data address or 0.
    EXPECT_EQ(c.call(*router_, as(&data), record), c.answer);
    auto log = FakeDisplayFormatControl::Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dispid, c.dispid);
    EXPECT_EQ(log[0].first, record);
    EXPECT_EQ(log[0].second, c.two_words ? as(&data) : 0);
    EXPECT_EQ(log[0].control_id, 4000u);  // the default EDM
  }
}

// The threshold is changed after Make, so reading 24 shows that the router asks the frame at the
// time of the call and keeps no copy from its initialisation. A null address still answers
// ROUTER_Ok.
TEST_F(WrappersTest, ArrayThresholdComesFromTheMainFrameAndANullAddressIsLeftAlone) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  frame_.array_threshold = 24;
  int threshold = 0;
  EXPECT_EQ(router_->GetArrayThreshold(&threshold), ROUTER_Ok);
  EXPECT_EQ(threshold, 24);
  EXPECT_EQ(router_->GetArrayThreshold(nullptr), ROUTER_Ok);
}

// Covers a host whose control can't be created and one whose control can. In these calls 32 is the
// success answer and 34 the failed creation.
TEST_F(WrappersTest, HostCreationResults) {
  CWnd *parent = frame_.Window();
  CActiveXHostWnd *missing = new CActiveXHostWnd;
  // No control has this class id, so creation fails and must leave neither a name nor a window
  // behind. The host object still exists and has to be released.
  EXPECT_EQ(missing->CreateFromCLSID("{0B0B0B0B-1111-2222-3333-444455556666}", 4321, parent, "Nowhere"), 34u);
  EXPECT_EQ(missing->GetName(), nullptr);
  EXPECT_EQ(missing->GetSafeHwnd(), nullptr);
  EXPECT_EQ(CActiveXHostWnd::ReleaseObject(missing), 32u);

  CActiveXHostWnd *host = new CActiveXHostWnd;
  // A host has the id -1 until one is given to it.
  EXPECT_EQ(host->GetId(), -1);
  ASSERT_EQ(host->CreateFromCLSID(FAKE_DISPLAY_FORMAT_CLSID, 4321, parent, "Fmt"), 32u);
  EXPECT_STREQ(host->GetName(), "Fmt");
  HWND window = host->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(window), 4321);
  EXPECT_EQ(::GetParent(window), parent->GetSafeHwnd());
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(host->SetId(7), 32u);
  EXPECT_EQ(host->GetId(), 7);
  EXPECT_EQ(host->SetName("Renamed"), 32u);
  EXPECT_STREQ(host->GetName(), "Renamed");
  // The last use of the pointer. The window handle was saved earlier, so the test can still check
  // that releasing the host destroyed its window.
  EXPECT_EQ(CActiveXHostWnd::ReleaseObject(host), 32u);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(CActiveXHostWnd::ReleaseObject(nullptr), 32u);
}

// The windows nest: the main frame holds the router window, which holds the engine control.
// Destroying the router must take down the whole chain, the EDM's window and the event sink's
// binding.
TEST_F(WrappersTest, RouterWindowHoldsTheEngineControlAndGoesWithTheRouter) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  HWND window = router_->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(::GetParent(window), frame_.Window()->GetSafeHwnd());
  // GetDlgCtrlID returns an int, and 0xAAAA0001 is too large for a positive one, so the result is
  // cast back to unsigned before comparing.
  EXPECT_EQ(static_cast<UINT>(::GetDlgCtrlID(window)), 0xAAAA0001u);
  EXPECT_FALSE(::IsWindowVisible(window));
  char title[64] = "";
  ::GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Debug Engine Router");  // string 518 of the error library
  HWND engine = router_->GetEngine().GetSafeHwnd();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(::GetParent(engine), window);
  EXPECT_EQ(static_cast<UINT>(::GetDlgCtrlID(engine)), 0xAAAA0001u);
  // The event sink finds the router by the engine control's id, so that id must be bound to one
  // router at a time.
  EXPECT_EQ(CDBEX_EventSink::FromControlId(0xAAAA0001u), router_);
  // The handles are fetched before Destroy, as the router can't be asked for them afterwards.
  HWND edm = router_->GetEDM(0)->GetSafeHwnd();

  Destroy();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsWindow(engine));
  EXPECT_FALSE(::IsWindow(edm));
  EXPECT_EQ(CDBEX_EventSink::FromControlId(0xAAAA0001u), nullptr);
}

// The id is already bound to the first router, so the second must fail to initialise and be left
// with no window and no EDM.
TEST_F(WrappersTest, ASecondRouterCannotBindTheSameControlIdAndAnswers779) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  {
    // The inner scope destroys the second router before the last check, which proves that its
    // destructor doesn't remove a binding it never obtained.
    CRouter second;
    EXPECT_EQ(second.Initialise(frame_.Window()), ROUTER_WindowFailed);
    EXPECT_EQ(second.GetSafeHwnd(), nullptr);
    EXPECT_EQ(second.GetEDMCount(), 0);
  }
  // The first router keeps its binding when the second goes.
  EXPECT_EQ(CDBEX_EventSink::FromControlId(0xAAAA0001u), router_);
}

}  // namespace
}  // namespace router_test

// The automation root through its IDispatch by member id, over the real
// site manager, objects, action points and command state, the program's
// main frame (made hidden, a target connected) and the fake engine calls
// of the site manager; every box through the sink.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "action_pt.h"
#include "app_automation_host.h"
#include "auto_proxy.h"
#include "dispatch_call.h"
#include "engine_objects_fixture.h"
#include "expression.h"
#include "format_obj.h"
#include "helpers.h"
#include "statistics.h"
#include "host_settings.h"
#include "image.h"
#include "main_frame.h"
#include "processor.h"
#include "router_fixture.h"
#include "target_objects.h"
#include "trace_stand_in.h"
#include "unit.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace automation_root_test {

using engine_objects_test::EngineObjectsTest;
using engine_objects_test::TakeItems;
using engine_objects_test::TakeText;
using testkit::I4Variant;
using testkit::InvokeById;
using testkit::TextVariant;

// The application as the root sees it in these tests.
class TestAutomationHost : public IAutomationHost {
 public:
  CSiteMan *GetSiteMan() override { return site_man; }
  CRouter *GetRouter() override { return router; }
  CActionPtList *GetActionPtList() override { return list; }
  IAutomationFrame *GetMainFrame() override { return frame; }
  CString GetDefaultSessionPath() override { return default_session; }

  // Plain pointers that the fixture fills in and this object does not own. They are public so that
  // a test can exchange one between two calls, as the save test does with the frame.
  CSiteMan *site_man = nullptr;
  CRouter *router = nullptr;
  CActionPtList *list = nullptr;
  IAutomationFrame *frame = nullptr;
  CString default_session;
};

// The root over a shell kind: over the real shell it reads the program's
// main frame, with a target connected through it; over the fakes there is
// no frame (the frame's members give their empty results), no router of the
// engine library and the command availability allows every action.
class AutoProxyTest : public EngineObjectsTest {
 protected:
  // The order matters. The table's maker is in place before the base set-up, which creates the
  // site manager; the pointers are copied after it, because they do not exist earlier; and the
  // root is created last, when the test's application is already the installed one.
  void SetUp() override {
    // The site manager keeps the program's statistics table.
    host_.make_statistic_table = [this] { return new CStatisticStore(&router_host_); };
    EngineObjectsTest::SetUp();
    if (main_frame_) frame_.SetFrame(main_frame_->Frame());
    auto_host_.site_man = site_man_;
    auto_host_.router = router_host_.router;
    auto_host_.list = &action_points_;
    auto_host_.frame = main_frame_ ? &frame_ : nullptr;
    auto_host_.default_session = "root_test_default.ses";
    previous_host_ = GetAutomationHost();
    SetAutomationHost(&auto_host_);
    root_ = new CTEV3AutoProxy;
  }
  // Set-up undone backwards: the root goes while the application it was made under is still
  // installed, then the earlier application returns, and the objects behind the pointers go last.
  void TearDown() override {
    root_->ExternalRelease();
    SetAutomationHost(previous_host_);
    EngineObjectsTest::TearDown();
  }

  // Calls a member by id with its arguments left to right; the answer, the
  // result in result (cleared by the caller) and the exception's text.
  HRESULT Call(DISPID id, std::vector<VARIANT> args, VARIANT *result = nullptr, std::string *error = nullptr) {
    // Stands in when the caller wants no result, and is cleared here at the end. A result that the
    // caller passed in is left alone, since its text or object now belongs to the caller.
    VARIANT local;
    if (!result) result = &local;
    EXCEPINFO info = {};
    HRESULT hr = InvokeById(root_->GetIDispatch(FALSE), id, DISPATCH_METHOD, args, result, &info);
    // The description is either handed out as text or freed, so no path leaves it behind.
    // SysFreeString accepts null, which is what a call without an exception leaves in the zeroed
    // record.
    if (error)
      *error = info.bstrDescription ? TakeText(info.bstrDescription) : std::string();
    else
      SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    // The arguments came in by value, but copying a VARIANT does not copy its string. Clearing
    // them here frees the strings that the caller made, so callers build arguments in place and do
    // not clear them.
    for (VARIANT &v : args) VariantClear(&v);
    if (result == &local) VariantClear(&local);
    return hr;
  }
  // A member's object result (null for the empty object).
  LPDISPATCH CallObject(DISPID id, std::vector<VARIANT> args = {}) {
    // The variant is not cleared on purpose: its reference to the object passes to the caller, who
    // must release it or hand it to a helper that does. A result of another type fails the
    // expectation and gives null.
    VARIANT result;
    EXPECT_EQ(S_OK, Call(id, std::move(args), &result));
    EXPECT_EQ(VT_DISPATCH, result.vt);
    return result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
  }
  // A member's BOOL or I2 result as a number.
  long CallNumber(DISPID id, std::vector<VARIANT> args = {}) {
    // An automation TRUE is -1 and is turned into 1, so that BOOL and I2 members compare alike.
    // Any other result type gives -99, which none of the tests expects, so a member with the wrong
    // type shows up as a failed comparison. The HRESULT is not looked at here.
    VARIANT result;
    Call(id, std::move(args), &result);
    long value = result.vt == VT_BOOL ? (result.boolVal ? 1 : 0) : result.vt == VT_I2 ? result.iVal : -99;
    VariantClear(&result);
    return value;
  }

  // Thread and processor are tied together in both directions before the site manager is told of
  // the processor, so the pair is complete when its objects are made. The unit is then found
  // through the thread. Own keeps the engine objects for the fixture.
  CUnit *MakeUnit(const char *name) {
    CDBE_Processor *processor = Own(new CDBE_Processor(name));
    CDBE_Thread *thread = Own(new CDBE_Thread(name));
    thread->SetParent(processor);
    thread->SetProcessor(processor);
    processor->SetDefaultThread(thread);
    EXPECT_EQ(4, site_man_->AddProcessorObject(processor));
    return UnitOf(thread);
  }
  // Goes from the unit to its engine thread and up to the parent that MakeUnit set, then to the
  // program's object for that processor.
  static CProcessor *ProcessorOf(CUnit *unit) { return ProcessorObjectOf(unit->GetEngineThread()->GetParent()); }

  // Action points in the list, in order: 'b' a breakpoint, 'w' a watchpoint.
  std::vector<CActionPt *> AddPoints(CUnit *unit, const char *kinds) {
    // The text gives both kind and order, because each point is inserted at the current end of the
    // list. The final count matches only if the list was empty at the start, so a test that calls
    // this in a loop has to empty the list first.
    std::vector<CActionPt *> points;
    for (const char *k = kinds; *k; k++) {
      CActionPt *point;
      if (*k == 'w') {
        point = new CActionPt("x", unit, 0, "", FALSE, 0, 1, "", CActionPt::kEnabled);
      } else {
        CDBE_Position *position = Own(new CDBE_Position);
        // The address comes from the letter's place in the text, which keeps the breakpoints
        // apart: in "wbwb" they lie at 0x8004 and 0x800C.
        position->SetAsmLine(Own(new CDBE_AsmLine(0x8000 + 4 * (k - kinds))));
        position->SetPositionType(DBE_POSITION_Asm);
        point = new CActionPt(unit, position);
      }
      action_points_.CreateOnTarget(nullptr, point, 0, action_points_.GetCount());
      points.push_back(point);
    }
    EXPECT_EQ(int(points.size()), action_points_.GetCount());
    return points;
  }
  // The list written back in the letters that AddPoints takes, so a test can compare what is left
  // as one short text. The loop ends at the null that GetAt gives past the last point.
  std::string PointKinds() {
    std::string kinds;
    for (int i = 0; CActionPt *point = action_points_.GetAt(i); i++)
      kinds += point->GetKind() == CActionPt::kBreakPoint ? 'b' : 'w';
    return kinds;
  }

  // The command availability refusing every action, in place of the
  // shell's for a test's time; what it was asked.
  vyx_fakes::FakeCommandState *Refuse() {
    // The recorded questions are cleared along with the change of answer, so a test that counts
    // them sees just those asked after this call. Until StopRefusing the refusal holds for all
    // that goes through the host's command state.
    refusing_.answer = 0;
    refusing_.calls.clear();
    host_.command_state = &refusing_;
    return &refusing_;
  }
  // Puts back the state object that the fixture's shell came with. Tests call it before steps that
  // need their action allowed again.
  void StopRefusing() { host_.command_state = command_state_.get(); }

  TestAutomationHost auto_host_;
  // Tied to the program's frame in SetUp when the shell has one. Over the fakes it stays
  // unattached, and the application hands out null in its place.
  CMainFrameAutomation frame_;
  vyx_fakes::FakeCommandState refusing_;
  IAutomationHost *previous_host_ = nullptr;
  CTEV3AutoProxy *root_ = nullptr;
};

// A file beside the test program, removed with the object.
class ScratchFile {
 public:
  // Binary mode writes the text byte for byte, with no line end changed. If the file cannot be
  // opened nothing is reported here; the test then meets a missing file.
  explicit ScratchFile(const char *name, const char *text = "x") : name_(name) {
    if (FILE *f = std::fopen(name, "wb")) {
      std::fputs(text, f);
      std::fclose(f);
    }
  }
  ~ScratchFile() { std::remove(name_.c_str()); }

 private:
  std::string name_;
};

// The members that need neither the main frame nor a router of the engine
// library: the object table, the action point list, the class factory and
// the site manager's engine calls (over its fake router).
class RootWithoutFrameTest : public AutoProxyTest {};

TEST_P(RootWithoutFrameTest, MembersSitAtIdsOneToThirtyThreeInOrder) {
  const char *kNames[] = {"GetObjectFromID",
                          "Threads",
                          "Processors",
                          "Images",
                          "BreakPoints",
                          "WatchPoints",
                          "CreateWatchPoint",
                          "CreateBreakPoint",
                          "LoadImage",
                          "ReloadImage",
                          "LoadSymbols",
                          "LoadFileToMem",
                          "DumpMemToFile",
                          "SetCurrentThread",
                          "GetCurrentThread",
                          "DeleteBreakPoint",
                          "DeleteWatchPoint",
                          "GetDbgInternals",
                          "QuitDebugger",
                          "AddSourceDir",
                          "SetSourceDir",
                          "SourceDir",
                          "ListFormat",
                          "ImportFormat",
                          "DeleteAllActionPt",
                          "LoadSession",
                          "SaveSession",
                          "GetStatistics",
                          "AddStatEntry",
                          "DeleteStatEntry",
                          "TraceLoad",
                          "TraceToggle",
                          "SetAci"};
  // The ids come from the order of the root's dispatch map, and the tests below call by bare
  // number, so an entry inserted or moved there would make them call a different member. The name
  // printed with a failure shows where the order first breaks.
  for (int i = 0; i < 33; i++) EXPECT_EQ(i + 1, root_->FindDispatchName(kNames[i])) << kNames[i];
  IUnknown *own = nullptr;
  // The root has to answer its own interface id as well as IDispatch. The reference gained is
  // given straight back, so the count that TearDown relies on is unchanged.
  ASSERT_EQ(S_OK, root_->GetIDispatch(FALSE)->QueryInterface(IID_ITEV3AutoProxy, reinterpret_cast<void **>(&own)));
  own->Release();
}

// Run with the window tests: the debugger's start in any of them writes the
// same registration of the class.
TEST_P(AutoProxyTest, TheFactoryMakesTheSessionRootForOneClientAndTheRootHoldsTheApplication) {
  const GUID kClsid = {0x7CCBD7EC, 0x4702, 0x11D2, {0xBD, 0x87, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};
  EXPECT_TRUE(IsEqualCLSID(kClsid, CTEV3AutoProxy::factory.m_clsid));
  EXPECT_STREQ("TEV3.Session", CTEV3AutoProxy::factory.m_lpszProgID);
  EXPECT_FALSE(CTEV3AutoProxy::factory.m_bMultiInstance);  // single use
  // Its registration is where the system's class lookup finds it (the
  // class root): the program as the class's local server under the ProgID's
  // class identifier.  Removing it leaves nothing there.
  ASSERT_TRUE(CTEV3AutoProxy::factory.UpdateRegistry(TRUE));
  char value[128] = "";
  // RegQueryValueA takes the buffer's size in and puts the length read out through the same
  // variable, so it is set again before each further read. Without that the second, longer value
  // would meet a limit taken from the first.
  LONG size = sizeof value;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "TEV3.Session\\CLSID", value, &size));
  EXPECT_STREQ("{7CCBD7EC-4702-11D2-BD87-0060B0C2F8F1}", value);
  size = sizeof value;
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueA(HKEY_CLASSES_ROOT, "CLSID\\{7CCBD7EC-4702-11D2-BD87-0060B0C2F8F1}\\LocalServer32", value,
                           &size));
  // The server entry is a path that depends on where the tests were built, so just the program's
  // name is looked for in it.
  EXPECT_NE(nullptr, std::strstr(value, "vyx_automation_root_tests.exe"));
  CTEV3AutoProxy::factory.UpdateRegistry(FALSE);
  size = sizeof value;
  EXPECT_NE(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "TEV3.Session\\CLSID", value, &size));

  // Compared as a difference because the fixture's own root already holds the application. One
  // more root adds one lock, and its release takes that lock away again; a lock left over would
  // keep the program running after its last client.
  LONG before = AfxOleGetLockCount();
  CCmdTarget *made = CTEV3AutoProxy::factory.OnCreateObject();
  ASSERT_NE(nullptr, dynamic_cast<CTEV3AutoProxy *>(made));
  EXPECT_EQ(before + 1, AfxOleGetLockCount());
  made->ExternalRelease();
  EXPECT_EQ(before, AfxOleGetLockCount());
}

// The empty slot is a real one: an image is added to get an id from the table and then unloaded,
// with the id read while the image still exists. That separates a slot that was once in use from
// ids that lie outside the table.
TEST_P(RootWithoutFrameTest, GetObjectFromIDAnswersTheObjectOfALiveSlotOnly) {
  CUnit *unit = MakeUnit("core0");
  CDBE_Image *engine_image = Own(new CDBE_Image("gone.axf"));
  ASSERT_EQ(4, site_man_->AddImageObject(engine_image));
  CImage *image = ImageObjectOf(engine_image);
  const int empty_slot = image->GetId();
  ASSERT_EQ(SITEMAN_Ok, site_man_->UnloadImage(image));
  struct Case {
    const char *what;
    long id;
    CCmdTarget *expected;
  };
  const Case cases[] = {
      {"the unit's id", unit->GetId(), unit},
      {"an empty slot", empty_slot, nullptr},
      {"-1", -1, nullptr},
      {"past the table", 500, nullptr},
  };
  for (const Case &c : cases) {
    LPDISPATCH object = CallObject(1, {I4Variant(c.id)});
    EXPECT_EQ(c.expected, CCmdTarget::FromIDispatch(object)) << c.what;
    if (object) object->Release();
  }
}

// Threads and processors come in the order in which they were added. With no image loaded the
// member still gives a collection, an empty one, where null would make a script's loop fail. In
// "wbwb" the breakpoints are the points at 1 and 3 and the watchpoints those at 0 and 2.
TEST_P(RootWithoutFrameTest, TheObjectCollectionsFollowTheTableAndTheListsFollowTheirKinds) {
  CUnit *first = MakeUnit("core0");
  CUnit *second = MakeUnit("core1");
  EXPECT_EQ((std::vector<CCmdTarget *>{first, second}), TakeItems(CallObject(2)));
  EXPECT_EQ((std::vector<CCmdTarget *>{ProcessorOf(first), ProcessorOf(second)}), TakeItems(CallObject(3)));
  LPDISPATCH images = CallObject(4);
  ASSERT_NE(nullptr, images);
  EXPECT_TRUE(TakeItems(images).empty());

  std::vector<CActionPt *> points = AddPoints(first, "wbwb");
  EXPECT_EQ((std::vector<CCmdTarget *>{points[1], points[3]}), TakeItems(CallObject(5)));
  EXPECT_EQ((std::vector<CCmdTarget *>{points[0], points[2]}), TakeItems(CallObject(6)));
}

// Numbers start at 0 within one kind. In "wbwb" breakpoint 0 is the second point, which leaves
// "wwb"; watchpoint 1 is then the second "w", which leaves "wb". With one breakpoint left, number
// 1 names none, and the refused calls must leave the list as it was.
TEST_P(RootWithoutFrameTest, DeletingTheNthPointCountsOnlyItsKindAndAMissingOneRaisesItsText) {
  CUnit *unit = MakeUnit("core0");
  AddPoints(unit, "wbwb");
  std::string error;
  EXPECT_EQ(S_OK, Call(16, {I4Variant(0)}));
  EXPECT_EQ("wwb", PointKinds());
  EXPECT_EQ(S_OK, Call(17, {I4Variant(1)}));
  EXPECT_EQ("wb", PointKinds());
  EXPECT_EQ(DISP_E_EXCEPTION, Call(16, {I4Variant(1)}, nullptr, &error));
  EXPECT_EQ("Failed to locate specified breakpoint", error);
  EXPECT_EQ(DISP_E_EXCEPTION, Call(17, {I4Variant(3)}, nullptr, &error));
  EXPECT_EQ("Failed to locate specified watchpoint", error);
  EXPECT_EQ("wb", PointKinds());
}

// The 7 shows that the member compares with 1 and does not treat the number as a yes or no: it
// acts as 0 does and leaves the breakpoints.
TEST_P(RootWithoutFrameTest, DeleteAllActionPtOfOneRemovesTheBreakpointsAndOfAnyOtherTheWatchpoints) {
  CUnit *unit = MakeUnit("core0");
  struct Case {
    long kind;
    const char *left;
  };
  const Case cases[] = {{1, "ww"}, {0, "bb"}, {7, "bb"}};
  for (const Case &c : cases) {
    // AddPoints expects an empty list, and the case before left two points in it.
    action_points_.RemoveAll();
    AddPoints(unit, "wbwb");
    Call(25, {I4Variant(c.kind)});
    EXPECT_EQ(c.left, PointKinds()) << c.kind;
  }
}

// Member 7 makes a watchpoint and 8 a breakpoint. Neither enters the action point list, so the
// reference handed to the client is the sole one, and a release that answers 0 proves that nothing
// else holds the point.
TEST_P(RootWithoutFrameTest, ANewPointIsTheClientsAloneUntilItIsSet) {
  for (DISPID id : {7, 8}) {
    LPDISPATCH point = CallObject(id);
    ASSERT_NE(nullptr, point);
    CActionPt *object = dynamic_cast<CActionPt *>(CCmdTarget::FromIDispatch(point));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(id == 7 ? CActionPt::kWatchPoint : CActionPt::kBreakPoint, object->GetKind());
    EXPECT_EQ(0, action_points_.GetCount());
    // The client's release is the last.
    EXPECT_EQ(0u, point->Release());
  }
}

// The cases build on one another. The first unit is selected at the start and has to survive both
// bad handles, so the case that does change the selection stands last; placed earlier it would
// spoil what the others expect.
TEST_P(RootWithoutFrameTest, TheCurrentThreadIsSetOnlyByAThreadHandle) {
  CUnit *first = MakeUnit("core0");
  CUnit *second = MakeUnit("core1");
  site_man_->SelectUnit(first);
  struct Case {
    const char *what;
    long handle;
    CUnit *current;
  };
  const Case cases[] = {
      {"a processor handle", long(second->GetEngineThread()->GetParent()->Handle()), first},
      {"a dead handle", 0x7FFFFFF0, first},
      {"the second unit's thread", long(second->GetEngineThread()->Handle()), second},
  };
  for (const Case &c : cases) {
    Call(14, {I4Variant(c.handle)});
    LPDISPATCH current = CallObject(15);
    EXPECT_EQ(c.current, CCmdTarget::FromIDispatch(current)) << c.what;
    if (current) current->Release();
  }
}

// The path is recorded where the engine would receive it, so the test sees the text after the
// program has changed it. Handle 0 stands for the current processor, which is why a unit is
// selected first; the second call names the same processor by its handle.
TEST_P(RootWithoutFrameTest, LoadImageReadsSlashesAsBackslashesAndNeedsAFileAndAProcessor) {
  CUnit *unit = MakeUnit("core0");
  CProcessor *processor = ProcessorOf(unit);
  site_man_->SelectUnit(unit);
  ScratchFile file("root_test_image.axf");
  std::vector<std::string> paths;
  auto record_path = [&paths] {
    vyx_fakes::EngineRequestScript script;
    script.fill = [&paths](CDBE_Param first, CDBE_Param) {
      paths.push_back(static_cast<const char *>(static_cast<CDBEC_FileRequest *>(first.GetObject())->GetName()));
    };
    return script;
  };
  // One recording script for each of the two loads that should reach the engine. The refused loads
  // below get none, and the later count of two shows that they stopped before it.
  router_.Script("LoadImage", record_path());
  router_.Script("LoadImage", record_path());
  testkit::MessageBoxSink boxes;
  EXPECT_EQ(1, CallNumber(9, {TextVariant("./root_test_image.axf"), I4Variant(0)}));
  EXPECT_EQ(1, CallNumber(9, {TextVariant(".\\root_test_image.axf"),
                              I4Variant(long(processor->GetEngineProcessor()->Handle()))}));
  EXPECT_EQ((std::vector<std::string>{".\\root_test_image.axf", ".\\root_test_image.axf"}), paths);

  // Gives the refused cases a handle that is alive but belongs to an image. It shows that the kind
  // of object is checked, not merely that the handle exists.
  CDBE_Image *engine_image = Own(new CDBE_Image("loaded.axf"));
  ASSERT_EQ(4, site_man_->AddImageObject(engine_image));
  struct Case {
    const char *what;
    const char *path;
    long handle;
  };
  const Case refused[] = {
      {"a missing file", "./root_test_missing.axf", 0},
      {"an image handle", "./root_test_image.axf", long(engine_image->Handle())},
      {"a unit's handle", "./root_test_image.axf", long(unit->GetEngineThread()->Handle())},
  };
  for (const Case &c : refused) EXPECT_EQ(0, CallNumber(9, {TextVariant(c.path), I4Variant(c.handle)})) << c.what;
  EXPECT_EQ(2u, Calls("LoadImage").size());
  EXPECT_TRUE(boxes.boxes().empty());
}

// The end address is part of the range, so the length is end - start + 1. From 0x8000 to 0x8000 is
// one byte; from 0 to 0x1000000 is 0x1000001 bytes and is refused, while 0 to 0xFFFFFF is exactly
// 0x1000000 and goes through. Both sides of the limit are tried, so a change by one in either
// direction is noticed.
TEST_P(RootWithoutFrameTest, MemoryFilesNeedALiveProcessorAndASoundRange) {
  CUnit *unit = MakeUnit("core0");
  CProcessor *processor = ProcessorOf(unit);
  site_man_->SelectUnit(unit);
  unsigned long long start = 0, length = 0;
  vyx_fakes::EngineRequestScript script;
  script.fill = [&](CDBE_Param first, CDBE_Param) {
    CDBEC_FileRequest *request = static_cast<CDBEC_FileRequest *>(first.GetObject());
    start = request->GetStart();
    length = request->GetSize();
  };
  router_.Script("DumpMemory", script);
  EXPECT_EQ(1, CallNumber(13, {TextVariant("root_test_dump.bin"), TextVariant("0x8000"), TextVariant("0x8000"),
                               I4Variant(0)}));
  EXPECT_EQ(0x8000u, start);
  EXPECT_EQ(1u, length);  // start = end: one byte

  // A range the dump cannot take is the client's error (AUTO_BadRange); a
  // handle of no processor answers FALSE.
  struct Case {
    const char *what;
    DISPID id;
    std::vector<std::string> texts;
    long handle;
    unsigned long reported;
  };
  const long unit_handle = long(unit->GetEngineThread()->Handle());
  const Case refused[] = {
      {"end below start", 13, {"root_test_dump.bin", "0x8004", "0x8000"}, 0, AUTO_BadRange},
      {"longer than 0x1000000", 13, {"root_test_dump.bin", "0", "0x1000000"}, 0, AUTO_BadRange},
      {"a unit's handle (dump)", 13, {"root_test_dump.bin", "0", "3"}, unit_handle, 0},
      {"a unit's handle (load)", 12, {"root_test_dump.bin", "0x8000"}, unit_handle, 0},
      {"a dead handle (load)", 12, {"root_test_dump.bin", "0x8000"}, 0x7FFFFFF0, 0},
  };
  for (const Case &c : refused) {
    // Call gets a copy of this vector and frees the strings through it. The variants left here
    // then point at freed text, so they are neither used nor cleared after the call.
    std::vector<VARIANT> args;
    for (const std::string &t : c.texts) args.push_back(TextVariant(t));
    args.push_back(I4Variant(c.handle));
    ClearReported();
    VARIANT result;
    HRESULT hr = Call(c.id, args, &result);
    EXPECT_EQ(c.reported ? DISP_E_EXCEPTION : S_OK, hr) << c.what;
    if (hr == S_OK) {
      EXPECT_FALSE(result.boolVal) << c.what;
    }
    VariantClear(&result);
    EXPECT_EQ(c.reported, Reported()) << c.what;
  }
  // Still the one dump made before the table of refused cases: none of them reached the engine,
  // and no load did either.
  EXPECT_EQ(1u, Calls("DumpMemory").size());
  EXPECT_TRUE(Calls("LoadMemory").empty());
  // The largest range, and a load with the processor's own handle, go.
  EXPECT_EQ(1, CallNumber(13, {TextVariant("root_test_dump.bin"), TextVariant("0"), TextVariant("0xFFFFFF"),
                               I4Variant(0)}));
  EXPECT_EQ(1, CallNumber(12, {TextVariant("root_test_dump.bin"), TextVariant("0x8000"),
                               I4Variant(long(processor->GetEngineProcessor()->Handle()))}));
  EXPECT_EQ(1u, Calls("LoadMemory").size());
}

// Positions count from 1. 0 and 1 both put the new directory first, 2 puts it before the second,
// and a negative number or one past the end appends it. The list is set to "a;b" again for each
// case, so no insertion is carried into the next.
TEST_P(AutoProxyTest, AddSourceDirInsertsByPositionFromOne) {
  struct Case {
    const char *what;
    long position;
    const char *expected;
  };
  const Case cases[] = {
      {"1", 1, "new;a;b"},
      {"0", 0, "new;a;b"},
      {"2", 2, "a;new;b"},
      {"-1", -1, "a;b;new"},
      {"5 with two directories", 5, "a;b;new"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(1, CallNumber(21, {TextVariant("a;b")}));
    EXPECT_EQ(1, CallNumber(20, {TextVariant("new"), I4Variant(c.position)})) << c.what;
    VARIANT result;
    ASSERT_EQ(S_OK, Call(22, {}, &result));
    EXPECT_EQ(c.expected, TakeText(result.bstrVal)) << c.what;
  }
}

TEST_P(AutoProxyTest, LoadSessionProbesThenPostsTheLoadOrShowsWhyNot) {
  CUnit *unit = MakeUnit("core0");
  site_man_->SelectUnit(unit);
  AllowActions(true);
  ScratchFile broken("root_test_broken.ses", "not a session");
  // The file to load is written by the root's own save, so the test holds no copy of the session
  // format. This has to come before the refusal below.
  ASSERT_EQ(1, CallNumber(27, {TextVariant("root_test_valid.ses")}));  // a valid file to load

  // Action 9 refused for the current unit: 334 (the client's exception),
  // nothing posted.
  vyx_fakes::FakeCommandState *refusing = Refuse();
  // Forgets the messages recorded so far, so that the count further down belongs to this call
  // alone.
  main_frame_->Clear();
  ClearReported();
  EXPECT_EQ(DISP_E_EXCEPTION, Call(26, {TextVariant("root_test_valid.ses")}));
  EXPECT_EQ(334u, Reported());
  // The question is put to the command state once and names both the action and the current unit.
  // A refusal therefore depends on the unit that the user has selected.
  ASSERT_EQ(1u, refusing->calls.size());
  EXPECT_EQ(GUI_LoadSession, refusing->calls[0].action);
  EXPECT_EQ(unit, refusing->calls[0].object);
  StopRefusing();
  // A posted message is recorded when it is taken from the queue, so the queue is emptied before
  // the count is read. Without this a load posted by mistake would go unnoticed.
  testkit::pump_pending();
  EXPECT_EQ(0, main_frame_->Posted(WM_MAINFRAME_LOAD_SESSION));

  // The expected texts are made from the program's own string resources, so new wording there does
  // not break the test; what is checked is which message is used and that it names the file.
  CString missing_format, missing_text;
  missing_format.LoadString(IDS_SESSION_NOT_FOUND);
  missing_text.Format(missing_format, "root_test_missing.ses");
  // The messages go to the client as the call's failure, not into boxes
  // that no one at a script could close.
  CString invalid_format, invalid_text;
  invalid_format.LoadString(IDS_SESSION_INVALID);
  invalid_text.Format(invalid_format, "root_test_broken.ses");
  struct Case {
    const char *what;
    const char *path;
    HRESULT hr;
    long answer;
    std::string error;
    int posted;
  };
  // The first file has the name that SetUp gave as the default session. A missing default is an
  // ordinary state and answers FALSE quietly, while any other missing name is the client's mistake
  // and raises an exception. The valid file alone leads to a posted load.
  const Case cases[] = {
      {"the missing default file", "root_test_default.ses", S_OK, 0, "", 0},
      {"another missing file", "root_test_missing.ses", DISP_E_EXCEPTION, 0, std::string(missing_text), 0},
      {"a file that is no session", "root_test_broken.ses", DISP_E_EXCEPTION, 0, std::string(invalid_text), 0},
      {"a valid file", "root_test_valid.ses", S_OK, 1, "", 1},
  };
  for (const Case &c : cases) {
    main_frame_->Clear();
    testkit::MessageBoxSink boxes;
    VARIANT result;
    std::string error;
    EXPECT_EQ(c.hr, Call(26, {TextVariant(c.path)}, &result, &error)) << c.what;
    if (c.hr == S_OK) {
      EXPECT_EQ(c.answer, result.boolVal ? 1 : 0) << c.what;
    }
    VariantClear(&result);
    EXPECT_EQ(c.error, error) << c.what;
    EXPECT_TRUE(boxes.boxes().empty()) << c.what;
    testkit::pump_pending();
    EXPECT_EQ(c.posted, main_frame_->Posted(WM_MAINFRAME_LOAD_SESSION)) << c.what;
  }
  std::remove("root_test_valid.ses");
}

// Three answers are told apart: 0 when the file cannot be opened for writing, here because its
// folder does not exist, 1 when the frame saved it, and 2 when the file could be opened but the
// frame's save failed.
TEST_P(AutoProxyTest, SaveSessionKeepsAnExistingFileUntilTheSaveAndNeedsItsAction) {
  CUnit *unit = MakeUnit("core0");
  site_man_->SelectUnit(unit);
  AllowActions(true);
  EXPECT_EQ(0, CallNumber(27, {TextVariant("root_test_no_such_folder/x.ses")}));
  EXPECT_EQ(1, CallNumber(27, {TextVariant("root_test_saved.ses")}));
  // The file is tried before the save without being emptied: the frame
  // finds it whole (and its failed save answers 2).
  struct SeeingFrame : CMainFrameAutomation {
    using CMainFrameAutomation::CMainFrameAutomation;
    int SaveSession(LPCSTR lpszPath) override {
      // Reads the file at the moment the frame is asked to save, which is the one point where
      // emptying by the earlier try would show. Returning 0 reports a failed save, so the member
      // has to answer 2.
      std::string text;
      vyx_host::read_file(lpszPath, text);
      seen.push_back(text);
      return 0;
    }
    std::vector<std::string> seen;
  } seeing(main_frame_->Frame());
  {
    ScratchFile kept("root_test_kept.ses", "keep");
    auto_host_.frame = &seeing;
    EXPECT_EQ(2, CallNumber(27, {TextVariant("root_test_kept.ses")}));
    EXPECT_EQ(std::vector<std::string>{"keep"}, seeing.seen);
    // The normal frame goes back before the next calls, which must not meet the frame that fails
    // its saves.
    auto_host_.frame = &frame_;
  }

  // The name is that of a file that was saved a moment ago, so the exception can come from the
  // refused action and not from the path.
  vyx_fakes::FakeCommandState *refusing = Refuse();
  ClearReported();
  EXPECT_EQ(DISP_E_EXCEPTION, Call(27, {TextVariant("root_test_saved.ses")}));
  EXPECT_EQ(334u, Reported());
  ASSERT_EQ(1u, refusing->calls.size());
  EXPECT_EQ(GUI_SaveSession, refusing->calls[0].action);
  StopRefusing();
  std::remove("root_test_saved.ses");
}

// Besides their empty answers, the members must raise no exception and open no box. Quit has no
// result to compare, so its S_OK is all that can be checked: without a frame there is nothing to
// post to.
TEST_P(RootWithoutFrameTest, WithoutAMainFrameTheFrameMembersGiveTheirEmptyResults) {
  auto_host_.frame = nullptr;
  testkit::MessageBoxSink boxes;
  EXPECT_EQ(0, CallNumber(20, {TextVariant("a"), I4Variant(0)}));
  EXPECT_EQ(0, CallNumber(26, {TextVariant("root_test_missing.ses")}));
  EXPECT_EQ(0, CallNumber(31, {TextVariant("rules")}));
  EXPECT_EQ(0, CallNumber(32, {I4Variant(1)}));
  EXPECT_EQ(0, CallNumber(33, {TextVariant("\"go\"")}));
  VARIANT result;
  ASSERT_EQ(S_OK, Call(22, {}, &result));
  EXPECT_EQ("", TakeText(result.bstrVal));
  EXPECT_EQ(S_OK, Call(19, {}));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_P(AutoProxyTest, ListFormatLeavesOutPrintfAndFixedPointFormatsAndKeepsTheSizeAsked) {
  struct Entry {
    const char *key;
    int size;
  };
  // Chosen so that each rule has something to drop: a name with printf inside it, and fixed-point
  // names with a capital Q and with a small uq. Q15 has size 2 like hex, so asking for size 2 does
  // not hide the fixed-point rule.
  const std::vector<Entry> entries = {{"dec", 4}, {"myprintf", 4}, {"Q15", 2}, {"uq31", 4}, {"hex", 2}};
  auto offer = [&entries](long status) {
    // The control offers the whole list whatever size was asked, so the choice by size has to
    // happen on the program's side. The entries are copied into the script because it runs later,
    // inside the member's call.
    testkit::FakeDisplayFormatControl::Script(EDM_EnumDisplayFormats, [entries, status](LONG_PTR first, LONG_PTR) {
      CDisplayEnumeration *formats = reinterpret_cast<CDisplayEnumeration *>(first);
      for (const Entry &e : entries) formats->add(e.key, CString(e.key) + " name", "", e.size, 1);
      formats->setTevErrorReturn(status);
    });
  };
  // The keys of the listed formats (read before the owning collection and
  // its items go).
  auto keys = [](LPDISPATCH dispatch) {
    std::vector<std::string> texts;
    CColObject *collection = dynamic_cast<CColObject *>(CCmdTarget::FromIDispatch(dispatch));
    if (!collection) return texts;
    for (int i = 0; i < collection->GetCount(); i++)
      if (CFormatObj *format = dynamic_cast<CFormatObj *>(collection->GetAt(i)))
        texts.push_back(TakeText(format->GetRDIName()));
    dispatch->Release();
    return texts;
  };
  // The router's default display-format control (the fake one).
  ASSERT_NE(nullptr, router_host_.router);
  // The display-format scripts are answered by a control that the router must already hold.
  // Connecting may have added the default one, so it is added just when there is none.
  if (router_host_.router->GetEDMCount() == 0) {
    ASSERT_EQ(ROUTER_Ok, router_host_.router->AddDefaultEDM());
  }
  // Two different statuses, 32 here and 8 below, both count as a successful enumeration, while 0
  // is a failure. With -1 the size does not matter, so dec with 4 and hex with 2 are both listed.
  offer(32);
  EXPECT_EQ((std::vector<std::string>{"dec", "hex"}), keys(CallObject(23, {I4Variant(-1)})));
  offer(8);
  EXPECT_EQ((std::vector<std::string>{"hex"}), keys(CallObject(23, {I4Variant(2)})));
  // An enumeration the control failed: 1102.
  offer(0);
  ClearReported();
  EXPECT_EQ(DISP_E_EXCEPTION, Call(23, {I4Variant(-1)}));
  EXPECT_EQ(1102u, Reported());
}

// The collection owns its expressions, and each expression gives its engine value back when it
// goes. No deletion may happen while the client still holds the collection, and its one release
// must then cause all three.
TEST_P(AutoProxyTest, TheInternalVariablesAreExpressionsThatGiveTheirValuesBackAtTheEnd) {
  std::vector<CDBE_Value *> values;
  for (const char *name : {"$a", "$b", "$c"}) {
    values.push_back(Own(new CDBE_Value(name)));
    values.back()->SetExprString(name);
  }
  testkit::EngineScript listed;
  listed.fill = testkit::FakeEngineControl::PutList(2, {values[0], values[1], values[2]});
  // Scripts for one request are used in order: the first listing gives the three variables and the
  // second gives nothing, so the statistics' refresh does not take the list meant for this call.
  testkit::FakeEngineControl::Script(22, listed);
  testkit::FakeEngineControl::Script(22, testkit::EngineScript());  // the statistics' own listing
  // The values go back to the engine through the objects' engine calls.
  auto deletions = [this, &values] {
    int count = 0;
    for (CDBE_Value *value : values) count += Deletions(value);
    return count;
  };
  LPDISPATCH internals = CallObject(18);
  ASSERT_NE(nullptr, internals);
  CColObject *collection = dynamic_cast<CColObject *>(CCmdTarget::FromIDispatch(internals));
  ASSERT_NE(nullptr, collection);
  ASSERT_EQ(3, collection->GetCount());
  for (int i = 0; i < 3; i++) EXPECT_NE(nullptr, dynamic_cast<CExpression *>(collection->GetAt(i)));
  EXPECT_EQ(0, deletions());
  internals->Release();
  EXPECT_EQ(3, deletions());
}

// Live counters and a snapshot are both needed to tell the members apart. After one successful add
// the collection has two items, the live counters and "A". The second add is refused because the
// name is taken, and the second delete because the name is gone.
TEST_P(AutoProxyTest, TheStatisticsMembersReachTheSiteManagersTable) {
  // The live counters, read from the engine's "$statistics" value.
  CDBE_Value *counter = Own(new CDBE_Value("$statistics.Cycles"));
  counter->SetExprString("$statistics.Cycles");
  counter->SetData(25ull);
  counter->SetValid(true);
  CDBE_Value *statistics_value = Own(new CDBE_Value("$statistics"));
  statistics_value->SetExprString("$statistics");
  statistics_value->SetType(static_cast<tagVAR_TYPE>(64));
  testkit::EngineScript expansion;
  expansion.fill = testkit::FakeEngineControl::PutList(2, {counter});
  // Refresh has the engine expand the "$statistics" value into its parts. This script answers with
  // the single counter, and it has to be queued before the Refresh below.
  testkit::FakeEngineControl::Script(21, expansion);
  site_man_->GetStatisticTable()->Refresh(statistics_value);
  // A named snapshot is taken once and deleted once; the collection holds
  // the live counters and each snapshot.
  EXPECT_EQ(1, CallNumber(29, {TextVariant("A")}));
  EXPECT_EQ(0, CallNumber(29, {TextVariant("A")}));
  LPDISPATCH statistics = CallObject(28);
  ASSERT_NE(nullptr, statistics);
  EXPECT_EQ(2u, TakeItems(statistics).size());
  EXPECT_EQ(1, CallNumber(30, {TextVariant("A")}));
  EXPECT_EQ(0, CallNumber(30, {TextVariant("A")}));
}

}  // namespace automation_root_test

namespace automation_root_test {

TEST_P(RootWithoutFrameTest, ReloadImageTakesAnImageHandleOrTheCurrentImageAndReportsAFailure) {
  CUnit *unit = MakeUnit("core0");
  CDBE_Image *engine_image = Own(new CDBE_Image("loaded.axf"));
  ASSERT_EQ(4, site_man_->AddImageObject(engine_image));
  CImage *image = ImageObjectOf(engine_image);
  ASSERT_NE(nullptr, image);
  // Handle 0 means the current image, so one has to be set; without it the second case could not
  // tell a reload from a refusal.
  ASSERT_EQ(4, site_man_->SetCurrentImage(image));
  struct Case {
    const char *what;
    long handle;
    unsigned long engine_status;  // the engine's answer to the reload
    HRESULT hr;
    long answer;
    size_t reloads;  // reloads asked of the engine, all of the image
    unsigned long reported;
    size_t boxes;  // error boxes: none, the client has the failure
  };
  const long image_handle = long(engine_image->Handle());
  // A handle that names no image answers FALSE without an exception, and the engine is not asked.
  // When the engine itself refuses, its own status reaches the client unchanged: 0x102 goes in and
  // 0x102 is reported.
  const Case cases[] = {
      {"the image's handle", image_handle, ROUTER_Ok, S_OK, 1, 1, 0, 0},
      {"0: the current image", 0, ROUTER_Ok, S_OK, 1, 1, 0, 0},
      {"a unit's handle", long(unit->GetEngineThread()->Handle()), ROUTER_Ok, S_OK, 0, 0, 0, 0},
      {"a handle of nothing", 0x7FFFFFF0, ROUTER_Ok, S_OK, 0, 0, 0, 0},
      {"the engine refuses", image_handle, 0x102, DISP_E_EXCEPTION, 0, 1, 0x102, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    router_.calls.clear();
    // A script is queued only for the cases that should reach the engine. One queued for a refused
    // handle would stay behind and answer a later case with the wrong status.
    if (c.reloads) {
      vyx_fakes::EngineRequestScript script;
      script.status = c.engine_status;
      router_.Script("ReloadImage", script);
    }
    ClearReported();
    testkit::MessageBoxSink boxes(std::deque<int>(c.boxes, IDOK));
    VARIANT result;
    EXPECT_EQ(c.hr, Call(10, {I4Variant(c.handle)}, &result));
    if (c.hr == S_OK) {
      EXPECT_EQ(VT_BOOL, result.vt);
      EXPECT_EQ(c.answer, result.boolVal ? 1 : 0);
    }
    VariantClear(&result);
    std::vector<vyx_fakes::EngineRequestCall> reloads = Calls("ReloadImage");
    ASSERT_EQ(c.reloads, reloads.size());
    // Checks that the request carries the very image of the handle, or the current one, and not
    // just that some reload took place.
    if (c.reloads) {
      EXPECT_EQ(CDBE_Param(engine_image), reloads[0].first);
    }
    EXPECT_EQ(c.reported, Reported());
    EXPECT_EQ(c.boxes, boxes.boxes().size());
  }
}

// Differs from the image load in two ways: the file is not looked for first, and "/" stays as it
// is. The names are recorded on the engine's side, so a change made anywhere on the way would be
// seen.
TEST_P(RootWithoutFrameTest, LoadSymbolsPassesThePathUnchangedForAProcessorHandleOrTheCurrentProcessor) {
  CUnit *unit = MakeUnit("core0");
  CProcessor *processor = ProcessorOf(unit);
  site_man_->SelectUnit(unit);
  std::vector<std::string> paths;
  for (int i = 0; i < 2; i++) {
    vyx_fakes::EngineRequestScript script;
    script.fill = [&paths](CDBE_Param first, CDBE_Param) {
      paths.push_back(static_cast<const char *>(static_cast<CDBEC_FileRequest *>(first.GetObject())->GetName()));
    };
    router_.Script("LoadSymbols", script);
  }
  // The symbol file need not exist and keeps its separators.
  EXPECT_EQ(1, CallNumber(11, {TextVariant("syms/root_test_missing.sym"), I4Variant(0)}));
  EXPECT_EQ(1, CallNumber(11, {TextVariant("a/b.sym"), I4Variant(long(processor->GetEngineProcessor()->Handle()))}));
  EXPECT_EQ((std::vector<std::string>{"syms/root_test_missing.sym", "a/b.sym"}), paths);
  // A unit's handle names no processor: nothing is loaded.
  EXPECT_EQ(0, CallNumber(11, {TextVariant("a/b.sym"), I4Variant(long(unit->GetEngineThread()->Handle()))}));
  EXPECT_EQ(2u, Calls("LoadSymbols").size());
}

TEST_P(AutoProxyTest, ImportFormatHandsTheFileToTheControlAndAnswersItsTextWithALineEnd) {
  ASSERT_NE(nullptr, router_host_.router);
  if (router_host_.router->GetEDMCount() == 0) {
    ASSERT_EQ(ROUTER_Ok, router_host_.router->AddDefaultEDM());
  }
  struct Seen {
    std::string files, second;
    long flag = -1, status = -1;
  } seen;
  // The script plays the control: it first notes what the record held on arrival and then writes
  // the answer into it. The notes are compared after the call. The control gives its text without
  // a line end, so the "\r\n" in the result is the member's own.
  testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [&seen](LONG_PTR first, LONG_PTR) {
    CFormatImportRecord *record = reinterpret_cast<CFormatImportRecord *>(first);
    seen.files = record->files;
    seen.second = record->second;
    seen.flag = record->flag;
    seen.status = record->status;
    std::strcpy(record->result, "2 formats imported");
    record->status = 8;
  });
  VARIANT result;
  ASSERT_EQ(S_OK, Call(24, {TextVariant("fmt/user.fmt"), TextVariant("m")}, &result));
  EXPECT_EQ("2 formats imported\r\n", TakeText(result.bstrVal));
  // The record's file list: the one name, with "/" read as "\", and its line end.
  EXPECT_EQ("fmt\\user.fmt\n", seen.files);
  EXPECT_EQ("m", seen.second);
  EXPECT_EQ(0, seen.flag);
  EXPECT_EQ(32, seen.status);
}

// The quit of a script: the close that asks nothing (a script cannot
// answer), posted to the main frame.
TEST_P(AutoProxyTest, QuitDebuggerPostsTheCloseThatAsksNothingToTheMainFrame) {
  CMainFrame *frame = main_frame_->Frame();
  ASSERT_NE(nullptr, frame);
  HWND window = frame->m_hWnd;
  MSG message;
  // Takes out quit messages left from earlier, so that the ones found after the call belong to it.
  while (::PeekMessageA(&message, window, WM_MAINFRAME_QUIT, WM_MAINFRAME_QUIT, PM_REMOVE)) {
  }
  EXPECT_EQ(S_OK, Call(19, {}));
  // Posted, not sent: the frame is still there until the message is taken.
  EXPECT_TRUE(::IsWindow(window));
  // The first look finds the message and removes it, and the second must find none, so exactly one
  // was posted. The last look makes sure that no ordinary WM_CLOSE came with it, since that would
  // be the close that may ask the user.
  EXPECT_TRUE(::PeekMessageA(&message, window, WM_MAINFRAME_QUIT, WM_MAINFRAME_QUIT, PM_REMOVE));
  EXPECT_FALSE(::PeekMessageA(&message, window, WM_MAINFRAME_QUIT, WM_MAINFRAME_QUIT, PM_REMOVE));
  EXPECT_FALSE(::PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_P(AutoProxyTest, WithoutTraceSupportTheTraceMembersAnswerZeroAndLeaveTheLibraryAlone) {
  // The trace library's stand-in would answer that it did; the target has
  // no trace support, so the frame's trace state is 0.
  HMODULE trace = router_test::TraceStandIn();
  ASSERT_NE(nullptr, trace);
  main_frame_->SetTraceLibrary(trace);
  // Answers that would be seen if the calls got through: a library 0 becomes 1 and a library 1
  // becomes 2, as the test with trace support shows. A 0 from both members therefore can come only
  // from the missing trace support, and the empty call record confirms it.
  router_test::SetTraceAnswer(trace, "Trace_LoadCaptureRules", 0);
  router_test::SetTraceAnswer(trace, "Trace_EnableTracing", 1);
  ASSERT_EQ(0, main_frame_->Frame()->GetTraceState());
  EXPECT_EQ(0, CallNumber(31, {TextVariant("rules.tcr")}));
  EXPECT_EQ(0, CallNumber(32, {I4Variant(1)}));
  EXPECT_TRUE(router_test::TraceCalls(trace).empty());
  main_frame_->SetTraceLibrary(nullptr);
}

}  // namespace automation_root_test

namespace automation_root_test {

// A trace target connected as the program connects one: the trace library
// (its stand-in), initialised for it, gives the frame trace state 1, and the
// trace members reach the library through the frame.
TEST_P(AutoProxyTest, WithTraceSupportTheTraceMembersAnswerOneWhenTheLibraryAnswersZeroElseTwo) {
  HMODULE trace = router_test::TraceStandIn();
  ASSERT_NE(nullptr, trace);
  main_frame_->SetTraceLibrary(trace);
  // The trace tools' installation key, below a scratch key that stands for
  // the machine's.
  router_test::ScratchProductKey machine("RootTrace");
  HKEY tools = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Qor Limited\\Qor Kelvane", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &tools, nullptr));
  ::RegCloseKey(tools);
  router_test::SetTraceAnswer(trace, "Trace_InitTraceControl", 1);
  // The frame lets go of its target first, as reconfiguring does.
  main_frame_->Frame()->ResetDebugState();
  ASSERT_TRUE(connection_.Connect(*main_frame_, router_host_, true));
  // The root's application still has the router that was copied in SetUp. Connecting again may
  // have put another in its place, so the pointer is taken anew.
  auto_host_.router = router_host_.router;
  ASSERT_EQ(1, main_frame_->Frame()->GetTraceState());
  struct Case {
    DISPID id;
    const char *entry;
    int library_answer;
    long answer;
    const char *call;
  };
  // Each member is tried with a library answer of 0 and one that is not 0. They become 1 and 2,
  // which leaves 0 free to mean that there is no trace support. The recorded call also shows that
  // the argument arrives unchanged.
  const Case cases[] = {
      {31, "Trace_LoadCaptureRules", 0, 1, "Trace_LoadCaptureRules(\"rules.tcr\")"},
      {31, "Trace_LoadCaptureRules", 3, 2, "Trace_LoadCaptureRules(\"rules.tcr\")"},
      {32, "Trace_EnableTracing", 0, 1, "Trace_EnableTracing(1)"},
      {32, "Trace_EnableTracing", 1, 2, "Trace_EnableTracing(1)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    router_test::TraceStandIn();  // its calls and answers forgotten
    // Comes after the reset above, which would otherwise wipe this answer out.
    router_test::SetTraceAnswer(trace, c.entry, c.library_answer);
    if (c.id == 31)
      EXPECT_EQ(c.answer, CallNumber(31, {TextVariant("rules.tcr")}));
    else
      EXPECT_EQ(c.answer, CallNumber(32, {I4Variant(1)}));
    EXPECT_EQ(std::vector<std::string>{c.call}, router_test::TraceCalls(trace));
  }
  main_frame_->SetTraceLibrary(nullptr);
}

// Both suites share one fixture, and the shell kind given here decides whether it has a main
// frame. A test that needs a real frame or the engine library's router belongs to AutoProxyTest;
// under the other name it would find neither.
VYX_TEST_OVER_SHELLS(RootWithoutFrameTest, vyx_fakes::ShellKind::kFakes);
VYX_TEST_OVER_SHELLS(AutoProxyTest, vyx_fakes::ShellKind::kRealShell);

}  // namespace automation_root_test

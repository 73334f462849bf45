// The action points in the session: the sections a save writes over an
// earlier save, each section's keys in the order written, round trips
// through the instance subtree and through a session file, and what a
// restore makes of incomplete sections, unknown names and images not yet
// loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "action_pt_list.h"
#include "image.h"
#include "instance_settings.h"
#include "session_text.h"
#include "site_fixture.h"
#include "tev3_file.h"
#include "test_doubles.h"

namespace actionpoints_test {

using vyx_fakes::EngineRequestScript;

// The message box text a failed restore must show, compared whole, so a change of wording in the
// list has to be made here too.
const char kRestoreFailed[] = "Some Breakpoints and/or Watchpoints could not be recreated.";

// Gives the list a host whose settings and target are this fixture's own members, so a section
// written through settings_ is what the list restores from, and a saved one can be read back key
// by key.
class ActionPtPersistenceTest : public siteman_test::SiteFixture {
 protected:
  // The base goes first because the processor, its unit and its engine object build on one
  // another. The host gets pointers to the members, not copies, so they have to stay valid while
  // the list uses them.
  void SetUp() override {
    SiteFixture::SetUp();
    processor_ = AddProcessor("core");
    unit_ = OwnUnit(processor_);
    target_.AddProcessor(processor_->GetEngineProcessor());
    point_host_.settings = &settings_;
    point_host_.debug_target = &target_;
  }
  // Deleting the instance key last keeps the sections of one test from being restored by the next,
  // since the registry outlives the fixture.
  void TearDown() override {
    SiteFixture::TearDown();
    target_.ClearProcessors();
    settings_.DeleteInstanceKey();
  }

  // Removing index 0 moves the next point there, and the loop relies on GetAt(0) being null once
  // the list is empty. The saved sections are not touched by name here; tests clear those
  // separately.
  void DropAll() {
    while (CActionPt *point = action_points_.GetAt(0)) action_points_.RemoveSilently(point);
  }
  // Whether a point's section exists (its target count is written always).
  bool HasSection(const char *section) {
    // -7 is the default handed back for a missing key. The tests write no negative count, so it
    // can't be mistaken for a stored value.
    return static_cast<int>(settings_.GetSessionInt(section, "Target Count", -7)) != -7;
  }
  // A missing key reads as -7, so an expected 0 also proves that the key was written.
  int Int(const char *section, const char *key) {
    return static_cast<int>(settings_.GetSessionInt(section, key, -7));
  }
  std::string Text(const char *section, const char *key) {
    return static_cast<const char *>(settings_.GetSessionString(section, key, "<none>"));
  }
  // The four keys every point has, and the rest of a complete breakpoint
  // by address or of a complete watchpoint.
  void WriteCommon(const char *section, const char *processor) {
    settings_.WriteSessionString(section, "Processor", processor);
    settings_.WriteSessionInt(section, "Target Count", 1);
    settings_.WriteSessionInt(section, "Action", 0);
    settings_.WriteSessionInt(section, "State", 0);
  }
  // "Set By Source Pos" is left out on purpose: a section without it is still restored as a
  // breakpoint by address. A caller that wants the source form adds the flag itself.
  void WriteBreakPoint(const char *section, const char *processor = "core") {
    WriteCommon(section, processor);
    settings_.WriteSessionInt64(section, "Address", 0x8000, 0);
    settings_.WriteSessionInt(section, "Breakpoint Size", 0);
  }
  // Writes neither "Have Scope Info" nor "Value", and no size because the forced flag is 0. A case
  // that adds scope keys to this section therefore tests the scope alone.
  void WriteWatchPoint(const char *section, const char *processor = "core") {
    WriteCommon(section, processor);
    settings_.WriteSessionString(section, "Item", "x");
    settings_.WriteSessionInt(section, "Watchpoint Forced Size", 0);
  }
  // The router's next line request answers one assembly line.
  void ScriptLine(unsigned long long address) {
    // Must be called before the restore that makes the request, once for each breakpoint expected
    // to look up its line.
    EngineRequestScript lines;
    lines.fill = vyx_fakes::FakeEngineRequests::PutList(2, {Own(new CDBE_AsmLine(address))});
    router_.Script("GetLines", lines);
  }
  // Comparing the whole vector checks the number and order of the boxes as well as their wording.
  static std::vector<std::string> Texts(const testkit::MessageBoxSink &sink) {
    std::vector<std::string> texts;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) texts.push_back(box.text);
    return texts;
  }

  CProcessor *processor_ = nullptr;
  CUnit *unit_ = nullptr;
  CDBE_Target target_;
  // Shared with the list through the host; tests use it both to write sections by hand and to
  // inspect what a save left.
  CInstanceSettings settings_;
};

// Starts from four breakpoint and two watchpoint sections and saves two and one. The surplus has
// to go, because a restore walks the numbers upwards and would otherwise bring the stale points
// back.
TEST_F(ActionPtPersistenceTest, ASaveWritesOneSectionPerPointAndDropsTheEarlierOnes) {
  for (const char *section : {"Breakpoints\\1", "Breakpoints\\2", "Breakpoints\\3", "Breakpoints\\4"})
    WriteBreakPoint(section);
  WriteWatchPoint("Watchpoints\\1");
  WriteWatchPoint("Watchpoints\\2");

  // A breakpoint at an address, then one at a source line of an image: the
  // newer is first.
  CActionPt *by_address = SetBreakPoint(unit_, nullptr, 0x8000);
  // The image is not added to the site here, yet its name must still reach "Image" and "Parent
  // Image", through the position that refers to it.
  CDBE_Image *image = EngineImage("prog.axf", processor_->GetEngineProcessor());
  CDBE_Position *source = Own(new CDBE_Position);
  source->SetImage(image);
  source->SetFile(Own(new CDBE_File("src\\main.c")));
  source->SetSourceLine(Own(new CDBE_SourceLine(9)));
  source->SetColumn(4);
  source->SetPositionType(DBE_POSITION_Source);
  ASSERT_TRUE(action_points_.AddBreakPointAtPosition(nullptr, unit_, source));
  // The expression is split at "==": "x==5" is saved as Item "x" and Value "5". The other
  // arguments come back below as Action 1, the log text, a forced size of 4, Target Count 2 and
  // the condition.
  ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x==5", unit_, 1, "seen", TRUE, 4, 2, "x>1"));
  ASSERT_NE(nullptr, by_address);

  action_points_.SaveToProfile(nullptr);
  EXPECT_TRUE(HasSection("Breakpoints\\1"));
  EXPECT_TRUE(HasSection("Breakpoints\\2"));
  EXPECT_FALSE(HasSection("Breakpoints\\3"));
  EXPECT_FALSE(HasSection("Breakpoints\\4"));
  EXPECT_TRUE(HasSection("Watchpoints\\1"));
  EXPECT_FALSE(HasSection("Watchpoints\\2"));

  // The source breakpoint: its line one above the engine's.
  EXPECT_EQ("prog.axf", Text("Breakpoints\\1", "Image"));
  EXPECT_EQ("src\\main.c", Text("Breakpoints\\1", "File"));
  EXPECT_EQ(10, Int("Breakpoints\\1", "Line"));
  EXPECT_EQ(4, Int("Breakpoints\\1", "Column"));
  EXPECT_EQ("prog.axf", Text("Breakpoints\\1", "Parent Image"));
  // The address breakpoint: the address as two words, no image.
  EXPECT_EQ(0x8000, Int("Breakpoints\\2", "AddressLo"));
  EXPECT_EQ(0, Int("Breakpoints\\2", "AddressHi"));
  // "Parent Image" is written even when empty, whereas "File" is not written at all for a
  // breakpoint by address.
  EXPECT_EQ("", Text("Breakpoints\\2", "Parent Image"));
  EXPECT_EQ("<none>", Text("Breakpoints\\2", "File"));
  EXPECT_EQ(0, Int("Breakpoints\\2", "Breakpoint Size"));
  // The watchpoint.
  EXPECT_EQ(unit_->GetName(), CString(Text("Watchpoints\\1", "Processor").c_str()));
  EXPECT_EQ(2, Int("Watchpoints\\1", "Target Count"));
  EXPECT_EQ("x>1", Text("Watchpoints\\1", "Condition"));
  EXPECT_EQ(1, Int("Watchpoints\\1", "Action"));
  EXPECT_EQ("seen", Text("Watchpoints\\1", "Log Text"));
  EXPECT_EQ(0, Int("Watchpoints\\1", "State"));
  EXPECT_EQ("x", Text("Watchpoints\\1", "Item"));
  EXPECT_EQ("5", Text("Watchpoints\\1", "Value"));
  EXPECT_EQ(0, Int("Watchpoints\\1", "Have Scope Info"));
  // The forced flag is 1 and the size follows it; an unforced watchpoint gets the flag as 0 and no
  // "Watchpoint Size" key.
  EXPECT_EQ(1, Int("Watchpoints\\1", "Watchpoint Forced Size"));
  EXPECT_EQ(4, Int("Watchpoints\\1", "Watchpoint Size"));
}

// The keys a point's section gets, in the order written: "name=value", a
// 64-bit value as its "Lo" and then its "Hi" word.
std::vector<std::string> Written(const CSavedKeys &keys) {
  // The order of the lines is part of what callers compare, so a key that moves within its section
  // fails the comparison even if its value is right.
  std::vector<std::string> lines;
  for (const CSavedKey &key : keys) {
    std::string name = key.name;
    switch (key.type) {
      case CSavedKey::kInt: lines.push_back(name + "=" + std::to_string(key.number)); break;
      case CSavedKey::kString: lines.push_back(name + "=" + static_cast<const char *>(key.text)); break;
      case CSavedKey::kInt64:
        // The mask keeps the low 32 bits and the shift below gives the high ones: 0x100008000
        // becomes Lo=32768 (0x8000) and Hi=1.
        lines.push_back(name + "Lo=" + std::to_string(static_cast<unsigned long>(key.wide & 0xFFFFFFFFu)));
        lines.push_back(name + "Hi=" + std::to_string(static_cast<unsigned long>(key.wide >> 32)));
        break;
    }
  }
  return lines;
}

// The sections of the four points of SetUpFourPoints: a disabled breakpoint
// by source position, one by address above 4 GB, a watchpoint of a forced
// size and one created out of its scope.
const std::vector<std::string> kSourceBreakPointKeys = {
    "Processor=core",        "Target Count=3",      "Condition=i>2",  "Action=1",         "Log Text=hit", "State=1",
    "Parent Image=prog.axf", "Set By Source Pos=1", "Image=prog.axf", "File=src\\main.c", "Line=10",      "Column=4",
    "Breakpoint Size=2",
};
// With "Set By Source Pos" at 0 the two address words stand where the source form has Image, File,
// Line and Column. Empty condition and log text are still written.
const std::vector<std::string> kAddressBreakPointKeys = {
    "Processor=core", "Target Count=1",      "Condition=",      "Action=0",    "Log Text=",         "State=0",
    "Parent Image=",  "Set By Source Pos=0", "AddressLo=32768", "AddressHi=1", "Breakpoint Size=0",
};
// "Watchpoint Size" ends the section because the size is forced. There are no "Scope Start" words,
// as "Have Scope Info" is 0.
const std::vector<std::string> kForcedWatchPointKeys = {
    "Processor=core",
    "Target Count=2",
    "Condition=x>1",
    "Action=1",
    "Log Text=seen",
    "State=0",
    "Parent Image=",
    "Item=x",
    "Value=5",
    "Have Scope Info=0",
    "Watchpoint Forced Size=1",
    "Watchpoint Size=4",
};
// "y" has no "==", so Value stays empty. The scope start 0x9000 is 36864 in the low word and 0 in
// the high one, and no size follows the forced flag of 0.
const std::vector<std::string> kScopedWatchPointKeys = {
    "Processor=core",
    "Target Count=1",
    "Condition=",
    "Action=0",
    "Log Text=",
    "State=0",
    "Parent Image=",
    "Item=y",
    "Value=",
    "Have Scope Info=1",
    "Scope StartLo=36864",
    "Scope StartHi=0",
    "Watchpoint Forced Size=0",
};

// Adds a loaded image with a source file to the site, so that a breakpoint saved by file name and
// line has something to be matched with on restore.
class ActionPtSessionTest : public ActionPtPersistenceTest {
 protected:
  void SetUp() override {
    ActionPtPersistenceTest::SetUp();
    engine_image_ = EngineImage("prog.axf", processor_->GetEngineProcessor());
    ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(engine_image_));
    engine_file_ = Own(new CDBE_File("src\\main.c"));
    engine_file_->SetImage(engine_image_);
    ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file_, FALSE));
    // Comes after both objects were added to the site, since it links their site-side
    // counterparts. A file is looked up by name under its image, so the source breakpoint depends
    // on this link.
    site_->LinkPeers(ImageObjectOf(engine_image_), static_cast<CTEV3File *>(engine_file_->GetGUIHandle()));
  }
  // The four points, added in this order, so that the list holds them
  // newest first: scoped watchpoint, forced watchpoint, source breakpoint,
  // address breakpoint.
  void SetUpFourPoints() {
    // An address above 4 GB makes both saved words non-zero, so a lost or swapped high word shows
    // up.
    SetBreakPoint(unit_, nullptr, 0x100008000ull);
    CTEV3File *file = static_cast<CTEV3File *>(engine_file_->GetGUIHandle());
    ASSERT_TRUE(action_points_.AddBreakPointAtLine(nullptr, file, Own(new CDBE_SourceLine(9)), 4,
                                                   ImageObjectOf(engine_image_), unit_, 1, "hit", 3, "i>2", 2,
                                                   FALSE));
    // Has to follow the add directly: the new point is at index 0 only until the next one is
    // added.
    action_points_.GetAt(0)->ToggleEnabled();  // disabled
    ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x==5", unit_, 1, "seen", TRUE, 4, 2, "x>1"));
    ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "y", unit_, 0, "", FALSE, 0, 1, ""));
    // Set on the engine object of the watchpoint just added; the saved "Have Scope Info" and
    // "Scope Start" come from this value.
    action_points_.GetAt(0)->GetEngineWatchPoint()->SetCreatedOutOfScope(0x9000);
  }

  CDBE_Image *engine_image_ = nullptr;
  CDBE_File *engine_file_ = nullptr;
};

TEST_F(ActionPtSessionTest, EachSectionGetsTheKeysOfBothKindsThenThoseOfItsKindInOrder) {
  SetUpFourPoints();
  // A failed ASSERT in SetUpFourPoints leaves only that helper, so the count is checked before the
  // four indexes are used.
  ASSERT_EQ(4, action_points_.GetCount());
  EXPECT_EQ(kScopedWatchPointKeys, Written(action_points_.SectionKeys(action_points_.GetAt(0))));
  EXPECT_EQ(kForcedWatchPointKeys, Written(action_points_.SectionKeys(action_points_.GetAt(1))));
  EXPECT_EQ(kSourceBreakPointKeys, Written(action_points_.SectionKeys(action_points_.GetAt(2))));
  EXPECT_EQ(kAddressBreakPointKeys, Written(action_points_.SectionKeys(action_points_.GetAt(3))));
}

// Takes the points from the list to the registry, from there to a file, back into an emptied
// registry and into a second list. Comparing with the same key lists as above shows that no step
// loses or changes a key.
TEST_F(ActionPtSessionTest, PointsSavedToASessionFileAndReadBackAreTheSamePoints) {
  SetUpFourPoints();
  action_points_.SaveToProfile(nullptr);
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof temp, temp);
  // The process id in the name keeps test runs going on at the same time from writing to one
  // another's file.
  std::string path = std::string(temp) + "vyx_action_points-" + std::to_string(::GetCurrentProcessId()) + ".ses";
  // The caller owns this handle and closes it after the save; the key is deleted and opened anew
  // before the load.
  HKEY key = settings_.GetInstanceKey();
  ASSERT_NE(nullptr, key);
  ASSERT_EQ(ERROR_SUCCESS, settings_.SaveSessionFile(key, path.c_str()));
  ::RegCloseKey(key);

  // The file's section of the source breakpoint: strings as they are,
  // numbers as "dw" lines, the empty ones left out; its lines in the order
  // the registry enumerates the values, so compared sorted.
  std::string text;
  {
    // Binary mode takes the bytes as written, and the block closes the stream before the file is
    // loaded and deleted; an open stream could make the deletion fail.
    std::ifstream file(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  vyx_session::IniDocument document(text);
  std::vector<std::string> lines;
  for (const vyx_session::SessionLine &line : document.section_lines("Breakpoints\\1"))
    lines.push_back(line.name + "=" + line.text);
  // Capitals sort before the small "d", so the string lines come first and the "dw" lines after
  // them in the expected list.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ((std::vector<std::string>{
                "Condition=i>2",
                "File=src\\main.c",
                "Image=prog.axf",
                "Log Text=hit",
                "Parent Image=prog.axf",
                "Processor=core",
                "dwAction=1",
                "dwBreakpoint Size=2",
                "dwColumn=4",
                "dwLine=10",
                "dwSet By Source Pos=1",
                "dwState=1",
                "dwTarget Count=3",
            }),
            lines);
  EXPECT_TRUE(document.has_section("Breakpoints\\2"));
  EXPECT_FALSE(document.has_section("Breakpoints\\3"));
  EXPECT_TRUE(document.has_section("Watchpoints\\2"));
  EXPECT_FALSE(document.has_section("Watchpoints\\3"));

  // A fresh list of a session loaded from the file.
  settings_.DeleteInstanceKey();
  // The key was deleted just before, so what the restore finds below can come only from the file,
  // not from the earlier save.
  key = settings_.GetInstanceKey();
  ASSERT_NE(nullptr, key);
  ASSERT_EQ(ERROR_SUCCESS, settings_.LoadTextSessionFile(key, path.c_str()));
  ::RegCloseKey(key);
  ::DeleteFileA(path.c_str());
  DropAll();
  // A fresh list as the application's for the rest of the test.
  struct FreshList {
    // Keeps the host's earlier list before putting its own in place.
    explicit FreshList(vyx_fakes::FakeActionPointHost &host) : host(host), before(host.list) { host.list = &list; }
    // Empties the list while the host still points to it and then puts the earlier one back. As a
    // destructor it also runs when an ASSERT leaves the test early, so the host is not left with a
    // dangling pointer.
    ~FreshList() {
      while (CActionPt *point = list.GetAt(0)) list.RemoveSilently(point);
      host.list = before;
    }
    vyx_fakes::FakeActionPointHost &host;
    CActionPtList *before;
    CActionPtList list;
  } holder(point_host_);
  CActionPtList &fresh = holder.list;
  // The lines the breakpoints are restored at, asked for in section order.
  std::vector<std::pair<unsigned long, unsigned long long>> asked;  // mode word, line or address
  // One answer per breakpoint section, in section order: the source line for Breakpoints\1, then
  // the assembly line for Breakpoints\2.
  for (CDBE_External *line :
       std::vector<CDBE_External *>{Own(new CDBE_SourceLine(9)), Own(new CDBE_AsmLine(0x100008000ull))}) {
    EngineRequestScript script;
    // The line is captured by value because the loop variable is gone when the request arrives
    // during the restore; the record is captured by reference and outlives it.
    script.fill = [&asked, line](CDBE_Param request, CDBE_Param list) {
      // A request with a file is recorded by its line, one without by its start address. The saved
      // Line=10 must be asked for as 9 again, the engine's own number.
      if (CDBEC_LineRequest *lines = dynamic_cast<CDBEC_LineRequest *>(request.GetObject()))
        asked.push_back({lines->GetModeWord(), lines->GetFile() ? lines->GetLine() : lines->GetStart()});
      if (CDBEC_List *results = dynamic_cast<CDBEC_List *>(list.GetObject())) results->AddValue(line);
    };
    router_.Script("GetLines", script);
  }
  testkit::MessageBoxSink boxes;
  fresh.RestoreFromProfile(nullptr, FALSE, TRUE);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ((std::vector<std::pair<unsigned long, unsigned long long>>{{0x0002, 9}, {0x2010, 0x100008000ull}}),
            asked);
  // Each restored point goes to index 0: the watchpoints (restored second)
  // first, each kind in the reverse of its sections' order.
  ASSERT_EQ(4, fresh.GetCount());
  // The scoped watchpoint was saved as Watchpoints\1 and is restored first; the forced one from
  // Watchpoints\2 then takes index 0 and pushes it to 1. The breakpoints change places in the same
  // way.
  EXPECT_EQ(kForcedWatchPointKeys, Written(fresh.SectionKeys(fresh.GetAt(0))));
  EXPECT_EQ(kScopedWatchPointKeys, Written(fresh.SectionKeys(fresh.GetAt(1))));
  EXPECT_EQ(kAddressBreakPointKeys, Written(fresh.SectionKeys(fresh.GetAt(2))));
  EXPECT_EQ(kSourceBreakPointKeys, Written(fresh.SectionKeys(fresh.GetAt(3))));
  EXPECT_EQ(CActionPt::kDisabled, fresh.GetAt(3)->GetState());
  // The disabled state has to reach the engine's object too, not just the list's point.
  EXPECT_EQ(1u, fresh.GetAt(3)->GetDBEObject()->GetState());
}

TEST_F(ActionPtPersistenceTest, ARestoreAfterASaveSetsTheSamePointsAgain) {
  CDBE_AsmLine *line = Own(new CDBE_AsmLine(0x8000));
  ASSERT_TRUE(
      action_points_.AddBreakPointAtLine(nullptr, nullptr, line, 0, nullptr, unit_, 1, "hit", 3, "i>2", 2, FALSE));
  action_points_.GetAt(0)->ToggleEnabled();  // disabled
  ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x==5", unit_, 0, "", TRUE, 4, 1, ""));
  action_points_.SaveToProfile(nullptr);
  // Removing the points from the list must leave their saved sections alone, as the restore below
  // reads them.
  action_points_.RemoveAll();
  ASSERT_EQ(0, action_points_.GetCount());

  ScriptLine(0x8000);
  testkit::MessageBoxSink boxes;
  action_points_.RestoreFromProfile(nullptr, FALSE, TRUE);
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_EQ(2, action_points_.GetCount());
  // The watchpoints are restored after the breakpoints, each at index 0.
  CActionPt *watch = action_points_.GetAt(0);
  CActionPt *breakpoint = action_points_.GetAt(1);
  ASSERT_NE(nullptr, breakpoint->GetEngineBreakPoint());
  CDBE_BreakPoint *engine = breakpoint->GetEngineBreakPoint();
  ASSERT_NE(nullptr, engine->GetPosition());
  ASSERT_NE(nullptr, engine->GetPosition()->GetAsmLine());
  EXPECT_EQ(0x8000u, engine->GetPosition()->GetAsmLine()->GetAddress());
  EXPECT_EQ(3u, engine->GetTargetCount());
  EXPECT_STREQ("i>2", engine->GetCondition());
  EXPECT_EQ(2u, engine->GetBreakSize());
  EXPECT_EQ(1u, engine->GetState());
  EXPECT_EQ(CActionPt::kDisabled, breakpoint->GetState());
  EXPECT_EQ(1, breakpoint->GetActionCode());
  EXPECT_STREQ("hit", breakpoint->GetActionText());
  ASSERT_NE(nullptr, watch->GetEngineWatchPoint());
  EXPECT_STREQ("x", watch->GetEngineWatchPoint()->GetExpr1());
  EXPECT_STREQ("5", watch->GetEngineWatchPoint()->GetExpr2());
  EXPECT_EQ(1u, watch->GetEngineWatchPoint()->GetForcedSizeFlag());
  EXPECT_EQ(4u, watch->GetEngineWatchPoint()->GetForcedSize());
  EXPECT_EQ(0u, watch->GetEngineWatchPoint()->GetState());
}

TEST_F(ActionPtPersistenceTest, ASavedPointThatIsAlreadySetIsNotMadeTwice) {
  // An image loaded again (or a session loaded after its images) restores
  // its points while some of them are set: main's breakpoint, set by the
  // load, or points restored before.  Those stay as they are.
  CDBE_AsmLine *line = Own(new CDBE_AsmLine(0x8000));
  ASSERT_TRUE(action_points_.AddBreakPointAtLine(nullptr, nullptr, line, 0, nullptr, unit_, 0, "", 1, "", 0, FALSE));
  ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x==5", unit_, 0, "", TRUE, 4, 1, ""));
  action_points_.SaveToProfile(nullptr);
  // The pointers are kept to check identity: the count alone would also fit points that were
  // removed and made again.
  CActionPt *breakpoint = action_points_.GetAt(1);
  CActionPt *watch = action_points_.GetAt(0);

  ScriptLine(0x8000);
  testkit::MessageBoxSink boxes;
  action_points_.RestoreFromProfile(nullptr, FALSE, TRUE);
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_EQ(2, action_points_.GetCount());
  EXPECT_EQ(watch, action_points_.GetAt(0));
  EXPECT_EQ(breakpoint, action_points_.GetAt(1));
  EXPECT_EQ(CActionPt::kEnabled, breakpoint->GetState());
}

// Sections written by hand, restored without leaving out scoped points
// unless said; how many points come back and the message.
struct RestoreCase {
  // Shown through SCOPED_TRACE, so that a failure inside the loop names its case.
  const char *name;
  int sections;  // 0..6, see the switch
  bool leave_out_scoped;
  int lines;  // line requests the router answers
  int restored;
  // True stands for exactly one box with kRestoreFailed, false for no box.
  bool message;
};
// The first two cases differ in how the walk goes on. With all four common keys missing it ends
// quietly, and the complete second section is not reached; with one missing that section fails,
// but the next is still restored. The last two show that an unknown processor is replaced for a
// breakpoint but makes a watchpoint fail.
const RestoreCase kRestoreCases[] = {
    {"Breakpoints\\1 without its four keys, \\2 complete", 0, false, 0, 0, false},
    {"one of the four missing, the next complete", 1, false, 1, 1, true},
    {"Set By Source Pos 1 without File", 2, false, 0, 0, true},
    {"a watchpoint without Watchpoint Forced Size", 3, false, 0, 0, true},
    {"a scope start saved, scoped points left out", 4, true, 0, 0, true},
    {"a breakpoint of an unknown processor", 5, false, 1, 1, false},
    {"a watchpoint of an unknown processor", 6, false, 0, 0, true},
};

TEST_F(ActionPtPersistenceTest, IncompleteSectionsFailOneByOneAndEndTheKindWhenAllFourKeysAreMissing) {
  for (const RestoreCase &c : kRestoreCases) {
    SCOPED_TRACE(c.name);
    DropAll();
    // Clears the numbered sections below as well; otherwise the source position case would still
    // find the complete second section of the case before it.
    settings_.DeleteSessionSection("Breakpoints");
    settings_.DeleteSessionSection("Watchpoints");
    switch (c.sections) {
      case 0:
        // "Condition" is not one of the four common keys, so the section exists and still counts
        // as the end of its kind.
        settings_.WriteSessionString("Breakpoints\\1", "Condition", "c");
        WriteBreakPoint("Breakpoints\\2");
        break;
      case 1:  // no "State"
        // Written key by key because WriteCommon would add "State" too.
        settings_.WriteSessionString("Breakpoints\\1", "Processor", "core");
        settings_.WriteSessionInt("Breakpoints\\1", "Target Count", 1);
        settings_.WriteSessionInt("Breakpoints\\1", "Action", 0);
        settings_.WriteSessionInt64("Breakpoints\\1", "Address", 0x8000, 0);
        settings_.WriteSessionInt("Breakpoints\\1", "Breakpoint Size", 0);
        WriteBreakPoint("Breakpoints\\2");
        break;
      case 2:
        WriteBreakPoint("Breakpoints\\1");
        // The section still has its address, but the flag decides: without "File" the point fails
        // instead of falling back to the address.
        settings_.WriteSessionInt("Breakpoints\\1", "Set By Source Pos", 1);
        settings_.WriteSessionString("Breakpoints\\1", "Image", "prog.axf");
        settings_.WriteSessionInt("Breakpoints\\1", "Line", 10);
        settings_.WriteSessionInt("Breakpoints\\1", "Column", 0);
        break;
      case 3:
        WriteCommon("Watchpoints\\1", "core");
        settings_.WriteSessionString("Watchpoints\\1", "Item", "x");
        break;
      case 4:
        WriteWatchPoint("Watchpoints\\1");
        // The watchpoint is otherwise complete, so it is the scope that makes the restore leave it
        // out, and that is reported like a failure.
        settings_.WriteSessionInt("Watchpoints\\1", "Have Scope Info", 1);
        settings_.WriteSessionInt64("Watchpoints\\1", "Scope Start", 0x9000, 0);
        break;
      case 5: WriteBreakPoint("Breakpoints\\1", "elsewhere"); break;
      case 6: WriteWatchPoint("Watchpoints\\1", "elsewhere"); break;
    }
    for (int i = 0; i < c.lines; ++i) ScriptLine(0x8000);
    // Supplies an answer only where a box is expected.
    testkit::MessageBoxSink boxes(c.message ? std::deque<int>{IDOK} : std::deque<int>{});
    action_points_.RestoreFromProfile(nullptr, c.leave_out_scoped ? TRUE : FALSE, TRUE);
    EXPECT_EQ(c.restored, action_points_.GetCount());
    EXPECT_EQ(c.message ? std::vector<std::string>{kRestoreFailed} : std::vector<std::string>{}, Texts(boxes));
    // The EXPECT on the count doesn't stop the test, so the count is checked again before the
    // point is used.
    if (c.sections == 5 && action_points_.GetCount() == 1) {
      EXPECT_EQ(unit_, action_points_.GetAt(0)->GetUnit());  // the only flagged processor's unit
    }
  }
}

TEST_F(ActionPtPersistenceTest, APointOfAnImageNotLoadedYetIsSkippedUntilThatImageIsLoaded) {
  WriteBreakPoint("Breakpoints\\1");
  // This key ties the breakpoint to an image; without it the address alone would be enough to
  // restore it.
  settings_.WriteSessionString("Breakpoints\\1", "Parent Image", "prog.axf");
  testkit::MessageBoxSink boxes;
  // Skipping is not a failure: no message is shown, and the section stays for the restore after
  // the image is added.
  action_points_.RestoreFromProfile(nullptr, FALSE, FALSE);
  EXPECT_EQ(0, action_points_.GetCount());
  EXPECT_TRUE(boxes.boxes().empty());

  CDBE_Image *image = EngineImage("prog.axf", processor_->GetEngineProcessor());
  ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(image));
  ScriptLine(0x8000);
  // Nothing was written in between, so the point comes from the section that was skipped before.
  action_points_.RestoreFromProfile(ImageObjectOf(image), FALSE, TRUE);
  EXPECT_EQ(1, action_points_.GetCount());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ActionPtPersistenceTest, AFileSavedWithBackslashesMatchesItsNameWithSlashes) {
  CDBE_Image *engine_image = EngineImage("prog.axf", processor_->GetEngineProcessor());
  ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(engine_image));
  CImage *image = ImageObjectOf(engine_image);
  // The engine's name has a slash, while the lookups below use both forms; a name that differs in
  // more than the separator must give null.
  CDBE_File *engine_file = Own(new CDBE_File("src/main.c"));
  engine_file->SetImage(engine_image);
  ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
  CTEV3File *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
  site_->LinkPeers(image, file);
  EXPECT_EQ(file, action_points_.FindFileByName(image, "src\\main.c"));
  EXPECT_EQ(file, action_points_.FindFileByName(image, "src/main.c"));
  EXPECT_EQ(nullptr, action_points_.FindFileByName(image, "src\\other.c"));
}

}  // namespace actionpoints_test

// The site manager's request dispatcher: the walk of an object's units with
// its bounded name, making objects current, the codes it does not serve, an
// image's load options, registers by name, toggling a point at an address
// through the router's line request, and blocks that are missing or name
// engine objects without objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "banks.h"
#include "image.h"
#include "list_requests.h"
#include "tev3_file.h"
#include "site_fixture.h"
#include "window_harness.h"
#include "site_requests.h"
#include "test_doubles.h"

namespace site_requests_test {

using siteman_test::SiteTest;

// The site manager with the recording action point list and the fake router.
class SiteRequestsTest : public SiteTest {
 protected:
  // A processor "core0" with its own unit, a second unit "task1" that is a
  // child of the first, and an image "prog.axf" that contains both.
  void MakeTree() {
    processor_ = AddProcessor("core0");
    unit_a_ = OwnUnit(processor_);
    CDBE_Thread *second = EngineThread("task1", processor_->GetEngineProcessor());
    ASSERT_EQ(SITEMAN_Ok, site_->AddUnitObject(second));
    unit_b_ = UnitOf(second);
    engine_image_ = EngineImage("prog.axf", processor_->GetEngineProcessor());
    ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(engine_image_));
    image_ = ImageObjectOf(engine_image_);
    site_->LinkContained(image_, unit_a_);
    site_->LinkContained(image_, unit_b_);
  }

  CProcessor *processor_ = nullptr;
  CUnit *unit_a_ = nullptr;
  CUnit *unit_b_ = nullptr;
  CDBE_Image *engine_image_ = nullptr;
  CImage *image_ = nullptr;
};

TEST_P(SiteRequestsTest, TheUnitsOfAnObjectAreWalkedInTurnThenTheEndIsAnswered) {
  MakeTree();
  site_->LinkParentChild(unit_a_, unit_b_);  // the first unit has a child

  tagSITE_OBJECT_BLOCK block{};
  block.source = engine_image_;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_NextContainedUnit, &block));
  EXPECT_EQ(SITEMAN_Ok, block.status);
  EXPECT_EQ(unit_a_->GetEngineThread(), block.object);
  EXPECT_EQ(0x10, block.flags);
  EXPECT_STREQ("core0", block.name);
  EXPECT_EQ(1, block.position);

  // Units are named after their processor: a name longer than the field
  // is cut to 259 characters and terminated.
  processor_->SetName(std::string(300, 'n').c_str());
  std::memset(block.name, 'x', sizeof block.name);
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_NextContainedUnit, &block));
  EXPECT_EQ(SITEMAN_Ok, block.status);
  EXPECT_EQ(unit_b_->GetEngineThread(), block.object);
  EXPECT_EQ(0, block.flags);
  EXPECT_EQ(std::string(259, 'n'), std::string(block.name));
  EXPECT_EQ(2, block.position);

  ASSERT_EQ(1, site_->HandleRequest(0, REQ_NextContainedUnit, &block));
  EXPECT_EQ(SITEMAN_NoFurtherUnit, block.status);
  EXPECT_EQ(nullptr, block.object);
  // The position stays at the end of the image's contained list (32 slots).
  EXPECT_EQ(32, block.position);
}

TEST_P(SiteRequestsTest, MakingAnObjectCurrentAnswersByKind) {
  MakeTree();
  CDBE_RegBank *bank = Own(new CDBE_RegBank("Core"));
  ASSERT_EQ(SITEMAN_Ok, site_->AddRegBankObject(bank));
  CDBE_Thread *stranger = Own(new CDBE_Thread("no object"));
  struct Case {
    CQuillet *object;
    long status;  // preset 77: left alone
  };
  const Case cases[] = {
      {bank, 1542},   {unit_b_->GetEngineThread(), 4}, {engine_image_, 4}, {processor_->GetEngineProcessor(), 4},
      {stranger, 77},
  };
  for (const Case &c : cases) {
    tagSITE_OBJECT_BLOCK block{};
    block.object = c.object;
    block.status = 77;
    EXPECT_EQ(1, site_->HandleRequest(0, REQ_MakeCurrent, &block));
    EXPECT_EQ(c.status, block.status) << c.object;
  }
  CImage *current = nullptr;
  EXPECT_NE(0, site_->GetCurrentImage(current));
  EXPECT_EQ(image_, current);
}

TEST_P(SiteRequestsTest, CodesOutsideTheTableAnswer0AndTheNoOperationsTouchNothing) {
  MakeTree();
  struct Case {
    int code;
    int answer;
  };
  const Case cases[] = {
      {REQ_ArrayExpansionLimit, 1},  // the router's; served here as nothing
      {REQ_SiteNoOp16, 1},
      {REQ_SiteNoOp17, 1},
      {42, 0},  // codes without a request
      {43, 0},
      {18, 0},
      {76, 0},
      {118, 0},
      {9, 0},
      {REQ_NoEventPending, 0},  // the router's only
      {0, 0},
      {-1, 0},
  };
  for (const Case &c : cases) {
    unsigned char block[400];
    std::memset(block, 0x5A, sizeof block);
    EXPECT_EQ(c.answer, site_->HandleRequest(0, c.code, block)) << c.code;
    for (unsigned char byte : block) ASSERT_EQ(0x5A, byte) << c.code;
  }
  EXPECT_TRUE(views_.requests.empty());
  EXPECT_EQ(0, action_points_.GetCount());
  EXPECT_EQ(0, RouterCalls("ModifyActionPoint"));
}

TEST_P(SiteRequestsTest, MissingBlocksAndEngineObjectsWithoutObjectsAreNotServed) {
  MakeTree();
  for (int code :
       {REQ_NextContainedUnit, REQ_HasChildren, REQ_RenameObject, REQ_MakeCurrent, REQ_GetThread,
        REQ_OpenRegistersView, REQ_SelectSourceFiles, REQ_ShowPositionInMainView, REQ_ToggleBreakPointAtPosition,
        REQ_TogglePointAtAddress, REQ_ReloadImage, REQ_UnloadImage, REQ_SearchMemoryDialog, REQ_ReadLoadOptions,
        REQ_IsUnitRunning, REQ_ReadRegisterByName, REQ_ShowAddress, REQ_ShowAddressInMemoryLocate})
    EXPECT_EQ(1, site_->HandleRequest(0, code, nullptr)) << code;
  CDBE_Thread *stranger = Own(new CDBE_Thread("no object"));
  // A unit's view for an engine thread without a unit: nothing is opened and
  // no status is written.
  tagSITE_UNIT_BLOCK view{};
  view.object = stranger;
  view.status = 77;
  EXPECT_EQ(1, site_->HandleRequest(0, REQ_OpenRegistersView, &view));
  EXPECT_EQ(77, view.status);
  // Without any unit the status is 2566.
  view.object = nullptr;
  EXPECT_EQ(1, site_->HandleRequest(0, REQ_OpenMemoryView, &view));
  EXPECT_EQ(SITEMAN_NoUnit, view.status);
  // Renaming an unknown object leaves the block alone.
  tagSITE_OBJECT_BLOCK rename{};
  rename.object = stranger;
  rename.status = 77;
  std::strcpy(rename.name, "new");
  EXPECT_EQ(1, site_->HandleRequest(0, REQ_RenameObject, &rename));
  EXPECT_EQ(77, rename.status);
  EXPECT_TRUE(views_.requests.empty());
  EXPECT_EQ(0, action_points_.GetCount());
  EXPECT_EQ(0, RouterCalls("ModifyActionPoint"));
}

TEST_P(SiteRequestsTest, ARenameTakesAtMost259CharactersOfAnUnterminatedName) {
  MakeTree();
  tagSITE_OBJECT_BLOCK block{};
  block.object = unit_b_->GetEngineThread();
  std::memset(block.name, 'r', sizeof block.name);  // no terminator
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_RenameObject, &block));
  EXPECT_EQ(SITEMAN_Ok, block.status);
  EXPECT_EQ(CString(std::string(259, 'r').c_str()), unit_b_->CTEV3Object::GetName());
}

TEST_P(SiteRequestsTest, LoadOptionsRoundTripThroughTheReadAndWriteRequests) {
  MakeTree();
  image_->SetLoadOptions(CImage::kLoadProfiling | CImage::kLoadCallGraph);
  image_->SetProfilingInterval(250);
  auto read = [&] {
    tagSITE_LOAD_OPTIONS_BLOCK block{};
    block.image = engine_image_;
    EXPECT_EQ(1, site_->HandleRequest(0, REQ_ReadLoadOptions, &block));
    return block;
  };
  tagSITE_LOAD_OPTIONS_BLOCK block = read();
  EXPECT_EQ(2, block.profiling);
  EXPECT_EQ(0, block.mode);  // call graph
  EXPECT_EQ(250, block.interval);
  EXPECT_EQ(SITEMAN_Ok, block.status);

  // Written back as read: 2 is not 1, so profiling goes off; mode 0 keeps
  // the call graph.
  tagSITE_LOAD_OPTIONS_BLOCK write = block;
  write.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_WriteLoadOptions, &write));
  EXPECT_EQ(SITEMAN_Ok, write.status);
  EXPECT_EQ(CImage::kLoadCallGraph, image_->GetLoadOptions());
  block = read();
  EXPECT_EQ(0, block.profiling);
  EXPECT_EQ(0, block.mode);

  // 1 turns profiling on; any mode but 0 is flat.
  write.profiling = 1;
  write.mode = 5;
  write.interval = 40;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_WriteLoadOptions, &write));
  EXPECT_EQ(CImage::kLoadProfiling, image_->GetLoadOptions());
  EXPECT_EQ(40u, image_->GetProfilingInterval());
  block = read();
  EXPECT_EQ(2, block.profiling);
  EXPECT_EQ(1, block.mode);

  // An engine image without an image object.
  CDBE_Image *bare = Own(new CDBE_Image("other.axf"));
  tagSITE_LOAD_OPTIONS_BLOCK none{};
  none.image = bare;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_ReadLoadOptions, &none));
  EXPECT_EQ(SITEMAN_NoImageObject, none.status);
}

TEST_P(SiteRequestsTest, RegistersAreFoundByNameInAnyCaseAndReadOrWrittenThroughTheRouter) {
  MakeTree();
  CDBE_Thread *thread = processor_->GetEngineProcessor()->GetDefaultThread();
  CDBE_RegBank *other = Own(new CDBE_RegBank("User"));
  CDBE_RegBank *bank = Own(new CDBE_RegBank("Core"));
  CDBE_Reg *r0 = new CDBE_Reg("R0");  // the bank owns its registers
  CDBE_Reg *r1 = new CDBE_Reg("R1");
  bank->AddReg(r0);
  bank->AddReg(r1);
  thread->AddRegBank(other);
  thread->AddRegBank(bank);
  r1->SetData(0x100000002ULL);

  tagSITE_REGISTER_BLOCK read{};
  read.unit = unit_b_->GetEngineThread();  // the register is the processor thread's
  read.bank = "core";
  read.name = "r1";
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_ReadRegisterByName, &read));
  EXPECT_EQ(SITEMAN_Ok, read.status);
  EXPECT_EQ(2u, read.low);
  EXPECT_EQ(1u, read.high);
  EXPECT_EQ(1, RouterCalls("GetData"));

  tagSITE_REGISTER_BLOCK missing = read;
  missing.name = "r9";
  missing.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_ReadRegisterByName, &missing));
  EXPECT_EQ(SITEMAN_NoRegister, missing.status);

  // A write clears the register's cached bit first.
  r1->SetOptions(CDBE_Reg::kCached, 1);
  tagSITE_REGISTER_BLOCK write{};
  write.unit = unit_a_->GetEngineThread();
  write.bank = "CORE";
  write.name = "R1";
  write.low = 7;
  write.high = 0x10;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_WriteRegisterByName, &write));
  EXPECT_EQ(SITEMAN_Ok, write.status);
  EXPECT_EQ(0x1000000007ULL, r1->GetData());
  EXPECT_FALSE(r1->IsCached());
  EXPECT_EQ(1, RouterCalls("SetData"));

  // A refused read stores nothing.
  vyx_fakes::EngineRequestScript refuse;
  refuse.status = 4098;
  router_.Script("GetData", refuse);
  tagSITE_REGISTER_BLOCK refused = read;
  refused.status = 77;
  refused.low = refused.high = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_ReadRegisterByName, &refused));
  EXPECT_EQ(77, refused.status);
  EXPECT_EQ(0u, refused.low);
}

TEST_P(SiteRequestsTest, ABreakpointAtAnAddressIsMadeOnTheFirstLineOfTheRoutersLineRequest) {
  MakeTree();
  CDBE_AsmLine *first = Own(new CDBE_AsmLine(0x8000, 4));
  CDBE_AsmLine *second = Own(new CDBE_AsmLine(0x8004, 4));
  unsigned long mode = 0, options = 0;
  unsigned long long start = 1, end = 1;
  CDBE_Processor *asked = nullptr;
  vyx_fakes::EngineRequestScript lines;
  lines.fill = [&](CDBE_Param request, CDBE_Param list) {
    CDBEC_LineRequest *line_request = dynamic_cast<CDBEC_LineRequest *>(request.GetObject());
    if (line_request) {
      mode = line_request->GetMode();
      options = line_request->GetLineOptions();
      start = line_request->GetStart();
      end = line_request->GetEnd();
      asked = line_request->GetProcessor();
    }
    if (CDBEC_List *out = dynamic_cast<CDBEC_List *>(list.GetObject())) {
      out->AddValue(first);
      out->AddValue(second);
    }
  };
  router_.Script("GetLines", lines);

  tagSITE_TOGGLE_BLOCK block{};
  block.unit = unit_a_->GetEngineThread();
  block.kind = 1;
  block.address = 0x8000;
  block.extra = 2;
  // The engine refuses the point: none made, and the user is told.
  testkit::TestApp::boxes().clear();
  router_.Script("ModifyActionPoint", vyx_fakes::EngineRequestScript{});  // answers no point
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_TogglePointAtAddress, &block));
  EXPECT_EQ(SITEMAN_NotMade, block.status);
  EXPECT_EQ(0, action_points_.GetCount());
  EXPECT_EQ((std::vector<std::string>{"Failed to set breakpoint(s)."}), testkit::TestApp::boxes());

  router_.Script("GetLines", lines);
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_TogglePointAtAddress, &block));
  EXPECT_EQ(SITEMAN_PointMade, block.status);
  // Line request kind 0x2010 over the one address, by processor.
  EXPECT_EQ(2u, mode);
  EXPECT_EQ(0x10u, options);
  EXPECT_EQ(0x8000u, start);
  EXPECT_EQ(0x8000u, end);
  EXPECT_EQ(processor_->GetEngineProcessor(), asked);
  // A stopping breakpoint of the unit on the first line, with word 20 as
  // its size.
  ASSERT_EQ(1, action_points_.GetCount());
  CActionPt *made = action_points_.GetAt(0);
  ASSERT_NE(nullptr, made->GetEngineBreakPoint());
  EXPECT_EQ(unit_a_, made->GetUnit());
  EXPECT_EQ(0, made->GetActionCode());
  // The point keeps a copy of the first line of its own.
  const CDBE_AsmLine *kept = made->GetEngineBreakPoint()->GetPosition()->GetAsmLine();
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(first->GetAddress(), kept->GetAddress());
  EXPECT_EQ(2u, made->GetEngineBreakPoint()->GetBreakSize());

  // The breakpoint at the address is removed; the engine is not asked.
  CDBE_ActionPoint *made_engine = made->GetDBEObject();
  int line_requests = RouterCalls("GetLines");
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_TogglePointAtAddress, &block));
  EXPECT_EQ(SITEMAN_Ok, block.status);
  EXPECT_EQ(0, action_points_.GetCount());
  EXPECT_EQ(1, Deletions(made_engine));
  EXPECT_EQ(line_requests, RouterCalls("GetLines"));

  // Any other kind toggles a watchpoint on the address with the size.
  block.kind = 2;
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_TogglePointAtAddress, &block));
  EXPECT_EQ(SITEMAN_Ok, block.status);
  ASSERT_EQ(1, action_points_.GetCount());
  CDBE_WatchPoint *watch = action_points_.GetAt(0)->GetEngineWatchPoint();
  ASSERT_NE(nullptr, watch);
  EXPECT_STREQ("0x8000", watch->GetExpr1());
  EXPECT_EQ(1u, watch->GetForcedSizeFlag());
  EXPECT_EQ(2u, watch->GetForcedSize());
}

TEST_P(SiteRequestsTest, TheEngineThreadOfAListsUnitIsAnsweredOnlyForARegisteredUnit) {
  MakeTree();
  tagREQ_GETTHREAD block{12, unit_b_, nullptr};
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_GetThread, &block));
  EXPECT_EQ(unit_b_->GetEngineThread(), block.thread);
  CUnit *unknown = reinterpret_cast<CUnit *>(&block);  // not an object of the table
  tagREQ_GETTHREAD stray{12, unknown, nullptr};
  ASSERT_EQ(1, site_->HandleRequest(0, REQ_GetThread, &stray));
  EXPECT_EQ(nullptr, stray.thread);
}

VYX_TEST_OVER_SHELLS(SiteRequestsTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace site_requests_test

// The site manager's request dispatcher: the walk of an object's units
// (request 10) with its bounded name, making objects current (15), the codes
// it does not serve, an image's load options (71, 72), registers by name
// (74, 75), toggling a point at an address through the router's line request
// (45), and blocks that are missing or name engine objects without objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "action_point_seams.h"
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/tev3_file.h"
#include "requests/list_requests.h"
#include "router.h"
#include "site_fixture.h"
#include "site_requests.h"
#include "test_doubles.h"

namespace site_requests_test {

using siteman_test::RoutedSiteFixture;
using testkit::EngineScript;
using testkit::FakeEngineControl;

// The site manager with the recording action point list and, when a test
// asks for it, a router over the fake engine.
class SiteRequestsTest : public RoutedSiteFixture {
 protected:
  // A processor "core0" with its own unit, a second unit "task1" that is a
  // child of the first, and an image "prog.axf" that contains both.
  void MakeTree() {
    processor_ = AddProcessor("core0");
    unit_a_ = OwnUnit(processor_);
    CDBE_Thread *second = EngineThread("task1", processor_->GetEngineProcessor());
    ASSERT_EQ(4, site_->AddUnitObject(second));
    unit_b_ = UnitOf(second);
    engine_image_ = EngineImage("prog.axf", processor_->GetEngineProcessor());
    ASSERT_EQ(4, site_->AddImageObject(engine_image_));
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

TEST_F(SiteRequestsTest, TheUnitsOfAnObjectAreWalkedInTurnThenTheEndAnswers8966) {
  MakeTree();
  site_->LinkParentChild(unit_a_, unit_b_);  // the first unit has a child

  tagSITE_OBJECT_BLOCK block{};
  block.source = engine_image_;
  ASSERT_EQ(1, site_->HandleRequest(0, 10, &block));
  EXPECT_EQ(4, block.status);
  EXPECT_EQ(unit_a_->GetEngineThread(), block.object);
  EXPECT_EQ(0x10, block.flags);
  EXPECT_STREQ("core0", block.name);
  EXPECT_EQ(1, block.position);

  // Units are named after their processor: a name longer than the field
  // is cut to 259 characters and terminated.
  processor_->SetName(std::string(300, 'n').c_str());
  std::memset(block.name, 'x', sizeof block.name);
  ASSERT_EQ(1, site_->HandleRequest(0, 10, &block));
  EXPECT_EQ(4, block.status);
  EXPECT_EQ(unit_b_->GetEngineThread(), block.object);
  EXPECT_EQ(0, block.flags);
  EXPECT_EQ(std::string(259, 'n'), std::string(block.name));
  EXPECT_EQ(2, block.position);

  ASSERT_EQ(1, site_->HandleRequest(0, 10, &block));
  EXPECT_EQ(8966, block.status);
  EXPECT_EQ(nullptr, block.object);
  // The position stays at the end of the image's contained list (32 slots).
  EXPECT_EQ(32, block.position);
}

TEST_F(SiteRequestsTest, MakingAnObjectCurrentAnswersByKind) {
  MakeTree();
  CDBE_RegBank *bank = Own(new CDBE_RegBank("Core"));
  ASSERT_EQ(4, site_->AddRegBankObject(bank));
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
    EXPECT_EQ(1, site_->HandleRequest(0, 15, &block));
    EXPECT_EQ(c.status, block.status) << c.object;
  }
  CImage *current = nullptr;
  EXPECT_NE(0, site_->GetCurrentImage(current));
  EXPECT_EQ(image_, current);
}

TEST_F(SiteRequestsTest, CodesOutsideTheTableAnswer0AndTheNoOperationsTouchNothing) {
  MakeTree();
  struct Case {
    int code;
    int answer;
  };
  const Case cases[] = {{53, 1}, {16, 1},  {17, 1}, {42, 0},  {43, 0}, {18, 0},
                        {76, 0}, {118, 0}, {9, 0},  {122, 0}, {0, 0},  {-1, 0}};
  for (const Case &c : cases) {
    unsigned char block[400];
    std::memset(block, 0x5A, sizeof block);
    EXPECT_EQ(c.answer, site_->HandleRequest(0, c.code, block)) << c.code;
    for (unsigned char byte : block) ASSERT_EQ(0x5A, byte) << c.code;
  }
  EXPECT_TRUE(seams::view_bars().requests.empty());
  EXPECT_TRUE(seams::action_points().calls.empty());
}

TEST_F(SiteRequestsTest, MissingBlocksAndEngineObjectsWithoutObjectsAreNotServed) {
  MakeTree();
  for (int code : {10, 12, 13, 15, 19, 20, 29, 30, 44, 45, 47, 48, 52, 71, 73, 74, 120, 121})
    EXPECT_EQ(1, site_->HandleRequest(0, code, nullptr)) << code;
  CDBE_Thread *stranger = Own(new CDBE_Thread("no object"));
  // A unit's view for an engine thread without a unit: nothing is opened and
  // no status is written.
  tagSITE_UNIT_BLOCK view{};
  view.object = stranger;
  view.status = 77;
  EXPECT_EQ(1, site_->HandleRequest(0, 20, &view));
  EXPECT_EQ(77, view.status);
  // Without any unit the status is 2566.
  view.object = nullptr;
  EXPECT_EQ(1, site_->HandleRequest(0, 21, &view));
  EXPECT_EQ(2566, view.status);
  // Renaming an unknown object leaves the block alone.
  tagSITE_OBJECT_BLOCK rename{};
  rename.object = stranger;
  rename.status = 77;
  std::strcpy(rename.name, "new");
  EXPECT_EQ(1, site_->HandleRequest(0, 13, &rename));
  EXPECT_EQ(77, rename.status);
  EXPECT_TRUE(seams::view_bars().requests.empty());
  EXPECT_TRUE(seams::action_points().calls.empty());
}

TEST_F(SiteRequestsTest, ARenameTakesAtMost259CharactersOfAnUnterminatedName) {
  MakeTree();
  tagSITE_OBJECT_BLOCK block{};
  block.object = unit_b_->GetEngineThread();
  std::memset(block.name, 'r', sizeof block.name);  // no terminator
  ASSERT_EQ(1, site_->HandleRequest(0, 13, &block));
  EXPECT_EQ(4, block.status);
  EXPECT_EQ(CString(std::string(259, 'r').c_str()), unit_b_->CTEV3Object::GetName());
}

TEST_F(SiteRequestsTest, LoadOptionsRoundTripThroughRequests71And72) {
  MakeTree();
  image_->SetLoadOptions(CImage::kLoadProfiling | CImage::kLoadCallGraph);
  image_->SetProfilingInterval(250);
  auto read = [&] {
    tagSITE_LOAD_OPTIONS_BLOCK block{};
    block.image = engine_image_;
    EXPECT_EQ(1, site_->HandleRequest(0, 71, &block));
    return block;
  };
  tagSITE_LOAD_OPTIONS_BLOCK block = read();
  EXPECT_EQ(2, block.profiling);
  EXPECT_EQ(0, block.mode);  // call graph
  EXPECT_EQ(250, block.interval);
  EXPECT_EQ(4, block.status);

  // Written back as read: 2 is not 1, so profiling goes off; mode 0 keeps
  // the call graph.
  tagSITE_LOAD_OPTIONS_BLOCK write = block;
  write.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, 72, &write));
  EXPECT_EQ(4, write.status);
  EXPECT_EQ(CImage::kLoadCallGraph, image_->GetLoadOptions());
  block = read();
  EXPECT_EQ(0, block.profiling);
  EXPECT_EQ(0, block.mode);

  // 1 turns profiling on; any mode but 0 is flat.
  write.profiling = 1;
  write.mode = 5;
  write.interval = 40;
  ASSERT_EQ(1, site_->HandleRequest(0, 72, &write));
  EXPECT_EQ(CImage::kLoadProfiling, image_->GetLoadOptions());
  EXPECT_EQ(40u, image_->GetProfilingInterval());
  block = read();
  EXPECT_EQ(2, block.profiling);
  EXPECT_EQ(1, block.mode);

  // An engine image without an image object.
  CDBE_Image *bare = Own(new CDBE_Image("other.axf"));
  tagSITE_LOAD_OPTIONS_BLOCK none{};
  none.image = bare;
  ASSERT_EQ(1, site_->HandleRequest(0, 71, &none));
  EXPECT_EQ(14086, none.status);
}

TEST_F(SiteRequestsTest, RegistersAreFoundByNameInAnyCaseAndReadOrWrittenThroughTheRouter) {
  MakeRouter();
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
  ASSERT_EQ(1, site_->HandleRequest(0, 74, &read));
  EXPECT_EQ(4, read.status);
  EXPECT_EQ(2u, read.low);
  EXPECT_EQ(1u, read.high);
  EXPECT_EQ(1, EngineCalls(1));

  tagSITE_REGISTER_BLOCK missing = read;
  missing.name = "r9";
  missing.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, 74, &missing));
  EXPECT_EQ(1798, missing.status);

  // A write clears the register's cached bit first.
  r1->SetOptions(CDBE_Reg::kCached, 1);
  tagSITE_REGISTER_BLOCK write{};
  write.unit = unit_a_->GetEngineThread();
  write.bank = "CORE";
  write.name = "R1";
  write.low = 7;
  write.high = 0x10;
  ASSERT_EQ(1, site_->HandleRequest(0, 75, &write));
  EXPECT_EQ(4, write.status);
  EXPECT_EQ(0x1000000007ULL, r1->GetData());
  EXPECT_FALSE(r1->IsCached());
  EXPECT_EQ(1, EngineCalls(2));

  // A refused read stores nothing.
  EngineScript refuse;
  refuse.action = EngineScript::fail;
  refuse.error_codes = {4098};
  FakeEngineControl::Script(1, refuse);
  testkit::MessageBoxSink boxes({IDOK, IDOK});
  tagSITE_REGISTER_BLOCK refused = read;
  refused.status = 77;
  refused.low = refused.high = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, 74, &refused));
  EXPECT_EQ(77, refused.status);
  EXPECT_EQ(0u, refused.low);
}

TEST_F(SiteRequestsTest, ABreakpointAtAnAddressIsMadeOnTheFirstLineOfTheRoutersLineRequest) {
  MakeRouter();
  MakeTree();
  CDBE_AsmLine *first = Own(new CDBE_AsmLine(0x8000, 4));
  CDBE_AsmLine *second = Own(new CDBE_AsmLine(0x8004, 4));
  unsigned long mode = 0, options = 0;
  unsigned long long start = 1, end = 1;
  CDBE_Processor *asked = nullptr;
  EngineScript lines;
  lines.fill = [&](CQuillet *request, CQuillet *list) {
    CDBEC_LineRequest *line_request = dynamic_cast<CDBEC_LineRequest *>(request);
    if (line_request) {
      mode = line_request->GetMode();
      options = line_request->GetLineOptions();
      start = line_request->GetStart();
      end = line_request->GetEnd();
      asked = line_request->GetProcessor();
    }
    if (CDBEC_List *out = dynamic_cast<CDBEC_List *>(list)) {
      out->AddValue(first);
      out->AddValue(second);
    }
  };
  FakeEngineControl::Script(24, lines);

  tagSITE_TOGGLE_BLOCK block{};
  block.unit = unit_a_->GetEngineThread();
  block.kind = 1;
  block.address = 0x8000;
  block.extra = 2;
  ASSERT_EQ(1, site_->HandleRequest(0, 45, &block));
  EXPECT_EQ(8, block.status);
  // Line request kind 0x2010 over the one address, by processor.
  EXPECT_EQ(2u, mode);
  EXPECT_EQ(0x10u, options);
  EXPECT_EQ(0x8000u, start);
  EXPECT_EQ(0x8000u, end);
  EXPECT_EQ(processor_->GetEngineProcessor(), asked);
  std::vector<seams::ListCall> made = seams::list_calls("AddBreakPointAtLine");
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ(CDBE_Param(first), made[0].a);
  EXPECT_EQ(CDBE_Param(static_cast<const void *>(unit_a_)), made[0].b);
  EXPECT_EQ(2, made[0].c.GetLong());

  // No point made: 7942.
  seams::action_points().line_breakpoint_made = false;
  FakeEngineControl::Script(24, lines);
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, 45, &block));
  EXPECT_EQ(7942, block.status);

  // A breakpoint already at the address is removed; the engine is not asked.
  CActionPt *point = seams::make_action_point(0L, 2, "");
  seams::action_points().point_at_address = point;
  int line_requests = EngineCalls(24);
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, 45, &block));
  EXPECT_EQ(4, block.status);
  ASSERT_EQ(1u, seams::action_points().removed.size());
  EXPECT_EQ(point, seams::action_points().removed[0]);
  EXPECT_EQ(line_requests, EngineCalls(24));

  // Any other kind toggles a watchpoint with the size.
  seams::action_points().answers["ToggleWatchPoint"] = 4;
  block.kind = 2;
  block.status = 0;
  ASSERT_EQ(1, site_->HandleRequest(0, 45, &block));
  EXPECT_EQ(4, block.status);
  std::vector<seams::ListCall> watch = seams::list_calls("ToggleWatchPoint");
  ASSERT_EQ(1u, watch.size());
  EXPECT_EQ(0x8000, watch[0].b.GetLong());
  EXPECT_EQ(2, watch[0].c.GetLong());
}

TEST_F(SiteRequestsTest, TheEngineThreadOfAListsUnitIsAnsweredOnlyForARegisteredUnit) {
  MakeTree();
  tagREQ_GETTHREAD block{12, unit_b_, nullptr};
  ASSERT_EQ(1, site_->HandleRequest(0, 19, &block));
  EXPECT_EQ(unit_b_->GetEngineThread(), block.thread);
  CUnit *unknown = reinterpret_cast<CUnit *>(&block);  // not an object of the table
  tagREQ_GETTHREAD stray{12, unknown, nullptr};
  ASSERT_EQ(1, site_->HandleRequest(0, 19, &stray));
  EXPECT_EQ(nullptr, stray.thread);
}

}  // namespace site_requests_test

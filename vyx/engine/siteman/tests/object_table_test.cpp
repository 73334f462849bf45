// The object table: ids from 1 that are never reused, walks by kind, the
// by-id operations with their statuses, and the Control view's reports of
// objects made and linked, read from the records it was sent.
#include <string>

#include "banks.h"
#include "image.h"
#include "tev3_file.h"
#include "site_fixture.h"

namespace object_table_test {

using siteman_test::SiteTest;

// Adds nothing to the base fixture; it gives these tests a suite of their own to instantiate at
// the end.
class ObjectTableTest : public SiteTest {};

TEST_P(ObjectTableTest, IdsStartAtOneAndAreNotReused) {
  CProcessor *processor = AddProcessor("P1");
  CUnit *unit = OwnUnit(processor);
  ASSERT_TRUE(processor && unit);
  // Adding a processor that has its thread makes two objects: the processor takes the first id and
  // its unit the next.
  EXPECT_EQ(1, processor->GetId());
  EXPECT_EQ(2, unit->GetId());
  EXPECT_EQ(processor, site_->GetObjectById(1));
  // The second argument is the kind: 1 is a processor and 4 a unit.
  EXPECT_TRUE(site_->HasKind(1, 1));
  EXPECT_TRUE(site_->HasKind(2, 4));
  EXPECT_FALSE(site_->HasKind(2, 1));

  delete unit;  // the unit empties its own slot
  EXPECT_FALSE(site_->IsValidId(2));
  EXPECT_EQ(nullptr, site_->GetObjectById(2));
  CDBE_File *file = Own(new CDBE_File("main.c"));
  EXPECT_EQ(SITEMAN_Ok, site_->AddFileObject(file, FALSE));
  // Slot 2 is empty by now, yet the file gets 3. An id kept by a caller therefore cannot come to
  // mean another object while the table lives.
  EXPECT_EQ(3, static_cast<CTEV3File *>(file->GetGUIHandle())->GetId());
  // An engine file keeps its one object (no id is taken: the files below
  // end at id 43).
  EXPECT_EQ(SITEMAN_Ok, site_->AddFileObject(file, FALSE));
  EXPECT_EQ(3, static_cast<CTEV3File *>(file->GetGUIHandle())->GetId());
  EXPECT_FALSE(site_->IsValidId(2));
  EXPECT_EQ(SITEMAN_BadId, site_->UnregisterObject(2));

  // Past the first 32 slots the table grows.
  for (int i = 0; i < 40; ++i) site_->AddFileObject(Own(new CDBE_File("x.c")), FALSE);
  // Three ids were given out before the loop, so its forty files take 4 to 43. A second id for
  // main.c would have moved the end to 44.
  EXPECT_TRUE(site_->IsValidId(43));
  EXPECT_FALSE(site_->IsValidId(44));

  site_->Reset();
  EXPECT_FALSE(site_->IsValidId(1));
  EXPECT_FALSE(site_->IsValidId(3));
  CProcessor *again = AddProcessor("P2");
  // Reset starts the numbering over: id 1 was P1 before and is P2 now, so ids must not be kept
  // across it.
  EXPECT_EQ(1, again->GetId());
}

TEST_P(ObjectTableTest, WalkingAKindThatHasNoObjectsEndsAtOnce) {
  // The position is both input and output. Zero starts a walk, a hit leaves the found id in it,
  // and the end sets it back to zero, so one variable can serve one walk after another.
  int position = 0;
  // A made-up non-null value, never read through, so that the null below proves that the walk
  // cleared the pointer.
  CUnit *unit = reinterpret_cast<CUnit *>(1);
  EXPECT_EQ(SITEMAN_EndOfWalk, site_->GetNextUnit(position, unit));
  EXPECT_EQ(0, position);
  EXPECT_EQ(nullptr, unit);

  CProcessor *p1 = AddProcessor("P1");                     // ids 1 and 2
  site_->AddFileObject(Own(new CDBE_File("a.c")), FALSE);  // id 3
  CProcessor *p2 = AddProcessor("P2");                     // ids 4 and 5
  // The 4 tested in the two loops is the success status, not the unit kind that has the same
  // number.
  std::vector<CUnit *> units;
  while (site_->GetNextUnit(position, unit) == 4) units.push_back(unit);
  EXPECT_EQ((std::vector<CUnit *>{OwnUnit(p1), OwnUnit(p2)}), units);
  EXPECT_EQ(0, position);
  EXPECT_EQ(nullptr, unit);

  std::vector<int> any;
  while (site_->GetNextOfKind(0, position) == 4) any.push_back(position);
  // Kind 0 matches objects of every kind, here two processors, their units and a file.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), any);
  CImage *image = nullptr;
  EXPECT_EQ(SITEMAN_EndOfWalk, site_->GetNextImage(position, image));
}

TEST_P(ObjectTableTest, ProcessorsAreFoundByNameAndByTheirOwnThread) {
  CProcessor *p1 = AddProcessor("P1");
  // Made without a thread, so it is not a candidate for GetOnlyFlaggedProcessor.
  AddProcessor("Bare", false);
  EXPECT_EQ(p1, site_->GetOnlyFlaggedProcessor());  // the one with a thread
  EXPECT_EQ(p1, site_->FindProcessorByName("P1"));
  // Names are compared with their case, and a null name finds nothing.
  EXPECT_EQ(nullptr, site_->FindProcessorByName("p1"));
  EXPECT_EQ(nullptr, site_->FindProcessorByName(nullptr));
  AddProcessor("P2");
  // With two candidates the answer is null, not the first one found.
  EXPECT_EQ(nullptr, site_->GetOnlyFlaggedProcessor());  // two of them
}

TEST_P(ObjectTableTest, ByIdOperationsAnswerTheirStatuses) {
  CProcessor *processor = AddProcessor("P1");  // 1, unit 2
  processor->GetEngineProcessor()->SetProcType(0x1234);
  struct Case {
    const char *what;
    int status;
    int expected;
  };
  unsigned long word = 99;
  // The calls run while the array is filled, in the order written, and the loop afterwards only
  // compares. Ids 0 and 9 name no object. The link statuses tell which argument failed: 774 the
  // parent, 518 the child, 1286 the container, 1030 the contained object. A unit's id is valid but
  // is refused as a processor with 262, and DumpObject answers 1 or 0 instead of a status.
  const Case cases[] = {
      {"link parent 0", site_->LinkParentChildById(0, 2), 774},
      {"link parent 9", site_->LinkParentChildById(9, 2), 774},
      {"link child 0", site_->LinkParentChildById(1, 0), 518},
      {"link child 9", site_->LinkParentChildById(1, 9), 518},
      {"contain container 0", site_->LinkContainedById(0, 2), 1286},
      {"contain object 9", site_->LinkContainedById(1, 9), 1030},
      {"peers 0", site_->LinkPeersById(0, 1), 262},
      {"peers 9", site_->LinkPeersById(1, 9), 262},
      {"flags set 9", site_->SetObjectFlags(9, 1, 1), 262},
      {"flags get 9", site_->GetObjectFlags(9, word), 262},
      {"dump 9", site_->DumpObject(9), 0},
      {"type of a unit", site_->GetProcessorType(2, word), 262},
      {"link parent", site_->LinkParentChildById(1, 2), 4},
      {"contain", site_->LinkContainedById(1, 2), 4},
      {"peers", site_->LinkPeersById(1, 2), 4},
      {"dump", site_->DumpObject(1), 1},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, c.status) << c.what;

  EXPECT_EQ(SITEMAN_Ok, site_->GetProcessorType(1, word));
  EXPECT_EQ(0x1234u, word);
  // The second argument is the mask of bits to change and the third their new values. The mask
  // 0xFF replaces the eight low bits, whatever the links above left there.
  EXPECT_EQ(SITEMAN_Ok, site_->SetObjectFlags(1, 0xFF, 0xF0));
  EXPECT_EQ(SITEMAN_Ok, site_->SetObjectFlags(1, 0x0F, 0x35));
  EXPECT_EQ(SITEMAN_Ok, site_->GetObjectFlags(1, word));
  EXPECT_EQ(0xF5u, word);  // (0xF0 & ~0x0F) | (0x0F & 0x35)
  EXPECT_EQ(SITEMAN_BadId, site_->GetObjectFlags(0, word));
  // A failed read sets the result to zero, so the 0xF5 of the previous read does not survive in
  // it.
  EXPECT_EQ(0u, word);
}

// The values of the Control view's records of one code, in order.
std::vector<int> Values(const std::vector<tagVIEW_OBJECT_RECORD> &records) {
  std::vector<int> values;
  for (const tagVIEW_OBJECT_RECORD &r : records) values.push_back(r.value);
  return values;
}

TEST_P(ObjectTableTest, AProcessorWithItsThreadIsReportedWithItsUnit) {
  // The records are read from what the Control view was sent, so its bar has to be open before
  // anything is added.
  OpenSystemBar(SYSVIEW_Control);
  CProcessor *processor = AddProcessor("P1");
  CUnit *unit = OwnUnit(processor);
  CDBE_Processor *engine = processor->GetEngineProcessor();

  std::vector<tagVIEW_OBJECT_RECORD> added = ControlRecords(SITE_Add);
  ASSERT_EQ(2u, added.size());
  EXPECT_EQ(static_cast<CDBE_External *>(engine), added[0].object);
  EXPECT_EQ(nullptr, added[0].related);
  EXPECT_EQ(1, added[0].kind);
  EXPECT_EQ(0, added[0].value);
  EXPECT_EQ(std::string("P1"), added[0].name);
  // In the records a unit is represented by its engine thread, with the engine processor as the
  // related object.
  EXPECT_EQ(static_cast<CDBE_External *>(engine->GetDefaultThread()), added[1].object);
  EXPECT_EQ(static_cast<CDBE_External *>(engine), added[1].related);
  EXPECT_EQ(4, added[1].kind);
  EXPECT_EQ(1, added[1].related_kind);
  EXPECT_EQ(1, added[1].value);

  // Parent link (1), contained (2) and container (8).
  std::vector<tagVIEW_OBJECT_RECORD> linked = ControlRecords(SITE_ObjectLinked);
  EXPECT_EQ((std::vector<int>{1, 2, 8}), Values(linked));
  ASSERT_EQ(3u, linked.size());
  EXPECT_EQ(static_cast<CDBE_External *>(engine), linked[2].object);
  EXPECT_EQ(0x18u, linked[2].flags);  // the processor has a child and contains the unit
  EXPECT_EQ(0u, linked[0].flags);
  EXPECT_EQ(processor, unit->GetParent());
  EXPECT_EQ(processor, unit->GetContainer(1));
  // Each record states its own size.
  for (const tagVIEW_OBJECT_RECORD &r : added) EXPECT_EQ(sizeof(tagVIEW_OBJECT_RECORD), r.size);
#if !defined(_WIN64)
  // The fixed size holds for 32-bit builds only, since the record contains pointers.
  EXPECT_EQ(304u, added[0].size);
#endif

  // An object that has children and contained objects is reported with both
  // flags.
  site_->ReportObjectAdded(processor, nullptr, 3);
  // The same processor was first reported before its links were made; now the flags show them:
  // 0x18 for children and contained objects together.
  EXPECT_EQ(0x18u, ControlRecords(SITE_Add).back().flags);
  EXPECT_EQ(3, ControlRecords(SITE_Add).back().value);
}

TEST_P(ObjectTableTest, ProcessorsBelowAParentAreLinkedToIt) {
  OpenSystemBar(SYSVIEW_Control);
  CProcessor *parent = AddProcessor("Board", false);
  CDBE_Processor *core = EngineProcessor("Core", false);
  // The parent has to be set on the engine side before the object is added, because adding is what
  // turns it into a link between the two site objects.
  core->SetParent(parent->GetEngineProcessor());
  EXPECT_EQ(SITEMAN_Ok, site_->AddProcessorObject(core));
  EXPECT_EQ(parent, ProcessorObjectOf(core)->GetParent());
  EXPECT_TRUE(parent->HasChildren());
  std::vector<tagVIEW_OBJECT_RECORD> linked = ControlRecords(SITE_ObjectLinked);
  ASSERT_EQ(1u, linked.size());
  EXPECT_EQ(1, linked[0].value);
  EXPECT_EQ(std::string("Core"), linked[0].name);
  // The link was reported all the same, so link reports do not depend on an object having been
  // reported as added.
  EXPECT_TRUE(ControlRecords(SITE_Add).empty());  // neither had a thread
}

TEST_P(ObjectTableTest, LinkReportsByIdAndPeers) {
  OpenSystemBar(SYSVIEW_Control);
  CDBE_File *a = Own(new CDBE_File("a.c"));
  CDBE_File *b = Own(new CDBE_File("b.c"));
  site_->AddFileObject(a, TRUE);  // reported (17, value 0)
  site_->AddFileObject(b, FALSE);
  EXPECT_EQ(1u, ControlRecords(SITE_Add).size());
  EXPECT_EQ(5, ControlRecords(SITE_Add)[0].kind);

  // The handle is cast to the file class first, so that the step to the base class is an ordinary
  // upcast.
  auto *file_a = static_cast<CTargetObj *>(static_cast<CTEV3File *>(a->GetGUIHandle()));
  auto *file_b = static_cast<CTargetObj *>(static_cast<CTEV3File *>(b->GetGUIHandle()));
  site_->LinkPeers(file_a, file_b);
  site_->LinkPeersById(1, 2);
  site_->LinkParentChildById(1, 2);
  site_->LinkContainedById(1, 2);
  std::vector<tagVIEW_OBJECT_RECORD> linked = ControlRecords(SITE_ObjectLinked);
  // LinkPeers reports both directions with 4, while LinkPeersById gives 0 and then 4. The parent
  // link by id gives 0, where adding a processor gave 1. The contained link by id gives 2 alone,
  // without the container's record of value 8.
  EXPECT_EQ((std::vector<int>{4, 4, 0, 4, 0, 2}), Values(linked));
  ASSERT_EQ(6u, linked.size());
  EXPECT_EQ(static_cast<CDBE_External *>(a), linked[0].object);
  EXPECT_EQ(static_cast<CDBE_External *>(b), linked[0].related);
  EXPECT_EQ(static_cast<CDBE_External *>(b), linked[1].object);
  EXPECT_EQ(static_cast<CDBE_External *>(b), linked[4].object);  // the child
  EXPECT_EQ(static_cast<CDBE_External *>(b), linked[5].object);  // the contained object
  EXPECT_TRUE(file_a->IsLinked(file_b));
  // Containers are looked up by kind, and 5 is the kind of a file.
  EXPECT_EQ(file_a, file_b->GetContainer(5));
}

TEST_P(ObjectTableTest, ARemovedImageIsReportedWithoutItsName) {
  OpenSystemBar(SYSVIEW_Control);
  CDBE_Image *engine = EngineImage("prog.axf", nullptr);
  site_->AddImageObject(engine);
  site_->ReportObjectRemoved(ImageObjectOf(engine));
  std::vector<tagVIEW_OBJECT_RECORD> removed = ControlRecords(SITE_ObjectRemoved);
  ASSERT_EQ(1u, removed.size());
  EXPECT_EQ(static_cast<CDBE_External *>(engine), removed[0].object);
  EXPECT_EQ(2, removed[0].kind);
  // The object pointer and the kind are what identifies a removed object; the name is left empty.
  EXPECT_EQ('\0', removed[0].name[0]);
}

TEST_P(ObjectTableTest, ALongNameIsCutInsideTheRecord) {
  OpenSystemBar(SYSVIEW_Control);
  // Longer than the record's name field can hold.
  std::string name(400, 'n');
  CDBE_Processor *processor = EngineProcessor(name.c_str());  // with its thread: reported
  site_->AddProcessorObject(processor);
  tagVIEW_OBJECT_RECORD record = ControlRecords(SITE_Add).at(0);
  // Building the string reads up to the terminator, so this also checks that the cut name is
  // terminated within the field.
  EXPECT_EQ(std::string(259, 'n'), std::string(record.name));
}

TEST_P(ObjectTableTest, ObjectsOfEveryKindAreMadeAndRegistered) {
  OpenSystemBar(SYSVIEW_Control);
  CDBE_Processor *processor = EngineProcessor("P1");
  CDBE_MemBank *bank = Own(new CDBE_MemBank);
  CDBE_RegBank *regs = Own(new CDBE_RegBank);
  CDBE_Reg *reg = Own(new CDBE_Reg);
  EXPECT_EQ(SITEMAN_Ok, site_->AddMemBankObject(bank));
  EXPECT_EQ(SITEMAN_Ok, site_->AddRegBankObject(regs));
  EXPECT_EQ(SITEMAN_Ok, site_->AddRegisterObject(reg));
  // A null engine object is answered with SITEMAN_NotMade instead of being registered.
  EXPECT_EQ(SITEMAN_NotMade, site_->AddMemBankObject(nullptr));
  EXPECT_EQ(SITEMAN_NotMade, site_->AddProcessorObject(nullptr));
  EXPECT_EQ(SITEMAN_NotMade, site_->AddUnitObject(nullptr));
  EXPECT_TRUE(ControlRecords(SITE_Add).empty());  // banks and registers are not reported
  int position = 0;
  EXPECT_EQ(SITEMAN_Ok, site_->GetNextOfKind(0, position));
  EXPECT_EQ(1, position);
  // The bank, the register bank and the register took ids 1 to 3 in the order they were added. The
  // engine processor was made but not added, so it has none.
  EXPECT_EQ(3, site_->GetObjectById(3)->GetId());
  (void)processor;
}

VYX_TEST_OVER_SHELLS(ObjectTableTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace object_table_test

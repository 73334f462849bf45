// Tests of the object base: the reference lists (slot 0 unused, first free
// slot, append, removal that never shrinks), the kind-filtered walks, the
// containers of kinds 1 to 6, the unlinking on destruction (and the
// unregistering from the site manager), the flags and the dump texts read
// back from the dump log file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dump_log.h"
#include "fake_shell.h"
#include "site_man.h"
#include "target_objects.h"
#include "test_doubles.h"

namespace target_obj_test {

// An object of a kind, without relations.
std::unique_ptr<CTargetObj> Make(const char *name, int kind) {
  return std::unique_ptr<CTargetObj>(new CTargetObj(nullptr, name, kind));
}

// The objects an enumeration answers, in order, with their positions.
struct Walked {
  std::vector<CTargetObj *> objects;
  std::vector<int> positions;
  int end_position;
};
template <class Next>
Walked Walk(Next next) {
  Walked walked;
  int position = 0;
  while (CTargetObj *object = next(position)) {
    walked.objects.push_back(object);
    walked.positions.push_back(position);
  }
  walked.end_position = position;
  return walked;
}

TEST(TargetObjList, AnObjectAddedTwiceIsOneEntryInSlotOne) {
  auto parent = Make("p", 1);
  auto child = Make("c", 4);
  parent->AddChild(child.get());
  parent->AddChild(child.get());
  Walked walked = Walk([&](int &p) { return parent->GetNextChild(p); });
  ASSERT_EQ(1u, walked.objects.size());
  EXPECT_EQ(child.get(), walked.objects[0]);
  EXPECT_EQ(1, walked.positions[0]);   // slot 0 is never used
  EXPECT_EQ(32, walked.end_position);  // after the end: the list's length
}

TEST(TargetObjList, AFreedSlotIsTakenAgainAndTheOthersKeepTheirPositions) {
  auto parent = Make("p", 2);
  auto a = Make("a", 4), b = Make("b", 4), c = Make("c", 4), d = Make("d", 4);
  parent->AddContained(a.get());  // slot 1
  parent->AddContained(b.get());  // slot 2
  parent->AddContained(c.get());  // slot 3
  parent->RemoveContained(a.get());
  parent->RemoveContained(a.get());  // removing what is not there changes nothing
  Walked after_removal = Walk([&](int &p) { return parent->GetNextContained(p); });
  EXPECT_EQ((std::vector<int>{2, 3}), after_removal.positions);
  parent->AddContained(d.get());
  Walked walked = Walk([&](int &p) { return parent->GetNextContained(p); });
  EXPECT_EQ((std::vector<CTargetObj *>{d.get(), b.get(), c.get()}), walked.objects);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), walked.positions);
}

TEST(TargetObjList, AFullListGrowsAtTheEndAndRemovalNeverShrinksIt) {
  CTargetObjList list;
  std::vector<std::unique_ptr<CTargetObj>> objects;
  for (int i = 0; i < 33; i++) {
    objects.push_back(Make("x", 5));
    list.Add(objects.back().get());
  }
  // 31 entries fill slots 1-31; the next two are appended as slots 32, 33.
  EXPECT_EQ(34, list.GetSize());
  EXPECT_EQ(objects[31].get(), list.GetAt(32));
  EXPECT_EQ(objects[32].get(), list.GetAt(33));
  for (auto &object : objects) list.Remove(object.get());
  EXPECT_EQ(34, list.GetSize());
  EXPECT_FALSE(list.HasAny());
  int position = 0;
  EXPECT_EQ(nullptr, list.GetNext(position));
  EXPECT_EQ(34, position);
  // The first empty slot from 1 on is taken, not the end.
  list.Add(objects[5].get());
  EXPECT_EQ(objects[5].get(), list.GetAt(1));
  EXPECT_TRUE(list.HasAny());
}

TEST(TargetObjList, KindFilteredWalksPassOverOtherKinds) {
  auto image = Make("image", 2);
  auto file1 = Make("f1", 5), unit = Make("u", 4), file2 = Make("f2", 5);
  image->AddLinked(file1.get());
  image->AddLinked(unit.get());
  image->AddLinked(file2.get());
  Walked files = Walk([&](int &p) { return image->GetNextLinkedOfKind(5, p); });
  EXPECT_EQ((std::vector<CTargetObj *>{file1.get(), file2.get()}), files.objects);
  EXPECT_EQ((std::vector<int>{1, 3}), files.positions);
  EXPECT_TRUE(image->IsLinked(unit.get()));

  // An object that contains only source files has no contained units.
  image->AddContained(file1.get());
  image->AddContained(file2.get());
  int position = 0;
  EXPECT_EQ(nullptr, image->GetNextContainedOfKind(4, position));
  EXPECT_EQ(32, position);
}

TEST(TargetObj, HasChildrenAndHasContainedFollowTheLists) {
  auto object = Make("o", 1);
  auto other = Make("x", 4);
  EXPECT_FALSE(object->HasChildrenOrContained());
  object->AddContained(other.get());
  EXPECT_TRUE(object->HasContained());
  EXPECT_FALSE(object->HasChildren());
  EXPECT_TRUE(object->HasChildrenOrContained());
  object->RemoveContained(other.get());
  object->AddChild(other.get());
  EXPECT_FALSE(object->HasContained());
  EXPECT_TRUE(object->HasChildren());
}

TEST(TargetObj, OnlyContainerKindsOneToSixAreKept) {
  struct Case {
    int kind;
    bool kept;
  };
  const Case cases[] = {{-1, false}, {0, false}, {1, true}, {2, true},  {3, true},
                        {4, true},   {5, true},  {6, true}, {7, false}, {8, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    auto object = Make("o", 4);
    auto container = Make("c", 1);
    object->SetContainer(c.kind, container.get());
    EXPECT_EQ(c.kept ? container.get() : nullptr, object->GetContainer(c.kind));
    for (int other = 1; other <= 6; other++)
      if (other != c.kind) {
        EXPECT_EQ(nullptr, object->GetContainer(other));
      }
    object->ClearContainer(c.kind);
    EXPECT_EQ(nullptr, object->GetContainer(c.kind));
  }
}

TEST(TargetObj, DeletingAnImageClearsItsUnitsImageSlotAndLeavesItsFilesLinks) {
  auto processor = Make("cpu", 1);
  auto unit1 = Make("u1", 4), unit2 = Make("u2", 4);
  auto file1 = Make("a.c", 5), file2 = Make("b.c", 5);
  CTargetObj *image = new CTargetObj(nullptr, "prog", 2);
  for (CTargetObj *unit : {unit1.get(), unit2.get()}) {
    unit->SetContainer(2, image);
    image->AddContained(unit);
    unit->SetContainer(1, processor.get());
    processor->AddContained(unit);
  }
  for (CTargetObj *file : {file1.get(), file2.get()}) {
    file->AddLinked(image);
    image->AddLinked(file);
    file1->AddLinked(file2.get());
  }
  image->SetContainer(1, processor.get());
  processor->AddContained(image);
  image->SetParent(processor.get());
  processor->AddChild(image);
  delete image;

  for (CTargetObj *unit : {unit1.get(), unit2.get()}) {
    EXPECT_EQ(nullptr, unit->GetContainer(2));
    EXPECT_EQ(processor.get(), unit->GetContainer(1));  // other slots stay
  }
  Walked linked = Walk([&](int &p) { return file1->GetNextLinked(p); });
  EXPECT_EQ((std::vector<CTargetObj *>{file2.get()}), linked.objects);
  int position = 0;
  EXPECT_EQ(nullptr, file2->GetNextLinkedOfKind(2, position));
  EXPECT_FALSE(processor->HasChildren());
  Walked contained = Walk([&](int &p) { return processor->GetNextContained(p); });
  EXPECT_EQ((std::vector<CTargetObj *>{unit1.get(), unit2.get()}), contained.objects);
}

TEST(TargetObj, DeletingAParentLeavesItsChildrenWithoutParent) {
  CTargetObj *parent = new CTargetObj(nullptr, "p", 1);
  auto child = Make("c", 4);
  child->SetParent(parent);
  parent->AddChild(child.get());
  delete parent;
  EXPECT_EQ(nullptr, child->GetParent());
}

TEST(TEV3Object, SetFlagsReplacesOnlyTheMaskedBits) {
  struct Case {
    unsigned long before, mask, value, after;
  };
  const Case cases[] = {
      {0x00, 0x0F, 0x05, 0x05},  // within the mask
      {0xF0, 0x0F, 0xFF, 0xFF},  // value bits outside the mask are ignored
      {0xFF, 0x0F, 0x00, 0xF0},  // masked bits cleared
      {0x12, 0x00, 0xFF, 0x12},  // empty mask: nothing changes
  };
  for (const Case &c : cases) {
    CTEV3Object object("o", 0);
    object.SetFlags(0xFFFFFFFF, c.before);
    object.SetFlags(c.mask, c.value);
    EXPECT_EQ(c.after, object.GetFlags()) << std::hex << c.before << " " << c.mask << " " << c.value;
  }
}

TEST(TEV3Object, TheEngineObjectGivesTheNameAndNothingGivesAnEmptyName) {
  CDBE_Processor engine("core0");
  CTEV3Object named(&engine, 1);
  EXPECT_STREQ("core0", named.GetName());
  EXPECT_EQ(1, named.GetType());
  CTEV3Object empty;
  EXPECT_STREQ("", empty.GetName());
  EXPECT_EQ(0, empty.GetType());
  EXPECT_EQ(0, empty.GetId());
  EXPECT_EQ(0ul, empty.GetFlags());
}

TEST(TEV3Object, ARegisteredObjectUnregistersItselfWhenDeleted) {
  CSiteMan site_man;
  vyx_fakes::FakeSiteHost host;
  host.site_man = &site_man;
  vyx_fakes::TargetObjectHostScope scope(&host);
  CTargetObj *object = new CTargetObj(nullptr, "o", 4);
  int id = site_man.RegisterObject(object);
  ASSERT_TRUE(site_man.IsValidId(id));
  delete object;
  EXPECT_FALSE(site_man.IsValidId(id));
}

// ------------------------------------------------------------------ dump texts

// The objects write through the application's one dump log, which the host
// hands out.
class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.Close();
    DeleteFileA(testkit::dump_log_path().c_str());
    host_.dump_log = &log_;
  }
  void TearDown() override { log_.Close(); }
  std::string LogText() { return FileText(testkit::dump_log_path()); }
  // Read as text: the log is a text file (line ends as the system writes
  // them).  The log is closed first, so that everything written is there.
  std::string FileText(const std::string &path) {
    log_.Close();
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A reference as the dump prints it: its numeric value.
  static std::string Ref(const void *object) {
    return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(object)));
  }

  CDumpLog log_;
  vyx_fakes::FakeSiteHost host_;
  vyx_fakes::TargetObjectHostScope scope_{&host_};
};

TEST_F(DumpTest, DumpsGoToTheOneLogWhichStaysOpenBetweenThem) {
  // The log's file is named when it opens: while it stays open a second dump
  // goes to the same file even though the name has changed since.
  const std::string first = testkit::dump_log_path();
  const std::string second = first + ".second";
  DeleteFileA(second.c_str());
  auto a = Make("a", 1);
  auto b = Make("b", 2);
  a->Dump();
  ASSERT_TRUE(::SetEnvironmentVariableA("VYX_DUMP_LOG", second.c_str()));
  b->Dump();
  std::string text = FileText(first);
  EXPECT_NE(text.find("Name : a,"), std::string::npos) << text;
  EXPECT_NE(text.find("Name : b,"), std::string::npos) << text;
  EXPECT_EQ(::GetFileAttributesA(second.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(::SetEnvironmentVariableA("VYX_DUMP_LOG", first.c_str()));
}

TEST_F(DumpTest, WithoutTheApplicationsLogNothingIsWritten) {
  host_.dump_log = nullptr;
  Make("a", 1)->Dump();
  EXPECT_EQ(::GetFileAttributesA(testkit::dump_log_path().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DumpTest, AnObjectWithoutRelationsWritesTheHeaderLinesWithZeros) {
  auto object = Make("lonely", 5);
  object->SetFlags(0xFF, 0x1A);
  object->Dump();
  EXPECT_EQ(
      "\nSite Manager Object"
      "\n      Name : lonely, Flags : 1a, Type : 5"
      "Parent : 0"
      "\n      Containers: Proc: 0,  Image: 0, Group: 0, Unit: 0"
      "\n      Children: "
      "\n      Contained: ",
      LogText());
}

TEST_F(DumpTest, ASmallTreeListsParentContainersChildrenAndContainedButNotLinks) {
  auto processor = Make("cpu", 1);
  auto image = Make("prog", 2);
  auto unit = Make("main", 4);
  auto file = Make("a.c", 5);
  image->SetParent(processor.get());
  image->SetContainer(1, processor.get());
  image->AddChild(unit.get());
  image->AddContained(unit.get());
  image->AddContained(file.get());
  image->AddLinked(file.get());
  image->Dump();
  std::string expected =
      "\nSite Manager Object\n      Name : prog, Flags : 0, Type : 2Parent : " + Ref(processor.get()) +
      "\n      Containers: Proc: " + Ref(processor.get()) +
      ",  Image: 0, Group: 0, Unit: 0"
      "\n      Children:  " +
      Ref(unit.get()) + ",\n      Contained:  " + Ref(unit.get()) + ", " + Ref(file.get()) + ",";
  EXPECT_EQ(expected, LogText());
}

TEST_F(DumpTest, AUnitAddsItsOwnLinesAfterTheBaseDump) {
  CDBE_Thread thread("t0");
  {
    CUnit unit(&thread);
    unit.Dump();
  }
  EXPECT_EQ(
      "\nSite Manager Object"
      "\n      Name : t0, Flags : 0, Type : 4"
      "Parent : 0"
      "\n      Containers: Proc: 0,  Image: 0, Group: 0, Unit: 0"
      "\n      Children: "
      "\n      Contained: "
      "\n     Unit specific"
      "\n         Monitors: "
      "\n         Views: ",
      LogText());
}

}  // namespace target_obj_test

// The Control view's tree without a window: the tree the object reports
// build (places by parent, then container; state bits; removal of a subtree;
// reports of objects the view does not know).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_model.h"
#include "status_words.h"

namespace views_control_model_test {
namespace {

// Stand-ins of the engine objects: only their addresses are used.
char target_object, processor_object, unit_object, image_object, file_object, other_processor;
const void *const T = &target_object;
const void *const P = &processor_object;
const void *const U = &unit_object;
const void *const I = &image_object;
const void *const F = &file_object;
const void *const Q = &other_processor;

// The rows as "depth:text" with a "*" for the current ones.
std::vector<std::string> Shown(const ControlModel &model) {
  std::vector<std::string> shown;
  for (const ControlRow &row : model.Rows())
    shown.push_back(std::to_string(row.depth) + ":" + row.text + (row.current ? "*" : ""));
  return shown;
}

// The reports of a connected target as the site manager sends them: the
// target and its processors, the processor's unit contained in it (link 2,
// then 8 the other way), the image and its source file.
void Connect(ControlModel &model) {
  model.Added(T, CONTROL_Target, "Simulator");
  model.Added(P, CONTROL_Processor, "core0");
  model.Linked(P, T, CONTROL_LinkChild, "core0");
  model.Added(Q, CONTROL_Processor, "core1");
  model.Linked(Q, T, CONTROL_LinkChild, "core1");
  model.Added(U, CONTROL_Unit, "core0");
  model.Linked(U, P, CONTROL_LinkContained, "core0");
  model.Linked(P, U, CONTROL_LinkContainerOf, "core0");
  model.Added(I, CONTROL_Image, "sample.elf");
  model.Linked(I, U, CONTROL_LinkContained, "sample.elf");
  model.Added(F, CONTROL_SourceFile, "sample.c");
  model.Linked(F, I, CONTROL_LinkChild, "sample.c");
}

TEST(ControlModel, ReportsBuildTheTree) {
  ControlModel model;
  Connect(model);
  EXPECT_EQ((std::vector<std::string>{"0:Simulator", "1:core0", "2:core0", "3:sample.elf", "4:sample.c", "1:core1"}),
            Shown(model));
}

// The reports of an image load as the site manager sends them: the unit and
// the processor contained in the image (each link both ways), the source
// file linked to it as a peer.  The processor and its unit keep their
// places; the image goes under the unit, the file under the image.
TEST(ControlModel, AnImageStandsUnderTheUnitThatRunsIt) {
  ControlModel model;
  model.Added(P, CONTROL_Processor, "CORVEL_A");
  model.Added(U, CONTROL_Unit, "CORVEL_A");
  model.Linked(U, P, CONTROL_LinkContained, "");
  model.Linked(P, U, CONTROL_LinkContainerOf, "");
  model.Added(I, CONTROL_Image, "sample.elf");
  model.Linked(U, I, CONTROL_LinkContained, "");
  model.Linked(I, U, CONTROL_LinkContainerOf, "");
  model.Linked(P, I, CONTROL_LinkContained, "");
  model.Linked(I, P, CONTROL_LinkContainerOf, "");
  model.Added(F, CONTROL_SourceFile, "sample.c");
  model.Linked(I, F, CONTROL_LinkPeer, "");
  model.Linked(F, I, CONTROL_LinkPeer, "");
  EXPECT_EQ((std::vector<std::string>{"0:CORVEL_A", "1:CORVEL_A", "2:sample.elf", "3:sample.c"}), Shown(model));
}

TEST(ControlModel, LinksThatPlaceNothing) {
  struct Case {
    const void *object;
    const void *related;
    int value;
    const char *what;
  };
  char unknown = 0;
  const Case kCases[] = {
      {P, Q, CONTROL_LinkPeer, "peers"},
      {T, F, CONTROL_LinkChild, "the target under its own descendant"},
      {T, T, CONTROL_LinkChild, "an object under itself"},
      {&unknown, T, CONTROL_LinkChild, "an object never reported"},
      {U, &unknown, CONTROL_LinkContained, "under an object never reported"},
      {nullptr, T, CONTROL_LinkChild, "no object"},
      {U, P, 3, "an unknown link value"},
  };
  for (const Case &c : kCases) {
    ControlModel model;
    Connect(model);
    std::vector<std::string> before = Shown(model);
    EXPECT_FALSE(model.Linked(c.object, c.related, c.value, "")) << c.what;
    EXPECT_EQ(before, Shown(model)) << c.what;
  }
}

TEST(ControlModel, StateBitsUnderTheirMaskMarkTheCurrentObjects) {
  ControlModel model;
  Connect(model);
  EXPECT_TRUE(model.StateChanged(U, 0x10000003, 0x10000000));
  EXPECT_EQ(0x10000000u, model.StateOf(U));
  EXPECT_TRUE(model.StateChanged(U, 0x00000001, 0x00000001));
  EXPECT_EQ(0x10000001u, model.StateOf(U));
  EXPECT_EQ("2:core0*", Shown(model)[2]);
  EXPECT_TRUE(model.StateChanged(U, 0, 0x10000000));
  EXPECT_EQ("2:core0", Shown(model)[2]);
}

TEST(ControlModel, RemovalTakesTheSubtreeAndLaterReportsOfItAreIgnored) {
  ControlModel model;
  Connect(model);
  EXPECT_TRUE(model.Removed(I));
  EXPECT_EQ((std::vector<std::string>{"0:Simulator", "1:core0", "2:core0", "1:core1"}), Shown(model));
  EXPECT_FALSE(model.Knows(F));
  EXPECT_FALSE(model.StateChanged(I, 0x10000000, 0x10000000));
  EXPECT_FALSE(model.Linked(I, U, CONTROL_LinkContained, ""));
  EXPECT_FALSE(model.Removed(I));
  EXPECT_EQ(4u, model.Rows().size());
}

TEST(ControlModel, UnnamedObjectsShowTheirKind) {
  ControlModel model;
  EXPECT_TRUE(model.Added(T, CONTROL_Target, ""));
  EXPECT_FALSE(model.Added(nullptr, CONTROL_Unit, "x"));
  EXPECT_EQ(std::vector<std::string>{"0:Target"}, Shown(model));
}

}  // namespace
}  // namespace views_control_model_test

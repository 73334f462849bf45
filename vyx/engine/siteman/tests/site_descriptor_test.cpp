// The site tables and descriptors: the twenty kinds with their texts and
// styles, control ids and instance numbers, the bar list and the instance
// mask (32 instances, 0-31), copies without bars.
#include <string>

#include "site_fixture.h"
#include "window_harness.h"

namespace site_descriptor_test {

using siteman_test::SiteTest;

// Tests that open bars do so on a copy of a template, which leaves the site's own tables unmarked.
// The copy deletes the bars still on its list when it goes out of scope.
class SiteDescriptorTest : public SiteTest {};

// The kinds as the design's tables give them.
struct KindCase {
  // Chooses the table, because an index means different kinds in each: 3 is Registers among the
  // system views and Memory among the processor views.
  bool processor_view;
  int index;
  const char *title;
  const char *clsid;
  uint32_t docking;
  // Goes with the instance rule in the table below: the two multi-instance kinds have 33, the
  // single-instance ones 1, and Control 0.
  int bar_style;
  int multi;
};
// System views are numbered from 0 and processor views from 1. Some kinds share a class id, such
// as Memory and Memory Locate, so a class id alone does not identify a kind.
const KindCase kKinds[] = {
    {false, 0, "Control", "{B7916C56-EBDB-11D0-8018-00805F01D194}", 5120, 0, 0},
    {false, 1, "Command Line Interface", "{EE07768C-6B24-11D1-96F5-00805F01D194}", 33280, 1, 0},
    {false, 2, "Watch", "{A123B96F-6D50-11D1-96F5-00805F01D194}", 5120, 1, 0},
    {false, 3, "Registers", "{B7916C73-EBDB-11D0-8018-00805F01D194}", 5120, 1, 0},
    {false, 4, "Output", "{A123B958-6D50-11D1-96F5-00805F01D194}", 33280, 1, 0},
    {false, 5, "Memory", "{D271F6A5-F15D-11D0-8018-00805F01D194}", 33280, 1, 0},
    {false, 6, "Debugger Internals", "{732608FE-935C-11D2-BDA2-0060B0C2F8F1}", 5120, 1, 0},
    {false, 7, "Breakpoints", "{A490567B-9E63-11D3-BDF0-0060B0C2F8F1}", 33280, 1, 0},
    {false, 8, "Watchpoints", "{FEF66213-E470-11D3-BDF6-0060B0C2F8F1}", 33280, 1, 0},
    {true, 1, "Watch", "{A123B96F-6D50-11D1-96F5-00805F01D194}", 5120, 1, 0},
    {true, 2, "Registers", "{B7916C73-EBDB-11D0-8018-00805F01D194}", 5120, 1, 0},
    {true, 3, "Memory", "{D271F6A5-F15D-11D0-8018-00805F01D194}", 33280, 33, 1},
    {true, 4, "Variables", "{A123B9CB-6D50-11D1-96F5-00805F01D194}", 5120, 1, 0},
    {true, 5, "Backtrace", "{A123B99D-6D50-11D1-96F5-00805F01D194}", 33280, 1, 0},
    {true, 6, "Low Level Symbols", "{A123B9B4-6D50-11D1-96F5-00805F01D194}", 5120, 1, 0},
    {true, 7, "Console", "{7154BFFD-72FF-11D1-96F6-00805F01D194}", 33280, 1, 0},
    {true, 8, "Comms Channel Viewer", "{A123B986-6D50-11D1-96F5-00805F01D194}", 33280, 1, 0},
    {true, 9, "Trace", "{97C067BA-EA93-11D3-BDF6-0060B0C2F8F1}", 33280, 1, 0},
    {true, 10, "RTOS Support Development", "{97C067A4-EA93-11D3-BDF6-0060B0C2F8F1}", 5120, 33, 1},
    {true, 11, "Memory Locate", "{D271F6A5-F15D-11D0-8018-00805F01D194}", 33280, 1, 0},
};

TEST_P(SiteDescriptorTest, EveryKindHasItsTextsAndStyles) {
  for (const KindCase &c : kKinds) {
    SCOPED_TRACE(std::string(c.processor_view ? "processor view " : "system view ") + std::to_string(c.index));
    CSiteDescriptor *d = c.processor_view ? site_->ProcessorTemplate(c.index) : site_->SystemDescriptor(c.index);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(std::string(c.title), std::string(d->GetTitle()));
    // GetName answers the class id text, not the title.
    EXPECT_EQ(std::string(c.clsid), std::string(d->GetName()));
    EXPECT_EQ(c.docking, d->GetDockingStyle());
    EXPECT_EQ(c.bar_style, d->GetBarStyle());
    EXPECT_EQ(c.multi, d->IsMultiInstance());
    EXPECT_EQ(c.processor_view ? 1 : 0, d->IsProcessorView());
    EXPECT_EQ(c.index, d->GetKindIndex());
    // A descriptor starts with no instance in use and no bar.
    EXPECT_EQ(0u, d->GetInstanceMask());
    EXPECT_EQ(nullptr, d->GetFirstBar());
  }
  // The indexes just outside each table give null: 0 and 12 around the processor views, 9 after
  // the last system view.
  EXPECT_EQ(nullptr, site_->ProcessorTemplate(0));
  EXPECT_EQ(nullptr, site_->ProcessorTemplate(12));
  EXPECT_EQ(nullptr, site_->SystemDescriptor(9));
  EXPECT_EQ(0, site_->GetNamingFlag());
}

TEST_P(SiteDescriptorTest, InitSiteTablesKeepsTheDescriptorsItHas) {
  CSiteDescriptor *control = site_->SystemDescriptor(0);
  CSiteDescriptor *memory = site_->ProcessorTemplate(3);
  // Deleting a descriptor deletes its bars, so replacing the existing ones here would close open
  // views and leave callers with dead pointers.
  site_->InitSiteTables();
  EXPECT_EQ(control, site_->SystemDescriptor(0));
  EXPECT_EQ(memory, site_->ProcessorTemplate(3));
}

// Control ids: kind in bits 0-15, processor-view flag in bit 16, instance
// from bit 20 for multi-instance kinds only.
struct IdCase {
  bool processor_view;
  int index;
  // The instance asked for, which single-instance kinds leave out of the id.
  int instance;
  int id;
};
const IdCase kIds[] = {
    {false, 4, 0, 4},                           // Output
    {false, 0, 0, 0},                           // Control
    {false, 5, 3, 5},                           // the Memory system view is single-instance
    {true, 3, 2, (2 << 20) | (1 << 16) | 3},    // a unit's Memory view, instance 2
    {true, 3, 31, (31 << 20) | (1 << 16) | 3},  // the last instance
    {true, 2, 7, (1 << 16) | 2},                // Registers: single-instance, no instance bits
    {true, 10, 1, (1 << 20) | (1 << 16) | 10},  // RTOS Support Development
};

TEST_P(SiteDescriptorTest, ControlIdsNameKindFlagAndInstance) {
  for (const IdCase &c : kIds) {
    SCOPED_TRACE(c.id);
    CSiteDescriptor *d = c.processor_view ? site_->ProcessorTemplate(c.index) : site_->SystemDescriptor(c.index);
    EXPECT_EQ(c.id, d->ControlIdFor(c.instance));
  }
  // The instance is read from bit 20 upward, so the kind and the processor-view flag do not show
  // in it: 0x210003 gives 2, and the plain id 4 gives 0.
  EXPECT_EQ(0, CSiteDescriptor::InstanceFromId(4));
  EXPECT_EQ(2, CSiteDescriptor::InstanceFromId((2 << 20) | (1 << 16) | 3));
  EXPECT_EQ(31, CSiteDescriptor::InstanceFromId((31 << 20) | (1 << 16) | 10));
}

TEST_P(SiteDescriptorTest, AllocInstanceTakesTheLowestFreeInstance) {
  // The copy keeps the shared template's mask at zero while bars come and go here.
  CSiteDescriptor memory(*site_->ProcessorTemplate(3));
  const int base = (1 << 16) | 3;
  EXPECT_EQ(base, memory.AllocInstance());  // none in use: instance 0

  siteman_test::BarUnderTest *bar0 = OpenBar(&memory);
  siteman_test::BarUnderTest *bar1 = OpenBar(&memory);
  siteman_test::BarUnderTest *bar2 = OpenBar(&memory);
  ASSERT_TRUE(bar0 && bar1 && bar2);
  EXPECT_EQ(base, bar0->GetControlId());
  EXPECT_EQ((1 << 20) | base, bar1->GetControlId());
  EXPECT_EQ((2 << 20) | base, bar2->GetControlId());
  // One bit for each open instance: 0, 1 and 2 make 0x7.
  EXPECT_EQ(0x7u, memory.GetInstanceMask());
  // Allocation does not mark the instance: asking twice gives the same one.
  EXPECT_EQ((3 << 20) | base, memory.AllocInstance());
  EXPECT_EQ((3 << 20) | base, memory.AllocInstance());

  // With 0 and 2 in use, 1 is handed out next.
  delete bar1;
  // Deleting a bar takes it off its descriptor, which clears bit 1 and leaves 0x5. The lowest
  // clear bit is then 1, so that instance is used again before 3.
  EXPECT_EQ(0x5u, memory.GetInstanceMask());
  EXPECT_EQ((1 << 20) | base, memory.AllocInstance());
  EXPECT_EQ(2, memory.GetBarCount());

  // A single-instance kind always answers instance 0.
  CSiteDescriptor registers(*site_->ProcessorTemplate(2));
  ASSERT_NE(nullptr, OpenBar(&registers));
  // One Registers bar is already open, so the id given for a single-instance kind does not show
  // whether the kind is free.
  EXPECT_EQ((1 << 16) | 2, registers.AllocInstance());
}

TEST_P(SiteDescriptorTest, AThirtyThirdMemoryViewIsRefused) {
  CSiteDescriptor memory(*site_->ProcessorTemplate(3));
  for (int i = 0; i < 32; ++i) ASSERT_NE(nullptr, OpenBar(&memory)) << "bar " << i;
  EXPECT_EQ(0xFFFFFFFFu, memory.GetInstanceMask());
  // The newest bar heads the list, so the first one has the last instance, 31.
  EXPECT_EQ((31 << 20) | (1 << 16) | 3, memory.GetFirstBar()->GetControlId());
  // With all 32 bits set there is no instance left, and -1 stands for that.
  EXPECT_EQ(-1, memory.AllocInstance());

  // The list of message boxes is shared by the tests, so it is emptied to count only the box of
  // the refused bar.
  testkit::TestApp::boxes().clear();
  EXPECT_EQ(nullptr, OpenBar(&memory));
  EXPECT_EQ(32, memory.GetBarCount());
  ASSERT_EQ(1u, testkit::TestApp::boxes().size());
  EXPECT_NE(std::string::npos, testkit::TestApp::boxes()[0].find("Internal limit exceeded."));
}

TEST_P(SiteDescriptorTest, AddAndRemoveAnswerWhetherTheInstanceWasMarked) {
  CSiteDescriptor memory(*site_->ProcessorTemplate(3));
  siteman_test::BarUnderTest *bar = OpenBar(&memory);  // instance 0, added and marked
  ASSERT_NE(nullptr, bar);
  // Removing takes the bar off the list and clears its instance, but does not delete the bar: it
  // is used again below.
  EXPECT_TRUE(memory.RemoveBar(bar));
  EXPECT_EQ(0, memory.GetBarCount());
  EXPECT_FALSE(memory.RemoveBar(bar));  // neither listed nor marked now
  // False does not mean that the bar was refused. It is added and its instance marked, as the mask
  // shows; the answer tells only whether the bit was set before.
  EXPECT_FALSE(memory.AddBar(bar));     // was not marked
  EXPECT_EQ(0x1u, memory.GetInstanceMask());
  EXPECT_TRUE(memory.RemoveFirstBar());
  EXPECT_EQ(0u, memory.GetInstanceMask());
  EXPECT_FALSE(memory.RemoveFirstBar());  // empty list
  // The bar is on no list any more, so the descriptor will not delete it and the test must.
  delete bar;
}

TEST_P(SiteDescriptorTest, BarsAreListedMostRecentFirst) {
  CSiteDescriptor memory(*site_->ProcessorTemplate(3));
  siteman_test::BarUnderTest *first = OpenBar(&memory);
  siteman_test::BarUnderTest *second = OpenBar(&memory);
  siteman_test::BarUnderTest *third = OpenBar(&memory);
  std::vector<IViewBar *> walked;
  IViewBar *bar = nullptr;
  // A null position starts the walk at the head. Each call hands out one bar and returns the
  // position of the one after it.
  POSITION pos = memory.NextBar(nullptr, bar);
  while (bar) {
    walked.push_back(bar);
    // A null position comes back together with the last bar. Calling again with it would start
    // from the head and never end, so the loop must leave here, after storing that bar.
    if (!pos) break;
    pos = memory.NextBar(pos, bar);
  }
  EXPECT_EQ((std::vector<IViewBar *>{third, second, first}), walked);
  EXPECT_EQ(third, memory.GetFirstBar());
}

TEST_P(SiteDescriptorTest, CloseAllBarsDeletesThemAndFreesEveryInstance) {
  CSiteDescriptor memory(*site_->ProcessorTemplate(3));
  for (int i = 0; i < 3; ++i) OpenBar(&memory);
  // The count runs on through the whole test, so the difference is what is checked.
  int deleted = views_.deleted;
  memory.CloseAllBars();
  EXPECT_EQ(deleted + 3, views_.deleted);
  EXPECT_EQ(0, memory.GetBarCount());
  EXPECT_EQ(0u, memory.GetInstanceMask());
  EXPECT_EQ((1 << 16) | 3, memory.AllocInstance());
}

TEST_P(SiteDescriptorTest, ACopyKeepsTheMaskButHasNoBars) {
  CSiteDescriptor memory(*site_->ProcessorTemplate(3));
  OpenBar(&memory);
  OpenBar(&memory);
  CSiteDescriptor copy(memory);
  // Bits 0 and 1 are copied although the copy has no bars, so the mask and the bar list of a copy
  // do not agree.
  EXPECT_EQ(0x3u, copy.GetInstanceMask());
  EXPECT_EQ(0, copy.GetBarCount());
  EXPECT_EQ(nullptr, copy.GetFirstBar());
  EXPECT_EQ(std::string("Memory"), std::string(copy.GetTitle()));
  EXPECT_EQ(std::string("{D271F6A5-F15D-11D0-8018-00805F01D194}"), std::string(copy.GetName()));
  EXPECT_EQ(3, copy.GetKindIndex());
  EXPECT_EQ(33, copy.GetBarStyle());
  EXPECT_EQ(1, copy.IsProcessorView());

  // Assignment copies over another kind and keeps that descriptor's bars.
  CSiteDescriptor watch(*site_->ProcessorTemplate(1));
  siteman_test::BarUnderTest *watch_bar = OpenBar(&watch);
  watch = memory;
  // The mask now comes from the Memory descriptor, while the list still holds the Watch bar. Bars
  // belong to the descriptor they were opened on and are never moved by a copy or an assignment.
  EXPECT_EQ(0x3u, watch.GetInstanceMask());
  EXPECT_EQ(std::string("Memory"), std::string(watch.GetTitle()));
  EXPECT_EQ(watch_bar, watch.GetFirstBar());
  EXPECT_EQ(2, memory.GetBarCount());
}

TEST_P(SiteDescriptorTest, DeletingADescriptorDeletesItsBars) {
  // Made on the heap so that its deletion can be placed between the two readings of the count.
  auto *memory = new CSiteDescriptor(*site_->ProcessorTemplate(3));
  OpenBar(memory);
  OpenBar(memory);
  int deleted = views_.deleted;
  delete memory;
  EXPECT_EQ(deleted + 2, views_.deleted);
}

VYX_TEST_OVER_SHELLS(SiteDescriptorTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace site_descriptor_test

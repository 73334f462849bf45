// Containers: single values kept and taken, lists and their 16-bit counts,
// line-request packing, execution results, and the event sink's table.
#include <gtest/gtest.h>

#include <memory>

#include "quillet.h"

namespace quillet_containers_test {

// Exercises the containers mostly with stack objects, comparing addresses to show that the very
// pointer put in comes back. Values are returned as handles that convert to the object's pointer
// type, hence the casts before many comparisons. Walks are driven by an index the caller holds and
// each call advances, so a separate walk needs its own index or a new one assigned. The request
// tests check fields packed or derived from the arguments, and the sink tests check an id table
// that the sinks share.
TEST(QuilletSingleTest, GetValueKeepsAndGetValueOutTakes) {
  CDBE_Value value("v");
  CDBEC_Single single;
  single.SetValue(&value);
  CDBE_Value *kept = single.GetValue();
  EXPECT_EQ(kept, &value);
  EXPECT_EQ(static_cast<CDBE_Value *>(single.GetValue()), &value);
  CDBE_Value *taken = single.GetValueOut();
  EXPECT_EQ(taken, &value);
  EXPECT_TRUE(!single.GetValue());
}

// The indexed walk leaves the list whole, so the first taking call still finds a. GetNextValueOut
// needs no index because it removes the front entry, and the count drops from 2 to 1.
TEST(QuilletListTest, NextValueWalksAndNextValueOutTakesTheFirst) {
  CDBE_Value a("a"), b("b");
  CDBEC_List list;
  list.AddValue(&a);
  list.AddValue(&b);
  CDBE_Index index;
  EXPECT_EQ(static_cast<CDBE_Value *>(list.GetNextValue(index)), &a);
  EXPECT_EQ(static_cast<CDBE_Value *>(list.GetNextValue(index)), &b);
  EXPECT_TRUE(!list.GetNextValue(index));
  EXPECT_EQ(static_cast<CDBE_Value *>(list.GetNextValueOut()), &a);
  EXPECT_EQ(list.GetNumEntries(), 1);
  EXPECT_EQ(static_cast<CDBE_Value *>(list.GetNextValueOut()), &b);
  EXPECT_TRUE(!list.GetNextValueOut());
}

TEST(QuilletListTest, CountIsASixteenBitValue) {
  CDBEC_List list;
  for (long i = 1; i <= 65537; i++) list.AddValue(i);
  EXPECT_EQ(list.GetNumEntries(), 1);  // 65537 read in 16 bits
  // The index holds the number of entries already passed, so 65536 makes the next one the 65537th,
  // whose value is 65537. The walk therefore reaches entries that the 16-bit count does not show.
  CDBE_Index index(65536);
  EXPECT_EQ(list.GetNextValue(index).GetLong(), 65537L);
}

TEST(QuilletListTest, InputListTakesAnotherListsValues) {
  CDBE_Value a("a"), b("b");
  CDBEC_List list;
  list.AddValue(&a);
  list.AddValue(&b);
  CDBEC_InList in;
  // The entries are copied over and the source keeps its own, so both lists count 2 afterwards.
  in.AddValues(list);
  EXPECT_EQ(in.GetNumEntries(), 2);
  EXPECT_EQ(list.GetNumEntries(), 2);
  EXPECT_EQ(static_cast<CDBE_Value *>(in.GetValueOut()), &a);
}

TEST(QuilletLineRequestTest, OptionsInTheLowTenBitsAndModeFromBitTwelve) {
  struct Case {
    unsigned long mode, options, word;
  };
  const Case kCases[] = {
      {3, 0x3FF, 0x33FF}, {1, 5, 0x1005}, {2, 0x7FF, 0x23FF},  // option bit 10 does not fit
      {0x1F, 0, 0xF000},                                       // nor does mode bit 4
      {0, 0x400, 0x0},
  };
  for (const Case &c : kCases) {
    CDBEC_LineRequest request;
    // The word is (mode & 0xF) << 12 | (options & 0x3FF). For mode 2 and options 0x7FF that is
    // 0x2000 | 0x3FF = 0x23FF.
    request.SetModeAndOptions(c.mode, c.options);
    EXPECT_EQ(request.GetModeWord(), c.word) << c.mode << " " << c.options;
    EXPECT_EQ(request.GetMode(), c.word >> 12);
    EXPECT_EQ(request.GetLineOptions(), c.word & 0x3FF);
  }
}

TEST(QuilletLineRequestTest, AskForFormsFillTheRequest) {
  CDBE_Processor processor("cpu");
  CDBE_Image image("img");
  // AskForSource is given no processor, so the request can only take it from the image. Without
  // this call the last check of the source form would fail.
  image.SetProcessor(&processor);
  CDBE_File file("main.c");
  CDBEC_LineRequest request;
  request.AskForSource(&image, &file, 12, 5);
  EXPECT_EQ(request.GetModeWord(), 0x1005UL);
  EXPECT_EQ(request.GetFile(), &file);
  EXPECT_EQ(request.GetLine(), 12UL);
  EXPECT_EQ(request.GetProcessor(), &processor);

  // The same request is filled again on purpose: this form must replace mode 1 with 3 and clear
  // the image left by the source form.
  request.AskForDisassembly(&processor, 0x8000, 0x8100);
  EXPECT_EQ(request.GetMode(), 3UL);
  EXPECT_EQ(request.GetImage(), nullptr);
  EXPECT_EQ(request.GetStart(), 0x8000ULL);
  EXPECT_EQ(request.GetEnd(), 0x8100ULL);
}

TEST(QuilletExecTest, CauseObjectsAndStoppedThreads) {
  CDBE_Thread thread;
  CDBE_BreakPoint point;
  CDBE_Exception exception(0x4, &thread);
  CDBEC_Exec exec;
  exec.SetReason(2);
  exec.AddObject(&exception);
  exec.AddObject(&point);
  exec.AddThread(&thread);
  CDBE_Index index;
  // Cause objects can be of different classes, so they come back as handles in the order added,
  // and Type() tells them apart before any conversion.
  CDBE_Param first = exec.GetNextObjectOut(index);
  EXPECT_EQ(first.Type(), QC_Exception);
  EXPECT_EQ(exec.GetNextObjectOut(index).Type(), QC_BreakPoint);
  EXPECT_TRUE(!exec.GetNextObjectOut(index));
  // Threads are kept apart from the cause objects, so they need an index of their own starting at
  // zero.
  CDBE_Index threads;
  EXPECT_EQ(exec.GetNextThreadOut(threads), &thread);
  EXPECT_EQ(exec.GetNextThreadOut(threads), nullptr);
  EXPECT_EQ(exec.GetReason(), 2);
}

TEST(QuilletRequestTest, SetPCByAssemblyLineTakesTheLinesAddress) {
  CDBE_Thread thread;
  CDBE_Image image("img");
  CDBE_AsmLine line(0x1234, 4);
  CDBEC_SetPCRequest request(&thread);
  // One call sets three things: the PC from the line's address, the mode to DBE_SETPC_Asm, and a
  // position naming the image and line.
  request.SetPC(&image, &line);
  EXPECT_EQ(request.GetPC(), 0x1234ULL);
  EXPECT_EQ(request.GetMode(), DBE_SETPC_Asm);
  EXPECT_EQ(request.GetPosition()->GetAsmLine(), &line);
  EXPECT_EQ(request.GetPosition()->GetImage(), &image);
}

TEST(QuilletRequestTest, SetPCByAddressKeepsModePCAndFramePointerAsSet) {
  CDBE_Thread thread;
  CDBEC_SetPCRequest request(&thread);
  request.SetMode(DBE_SETPC_UserStack);
  // The address form leaves the mode alone and makes no position, so mode 4 set beforehand
  // survives and GetPosition stays null.
  request.SetPC(0x8004);
  request.SetFramePointer(0x7000);
  EXPECT_EQ(request.GetMode(), 4);
  EXPECT_EQ(request.GetPC(), 0x8004ULL);
  EXPECT_EQ(request.GetFramePointer(), 0x7000ULL);
  EXPECT_EQ(request.GetPosition(), nullptr);
  request.SetMode(DBE_SETPC_RetainStack);
  EXPECT_EQ(request.GetMode(), 3);
}

TEST(QuilletRequestTest, BreakPointOwnsThePositionItMade) {
  CDBE_Image image("img");
  CDBE_File file("f.c");
  CDBE_SourceLine line(40);
  CDBE_BreakPoint point;
  point.SetPosition(&image, &file, &line, 1);
  ASSERT_NE(point.GetPosition(), nullptr);
  // The number has to be read while the position is alive, since the next SetPosition destroys it.
  unsigned long made = point.GetPosition()->Handle();
  EXPECT_TRUE(point.OwnsPosition());
  EXPECT_EQ(point.GetSourcePosFlag(), 1);
  EXPECT_EQ(point.GetParentImage(), &image);
  // This position lives on the stack, so the point must not delete it; OwnsPosition turning false
  // records that.
  CDBE_Position outside;
  point.SetPosition(&outside, 0);  // the made position is destroyed
  EXPECT_EQ(CQuillet::FromHandle(made), nullptr);
  EXPECT_FALSE(point.OwnsPosition());
}

TEST(QuilletScopeTest, IndexWalksOneSelection) {
  CDBE_VariableScope scope;
  CDBE_Value g("g"), l1("l1"), l2("l2");
  scope.GetValues(DBE_VARSCOPE_Globals)->AddValue(&g);
  scope.GetValues(DBE_VARSCOPE_Locals)->AddValue(&l1);
  scope.GetValues(DBE_VARSCOPE_Locals)->AddValue(&l2);
  // The index carries the selection as well as the place, since GetNextValue gets nothing else.
  // The walk ends after l2 instead of going on to the globals.
  CDBE_Index index = scope.CreateIndex(DBE_VARSCOPE_Locals);
  EXPECT_EQ(scope.GetNextValue(index), &l1);
  EXPECT_EQ(scope.GetNextValue(index), &l2);
  EXPECT_EQ(scope.GetNextValue(index), nullptr);
  index = scope.CreateIndex(DBE_VARSCOPE_Globals);
  EXPECT_EQ(scope.GetNextValue(index), &g);
  EXPECT_EQ(scope.GetNextValue(index), nullptr);
}

TEST(QuilletEventTest, IORequestOriginatorIsTheThread) {
  CDBE_Thread thread;
  char buffer[8] = "ABCD";
  CDBEC_IORequest request(&thread, 8);
  request.SetBuffer(buffer);
  request.SetLength(4);
  EXPECT_EQ(request.GetThread(), &thread);
  EXPECT_EQ(static_cast<CDBE_Thread *>(request.GetOriginatorOut()), &thread);
  EXPECT_EQ(request.GetKind(), 8);
  EXPECT_EQ(request.Type(), QC_IORequest);
  EXPECT_TRUE(request.isContainer());
}

TEST(QuilletSinkTest, ControlIdTableFindsTheLiveSink) {
  // Held by pointer so it can be destroyed midway, which must free id 4711 for the second sink.
  auto first = std::make_unique<CDBEX_EventSink>();
  CDBEX_EventSink second;
  EXPECT_EQ(CDBEX_EventSink::FromControlId(4711), nullptr);
  EXPECT_TRUE(first->Create(4711u));
  EXPECT_EQ(CDBEX_EventSink::FromControlId(4711), first.get());
  EXPECT_FALSE(second.Create(4711u));  // the id is taken
  EXPECT_TRUE(second.Create(4712u));
  first.reset();
  EXPECT_EQ(CDBEX_EventSink::FromControlId(4711), nullptr);
  EXPECT_EQ(CDBEX_EventSink::FromControlId(4712), &second);
  EXPECT_TRUE(second.Create(4711u));  // moves: the old id is free again
  EXPECT_EQ(CDBEX_EventSink::FromControlId(4712), nullptr);
  EXPECT_EQ(CDBEX_EventSink::FromControlId(4711), &second);
}

// A sink that counts the calls of its handlers reached through the base.
class CountingSink : public CDBEX_EventSink {
 public:
  // Keeps the handles so the test can compare them later; they point at the caller's objects,
  // which must still be alive then.
  void DBEE_GotTargetConfig(CDBE_Param error, CDBE_Param event) override {
    ++calls;
    last_error = error;
    last_event = event;
  }
  int calls = 0;
  CDBE_Param last_error, last_event;
};

TEST(QuilletSinkTest, HandlersAreReachedThroughTheBase) {
  CountingSink sink;
  CDBEX_EventSink *base = &sink;
  CDBE_Error error;
  CDBEC_EventList event;
  base->DBEE_GotTargetConfig(&error, &event);
  base->DBEE_ImageLoaded(&error, &event);  // the base's own handler: nothing
  EXPECT_EQ(sink.calls, 1);
  EXPECT_EQ(static_cast<CDBE_Error *>(sink.last_error), &error);
  EXPECT_EQ(sink.last_event.Type(), QC_EventList);
}

}  // namespace quillet_containers_test

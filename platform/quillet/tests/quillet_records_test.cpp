// The engine objects: option and status bits, value bounds, handles and their
// numbers, errors, registers, and the word-by-word layouts callers read.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "quillet.h"

namespace quillet_records_test {

// Checks the engine objects as callers see them: bits packed into words, marker values such as -1
// and 0, walks, and field offsets. Table-driven tests build a fresh object per case, so no bits
// carry over. Handle numbers are looked up in a static table that forgets destroyed objects, and
// the breakpoint copy test relies on the same liveness check. In this first test, masks and values
// are passed unshifted: SetOptions(0x3, 2) stores 2 << 4 = 0x20, and the base bits 0x3 for local
// and external bring the word to 0x23.
TEST(QuilletOptionsTest, ClassOptionsSitAboveTheFourBaseBits) {
  CDBE_Reg reg("r0");
  reg.setLocal(true);
  reg.SetOptions(0x3, 2);  // bits 4 and 5 hold 2: the word is 0x20, local and external
  EXPECT_EQ(reg.GetOptionWord(), 0x23UL);
  EXPECT_EQ(reg.GetOptions(0xF), 2UL);
  EXPECT_TRUE(reg.isLocal());
  EXPECT_FALSE(reg.isContainer());
  EXPECT_TRUE(reg.isExternal());  // every external object says so

  reg.SetOptions(0x3, 0x7);  // the value is cut to the mask
  EXPECT_EQ(reg.GetOptions(0xF), 3UL);
  // Clearing under mask 0x2 turns 3 into 1, because bits outside the mask keep their old value.
  reg.SetOptions(0x2, 0);  // only the masked bit goes
  EXPECT_EQ(reg.GetOptions(0xF), 1UL);
  EXPECT_EQ(reg.GetOptionWord(), 0x13UL);  // local, external, option 1
}

// An option's state sits at option << 8 and its change mark at option << 9. The options used here
// have even bit positions, which keeps the pairs from overlapping: VectorCatch is 1 and takes
// 0x100 and 0x200, Semihosting is 4 and takes 0x400 and 0x800. State and change are independent,
// so a case can have either without the other.
TEST(QuilletOptionsTest, ThreadOptionsAndTheirChangesAreReadFromTheStatusWord) {
  struct Case {
    unsigned long status;
    tagDBE_THREAD_OPTIONS option;
    bool has, changed, any_changed;
  };
  const Case kCases[] = {
      {0x400, DBE_THREAD_Semihosting, true, false, false},  // 4 << 8
      {0x800, DBE_THREAD_Semihosting, false, true, true},   // 4 << 9
      {0x100, DBE_THREAD_VectorCatch, true, false, false},
      {0x200, DBE_THREAD_VectorCatch, false, true, true},
      {0x100000, DBE_THREAD_HaltOnStart, true, false, false},  // 0x1000 << 8
      {0x800000, DBE_THREAD_CacheEnabled, false, true, true},  // 0x4000 << 9, the top changed bit
      {0x1000000, DBE_THREAD_Semihosting, false, false, false},
      {0x8, DBE_THREAD_VectorCatch, false, false, false},  // running: a status bit, not an option
  };
  for (const Case &c : kCases) {
    CDBE_Thread thread;
    thread.SetStatus(c.status);
    EXPECT_EQ(thread.HasOption(c.option), c.has) << std::hex << c.status;
    EXPECT_EQ(thread.HasOptionChanged(c.option), c.changed) << std::hex << c.status;
    EXPECT_EQ(thread.HasAnyOptionChanged(), c.any_changed) << std::hex << c.status;
  }
}

TEST(QuilletOptionsTest, ThreadStatusBits) {
  CDBE_Thread thread;
  EXPECT_TRUE(thread.IsExecutable());
  thread.SetStatus(0x8 | 0x10 | 0x20);
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_FALSE(thread.IsExecutable());
  EXPECT_TRUE(thread.IsInaccessible());
  EXPECT_FALSE(thread.IsTerminated());
  // Setting an option adds to the word and leaves the status bits alone: 0x38 stays, 0x10000 is
  // the state and 0x20000 the change mark.
  thread.SetOption(DBE_THREAD_Rtos, true);  // 0x100 << 8 and its change at << 9
  EXPECT_EQ(thread.GetStatus(), 0x38UL | 0x10000UL | 0x20000UL);
  // Drops the change marks only; the option itself stays on.
  thread.ClearOptionsChanged();
  EXPECT_TRUE(thread.HasOption(DBE_THREAD_Rtos));
  EXPECT_FALSE(thread.HasAnyOptionChanged());
}

TEST(QuilletOptionsTest, TheCatchVectorTakesOnlyTheBitsOfItsMask) {
  struct Case {
    unsigned long vector, mask;            // the second set
    unsigned long expected, written_mask;  // the thread's vector and the bits its write sets
  };
  // Each case starts from a thread whose vector was set to 0xF0 under mask 0xFF.
  const Case kCases[] = {
      // vector, mask, vector after, mask after
      {0x0F, 0xFFFFFFFF, 0x0F, 0xFFFFFFFF},  // the whole vector
      {0x0F, 0x0C, 0xFC, 0xFF},              // bits 2 and 3 only
      {0xFFFFFFFF, 0x100, 0x1F0, 0x1FF},     // one bit outside the first mask
      {0x00, 0x00, 0xF0, 0xFF},              // an empty mask changes nothing
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.mask);
    CDBE_Thread thread;
    EXPECT_EQ(thread.GetExceptionCatchMask(), 0ul);  // nothing to write until set
    thread.SetExceptionCatchVector(0xF0, 0xFF);
    // The new vector is (old & ~mask) | (vector & mask), and the masks of successive sets are ORed
    // together. In the second case 0xF0 keeps its bits and gains 0x0F & 0x0C, giving 0xFC, while
    // the mask stays 0xFF | 0x0C = 0xFF.
    thread.SetExceptionCatchVector(c.vector, c.mask);
    EXPECT_EQ(thread.GetExceptionCatchVector(), c.expected);
    EXPECT_EQ(thread.GetExceptionCatchMask(), c.written_mask);
    thread.ClearExceptionCatchMask();  // written: the vector stays
    EXPECT_EQ(thread.GetExceptionCatchMask(), 0ul);
    EXPECT_EQ(thread.GetExceptionCatchVector(), c.expected);
  }
}

TEST(QuilletValueTest, ExpansionBoundsAreMinusOneUntilSetAndKeepTheirOrder) {
  CDBE_Value value("a");
  // Starting from 0 proves that the getter writes both arguments even when no bounds were set.
  int last = 0, first = 0;
  value.GetExpansionBounds(last, first);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(first, -1);
  // The last bound comes first in both setter and getter. Both are plain ints, so swapped
  // arguments would compile without complaint.
  value.SetExpansionBounds(9, 3);
  value.GetExpansionBounds(last, first);
  EXPECT_EQ(last, 9);
  EXPECT_EQ(first, 3);
}

TEST(QuilletValueTest, FlagBitsAndAddressValidity) {
  CDBE_Expression expr("x");
  EXPECT_EQ(expr.Type(), QC_Expression);
  expr.SetValid(true);
  expr.SetCharString(true);
  expr.SetGlobal(true);
  // Each setter ORs in its own bit, so the three calls add up to 0x209 with no bit lost.
  EXPECT_EQ(expr.GetFlags(), 0x1UL | 0x200UL | 0x8UL);
  unsigned long long address = 0;
  EXPECT_FALSE(expr.GetAddress(address));
  // The address needs 33 bits, so a cut to 32 bits anywhere on the way would read back as 0.
  // Setting it valid also raises flag 0x100, checked below.
  expr.SetAddress(true, 0x100000000ULL);
  EXPECT_TRUE(expr.GetAddress(address));
  EXPECT_EQ(address, 0x100000000ULL);
  EXPECT_EQ(expr.GetFlags() & 0x100UL, 0x100UL);
  EXPECT_EQ(expr.GetTarget(), nullptr);  // an empty target text reads as null
  expr.SetTarget("points nowhere");
  EXPECT_STREQ(expr.GetTarget(), "points nowhere");
}

TEST(QuilletParamTest, NullHandlesAndRoundTrips) {
  EXPECT_TRUE(!CDBE_Param());
  // The casts choose which constructor is tested. A null object pointer, a null raw pointer and
  // the number 0 read alike as an empty handle, so a zero number cannot be told from no value.
  EXPECT_TRUE(!CDBE_Param(static_cast<CDBE_Value *>(nullptr)));
  EXPECT_TRUE(!CDBE_Param(0L));
  EXPECT_TRUE(!CDBE_Param(static_cast<const void *>(nullptr)));

  CDBE_Thread thread;
  CDBE_Param param(&thread);
  EXPECT_FALSE(!param);
  EXPECT_EQ(param.Type(), QC_Thread);
  EXPECT_TRUE(param.isExternal());
  EXPECT_FALSE(param.isContainer());
  CDBE_Thread *back = param;
  EXPECT_EQ(back, &thread);
  CDBE_Context *as_context = param;  // a thread is a context
  // The expected side is cast up to the base as well, so the check holds even if the base part
  // sits at another address within the thread.
  EXPECT_EQ(as_context, static_cast<CDBE_Context *>(&thread));

  CDBEC_Single single;
  param = &single;
  EXPECT_TRUE(param.isContainer());
  EXPECT_EQ(param.Type(), QC_Single);

  CDBE_Param number(-5L);
  EXPECT_EQ(number.GetLong(), -5L);
  EXPECT_EQ(static_cast<const void *>(CDBE_Param(static_cast<const void *>(&thread))), static_cast<void *>(&thread));
}

TEST(QuilletHandleTest, NumbersFindLiveObjectsAndNothingOnceDestroyed) {
  auto first = std::make_unique<CDBE_Processor>("p");
  CDBE_Image image("img");
  // Read before the reset, because afterwards the object can no longer be asked for its number.
  unsigned long number = first->Handle();
  EXPECT_NE(number, 0UL);
  EXPECT_NE(image.Handle(), number);
  EXPECT_EQ(CQuillet::FromHandle(number), first.get());
  EXPECT_EQ(CQuillet::FromHandle(image.Handle()), &image);
  EXPECT_TRUE(CQuillet::IsLiveObject(first.get()));
  first.reset();
  EXPECT_EQ(CQuillet::FromHandle(number), nullptr);
  EXPECT_EQ(CQuillet::FromHandle(0), nullptr);
  // If the number were reused at once, a caller still holding the old one would reach the wrong
  // object instead of null.
  CDBE_Processor later("q");  // a new object never takes the number of a destroyed one at once
  EXPECT_NE(later.Handle(), number);
}

TEST(QuilletErrorTest, HighestFindAndWalk) {
  CDBE_Error error;
  EXPECT_EQ(error.GetHighest(), 0);
  EXPECT_EQ(error.GetReason(), 0);
  EXPECT_FALSE(error.Find(0x1234));
  // AddError returns the one-based position of the new entry. TrueIndex uses the same numbering,
  // which leaves 0 free to mean not found.
  EXPECT_EQ(error.AddError(0x1234), 1);
  EXPECT_EQ(error.AddError(0x80004042UL), 2);
  EXPECT_EQ(error.GetHighest(), 2);
  EXPECT_TRUE(error.Find(0x80004042UL));
  EXPECT_FALSE(error.Find(0x4242));
  EXPECT_EQ(error.TrueIndex(0x80004042UL), 2);
  EXPECT_EQ(error.TrueIndex(0x4242), 0);

  CDBE_Index index;
  EXPECT_EQ(error.GetNextError(index), 0x1234UL);
  EXPECT_EQ(error.GetNextError(index), 0x80004042UL);
  // The end of the walk is reported as 0, so an entry with code 0 could not be told from the end.
  EXPECT_EQ(error.GetNextError(index), 0UL);
  EXPECT_EQ(static_cast<int>(index), 2);  // the end does not move the index
}

TEST(QuilletErrorTest, EachEntryKeepsTheObjectItNames) {
  CDBE_Image first("a.axf"), second("b.axf");
  CDBE_Error error;
  error.AddError(18498, &second);
  error.AddError(0x1234);
  error.AddError(18498, &first);
  // Entries are looked up by one-based position, not by code. That matters here because code 18498
  // is added twice, each time with a different object.
  EXPECT_EQ(error.GetEntryReason(1).GetObject(), &second);
  // An entry added without an object gives the same null handle as a position outside 1 to 3.
  EXPECT_TRUE(!error.GetEntryReason(2));
  EXPECT_EQ(error.GetEntryReason(3).GetObject(), &first);
  EXPECT_TRUE(!error.GetEntryReason(0));  // outside the entries
  EXPECT_TRUE(!error.GetEntryReason(4));
}

TEST(QuilletRegisterTest, SizeIsBitsOr127AboveSixtyFour) {
  struct Case {
    unsigned bytes;
    unsigned short bits;
    int size;
  };
  const Case kCases[] = {{1, 8, 8}, {4, 32, 32}, {8, 64, 64}, {10, 80, 127}, {16, 128, 127}};
  for (const Case &c : kCases) {
    CDBE_Reg reg;
    // The size goes in as bytes and GetBitSize answers bytes * 8. GetSize agrees up to 64 and then
    // answers 127, so 10 and 16 bytes look the same through it; only GetBitSize tells 80 from 128.
    reg.SetSize(c.bytes);
    EXPECT_EQ(reg.GetBitSize(), c.bits) << c.bytes;
    EXPECT_EQ(reg.GetSize(), c.size) << c.bytes;
  }
}

TEST(QuilletRegisterTest, RawDataIsUsedUntilPlainDataIsWritten) {
  CDBE_Reg reg("q0", 128);
  unsigned char bytes[16] = {1, 2, 3};
  reg.SetRawData(RAW_REGISTER_Vector, bytes, 128, 1);
  EXPECT_TRUE(reg.UsesRawData());
  EXPECT_NE(reg.GetRawData(), bytes);  // copied
  EXPECT_EQ(reg.GetRawData()[2], 3);
  EXPECT_EQ(reg.GetRawDataBits(), 128UL);
  // Writing plain data switches the register away from its raw bytes, so the last write decides
  // which form is in use.
  reg.SetData(7);
  EXPECT_FALSE(reg.UsesRawData());
  EXPECT_EQ(reg.GetData(), 7ULL);
}

TEST(QuilletCallStackTest, RetiredTextFormAndTheFillingForm) {
  CDBE_CallStackEntry entry("main");
  entry.SetParamText("argc=1");
  // The form without arguments answers this fixed text whatever was stored. The parameters are
  // read through the overload that fills a CString, and SetParams does not change them.
  EXPECT_STREQ(entry.GetParams(), "(FUNCTION WILL BE RETIRED SOON)");
  entry.SetParams("ignored");
  CString text;
  entry.GetParams(text);
  EXPECT_STREQ(text, "argc=1");
}

TEST(QuilletCollectionTest, GetNextWalksInOrderAndAnswersNullAtTheEnd) {
  CDBE_Thread thread;
  auto *bank = new CDBE_RegBank("core");
  CDBE_Reg *r0 = new CDBE_Reg("r0");
  CDBE_Reg *r1 = new CDBE_Reg("r1");
  bank->AddReg(r0);
  bank->AddReg(r1);
  thread.AddRegBank(bank);
  EXPECT_EQ(thread.GetRegBanks(), 1);
  EXPECT_EQ(bank->GetRegs(), 2);
  // AddReg also sets the register's link back to its bank.
  EXPECT_EQ(r1->GetBank(), bank);

  CDBE_Index index;
  EXPECT_EQ(thread.GetNextRegBank(index), bank);
  EXPECT_EQ(thread.GetNextRegBank(index), nullptr);
  // The index stands at 1 after the bank walk. Without the reset the register walk would skip r0.
  index = 0;
  EXPECT_EQ(bank->GetNextReg(index), r0);
  EXPECT_EQ(bank->GetNextReg(index), r1);
  EXPECT_EQ(bank->GetNextReg(index), nullptr);
  // Asking again past the end is harmless and still answers null.
  EXPECT_EQ(bank->GetNextReg(index), nullptr);
  delete bank;
}

TEST(QuilletCollectionTest, ImageSymbolsSortByName) {
  CDBE_Image image("a.axf");
  CDBE_Function zeta("zeta"), alpha("alpha"), mid("mid");
  image.AddFunction(&zeta);
  image.AddFunction(&alpha);
  image.AddFunction(&mid);
  image.SortFunctions();
  // An index is only a place in the order, so the walk starts after the sort.
  CDBE_Index index;
  EXPECT_EQ(image.GetNextFunction(index), &alpha);
  EXPECT_EQ(image.GetNextFunction(index), &mid);
  EXPECT_EQ(image.GetNextFunction(index), &zeta);
  EXPECT_EQ(image.GetNextFunction(index), nullptr);
}

TEST(QuilletArrayTest, GrowsTenAtATimeAndCopies) {
  CDBE_Array array;
  int marks[11];
  // The first ten marks fill the first step of capacity; the eleventh needs another ten, giving
  // 20.
  for (int &m : marks) array.Add(&m);
  EXPECT_EQ(array.GetSize(), 11);
  EXPECT_EQ(array.GetCapacity(), 20);
  CDBE_Array copy(array);
  // Clearing the source shows that the copy has slots of its own, though they hold the same
  // pointers.
  array.Clear();
  EXPECT_EQ(copy.GetSize(), 11);
  EXPECT_EQ(copy.GetAt(10), &marks[10]);
  EXPECT_EQ(copy.GetAt(11), nullptr);
}

TEST(QuilletEnvironmentTest, ReinstateKeepsACopyAndMarksTheFlag) {
  CDBE_Environment environment;
  char data[] = "abc";
  environment.Reinstate(150, data, 3);
  // Changing the caller's buffer afterwards would show up below if only the pointer had been kept.
  // The size is passed because the data is counted, not read to a terminator.
  data[0] = 'x';
  EXPECT_TRUE(environment.IsToBeReinstated());
  EXPECT_EQ(environment.GetRDIVersion(), 150);
  EXPECT_EQ(environment.GetDataSize(), 3);
  EXPECT_EQ(std::memcmp(environment.GetData(), "abc", 3), 0);
}

// The words callers read by position: the exception bits and the local
// options' thread after the name, the event value after the originator.
TEST(QuilletLayoutTest, WordsReadByPositionHoldTheirFields) {
  const std::size_t word = sizeof(void *);
  // With 4-byte pointers this is 4 + 8 + 8 = 20, with 8-byte pointers 8 + 8 + 16 = 32. A member
  // added or resized ahead of this point would shift the words that callers read by offset.
  const std::size_t after_name = word + 8 + 2 * word;  // table, tag, options, GUI handle, name
  CDBE_Exception exception(0xC0DEUL);
  unsigned long code = 0;
  // The bytes are copied out instead of being read through a cast pointer, which avoids alignment
  // and aliasing trouble.
  std::memcpy(&code, reinterpret_cast<const char *>(&exception) + after_name, sizeof code);
  EXPECT_EQ(code, 0xC0DEUL);

  CDBE_Thread thread;
  CDBE_LocalOptions options(&thread);
  void *held = nullptr;
  std::memcpy(&held, reinterpret_cast<const char *>(&options) + after_name, sizeof held);
  EXPECT_EQ(held, static_cast<void *>(&thread));

  CDBEC_Event event(&thread, 0xABCDUL);
  const std::size_t originator = word == 4 ? 16 : 24;
  std::memcpy(&held, reinterpret_cast<const char *>(&event) + originator, sizeof held);
  EXPECT_EQ(held, static_cast<void *>(&thread));
  unsigned long value = 0;
  std::memcpy(&value, reinterpret_cast<const char *>(&event) + originator + word, sizeof value);
  EXPECT_EQ(value, 0xABCDUL);
  if (word == 4) {
    // Offset 20 divided by 4 is index 5 counting from zero, hence the sixth word.
    EXPECT_EQ(after_name, 20U);  // the sixth 32-bit word
  }
}

}  // namespace quillet_records_test

namespace quillet_records_test {

// A copy of a breakpoint keeps the point's position when the lines the
// original's position named are gone: the engine frees a point's lines with
// the point, and a point being modified is re-created from its copy.
TEST(QuilletBreakPointCopyTest, ACopyKeepsThePositionWhenTheOriginalsLinesAreGone) {
  // The image and file are not duplicated by the copy, which names these same two objects, so they
  // have to outlive it.
  CDBE_Image image("sample.elf");
  CDBE_File file("sample.c");
  auto source = std::make_unique<CDBE_SourceLine>(29);  // line 30
  auto code = std::make_unique<CDBE_AsmLine>(0x8124ull, 4);
  auto original = std::make_unique<CDBE_BreakPoint>();
  original->SetPosition(&image, &file, source.get(), 1);
  // SetPosition names only the source line, so the assembly line is added to the position the
  // point made.
  original->GetPosition()->SetAsmLine(code.get());
  original->SetCondition("i == 2");
  original->SetTargetCount(3);

  // The caller owns the copy and gets it as the base action point, so it goes straight into a
  // unique_ptr.
  std::unique_ptr<CDBE_ActionPoint> copy(original->MakeCopy());
  // The point goes first and its lines after it, all before the copy is looked at, so nothing
  // below can lean on the originals.
  original.reset();
  source.reset();
  code.reset();

  ASSERT_EQ(QC_BreakPoint, copy->Type());
  // The cast down is valid because the assertion above has already confirmed the type.
  CDBE_Position *position = static_cast<CDBE_BreakPoint *>(copy.get())->GetPosition();
  ASSERT_NE(nullptr, position);
  EXPECT_EQ(&image, position->GetImage());
  EXPECT_EQ(&file, position->GetFile());
  // Liveness is asserted before the line is read, so a copy that still pointed at the destroyed
  // line would stop the test here. The lines are then compared by number and address, since the
  // copy has line objects of its own.
  ASSERT_TRUE(CQuillet::IsLiveObject(position->GetSourceLine()));
  EXPECT_EQ(29UL, position->GetSourceLine()->GetLineNumber());
  ASSERT_TRUE(CQuillet::IsLiveObject(position->GetAsmLine()));
  EXPECT_EQ(0x8124ull, position->GetAsmLine()->GetAddress());
  EXPECT_EQ(CString("i == 2"), copy->GetCondition());
  EXPECT_EQ(3UL, copy->GetTargetCount());
}

}  // namespace quillet_records_test

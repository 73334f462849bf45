// The memory block's members called through IDispatch by their ids: the
// search report, formatting unit by unit through the display-format
// control's batch call in the bank's byte order, the buffer and range
// members with their bounds, the target accesses with their command
// availability checks, and the block made by a unit.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "automation_fixture.h"
#include "helpers.h"
#include "list_requests.h"
#include "memory.h"
#include "status_words.h"
#include "tev3err.h"

namespace automation_test {
namespace {

// The ids of CMemory's members.
enum {
  kHandle = 1,
  kBank = 2,
  kThread = 3,
  kFormat = 4,
  kSetRange = 5,
  kGetSizeInBytes = 6,
  kGetStartAddr = 7,
  kSetInBuffer = 8,
  kGetFromBuffer = 9,
  kSetToTarget = 10,
  kGetFromTarget = 11,
  kFindInMemory = 12,
};
// The unit's CreateMemory member.
enum { kUnitCreateMemory = 14 };

// The three texts are compared whole, so their CR LF endings count as part of the report.
const char kEvenHex[] = "You must enter an even number of hexadecimal characters.\r\n";
const char kIllegalHex[] = "Illegal hex string.\r\n";
const char kNotFound[] = "Expression not found.\r\n";

// Builds the expected report, one line per address in the order given. The address is padded to
// eight digits, so 0x200 shows as 0x00000200. An empty list gives an empty string, not kNotFound.
std::string Found(std::vector<unsigned> addresses) {
  std::string report;
  for (unsigned address : addresses) {
    char line[80];
    std::snprintf(line, sizeof line, "Expression has been found at address 0x%08X\r\n", address);
    report += line;
  }
  return report;
}

// One row of the batch call as the control saw it.
struct FormatRow {
  // Rows are filled by position, both in the control's script and in the expected table of the
  // byte test, so the order of these fields matters to both.
  std::string format;
  unsigned long long number;
  int size;
  long type;
  unsigned long kind;
  long row_kind;
  CUnit *unit;
  long word12;
  // A null annotation is recorded as "(null)", which keeps it apart from an empty one.
  std::string annotation;
};

// Runs a CMemory over engine_memory_, a member of the fixture, with a scripted display-format
// control. Find, Format, FromBuffer and Call go through block_, so a test must set it first,
// usually with Block.
class MemoryTest : public AutomationFixture {
 protected:
  void SetUp() override {
    AutomationFixture::SetUp();
    bank_.SetBigEndian(false);
    engine_memory_.SetThread(thread_);
    // The memory is given the address of bank_. The byte-order test later changes bank_ alone and
    // relies on the block seeing that change.
    engine_memory_.SetBank(&bank_);
    // The control writes "name:hex digits of the unit" and the annotation
    // into each record's output text.
    rows_ = std::make_shared<std::vector<FormatRow>>();
    // The script captures this shared pointer by value and not the fixture, so the vector lives as
    // long as the script does.
    auto rows = rows_;
    // The two numbers are the addresses of two parallel arrays: the output records and the values
    // to format, matched by index.
    testkit::FakeDisplayFormatControl::Script(EDM_Request96, [rows](LONG_PTR first, LONG_PTR second) {
      const CPtrArray *records = reinterpret_cast<const CPtrArray *>(first);
      const CPtrArray *data = reinterpret_cast<const CPtrArray *>(second);
      // Stops at the shorter array, so arrays of unequal length are not read past their end.
      for (int i = 0; i < records->GetSize() && i < data->GetSize(); ++i) {
        CDisplayData *record = static_cast<CDisplayData *>(records->GetAt(i));
        const CDTBBaseData *value = static_cast<const CDTBBaseData *>(data->GetAt(i));
        const CDisplayFormatExternal *format =
            static_cast<const CDisplayFormatExternal *>(value->GetDisplayFormat());
        // Reads eight bytes whatever the unit's size, so the bytes above a small unit must be zero
        // for the recorded number to match. The value is in the host's order: bytes 1 2 3 4 of a
        // big-endian bank must arrive as 0x01020304.
        unsigned long long number = *static_cast<const unsigned long long *>(value->GetDataPtr());
        rows->push_back({static_cast<const char *>(format->getFormat()), number, static_cast<int>(value->GetSize()),
                         static_cast<long>(value->GetType()), value->GetSubType(), record->rowKind, record->unit,
                         record->word12, record->annotation ? record->annotation : "(null)"});
        char text[64];
        // The width is two digits per byte, which keeps leading zeros: a unit of 3 bytes with the
        // value 0x80706 prints as "hex:080706". The blank after larger units in the expected texts
        // comes from the annotation.
        std::snprintf(text, sizeof text, "%s:%0*llX%s", static_cast<const char *>(format->getFormat()),
                      static_cast<int>(value->GetSize()) * 2, number, record->annotation);
        *record->output += text;
      }
    });
  }
  void TearDown() override {
    // The block goes before the base fixture is taken down, because its last release can still
    // reach the fake engine. Tests that released it themselves have set it to null.
    if (block_) block_->Release();
    block_ = nullptr;
    AutomationFixture::TearDown();
  }

  // The block over the engine memory object, its buffer holding the bytes
  // from the start address.
  IDispatch *Block(const std::vector<unsigned char> &bytes, unsigned long long start = 0x8000) {
    // The area is asked for first, since this gives the buffer that the next line fills.
    engine_memory_.AskForArea(start, static_cast<unsigned long>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) engine_memory_.GetBuffer()[i] = bytes[i];
    // FALSE adds no reference, so block_ takes over the one the new object starts with and a
    // single Release ends it. A second Block without that Release would lose the first object.
    block_ = (new CMemory(&engine_memory_))->GetIDispatch(FALSE);
    return block_;
  }
  std::string Find(const char *pattern, long base) {
    Answer answer;
    // Copying a VARIANT copies only the pointer to its text, so these locals must outlive the
    // call.
    Variant p(pattern), b(base);
    Invoke(block_, kFindInMemory, {p.v, b.v}, answer);
    EXPECT_EQ(answer.hr, S_OK);
    return answer.result.Text();
  }
  // Expects S_OK even for bad units and ranges: the member answers those with an empty text and no
  // error.
  std::string Format(const char *name, short unit, long offset, short length) {
    Answer answer;
    Variant n(name), d("def"), u(unit), o(offset), l(length);
    Invoke(block_, kFormat, {n.v, d.v, u.v, o.v, l.v}, answer);
    EXPECT_EQ(answer.hr, S_OK);
    return answer.result.Text();
  }
  // An offset outside the block also reads as 0, so tests fill the buffer with bytes other than
  // zero to tell the two apart.
  long FromBuffer(long offset) {
    Answer answer;
    Variant o(offset), unused(short(0));
    Invoke(block_, kGetFromBuffer, {o.v, unused.v}, answer);
    EXPECT_EQ(answer.hr, S_OK);
    return answer.result.v.lVal;
  }
  // For calls where only the HRESULT matters, failures included; the result is dropped.
  HRESULT Call(DISPID id, std::vector<VARIANT> arguments = {}) {
    Answer answer;
    Invoke(block_, id, std::move(arguments), answer);
    return answer.hr;
  }
  // Counts over the control's whole log, so the expected 0 and 1 need a log that is empty when the
  // test starts.
  int Request96Calls() const {
    int calls = 0;
    for (const testkit::DisplayFormatCall &call : testkit::FakeDisplayFormatControl::Log())
      if (call.dispid == EDM_Request96) ++calls;
    return calls;
  }

  // Declared before engine_memory_, which holds its address, so it is destroyed after it.
  CDBE_MemBank bank_;
  CDBE_Memory engine_memory_;
  IDispatch *block_ = nullptr;
  std::shared_ptr<std::vector<FormatRow>> rows_;
};

TEST_F(MemoryTest, FindInMemoryReportsEveryPlaceOrWhyNot) {
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    const char *pattern;
    // Reported addresses count from this argument, not from the block's own start of 0x8000.
    long base;
    std::string report;
  };
  // In A B x A B the pattern matches at offsets 0 and 3, so base 0x200 gives 0x200 and 0x203. The
  // search moves on by one byte after a match, hence AA twice in AAA. "&hzz" has an even number of
  // characters and so fails only on its digits. With base -1, offset 1 wraps round to address 0.
  const Case cases[] = {
      {"one hex digit", {'A', 'B'}, "&h4", 0, kEvenHex},
      {"letters that are no hex digits", {'A', 'B'}, "&hzz", 0, kIllegalHex},
      {"hex digits 4142", {'A', 'B', 'x', 'A', 'B'}, "&h4142", 0x200, Found({0x200, 0x203})},
      {"the plain pattern AB", {'A', 'B', 'x', 'A', 'B'}, "AB", 0x200, Found({0x200, 0x203})},
      {"AA in AAA, overlapping", {'A', 'A', 'A'}, "AA", 0x100, Found({0x100, 0x101})},
      {"longer than the block", {'A', 'A'}, "AAA", 0x100, kNotFound},
      {"nowhere", {'A', 'A'}, "B", 0x100, kNotFound},
      {"an empty pattern: every offset to the size", {'A', 'B'}, "", 0x10, Found({0x10, 0x11, 0x12})},
      {"addresses keep their low 32 bits", {'A', 'A'}, "A", -1, Found({0xFFFFFFFF, 0x0})},
  };
  for (const Case &c : cases) {
    Block(c.bytes);
    EXPECT_EQ(Find(c.pattern, c.base), c.report) << c.what;
    block_->Release();
    // Null keeps TearDown from releasing the same block again.
    block_ = nullptr;
  }
}

TEST_F(MemoryTest, FormatReadsUnitsInTheBanksByteOrder) {
  struct Case {
    bool big_endian;
    short unit, length;
    long offset;
    std::string text;
  };
  // With unit 2, length 5 and offset 2, 5 / 2 gives two units, at offsets 2 and 4; the fifth byte
  // is dropped. Bytes 3 4 read as 0403 in little-endian order. In the last case 5 + 3 equals the
  // size 8, which is still inside.
  const Case cases[] = {
      {false, 4, 8, 0, "hex:04030201 hex:08070605 "},
      {true, 4, 8, 0, "hex:01020304 hex:05060708 "},
      {false, 2, 5, 2, "hex:0403 hex:0605 "},  // two whole units of length 5
      {true, 8, 8, 0, "hex:0102030405060708 "},
      {false, 3, 3, 5, "hex:080706 "},  // the last unit ends at the block's end
  };
  for (const Case &c : cases) {
    bank_.SetBigEndian(c.big_endian);
    Block({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Format("hex", c.unit, c.offset, c.length), c.text) << c.unit << " " << c.offset << " " << c.length;
    block_->Release();
    block_ = nullptr;
  }
}

TEST_F(MemoryTest, FormatOfBytesAddsTheirTextRowsAfterTheValues) {
  Block({'A', 'B', 'C'});
  // Offset 1 and length 2 pick B (0x42) and C (0x43). Units of one byte have an empty annotation,
  // so no blanks separate the values.
  EXPECT_EQ(Format("hex", 1, 1, 2), "hex:42hex:43ASCII:42ASCII:43");
  // The loop below indexes four rows, so a shorter list must stop the test here.
  ASSERT_EQ(rows_->size(), 4u);
  const FormatRow expected[] = {
      {"hex", 0x42, 1, 4, 6, 8, unit_, 0, ""},
      {"hex", 0x43, 1, 4, 6, 8, unit_, 0, ""},
      {"ASCII", 0x42, 1, 8, 0, 8, unit_, 0, ""},
      {"ASCII", 0x43, 1, 8, 0, 8, unit_, 0, ""},
  };
  for (size_t i = 0; i < 4; ++i) {
    const FormatRow &row = (*rows_)[i];
    EXPECT_EQ(row.format, expected[i].format) << i;
    EXPECT_EQ(row.number, expected[i].number) << i;
    EXPECT_EQ(row.size, expected[i].size) << i;
    EXPECT_EQ(row.type, expected[i].type) << i;
    EXPECT_EQ(row.kind, expected[i].kind) << i;
    EXPECT_EQ(row.row_kind, expected[i].row_kind) << i;
    EXPECT_EQ(row.unit, expected[i].unit) << i;
    EXPECT_EQ(row.word12, expected[i].word12) << i;
    EXPECT_EQ(row.annotation, expected[i].annotation) << i;
  }
  EXPECT_EQ(Request96Calls(), 1);
}

TEST_F(MemoryTest, FormatOutsideTheBlockOrWithABadUnitAnswersEmptyWithoutACall) {
  struct Case {
    const char *what;
    short unit;
    long offset;
    short length;
  };
  // Each case breaks one bound of a block of 8 bytes: offset 6 with length 4 would end at 10, and
  // 9 is one above the largest unit size that the byte-order test formats.
  const Case cases[] = {
      {"length below the unit size", 4, 0, 3}, {"unit size 0", 0, 0, 8},      {"unit size 9", 9, 0, 9},
      {"negative unit size", -1, 0, 8},        {"past the end", 4, 6, 4},     {"offset at the size", 1, 8, 1},
      {"negative offset", 1, -1, 2},           {"negative length", 1, 0, -2},
  };
  Block({1, 2, 3, 4, 5, 6, 7, 8});
  for (const Case &c : cases) EXPECT_EQ(Format("hex", c.unit, c.offset, c.length), "") << c.what;
  // Shows that the empty text comes from the block's own check and not from the control.
  EXPECT_EQ(Request96Calls(), 0);
}

TEST_F(MemoryTest, BufferAndRangeMembersStayInsideTheBlock) {
  Block({1, 2, 3, 4});
  // Only the low byte of the value is stored: 0x1FF reads back as 0xFF, which is 255 and not -1.
  Variant offset(2L), value(0x1FFL), unused(short(0));
  EXPECT_EQ(Call(kSetInBuffer, {offset.v, value.v, unused.v}), S_OK);
  EXPECT_EQ(FromBuffer(2), 255);
  // Offsets outside the block: nothing written, nothing read.
  for (long outside : {4L, -1L, 0x7FFFFFFFL}) {
    // 0x7FFFFFFF is the offset at which adding even 1 would overflow a signed 32-bit sum.
    Variant at(outside), other(0x55L);
    EXPECT_EQ(Call(kSetInBuffer, {at.v, other.v, unused.v}), S_OK);
    EXPECT_EQ(FromBuffer(outside), 0) << outside;
  }
  // The neighbours of offsets -1 and 4 still hold their first values, so no write slipped to the
  // block's edges.
  EXPECT_EQ(FromBuffer(0), 1);
  EXPECT_EQ(FromBuffer(3), 4);
  // SetRange: a size from 1 to 0x1000000 takes the range, others change
  // nothing and the client is told.
  for (long refused : {0L, -4L, 0x1000001L}) {
    Variant start("4096"), size(refused);
    EXPECT_EQ(Call(kSetRange, {start.v, size.v}), DISP_E_EXCEPTION) << refused;
    EXPECT_EQ(CTEVError::LastAutoErrorCode(), static_cast<unsigned long>(AUTO_BadRange)) << refused;
  }
  // The start address is answered as decimal text, here "32768". Together with the byte check
  // after it, this shows that a refused SetRange left both range and buffer alone.
  EXPECT_EQ(TextOf(block_, kGetStartAddr), std::to_string(0x8000));
  EXPECT_EQ(FromBuffer(3), 4);
  Variant start("4096"), size(16L);
  EXPECT_EQ(Call(kSetRange, {start.v, size.v}), S_OK);
  EXPECT_EQ(TextOf(block_, kGetStartAddr), "4096");
  Answer bytes;
  Invoke(block_, kGetSizeInBytes, {}, bytes);
  EXPECT_EQ(bytes.result.v.lVal, 16);
  EXPECT_EQ(engine_memory_.GetMemOptions(), DBE_MEM_Write);
  EXPECT_TRUE(EngineCalls(kGetData).empty() && EngineCalls(kSetData).empty()) << "no engine call";
}

TEST_F(MemoryTest, TargetAccessesAskTheCommandAvailabilityFirst) {
  struct Case {
    DISPID member;
    int action;
    long engine_method;
  };
  const Case cases[] = {{kGetFromTarget, GUI_ReadMemory, kGetData}, {kSetToTarget, GUI_WriteMemory, kSetData}};
  Block({1, 2});
  for (const Case &c : cases) {
    // Cleared for each case, because the check below expects exactly one question about
    // availability.
    command_state().calls.clear();
    command_state().answer = 0;
    EXPECT_EQ(Call(c.member), DISP_E_EXCEPTION);
    EXPECT_EQ(CTEVError::LastAutoErrorCode(), static_cast<unsigned long>(AUTO_ActionRefused));
    // The engine's log is not cleared between the cases. The two use different engine methods, so
    // the second also starts from none.
    EXPECT_TRUE(EngineCalls(c.engine_method).empty());
    ASSERT_EQ(command_state().calls.size(), 1u);
    EXPECT_EQ(command_state().calls[0].action, c.action);
    EXPECT_EQ(command_state().calls[0].object, unit_);
    command_state().answer = 1;
    // Set to read first, so that the check after the loop shows the last access, kSetToTarget,
    // switching it to write.
    engine_memory_.SetMemOptions(DBE_MEM_Read);
    EXPECT_EQ(Call(c.member), S_OK);
    ASSERT_EQ(EngineCalls(c.engine_method).size(), 1u);
    EXPECT_EQ(EngineCalls(c.engine_method)[0].first, engine_memory_.Handle());
  }
  EXPECT_EQ(engine_memory_.GetMemOptions(), DBE_MEM_Write);
}

TEST_F(MemoryTest, ABlockWithoutMemoryReportsWrongObject) {
  // Default construction leaves the block without engine memory. The members called below must
  // then fail with an error code of their own.
  block_ = (new CMemory)->GetIDispatch(FALSE);
  Variant p("A"), b(0L);
  const struct {
    DISPID id;
    std::vector<VARIANT> arguments;
  } calls[] = {{kHandle, {}},        {kGetSizeInBytes, {}},
               {kGetStartAddr, {}},  {kFindInMemory, {p.v, b.v}},
               {kGetFromTarget, {}}, {kBank, {}}};
  for (const auto &call : calls) {
    Answer answer;
    Invoke(block_, call.id, call.arguments, answer);
    EXPECT_EQ(answer.hr, DISP_E_EXCEPTION) << call.id;
    EXPECT_EQ(CTEVError::LastAutoErrorCode(), static_cast<unsigned long>(AUTO_WrongObject)) << call.id;
  }
}

TEST_F(MemoryTest, AUnitHandsOutTheBlockOverTheEngineMemoryItMade) {
  // Lives on the test's stack, so giving it back is seen as a deletion recorded by the fake
  // engine, counted by Deletions.
  CDBE_Memory made;
  made.SetThread(thread_);
  made.SetBank(&bank_);
  made.AskForArea(0x4000, 4);
  testkit::EngineScript create;
  create.fill = testkit::FakeEngineControl::PutSingle(2, &made);
  // Must be in place before CreateMemory is called, as the unit takes the engine memory from this
  // scripted answer.
  testkit::FakeEngineControl::Script(kCreateItem, create);
  Answer answer;
  Variant address("0x4000"), size(4L);
  Invoke(unit_->GetIDispatch(FALSE), kUnitCreateMemory, {address.v, size.v}, answer);
  ASSERT_EQ(answer.hr, S_OK);
  ASSERT_EQ(answer.result.v.vt, VT_DISPATCH);
  // Borrowed: the reference belongs to the answer's variant and is given back by the VariantClear
  // below, so it is not released here.
  IDispatch *block = answer.result.v.pdispVal;
  ASSERT_NE(block, nullptr);
  Answer handle;
  Invoke(block, kHandle, {}, handle);
  EXPECT_EQ(static_cast<unsigned long>(handle.result.v.lVal), made.Handle());
  Answer thread;
  Invoke(block, kThread, {}, thread);
  ASSERT_EQ(thread.result.v.vt, VT_DISPATCH);
  // Compares the objects behind the interfaces: the thread answered is the very unit that made the
  // block.
  EXPECT_EQ(CCmdTarget::FromIDispatch(thread.result.v.pdispVal), unit_);
  EXPECT_EQ(made.GetGUIHandle(), CCmdTarget::FromIDispatch(block));
  EXPECT_EQ(Deletions(&made), 0);
  // Drops the only reference the client holds. The pointer in block must not be used after this.
  VariantClear(&answer.result.v);
  EXPECT_EQ(Deletions(&made), 1) << "the client's last release gives the engine memory back";
  EXPECT_EQ(made.GetGUIHandle(), nullptr);
}

}  // namespace
}  // namespace automation_test

// The line objects handed out to automation clients: the unit's and the
// image's disassembly lines, a source file's lines and a position's two
// lines, called through IDispatch by their ids over the views' line maker;
// without a maker the members report that no collection could be made and
// give the engine lines back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch_call.h"
#include "line_objects.h"
#include "position.h"
#include "tev3err.h"
#include "views_fixture.h"

namespace views_line_automation_test {

using views_test::ViewsFixture;

using testkit::FreeExcepInfo;
using testkit::I2Variant;
using testkit::I4Variant;
using testkit::InvokeById;

// Member ids: the collection, the two line classes, the members that hand
// lines out.
enum { kCount = 1, kItem = 2 };
enum { kHandle = 1, kText = 2, kFormatAddress = 3, kLineNumber = 3 };
enum { kUnitAsmLines = 25, kImageAsmLines = 13, kFileLines = 6, kPositionAsmLine = 2, kPositionSourceLine = 5 };

// One call by id; the result variant is the caller's to clear.
HRESULT Call(IDispatch *object, DISPID id, std::vector<VARIANT> arguments, VARIANT &result) {
  EXCEPINFO excep{};
  HRESULT hr = InvokeById(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments, &result, &excep);
  FreeExcepInfo(excep);
  return hr;
}

// The object a member answers (null for the empty object), with the
// reference the client got; a member that reports a failure raises it as
// an exception.
IDispatch *ObjectOf(IDispatch *object, DISPID id, std::vector<VARIANT> arguments = {}, HRESULT expected = S_OK) {
  VARIANT result;
  EXPECT_EQ(expected, Call(object, id, arguments, result));
  return result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
}

long NumberOf(IDispatch *object, DISPID id, std::vector<VARIANT> arguments = {}) {
  VARIANT result;
  EXPECT_EQ(S_OK, Call(object, id, arguments, result));
  VariantChangeType(&result, &result, 0, VT_I4);
  long value = result.vt == VT_I4 ? result.lVal : -1;
  VariantClear(&result);
  return value;
}

std::string TextOf(IDispatch *object, DISPID id) {
  VARIANT result;
  EXPECT_EQ(S_OK, Call(object, id, {}, result));
  std::string text = result.vt == VT_BSTR && result.bstrVal
                         ? static_cast<const char *>(CString(static_cast<LPCWSTR>(result.bstrVal)))
                         : "?";
  VariantClear(&result);
  return text;
}

// The rows of a collection of lines: the address text of an assembly line
// or the number of a source line, a blank and the line text.
std::vector<std::string> Rows(IDispatch *collection, bool assembly) {
  std::vector<std::string> rows;
  long count = NumberOf(collection, kCount);
  for (long i = 0; i < count; ++i) {
    IDispatch *line = ObjectOf(collection, kItem, {I4Variant(i)});
    if (!line) return rows;
    std::string first = assembly ? TextOf(line, kFormatAddress) : std::to_string(NumberOf(line, kLineNumber));
    rows.push_back(first + " " + TextOf(line, kText));
    line->Release();
  }
  return rows;
}

class LineObjectsAutomationTest : public ViewsFixture {
 protected:
  void SetUp() override {
    ViewsFixture::SetUp();
    InstallLineObjects();
    CTEVError(0).ProcessAutoErrorCode();
  }
  void TearDown() override {
    SetLineObjects(nullptr);
    ViewsFixture::TearDown();
  }
  static unsigned long Reported() { return CTEVError::LastAutoErrorCode(); }

  // The engine lines the source made that are not given back.
  size_t LinesHeld() const { return lines_.LinesHeld(); }
};

// Which member is asked, how, and what the lines hold.
struct LinesCase {
  const char *what;
  int member;  // 0 unit, 1 image, 2 file
  short mode;
  std::vector<std::string> rows;
  unsigned long long first, last;  // the range asked for
  unsigned long option;            // the request's mode word
};
const LinesCase kLines[] = {
    // The unit's processor has no image: by processor, mode word + 0x10.
    {"unit mode 0", 0, 0, {"0x00008000 op_8000 [r0]", "0x00008004 op_8004 [r4]"}, 0x8000, 0x8007, 0x1010},
    {"image mode 1", 1, 1, {"0x00008000 op_8000 [r0]", "0x00008004 op_8004 [r4]"}, 0x8000, 0x8007, 0x2008},
    // Lines(1, 10) of a file of five lines asks for 1 to 6; the file
    // answers its rows 1 to 4 (0-based).
    {"file", 2, 0, {"1 line 2", "2 line 3", "3 line 4", "4 line 5"}, 1, 6, 0x2},
};

TEST_F(LineObjectsAutomationTest, TheMembersHandOutOneLineObjectPerEngineLineAndTheCollectionGivesThemBack) {
  for (const LinesCase &c : kLines) {
    SCOPED_TRACE(c.what);
    lines_.requests.clear();
    CProcessor *processor = AddProcessor(c.what);
    CUnit *unit = OwnUnit(processor);
    CImage image(EngineImage("a.axf", c.member == 1 ? processor->GetEngineProcessor() : nullptr));
    CTEV3File *file = SourceFile("main.c", 5);
    IDispatch *collection = nullptr;
    VARIANT address;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = CString("0x8000").AllocSysString();
    if (c.member == 0)
      collection = ObjectOf(unit->GetIDispatch(FALSE), kUnitAsmLines, {address, I4Variant(8), I2Variant(c.mode)});
    if (c.member == 1)
      collection = ObjectOf(image.GetIDispatch(FALSE), kImageAsmLines, {address, I4Variant(8), I2Variant(c.mode)});
    if (c.member == 2) collection = ObjectOf(file->GetIDispatch(FALSE), kFileLines, {I4Variant(1), I4Variant(10)});
    VariantClear(&address);
    ASSERT_NE(nullptr, collection);
    EXPECT_EQ(0u, Reported());
    ASSERT_EQ(1u, lines_.requests.size());
    EXPECT_EQ(c.option, lines_.requests[0].option);
    EXPECT_EQ(c.first, lines_.requests[0].first);
    EXPECT_EQ(c.last, lines_.requests[0].last);
    EXPECT_EQ(c.rows, Rows(collection, c.member != 2));
    EXPECT_EQ(c.rows.size(), LinesHeld());
    // A line held past the collection stays usable and gives its engine
    // line back at its own end.
    IDispatch *kept = ObjectOf(collection, kItem, {I4Variant(0)});
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(S_OK, Call(kept, kHandle, {}, address));
    CQuillet *engine_line = CQuillet::FromHandle(static_cast<unsigned long>(address.lVal));
    ASSERT_NE(nullptr, engine_line);
    collection->Release();
    EXPECT_EQ(1u, LinesHeld());
    EXPECT_EQ(c.rows[0].substr(c.rows[0].find(' ') + 1), TextOf(kept, kText));
    kept->Release();
    EXPECT_EQ(0u, LinesHeld());
    EXPECT_EQ(1, lines_.Deletions(engine_line));
  }
}

TEST_F(LineObjectsAutomationTest, WithoutALineMakerOrWhenTheEngineRefusesThereIsNoCollection) {
  CProcessor *processor = AddProcessor("core");
  CUnit *unit = OwnUnit(processor);
  CImage image(EngineImage("a.axf", processor->GetEngineProcessor()));
  CTEV3File *file = SourceFile("main.c", 5);
  struct Case {
    const char *what;
    bool maker;
    unsigned long refuse;
    unsigned long reported;
  };
  // Without a line maker no collection is made (1102); a request the engine
  // refuses reports the router's status, from the unit, the image and the file.
  const Case cases[] = {{"no maker", false, 0, 1102}, {"refused", true, 0x102, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.maker)
      InstallLineObjects();
    else
      SetLineObjects(nullptr);
    lines_.refuse_status = c.refuse;
    for (int member = 0; member < 3; ++member) {
      SCOPED_TRACE(member);
      CTEVError(0).ProcessAutoErrorCode();
      VARIANT address;
      VariantInit(&address);
      address.vt = VT_BSTR;
      address.bstrVal = CString("0x8000").AllocSysString();
      IDispatch *collection = nullptr;
      const HRESULT raised = DISP_E_EXCEPTION;
      if (member == 0)
        collection =
            ObjectOf(unit->GetIDispatch(FALSE), kUnitAsmLines, {address, I4Variant(8), I2Variant(0)}, raised);
      if (member == 1)
        collection =
            ObjectOf(image.GetIDispatch(FALSE), kImageAsmLines, {address, I4Variant(8), I2Variant(0)}, raised);
      if (member == 2)
        collection = ObjectOf(file->GetIDispatch(FALSE), kFileLines, {I4Variant(1), I4Variant(10)}, raised);
      VariantClear(&address);
      EXPECT_EQ(nullptr, collection);
      unsigned long expected = c.reported ? c.reported : c.refuse;
      EXPECT_EQ(expected, Reported());
      // Every engine line read was given back.
      EXPECT_EQ(0u, LinesHeld());
    }
  }
}

TEST_F(LineObjectsAutomationTest, APositionHandsOutLinesThatBorrowItsEngineLines) {
  CDBE_Position *position = Own(new CDBE_Position);
  CDBE_AsmLine *asm_line = new CDBE_AsmLine(0x8010, 4);
  asm_line->SetLine("mov r0, r1");
  CDBE_SourceLine *source_line = new CDBE_SourceLine(41, "x = y;");
  position->SetAsmLine(asm_line);
  position->SetSourceLine(source_line);
  CPosition *wrapper = new CPosition(position);
  IDispatch *object = wrapper->GetIDispatch(FALSE);

  IDispatch *assembly = ObjectOf(object, kPositionAsmLine);
  IDispatch *source = ObjectOf(object, kPositionSourceLine);
  ASSERT_NE(nullptr, assembly);
  ASSERT_NE(nullptr, source);
  EXPECT_EQ(static_cast<long>(asm_line->Handle()), NumberOf(assembly, kHandle));
  EXPECT_EQ("mov r0, r1", TextOf(assembly, kText));
  EXPECT_EQ("0x00008010", TextOf(assembly, kFormatAddress));
  EXPECT_EQ(static_cast<long>(source_line->Handle()), NumberOf(source, kHandle));
  EXPECT_EQ("x = y;", TextOf(source, kText));
  EXPECT_EQ(41, NumberOf(source, kLineNumber));
  // Another call makes another object over the same engine line.
  IDispatch *again = ObjectOf(object, kPositionAsmLine);
  ASSERT_NE(nullptr, again);
  EXPECT_NE(assembly, again);
  again->Release();
  EXPECT_EQ(0, lines_.Deletions(asm_line));

  // The engine lines go with their position: the line objects held answer
  // as lines without engine line and give nothing back.
  position->SetAsmLine(nullptr);
  position->SetSourceLine(nullptr);
  delete asm_line;
  delete source_line;
  EXPECT_EQ(0, NumberOf(assembly, kHandle));
  EXPECT_EQ("", TextOf(assembly, kText));
  EXPECT_EQ("", TextOf(assembly, kFormatAddress));
  EXPECT_EQ(0, NumberOf(source, kHandle));
  EXPECT_EQ(0, NumberOf(source, kLineNumber));
  assembly->Release();
  source->Release();
  EXPECT_EQ(0u, lines_.CallsOf("DeleteItem").size());

  // Without lines there is nothing; without a maker, 1102.
  EXPECT_EQ(nullptr, ObjectOf(object, kPositionAsmLine));
  EXPECT_EQ(0u, Reported());
  CDBE_AsmLine *other = Own(new CDBE_AsmLine(0x8020, 4));
  position->SetAsmLine(other);
  SetLineObjects(nullptr);
  EXPECT_EQ(nullptr, ObjectOf(object, kPositionAsmLine, {}, DISP_E_EXCEPTION));
  EXPECT_EQ(1102u, Reported());
  position->SetAsmLine(nullptr);
  object->Release();
}

}  // namespace views_line_automation_test

// The Memory view control through the test host: a range, a locate event or
// the address box shows a page read through the router, in bytes, halfwords
// or words of the bank's byte order, formatted by the display-format control
// when one is handed in; the pages move inside the address space; a unit
// edited in place, also through the list's own windows, is written back to
// the target; failures and bad records are answered, never crashed on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "list_requests.h"
#include "memory_control.h"
#include "quillet.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "test_doubles.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace memory_control_test {
namespace {

// The fake display-format control is registered here because FormatHost later creates it by its
// class id.
views_testing::ViewTestProgram the_program("ViewsMemoryTests", [] {
  InitialiseQuilletDLL();
  InitialiseHelpersDLL();
  testkit::FakeDisplayFormatControl::Register();
});

// The target's memory in the tests: the byte at an address is its low byte.
uint8_t ByteAt(uint64_t address) { return static_cast<uint8_t>(address & 0xFF); }

// What the router was asked: reads (start, size, thread) and writes (start,
// bytes, thread).
struct MemoryCall {
  // REQ_ReadValue or REQ_WriteValue, which CallsOf filters on; the bytes stay empty for a read.
  long code;
  uint64_t start;
  unsigned long size;
  CDBE_Thread *thread;
  std::vector<uint8_t> bytes;
};

// The display-format control's window, handed in at 0x24.
class FormatHost : public CWnd {
 public:
  // Style 0 and an empty rectangle keep the window invisible and without any room of its own; the
  // tests need just the control behind it.
  BOOL Make(CWnd *parent) {
    static const RECT empty = {0, 0, 0, 0};
    return CreateControl(FAKE_DISPLAY_FORMAT_CLSID, nullptr, 0, empty, parent, 4300);
  }
};

// The fixture plays the target. The control under test sends its router requests to the host, the
// host hands them to Answer, and Answer records them and replies from the scripted statuses and
// values below. A test sets those members first, drives the view, then compares the records with
// what the view shows.
class MemoryControl : public ::testing::Test {
 protected:
  // The bank and the processor are tied to the thread before any test hands that thread to the
  // view as its engine object. The fake control's state is static and shared by the tests, so it
  // is reset here. Answer is connected once the control exists.
  void SetUp() override {
    processor_.AddMemBank(&bank_);
    thread_.SetParent(&processor_);
    testkit::FakeDisplayFormatControl::Reset();
    ASSERT_TRUE(host_.Make(view_clsid::kMemory, 640, 400));
    view_ = host_.ControlAs<CMemoryView>();
    ASSERT_NE(view_, nullptr);
    host_.OnEvent([this](const views_testing::ViewEvent &event) { return Answer(event); });
  }
  // The control is destroyed while the fixture is still whole. The recording vectors are declared
  // after host_ and so are destructed before it; a request arriving then would have Answer write
  // into dead members.
  void TearDown() override { host_.Destroy(); }

  // Request 0 for a unit's Memory view (kind 3) over the thread.
  long Init(CQuillet *engine, CWnd *format_host = nullptr, long kind = 3) {
    // Value-initialised, so every field not set below is zero or null. The engine is cast without
    // a check, so callers must pass an object that really is a CDBE_External, as the threads here
    // are.
    tagVIEW_INIT_RECORD record{};
    record.size = static_cast<long>(sizeof record);
    record.view_number = kind;
    record.scope = 1;
    record.engine = static_cast<CDBE_External *>(engine);
    record.default_format_host = format_host;
    return host_.Send(VIEW_Init, &record);
  }

  BOOL Answer(const views_testing::ViewEvent &event) {
    // Events other than router requests are accepted without being recorded, so calls_ holds
    // memory requests alone.
    if (event.event != VIEWEVENT_RouterRequest) return TRUE;
    tagROUTER_BLOCK &block = *reinterpret_cast<tagROUTER_BLOCK *>(event.block);
    CQuillet *first = reinterpret_cast<CQuillet *>(block.first);
    switch (event.code) {
      case REQ_ReadValue: {
        CDBE_Memory *memory = dynamic_cast<CDBE_Memory *>(first);
        // Recorded before the status is looked at, so a read that is made to fail still counts as
        // asked.
        calls_.push_back({event.code, memory->GetStart(), memory->GetSize(), memory->GetThread(), {}});
        // The buffer is filled on success only; a failing read leaves it as the view passed it.
        if (read_status_ == ROUTER_Ok)
          for (unsigned long i = 0; i < memory->GetSize(); ++i)
            memory->GetBuffer()[i] = ByteAt(memory->GetStart() + i);
        block.status = read_status_;
        break;
      }
      case REQ_WriteValue: {
        CDBE_Memory *memory = dynamic_cast<CDBE_Memory *>(first);
        const uint8_t *bytes = memory->GetBuffer();
        // The bytes are copied, so a test can compare them after the request's own buffer has
        // gone. They are not kept as target memory: a later read still answers with ByteAt,
        // whatever was written.
        calls_.push_back({event.code, memory->GetStart(), memory->GetSize(), memory->GetThread(),
                          std::vector<uint8_t>(bytes, bytes + memory->GetSize())});
        block.status = write_status_;
        break;
      }
      case REQ_CopyExpression: {
        CDBE_Expression *expression = dynamic_cast<CDBE_Expression *>(first);
        evaluated_.push_back(static_cast<const char *>(expression->GetName()));
        contexts_.push_back(expression->GetContext());
        // Zero stands for an expression the engine cannot evaluate, so a test cannot script an
        // expression whose value is address 0.
        if (expression_value_) {
          // Allocated here and handed out through the block's second object. It is freed when the
          // view sends REQ_ReleaseValue, which also raises released_, so a test can see that the
          // value came back.
          CDBE_Value *value = new CDBE_Value("result");
          value->SetData(expression_value_);
          reinterpret_cast<CDBEC_Single *>(block.second)->SetValue(value);
          block.status = ROUTER_Ok;
        } else {
          block.status = 0x1A;  // a failure from the engine
        }
        break;
      }
      case REQ_ReleaseValue:
        released_++;
        delete first;
        block.status = ROUTER_Ok;
        break;
      // An unexpected request gets its own status instead of passing as a success.
      default: block.status = ROUTER_UnknownRequest;
    }
    return TRUE;
  }

  // The view's panel, the parent of its child windows.
  HWND Panel() const { return ::GetDlgItem(host_.ControlWindow(), CQorViewPanel::kPanelId); }

  // Copies, in the order the view asked, so a result stays valid when calls_ is cleared or grows.
  std::vector<MemoryCall> CallsOf(long code) const {
    std::vector<MemoryCall> found;
    for (const MemoryCall &call : calls_)
      if (call.code == code) found.push_back(call);
    return found;
  }
  // Without a read the result is all ones, which lies past the 32-bit address space and so equals
  // no start a test expects. The start has to be checked because ByteAt repeats every 0x100 bytes:
  // the pages at 0x8000 and 0x8100 hold the same data.
  uint64_t LastReadStart() const {
    std::vector<MemoryCall> reads = CallsOf(REQ_ReadValue);
    return reads.empty() ? ~0ull : reads.back().start;
  }

  // The engine objects are declared before the host, so they are destructed after it and outlive
  // the view that points to them.
  CDBE_Processor processor_{"core"};
  CDBE_MemBank bank_;
  CDBE_Thread thread_{"core thread"};
  views_testing::ViewTestHost host_;
  CMemoryView *view_ = nullptr;
  std::vector<MemoryCall> calls_;
  std::vector<std::string> evaluated_;
  std::vector<CDBE_Context *> contexts_;
  // The result of the next expressions; 0 makes them fail.
  unsigned long long expression_value_ = 0;
  int released_ = 0;
  // The statuses Answer puts in the block for reads and writes; a test changes one to make that
  // kind of request fail.
  long read_status_ = ROUTER_Ok;
  long write_status_ = ROUTER_Ok;
};

// The end is inclusive: a start of 0x8003 and a length of 0x40 give 0x8042. The length must be at
// least 1.
tagVIEW_MEMORY_RANGE_RECORD Range(unsigned long start, unsigned long length) {
  return tagVIEW_MEMORY_RANGE_RECORD{24, 0, start, 0, start + length - 1, 0};
}

// The view's window of a class (and a text, when one is given), at any depth.
HWND ChildOf(HWND parent, const char *class_name, const char *text = nullptr) {
  // Depth first: a child is compared before its own children are searched, and those before its
  // next sibling, so the first match in that order is returned. A parent without children gives
  // null, which ends the recursion.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "", shown[64] = "";
    GetClassNameA(child, name, sizeof name);
    GetWindowTextA(child, shown, sizeof shown);
    // The class name is compared without regard to case, the text exactly.
    if (lstrcmpiA(name, class_name) == 0 && (!text || std::strcmp(shown, text) == 0)) return child;
    if (HWND found = ChildOf(child, class_name, text)) return found;
  }
  return nullptr;
}

TEST_F(MemoryControl, TheControlsStandInOneRowWhileTheyFitAndWrapWhenTheViewIsNarrow) {
  HWND control = host_.ControlWindow();
  // The Edit is looked up while no cell is being edited, so the in-place editor cannot be taken
  // for the address box.
  HWND address = ChildOf(control, "Edit"), next = ChildOf(control, "Button", "Next");
  ASSERT_TRUE(address && next);
  struct Case {
    int width;
    bool one_row;
  };
  const Case cases[] = {{640, true}, {360, true}, {120, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    ::MoveWindow(control, 0, 0, c.width, 400, TRUE);
    // MoveWindow has sent the size message by the time it returns, so the rectangles show the new
    // layout. All are in screen coordinates and can be compared directly.
    RECT view, address_place, next_place;
    GetWindowRect(control, &view);
    GetWindowRect(address, &address_place);
    GetWindowRect(next, &next_place);
    // Equal tops mean one row; at a width of 120 the Next button must have moved to another row.
    EXPECT_EQ(next_place.top == address_place.top, c.one_row);
    // Every control stays inside the view.
    EXPECT_LE(next_place.right, view.right);
    EXPECT_LE(address_place.right, view.right);
  }
}

TEST_F(MemoryControl, ARangeShowsAPageOfWordsAndTheirCharactersReadFromTheUnit) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  EXPECT_TRUE(calls_.empty()) << "nothing is read before an address is known";
  // The start is off a row boundary on purpose: the page must begin at 0x8000 while the address
  // box keeps 0x8003.
  tagVIEW_MEMORY_RANGE_RECORD range = Range(0x8003, 0x40);
  EXPECT_EQ(host_.Send(SITE_MemoryRange, &range), VIEWCTL_Ok);
  ASSERT_EQ(CallsOf(REQ_ReadValue).size(), 1u);
  MemoryCall read = CallsOf(REQ_ReadValue)[0];
  EXPECT_EQ(read.start, 0x8000u) << "the page starts at the row of the range's start";
  // The page size of 16 rows of 16 bytes is read, not the 0x40 bytes of the range.
  EXPECT_EQ(read.size, 0x100u);
  EXPECT_EQ(read.thread, &thread_);
  ASSERT_EQ(view_->Rows().size(), 16u);
  EXPECT_EQ(view_->Rows()[1].address, 0x8010u);
  // The bytes 00 01 02 03 as one little-endian word. Column 3 starts at 0x800C and holds 0C to 0F.
  EXPECT_EQ(view_->UnitText(0, 0), "03020100");
  EXPECT_EQ(view_->UnitText(0, 3), "0F0E0D0C");
  // Row 2 holds the bytes 0x20 to 0x2F, all printable, while row 0 holds 0x00 to 0x0F, which all
  // show as dots.
  EXPECT_EQ(view_->Rows()[2].characters, " !\"#$%&'()*+,-./");
  EXPECT_EQ(view_->Rows()[0].characters, "................");
  EXPECT_EQ(testkit::item_text(Panel(), CMemoryView::kAddressId), "0x00008003");
}

TEST_F(MemoryControl, UnitsFollowTheChosenSizeAndTheBanksByteOrder) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  tagVIEW_MEMORY_RANGE_RECORD range = Range(0x8000, 0x10);
  host_.Send(SITE_MemoryRange, &range);
  const struct {
    unsigned size;
    bool big_endian;
    size_t columns;
    const char *first, *second;
  } cases[] = {
      {1, false, 16, "00", "01"},   {2, false, 8, "0100", "0302"},        {4, false, 4, "03020100", "07060504"},
      {2, true, 8, "0001", "0203"}, {4, true, 4, "00010203", "04050607"},
  };
  for (const auto &c : cases) {
    bank_.SetBigEndian(c.big_endian);
    ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);  // the bank's order is read at the start
    view_->ShowAddress(0x8000);
    // Another size is chosen first, so the call after it is a real change whatever size the view
    // had before.
    view_->SetUnitSize(c.size == 4 ? 1 : 4);
    view_->SetUnitSize(c.size);
    ASSERT_FALSE(view_->Rows().empty());
    // A row stays 16 bytes long, so the number of columns is 16 divided by the unit size.
    EXPECT_EQ(view_->Rows()[0].units.size(), c.columns) << c.size;
    EXPECT_EQ(view_->UnitText(0, 0), c.first) << c.size << " " << c.big_endian;
    EXPECT_EQ(view_->UnitText(0, 1), c.second) << c.size << " " << c.big_endian;
  }
}

TEST_F(MemoryControl, PagesMoveInsideTheAddressSpace) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  view_->ShowAddress(0x8000);
  view_->NextPage();
  EXPECT_EQ(LastReadStart(), 0x8100u);
  view_->PreviousPage();
  // The first step returns from 0x8100 to 0x8000, the second reaches 0x7F00.
  view_->PreviousPage();
  EXPECT_EQ(LastReadStart(), 0x7F00u);
  view_->ShowAddress(0x40);
  // Less than a page lies below 0x40, so the move stops at 0.
  view_->PreviousPage();
  EXPECT_EQ(LastReadStart(), 0u);
  view_->ShowAddress(0xFFFFFFF0);
  EXPECT_EQ(LastReadStart(), 0xFFFFFF00u) << "a whole page before the end";
  view_->NextPage();
  // The next page would start at 0x100000000, past the last byte, so the view stays on the last
  // whole page.
  EXPECT_EQ(LastReadStart(), 0xFFFFFF00u);
  EXPECT_EQ(CallsOf(REQ_ReadValue).back().size, 0x100u);
}

TEST_F(MemoryControl, AUnitEditedIsWrittenToTheTargetAndThePageReadAgain) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  view_->ShowAddress(0x8000);
  // Drops the read made by ShowAddress, leaving what the edit itself asks.
  calls_.clear();
  EXPECT_TRUE(view_->EditUnit(0, 1, "DEADBEEF"));
  ASSERT_EQ(CallsOf(REQ_WriteValue).size(), 1u);
  MemoryCall write = CallsOf(REQ_WriteValue)[0];
  EXPECT_EQ(write.start, 0x8004u);
  // Column 1 of words starts 4 bytes into the row, and the little-endian bank stores the lowest
  // byte, EF, first.
  EXPECT_EQ(write.bytes, (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
  EXPECT_EQ(write.thread, &thread_);
  EXPECT_EQ(calls_.back().code, REQ_ReadValue) << "the page is read again after the write";

  view_->SetUnitSize(1);
  calls_.clear();
  EXPECT_TRUE(view_->EditUnit(1, 2, "7f"));
  ASSERT_EQ(CallsOf(REQ_WriteValue).size(), 1u);
  // Row 1 adds 0x10 and byte column 2 adds 2 to the page's 0x8000.
  EXPECT_EQ(CallsOf(REQ_WriteValue)[0].start, 0x8012u);
  EXPECT_EQ(CallsOf(REQ_WriteValue)[0].bytes, std::vector<uint8_t>{0x7F});

  // Texts that are no byte write nothing; a refused write is said.
  calls_.clear();
  // The three calls fail for different reasons: 0x123 does not fit a byte, "xyz" is not
  // hexadecimal, and the page has no row 99.
  EXPECT_FALSE(view_->EditUnit(0, 0, "123"));
  EXPECT_FALSE(view_->EditUnit(0, 0, "xyz"));
  EXPECT_FALSE(view_->EditUnit(99, 0, "1"));
  EXPECT_TRUE(CallsOf(REQ_WriteValue).empty());
  write_status_ = 0x1A;
  // The text is a valid byte this time, so the refusal comes from the target's status alone.
  EXPECT_FALSE(view_->EditUnit(0, 0, "11"));
  EXPECT_EQ(view_->StatusText(), "The memory at 0x00008000 could not be written.");
}

TEST_F(MemoryControl, TheAddressBoxTakesNumbersAndExpressionsTheEngineEvaluates) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  EXPECT_TRUE(view_->ShowAddressText("0x9010"));
  EXPECT_EQ(LastReadStart(), 0x9010u);
  EXPECT_TRUE(evaluated_.empty()) << "a number needs no engine";

  expression_value_ = 0x9040;
  EXPECT_TRUE(view_->ShowAddressText("&counter"));
  EXPECT_EQ(evaluated_, std::vector<std::string>{"&counter"});
  // The expression is evaluated in the context of the thread handed in at Init.
  EXPECT_EQ(contexts_, std::vector<CDBE_Context *>{&thread_});
  EXPECT_EQ(LastReadStart(), 0x9040u);
  EXPECT_EQ(released_, 1) << "the engine's value is handed back";

  expression_value_ = 0;
  // The count is taken before the failing text, to show that the page in view is left alone and
  // nothing is read for it.
  size_t reads = CallsOf(REQ_ReadValue).size();
  EXPECT_FALSE(view_->ShowAddressText("nosuch"));
  EXPECT_EQ(CallsOf(REQ_ReadValue).size(), reads);
  EXPECT_EQ(view_->StatusText(), "\"nosuch\" is no address.");
}

TEST_F(MemoryControl, MemoryLocateShowsTheBlocksAddressOrTheLocatedPosition) {
  ASSERT_EQ(Init(&thread_, nullptr, 11), VIEWCTL_Ok);
  tagSITE_LOCATE_BLOCK block = {};
  block.unit = &thread_;
  // In this block the position is the address itself in a pointer's clothing; it points to no
  // object and must not be dereferenced.
  block.position = reinterpret_cast<CQuillet *>(static_cast<std::uintptr_t>(0x8100));
  EXPECT_EQ(host_.Send(SITE_MemoryLocate, &block), VIEWCTL_Ok);
  EXPECT_EQ(LastReadStart(), 0x8100u);

  CDBE_LowLevel symbol("fill", 0x8240);
  tagSITE_MEMORY_LOCATE_RECORD record = {};
  record.size = static_cast<long>(sizeof record);
  record.unit = &thread_;
  // Here the position is a real object, and the address must come from the symbol, 0x8240, not
  // from the pointer.
  record.position = &symbol;
  EXPECT_EQ(host_.Send(SITE_MemoryLocate, &record), VIEWCTL_Ok);
  EXPECT_EQ(LastReadStart(), 0x8240u);
}

TEST_F(MemoryControl, StopsAndWritesReadThePageAgain) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  EXPECT_EQ(host_.Send(SITE_ExecutionState, &thread_), VIEWCTL_Ok);
  // Before an address is known there is nothing to refresh, so the stop is answered without a
  // read.
  EXPECT_TRUE(calls_.empty()) << "no page yet";
  view_->ShowAddress(0x8000);
  for (long code : {SITE_ExecutionState, SITE_Update}) {
    // Cleared in each round, so the start found below belongs to the event just sent; with no read
    // it would be all ones.
    calls_.clear();
    EXPECT_EQ(host_.Send(code, &thread_), VIEWCTL_Ok);
    EXPECT_EQ(LastReadStart(), 0x8000u) << code;
  }
  EXPECT_EQ(host_.Send(SITE_BreakPointSet, nullptr), VIEWCTL_Ok) << "an event the view does not use";
}

TEST_F(MemoryControl, UnitTextsComeFromTheDisplayFormatControl) {
  FormatHost format;
  ASSERT_TRUE(format.Make(&host_));
  int batch = 0;
  // The script stands in for the batch format method. The two arrays run in parallel: entry i of
  // the second holds the number whose text goes to the output of record i.
  testkit::FakeDisplayFormatControl::Script(EDM_Request96, [&batch](LONG_PTR first, LONG_PTR second) {
    const CPtrArray *records = reinterpret_cast<const CPtrArray *>(first);
    batch = static_cast<int>(records->GetSize());
    const CPtrArray *data = reinterpret_cast<const CPtrArray *>(second);
    for (int i = 0; i < records->GetSize(); ++i) {
      CDisplayData *record = static_cast<CDisplayData *>(records->GetAt(i));
      const CDTBBaseData *value = static_cast<const CDTBBaseData *>(data->GetAt(i));
      // The number is read as 64 bits although the units are halfwords, so the view must hand over
      // full-width values whatever the unit size.
      unsigned long long number = *static_cast<const unsigned long long *>(value->GetDataPtr());
      *record->output = ("v" + std::to_string(number)).c_str();
    }
  });
  ASSERT_EQ(Init(&thread_, &format), VIEWCTL_Ok);
  // The size is set before there is a page, so a single page is formatted and the log holds one
  // call.
  view_->SetUnitSize(2);
  view_->ShowAddress(0x8000);
  std::vector<testkit::DisplayFormatCall> log = testkit::FakeDisplayFormatControl::Log();
  ASSERT_EQ(log.size(), 1u) << "one batch call a page";
  EXPECT_EQ(log[0].dispid, EDM_Request96);
  // 16 rows of 8 halfwords make 128 records.
  EXPECT_EQ(batch, 16 * 8) << "every halfword of the page";
  EXPECT_EQ(view_->UnitText(0, 0), "v256");     // 0x0100
  EXPECT_EQ(view_->UnitText(0, 1), "v770");     // 0x0302
  // The last halfword lies at 0x8000 + 15 * 16 + 7 * 2 = 0x80FE; its bytes FE FF read as 0xFFFE,
  // which is 65534.
  EXPECT_EQ(view_->UnitText(15, 7), "v65534");  // 0xFFFE
}

TEST_F(MemoryControl, FailuresAndBadRecordsAreAnsweredWithoutAPage) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  read_status_ = 0x1A;
  view_->ShowAddress(0x8000);
  EXPECT_TRUE(view_->Rows().empty());
  EXPECT_EQ(view_->StatusText(), "The memory at 0x00008000 could not be read.");

  tagVIEW_MEMORY_RANGE_RECORD range = Range(0x8000, 0x10);
  // The range itself is good; the size field alone makes the record too short.
  range.size = 8;
  EXPECT_EQ(host_.Send(SITE_MemoryRange, &range), VIEWCTL_BadRequest) << "a short range record";
  EXPECT_EQ(host_.Send(SITE_MemoryRange, nullptr), VIEWCTL_BadRequest);
  EXPECT_EQ(host_.Send(SITE_MemoryLocate, nullptr), VIEWCTL_BadRequest);

  // The unit's engine thread deleted: a later stop reads nothing.
  read_status_ = ROUTER_Ok;
  CDBE_Thread *gone = new CDBE_Thread("gone");
  // Init is sent again to the same control, which replaces the unit of the first one.
  ASSERT_EQ(Init(gone), VIEWCTL_Ok);
  view_->ShowAddress(0x8000);
  delete gone;
  calls_.clear();
  // A zero is sent instead of the deleted thread's pointer, so the view has to find out by itself
  // that its unit has gone. It must then drop the rows it was showing, not just skip the read.
  EXPECT_EQ(host_.Send(SITE_ExecutionState, LONG_PTR(0)), VIEWCTL_Ok);
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(view_->Rows().empty());
  EXPECT_EQ(view_->StatusText(), "The unit no longer exists.");
}

TEST_F(MemoryControl, ADoubleClickedWordIsEditedInPlaceAndEnterWritesIt) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  view_->ShowAddress(0x8000);
  HWND list = ::GetDlgItem(Panel(), CMemoryView::kListId);
  ASSERT_NE(list, nullptr);
  RECT cell = {};
  // LVM_GETSUBITEMRECT takes its input in the rectangle it fills: the column index in top and the
  // wanted part in left. Column 0 comes before the units, so index 2 is the unit at 0x8004.
  cell.top = 2;  // the second unit column of the first row
  cell.left = LVIR_BOUNDS;
  ASSERT_TRUE(::SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell)));
  int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
  // The four messages come in the order Windows gives them for a double click, with the second
  // press arriving as the double-click message. They are posted, so the list handles them while
  // pump_until runs.
  testkit::post_mouse(list, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  testkit::post_mouse(list, WM_LBUTTONUP, x, y);
  testkit::post_mouse(list, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  testkit::post_mouse(list, WM_LBUTTONUP, x, y);
  HWND editor = nullptr;
  // The editor appears only after the posted messages are handled, so the test pumps until the
  // window exists.
  ASSERT_TRUE(testkit::pump_until([&] {
    editor = ::GetDlgItem(Panel(), CMemoryView::kCellEditorId);
    return editor != nullptr;
  }));
  // The editor opens with the unit's current text.
  EXPECT_EQ(testkit::item_text(Panel(), CMemoryView::kCellEditorId), "07060504");
  ::SetWindowTextA(editor, "12345678");
  ::SetFocus(editor);
  // From here on, a write can only come from the Enter key.
  calls_.clear();
  EXPECT_EQ(host_.SendKey(VK_RETURN), 1) << "Enter in the editor is the view's";
  ASSERT_EQ(CallsOf(REQ_WriteValue).size(), 1u);
  EXPECT_EQ(CallsOf(REQ_WriteValue)[0].start, 0x8004u);
  EXPECT_EQ(CallsOf(REQ_WriteValue)[0].bytes, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
  // Ending the edit removes the editor window, so its id is no longer found in the panel.
  EXPECT_EQ(::GetDlgItem(Panel(), CMemoryView::kCellEditorId), nullptr);
}

TEST_F(MemoryControl, EnterInTheAddressBoxAndPageKeysInTheListAreTheViews) {
  ASSERT_EQ(Init(&thread_), VIEWCTL_Ok);
  HWND panel = Panel();
  // Setting the text alone shows nothing; the page is read when Enter is pressed with the focus in
  // the box.
  testkit::set_item_text(panel, CMemoryView::kAddressId, "0x8800");
  ::SetFocus(::GetDlgItem(panel, CMemoryView::kAddressId));
  EXPECT_EQ(host_.SendKey(VK_RETURN), 1);
  EXPECT_EQ(LastReadStart(), 0x8800u);
  ::SetFocus(::GetDlgItem(panel, CMemoryView::kListId));
  // Page Down and Page Up move by a whole page of 0x100 bytes while the list has the focus. A
  // result of 1 means the view used the key, 0 that it left it to others.
  EXPECT_EQ(host_.SendKey(VK_NEXT), 1);
  EXPECT_EQ(LastReadStart(), 0x8900u);
  EXPECT_EQ(host_.SendKey(VK_PRIOR), 1);
  EXPECT_EQ(LastReadStart(), 0x8800u);
  EXPECT_EQ(host_.SendKey('A'), 0) << "a key the view does not use";
}

}  // namespace
}  // namespace memory_control_test

// The document and its line windows over the fake line source: source
// window placement, the requests of each mode, disassembly spans and pages,
// mode switches, the action point rows, refused ranges and releases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dump_log.h"
#include "processor.h"
#include "views_fixture.h"

namespace views_document_test {

using Range = std::pair<unsigned long long, unsigned long long>;

// The fixture of the document tests: one document in a replaceable holder, attached to a fake
// view, with helpers that fill it as source, disassembly or interleaved listing. The tests then
// read rows or addresses and compare what the fake line source recorded in its requests and
// releases.
class DocumentTest : public views_test::ViewsFixture {
 public:
  void SetUp() override {
    ViewsFixture::SetUp();
    doc_.AttachView(&view_);
  }
  void TearDown() override {
    // The document goes before the base fixture is torn down. The holder's own destructor would
    // run only after TearDown has returned.
    doc_.reset();
    ViewsFixture::TearDown();
  }
  // A document of a source file of n lines.
  CTEV3Doc &SourceDocument(int lines) {
    doc_->SetContents(nullptr, nullptr, SourceFile("main.c", lines), 0);
    return *doc_;
  }
  // A disassembly document over an image (or over a processor object).
  CTEV3Doc &DisassemblyDocument(CImage *image, CProcessor *processor = nullptr) {
    doc_->SetContents(image, processor, nullptr, 0);
    return *doc_;
  }
  // A source file whose line k has the interleaved row 3k, followed by two
  // assembly rows at 0x100 + 8k and 0x104 + 8k.
  CTEV3Doc &InterleavedDocument(int lines) {
    CTEV3File *file = SourceFile("main.c", lines);
    std::vector<unsigned long> rows;
    // A test may call this in a loop, so the rows of an earlier listing must go first; otherwise
    // the new rows would be appended behind them.
    lines_.listing.clear();
    for (int k = 0; k < lines; ++k) {
      rows.push_back(static_cast<unsigned long>(3 * k));
      lines_.listing.push_back({true, static_cast<unsigned long>(k)});
      lines_.listing.push_back({false, static_cast<unsigned long>(0x100 + 8 * k)});
      lines_.listing.push_back({false, static_cast<unsigned long>(0x104 + 8 * k)});
    }
    // The listing is scripted before SetContents asks for interleaved mode; with no listing to be
    // had, the document falls back to source mode.
    ScriptListing(rows);
    doc_->SetContents(Image("app.axf"), nullptr, file, 1);
    return *doc_;
  }
  // With no request recorded it answers a pair of ~0, so a comparison fails cleanly instead of
  // calling back() on an empty vector.
  Range LastRange() const { return lines_.requests.empty() ? Range{~0ull, ~0ull} : lines_.Ranges().back(); }

  // Owns the document on the heap so that a test can drop it and start a new one midway. reset()
  // leaves null, which makes a second reset or the destructor harmless. Whoever assigns doc must
  // reset first, or the old document leaks, and must attach the view again.
  struct DocHolder {
    CTEV3Doc *doc = new CTEV3Doc;
    CTEV3Doc *operator->() { return doc; }
    CTEV3Doc &operator*() { return *doc; }
    void AttachView(IDocumentView *view) { doc->AttachView(view); }
    void reset() {
      delete doc;
      doc = nullptr;
    }
    ~DocHolder() { delete doc; }
  };
  // Declared before doc_, so it is destroyed after the document that was given its address.
  views_test::FakeDocumentView view_;
  DocHolder doc_;
};

struct SourceWindowCase {
  const char *name;
  int line_count;
  std::vector<long> before;  // rows read first
  long row;                  // the row read then
  bool line;                 // it has a line
  unsigned long long first;  // the range it asked for (none: ~0)
  unsigned long long last;
};
const unsigned long long kNone = ~0ull;
// name, line count, rows read before, row, has a line, range asked for
const SourceWindowCase kSourceWindows[] = {
    {"short file", 100, {}, 0, true, 0, 99},
    {"beyond the end", 100, {0}, 100, false, kNone, kNone},
    {"past the active end", 2000, {0}, 600, true, 511, 1022},
    {"clear of the active", 2000, {0}, 1000, true, 744, 1255},
    {"before the active", 2000, {600}, 300, true, 0, 344},
    {"held by the other", 2000, {0, 600}, 5, true, kNone, kNone},
};

// A window holds up to 512 rows, centred on the row read: row 1000 gives 1000 - 256 = 744 to 1255.
// Where that would overlap the active window, the new one is moved or cut to share just its edge
// row. After 0 to 511, row 600 asks for 511 to 1022; after 344 to 855, row 300 asks for 0 to 344.
// A row held by either window asks for nothing.
TEST_F(DocumentTest, SourceWindowsShareOneBoundaryRow) {
  for (const SourceWindowCase &c : kSourceWindows) {
    SCOPED_TRACE(c.name);
    // Each case needs a new document, since windows left from the case before could answer the
    // read without a request.
    doc_.reset();
    doc_.doc = new CTEV3Doc;
    doc_.AttachView(&view_);
    CTEV3Doc &doc = SourceDocument(c.line_count);
    for (long row : c.before) ASSERT_NE(nullptr, doc.GetLine(row));
    // The request log runs on over all cases, so the test compares against its length just before
    // the read.
    size_t asked = lines_.requests.size();
    CTEV3Line *line = doc.GetLine(c.row);
    EXPECT_EQ(c.line, line != nullptr);
    if (line) {
      EXPECT_EQ(static_cast<unsigned long>(c.row), dynamic_cast<CTEV3SourceLine *>(line)->GetLineNumber());
    }
    if (c.first == kNone) {
      EXPECT_EQ(asked, lines_.requests.size());
    } else {
      ASSERT_EQ(asked + 1, lines_.requests.size());
      EXPECT_EQ(Range(c.first, c.last), LastRange());
    }
  }
}

TEST_F(DocumentTest, RequestsOfEachMode) {
  CTEV3File *file = SourceFile("main.c", 10);
  CImage *image = Image("app.axf");
  CProcessor *processor = AddProcessor("Qor_0");
  ScriptListing({0, 2, 4});
  file->Interleave(image);
  CTEV3LineWindow window;

  // A source range may start at a negative row: -2 must reach the request sign-extended to 64
  // bits. The interleaved rows from 0x80000000 on the next line must not be extended.
  window.Load(file, image, nullptr, nullptr, DOCMODE_Source, 0x8000, static_cast<unsigned long>(-2), 3);
  window.Load(file, image, nullptr, nullptr, DOCMODE_Interleaved, 0x8000, 0x80000000ul, 0x80000001ul);
  // The display mode goes into the option word for disassembly only. With an image, 0x8000 becomes
  // 0x8008; with a processor alone, 0x8000 is replaced by 0x2000 and gives 0x2010, while 0x1000 is
  // kept and gives 0x1010.
  window.Load(nullptr, image, nullptr, nullptr, DOCMODE_Disassembly, 0x8000, 0x100, 0x10F);
  window.Load(nullptr, nullptr, processor, nullptr, DOCMODE_Disassembly, 0x8000, 0x100, 0x10F);
  window.Load(nullptr, nullptr, processor, nullptr, DOCMODE_Disassembly, 0x1000, 0x100, 0x10F);
  // This has to stop the test on a mismatch, as the loop below indexes five recorded requests.
  ASSERT_EQ(5u, lines_.requests.size());
  struct Expected {
    unsigned long option;
    CQuillet *object;
    unsigned long long first;
    unsigned long long last;
  };
  // option word, object named, first, last
  const Expected kExpected[] = {
      {2, file->GetEngineFile(), 0xFFFFFFFFFFFFFFFEull, 3},
      {4, file->GetInterleave(), 0x80000000ull, 0x80000001ull},
      {0x8008, image->GetEngineImage(), 0x100, 0x10F},
      {0x2010, processor->GetEngineProcessor(), 0x100, 0x10F},
      {0x1010, processor->GetEngineProcessor(), 0x100, 0x10F},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kExpected[i].option, lines_.requests[i].option);
    EXPECT_EQ(kExpected[i].object, lines_.requests[i].object);
    EXPECT_EQ(kExpected[i].first, lines_.requests[i].first);
    EXPECT_EQ(kExpected[i].last, lines_.requests[i].last);
  }
}

TEST_F(DocumentTest, ANegativeFirstRowGoesToTheDumpLogWithoutABox) {
  CDumpLog log;
  host_.dump_log = &log;
  char path[MAX_PATH] = "";
  // The test depends on VYX_DUMP_LOG naming the log file. The file is removed first so that the
  // text found later can't come from an earlier run.
  ASSERT_NE(0u, GetEnvironmentVariableA("VYX_DUMP_LOG", path, sizeof path));
  std::remove(path);
  CTEV3LineWindow window;
  window.Load(SourceFile("main.c", 10), nullptr, nullptr, nullptr, DOCMODE_Source, 0x8000,
              static_cast<unsigned long>(-1), 5);
  // The log is closed before its file is read back, and the host's pointer is cleared because the
  // log is a local of this test.
  log.Close();
  host_.dump_log = nullptr;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("Illegal Read Request"));
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
  EXPECT_EQ(-1, window.GetFirst());
  EXPECT_NE(nullptr, window.GetLine(0));  // the fill went on
}

struct SpanCase {
  unsigned long start;
  unsigned long end;
};
// span start, span end
const SpanCase kSpans[] = {
    {0, 0x3FF}, {0x1002, 0x13FF}, {0xFFFFFBFC, 0xFFFFFFFB}, {0xFFFFFC00, 0xFFFFFFFF}, {0xFFFFFC04, 0xFFFFFFFF},
};

// A span covers 0x400 bytes counted from the start rounded down to a word, so 0x1002 ends at
// 0x1000 + 0x3FF = 0x13FF. Near the top of memory the end stays at 0xFFFFFFFF instead of wrapping
// round, as from 0xFFFFFC04.
TEST(DisassemblySpanTest, SpanEnds) {
  for (const SpanCase &c : kSpans) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(c.end, CTEV3Doc::SpanEnd(c.start));
  }
}

// The span starts 0x200 bytes before the address, on a word boundary and not below 0, and the
// result is the row of the address. For 0x1002 that is 0xE00 and row (0x1000 - 0xE00) / 4 = 0x80;
// for 0x100 the start is held at 0 and the row is 0x40. A row past the last one has address 0.
TEST_F(DocumentTest, LoadingDisassemblyAtAnAddress) {
  CTEV3Doc &doc = DisassemblyDocument(Image("app.axf"));
  EXPECT_EQ(0x40, doc.LoadDisassemblyAt(0x100));
  EXPECT_EQ(Range(0, 0x3FF), LastRange());
  EXPECT_EQ(0x80, doc.LoadDisassemblyAt(0x1002));
  EXPECT_EQ(Range(0xE00, 0x11FF), LastRange());
  EXPECT_EQ(256, doc.GetLineCount());
  EXPECT_EQ(0xE04ul, doc.GetLineAddress(1));
  EXPECT_EQ(0ul, doc.GetLineAddress(256));
}

// The middle line stays loaded either way: from 0x1000 to 0x13FF, the line at 0x1200 becomes the
// last one paging back (0xE04 to 0x1203) and the first one paging forward.
TEST_F(DocumentTest, PagingMovesHalfASpan) {
  CTEV3Doc &doc = DisassemblyDocument(Image("app.axf"));
  doc.LoadDisassemblyAt(0x1200);
  ASSERT_EQ(Range(0x1000, 0x13FF), LastRange());
  doc.PageBack();
  EXPECT_EQ(Range(0xE04, 0x1203), LastRange());
  doc.LoadDisassemblyAt(0x1200);
  doc.PageForward();
  EXPECT_EQ(Range(0x1200, 0x15FF), LastRange());
  doc.LoadDisassemblyAt(0x100);
  doc.PageBack();  // half the span is more than the first address
  EXPECT_EQ(Range(0, 0x3FF), LastRange());
}

TEST_F(DocumentTest, RefreshKeepsAHalfwordStartOnlyInLisk) {
  struct RefreshCase {
    unsigned long display_mode;
    unsigned long long first;
  };
  // display mode, first address asked again
  const RefreshCase kRefreshes[] = {{0x1000, 0x1002}, {0x2000, 0x1000}, {0x8000, 0x1000}, {0x4000, 0x1000}};
  CProcessor *processor = AddProcessor("Qor_0");
  // Puts the lines at halfword addresses, so that the first line of the window is 0x1002 and the
  // refresh has an unaligned start to keep or to round down to 0x1000.
  lines_.asm_line_at = [](unsigned long address) { return address % 4 == 2; };
  for (const RefreshCase &c : kRefreshes) {
    SCOPED_TRACE(c.display_mode);
    processor->SetDisassemblyMode(c.display_mode);
    CTEV3Doc &doc = DisassemblyDocument(nullptr, processor);
    doc.LoadDisassemblyAt(0x1202);
    ASSERT_EQ(0x1002ul, doc.GetLineAddress(0));
    doc.RefreshDisassembly();
    EXPECT_EQ(c.first, LastRange().first);
    EXPECT_EQ(CTEV3Doc::SpanEnd(static_cast<unsigned long>(c.first)), LastRange().second);
  }
}

// An address inside a line finds that line, as 0x106 does row 1. The address just behind the last
// line, 0x10C, still counts as its row; one byte further is outside.
TEST_F(DocumentTest, WindowRowsOfAddresses) {
  struct AddressCase {
    unsigned long address;
    int row;
  };
  // address, row in a window of 0x100, 0x104, 0x108
  const AddressCase kAddresses[] = {{0x100, 0}, {0x106, 1}, {0x10A, 2}, {0x10C, 2}, {0x10D, -1}, {0xFC, -1}};
  CTEV3LineWindow window;
  window.Load(nullptr, Image("app.axf"), nullptr, nullptr, DOCMODE_Disassembly, 0x8000, 0x100, 0x10B);
  ASSERT_EQ(3, window.GetCount());
  for (const AddressCase &c : kAddresses) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(c.row, window.IndexOfAddress(c.address));
  }
  CTEV3LineWindow empty;
  EXPECT_EQ(-1, empty.IndexOfAddress(0x100));
}

TEST_F(DocumentTest, IndexOfAddressReloadsOutsideTheWindow) {
  CTEV3Doc &doc = DisassemblyDocument(Image("app.axf"));
  EXPECT_EQ(0, doc.LoadDisassemblyAt(0));
  size_t asked = lines_.requests.size();
  EXPECT_EQ(0x10, doc.IndexOfAddress(0x40));
  EXPECT_EQ(asked, lines_.requests.size());
  EXPECT_EQ(0x80, doc.IndexOfAddress(0x2000));
  EXPECT_EQ(Range(0x1E00, 0x21FF), LastRange());
  // The count covers the whole test, so only the reload for 0x2000 repaints the view, not the
  // first load or the lookup inside the window.
  EXPECT_EQ(1, view_.repaints);
}

TEST_F(DocumentTest, ContentsSetTheMode) {
  DisassemblyDocument(Image("app.axf"));
  EXPECT_EQ(DOCMODE_Disassembly, doc_->GetMode());
  EXPECT_EQ(std::vector<int>{DOCMODE_Disassembly}, view_.modes);

  CTEV3Doc failed;
  // No listing was scripted, so the document falls back to source mode with the file's 12 lines.
  // Source rows have no address and answer 0xFFFFFFFF.
  failed.SetContents(Image("app.axf"), nullptr, SourceFile("main.c", 12), 1);  // the engine makes no listing
  EXPECT_EQ(DOCMODE_Source, failed.GetMode());
  EXPECT_EQ(12, failed.GetLineCount());
  EXPECT_EQ(0xFFFFFFFFul, failed.GetLineAddress(0));

  CTEV3Doc &interleaved = InterleavedDocument(20);
  EXPECT_EQ(DOCMODE_Interleaved, interleaved.GetMode());
  EXPECT_EQ(60, interleaved.GetLineCount());
  EXPECT_EQ(12, interleaved.InterleavedIndexOfLine(4));
}

struct ToSourceCase {
  long before;  // a row read first (-1: none)
  int row;      // interleaved row of the caret
  int line;     // source line it becomes
};
// row read first, caret row, source line
const ToSourceCase kToSource[] = {
    {-1, 0, 0}, {-1, 2, 0}, {-1, 5, 1}, {0, 1000, 333}, {0, 1199, 399}, {1100, 4, 1},
};

TEST_F(DocumentTest, ToSourceWalksBackOverAssemblyRowsBeforeSwitching) {
  for (const ToSourceCase &c : kToSource) {
    SCOPED_TRACE(c.row);
    CTEV3Doc &doc = InterleavedDocument(400);
    if (c.before >= 0) {
      ASSERT_NE(nullptr, doc.GetLine(c.before));
    }
    EXPECT_EQ(c.line, doc.SetMode(DOCMODE_Source, c.row));
    EXPECT_EQ(DOCMODE_Source, doc.GetMode());
    EXPECT_EQ(400, doc.GetLineCount());
    doc_.reset();
    doc_.doc = new CTEV3Doc;
    doc_.AttachView(&view_);
  }
}

TEST_F(DocumentTest, ToInterleavedGivesTheRowOfTheSourceLine) {
  CTEV3Doc &doc = InterleavedDocument(30);
  doc.SetMode(DOCMODE_Source, 0);
  EXPECT_EQ(21, doc.SetMode(DOCMODE_Interleaved, 7));
  EXPECT_EQ(DOCMODE_Interleaved, doc.GetMode());
  CTEV3SourceLine *line = dynamic_cast<CTEV3SourceLine *>(doc.GetLine(21));
  ASSERT_NE(nullptr, line);
  EXPECT_EQ(7ul, line->GetLineNumber());
}

// The file name is compared without case, so "Main.c" marks row 4 of main.c. The same rows object
// is passed again for the other file and must come back empty, not with the earlier result.
TEST_F(DocumentTest, BreakpointsShowInTheirFileWhateverItsCase) {
  CTEV3Doc &doc = SourceDocument(10);
  ASSERT_NE(nullptr, doc.GetLine(0));
  CActionPointRows rows;
  doc.FindActionPointLines(rows, BreakPoint("Main.c", 4, 0x108, 0), LINEMARK_Add);
  EXPECT_EQ(4, rows.marked[0]);
  EXPECT_EQ(-1, rows.marked[1]);
  EXPECT_EQ(IDI_BREAKPOINT_ENABLED, doc.GetLine(4)->GetActionPointIcon());
  doc.FindActionPointLines(rows, BreakPoint("other.c", 5, 0, 0), LINEMARK_Add);
  EXPECT_TRUE(rows.None());
}

// In a listing the breakpoint is reported in the second slot as an assembly row, while the first
// slot, used for the row in source mode, stays -1.
TEST_F(DocumentTest, InterleavedBreakpointsMarkOnlyTheirAssemblyLine) {
  CTEV3Doc &doc = InterleavedDocument(10);
  ASSERT_NE(nullptr, doc.GetLine(0));
  CActionPointRows rows;
  doc.FindActionPointLines(rows, BreakPoint("main.c", 4, 0x120, 1), LINEMARK_Add);
  EXPECT_EQ(-1, rows.marked[0]);
  EXPECT_EQ(13, rows.marked[1]);  // 0x100 + 8 * 4 follows line 4's row 12
  EXPECT_FALSE(doc.GetLine(12)->HasMarkerState());
  EXPECT_EQ(IDI_BREAKPOINT_DISABLED, doc.GetLine(13)->GetActionPointIcon());
}

// Eight bytes at 0x1000 cover two 4-byte lines, rows 0x80 and 0x81. Once the point is bound to
// 0x2000, outside the loaded span of 0xE00 to 0x11FF, recomputing reports both old rows as
// unmarked and no new ones. A source document takes no watchpoint marks.
TEST_F(DocumentTest, WatchpointsMarkTheirRangeAndMoveAway) {
  CTEV3Doc &doc = DisassemblyDocument(Image("app.axf"));
  doc.LoadDisassemblyAt(0x1000);  // rows from 0xE00: 0x1000 is row 0x80
  CActionPt *point = WatchPoint(0x1000, 8, 0, true);
  CActionPointRows rows;
  doc.FindActionPointLines(rows, point, LINEMARK_Add);
  EXPECT_EQ(0x80, rows.marked[0]);
  EXPECT_EQ(0x81, rows.marked[1]);
  EXPECT_EQ(IDI_WATCHPOINT_LEVEL4, doc.GetLine(0x80)->GetActionPointIcon());
  EXPECT_EQ(4, doc.GetLine(0x81)->GetWatchPointMarks().GetTextLevel());
  EXPECT_EQ(0, doc.GetLine(0x82)->GetWatchPointMarks().GetTextLevel());

  Bind(point, 0x2000, 8);
  doc.FindActionPointLines(rows, point, LINEMARK_Recompute);
  EXPECT_EQ(0x80, rows.unmarked[0]);
  EXPECT_EQ(0x81, rows.unmarked[1]);
  EXPECT_EQ(-1, rows.marked[0]);
  EXPECT_EQ(0, doc.GetLine(0x80)->GetActionPointIcon());
  EXPECT_EQ(0, doc.GetLine(0x81)->GetWatchPointMarks().GetTextLevel());

  CTEV3Doc source;
  source.SetContents(nullptr, nullptr, SourceFile("main.c", 10), 0);
  ASSERT_NE(nullptr, source.GetLine(0));
  source.FindActionPointLines(rows, WatchPoint(0, 8, 0, true), LINEMARK_Add);
  EXPECT_TRUE(rows.None());
}

// Nothing here calls FindActionPointLines: the marks come from the load itself, which takes the
// breakpoints of the unit the view reports. Loading the same address with no unit in the view must
// therefore leave the line unmarked.
TEST_F(DocumentTest, AUnitsBreakpointsAreMarkedWhenAWindowFills) {
  CProcessor *processor = AddProcessor("Qor_0");
  CUnit *unit = OwnUnit(processor);
  CDBE_Image *engine_image = EngineImage("app.axf", processor->GetEngineProcessor());
  ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(engine_image));
  SetBreakPoint(unit, engine_image, 0x1010);
  view_.unit = unit;
  CTEV3Doc &doc = DisassemblyDocument(ImageObjectOf(engine_image), processor);
  doc.LoadDisassemblyAt(0x1000);
  EXPECT_EQ(IDI_BREAKPOINT_ENABLED, doc.GetLine(doc.IndexOfAddress(0x1010))->GetActionPointIcon());
  view_.unit = nullptr;
  doc.LoadDisassemblyAt(0x1000);  // another unit's view
  EXPECT_FALSE(doc.GetLine(doc.IndexOfAddress(0x1010))->HasMarkerState());
}

TEST_F(DocumentTest, AssemblyLinesTakeTheSymbolsAtTheirAddresses) {
  CProcessor *processor = AddProcessor("Qor_0");
  CDBE_Image *engine_image = EngineImage("app.axf", processor->GetEngineProcessor());
  engine_image->AddLowLevel(new CDBE_LowLevel("main", 0x104));  // the image owns it
  ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(engine_image));
  CImage *image = ImageObjectOf(engine_image);
  // The index is built once the symbol at 0x104 is in the image and before the window loads. Row 1
  // then carries the label, and a line without a symbol answers an empty string, not null.
  image->BuildAddressIndex();
  CTEV3LineWindow window;
  window.Load(nullptr, image, processor, nullptr, DOCMODE_Disassembly, 0x8000, 0x100, 0x10B);
  CTEV3AsmLine *labelled = dynamic_cast<CTEV3AsmLine *>(window.GetLine(1));
  ASSERT_NE(nullptr, labelled);
  EXPECT_STREQ("main", labelled->GetLabel());
  EXPECT_STREQ("", dynamic_cast<CTEV3AsmLine *>(window.GetLine(0))->GetLabel());
}

// Row 5 asks for 0 to 511 and is refused. Rows 6 and 300 lie in that range, so they fail without a
// new request, though a window centred on 300 would have other bounds. Row 900 lies outside and is
// asked for. No refusal may raise a message box.
TEST_F(DocumentTest, ARefusedRangeIsNotAskedAgainUntilForgotten) {
  CTEV3Doc &doc = SourceDocument(2000);
  lines_.refuse_status = 0x10A;
  EXPECT_EQ(nullptr, doc.GetLine(5));
  size_t asked = lines_.requests.size();
  EXPECT_EQ(nullptr, doc.GetLine(6));
  EXPECT_EQ(nullptr, doc.GetLine(300));
  EXPECT_EQ(asked, lines_.requests.size());
  EXPECT_EQ(nullptr, doc.GetLine(900));  // another range is asked for
  EXPECT_EQ(asked + 1, lines_.requests.size());
  lines_.refuse_status = 0;
  doc.ForgetRefusedRange();
  EXPECT_NE(nullptr, doc.GetLine(6));
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
}

// The document keeps two windows. Rows 0 and 1000 fill both, with 0 to 511 and 744 to 1255, and
// nothing is released. Row 1600 is in neither, so the window not read last is refilled, and its
// 512 lines go back in row order in a single call.
TEST_F(DocumentTest, AWindowIsReleasedInOneCallWhenItsSlotRefills) {
  CTEV3Doc &doc = SourceDocument(2000);
  ASSERT_NE(nullptr, doc.GetLine(0));
  ASSERT_NE(nullptr, doc.GetLine(1000));
  EXPECT_TRUE(lines_.releases.empty());
  ASSERT_NE(nullptr, doc.GetLine(1600));
  ASSERT_EQ(1u, lines_.releases.size());
  ASSERT_EQ(512u, lines_.releases[0].size());
  EXPECT_EQ(0ul, lines_.releases[0].front());
  EXPECT_EQ(511ul, lines_.releases[0].back());
}

}  // namespace views_document_test

// The fixture of the views' tests: the site manager's fixture (a fake
// application, the program's action point list, engine objects of the fake
// model) with a fake line source in the router's place.  The line source
// answers a scripted source file, a scripted interleaved listing or any
// address range (lines of a fixed size, or only the addresses a test
// picks), and records every line request and every release.
#ifndef VYX_VIEWS_TESTS_VIEWS_FIXTURE_H
#define VYX_VIEWS_TESTS_VIEWS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "action_pt.h"
#include "image.h"
#include "site_fixture.h"
#include "tev3_doc.h"
#include "tev3_file.h"
#include "tev3_line.h"
#include "window_harness.h"

namespace views_test {

// One line request as the engine saw it.
struct LineRequestSeen {
  unsigned long option;  // the request's option word (mode bits and options)
  CQuillet *object;      // the file, listing, image or processor it names
  unsigned long long first;
  unsigned long long last;
};

// One row of a scripted interleaved listing: a source line (its 0-based
// number) or an assembly line (its address).
struct ListingRow {
  bool source;
  unsigned long value;
};

class FakeLineSource : public vyx_fakes::FakeEngineRequests {
 public:
  std::vector<std::string> file;    // row r: the text of source line r
  std::vector<ListingRow> listing;  // the interleaved rows
  unsigned long asm_size = 4;       // the size of each assembly line
  // Which addresses of a disassembly range carry a line (all aligned ones
  // when unset).
  std::function<bool(unsigned long address)> asm_line_at;
  // The flags of the assembly line at an address (0 when unset).
  std::function<unsigned long(unsigned long address)> asm_flags;
  unsigned long refuse_status = 0;  // nonzero: every request is refused with it

  std::vector<LineRequestSeen> requests;
  // Each release of a list of engine lines: the line numbers (source) or
  // addresses (assembly) it held, in order.
  std::vector<std::vector<unsigned long>> releases;

  unsigned long GetLines(CDBE_Param request, CDBE_Param list) override {
    FakeEngineRequests::GetLines(request, list);
    CDBEC_LineRequest *asked = dynamic_cast<CDBEC_LineRequest *>(request.GetObject());
    CDBEC_List *out = dynamic_cast<CDBEC_List *>(list.GetObject());
    if (!asked || !out) return 2;
    unsigned long option = asked->GetModeWord();
    CQuillet *object = (option & 0x8)    ? static_cast<CQuillet *>(asked->GetImage())
                       : (option & 0x10) ? static_cast<CQuillet *>(asked->GetProcessor())
                                         : reinterpret_cast<CQuillet *>(asked->GetFile());
    requests.push_back({option, object, asked->GetStart(), asked->GetEnd()});
    if (refuse_status) return refuse_status;
    if (option & 0x18) {
      unsigned long long address = asked->GetStart();
      while (address <= asked->GetEnd() && address <= 0xFFFFFFFFull) {
        unsigned long a = static_cast<unsigned long>(address);
        if (asm_line_at ? asm_line_at(a) : true) out->AddValue(AsmLine(a));
        if (asm_line_at) {
          address += 1;
        } else {
          address += asm_size;
        }
      }
    } else if (option & LINEREQ_Interleaved) {
      long long first = static_cast<long long>(asked->GetStart()), last = static_cast<long long>(asked->GetEnd());
      for (long long row = first < 0 ? 0 : first; row <= last && row < static_cast<long long>(listing.size());
           ++row) {
        const ListingRow &entry = listing[size_t(row)];
        out->AddValue(entry.source ? static_cast<CDBE_Line *>(SourceLine(entry.value)) : AsmLine(entry.value));
      }
    } else {
      long long first = static_cast<long long>(asked->GetStart()), last = static_cast<long long>(asked->GetEnd());
      for (long long row = first < 0 ? 0 : first; row <= last && row < static_cast<long long>(file.size()); ++row)
        out->AddValue(SourceLine(static_cast<unsigned long>(row)));
    }
    return ROUTER_Ok;
  }

  unsigned long DeleteItem(CDBE_Param item) override {
    if (CDBEC_InList *lines = dynamic_cast<CDBEC_InList *>(item.GetObject())) {
      std::vector<unsigned long> released;
      while (CDBE_Param value = lines->GetValueOut()) {
        CQuillet *object = value.GetObject();
        if (CDBE_SourceLine *source = dynamic_cast<CDBE_SourceLine *>(object))
          released.push_back(source->GetLineNumber());
        else if (CDBE_AsmLine *assembly = dynamic_cast<CDBE_AsmLine *>(object))
          released.push_back(static_cast<unsigned long>(assembly->GetAddress()));
        made_.erase(object);
        delete object;
      }
      releases.push_back(released);
      return ROUTER_Ok;
    }
    // A line of this source given back alone (by a line object) is freed.
    unsigned long status = FakeEngineRequests::DeleteItem(item);
    if (made_.erase(item.GetObject())) delete item.GetObject();
    return status;
  }

  // The position of each Run To request: "file:line" or "asm 0x<address>".
  std::vector<std::string> run_to;
  unsigned long RunTo(CDBEC_RunToRequest *request) override {
    CDBE_Position *position = request ? request->GetPosition() : nullptr;
    std::string seen = "(none)";
    if (position && position->GetSourceLine() && position->GetFile()) {
      seen = std::string(static_cast<const char *>(position->GetFile()->GetName())) + ":" +
             std::to_string(position->GetSourceLine()->GetLineNumber());
    } else if (position && position->GetAsmLine()) {
      char text[32];
      std::snprintf(text, sizeof text, "asm 0x%lx",
                    static_cast<unsigned long>(position->GetAsmLine()->GetAddress()));
      seen = text;
    }
    run_to.push_back(seen);
    return FakeEngineRequests::RunTo(request);
  }

  // The ranges asked for, in order.
  std::vector<std::pair<unsigned long long, unsigned long long>> Ranges() const {
    std::vector<std::pair<unsigned long long, unsigned long long>> ranges;
    for (const LineRequestSeen &seen : requests) ranges.push_back({seen.first, seen.last});
    return ranges;
  }

 private:
  CDBE_SourceLine *SourceLine(unsigned long number) {
    const char *text = number < file.size() ? file[number].c_str() : "";
    CDBE_SourceLine *line = new CDBE_SourceLine(number, text);
    made_.insert(line);
    return line;
  }
  CDBE_AsmLine *AsmLine(unsigned long address) {
    CDBE_AsmLine *line = new CDBE_AsmLine(address, asm_size);
    made_.insert(line);
    char text[32];
    std::snprintf(text, sizeof text, "op_%lx [r%lu]", address, address % 16);
    line->SetLine(text);
    unsigned long flags = asm_flags ? asm_flags(address) : 0;
    if (flags & 0x10) line->SetOptions(CDBE_AsmLine::kNotAddress, CDBE_AsmLine::kNotAddress);
    if (flags & 0x20) line->SetOptions(CDBE_AsmLine::kDisassemblyFailed, CDBE_AsmLine::kDisassemblyFailed);
    return line;
  }

 public:
  // The lines made and not yet freed.
  size_t LinesHeld() const { return made_.size(); }

 private:
  std::set<CQuillet *> made_;
};

// What the document asks of its view, recorded.
class FakeDocumentView : public IDocumentView {
 public:
  ITextView *GetTextView() override { return nullptr; }
  CUnit *GetViewUnit() const override { return unit; }
  void SetMode(int nMode) override { modes.push_back(nMode); }
  void RepaintAll() override { repaints++; }

  CUnit *unit = nullptr;
  std::vector<int> modes;
  int repaints = 0;
};

class ViewsFixture : public siteman_test::SiteFixture {
 public:
  void SetUp() override {
    SiteFixture::SetUp();
    host_.router = &lines_;
    point_host_.router = &lines_;
    testkit::TestApp::boxes().clear();
  }
  void TearDown() override {
    for (CActionPt *point : points_) delete point;
    points_.clear();
    files_.clear();
    images_.clear();
    SiteFixture::TearDown();
  }

  // A source file object over an engine file of n lines ("line 1" ...).
  CTEV3File *SourceFile(const char *name, int nLines) {
    CDBE_File *engine = Own(new CDBE_File(name));
    engine->SetSize(static_cast<unsigned long>(nLines));
    lines_.file.clear();
    for (int i = 0; i < nLines; ++i) lines_.file.push_back("line " + std::to_string(i + 1));
    files_.emplace_back(new CTEV3File(engine));
    return files_.back().get();
  }
  // An image object over an engine image.
  CImage *Image(const char *name) {
    images_.emplace_back(new CImage(Own(new CDBE_Image(name))));
    return images_.back().get();
  }
  // The next InterleaveFile call answers a listing whose source line k has
  // the row rows[k], of as many rows as the scripted listing.
  void ScriptListing(const std::vector<unsigned long> &rows) {
    vyx_fakes::EngineRequestScript script;
    unsigned long count = static_cast<unsigned long>(lines_.listing.size());
    script.fill = [rows, count](CDBE_Param, CDBE_Param single) {
      CDBE_Interleave *listing = new CDBE_Interleave;
      listing->SetLineNumbers(rows.data(), static_cast<unsigned long>(rows.size()));
      listing->SetNumRows(count);
      dynamic_cast<CDBEC_Single *>(single.GetObject())->SetValue(listing);
    };
    lines_.Script("InterleaveFile", script);
  }

  // A breakpoint on a source line of a file (by its engine name) or at an
  // address, in a state; the test owns it.
  CActionPt *BreakPoint(const char *file_name, long line, unsigned long address, int state) {
    CActionPt *point = new CActionPt(CActionPt::kBreakPoint);
    CDBE_Position *position = Own(new CDBE_Position);
    if (file_name) {
      position->SetFile(Own(new CDBE_File(file_name)));
      position->SetSourceLine(Own(new CDBE_SourceLine(static_cast<unsigned long>(line))));
    }
    if (address) position->SetAsmLine(Own(new CDBE_AsmLine(address)));
    point->GetEngineBreakPoint()->SetPosition(position, file_name ? 1 : 0);
    point->SetState(state);
    points_.push_back(point);
    return point;
  }
  // A breakpoint at a column of a source line.
  CActionPt *ColumnBreakPoint(int column, int state) {
    CActionPt *point = BreakPoint("main.c", 0, 0, state);
    point->GetEngineBreakPoint()->GetPosition()->SetColumn(column);
    return point;
  }
  // A watchpoint bound to a memory range (size 0: not bound), its engine
  // state (0 enabled, 1 disabled) and scope.
  CActionPt *WatchPoint(unsigned long address, unsigned long size, int engine_state, bool in_scope) {
    CActionPt *point = new CActionPt(CActionPt::kWatchPoint);
    CDBE_WatchPoint *watch = point->GetEngineWatchPoint();
    watch->SetState(static_cast<unsigned long>(engine_state));
    watch->SetInOuterScope(in_scope);
    Bind(point, address, size);
    points_.push_back(point);
    return point;
  }
  static void Bind(CActionPt *point, unsigned long address, unsigned long size) {
    CDBE_WatchPoint *watch = point->GetEngineWatchPoint();
    watch->SetLocationInitialised(size != 0);
    watch->SetLocationFlags(CDBE_WatchPoint::kMemoryLocation);
    watch->SetMemoryAddress(address);
    watch->SetNaturalSizeFlag(1);
    watch->SetNaturalSize(size);
  }

  FakeLineSource lines_;
  std::vector<std::unique_ptr<CTEV3File>> files_;
  std::vector<std::unique_ptr<CImage>> images_;
  std::vector<CActionPt *> points_;
};

}  // namespace views_test

#endif

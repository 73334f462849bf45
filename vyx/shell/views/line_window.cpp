// The line windows: filling one from an engine line request, releasing it,
// rows and addresses, labels and the action point marks of its lines.
#include "line_window.h"

#include "action_points.h"
#include "action_pt.h"
#include "dump_log.h"
#include "engine_requests.h"
#include "image.h"
#include "object_host.h"
#include "processor.h"
#include "status_words.h"
#include "tev3_file.h"
#include "unit.h"

namespace {

// Fills a window of line objects from one engine request, answers questions about their rows and
// addresses, and keeps the action point marks on them. Load builds the request for the mode, sends
// it through the router, empties the window with Clear, wraps the engine lines that came back and
// then sets labels and marks. The engine lines stay with their wrappers until Clear hands them
// back to the router. m_nFirst is the row of the first line in source and interleaved mode and 0
// in disassembly, where rows are plain indexes.
IEngineRequests *WindowRouter() {
  ITargetObjectHost *host = GetTargetObjectHost();
  return host ? host->GetRouter() : nullptr;
}

}  // namespace

// The listing's table is indexed by source line and holds rows; an entry of -1 as unsigned long
// marks a line without one. The bounds test must come first, as nLine is used as a raw index.
long InterleavedRowOf(const CDBE_Interleave *pInterleave, long nLine) {
  if (!pInterleave || nLine < 0 || static_cast<unsigned long>(nLine) >= pInterleave->GetNumLines()) return -1;
  unsigned long row = pInterleave->GetLineNumbers()[nLine];
  return row == static_cast<unsigned long>(-1) ? -1 : static_cast<long>(row);
}

long InterleavedRowCount(const CDBE_Interleave *pInterleave) {
  return pInterleave ? static_cast<long>(pInterleave->GetNumRows()) : 0;
}

unsigned long CTEV3LineWindow::Load(CTEV3File *pFile, CImage *pImage, CProcessor *pProcessor, CUnit *pUnit,
                                    int nMode, unsigned long nDisplayMode, unsigned long nFirst,
                                    unsigned long nLast) {
  CDBEC_LineRequest request;
  unsigned long option = 0;
  unsigned long long first = nFirst, last = nLast;
  CDBE_File *engine_file = pFile ? pFile->GetEngineFile() : nullptr;
  CDBE_Image *engine_image = pImage ? pImage->GetEngineImage() : nullptr;
  switch (nMode) {
    case DOCMODE_Source:
      option = LINEREQ_Source;
      // The casts through long carry the sign into the 64-bit range: with a 32-bit long,
      // 0xFFFFFFFF goes out as -1 and not as 4294967295.
      first = static_cast<unsigned long long>(static_cast<long long>(static_cast<long>(nFirst)));
      last = static_cast<unsigned long long>(static_cast<long long>(static_cast<long>(nLast)));
      request.AskForSource(engine_image, engine_file, 0);
      break;
    case DOCMODE_Interleaved:
      option = LINEREQ_Interleaved;
      // The engine reads the listing in the request's file slot.
      request.AskForMixed(engine_image, CDBE_Param(pFile ? pFile->GetInterleave() : nullptr), 0);
      break;
    default:
      if (engine_image) {
        option = nDisplayMode | LINEREQ_Image;
        request.AskForDisassembly(engine_image, first, last);
      } else {
        // Without an image the mixed display falls back to DISMODE_Qor, so 0x8000 becomes 0x2000
        // and the option word 0x2010.
        unsigned long mode = nDisplayMode == DISMODE_Mixed ? DISMODE_Qor : nDisplayMode;
        option = mode | LINEREQ_Processor;
        request.AskForDisassembly(pProcessor ? pProcessor->GetEngineProcessor() : nullptr, first, last);
      }
      break;
  }
  request.SetModeAndOptions(option >> CDBEC_LineRequest::kModeShift, option & CDBEC_LineRequest::kOptionMask);
  request.SetRange(first, last);

  CDBEC_List list;
  IEngineRequests *router = WindowRouter();
  unsigned long status =
      router ? router->GetLines(&request, &list) : static_cast<unsigned long>(ROUTER_WindowFailed);
  // Clear resets m_nFirst and m_bRefreshOnStop, so it has to run before either is set below.
  Clear();
  if (nMode == DOCMODE_Source || nMode == DOCMODE_Interleaved) {
    m_nFirst = static_cast<long>(nFirst);
    // Asked while painting: a box here would paint under itself again, so
    // the fault goes to the dump log.
    if (m_nFirst < 0)
      if (CDumpLog *log = GetTargetObjectDumpLog()) log->WriteText("Illegal Read Request\n");
  } else {
    m_nFirst = 0;
  }
  // The first null value ends the loop. A value that is no line goes back to the router at once,
  // while a line is kept by its wrapper until Clear.
  while (CDBE_Param value = list.GetNextValueOut()) {
    CQuillet *object = value.GetObject();
    CDBE_Line *line = dynamic_cast<CDBE_Line *>(object);
    if (!line) {
      if (router) router->DeleteItem(value);
      continue;
    }
    CTEV3Line *item;
    if (line->Type() == QC_SourceLine) {
      item = new CTEV3SourceLine(line);
    } else {
      item = new CTEV3AsmLine(line);
      if (line->GetOptionWord() & LINEFLAG_RefreshOnStop) m_bRefreshOnStop = true;
    }
    m_lines.push_back(item);
  }
  if ((nMode == DOCMODE_Interleaved || nMode == DOCMODE_Disassembly) && pImage) AssignLabels(pImage);
  MarkUnitActionPoints(pFile, pUnit, nMode);
  return status;
}

// Works in two passes: the engine lines are detached from their wrappers and given back in one
// list, then the wrappers are deleted. An empty list causes no router call.
void CTEV3LineWindow::Clear() {
  CDBEC_InList engine_lines;
  for (CTEV3Line *line : m_lines)
    if (CDBE_Line *engine = line->DetachEngineLine()) engine_lines.AddValue(engine);
  if (engine_lines.GetNumEntries() > 0)
    if (IEngineRequests *router = WindowRouter()) router->DeleteItem(&engine_lines);
  for (CTEV3Line *line : m_lines) delete line;
  m_lines.clear();
  m_nFirst = 0;
  m_bRefreshOnStop = false;
}

CTEV3Line *CTEV3LineWindow::GetLine(long nRow) const {
  return Holds(nRow) ? m_lines[size_t(nRow - m_nFirst)] : nullptr;
}

// Finds the last assembly line starting at or before the address, which relies on ascending lines.
// Up to 4 past the last line's start still counts as that line: with lines at 0x100, 0x104 and
// 0x108, 0x106 gives 1, 0x10C gives 2 and 0x10D gives -1.
int CTEV3LineWindow::IndexOfAddress(unsigned long nAddress) const {
  if (m_lines.empty()) return -1;
  unsigned long first = GetLineAddress(0), last = GetLineAddress(GetCount() - 1);
  if (nAddress < first || (nAddress > last && nAddress - last > 4)) return -1;
  int found = -1;
  for (int row = 0; row < GetCount(); ++row) {
    CTEV3AsmLine *asm_line = dynamic_cast<CTEV3AsmLine *>(m_lines[size_t(row)]);
    if (asm_line && asm_line->GetAddress() <= nAddress) found = row;
  }
  return found;
}

// nRow is an index from 0 here, not offset by m_nFirst as in GetLine. A result of 0 can't be told
// from a real address 0.
unsigned long CTEV3LineWindow::GetLineAddress(int nRow) const {
  if (nRow < 0 || nRow >= GetCount()) return 0;
  CTEV3AsmLine *asm_line = dynamic_cast<CTEV3AsmLine *>(m_lines[size_t(nRow)]);
  return asm_line ? asm_line->GetAddress() : 0;
}

bool CTEV3LineWindow::ForgetActionPoint(const CActionPt *pPoint) {
  bool had = false;
  // The call stands left of || so that it runs for each line even after one has reported a mark.
  for (CTEV3Line *line : m_lines) had = line->ForgetActionPoint(pPoint) || had;
  return had;
}

void CTEV3LineWindow::AssignLabels(CImage *pImage) {
  if (!pImage) return;
  for (CTEV3Line *line : m_lines) {
    CTEV3AsmLine *asm_line = dynamic_cast<CTEV3AsmLine *>(line);
    CDBE_LowLevel *symbol = nullptr;
    if (asm_line && pImage->LookupAsmLine(asm_line->GetAddress(), symbol) && symbol)
      asm_line->SetLabel(symbol->GetName());
  }
}

void CTEV3LineWindow::MarkUnitActionPoints(CTEV3File *pFile, CUnit *pUnit, int nMode) {
  ITargetObjectHost *host = GetTargetObjectHost();
  IActionPointList *list = host ? host->GetActionPtList() : nullptr;
  if (!list) return;
  for (int index = 0;; ++index) {
    IActionPoint *listed = list->GetAt(index);
    if (!listed) break;
    CActionPt *point = dynamic_cast<CActionPt *>(listed);
    if (!point || point->GetUnit() != pUnit) continue;
    CActionPointRows rows;
    FindActionPointLines(rows, pFile, point, nMode, LINEMARK_Add);
  }
}

void CTEV3LineWindow::FindActionPointLines(CActionPointRows &rows, CTEV3File *pFile, CActionPt *pPoint, int nMode,
                                           int nOperation) {
  // Reset first, so that an early return leaves all four rows at -1.
  rows = CActionPointRows();
  if (!pPoint || !pPoint->GetDBEObject()) return;
  if (pPoint->GetKind() == CActionPt::kBreakPoint)
    BreakPointRule(rows, pFile, pPoint, nMode, nOperation);
  else if (pPoint->GetKind() == CActionPt::kWatchPoint)
    WatchPointRule(rows, pPoint, nMode, nOperation);
}

void CTEV3LineWindow::BreakPointRule(CActionPointRows &rows, CTEV3File *pFile, CActionPt *pPoint, int nMode,
                                     int nOperation) {
  CDBE_BreakPoint *engine = pPoint->GetEngineBreakPoint();
  CDBE_Position *position = engine ? engine->GetPosition() : nullptr;
  if (!position) return;
  CDBE_AsmLine *asm_line = position->GetAsmLine();
  unsigned long address = asm_line ? static_cast<unsigned long>(asm_line->GetAddress()) : 0;
  CDBE_SourceLine *source_line = position->GetSourceLine();
  long number = -1;
  if (nMode == DOCMODE_Source || nMode == DOCMODE_Interleaved) {
    CString name = position->GetFile() ? position->GetFile()->GetName() : CString();
    CDBE_File *file = pFile ? pFile->GetEngineFile() : nullptr;
    // Names are compared without case. A null file also covers a null pFile, which is dereferenced
    // just below.
    if (!file || name.CompareNoCase(file->GetName()) != 0 || !source_line) return;
    number = static_cast<long>(source_line->GetLineNumber());
    long row = nMode == DOCMODE_Source ? number : InterleavedRowOf(pFile->GetInterleave(), number);
    if (row < 0 || !Holds(row)) return;
  } else {
    if (!asm_line || m_lines.empty()) return;
    if (address < GetLineAddress(0) || address > GetLineAddress(GetCount() - 1)) return;
  }
  for (int i = 0; i < GetCount(); ++i) {
    CTEV3Line *line = m_lines[size_t(i)];
    int row = static_cast<int>(m_nFirst + i);
    if (CTEV3SourceLine *source = dynamic_cast<CTEV3SourceLine *>(line)) {
      // In interleaved mode a source line stays unmarked; there the mark goes to the assembly line
      // at the address.
      if (nMode == DOCMODE_Source && static_cast<long>(source->GetLineNumber()) == number) {
        source->UpdateBreakPointMark(nOperation, pPoint);
        rows.marked[0] = row;
      }
    } else if (CTEV3AsmLine *assembly = dynamic_cast<CTEV3AsmLine *>(line)) {
      // Without asm_line the address is 0, and this test keeps a line at address 0 from matching.
      if (asm_line && assembly->GetAddress() == address) {
        assembly->UpdateBreakPointMark(nOperation, pPoint);
        rows.marked[1] = row;
      }
    }
  }
}

void CTEV3LineWindow::WatchPointRule(CActionPointRows &rows, CActionPt *pPoint, int nMode, int nOperation) {
  if (nMode != DOCMODE_Disassembly) return;
  CDBE_WatchPoint *watch = pPoint->GetEngineWatchPoint();
  if (!watch) return;
  // Bound: a memory location the engine has placed, with a known size.
  bool bound = watch->IsLocationInitialised() &&
               (watch->GetLocationFlags() & (CDBE_WatchPoint::kFixedLocation | CDBE_WatchPoint::kMemoryLocation));
  // With neither size flag set the size is 1, so only a line exactly at x can match.
  unsigned long long size = watch->GetNaturalSizeFlag()  ? watch->GetNaturalSize()
                            : watch->GetForcedSizeFlag() ? watch->GetForcedSize()
                                                         : 1;
  unsigned long x = static_cast<unsigned long>(watch->GetMemoryAddress());
  unsigned long c = static_cast<unsigned long>(size);
  unsigned long long shown_address = 0;
  unsigned long shown_size = 0;
  bool shown = pPoint->GetShownRange(shown_address, shown_size) != FALSE;
  unsigned long y = static_cast<unsigned long>(shown_address), d = shown_size;
  bool moved = shown && y != x;
  // The caller's operation counts only while the range still starts where it was shown; otherwise
  // the marks at x are new and are added.
  int operation = !shown || moved ? LINEMARK_Add : nOperation;
  for (int row = 0; row < GetCount(); ++row) {
    CTEV3AsmLine *line = dynamic_cast<CTEV3AsmLine *>(m_lines[size_t(row)]);
    if (!line) continue;
    unsigned long a = line->GetAddress();
    // Removal precedes the marking below, so a line in both the old and the new range ends up
    // marked. shown, y and d were read before the loop, so ClearShownRange doesn't keep later rows
    // from being unmarked.
    if (shown && (!bound || moved)) {
      if (a == y) {
        line->UpdateWatchPointMark(LINEMARK_Remove, pPoint, true);
        rows.unmarked[0] = row;
        pPoint->ClearShownRange();
      } else if (a > y && a - y < d) {
        line->UpdateWatchPointMark(LINEMARK_Remove, pPoint, false);
        rows.unmarked[1] = row;
      }
    }
    if (bound) {
      if (a == x) {
        line->UpdateWatchPointMark(operation, pPoint, true);
        rows.marked[0] = row;
        pPoint->SetShownRange(x, c);
      } else if (a > x && a - x < c) {
        line->UpdateWatchPointMark(operation, pPoint, false);
        rows.marked[1] = row;
      }
    }
  }
}

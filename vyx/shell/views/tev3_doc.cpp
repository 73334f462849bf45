// The source and disassembly document: contents and mode, the two line
// windows and their placement, disassembly spans, action point rows.
#include "tev3_doc.h"

#include "image.h"
#include "processor.h"
#include "status_words.h"
#include "tev3_file.h"
#include "text_view_host.h"

// Serves rows of source, interleaved or disassembly text from two cached line windows. SetContents
// or SetMode fixes the mode and line count first, since GetLine bounds its rows by that count. A
// miss in source modes leads GetLine through LoadSourceWindowAround to FillNext, while disassembly
// is loaded only by address, through the paging, refresh and lookup methods. FillNext loads the
// inactive window and makes it the active one, so the previous range stays at hand. A refused or
// short answer is remembered so that painting does not repeat the request.
IMPLEMENT_DYNCREATE(CTEV3Doc, CDocument)

CTEV3Doc::CTEV3Doc()
    : m_nLineCount(-1),
      m_pFile(nullptr),
      m_pImage(nullptr),
      m_pProcessor(nullptr),
      m_nMode(DOCMODE_Disassembly),
      m_nActive(0),
      m_pView(nullptr),
      m_bRefused(false),
      m_nRefusedFirst(0),
      m_nRefusedLast(-1) {}

// The line windows go with the document; the file, image, processor and view are only pointed to
// and are not deleted here.
CTEV3Doc::~CTEV3Doc() = default;

BOOL CTEV3Doc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CTEV3Doc::Serialize(CArchive &) {}

ITextView *CTEV3Doc::GetView() const { return m_pView ? m_pView->GetTextView() : nullptr; }

CUnit *CTEV3Doc::ViewUnit() const { return m_pView ? m_pView->GetViewUnit() : nullptr; }

unsigned long CTEV3Doc::GetDisplayMode() const {
  return m_pProcessor ? m_pProcessor->GetDisassemblyMode() : static_cast<unsigned long>(DISMODE_Mixed);
}

// Interleaving is tried only with an image, and a file that yields no interleave falls back to
// source mode. Disassembly sets the count to -1 because GetLineCount then asks the active window
// instead. The view is told last, when mode and count already agree.
void CTEV3Doc::SetContents(CImage *pImage, CProcessor *pProcessor, CTEV3File *pFile, int nInterleave) {
  m_pImage = pImage;
  m_pProcessor = pProcessor;
  m_pFile = pFile;
  m_bRefused = false;
  if (!pFile) {
    m_nMode = DOCMODE_Disassembly;
    m_nLineCount = -1;
  } else {
    m_nMode = DOCMODE_Source;
    if (nInterleave == DOCMODE_Interleaved && pImage) {
      pFile->Interleave(pImage);
      if (pFile->GetInterleave()) {
        m_nMode = DOCMODE_Interleaved;
        m_nLineCount = InterleavedRowCount(pFile->GetInterleave());
      }
    }
    if (m_nMode == DOCMODE_Source)
      m_nLineCount = pFile->GetEngineFile() ? static_cast<long>(pFile->GetEngineFile()->GetSize()) : 0;
  }
  if (m_pView) m_pView->SetMode(m_nMode);
  if (ITextViewHost *host = GetTextViewHost()) host->UpdateTraceMenu();
}

int CTEV3Doc::SetMode(int nMode, int nRow) {
  int result = nRow;
  m_bRefused = false;
  if (nMode == DOCMODE_Interleaved) {
    m_nMode = DOCMODE_Interleaved;
    if (m_pFile) m_pFile->Interleave(m_pImage);
    CDBE_Interleave *interleave = m_pFile ? m_pFile->GetInterleave() : nullptr;
    if (!interleave) {
      m_nMode = DOCMODE_Source;
      ClearWindows();
      return nRow;
    }
    m_nLineCount = InterleavedRowCount(interleave);
    result = static_cast<int>(InterleavedRowOf(interleave, nRow));
  } else {
    // The walk back over assembly rows reads the interleaved rows, so it
    // runs before the mode changes.
    if (m_nMode == DOCMODE_Interleaved) {
      // Walks up to the nearest source row and takes its 0-based line number; the result stays 1
      // when the walk meets none. GetLine may load windows on the way.
      result = 1;
      for (long row = nRow; row >= 0; --row) {
        CTEV3Line *line = GetLine(row);
        if (!line) break;
        if (CTEV3SourceLine *source = dynamic_cast<CTEV3SourceLine *>(line)) {
          result = static_cast<int>(source->GetLineNumber());
          break;
        }
      }
    }
    m_nMode = DOCMODE_Source;
    // Replaced only after the walk, because GetLine checks interleaved rows against the old count.
    m_nLineCount = m_pFile && m_pFile->GetEngineFile() ? static_cast<long>(m_pFile->GetEngineFile()->GetSize()) : 0;
  }
  ClearWindows();
  return result;
}

// Cached rows are numbered in the mode they were loaded for, and GetLine asks the windows before
// anything else, so a mode switch has to empty both.
void CTEV3Doc::ClearWindows() {
  m_windows[0].Clear();
  m_windows[1].Clear();
}

long CTEV3Doc::GetLineCount() const {
  return m_nMode == DOCMODE_Disassembly ? m_windows[m_nActive].GetCount() : m_nLineCount;
}

// The swap comes before the load, so the lines overwritten are those of the older range. Pointers
// into that window must not be used afterwards.
void CTEV3Doc::FillNext(unsigned long nFirst, unsigned long nLast) {
  m_nActive = 1 - m_nActive;
  unsigned long status = m_windows[m_nActive].Load(m_pFile, m_pImage, m_pProcessor, ViewUnit(), m_nMode,
                                                   GetDisplayMode(), nFirst, nLast);
  const CTEV3LineWindow &filled = m_windows[m_nActive];
  long wanted_last = static_cast<long>(nLast);
  if (status != ROUTER_Ok) {
    m_bRefused = true;
    m_nRefusedFirst = static_cast<long>(nFirst);
    m_nRefusedLast = wanted_last;
  } else if (m_nMode != DOCMODE_Disassembly && filled.GetFirst() + filled.GetCount() <= wanted_last) {
    // An answer short of the rows asked for: the rows it lacks are not
    // asked again at every paint either.
    m_bRefused = true;
    // Asked for rows 0 to 511 and given 0 to 299, this marks 300 to 511. Disassembly is exempt
    // because its range is in addresses, not rows.
    m_nRefusedFirst = filled.GetFirst() + filled.GetCount();
    m_nRefusedLast = wanted_last;
  } else {
    m_bRefused = false;
  }
}

CTEV3Line *CTEV3Doc::GetLine(long nRow) {
  if (CTEV3Line *line = m_windows[m_nActive].GetLine(nRow)) return line;
  if (m_nMode == DOCMODE_Disassembly) return nullptr;
  if (CTEV3Line *line = m_windows[1 - m_nActive].GetLine(nRow)) {
    // Makes the window just hit the active one, so the next FillNext overwrites the other.
    m_nActive = 1 - m_nActive;
    return line;
  }
  if (nRow < 0 || nRow >= m_nLineCount) return nullptr;
  // A range the engine refused is drawn as unreadable, not asked again.
  if (m_bRefused && nRow >= m_nRefusedFirst && nRow <= m_nRefusedLast) return nullptr;
  LoadSourceWindowAround(nRow);
  return m_windows[m_nActive].GetLine(nRow);
}

// Centres 512 rows on the wanted one, then slides them to join a partly overlapping active window.
// With rows 0 to 511 active, row 600 first gives 344 to 855 and then 511 to 1022; the two windows
// share one boundary row.
void CTEV3Doc::LoadSourceWindowAround(long nRow) {
  long first = nRow > 256 ? nRow - 256 : 0;
  long last = first + kSourceRows - 1;
  const CTEV3LineWindow &active = m_windows[m_nActive];
  if (active.GetCount() > 0) {
    long a = active.GetFirst(), b = active.GetFirst() + active.GetCount() - 1;
    bool intersect = a <= last && b >= first;
    // An active window lying wholly inside the new range is not joined to; the centred range
    // already covers it.
    bool contained = a >= first && b <= last;
    if (intersect && !contained) {
      if (b < last) {
        first = b;
        last = b + kSourceRows - 1;
      } else {
        last = a;
        first = a > kSourceRows - 1 ? a - (kSourceRows - 1) : 0;
      }
    }
  }
  if (last > m_nLineCount - 1) last = m_nLineCount - 1;
  FillNext(static_cast<unsigned long>(first), static_cast<unsigned long>(last));
}

// The inclusive end, just before a multiple of 4: 0x1000 gives 0x13FF. Near the top of the address
// space the sum wraps below the start, and the end becomes 0xFFFFFFFF.
unsigned long CTEV3Doc::SpanEnd(unsigned long nStart) {
  unsigned long end = ((nStart + kSpan + 1) & ~3ul) - 1;
  end &= 0xFFFFFFFFul;
  return end < nStart ? 0xFFFFFFFFul : end;
}

// Starts 512 bytes earlier so that there are rows above the address: 0x1234 loads from 0x1034.
// Addresses below 512 load from 0.
int CTEV3Doc::LoadDisassemblyAt(unsigned long nAddress) {
  unsigned long start = nAddress >= 512 ? (nAddress - 512) & ~3ul : 0;
  FillNext(start, SpanEnd(start));
  return nAddress == start ? 0 : m_windows[m_nActive].IndexOfAddress(nAddress);
}

// Moves back by half the address distance between first and last row, which keeps an overlap: rows
// from 0x1000 to 0x13FC give h = 0x1FE and a start of 0xE04. The start becomes 0 when the step
// would pass it.
void CTEV3Doc::PageBack() {
  const CTEV3LineWindow &active = m_windows[m_nActive];
  unsigned long f = active.GetLineAddress(0), l = active.GetLineAddress(active.GetCount() - 1);
  unsigned long h = (l - f) / 2;
  unsigned long start = h < f ? ((f - h + 3) & ~3ul) & 0xFFFFFFFFul : 0;
  FillNext(start, SpanEnd(start));
}

void CTEV3Doc::PageForward() {
  const CTEV3LineWindow &active = m_windows[m_nActive];
  unsigned long f = active.GetLineAddress(0), l = active.GetLineAddress(active.GetCount() - 1);
  unsigned long h = (l - f) / 2;
  unsigned long start = ((f + h + 3) & ~3ul) & 0xFFFFFFFFul;
  // The start is a multiple of 4, so the highest one taking the first branch is 0xFFFFFC00, which
  // ends exactly at 0xFFFFFFFF.
  unsigned long end = start < 0xFFFFFC04ul ? start + kSpan - 1 : 0xFFFFFFFFul;
  FillNext(start, end);
}

void CTEV3Doc::RefreshDisassembly() {
  m_bRefused = false;
  unsigned long start = m_windows[m_nActive].GetLineAddress(0);
  // In the other display modes the start is rounded down to a multiple of 4; DISMODE_Lisk keeps
  // the first row's exact address.
  if (GetDisplayMode() != DISMODE_Lisk) start &= ~3ul;
  FillNext(start, SpanEnd(start));
}

// An address outside the active window replaces the window's contents, so every row shown may
// change and the whole view is repainted.
int CTEV3Doc::IndexOfAddress(unsigned long nAddress) {
  const CTEV3LineWindow &active = m_windows[m_nActive];
  if (active.GetCount() > 0) {
    unsigned long f = active.GetLineAddress(0), l = active.GetLineAddress(active.GetCount() - 1);
    if (l != 0 && f <= nAddress && nAddress <= l) return active.IndexOfAddress(nAddress);
  }
  int row = LoadDisassemblyAt(nAddress);
  if (m_pView) m_pView->RepaintAll();
  return row;
}

unsigned long CTEV3Doc::GetLineAddress(int nRow) const {
  return m_nMode == DOCMODE_Disassembly ? m_windows[m_nActive].GetLineAddress(nRow) : 0xFFFFFFFFul;
}

long CTEV3Doc::InterleavedIndexOfLine(long nLine) const {
  return m_pFile && m_pFile->GetInterleave() ? InterleavedRowOf(m_pFile->GetInterleave(), nLine) : -1;
}

// The other window is searched only when the active one yields no row.
void CTEV3Doc::FindActionPointLines(CActionPointRows &rows, CActionPt *pPoint, int nOperation) {
  m_windows[m_nActive].FindActionPointLines(rows, m_pFile, pPoint, m_nMode, nOperation);
  if (rows.None()) m_windows[1 - m_nActive].FindActionPointLines(rows, m_pFile, pPoint, m_nMode, nOperation);
}

bool CTEV3Doc::ForgetActionPoint(const CActionPt *pPoint) {
  // Both calls are made before the results are joined; a short-circuiting || would leave the marks
  // in the second window.
  bool active = m_windows[m_nActive].ForgetActionPoint(pPoint);
  bool other = m_windows[1 - m_nActive].ForgetActionPoint(pPoint);
  return active || other;
}

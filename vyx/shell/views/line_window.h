// CTEV3LineWindow: the line objects of one contiguous range of a source
// file, of its interleaved listing or of disassembly, filled by one engine
// line request through the router and released with one router call; and
// the interleaved listing's two questions.
#ifndef VYX_SHELL_VIEWS_LINE_WINDOW_H
#define VYX_SHELL_VIEWS_LINE_WINDOW_H

#include <vector>

#include "framework.h"
#include "quillet.h"
#include "tev3_line.h"

class CActionPt;
class CImage;
class CProcessor;
class CTEV3File;
class CUnit;

// Document modes.
enum { DOCMODE_Source = 0, DOCMODE_Interleaved = 1, DOCMODE_Disassembly = 2 };
// Processor disassembly display modes.
enum : unsigned long {
  DISMODE_Mixed = 0x8000,
  DISMODE_Qor = 0x2000,
  DISMODE_Lisk = 0x1000,
  DISMODE_ByteCode = 0x4000,
};
// Line request option words.
enum : unsigned long { LINEREQ_Source = 2, LINEREQ_Interleaved = 4, LINEREQ_Image = 8, LINEREQ_Processor = 0x10 };

// The row of a source line (0-based) in an interleaved listing, -1 when it
// has none; the number of rows of the listing.
long InterleavedRowOf(const CDBE_Interleave *pInterleave, long nLine);
long InterleavedRowCount(const CDBE_Interleave *pInterleave);

// The four rows an action point update repaints: the marked pair and the
// unmarked pair, -1 where none.
struct CActionPointRows {
  int marked[2] = {-1, -1};
  int unmarked[2] = {-1, -1};
  bool None() const { return marked[0] < 0 && marked[1] < 0 && unmarked[0] < 0 && unmarked[1] < 0; }
};

class CTEV3LineWindow {
 public:
  CTEV3LineWindow() = default;
  ~CTEV3LineWindow() { Clear(); }
  CTEV3LineWindow(const CTEV3LineWindow &) = delete;
  CTEV3LineWindow &operator=(const CTEV3LineWindow &) = delete;

  // Replaces the contents with the lines of [first, last] (rows in source
  // and interleaved mode, addresses in disassembly mode); the router's
  // status (a refused request leaves the window empty).
  unsigned long Load(CTEV3File *pFile, CImage *pImage, CProcessor *pProcessor, CUnit *pUnit, int nMode,
                     unsigned long nDisplayMode, unsigned long nFirst, unsigned long nLast);
  // Every engine line handed back in one router call; the lines deleted.
  void Clear();

  CTEV3Line *GetLine(long nRow) const;
  bool Holds(long nRow) const { return nRow >= m_nFirst && nRow < m_nFirst + GetCount(); }
  long GetFirst() const { return m_nFirst; }
  int GetCount() const { return static_cast<int>(m_lines.size()); }
  bool IsRefreshOnStop() const { return m_bRefreshOnStop; }

  // The row of an address (disassembly), or -1.
  int IndexOfAddress(unsigned long nAddress) const;
  // The address of a row; 0 outside the window or on a source line.
  unsigned long GetLineAddress(int nRow) const;

  void FindActionPointLines(CActionPointRows &rows, CTEV3File *pFile, CActionPt *pPoint, int nMode, int nOperation);
  // Every line's marks of a point the list let go of dropped; true when a
  // line had one.
  bool ForgetActionPoint(const CActionPt *pPoint);
  void AssignLabels(CImage *pImage);
  void MarkUnitActionPoints(CTEV3File *pFile, CUnit *pUnit, int nMode);

 private:
  void BreakPointRule(CActionPointRows &rows, CTEV3File *pFile, CActionPt *pPoint, int nMode, int nOperation);
  void WatchPointRule(CActionPointRows &rows, CActionPt *pPoint, int nMode, int nOperation);

  std::vector<CTEV3Line *> m_lines;
  long m_nFirst = 0;
  bool m_bRefreshOnStop = false;
};

#endif

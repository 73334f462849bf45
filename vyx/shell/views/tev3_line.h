// The displayed line objects of the source and disassembly views: a line
// owns the engine line the router returned, answers the text, column and
// word questions of the caret, the copy and the search (on the tab-expanded
// text), gives its label, and keeps the marks of the breakpoints and
// watchpoints drawn on it.
#ifndef VYX_SHELL_VIEWS_TEV3_LINE_H
#define VYX_SHELL_VIEWS_TEV3_LINE_H

#include <vector>

#include "framework.h"
#include "quillet.h"

class CActionPt;

// Mark operations.
enum { LINEMARK_Add = 1, LINEMARK_Recompute = 2, LINEMARK_Remove = 4 };

// Engine line flags the views read.
enum : unsigned long { LINEFLAG_NoAddress = 0x10, LINEFLAG_RefreshOnStop = 0x20 };

// The breakpoints drawn on a line, in ascending column order, and the state
// word they make: 0 some enabled breakpoint, 1 only disabled ones, 3 none.
class CBreakPointMarks {
 public:
  struct Entry {
    CActionPt *point;
    int state;
    int column;  // 1-based column of the point's position (0 and 1: the first)
  };
  void Add(CActionPt *pPoint);
  void Remove(CActionPt *pPoint);
  bool Holds(const CActionPt *pPoint) const;
  // Every entry's state and column read again from its point; the state
  // word made from them.
  void Recompute();
  int GetState() const { return m_nState; }
  const std::vector<Entry> &GetEntries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
  int m_nState = 3;
};

// The watchpoints drawn on a line: those that start on it and those that
// only cover it, with the margin level (starting ones) and the text level
// (all).  A point's level: 4 enabled and in scope, 3 enabled, 2 disabled
// and in scope, 1 disabled, 0 otherwise.
class CWatchPointMarks {
 public:
  void Add(CActionPt *pPoint, bool bStartsHere);
  void Remove(CActionPt *pPoint, bool bStartsHere);
  bool Holds(const CActionPt *pPoint) const;
  void Recompute();
  int GetMarginLevel() const { return m_nMarginLevel; }
  int GetTextLevel() const { return m_nTextLevel; }
  static int LevelOf(CActionPt *pPoint);

 private:
  std::vector<CActionPt *> m_starting;
  std::vector<CActionPt *> m_covering;
  int m_nMarginLevel = 0;
  int m_nTextLevel = 0;
};

// Icon resources of the margin.
enum {
  IDI_BREAKPOINT_ENABLED = 196,
  IDI_CONTEXT_MARKER = 197,
  IDI_BREAKPOINT_DISABLED = 199,
  IDI_PC_MARKER = 202,
  IDI_WATCHPOINT_LEVEL1 = 217,
  IDI_WATCHPOINT_LEVEL2 = 218,
  IDI_WATCHPOINT_LEVEL3 = 219,
  IDI_WATCHPOINT_LEVEL4 = 220,
};

class CTEV3Line : public CCmdTarget {
  DECLARE_DYNCREATE(CTEV3Line)
 public:
  CTEV3Line();
  explicit CTEV3Line(CDBE_Line *pLine);
  // A line over an engine line another engine object owns (a position's):
  // it never gives it back and counts it as none once the engine has
  // destroyed it.
  enum BorrowTag { kBorrowed };
  CTEV3Line(CDBE_Line *pLine, BorrowTag);
  // A line still holding its own engine line gives it back to the router.
  ~CTEV3Line() override;
  CTEV3Line(const CTEV3Line &) = delete;
  CTEV3Line &operator=(const CTEV3Line &) = delete;

  // The engine line; null without one (or, for a borrowed line, once the
  // engine has destroyed it).
  CDBE_Line *GetEngineLine() const;
  bool IsBorrowed() const { return m_bBorrowed; }
  // The engine line, leaving none.
  CDBE_Line *DetachEngineLine();
  virtual bool IsAsmLine() const { return false; }
  // The engine line's flags (0 without engine line).
  unsigned long GetLineFlags() const;
  // The raw text; empty without engine line.
  CString GetText() const;

  // ---- text questions (tab size t; t < 2 means the raw text)
  // The text with its tabs expanded: a tab advances to the next multiple of
  // t (from a multiple, by a whole t).
  static CString ExpandTabsText(const char *lpszText, int nTabSize);
  CString ExpandTabs(int nTabSize) const;
  // The raw length for t <= 1, else the expanded length; cached per t.
  int GetExpandedLength(int nTabSize);
  // Columns [s, min(e, length)) of the expanded text (raw for t < 2); empty
  // when s is beyond the length or beyond e.
  CString CopyExpandedRange(int nStart, int nEnd, int nTabSize) const;
  CString CopyRawRange(int nStart, int nEnd) const;
  // The word around a column of the expanded text: letters, digits and
  // underscore; with the expression flag "." and "->" join a word to the
  // left.  At or beyond the end both are the length.
  void GetWordBounds(int nColumn, int &nStart, int &nEnd, int nTabSize, bool bExpression) const;
  // Word runs (letters and digits against anything else) measured on the
  // expanded text, where the caret's columns are.
  int NextWordEnd(int nColumn, int nTabSize) const;
  int PrevWordStart(int nColumn, int nTabSize) const;

  // The text of the label column: empty here; source lines their number,
  // assembly lines their label or address.
  virtual CString GetLabelText(bool bLabelsShown) const;

  // ---- marks
  void UpdateBreakPointMark(int nOperation, CActionPt *pPoint);
  void UpdateWatchPointMark(int nOperation, CActionPt *pPoint, bool bStartsHere);
  // Every mark of a point the list let go of is dropped; true when the
  // line had one.  The point itself is not read.
  bool ForgetActionPoint(const CActionPt *pPoint);
  bool HasMarkerState() const { return m_breakMarks.GetState() != 3; }
  bool HasOnlyDisabledBreakPoints() const { return m_breakMarks.GetState() == 1; }
  const CBreakPointMarks &GetBreakPointMarks() const { return m_breakMarks; }
  const CWatchPointMarks &GetWatchPointMarks() const { return m_watchMarks; }
  // The action point icon of the margin, or 0 for none.
  int GetActionPointIcon() const;

 protected:
  CDBE_Line *m_pLine;
  bool m_bBorrowed = false;
  unsigned long m_nLineHandle = 0;  // the borrowed line's handle number
  int m_nExpandedLength = -1;
  int m_nExpandedTabSize = -1;
  CWatchPointMarks m_watchMarks;
  CBreakPointMarks m_breakMarks;
};

class CTEV3SourceLine : public CTEV3Line {
  DECLARE_DYNCREATE(CTEV3SourceLine)
 public:
  CTEV3SourceLine() = default;
  explicit CTEV3SourceLine(CDBE_Line *pLine) : CTEV3Line(pLine) {}
  CTEV3SourceLine(CDBE_Line *pLine, BorrowTag tag) : CTEV3Line(pLine, tag) {}
  // The 0-based line number; 0 without engine line.
  unsigned long GetLineNumber() const;
  // "%lu" of the line number + 1 when labels are shown.
  CString GetLabelText(bool bLabelsShown) const override;

  // ---- automation members (dispatch ids 1 to 3; the properties are read-only)
  long GetHandle();
  BSTR GetTextProperty();
  long GetLineNumberProperty();

  DECLARE_DISPATCH_MAP()
};

class CTEV3AsmLine : public CTEV3Line {
  DECLARE_DYNCREATE(CTEV3AsmLine)
 public:
  CTEV3AsmLine() = default;
  explicit CTEV3AsmLine(CDBE_Line *pLine) : CTEV3Line(pLine) {}
  CTEV3AsmLine(CDBE_Line *pLine, BorrowTag tag) : CTEV3Line(pLine, tag) {}
  bool IsAsmLine() const override { return true; }
  // The low 32 bits of the address; 0 without engine line.
  unsigned long GetAddress() const;
  // The full 64-bit address.
  unsigned long long GetAddress64() const;
  void SetLabel(LPCSTR lpszLabel) { m_strLabel = lpszLabel ? lpszLabel : ""; }
  const CString &GetLabel() const { return m_strLabel; }
  // With labels shown and the no-address flag clear: the label, or
  // "%08lx" of the address when it is empty.
  CString GetLabelText(bool bLabelsShown) const override;

  // ---- automation members (dispatch ids 1 to 3; the properties are read-only)
  long GetHandle();
  BSTR GetTextProperty();
  // "0x%08lX" of the address; empty without engine line.
  BSTR FormatAddress();

  DECLARE_DISPATCH_MAP()

 private:
  CString m_strLabel;
};

#endif

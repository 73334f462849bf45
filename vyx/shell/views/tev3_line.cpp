// The displayed line objects: text, columns, words, labels and marks.
#include "tev3_line.h"

#include <cstdio>

#include "action_pt.h"
#include "engine_requests.h"
#include "object_automation.h"
#include "object_host.h"

namespace {

// Answers text, column, word, label and mark questions for single displayed lines, and exposes
// source and assembly lines to automation. Text is read from the engine line through
// GetEngineLine, then expanded for tabs, and the caret and copy methods count their columns on
// that result. Breakpoint and watchpoint marks are kept apart; each change recomputes a small
// state or level, from which the margin icon is chosen. An owned engine line goes back to the
// router on destruction unless it was detached, while a borrowed one is checked by its handle at
// each access.
bool IsWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Unlike IsWordChar this leaves out the underscore, so "foo_bar" is one word to GetWordBounds but
// three runs to NextWordEnd and PrevWordStart.
bool IsLetterOrDigit(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

IEngineRequests *LineRouter() {
  ITargetObjectHost *host = GetTargetObjectHost();
  return host ? host->GetRouter() : nullptr;
}

// Gives 0 when the point has no engine breakpoint or no position, which sorts it ahead of known
// columns.
int BreakPointColumn(CActionPt *pPoint) {
  CDBE_BreakPoint *bp = pPoint ? pPoint->GetEngineBreakPoint() : nullptr;
  CDBE_Position *position = bp ? bp->GetPosition() : nullptr;
  return position ? position->GetColumn() : 0;
}

}  // namespace

// ------------------------------------------------------------------ marks

void CBreakPointMarks::Add(CActionPt *pPoint) {
  if (!pPoint) return;
  Entry entry{pPoint, pPoint->GetState(), BreakPointColumn(pPoint)};
  // Goes in after entries of the same column, so points sharing a column stay in the order they
  // were added. Adding a point twice makes two entries.
  auto at = m_entries.begin();
  while (at != m_entries.end() && at->column <= entry.column) ++at;
  m_entries.insert(at, entry);
  Recompute();
}

void CBreakPointMarks::Remove(CActionPt *pPoint) {
  // Drops every entry of the point, comparing pointers only.
  for (auto it = m_entries.begin(); it != m_entries.end();) it = it->point == pPoint ? m_entries.erase(it) : it + 1;
  // Reads all remaining points again, so those must still be alive.
  Recompute();
}

bool CBreakPointMarks::Holds(const CActionPt *pPoint) const {
  for (const Entry &entry : m_entries)
    if (entry.point == pPoint) return true;
  return false;
}

void CBreakPointMarks::Recompute() {
  // An enabled point wins over disabled ones whatever the order: states 1, 0, 1 make 0. A state
  // other than 0 or 1 leaves the word as it is.
  m_nState = 3;
  for (Entry &entry : m_entries) {
    entry.state = entry.point->GetState();
    entry.column = BreakPointColumn(entry.point);
    if (entry.state == 0)
      m_nState = 0;
    else if (entry.state == 1 && m_nState != 0)
      m_nState = 1;
  }
}

int CWatchPointMarks::LevelOf(CActionPt *pPoint) {
  CDBE_WatchPoint *watch = pPoint ? pPoint->GetEngineWatchPoint() : nullptr;
  if (!watch) return 0;
  // In scope needs both: the outer scope holds it and no inner scope hides it. It adds one step
  // within a state, so an enabled point out of scope (3) still outranks a disabled one in scope
  // (2).
  int in_scope = watch->IsInOuterScope() && !watch->IsHiddenByInnerScope() ? 1 : 0;
  switch (watch->GetState()) {
    case 0: return 3 + in_scope;
    case 1: return 1 + in_scope;
    default: return 0;
  }
}

void CWatchPointMarks::Add(CActionPt *pPoint, bool bStartsHere) {
  if (!pPoint) return;
  (bStartsHere ? m_starting : m_covering).push_back(pPoint);
  Recompute();
}

// Searches only the list the flag names, so the flag has to match the one given to Add.
void CWatchPointMarks::Remove(CActionPt *pPoint, bool bStartsHere) {
  std::vector<CActionPt *> &list = bStartsHere ? m_starting : m_covering;
  for (auto it = list.begin(); it != list.end();) it = *it == pPoint ? list.erase(it) : it + 1;
  Recompute();
}

bool CWatchPointMarks::Holds(const CActionPt *pPoint) const {
  for (const std::vector<CActionPt *> *list : {&m_starting, &m_covering})
    for (const CActionPt *point : *list)
      if (point == pPoint) return true;
  return false;
}

void CWatchPointMarks::Recompute() {
  m_nMarginLevel = 0;
  for (CActionPt *point : m_starting) {
    int level = LevelOf(point);
    if (level > m_nMarginLevel) m_nMarginLevel = level;
  }
  // The text level starts from the margin level and can only rise: a starting point at 1 and a
  // covering one at 4 give margin 1 and text 4.
  m_nTextLevel = m_nMarginLevel;
  for (CActionPt *point : m_covering) {
    int level = LevelOf(point);
    if (level > m_nTextLevel) m_nTextLevel = level;
  }
}

// ------------------------------------------------------------------ the line

IMPLEMENT_DYNCREATE(CTEV3Line, CCmdTarget)
IMPLEMENT_DYNCREATE(CTEV3SourceLine, CTEV3Line)
IMPLEMENT_DYNCREATE(CTEV3AsmLine, CTEV3Line)

CTEV3Line::CTEV3Line() : m_pLine(nullptr) { EnableAutomation(); }

// Takes ownership: the destructor hands the engine line back to the router.
CTEV3Line::CTEV3Line(CDBE_Line *pLine) : m_pLine(pLine) { EnableAutomation(); }

// The handle is read from the line here, so the line must be alive at construction; later accesses
// compare against this number.
CTEV3Line::CTEV3Line(CDBE_Line *pLine, BorrowTag)
    : m_pLine(pLine), m_bBorrowed(true), m_nLineHandle(pLine ? pLine->Handle() : 0) {
  EnableAutomation();
}

CTEV3Line::~CTEV3Line() {
  if (m_pLine && !m_bBorrowed) {
    // Without a host or router the line cannot be handed back, and only the pointer is dropped.
    if (IEngineRequests *router = LineRouter()) router->DeleteItem(m_pLine);
    m_pLine = nullptr;
  }
}

CDBE_Line *CTEV3Line::GetEngineLine() const {
  if (!m_bBorrowed || !m_pLine) return m_pLine;
  // A borrowed line is read only while its handle still names it.
  return CQuillet::FromHandle(m_nLineHandle) == m_pLine ? m_pLine : nullptr;
}

// The destructor then finds nothing to give back, so for an owned line that duty passes to the
// caller. A borrowed line the engine has destroyed comes back as null.
CDBE_Line *CTEV3Line::DetachEngineLine() {
  CDBE_Line *line = GetEngineLine();
  m_pLine = nullptr;
  m_nLineHandle = 0;
  return line;
}

unsigned long CTEV3Line::GetLineFlags() const {
  CDBE_Line *line = GetEngineLine();
  return line ? line->GetOptionWord() : 0;
}

CString CTEV3Line::GetText() const {
  CDBE_Line *line = GetEngineLine();
  return line ? line->GetLine() : CString();
}

CString CTEV3Line::ExpandTabsText(const char *lpszText, int nTabSize) {
  CString out;
  if (!lpszText) return out;
  int column = 0;
  for (const char *p = lpszText; *p; ++p) {
    if (*p == '\t' && nTabSize >= 1) {
      // With a tab size of 4, a tab at column 2 fills to column 4, and one at column 4 fills to 8.
      // A size below 1 leaves the tab in the text as one character.
      int next = (column / nTabSize + 1) * nTabSize;
      while (column < next) {
        out += ' ';
        column++;
      }
    } else {
      out += *p;
      column++;
    }
  }
  return out;
}

CString CTEV3Line::ExpandTabs(int nTabSize) const { return ExpandTabsText(GetText(), nTabSize); }

int CTEV3Line::GetExpandedLength(int nTabSize) {
  if (nTabSize <= 1) return GetText().GetLength();
  // The cache is keyed by the tab size alone and relies on the line's text staying the same.
  if (m_nExpandedTabSize != nTabSize || m_nExpandedLength < 0) {
    m_nExpandedLength = ExpandTabs(nTabSize).GetLength();
    m_nExpandedTabSize = nTabSize;
  }
  return m_nExpandedLength;
}

namespace {

// The end is exclusive and clamped to the length: 7 to 20 of "return x" gives "x". A negative
// start counts as 0.
CString RangeOf(const CString &text, int nStart, int nEnd) {
  int length = text.GetLength();
  if (nStart < 0) nStart = 0;
  if (nEnd > length) nEnd = length;
  if (length == 0 || nStart >= length || nStart >= nEnd) return CString();
  return text.Mid(nStart, nEnd - nStart);
}

}  // namespace

CString CTEV3Line::CopyExpandedRange(int nStart, int nEnd, int nTabSize) const {
  return RangeOf(nTabSize < 2 ? GetText() : ExpandTabs(nTabSize), nStart, nEnd);
}

CString CTEV3Line::CopyRawRange(int nStart, int nEnd) const { return RangeOf(GetText(), nStart, nEnd); }

// In "a->b.c" with the expression flag, column 5 gives 0 to 6, the whole text; without it, 5 to 6.
// A column just after a word still finds that word, as the search looks left first. Where no word
// touches the column, start and end are equal.
void CTEV3Line::GetWordBounds(int nColumn, int &nStart, int &nEnd, int nTabSize, bool bExpression) const {
  CString text = nTabSize > 1 ? ExpandTabs(nTabSize) : GetText();
  int length = text.GetLength();
  if (nColumn < 0) nColumn = 0;
  if (nColumn >= length) {
    nStart = nEnd = length;
    return;
  }
  const char *p = text;
  int start = nColumn;
  while (start > 0) {
    char before = p[start - 1];
    if (IsWordChar(before)) {
      start--;
    } else if (bExpression && before == '.') {
      start--;
    } else if (bExpression && before == '>' && start >= 2 && p[start - 2] == '-') {
      start -= 2;
    } else if (bExpression && before == '-' && p[start] == '>') {
      start--;
    } else {
      break;
    }
  }
  // To the right only word characters count, even for expressions: pointing at b in "a->b.c" gives
  // "a->b", the part up to the member under the column.
  int end = nColumn;
  while (end < length && IsWordChar(p[end])) end++;
  nStart = start;
  nEnd = end;
}

// Runs to the end of the current run, whether word or separator: in "foo  bar" column 0 leads to
// 3, and column 3 to 5.
int CTEV3Line::NextWordEnd(int nColumn, int nTabSize) const {
  CString text = nTabSize > 1 ? ExpandTabs(nTabSize) : GetText();
  int length = text.GetLength();
  if (nColumn < 0) nColumn = 0;
  if (nColumn >= length) return length;
  const char *p = text;
  bool word = IsLetterOrDigit(p[nColumn]);
  int end = nColumn;
  while (end < length && IsLetterOrDigit(p[end]) == word) end++;
  return end;
}

int CTEV3Line::PrevWordStart(int nColumn, int nTabSize) const {
  CString text = nTabSize > 1 ? ExpandTabs(nTabSize) : GetText();
  int length = text.GetLength();
  if (nColumn > length) nColumn = length;
  if (nColumn <= 0) return 0;
  const char *p = text;
  // The character left of the column decides the kind of run, so in "foo  bar" column 5 goes back
  // to 3 and column 3 to 0.
  bool word = IsLetterOrDigit(p[nColumn - 1]);
  int start = nColumn - 1;
  while (start > 0 && IsLetterOrDigit(p[start - 1]) == word) start--;
  return start;
}

CString CTEV3Line::GetLabelText(bool) const { return CString(); }

// Recompute covers all entries and ignores the point; an unknown operation changes nothing.
void CTEV3Line::UpdateBreakPointMark(int nOperation, CActionPt *pPoint) {
  switch (nOperation) {
    case LINEMARK_Add: m_breakMarks.Add(pPoint); break;
    case LINEMARK_Recompute: m_breakMarks.Recompute(); break;
    case LINEMARK_Remove: m_breakMarks.Remove(pPoint); break;
    default: break;
  }
}

void CTEV3Line::UpdateWatchPointMark(int nOperation, CActionPt *pPoint, bool bStartsHere) {
  switch (nOperation) {
    case LINEMARK_Add: m_watchMarks.Add(pPoint, bStartsHere); break;
    case LINEMARK_Recompute: m_watchMarks.Recompute(); break;
    case LINEMARK_Remove: m_watchMarks.Remove(pPoint, bStartsHere); break;
    default: break;
  }
}

bool CTEV3Line::ForgetActionPoint(const CActionPt *pPoint) {
  // Lines without the point leave early and skip the recomputing.
  if (!pPoint || (!m_breakMarks.Holds(pPoint) && !m_watchMarks.Holds(pPoint))) return false;
  // The cast is there because Remove takes a non-const pointer.
  CActionPt *point = const_cast<CActionPt *>(pPoint);
  m_breakMarks.Remove(point);
  // The caller does not say whether the point starts here or only covers the line, so both lists
  // are cleared of it.
  m_watchMarks.Remove(point, true);
  m_watchMarks.Remove(point, false);
  return true;
}

// Breakpoints come first, so even a disabled one hides an enabled watchpoint. Watchpoints that
// only cover the line give no icon, since the margin level leaves them out.
int CTEV3Line::GetActionPointIcon() const {
  switch (m_breakMarks.GetState()) {
    case 0: return IDI_BREAKPOINT_ENABLED;
    case 1: return IDI_BREAKPOINT_DISABLED;
    default: break;
  }
  switch (m_watchMarks.GetMarginLevel()) {
    case 1: return IDI_WATCHPOINT_LEVEL1;
    case 2: return IDI_WATCHPOINT_LEVEL2;
    case 3: return IDI_WATCHPOINT_LEVEL3;
    case 4: return IDI_WATCHPOINT_LEVEL4;
    default: return 0;
  }
}

// ------------------------------------------------------------------ source and assembly lines

unsigned long CTEV3SourceLine::GetLineNumber() const {
  // The cast yields null for a missing line or one of another type, and both give 0, which is also
  // the number of the first line.
  CDBE_SourceLine *line = dynamic_cast<CDBE_SourceLine *>(GetEngineLine());
  return line ? line->GetLineNumber() : 0;
}

CString CTEV3SourceLine::GetLabelText(bool bLabelsShown) const {
  CString text;
  if (bLabelsShown) text.Format("%lu", GetLineNumber() + 1);
  return text;
}

// Cuts off the high half: 0x100001000 becomes 0x1000.
unsigned long CTEV3AsmLine::GetAddress() const { return static_cast<unsigned long>(GetAddress64() & 0xFFFFFFFFu); }

unsigned long long CTEV3AsmLine::GetAddress64() const {
  CDBE_AsmLine *line = dynamic_cast<CDBE_AsmLine *>(GetEngineLine());
  return line ? line->GetAddress() : 0;
}

CString CTEV3AsmLine::GetLabelText(bool bLabelsShown) const {
  CString text;
  // The flag is tested before the label, so a line without an address shows nothing even when a
  // label was set.
  if (!bLabelsShown || (GetLineFlags() & LINEFLAG_NoAddress)) return text;
  if (!m_strLabel.IsEmpty()) return m_strLabel;
  // Pads to eight lower-case digits, so 0x1A2C shows as 00001a2c.
  text.Format("%08lx", GetAddress());
  return text;
}

// ------------------------------------------------------------------ automation

// Dispatch ids 1 to 3 in this order.
BEGIN_DISPATCH_MAP(CTEV3SourceLine, CTEV3Line)
DISP_PROPERTY_EX(CTEV3SourceLine, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3SourceLine, "Text", GetTextProperty, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3SourceLine, "LineNumber", GetLineNumberProperty, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

long CTEV3SourceLine::GetHandle() { return objects_auto::HandleOf(GetEngineLine()); }

BSTR CTEV3SourceLine::GetTextProperty() { return objects_auto::TextResult(GetText()); }

// Automation gets the 0-based number, one less than the label column shows.
long CTEV3SourceLine::GetLineNumberProperty() { return static_cast<long>(GetLineNumber()); }

// MFC numbers these entries by their position in the map, so reordering or inserting entries
// changes the ids clients may have bound to.
BEGIN_DISPATCH_MAP(CTEV3AsmLine, CTEV3Line)
DISP_PROPERTY_EX(CTEV3AsmLine, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3AsmLine, "Text", GetTextProperty, SetNotSupported, VT_BSTR)
DISP_FUNCTION(CTEV3AsmLine, "FormatAddress", FormatAddress, VT_BSTR, VTS_NONE)
END_DISPATCH_MAP()

long CTEV3AsmLine::GetHandle() { return objects_auto::HandleOf(GetEngineLine()); }

BSTR CTEV3AsmLine::GetTextProperty() { return objects_auto::TextResult(GetText()); }

BSTR CTEV3AsmLine::FormatAddress() {
  CString text;
  // Without an engine line the address would read as 0, so the text stays empty instead of showing
  // a false address.
  if (GetEngineLine()) text.Format("0x%08lX", GetAddress());
  return objects_auto::TextResult(text);
}

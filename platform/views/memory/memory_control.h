// CMemoryView: the Memory view control (the Memory system view, a unit's
// Memory views and its Memory Locate view share it; the initialisation
// record's view number tells which).  An address or expression box, the
// unit size (bytes, halfwords or words), a page of rows of hexadecimal
// units with their characters read from the target through the router,
// moved a page at a time; a unit double-clicked is edited in place and
// written back to the target.  The units' texts come from the default
// display-format control handed in the initialisation record (its batch
// format method), or plain hexadecimal without one.
#ifndef VIEWS_MEMORY_MEMORY_CONTROL_H
#define VIEWS_MEMORY_MEMORY_CONTROL_H

#include <string>
#include <vector>

#include "memory_model.h"
#include "qor_view_control.h"

class CDBE_MemBank;
class CDBE_Thread;

class CMemoryView : public CQorViewControl {
  DECLARE_DYNCREATE(CMemoryView)
 public:
  // The child windows' ids.
  enum { kAddressId = 101, kSizeId, kPreviousId, kNextId, kListId, kStatusId, kCellEditorId };

  CMemoryView();
  ~CMemoryView() override;

  // ---- what the view shows (read by the tests through the control)
  bool HasPage() const { return m_hasPage; }
  uint64_t PageStart() const { return m_start; }
  const memory_view::MemoryLayout &Layout() const { return m_layout; }
  const std::vector<memory_view::MemoryRow> &Rows() const { return m_rows; }
  // The text of a unit (column from 0) of a shown row; empty outside.
  std::string UnitText(size_t row, size_t column) const;
  std::string StatusText() const { return m_status; }

  // ---- what a user does (the windows' handlers call these)
  // The address box's text: a number, or an expression the engine evaluates
  // to an address; false (and a status line) when it is neither.
  bool ShowAddressText(const std::string &text);
  void ShowAddress(uint64_t address);
  void NextPage();
  void PreviousPage();
  void SetUnitSize(unsigned size);
  // A unit typed in place: written to the target and the page read again;
  // false when the text is no unit of the size or the write failed.
  bool EditUnit(size_t row, size_t column, const std::string &text);

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  void OnShown() override;
  bool OnKey(const MSG &message) override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;

 private:
  CDBE_Thread *Thread() const;
  CDBE_MemBank *Bank() const;
  // Reads the page at m_start from the target and shows it.
  void Reread();
  // The units' texts of every row: the display-format control's, or plain
  // hexadecimal.
  void FormatTexts();
  bool FormatThroughHost();
  void FillList();
  void MakeColumns();
  // Widens every column to its heading's, its cells' and a unit's text.
  void FitColumns();
  void SetStatus(const std::string &text);
  // An expression evaluated by the engine in the unit's context: its value
  // as an address; false when the engine cannot evaluate it.
  bool EvaluateAddress(const std::string &text, uint64_t &address);
  // The address a Memory Locate event names: a located position's, or the
  // request block's address word.
  bool LocateAddress(LONG_PTR data, uint64_t &address) const;
  void BeginCellEdit(int item, int subitem);
  void EndCellEdit(bool commit);

  memory_view::MemoryLayout m_layout;
  uint64_t m_start = 0;
  bool m_hasPage = false;
  std::vector<memory_view::MemoryRow> m_rows;
  std::vector<std::vector<std::string>> m_texts;
  std::string m_status;
  CDBE_External *m_engine = nullptr;

  CEdit m_address;
  CComboBox m_size;
  CButton m_previous;
  CButton m_next;
  CListCtrl m_list;
  CStatic m_statusLine;
  CEdit m_cellEditor;
  int m_editRow = -1;
  int m_editColumn = -1;
  int m_columns = 0;
};

#endif

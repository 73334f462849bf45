// The Output view (system view 4): the engine's messages and the target's
// console output, one line per row of a list, newest at the bottom.  The
// selected lines (or all, when none is selected) are copied to the
// clipboard with Ctrl+C or the context menu's "Copy"; the context menu's
// "Clear" empties the view.
#ifndef QOR_VIEWS_OUTPUT_OUTPUT_CONTROL_H
#define QOR_VIEWS_OUTPUT_OUTPUT_CONTROL_H

#include "output_model.h"
#include "qor_view_control.h"

class COutputViewControl : public CQorViewControl {
  DECLARE_DYNCREATE(COutputViewControl)
 public:
  // The list's child id in the panel; the context menu's commands.
  enum { kListId = 1 };
  enum { ID_OUTPUT_COPY = 0x7101, ID_OUTPUT_SELECT_ALL, ID_OUTPUT_CLEAR };

  const OutputModel &Model() const { return m_model; }
  HWND ListWindow() const { return m_list.m_hWnd; }
  // The selected lines, or every line when none is selected, to the
  // clipboard as text; false when the clipboard could not be had.
  bool CopyLines();
  void ClearLines();
  void SelectAllLines();

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  bool OnKey(const MSG &message) override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  afx_msg void OnContextMenu(CWnd *pWnd, CPoint point);
  afx_msg void OnCopy() { CopyLines(); }
  afx_msg void OnSelectAll() { SelectAllLines(); }
  afx_msg void OnClear() { ClearLines(); }
  DECLARE_MESSAGE_MAP()

 private:
  void AddRow(const std::string &text);

  OutputModel m_model;
  CListBox m_list;
  int m_nWidest = 0;
};

#endif

// The lists of watch and variable rows.  CWatchAndVarList draws the value
// column, edits values in place on a double click, opens the Default Display
// Options dialog, re-expands arrays and collects the selection for "add to
// view" commands; CWatchOnlyList adds the batch update (update_entries.h).  Both are
// abstract: the host implements FireControlEvent and IsCommandAllowed.
#ifndef TEV3LIST_LIST_WATCH_AND_VAR_LIST_H
#define TEV3LIST_LIST_WATCH_AND_VAR_LIST_H

#include "watch_list.h"

class CListOrgWatchData;

class TEV3LIST_API CWatchAndVarList : public CWatchList {
  DECLARE_DYNAMIC(CWatchAndVarList)
 public:
  CWatchAndVarList();
  ~CWatchAndVarList() override;

  void CallDisplayModule(CListItemData *row, RECT *cell, CDC *pDC, int selected) override;
  // Always FALSE: an edit needs no resize.
  BOOL HandleDoubleClick(int index, POINT &point) override;
  // The row's own CalculateValue (watch and register rows override it).
  unsigned long CalculateValue(CListItemData *row) override;
  void OnArrayExpansion(int index) override;
  // Runs the Default Display Options dialog over the host's formats.
  virtual void OnHandlePropertyDlg();
  // Merges the display data of the selected rows into data.
  virtual void CalcFormatOptions(CDTBBaseData *data);
  virtual BOOL IsCommandAllowed() = 0;

  void SetProperties(int refresh, unsigned format, bool noQuery);
  // Appends a tagADD_SELECTION per selected row (not those inside a row
  // already added): 4, or 8966 after string 3 when none qualifies.
  unsigned long BuildSelectionForAdd(CPtrArray *out, int option);
  void AddArrayItem(CListOrgWatchData *row, CPtrArray *out, int option);
  BOOL CreateFullItem(CListOrgWatchData *, CListOrgWatchData *) { return TRUE; }

  void SetImmediateUpdate(bool on) { m_bImmediateUpdate = on; }
  bool GetImmediateUpdate() const { return m_bImmediateUpdate; }

 protected:
  // The text edit of a whole array (character strings and "string_array").
  void EditArrayAsText(int index, CListOrgWatchData *row, RECT *cell);

  bool m_bImmediateUpdate;
};

class TEV3LIST_API CWatchOnlyList : public CWatchAndVarList {
  DECLARE_DYNAMIC(CWatchOnlyList)
 public:
  CWatchOnlyList();
  ~CWatchOnlyList() override;

  // The batch update of every shown value (UpdateShownRows), with the
  // list's redraw switched off meanwhile and its focused item kept.
  void UpdateEntries(int first, int last, int takeReference, CDBE_Context *context, CDBE_Thread *thread,
                     bool rebuildOnTypeChange, bool &rebuildNeeded);
};

#endif

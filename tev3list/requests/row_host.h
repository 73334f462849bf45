// IRowHost: what a row asks of the list that shows it.  The list is the
// rows' one way out: the items that show rows (one item per shown row, its
// data the row), their redraw and the focus, the list's display format,
// external display information and refresh mode, the size of its tree
// images, the hook through which every request goes to the debugger
// (FireControlEvent, with the blocks of list_requests.h), the computation of
// a row's value, the Array Expansion dialog and the notices to the main
// window around an edit.  CWatchList implements it for the program; a test
// passes a host of its own, which need not be a window.
#ifndef TEV3LIST_ROW_HOST_H
#define TEV3LIST_ROW_HOST_H

#include "helpers.h"
#include "tev3list_api.h"

class CListItemData;

class TEV3LIST_API IRowHost {
 public:
  virtual ~IRowHost() = default;

  // The host hook: every request of the rows and lists (view_requests.h).
  // The answer is in the block; the status returned is not read.
  virtual unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) = 0;

  // ---- the items that show rows
  // Inserts an item for the row at the index; the index it got, -1 when
  // the list did not take it.
  virtual int InsertRow(int index, CListItemData *row) = 0;
  // Deletes the item at the index (the row stays).
  virtual void DeleteRow(int index) = 0;
  virtual void RedrawRows(int first, int last) = 0;
  virtual int GetRowCount() const = 0;
  // The row of an item; null when there is none.
  virtual CListItemData *GetRow(int index) const = 0;
  // The item whose data is the row; -1 when absent.
  virtual int FindItemIndex(CListItemData *row) const = 0;
  // Drawing is switched off while rows change, then on again.
  virtual void SetRowRedraw(BOOL redraw) = 0;
  // The keyboard focus goes back to the list (after an edit).
  virtual void FocusList() = 0;

  // ---- the list's settings
  virtual void GetIconSizes(int &width, int &height) const = 0;
  // The index in the list's image list of a tree icon (IDI_EXPAND ...); -1
  // before the list has built its images.
  virtual int GetTreeImage(UINT icon) const = 0;
  virtual unsigned GetFormat() const = 0;
  virtual void GetExternalDisplayInfo(CString &name, CString &parameters) const = 0;
  virtual int IsGlobal() const = 0;
  virtual int GetRefresh() const = 0;

  // ---- work the list does for a row
  virtual unsigned long CalculateValue(CListItemData *row) = 0;
  // 0 no dialog needed, 1 the user chose, 2 cancelled.
  virtual int DoArrayExpansionDialog(CDBE_Value *value) = 0;
  // Sends a message to the application's main window (both parameters 0).
  virtual void NotifyMainWindow(UINT message) = 0;
};

#endif

// The watch and variable lists: the value column, the in-place edits, the
// Default Display Options dialog, array re-expansion and the selection for
// "add to view" commands, and the window's part of the batch update.
#include "watch_and_var_list.h"

#include "list_dialogs.h"
#include "list_rows.h"
#include "tev3list_res.h"
#include "update_entries.h"

namespace {

// Value types of the engine model (tagVAR_TYPE values) the value column tells apart.
enum : int {
  // Each value is a single bit, so CalcFormatOptions can join the types of several rows with OR.
  // The drawing and editing code compares the type of one row as a whole value.
  kTypeStruct = 32,
  kTypeUnion = 64,
  kTypeArray = 128,
  kTypePointer = 16,
  kTypeText = 1024,
  kTypeClass = 4096,
  kTypeAggregateValue = 8192,
};

// The types whose value the host's display-format service draws.
bool host_draws(int type) {
  // Struct (32), union (64), array (128) and class (4096) are absent: CallDisplayModule writes
  // their text itself, or falls back to the value's target text.
  switch (type) {
    case 2:
    case 4:
    case 8:
    case 16:
    case 256:
    case 512:
    case 1024:
    case 2048:
    case 8192:
    case 16384: return true;
    default: return false;
  }
}

const COLORREF kChangedColour = 255;  // red

void draw_cell_text(CDC *pDC, RECT *cell, const CString &text) {
  RECT r = *cell;
  // DT_NOPREFIX keeps an ampersand in a value, as in "a && b", from being taken as an underline
  // mark.
  pDC->DrawText(text, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

// Gives null for a null row as well as for a row of another kind, such as a register row, so
// callers test the result once.
CListOrgWatchData *watch_row(CListItemData *row) { return dynamic_cast<CListOrgWatchData *>(row); }

}  // namespace

// ------------------------------------------------------------------ CWatchAndVarList

IMPLEMENT_DYNAMIC(CWatchAndVarList, CWatchList)

CWatchAndVarList::CWatchAndVarList() : m_bImmediateUpdate(false) {}
CWatchAndVarList::~CWatchAndVarList() = default;

unsigned long CWatchAndVarList::CalculateValue(CListItemData *row) {
  CListOrgData *organised = dynamic_cast<CListOrgData *>(row);
  return organised ? organised->CalculateValue() : LIST_Success;
}

// The cases run from the most special to the general one, and each ends the drawing: a top-level
// row of a global list, a register row, a missing or invalid value, an expandable value drawn as a
// summary, a type the host does not draw, and last the host's display service. A new case has to
// go before the first one that would also catch its rows.
void CWatchAndVarList::CallDisplayModule(CListItemData *row, RECT *cell, CDC *pDC, int) {
  if (!row || !cell || !pDC) return;
  if (IsGlobal() && row->GetLevel() == 0) {
    draw_cell_text(pDC, cell, "{...}");
    return;
  }
  CListOrgWatchData *watch = watch_row(row);
  CListOrgRegData *reg = watch ? nullptr : dynamic_cast<CListOrgRegData *>(row);
  CDBE_Value *value = watch ? watch->GetValue() : nullptr;
  if (reg) {
    // A register row in a value list: the host draws it like any register.
    CDisplayData record = CDisplayData::Make();
    record.cell = *cell;
    record.list = this;
    record.dc = pDC->GetSafeHdc();
    reg->DrawData(&record);
    if (!StatusOK(static_cast<unsigned long>(record.status))) {
      CString status;
      status.Format("%d", static_cast<int>(record.status));
      draw_cell_text(pDC, cell, status);
    }
    return;
  }
  if (!value || !value->IsValid()) {
    const char *target = value ? value->GetTarget() : nullptr;
    draw_cell_text(pDC, cell, target ? target : "Expression out of scope");
    return;
  }
  int type = static_cast<int>(value->GetType());
  bool expandedEmpty = row->IsExpanded() && row->GetChildCount() == 0;
  if (row->IsExpandable() && value->IsDereferenciable() && type != kTypeAggregateValue) {
    CDTBBaseData *data = row->GetDTBInfo();
    bool changed = data && data->GetModifiedState() == MOD_Changed;
    // The old colour is kept and put back after the text, because the device context is the
    // caller's and later drawing would otherwise turn red too.
    COLORREF before = changed ? pDC->SetTextColor(kChangedColour) : 0;
    if (type == kTypeStruct || type == kTypeUnion || type == kTypeClass) {
      draw_cell_text(pDC, cell, expandedEmpty ? "{...} (Empty)" : "{...}");
    } else if (type == kTypeArray) {
      // An array of 5 elements holding abc shows [5] "abc". A character array with an empty string
      // still shows its quotes, [5] "", while an array of numbers without a string shows [5]
      // alone.
      CString text;
      text.Format("[%d]", value->GetSize());
      if (!value->GetString().IsEmpty() || value->IsCharString()) {
        text += " \"";
        text += value->GetString();
        text += "\"";
      }
      draw_cell_text(pDC, cell, text);
    } else if (type == kTypeText) {
      draw_cell_text(pDC, cell, value->GetString());
    }
    if (changed) pDC->SetTextColor(before);
    return;
  }
  if (!host_draws(type)) {
    const char *target = value->GetTarget();
    draw_cell_text(pDC, cell, target ? target : "Expression cannot be found");
    return;
  }
  CDisplayData record = CDisplayData::Make();
  record.cell = *cell;
  record.list = this;
  record.dc = pDC->GetSafeHdc();
  if (type == kTypeAggregateValue && expandedEmpty) record.annotation = " (Empty)";
  // watch cannot be null here: value was taken from it, and a null value has returned above.
  watch->DrawData(&record);
  // A failed formatting is shown in the cell itself: a box opened from
  // painting would open again at every repaint.
  if (!StatusOK(static_cast<unsigned long>(record.status))) {
    CString status;
    status.Format("%d", static_cast<int>(record.status));
    draw_cell_text(pDC, cell, status);
  }
}

// Each path returns FALSE, so the result does not tell whether an edit took place. Clicks outside
// the value cell do nothing here.
BOOL CWatchAndVarList::HandleDoubleClick(int index, POINT &point) {
  CListItemData *row = GetRow(index);
  if (!row || (IsGlobal() && row->GetLevel() == 0)) return FALSE;
  CListOrgWatchData *watch = watch_row(row);
  CDBE_Value *value = watch ? watch->GetValue() : nullptr;
  if (!value) return FALSE;
  RECT cell = ValueCellRect(row);
  if (!::PtInRect(&cell, point)) return FALSE;
  int type = static_cast<int>(value->GetType());
  BOOL editable = row->IsEditable();
  // Pointers and aggregate values are edited in place even though they can be expanded; other
  // expandable rows go on to the text edit or the single-click action below.
  if (editable && (!row->IsExpandable() || type == kTypePointer || type == kTypeAggregateValue)) {
    CDisplayData record = CDisplayData::Make();
    record.cell = cell;
    record.list = this;
    if (watch->EditData(&record) && (m_bImmediateUpdate || IsNonStop())) {
      Update(index);
      if (row->IsExpanded()) watch->UpdateInvalidChildren(index, 0);
    }
    return FALSE;
  }
  CDTBBaseData *data = row->GetDTBInfo();
  // The format name "string_array" is set by EditArrayAsText, so an array edited as text once can
  // be opened as text again even when its string has become empty.
  bool asText = editable && row->IsArray() &&
                (!value->GetString().IsEmpty() || value->IsCharString() ||
                 (data && data->GetFormatTypeName() == "string_array"));
  if (!asText) {
    row->HandleSingleClick(index, point);
    return FALSE;
  }
  EditArrayAsText(index, watch, &cell);
  return FALSE;
}

// Opens the whole array for the edit when only part of it is shown, then restores the earlier
// range and open state. The row's index stays valid throughout, since its children are listed
// below it.
void CWatchAndVarList::EditArrayAsText(int index, CListOrgWatchData *row, RECT *cell) {
  CDBE_Value *value = row->GetValue();
  CDTBBaseData *data = row->GetDTBInfo();
  if (data) {
    data->SetFormatTypeName("string_array");
    data->SetDisplayFormat(nullptr);
  }
  // The bounds go in the order last, first, both here and in SetExpansionBounds; swapping them
  // would go unnoticed by the compiler, as both are int.
  int last = -1, first = -1;
  value->GetExpansionBounds(last, first);
  int count = value->GetSize();
  bool wasOpen = row->IsExpanded() != FALSE;
  // Bounds never set (-1) start at element 0.
  bool partShown = !wasOpen || (last != -1 && last != count - 1) || first > 0;
  // With 100 elements and bounds 0 to 49, last is neither -1 nor 99, so the array counts as partly
  // shown. A closed array takes this path whatever its bounds are.
  if (partShown) {
    // Every element row must exist for the text to be written element by element.
    if (row->IsExpanded()) row->Contract(index);
    row->ClearExpansionList();
    // A last bound of -1 means no upper bound is set. The old child rows are cleared first, so
    // that Expand builds them anew for the full range.
    value->SetExpansionBounds(-1, 0);
    row->Expand(index, false);
    row->Contract(index);
  }
  CDisplayData record = CDisplayData::Make();
  record.list = this;
  // The editor opens over the value cell that was double-clicked.
  record.cell = *cell;
  row->EditData(&record);
  if (m_bImmediateUpdate || IsNonStop()) Update(index);
  // The steps mirror those before the edit: close, drop the full set of rows, restore the bounds,
  // and only then expand, so that the rows are built for the old range. An array that was closed
  // stays closed.
  if (partShown) {
    if (row->IsExpanded()) row->Contract(index);
    row->ClearExpansionList();
    value->SetExpansionBounds(last, first);
    if (wasOpen) row->Expand(index, false);
  }
}

// The command comes from an element row, and the array is its parent. The array's own index
// therefore has to be looked up before it is closed and expanded again; index belongs to a child
// that goes away with the contraction.
void CWatchAndVarList::OnArrayExpansion(int index) {
  CListItemData *row = GetRow(index);
  CListItemData *parent = row ? row->GetParent() : nullptr;
  CListOrgWatchData *array = watch_row(parent);
  if (!array || !array->GetValue()) return;
  if (DoArrayExpansionDialog(array->GetValue()) == ARRAYDLG_Cancel) return;
  int at = FindItemIndex(array);
  array->Contract(at);
  array->ClearExpansionList();
  array->Expand(at, false);
}

void CWatchAndVarList::OnHandlePropertyDlg() {
  CDisplayEnumeration formats;
  CWatchAndVarProp dialog(formats, this);
  // The dialog holds a reference to formats and reads it in OnInitDialog, so the request may fill
  // it after the dialog is constructed but must do so before DoModal. formats is declared first
  // and so outlives the dialog.
  SendRouterRequest(this, REQ_EnumDisplayFormats, reinterpret_cast<LONG_PTR>(&formats), 0);
  dialog.m_nApplyTo = GetRefresh();
  dialog.m_nFormat = GetFormat();
  if (dialog.DoModal() == IDOK) SetProperties(dialog.m_nApplyTo, dialog.m_nFormat, false);
}

// Stores the list's choice first, then carries it to the rows. The external display name is asked
// for after SetFormat, and a non-empty name selects the external branch for every row touched.
void CWatchAndVarList::SetProperties(int refresh, unsigned format, bool noQuery) {
  SetRefresh(refresh);
  SetFormat(format, noQuery);
  CString name, parameters;
  GetExternalDisplayInfo(name, parameters);
  auto apply = [&](CListItemData *row) {
    CDTBBaseData *data = row ? row->GetDTBInfo() : nullptr;
    if (!data) return;
    CDisplayFormat *current = data->GetDisplayFormat();
    // A refresh of 1 (Default only) leaves rows with a user's own style alone; 0 (All) overwrites
    // them as well.
    if (refresh && current && current->isUserStyle()) return;
    if (!name.IsEmpty()) {
      // Each row gets an object of its own, so no two rows share one display format.
      data->SetDisplayFormat(new CDisplayFormatExternal(name, parameters));
      data->SetMenuOption(0xFFFFFFFFu);
    } else {
      data->SetMenuOption(format);
      if (current) current->setPaneDefault(true);
    }
  };
  int count = GetItemCount();
  for (int i = 0; i < count; i++) {
    CListItemData *row = GetRow(i);
    if (!row) continue;
    apply(row);
    // The children of a closed row have no items of their own.
    if (row->IsExpandable() && !row->IsExpanded())
      for (int c = 0; c < row->GetChildCount(); c++) apply(row->GetChild(c));
  }
  Invalidate();
  UpdateWindow();
}

// Merges the selected rows into one description: the first usable row is copied, and later ones
// widen it. Data stays untouched when no selected row qualifies.
void CWatchAndVarList::CalcFormatOptions(CDTBBaseData *data) {
  if (!data) return;
  int topLevel = IsGlobal() ? 1 : 0;
  bool first = true;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
    CListItemData *row = GetRow(i);
    if (!row || row->GetLevel() < topLevel) continue;
    CDTBBaseData *rowData = row->GetDTBInfo();
    if (!rowData) continue;
    CListOrgWatchData *watch = watch_row(row);
    int type = static_cast<int>(watch && watch->GetValue() ? watch->GetValue()->GetType() : rowData->GetType());
    if (type == 1 || type == kTypeStruct || type == kTypeUnion || type == kTypeArray) continue;
    if (first) {
      first = false;
      data->SetSize(rowData->GetSize());
      data->SetType(rowData->GetType());
      data->SetFormatTypeName(rowData->GetFormatTypeName());
      // The clone gives data its own format object, apart from the one the row keeps.
      data->SetDisplayFormat(rowData->GetDisplayFormat() ? rowData->GetDisplayFormat()->clone() : nullptr);
      continue;
    }
    // Sizes and types are collected as bit sets: a row of type 2 and one of type 16 give 18.
    // Differing format names leave an empty name, which no later row can fill again, and a second
    // row already drops the common display format.
    data->SetSize(static_cast<tagVAR_SIZES>(data->GetSize() | rowData->GetSize()));
    data->SetType(static_cast<tagVAR_TYPE>(data->GetType() | rowData->GetType()));
    if (data->GetFormatTypeName() != rowData->GetFormatTypeName()) data->SetFormatTypeName(CString());
    data->SetDisplayFormat(nullptr);
  }
}

unsigned long CWatchAndVarList::BuildSelectionForAdd(CPtrArray *out, int option) {
  int added = 0;
  int count = GetItemCount();
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
    CListItemData *row = GetRow(i);
    if (!row || (IsGlobal() && row->GetLevel() == 0)) continue;
    CListOrgWatchData *watch = watch_row(row);
    if (!watch) continue;
    // AddArrayItem may add nothing, for instance when the row has no unit, so success is read from
    // the growth of the array.
    int before = out ? out->GetSize() : 0;
    AddArrayItem(watch, out, option);
    if (out && out->GetSize() > before) added++;
    // The rows inside an added row come with it.
    int level = row->GetLevel();
    // For levels 1, 2, 2, 1 with row 0 selected, j stops at 3 and i becomes 2, so the search goes
    // on with row 3. Selected children of row 0 are thus not added a second time.
    int j = i + 1;
    while (j < count) {
      CListItemData *below = GetRow(j);
      if (!below || below->GetLevel() <= level) break;
      j++;
    }
    i = j - 1;
  }
  if (added == 0) {
    VYXMessageBox(unsigned(IDS_NO_VALID_ITEMS));
    return LIST_NoValidRows;
  }
  return LIST_AddedToSelection;
}

// The entries are allocated here and kept nowhere else, so whoever receives the array has to
// release them. Each one points at the live row and does not own it, so it must not be used after
// that row is gone.
void CWatchAndVarList::AddArrayItem(CListOrgWatchData *row, CPtrArray *out, int option) {
  if (!row || !out || !row->GetUnit()) return;
  tagADD_SELECTION *selection = new tagADD_SELECTION;
  selection->size = static_cast<long>(sizeof(tagADD_SELECTION));
  selection->row = row;
  selection->option = option;
  selection->unit = row->GetUnit();
  selection->context = nullptr;
  out->Add(selection);
}

// ------------------------------------------------------------------ CWatchOnlyList

IMPLEMENT_DYNAMIC(CWatchOnlyList, CWatchAndVarList)

CWatchOnlyList::CWatchOnlyList() = default;
CWatchOnlyList::~CWatchOnlyList() = default;

// ------------------------------------------------------------------ the batch update
namespace {

// Whether the list window lies at least partly on the desktop.
bool IsOnScreen(CWnd *wnd) {
  if (!wnd->GetSafeHwnd()) return false;
  RECT rc;
  ::GetWindowRect(wnd->GetSafeHwnd(), &rc);
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // A window without height or one merely touching an edge is not on screen: with a screen height
  // of 1080, a top of 1080 fails and 1079 passes.
  return rc.bottom - rc.top > 0 && rc.top < height && rc.left < width && rc.right > 0;
}

}  // namespace

// `last` bounds nothing: the walk always runs to the end of the list, so that
// rows below the visible part are brought up to date as well.
void CWatchOnlyList::UpdateEntries(int first, int, int takeReference, CDBE_Context *context, CDBE_Thread *thread,
                                   bool rebuildOnTypeChange, bool &rebuildNeeded) {
  // Redrawing is switched off on this window alone while the rows change.
  bool locked = IsOnScreen(this);
  if (locked) SetRedraw(FALSE);
  // The focus is remembered as an index, not as a row, because the update may change the rows. The
  // range test after it covers a list that has become shorter.
  int focused = GetNextItem(-1, LVNI_FOCUSED);
  UpdateShownRows(*this, first, takeReference, context, thread, rebuildOnTypeChange, rebuildNeeded);
  if (focused >= 0 && focused < GetItemCount())
    SetItemState(focused, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  if (locked) {
    // The stored flag, not a new screen test, decides this, so that redrawing is switched on again
    // exactly when it was switched off. Invalidate is needed because the changes made meanwhile
    // were not painted.
    SetRedraw(TRUE);
    Invalidate();
  }
  // When a rebuild is needed the list keeps its dirty state and is not painted at once, as its
  // rows are about to be replaced.
  if (!rebuildNeeded) {
    SetDirty(false);
    if (GetSafeHwnd()) UpdateWindow();
  }
}

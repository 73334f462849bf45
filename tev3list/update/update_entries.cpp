// The batch update of shown values (CWatchOnlyList::UpdateEntries): one host
// request re-evaluates every shown value, then each row is compared with
// what it showed, marked changed, closed or rebuilt, and redrawn.  And the
// rebuild of an expanded row whose children became invalid
// (CListOrgWatchData::UpdateInvalidChildren), which keeps open the members
// that were open.
#include <memory>
#include <vector>

#include "list/watch_and_var_list.h"
#include "rows/list_rows.h"

namespace {

CListOrgWatchData *AsWatchRow(CListItemData *row) {
  return row && row->IsKindOf(RUNTIME_CLASS(CListOrgWatchData)) ? static_cast<CListOrgWatchData *>(row) : nullptr;
}

// A closed row's descendants have no items; they are collected with it, and
// so are the descendants of its open children.
void CollectHidden(CListItemData *row, std::vector<CListItemData *> &rows) {
  for (int i = 0; i < row->GetChildCount(); i++) {
    CListItemData *child = row->GetChild(i);
    rows.push_back(child);
    if (child->IsExpanded()) CollectHidden(child, rows);
  }
}

// Whether the list window lies at least partly on the desktop.
bool IsOnScreen(CWnd *wnd) {
  if (!wnd->GetSafeHwnd()) return false;
  RECT rc;
  ::GetWindowRect(wnd->GetSafeHwnd(), &rc);
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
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
  int focused = GetNextItem(-1, LVNI_FOCUSED);
  int top = IsGlobal() ? 1 : 0;

  std::vector<CListItemData *> rows;
  int count = GetItemCount();
  for (int i = first > 0 ? first : 0; i < count; i++) {
    CListItemData *row = GetRow(i);
    if (!row) continue;
    rows.push_back(row);
    if (IsGlobal() && row->GetLevel() == 0 && !row->IsExpanded()) CollectHidden(row, rows);
  }

  // The rows that take part, in order (null: absent), and their values.
  std::vector<CListOrgWatchData *> taking(rows.size(), nullptr);
  CDBEC_InList values;
  for (size_t i = 0; i < rows.size(); i++) {
    CListOrgWatchData *row = AsWatchRow(rows[i]);
    CDBE_Value *value = row ? row->GetValue() : nullptr;
    if (!value || row->GetLevel() < top) continue;
    if (thread && row->GetUnit() != thread->GetGUIHandle()) continue;
    if (row->GetLevel() == top) value->SetContext(context ? context : GetThread(row->GetUnit()));
    if (takeReference && row->GetDTBInfo()) {
      row->GetDTBInfo()->SetRefData(value->GetData());
      row->GetDTBInfo()->SetRefString(value->GetString());
    }
    values.AddValue(value);
    taking[i] = row;
  }
  SendRouterRequest(this, REQ_EvaluateValues, reinterpret_cast<LONG_PTR>(&values), 0);
  values.Clear();
  rebuildNeeded = false;

  std::vector<CListOrgWatchData *> contract, rebuild;
  int skip = 0;
  auto redraw = [this](CListItemData *row) {
    int index = FindItemIndex(row);
    if (index >= 0) RedrawItems(index, index);
  };
  for (CListOrgWatchData *row : taking) {
    if (!row) continue;
    int level = row->GetLevel();
    if (skip && level >= skip) {
      redraw(row);
      continue;
    }
    skip = 0;
    CDBE_Value *value = row->GetValue();
    CDTBBaseData *data = row->GetDTBInfo();
    if (!value->IsValid()) {
      skip = level + 1;
      contract.push_back(row);
      redraw(row);
      continue;
    }
    if (!data) {
      redraw(row);
      continue;
    }
    tagVAR_TYPE type = value->GetType();
    bool typeChanged = type != data->GetType() && !(type == VT_Pointer && data->GetType() == VT_DerefPointer);
    if (typeChanged) {
      if (rebuildOnTypeChange) {
        skip = level + 1;
        contract.push_back(row);
        rebuildNeeded = true;
        redraw(row);
        continue;
      }
      // Bound again to the same value under its own owner identifier, and
      // computed anew.
      row->SetDTBInfo(nullptr);
      row->SetExpression(value, row->GetOwnerId());
      CalculateValue(row);
      data = row->GetDTBInfo();
      if (!data) {
        redraw(row);
        continue;
      }
    }
    if (type == VT_Text) {
      data->SetModified(value->GetString() == data->GetRefString() ? MOD_Unchanged : MOD_Changed);
    } else {
      data->SetModified(value->GetData() == data->GetRefData() ? MOD_Unchanged : MOD_Changed);
      bool changedMembers = type == VT_ReferenceToMembers && data->GetModifiedState() == MOD_Changed;
      if (changedMembers || value->ChildrenInvalidated() || typeChanged) {
        skip = level + 1;
        if (row->IsExpanded())
          rebuild.push_back(row);
        else
          row->ClearExpansionList();
      }
    }
    redraw(row);
  }

  for (CListOrgWatchData *row : contract) {
    if (!row->IsExpanded()) continue;
    int index = FindItemIndex(row);
    if (index >= 0)
      row->Contract(index);
    else  // inside a closed group: the children have no items to remove
      row->SetExpandedState(static_cast<ExpansionState>(row->GetExpandedState() & ~EXP_Expanded));
    row->ClearExpansionList();
  }
  for (CListOrgWatchData *row : rebuild) {
    int index = FindItemIndex(row);
    if (index >= 0) {
      row->UpdateInvalidChildren(index, row->GetLevel());
    } else {
      // Not shown (inside a closed group): its children are made again when
      // it is next shown and opened.
      row->SetExpandedState(static_cast<ExpansionState>(row->GetExpandedState() & ~EXP_Expanded));
      row->ClearExpansionList();
    }
  }

  if (focused >= 0 && focused < GetItemCount())
    SetItemState(focused, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  if (locked) {
    SetRedraw(TRUE);
    Invalidate();
  }
  if (!rebuildNeeded) {
    SetDirty(false);
    if (GetSafeHwnd()) UpdateWindow();
  }
}

unsigned long CListOrgWatchData::UpdateInvalidChildren(int index, int level) {
  CWatchList *list = m_pList;
  if (!list) return LIST_NotDone;

  // The open descendants and the last descendant.
  std::vector<int> open;
  int lastDescendant = -1;
  int count = list->GetItemCount();
  for (int i = index + 1; i < count; i++) {
    CListItemData *row = list->GetRow(i);
    if (!row || row->GetLevel() <= level) break;
    if (row->IsExpanded()) open.push_back(i);
    lastDescendant = i;
  }
  if (lastDescendant < 0) return LIST_NotDone;

  struct Snapshot {
    std::unique_ptr<CDisplayFormat> format;
    CString name;
    unsigned long long data;
    CString refText;
  };
  std::vector<Snapshot> shots;
  for (int i = index; i <= lastDescendant; i++) {
    Snapshot shot{nullptr, CString(), 0, CString()};
    CListOrgWatchData *row = AsWatchRow(list->GetRow(i));
    if (row) {
      if (CDTBBaseData *data = row->GetDTBInfo()) {
        if (data->GetDisplayFormat()) shot.format.reset(data->GetDisplayFormat()->clone());
        shot.refText = data->GetRefString();
      }
      if (CDBE_Value *value = row->GetValue()) {
        shot.name = value->GetName();
        shot.data = value->GetData();
      }
    }
    shots.push_back(std::move(shot));
  }
  int childrenBefore = GetChildCount();

  list->SetRedraw(FALSE);
  Contract(index);
  ClearExpansionList();
  Expand(index, false);
  list->SetRedraw(TRUE);

  for (int at : open) {
    CListItemData *row = list->GetRow(at);
    if (!row) break;
    if (row->IsExpandable() && !row->IsExpanded()) row->Expand(at, false);
  }

  bool sameShape = GetChildCount() == childrenBefore;
  for (size_t k = 0; sameShape && k < shots.size(); k++) {
    CListOrgWatchData *row = AsWatchRow(list->GetRow(index + static_cast<int>(k)));
    CDBE_Value *value = row ? row->GetValue() : nullptr;
    sameShape = value && value->GetName() == shots[k].name;
  }
  if (!sameShape) return LIST_NotDone;  // the snapshots' formats go with them

  for (size_t k = 0; k < shots.size(); k++) {
    CListOrgWatchData *row = AsWatchRow(list->GetRow(index + static_cast<int>(k)));
    CDTBBaseData *data = row->GetDTBInfo();
    if (!data) continue;
    CDBE_Value *value = row->GetValue();
    data->SetDisplayFormat(shots[k].format.release());
    bool changed = value->GetData() != shots[k].data;
    tagVAR_TYPE type = value->GetType();
    if (type == VT_Pointer || type == VT_Array || type == VT_ReferenceToMembers)
      changed = changed || value->GetData() != data->GetRefData() || value->GetString() != shots[k].refText;
    if (changed) data->SetModified(MOD_Changed);
  }
  return LIST_NotDone;
}

// The batch update of shown values over a row host (see update_entries.h).
#include "update_entries.h"

#include <vector>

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

}  // namespace

void UpdateShownRows(IRowHost &host, int first, int takeReference, CDBE_Context *context, CDBE_Thread *thread,
                     bool rebuildOnTypeChange, bool &rebuildNeeded) {
  int top = host.IsGlobal() ? 1 : 0;

  std::vector<CListItemData *> rows;
  int count = host.GetRowCount();
  for (int i = first > 0 ? first : 0; i < count; i++) {
    CListItemData *row = host.GetRow(i);
    if (!row) continue;
    rows.push_back(row);
    if (host.IsGlobal() && row->GetLevel() == 0 && !row->IsExpanded()) CollectHidden(row, rows);
  }

  // The rows that take part, in order (null: absent), and their values.
  std::vector<CListOrgWatchData *> taking(rows.size(), nullptr);
  CDBEC_InList values;
  for (size_t i = 0; i < rows.size(); i++) {
    CListOrgWatchData *row = AsWatchRow(rows[i]);
    CDBE_Value *value = row ? row->GetValue() : nullptr;
    if (!value || row->GetLevel() < top) continue;
    if (thread && row->GetUnit() != thread->GetGUIHandle()) continue;
    if (row->GetLevel() == top) value->SetContext(context ? context : RequestThread(&host, row->GetUnit()));
    if (takeReference && row->GetDTBInfo()) {
      row->GetDTBInfo()->SetRefData(value->GetData());
      row->GetDTBInfo()->SetRefString(value->GetString());
    }
    values.AddValue(value);
    taking[i] = row;
  }
  SendRouterRequest(&host, REQ_EvaluateValues, reinterpret_cast<LONG_PTR>(&values), 0);
  values.Clear();
  rebuildNeeded = false;

  std::vector<CListOrgWatchData *> contract, rebuild;
  int skip = 0;
  auto redraw = [&host](CListItemData *row) {
    int index = host.FindItemIndex(row);
    if (index >= 0) host.RedrawRows(index, index);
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
      host.CalculateValue(row);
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
    int index = host.FindItemIndex(row);
    if (index >= 0)
      row->Contract(index);
    else  // inside a closed group: the children have no items to remove
      row->SetExpandedState(static_cast<ExpansionState>(row->GetExpandedState() & ~EXP_Expanded));
    row->ClearExpansionList();
  }
  for (CListOrgWatchData *row : rebuild) {
    int index = host.FindItemIndex(row);
    if (index >= 0) {
      row->UpdateInvalidChildren(index, row->GetLevel());
    } else {
      // Not shown (inside a closed group): its children are made again when
      // it is next shown and opened.
      row->SetExpandedState(static_cast<ExpansionState>(row->GetExpandedState() & ~EXP_Expanded));
      row->ClearExpansionList();
    }
  }
}

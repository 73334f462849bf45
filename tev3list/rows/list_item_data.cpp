// The row base (CListItemData), the organised row (CListOrgData) and the unit
// group row (CListUnitData).
#include "list_rows.h"

// ------------------------------------------------------------------ CListItemData
IMPLEMENT_SERIAL(CListItemData, CObject, 0)

CListItemData::CListItemData(int expandable, int generated)
    : m_nOwnerId(0),
      m_pList(nullptr),
      m_nKind(ROW_Register),
      m_nSpare(0),
      m_rcBox{0, 0, 0, 0},
      m_pDisplayData(nullptr),
      m_pParent(nullptr),
      m_nLevel(0),
      m_pUnit(nullptr),
      m_bExpandable(expandable),
      m_bIsArray(FALSE),
      m_nExpanded(EXP_Closed),
      m_bGenerated(generated),
      m_bEditable(TRUE),
      m_bEditing(FALSE),
      m_bHidden(FALSE) {}

// A dying row takes its whole subtree with it, then removes its own entry from its parent's array
// so that the parent keeps no dangling pointer. Its list item is not touched here.
CListItemData::~CListItemData() {
  delete m_pDisplayData;
  m_pDisplayData = nullptr;
  ClearExpansionList();
  if (m_nLevel > 0 && m_pParent) {
    for (int i = 0; i < m_pParent->m_children.GetSize(); i++) {
      if (m_pParent->m_children.GetAt(i) == this) {
        m_pParent->m_children.RemoveAt(i);
        break;
      }
    }
  }
}

// A row writes nothing to an archive and reads nothing back.
void CListItemData::Serialize(CArchive &) {}

// Defaults for rows that lack a feature: drawing and recalculation succeed without doing anything,
// while identifier expressions and expansion answer with a status saying they do not apply.
unsigned long CListItemData::DisplayName(CDC *, RECT *) { return LIST_Success; }
unsigned long CListItemData::DisplayExecUnit(CDC *, RECT *) { return LIST_Success; }
unsigned long CListItemData::ReturnIDExpression(CString &) { return LIST_NoIDExpression; }
unsigned long CListItemData::SetIDExpression(CString &) { return LIST_NoIDExpression; }
unsigned long CListItemData::RecalculateValue(int) { return LIST_Success; }
void CListItemData::DrawEntry(RECT &, CDC *) {}
BOOL CListItemData::HandleSingleClick(int, POINT &) { return FALSE; }
unsigned long CListItemData::Expand(int, bool) { return LIST_CannotExpand; }

unsigned long CListItemData::Initialise(IRowHost *list, int, int, int) {
  m_pList = list;
  return LIST_Success;
}

// The level follows from the parent, so a child of a level 2 row gets level 3. The parent's child
// array is not changed here, and rows already below this one keep their old levels.
void CListItemData::SetParent(CListItemData *parent) {
  m_pParent = parent;
  m_nLevel = parent ? parent->m_nLevel + 1 : 0;
  if (!parent) m_bGenerated = FALSE;
}

// The row owns its display data: the previous object is deleted, unless the same pointer is passed
// again.
unsigned long CListItemData::SetDTBInfo(CDTBBaseData *data) {
  if (data != m_pDisplayData) delete m_pDisplayData;
  m_pDisplayData = data;
  if (data && data->GetType() == VT_Array) m_bIsArray = TRUE;
  return LIST_Success;
}

void CListItemData::ClearExpansionList() {
  // A child's destructor takes it out of this array; the walk runs from the
  // last child, so the entries still to be visited never move.
  for (int i = m_children.GetSize() - 1; i >= 0; i--) {
    // Covers a deletion that shortened the array by more than the one entry.
    if (i >= m_children.GetSize()) continue;
    delete static_cast<CListItemData *>(m_children.GetAt(i));
  }
  // Drops entries whose rows did not remove themselves, such as a child without a parent pointer.
  m_children.RemoveAll();
}

// Without a parent the answer is true; a parent with an empty child array gives false.
bool CListItemData::IsLastChild() const {
  if (!m_pParent) return true;
  int n = m_pParent->GetChildCount();
  return n > 0 && m_pParent->GetChild(n - 1) == this;
}

BOOL CListItemData::PutInListView(CListItemData *row, int index) {
  if (!m_pList) return FALSE;
  int at = m_pList->InsertRow(index, row);
  m_pList->RedrawRows(index - 1, index - 1);
  return at >= 0;
}

// Removes the items below the row but keeps the child rows for a later expansion. Every deletion
// is at index + 1 because the next item moves up into that place: for a row at 4 with closed
// children at 5, 6 and 7, item 5 is deleted three times.
unsigned long CListItemData::Contract(int index) {
  if (!IsExpandable() || !IsExpanded()) return LIST_NotDone;
  int count = GetChildCount();
  for (int i = 0; i < count; i++) {
    CListItemData *child = GetChild(i);
    // An open child first removes its own descendants, while its item is still at index + 1;
    // otherwise they would be left behind and the next deletion would hit the wrong item.
    if (child && child->IsExpandable() && child->IsExpanded()) child->Contract(index + 1);
    if (m_pList) m_pList->DeleteRow(index + 1);
  }
  // Only the expanded bit is cleared; other state bits survive.
  m_nExpanded = static_cast<ExpansionState>(m_nExpanded & ~EXP_Expanded);
  return LIST_Success;
}

int CListItemData::TreeImage(UINT icon) const { return m_pList ? m_pList->GetTreeImage(icon) : -1; }

// Draws the row's ancestor lines and its glyph from left to right, records the glyph's box for
// click tests and moves rect.left past it, so the caller can continue with the text.
void CListItemData::DrawEntryImages(CDC *dc, RECT &rect, CImageList *images) {
  int w = 16, h = 16;
  if (m_pList) m_pList->GetIconSizes(w, h);

  // Keep the clipping in force, draw only inside the cell.
  CRgn saved;
  // GetClipRgn copies into an existing region, so an empty one is created first. It answers 1 only
  // when a clip region was set.
  saved.CreateRectRgn(0, 0, 0, 0);
  int hadClip = dc->GetClipRgn(&saved);
  dc->IntersectClipRect(&rect);
  CBrush brush(dc->GetTextColor());
  auto draw = [&](int image, int x) {
    if (!images || image < 0) return;
    // ExtractIcon creates a new icon on each call, which must be destroyed after drawing or
    // handles leak.
    HICON icon = images->ExtractIcon(image);
    if (!icon) return;
    dc->DrawState(CPoint(x, rect.top), CSize(w, h), icon, DST_ICON | DSS_MONO, &brush);
    DestroyIcon(icon);
  };

  // A row without a parent follows the top-level rules whatever its level
  // field holds: column 0 belongs to it.
  int x = rect.left;
  if (m_pParent) {
    x += w;
    // Ancestors at depths 1 to level - 1, nearest last; the walk stops at a
    // missing parent.
    CListItemData *chain[64];
    int n = 0;
    // The top-level ancestor is left out, since its column gets no line. Beyond 64 ancestors no
    // lines are drawn, but the columns still advance.
    for (CListItemData *a = m_pParent; a && a->m_pParent && n < 64; a = a->m_pParent) chain[n++] = a;
    // chain[k] is the ancestor k + 1 levels up; depth j is level - (k + 1).
    for (int j = 1; j <= m_nLevel - 1; j++) {
      // At level 4 the chain holds the ancestors of levels 3, 2 and 1, so j = 1, 2, 3 gives k = 2,
      // 1, 0. With 16-pixel icons the glyph then lands at rect.left + 64.
      int k = m_nLevel - j - 1;
      // A vertical line is needed only where the ancestor has further siblings below; otherwise
      // the column stays blank.
      if (k >= 0 && k < n && !chain[k]->IsLastChild()) draw(TreeImage(IDI_LINE_DOWN), x);
      x += w;
    }
  }

  int image;
  if (!m_pParent) {
    if (IsExpandable())
      image = IsExpanded() ? TreeImage(IDI_CONTRACT) : TreeImage(IDI_EXPAND);
    else
      image = TreeImage(IDI_NO_IMAGE);
  } else if (m_pParent->GetChildCount() == 0) {
    // The row has a parent but is not in its child array, so no branch can be chosen.
    image = TreeImage(IDI_NO_IMAGE);
  } else {
    bool last = IsLastChild();
    if (IsExpandable() && IsExpanded())
      image = last ? TreeImage(IDI_CONTRACT_LAST) : TreeImage(IDI_CONTRACT_LINE);
    else if (IsExpandable())
      image = last ? TreeImage(IDI_EXPAND_LAST) : TreeImage(IDI_EXPAND_LINE);
    else
      image = last ? TreeImage(IDI_LAST_ITEM) : TreeImage(IDI_ITEM_IN_SET);
  }
  draw(image, x);

  // HandleSingleClick tests against this box, so it has to match the last drawn position.
  m_rcBox = RECT{x, rect.top, x + w, rect.top + h};
  rect.left = x + w;
  // Restores the caller's clipping; selecting null removes the clip region when there was none
  // before.
  dc->SelectClipRgn(hadClip == 1 ? &saved : nullptr);
}

// ------------------------------------------------------------------ CListOrgData
IMPLEMENT_DYNCREATE(CListOrgData, CListItemData)

CListOrgData::CListOrgData(int expandable, int generated) : CListItemData(expandable, generated) {}
CListOrgData::~CListOrgData() {}

unsigned long CListOrgData::CalculateValue() { return LIST_Success; }

unsigned long CListOrgData::Initialise(IRowHost *list, int index, int insert, int calculate) {
  m_pList = list;
  if (calculate && m_pList) m_pList->CalculateValue(this);
  // Tested after the calculation, so display data attached by it also receives its format. One
  // non-empty external string is enough to choose the external format over the list's own.
  if (m_pList && m_pDisplayData) {
    CString name, parameters;
    m_pList->GetExternalDisplayInfo(name, parameters);
    if (!name.IsEmpty() || !parameters.IsEmpty()) {
      m_pDisplayData->SetMenuOption(static_cast<unsigned>(-1));
      m_pDisplayData->SetDisplayFormat(new CDisplayFormatExternal(name, parameters));
    } else {
      m_pDisplayData->SetMenuOption(m_pList->GetFormat());
    }
  }
  if (insert) PutInListView(this, index);
  return LIST_Success;
}

// The box is empty until the row is first drawn, so an undrawn row cannot be hit. TRUE means that
// the row really opened or closed.
BOOL CListOrgData::HandleSingleClick(int index, POINT &point) {
  if (!PtInRect(&m_rcBox, point) || !IsExpandable()) return FALSE;
  unsigned long status = IsExpanded() ? Contract(index) : Expand(index, true);
  return StatusOK(status);
}

// ------------------------------------------------------------------ CListUnitData
IMPLEMENT_DYNCREATE(CListUnitData, CListOrgData)

CListUnitData::CListUnitData(int expandable, int generated) : CListOrgData(expandable, generated) {}
CListUnitData::~CListUnitData() {}

unsigned long CListUnitData::ReturnIDExpression(CString &text) {
  text = m_strUnit;
  return LIST_Success;
}

unsigned long CListUnitData::SetUnitData(CString name, unsigned long owner) {
  SetExpandable(TRUE);
  SetEditable(FALSE);
  m_nOwnerId = owner;
  m_strUnit = name;
  return LIST_Success;
}

// DT_NOPREFIX shows an ampersand in a unit name literally, and DT_VCENTER works only together with
// DT_SINGLELINE.
void CListUnitData::DrawEntry(RECT &rect, CDC *dc) {
  dc->DrawText(m_strUnit, &rect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

// A group row has no value to compute; without insertion it stays out of the
// list view, which is no failure and reports nothing.
unsigned long CListUnitData::Initialise(IRowHost *list, int index, int insert, int) {
  m_pList = list;
  if (insert) {
    if (m_pDisplayData && m_pList) m_pDisplayData->SetMenuOption(m_pList->GetFormat());
    PutInListView(this, index);
  }
  return LIST_Success;
}

// Children go in one after another below the group: for a group at 4, they land at 5, 6, 7. This
// counts one item per child, so the children must be closed, as Contract leaves them. An empty
// group still becomes expanded.
unsigned long CListUnitData::Expand(int index, bool) {
  if (!IsExpandable() || IsExpanded()) return LIST_NotDone;
  for (int i = 0; i < GetChildCount(); i++) PutInListView(GetChild(i), index + 1 + i);
  SetExpandedState(EXP_Expanded);
  return LIST_Success;
}

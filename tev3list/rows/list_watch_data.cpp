// Watch and variable rows: a row bound to an engine value through its GUI
// expression, read and marked changed, formatted and edited by the host,
// opened into child rows for pointers, arrays and aggregates, and rebuilt
// when its children became invalid (keeping open the members that were
// open).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "list_rows.h"

namespace {

// SetExpression derives the row's expandable flag from this; Expand makes its own check of the
// type when the row is opened.
bool IsExpandableType(tagVAR_TYPE type) {
  switch (type) {
    case VT_Pointer:
    case VT_Struct:
    case VT_Union:
    case VT_Array:
    case VT_Class:
    case VT_ReferenceToMembers: return true;
    default: return false;
  }
}

// Runs the host's value editor: the main window is told before and after,
// the row is marked editing meanwhile and the list gets the focus back.
void RunEditor(CListItemData *row, IRowHost *list, CDTBBaseData *copy, CDisplayData *record) {
  row->SetEditing(TRUE);
  if (list) list->NotifyMainWindow(WM_MAINFRAME_BROADCAST_BEGIN);
  SendRouterRequest(list, REQ_EditValue, reinterpret_cast<LONG_PTR>(copy), reinterpret_cast<LONG_PTR>(record));
  if (list) list->NotifyMainWindow(WM_MAINFRAME_BROADCAST_END);
  row->SetEditing(FALSE);
  if (list) list->FocusList();
}

}  // namespace

// ------------------------------------------------------------------ construction
IMPLEMENT_DYNCREATE(CListOrgWatchData, CListOrgData)

CListOrgWatchData::CListOrgWatchData(int expandable, int generated)
    : CListOrgData(expandable, generated), m_pExpression(nullptr), m_nDrawData(0) {
  // A derived constructor may replace this kind, as CListOrgVarData does. DeleteGUIExpr relies on
  // the stored kind, which is still readable here after the derived destructor has run.
  m_nKind = ROW_Watch;
}

CListOrgWatchData::~CListOrgWatchData() { DeleteGUIExpr(true); }

// CreateExpandList makes its child rows through this virtual method, so the children of a variable
// row are variable rows too.
CListOrgWatchData *CListOrgWatchData::CreateChild(int expandable, int generated) {
  return new CListOrgWatchData(expandable, generated);
}

CListOrgVarData::CListOrgVarData(int expandable, int generated) : CListOrgWatchData(expandable, generated) {
  m_nKind = ROW_Variable;
}

CListOrgVarData::~CListOrgVarData() {}

CListOrgWatchData *CListOrgVarData::CreateChild(int expandable, int generated) {
  return new CListOrgVarData(expandable, generated);
}

// ------------------------------------------------------------------ binding
unsigned long CListOrgWatchData::SetExpression(CDBE_Value *value, unsigned long owner) {
  // A null value is accepted: the row becomes unbound and cannot be expanded.
  SetExpandable(value && IsExpandableType(value->GetType()));
  // With false the old GUI expression is deleted without asking the host to release its engine
  // value.
  DeleteGUIExpr(false);
  if (value) {
    // A value that already carries a GUI expression hands it over; the row
    // deletes it with itself.
    void *handle = value->GetGUIHandle();
    m_pExpression = handle ? static_cast<CGUIExpression *>(handle) : new CGUIExpression(value);
  }
  m_nOwnerId = owner;
  return LIST_Success;
}

void CListOrgWatchData::DeleteGUIExpr(bool release) {
  if (!m_pExpression) return;
  // The value is fetched first because it is reached through the expression that is deleted below.
  CDBE_Value *value = m_pExpression->GetExt();
  // The host keeps the engine values of top-level variable rows.
  bool hostOwned = m_nKind == ROW_Variable && !m_pParent;
  // Children of a variable row have a parent, so their values are released like those of watch
  // rows. The request needs m_pList, so the list must still take requests while its rows are being
  // deleted.
  if (release && value && m_pList && !hostOwned)
    SendRouterRequest(m_pList, REQ_ReleaseValue, reinterpret_cast<LONG_PTR>(value), 0);
  delete m_pExpression;
  m_pExpression = nullptr;
}

unsigned long CListOrgWatchData::ReturnIDExpression(CString &text) {
  CDBE_Value *value = GetValue();
  if (!value) return LIST_NoIDExpression;
  text = value->GetName();
  return LIST_Success;
}

void CListOrgWatchData::DrawEntry(RECT &rect, CDC *dc) {
  if (CDBE_Value *value = GetValue()) {
    CString name = value->GetName();
    dc->DrawText(name, &rect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  }
}

// ------------------------------------------------------------------ reading
unsigned long CListOrgWatchData::CalculateValue() {
  CDBE_Value *value = GetValue();
  if (!value) return LIST_Success;
  // The display data is created once and keeps its format across later calls; the read at the end
  // happens on each call.
  if (!m_pDisplayData) {
    CDTBWatchData *data = new CDTBWatchData(static_cast<unsigned>(-1), static_cast<tagVAR_SIZES>(value->GetSize()),
                                            MOD_NeverRead, nullptr);
    data->SetType(value->GetType());
    data->SetFlags(3);
    // This has to come before QueryDefFormat, which returns at once while m_pDisplayData is null.
    SetDTBInfo(data);
    CString name, parameters;
    if (m_pList) m_pList->GetExternalDisplayInfo(name, parameters);
    // Either a name or parameters is enough to select the external format, and the default format
    // is then not queried.
    if (!name.IsEmpty() || !parameters.IsEmpty()) {
      data->SetDisplayFormat(new CDisplayFormatExternal(name, parameters));
    } else {
      tagDM_DEFAULT def = tagDM_DEFAULT::Make();
      QueryDefFormat(&def);
    }
  }
  GetData();
  return LIST_Success;
}

unsigned long CListOrgWatchData::GetData() {
  CDBE_Value *value = GetValue();
  if (!value || !m_pDisplayData) return LIST_Success;
  // Data and string are both remembered before the read, because the request updates the value
  // object in place. Comparing the string as well catches a pointer whose address stayed the same
  // while its text changed.
  m_pDisplayData->SetRefData(value->GetData());
  m_pDisplayData->SetRefString(value->GetString());
  SendRouterRequest(m_pList, REQ_ReadValue, reinterpret_cast<LONG_PTR>(value), 0);
  // The first read never shows a change (SetModified makes it unchanged).
  bool changed =
      value->GetData() != m_pDisplayData->GetRefData() || value->GetString() != m_pDisplayData->GetRefString();
  m_pDisplayData->SetModified(changed ? MOD_Changed : MOD_Unchanged);
  return LIST_Success;
}

// ------------------------------------------------------------------ formats
unsigned long CListOrgWatchData::QueryDefFormat(tagDM_DEFAULT *def) {
  CDBE_Value *value = GetValue();
  if (!value || !m_pDisplayData) return LIST_Success;
  // The display data points at this member, so the pointer outlives the call and does not lead
  // into the engine value.
  m_nDrawData = value->GetData();
  m_pDisplayData->SetDataPtr(&m_nDrawData);
  unsigned type = m_pDisplayData->GetType();
  unsigned format = m_pList ? m_pList->GetFormat() : static_cast<unsigned>(-1);
  // Types that match this mask get their menu option here and the host is not asked. Within this
  // branch a one-byte VT_Unsigned or VT_Float gets option 5 whatever the list's format is.
  if (type & 0x2817) {
    bool byteNumber = (type == VT_Unsigned || type == VT_Float) && value->GetSize() == 1;
    m_pDisplayData->SetMenuOption(byteNumber ? 5 : format);
    return LIST_Success;
  }
  CString name = value->GetName();
  def->rowKind = m_nKind;
  def->format = static_cast<long>(format);
  def->owner = m_nOwnerId;
  def->name = name;
  def->bankName = nullptr;
  SendRouterRequest(m_pList, REQ_QueryDefFormat, reinterpret_cast<LONG_PTR>(m_pDisplayData),
                    reinterpret_cast<LONG_PTR>(def));
  return LIST_Success;
}

// The format is passed as -1 here even when the row has a list, unlike in the register row's
// query. The host's answer is returned unchanged.
unsigned long CListOrgWatchData::QueryFormat(tagDM_QUERY *query, CDTBWatchData *data) {
  query->owner = m_nOwnerId;
  query->rowKind = m_nKind;
  query->format = -1;
  return static_cast<unsigned long>(SendRouterRequest(m_pList, REQ_QueryFormat, reinterpret_cast<LONG_PTR>(data),
                                                      reinterpret_cast<LONG_PTR>(query)));
}

// ------------------------------------------------------------------ drawing and editing
void CListOrgWatchData::DrawData(CDisplayData *record) {
  CDBE_Value *value = GetValue();
  if (!value || !m_pDisplayData) return;
  // The annotation already in the record is kept unless a case below replaces it; a null one
  // becomes an empty string.
  CString annotation = record->annotation ? record->annotation : "";
  const char *target = value->GetTarget();
  const CString &text = value->GetString();
  // The target name is preferred over the string: a target "foo" gives { &foo }, and without a
  // target a string "abc" gives { "abc" }.
  if (value->GetType() == VT_ReferenceToMembers) {
    if (target)
      annotation = CString("    { &") + target + " }";
    else if (!text.IsEmpty())
      annotation = CString("    { \"") + text + "\" }";
  } else if (value->GetType() == VT_Reference && target) {
    annotation = CString("    { ") + target + " }";
  }
  // This tests the type of the display data, not of the value, because Expand marks the child of a
  // pointer there. It replaces any earlier annotation and limits the text to 200 characters.
  if (m_pDisplayData->GetType() == VT_DerefPointer && !text.IsEmpty())
    annotation = CString(" { ") + text.Left(200) + " }";
  // The record is given the member's text, since the local string ends with this method.
  m_strAnnotation = annotation;
  record->annotation = m_strAnnotation;

  m_nDrawData = value->GetData();
  m_pDisplayData->SetDataPtr(&m_nDrawData);
  record->object = value;
  record->rowKind = m_nKind;
  record->unit = m_pUnit;
  record->word12 = 1;
  SendRouterRequest(m_pList, REQ_FormatValue, reinterpret_cast<LONG_PTR>(m_pDisplayData),
                    reinterpret_cast<LONG_PTR>(record));
}

BOOL CListOrgWatchData::EditData(CDisplayData *record) {
  CDBE_Value *value = GetValue();
  if (!value || !m_pDisplayData) return FALSE;
  // The host edits through this copy, whose data pointer leads to a local buffer. The engine value
  // stays as it was until the editor reports an entry.
  CDTBWatchData copy(0, VS_Unknown, MOD_NeverRead, nullptr);
  static_cast<CDTBBaseData &>(copy) = *m_pDisplayData;

  // A text edit works on L bytes, L the number of children (the elements).
  bool textEdit = m_pDisplayData->GetType() == VT_Text || m_pDisplayData->GetFormatTypeName() == "string_array";
  int length = GetChildCount();
  std::string oldText, newText;
  unsigned long long oldData = value->GetData();
  unsigned long long editData = oldData;
  if (textEdit) {
    CString children;
    GetStringInChildren(children);
    // The buffer has one byte per child and starts as NULs. GetStringInChildren adds a closing
    // NUL, so the bound on length is needed too: four children give five characters, of which four
    // are copied.
    oldText.assign(static_cast<size_t>(length), '\0');
    for (int i = 0; i < length && i < children.GetLength(); i++) oldText[static_cast<size_t>(i)] = children[i];
    newText = oldText;
    newText.push_back('\0');  // room for the editor's terminating NUL
    // The copy points into newText, so the string must not be resized until the editor has
    // returned.
    copy.SetDataPtr(&newText[0]);
  } else {
    copy.SetDataPtr(&editData);
  }

  record->rowKind = m_nKind;
  record->object = value;
  record->unit = m_pUnit;
  record->word12 = 1;
  RunEditor(this, m_pList, &copy, record);

  long result = record->status;
  // An edit that was not entered ends here, before anything has been changed or written.
  if (!ListEditEntered(result)) return FALSE;

  // The old string is kept so that a failed write can be undone below.
  CString oldString = value->GetString();
  // A number is written even when it equals the old one; a text is compared first.
  if (!textEdit) {
    value->SetData(editData);
    copy.SetModified(MOD_Changed);
    result = SendRouterRequest(m_pList, REQ_WriteValue, reinterpret_cast<LONG_PTR>(value), 0);
  } else {
    // The edited text, cut to the array and padded with NUL characters.
    std::string edited(newText.c_str(), strnlen(newText.c_str(), static_cast<size_t>(length)));
    // For an array of 6, an entry "ab" becomes those two characters and four NULs, which
    // overwrites the rest of a longer old text.
    edited.resize(static_cast<size_t>(length), '\0');
    // With nothing to write, the result still depends on the editor's status.
    if (edited == oldText) return result == ROUTER_Ok;
    if (m_pDisplayData->GetType() == VT_Text) {
      value->SetString(edited.c_str());
      result = SendRouterRequest(m_pList, REQ_WriteValue, reinterpret_cast<LONG_PTR>(value), 0);
    } else {
      value->SetString(edited.c_str());
      // The length is passed explicitly so the padding NULs reach the children; a construction
      // from a plain C string would stop at the first one and leave the old tail in place.
      result = static_cast<long>(SetStringInChildren(CString(edited.data(), length)));
    }
  }
  // When the write failed, the value object gets back what it held before, so the row does not go
  // on showing an entry that was not accepted.
  if (result != ROUTER_Ok) {
    if (textEdit)
      value->SetString(oldString);
    else
      value->SetData(oldData);
  }
  return result == ROUTER_Ok;
}

// Builds one character per child from the low 8 bits of its data. A child without a value adds a
// NUL, so that character positions keep matching child indexes.
unsigned long CListOrgWatchData::GetStringInChildren(CString &text) {
  text.Empty();
  for (int i = 0; i < GetChildCount(); i++) {
    CListOrgWatchData *child = static_cast<CListOrgWatchData *>(GetChild(i));
    CDBE_Value *value = child ? child->GetValue() : nullptr;
    text += static_cast<char>(value ? value->GetData() & 0xFF : 0);
  }
  text += '\0';
  return ROUTER_Ok;
}

unsigned long CListOrgWatchData::SetStringInChildren(const CString &text) {
  CDBEC_InList changed;
  // The shorter of the two lengths limits the loop: surplus characters are ignored and surplus
  // children keep their data.
  for (int i = 0; i < GetChildCount() && i < text.GetLength(); i++) {
    CListOrgWatchData *child = static_cast<CListOrgWatchData *>(GetChild(i));
    CDBE_Value *value = child ? child->GetValue() : nullptr;
    if (!value) continue;
    // Characters are signed: 0xE9 is written as -23.
    long long c = static_cast<signed char>(text[i]);
    unsigned long long data = static_cast<unsigned long long>(c);
    // Changing "abc" to "abd" puts just the third child in the list, and all changed children go
    // to the host in one request.
    if (value->GetData() != data) {
      value->SetData(data);
      changed.AddValue(value);
    }
  }
  if (changed.GetNumEntries() > 0) {
    SendRouterRequest(m_pList, REQ_SetStringInChildren, reinterpret_cast<LONG_PTR>(&changed), 0, 0, 16);
    // The list is emptied before it goes out of scope, because the values are still in use by the
    // child rows.
    changed.Clear();
  }
  return ROUTER_Ok;
}

// ------------------------------------------------------------------ editability
BOOL CListOrgWatchData::IsEditable() {
  if (!m_bEditable) return FALSE;
  if (!m_pUnit || !m_pList) return m_bEditable;
  CDBE_Thread *thread = RequestThread(m_pList, m_pUnit);
  if (!thread || !thread->IsRunning()) return m_bEditable;
  CDBE_LocalOptions *options = thread->GetLocalOptions();
  CDBE_Value *value = GetValue();
  // While the thread runs, missing options or a missing value refuse the edit.
  if (!options || !value) return FALSE;
  const CString &name = value->GetName();
  // A name starting with '$' has to appear in the option list exactly as written; otherwise it
  // cannot be edited while running.
  if (!name.IsEmpty() && name[0] == '$') {
    for (int i = 0; i < options->RT_WriteDI_WhileRunning.GetSize(); i++)
      if (options->RT_WriteDI_WhileRunning.GetAt(i) == name) return TRUE;
    return FALSE;
  }
  // The accessor answers 0 (not allowed) for an entry beyond the array.
  int entry = !name.IsEmpty() && name[0] == '#' ? CDBE_LocalOptions::kWriteHashExpression
                                                : CDBE_LocalOptions::kWritePlainExpression;
  return options->AllowedWhileRunning(entry) == 1;
}

// ------------------------------------------------------------------ expansion
unsigned long CListOrgWatchData::Expand(int index, bool ask) {
  CDBE_Value *value = GetValue();
  if (!value || !m_pList) return LIST_NotDone;
  if (!RequestCommandAllowed(m_pList, GUI_WatchExpand, m_pUnit)) return LIST_NotDone;

  tagVAR_TYPE type = value->GetType();
  if (type == VT_Pointer) {
    // A pointer has a single child, a copy of this row evaluated in the context of the unit's
    // thread and given the pointer's name.
    if (GetChildCount() == 0) {
      CDBE_Thread *thread = RequestThread(m_pList, m_pUnit);
      CListOrgWatchData *child = Copy(thread, m_pList);
      if (!child) return LIST_NotDone;
      if (CDBE_Value *childValue = child->GetValue()) childValue->SetName(value->GetName());
      child->SetUnit(m_pUnit);
      child->SetParent(this);
      // Initialise is told not to insert, since the PutInListView call below serves both a new
      // child and a kept one.
      child->Initialise(m_pList, index + 1, FALSE, TRUE);
      // Copy passed on this row's editable and expandable flags, so both are switched off for the
      // child.
      child->SetEditable(FALSE);
      child->SetExpandable(FALSE);
      // The type is changed in the display data alone; DrawData tests it to show the text in
      // braces.
      if (CDTBBaseData *data = child->GetDTBInfo()) data->SetType(VT_DerefPointer);
      AddChild(child);
    }
    PutInListView(GetChild(0), index + 1);
    SetExpandedState(EXP_Expanded);
    return LIST_Success;
  }

  int choice = 0;
  if (type == VT_Array) {
    if (!value->IsDereferenciable()) return LIST_NotDone;
    SetIsArray(TRUE);
    int last = -1, first = -1;
    value->GetExpansionBounds(last, first);
    // With 31000 rows, first 0 and last 1500, the sum is 32500, which is above 32000, so the
    // dialog is shown.
    bool tooLong = last >= 0 && m_pList->GetRowCount() - first + last > 32000;
    // Passing ask as false, as UpdateInvalidChildren does, suppresses the dialog for a first
    // opening without bounds, but not the one for a list that grows too long.
    bool firstOpening = GetChildCount() == 0 && last == -1 && ask;
    if (tooLong || firstOpening) choice = m_pList->DoArrayExpansionDialog(value);
  } else if (type != VT_Struct && type != VT_Union && type != VT_Text && type != VT_Class &&
             type != VT_ReferenceToMembers) {
    return LIST_NotDone;
  }
  if (!value->IsDereferenciable()) return LIST_NotDone;

  if (GetChildCount() == 0) {
    // Choice 2 leaves the row closed and creates no children. Choice 1 opens it with the partial
    // bit set as well.
    if (choice == 2) {
      SetExpandedState(EXP_Closed);
      return LIST_NotDone;
    }
    SetExpandedState(choice == 1 ? EXP_ExpandedPartial : EXP_Expanded);
    CreateExpandList(index);
  }

  unsigned format = m_pList->GetFormat();
  int refresh = m_pList->GetRefresh();
  CString name, parameters;
  m_pList->GetExternalDisplayInfo(name, parameters);
  bool external = !name.IsEmpty() || !parameters.IsEmpty();
  for (int i = 0; i < GetChildCount(); i++) {
    CListItemData *child = GetChild(i);
    CDTBBaseData *data = child->GetDTBInfo();
    if (data) {
      CDisplayFormat *current = data->GetDisplayFormat();
      // A format the user chose survives when the list's refresh setting is non-zero; otherwise
      // the child takes the list's external format or menu option.
      bool keep = current && refresh && current->isUserStyle();
      if (!keep) {
        if (external) {
          data->SetDisplayFormat(new CDisplayFormatExternal(name, parameters));
          data->SetMenuOption(static_cast<unsigned>(-1));
        } else {
          data->SetMenuOption(format);
          if (current) current->setPaneDefault(true);
        }
      }
    }
    // CreateExpandList initialised the children without inserting them, so their items are added
    // here, after their formats are settled.
    PutInListView(child, index + 1 + i);
  }
  // A row reopened with kept children still lacks the expanded bit. Adding 2 turns closed 0 into 2
  // and partial 1 into 3, and the test keeps it from being added twice.
  if (!IsExpanded()) SetExpandedState(static_cast<ExpansionState>(GetExpandedState() + EXP_Expanded));
  return LIST_Success;
}

unsigned long CListOrgWatchData::CreateExpandList(int index) {
  CDBE_Value *value = GetValue();
  if (!value) return LIST_NotDone;
  // Children still shown in the list go from it before their rows are deleted.
  if (GetChildCount() > 0 && IsExpanded()) Contract(index);

  CDBEC_List children;
  long status = LIST_NotDone;
  if (m_pList)
    status = SendRouterRequest(m_pList, REQ_GetChildren, reinterpret_cast<LONG_PTR>(value),
                               reinterpret_cast<LONG_PTR>(&children), LIST_NotDone);
  // The old rows are deleted after the request, before the new ones are added, so old and new
  // children never mix.
  if (GetChildCount() > 0) ClearExpansionList();

  // At most 32767 children; values beyond are not shown.
  int count = children.GetNumEntries();
  if (count > LIST_MaxChildren) count = LIST_MaxChildren;
  // The members of $statistics are made read-only below.
  bool statistics = value->GetName() == "$statistics";
  CDBE_Index at(0);
  for (int i = 0; i < count; i++) {
    CDBE_Value *childValue = children.GetNextValue(at);
    if (!childValue) break;
    CListOrgWatchData *child = CreateChild(0, 1);
    // Expression, unit and parent are set before Initialise, which is told to compute the value.
    // It does not insert, because Expand does that once all rows exist.
    child->SetExpression(childValue, m_nOwnerId);
    child->SetUnit(m_pUnit);
    child->SetParent(this);
    if (statistics) child->SetEditable(FALSE);
    child->Initialise(m_pList, index + 1 + i, FALSE, TRUE);
    AddChild(child);
  }
  // The collection is emptied before it goes out of scope, because its values are now used by the
  // child rows.
  children.Clear();
  return static_cast<unsigned long>(status);
}

CListOrgWatchData *CListOrgWatchData::Copy(CDBE_Context *context, IRowHost *list) {
  CDBE_Value *value = GetValue();
  if (!value) return nullptr;
  // A value of type QC_Value is evaluated in the context passed in; any other keeps its own
  // context.
  CDBE_Expression *expression =
      new CDBE_Expression(value->GetName(), value->Type() == QC_Value ? context : value->GetContext());
  CDBEC_Single *single = new CDBEC_Single;
  long status = SendRouterRequest(list, REQ_CopyExpression, reinterpret_cast<LONG_PTR>(expression),
                                  reinterpret_cast<LONG_PTR>(single));
  CListOrgWatchData *row = nullptr;
  CDBE_Value *copied = nullptr;
  if (StatusOK(static_cast<unsigned long>(status)) || status == static_cast<long>(LIST_CopyAccepted)) {
    // The value is fetched before the collection is deleted, since the new row uses it afterwards.
    copied = single->GetValueOut();
    if (copied) row = new CListOrgWatchData(m_bExpandable, 0);
  }
  delete single;
  delete expression;
  if (!row) return nullptr;
  row->SetEditable(m_bEditable);
  // Even a copy of a variable row is a watch row, so DeleteGUIExpr treats its value as one to
  // release.
  row->m_nKind = ROW_Watch;
  row->m_nSpare = m_nSpare;
  row->m_nOwnerId = m_nOwnerId;
  // Each row deletes its own display data, so the copy gets a new object with the same contents.
  if (m_pDisplayData) {
    CDTBWatchData *data = new CDTBWatchData(0, VS_Unknown, MOD_NeverRead, nullptr);
    static_cast<CDTBBaseData &>(*data) = *m_pDisplayData;
    row->SetDTBInfo(data);
  }
  row->m_pExpression = new CGUIExpression(copied);
  return row;
}

// ------------------------------------------------------------------ rebuilding invalid children
namespace {
// Null and rows of other kinds give null. Variable rows pass the test, as they derive from the
// watch row.
CListOrgWatchData *AsWatchRowOf(CListItemData *row) {
  return row && row->IsKindOf(RUNTIME_CLASS(CListOrgWatchData)) ? static_cast<CListOrgWatchData *>(row) : nullptr;
}
}  // namespace

unsigned long CListOrgWatchData::UpdateInvalidChildren(int index, int level) {
  IRowHost *list = m_pList;
  if (!list) return LIST_NotDone;

  // The open descendants and the last descendant.
  std::vector<int> open;
  // Descendants are the rows after index whose level is deeper than the given one; the first row
  // at that level or above ends the walk. Open rows are recorded in ascending order, which the
  // reopening below needs.
  int lastDescendant = -1;
  int count = list->GetRowCount();
  for (int i = index + 1; i < count; i++) {
    CListItemData *row = list->GetRow(i);
    if (!row || row->GetLevel() <= level) break;
    if (row->IsExpanded()) open.push_back(i);
    lastDescendant = i;
  }
  if (lastDescendant < 0) return LIST_NotDone;

  // What each row showed: the reference its last read or stop took, since
  // the batch update that asks for the rebuild has already evaluated the
  // old rows' values anew (a value without a reference counts as it is).
  struct Snapshot {
    std::unique_ptr<CDisplayFormat> format;
    CString name;
    unsigned long long data;
    CString refText;
  };
  std::vector<Snapshot> shots;
  // Snapshot 0 is the row itself, so snapshot k belongs to list index index + k.
  for (int i = index; i <= lastDescendant; i++) {
    Snapshot shot{nullptr, CString(), 0, CString()};
    CListOrgWatchData *row = AsWatchRowOf(list->GetRow(i));
    if (row) {
      CDTBBaseData *data = row->GetDTBInfo();
      if (CDBE_Value *value = row->GetValue()) {
        shot.name = value->GetName();
        shot.data = value->GetData();
      }
      if (data) {
        // The format is cloned because the child rows that own the originals are deleted below.
        if (data->GetDisplayFormat()) shot.format.reset(data->GetDisplayFormat()->clone());
        shot.refText = data->GetRefString();
        if (data->GetModifiedState() != MOD_NeverRead) shot.data = data->GetRefData();
      }
    }
    shots.push_back(std::move(shot));
  }
  // The count must be taken before the children are cleared, or there would be nothing to compare
  // the rebuilt row with.
  int childrenBefore = GetChildCount();

  list->SetRowRedraw(FALSE);
  // The order matters: the items leave the list while their rows still exist, then the rows are
  // deleted, and Expand asks the host for new ones.
  Contract(index);
  ClearExpansionList();
  Expand(index, false);
  list->SetRowRedraw(TRUE);

  // Reopening from the top down makes the old indexes valid again. If rows 11 and 14 were open, 14
  // is the right row only after the children of 11 are back in the list.
  for (int at : open) {
    CListItemData *row = list->GetRow(at);
    if (!row) break;
    if (row->IsExpandable() && !row->IsExpanded()) row->Expand(at, false);
  }

  // The snapshots are applied by position, so the number of children and the name at each position
  // must match first. A row without a value also fails the test.
  bool sameShape = GetChildCount() == childrenBefore;
  for (size_t k = 0; sameShape && k < shots.size(); k++) {
    CListOrgWatchData *row = AsWatchRowOf(list->GetRow(index + static_cast<int>(k)));
    CDBE_Value *value = row ? row->GetValue() : nullptr;
    sameShape = value && value->GetName() == shots[k].name;
  }
  if (!sameShape) return LIST_NotDone;  // the snapshots' formats go with them

  // The shape test has shown that each of these rows is a watch row with a value, so neither is
  // checked for null again.
  for (size_t k = 0; k < shots.size(); k++) {
    CListOrgWatchData *row = AsWatchRowOf(list->GetRow(index + static_cast<int>(k)));
    CDTBBaseData *data = row->GetDTBInfo();
    if (!data) continue;
    CDBE_Value *value = row->GetValue();
    // Ownership of the cloned format passes to the display data; release keeps the snapshot from
    // deleting it too.
    data->SetDisplayFormat(shots[k].format.release());
    // A member that showed 5 before the rebuild and now holds 7 is marked changed, although its
    // row is new and has no earlier read of its own.
    bool changed = value->GetData() != shots[k].data;
    tagVAR_TYPE type = value->GetType();
    if (type == VT_Pointer || type == VT_Array || type == VT_ReferenceToMembers)
      changed = changed || value->GetData() != data->GetRefData() || value->GetString() != shots[k].refText;
    // The mark is only ever added here; a row without a difference keeps the state its own read
    // gave it.
    if (changed) data->SetModified(MOD_Changed);
  }
  return LIST_NotDone;
}

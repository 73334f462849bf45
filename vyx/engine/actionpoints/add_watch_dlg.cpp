// The Add Watch dialog (see add_watch_dlg.h).
#include "add_watch_dlg.h"

#include "command_availability.h"
#include "list_requests.h"
#include "list_rows.h"
#include "object_host.h"
#include "processor.h"
#include "router.h"
#include "site_events.h"
#include "site_man.h"
#include "site_tables.h"
#include "status_words.h"
#include "target_objects.h"
#include "tev3err.h"
#include "vyx_dialogs.h"
#include "vyx_strings.h"

// The message map has no entry for the Help button; its click reaches the framework's help
// handling only while the two ids are equal.
static_assert(IDC_ADDWATCH_HELP == ID_HELP, "the Help button is the framework's help command");

namespace {

// The engine's status of an expression it accepts with a remark.
constexpr unsigned long kExpressionAccepted = LIST_CopyAccepted;
// The Properties... command of the context menu (the display formats of the
// Format submenu are numbered from 32 by the display-format control).
constexpr UINT kPropertiesCommand = 113;
// SetColumnInfo's mask bits: width and text, text alone.
constexpr unsigned kColumnWidthAndText = LVCF_WIDTH | LVCF_TEXT;
constexpr unsigned kColumnText = LVCF_TEXT;

// A status fails when either of its two low bits is set: 4 passes, while 5 and 6 fail.
bool Failed(unsigned long status) { return (status & 3) != 0; }

// The width of a text in the window's font.
int TextWidth(CWnd &window, LPCSTR text) {
  // A new client DC does not carry the window's own font, so that font is selected before
  // measuring and the old one is put back before the DC is released. A window without a font is
  // measured with the DC's default.
  CClientDC dc(&window);
  CFont *font = window.GetFont();
  CFont *old = font ? dc.SelectObject(font) : nullptr;
  CSize size = dc.GetTextExtent(text, static_cast<int>(strlen(text)));
  if (old) dc.SelectObject(old);
  return size.cx;
}

ICommandAvailability *CommandState() {
  ITargetObjectHost *host = GetTargetObjectHost();
  return host ? host->GetCommandState() : nullptr;
}

}  // namespace

// Both radio indexes start at -1, which DDX_Radio treats as no button chosen; OnInitDialog gives
// them real values. The unit and the record start null.
CAddWatchDlg::CAddWatchDlg(CSiteMan *pSiteMan, CRouter *pRouter, CWnd *pParentWnd)
    : CTEV3Dialog(IDD_ADD_WATCH, pParentWnd),
      m_nTab(-1),
      m_nView(-1),
      m_pSiteMan(pSiteMan),
      m_pRouter(pRouter),
      m_pRecord(nullptr),
      m_pUnit(nullptr),
      m_nListOption(kGroupByUnit) {}

CAddWatchDlg::~CAddWatchDlg() {}

BEGIN_MESSAGE_MAP(CAddWatchDlg, CTEV3Dialog)
ON_BN_CLICKED(IDC_ADDWATCH_ADD_TO_VIEW, OnAddToView)
ON_BN_CLICKED(IDC_ADDWATCH_EVALUATE, OnEvaluate)
ON_WM_CONTEXTMENU()
ON_NOTIFY(LVN_ITEMCHANGED, IDC_ADDWATCH_LIST, OnListItemChanged)
END_MESSAGE_MAP()

void CAddWatchDlg::DoDataExchange(CDataExchangeRecord *pDX) {
  // The DDX_Control calls attach the members to their windows on the first exchange, which the
  // base OnInitDialog runs. Before that the list, the combo box and the button have no window.
  CTEV3Dialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ADDWATCH_ADD_TO_VIEW, m_btnAddToView);
  DDX_Control(pDX, IDC_ADDWATCH_PROCESSOR, m_cbProcessor);
  DDX_Control(pDX, IDC_ADDWATCH_EXPRESSION, m_edtExpression);
  DDX_Control(pDX, IDC_ADDWATCH_LIST, m_list);
  DDX_Radio(pDX, IDC_ADDWATCH_TAB1, m_nTab);
  DDX_Radio(pDX, IDC_ADDWATCH_PROC_VIEW, m_nView);
}

// Picks where an expression is evaluated: the call stack entry of the thread's variable scope if
// there is one, otherwise the thread itself. A null unit or one without an engine thread gives
// null.
CDBE_Context *CAddWatchDlg::ContextOf(CUnit *pUnit) {
  CDBE_Thread *thread = pUnit ? pUnit->GetEngineThread() : nullptr;
  if (!thread) return nullptr;
  CDBE_VariableScope *scope = thread->GetVariableScope();
  if (scope && scope->GetCallStackEntry()) return scope->GetCallStackEntry();
  return thread;
}

// The owner is the handle of the engine's processor, taken from the unit's containing processor
// or, failing that, from the parent of its thread. 0 means that neither was found.
unsigned long CAddWatchDlg::OwnerOf(CUnit *pUnit) {
  CProcessor *processor = pUnit ? static_cast<CProcessor *>(pUnit->GetContainer(TARGETOBJ_Processor)) : nullptr;
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  if (!engine && pUnit && pUnit->GetEngineThread()) engine = pUnit->GetEngineThread()->GetParent();
  return engine ? engine->Handle() : 0;
}

CTargetObj *CAddWatchDlg::GetUnit() const { return m_pUnit; }

BOOL CAddWatchDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  // The list: two columns, rows under their unit's group row.
  m_list.Initialise(this, 2, 0, m_nListOption);
  // The first column is the width of its title plus a quarter: a title of 60 pixels gives 75.
  int expression_width = TextWidth(m_list, "Expression");
  m_list.SetColumnInfo(0, 0, expression_width + expression_width / 4, "Expression", kColumnWidthAndText);
  // The mask holds the text bit alone, so the 0 passed as width is not applied; the call after it
  // gives the last column its minimum.
  m_list.SetColumnInfo(1, 0, 0, "Value", kColumnText);
  m_list.SetMinLastCol(TextWidth(m_list, "Value"));
  m_list.ResizeListColumns(0);

  // The combo box has to be filled before the unit is searched for by name below. The button is
  // disabled before the row is selected, so that the selection's own notification can enable it
  // again.
  FillUnitList();
  m_btnAddToView.EnableWindow(FALSE);

  // A unit named by the record wins; the site manager's current unit is only the fallback. With
  // neither, the list stays empty and no expression is evaluated.
  m_pUnit = m_pRecord ? m_pRecord->unit : nullptr;
  if (!m_pUnit && m_pSiteMan) m_pSiteMan->GetCurrentUnit(m_pUnit);
  if (m_pUnit) {
    int index = m_cbProcessor.FindStringExact(-1, m_pUnit->GetName());
    if (index >= 0) m_cbProcessor.SetCurSel(index);
    // A record with both a name and a value is shown as it is, without a new evaluation. If the
    // list refuses the row, only the row is deleted, because the value came with the record.
    if (m_pRecord && !m_pRecord->name.IsEmpty() && m_pRecord->value) {
      m_pRecord->owner = OwnerOf(m_pUnit);
      CListOrgWatchData *row = new CListOrgWatchData;
      row->SetExpression(m_pRecord->value, m_pRecord->owner);
      m_edtExpression.SetWindowText(m_pRecord->value->GetExprString());
      CString name = m_pRecord->name;
      if (Failed(m_list.AddItem(row, m_pRecord->unit, &name, 0, 1))) delete row;
    } else if (!m_strInitialExpression.IsEmpty()) {
      // OnEvaluate reads the edit box and the combo selection, so both must be set before it is
      // called.
      m_edtExpression.SetWindowText(m_strInitialExpression);
      OnEvaluate();
    }
    // Row 0 is the unit's group row. It is expanded first, so that the watch below it exists as
    // row 1 and can be selected.
    if (m_list.GetItemCount() > 0) {
      if (CListItemData *first = m_list.GetRow(0))
        if (!first->IsExpanded()) first->Expand(0, false);
      m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  // The radio values are set after OnEvaluate, whose UpdateData(TRUE) would overwrite them with
  // what the buttons show at that point. UpdateData(FALSE) then moves them to the screen.
  m_nTab = m_pRecord ? static_cast<int>(m_pRecord->tab) : 0;
  m_nView = m_pRecord && m_pRecord->system_view ? kViewSystem : kViewProc;
  UpdateData(FALSE);
  return TRUE;
}

// Each entry carries its unit pointer as item data, which OnEvaluate reads back. Null units and
// units without a name are skipped, and data is set only when AddString returned a valid index.
void CAddWatchDlg::FillUnitList() {
  if (!m_pSiteMan) return;
  int position = 0;
  CUnit *unit = nullptr;
  while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
    if (!unit) continue;
    CString name = unit->GetName();
    if (name.IsEmpty()) continue;
    int index = m_cbProcessor.AddString(name);
    if (index >= 0) m_cbProcessor.SetItemData(index, reinterpret_cast<DWORD_PTR>(unit));
  }
}

// Evaluates the typed text for the unit chosen in the combo box and adds the result under that
// unit's group. Empty text or no selection does nothing. After a failed evaluation it just
// returns, as CreateExpression does the reporting.
void CAddWatchDlg::OnEvaluate() {
  UpdateData(TRUE);
  CString text;
  m_edtExpression.GetWindowText(text);
  if (text.IsEmpty()) return;
  int selected = m_cbProcessor.GetCurSel();
  if (selected < 0) return;
  CUnit *unit = reinterpret_cast<CUnit *>(m_cbProcessor.GetItemData(selected));
  CDBE_Value *value = nullptr;
  if (Failed(CreateExpression(ContextOf(unit), text, value))) return;
  CListOrgWatchData *row = new CListOrgWatchData;
  row->SetExpression(value, OwnerOf(unit));
  CString name = unit ? unit->GetName() : CString();
  unsigned long added = m_list.AddItem(row, unit, &name, 0, 1);
  // A count of 1 after an add means that only a collapsed group row shows, so it is expanded to
  // bring the new watch into view.
  if (m_list.GetItemCount() == 1) {
    if (CListItemData *group = m_list.GetRow(0))
      if (!group->IsExpanded()) group->Expand(0, false);
  }
  // The count is read again because expanding adds rows. Only the last row is left selected: with
  // four rows, 0 to 2 are cleared and 3 is set.
  int last = m_list.GetItemCount() - 1;
  for (int i = 0; i < last; ++i) m_list.SetItemState(i, 0, LVIS_SELECTED);
  if (last >= 0) m_list.SetItemState(last, LVIS_SELECTED, LVIS_SELECTED);
  if (Failed(added)) {
    // The list did not take the row: it and its value go.
    delete row;
    if (value && m_pRouter) m_pRouter->DeleteItem(value);
  }
}

// Asks the engine for the value of a text in a context. pValue is null on every failure and can be
// null on ROUTER_Ok too, when the answer holds no CDBE_Value. A refused command returns
// kEvaluateRefused and a missing router kNothingSent, both without a message.
unsigned long CAddWatchDlg::CreateExpression(CDBE_Context *pContext, LPCSTR lpszText, CDBE_Value *&pValue) {
  pValue = nullptr;
  ICommandAvailability *state = CommandState();
  CDBE_Thread *thread = m_pUnit ? m_pUnit->GetEngineThread() : nullptr;
  if (!state || !state->IsActionEnabled(GUI_CreateExpression, m_pUnit, thread ? thread->GetParent() : nullptr))
    return kEvaluateRefused;
  if (!m_pRouter) return kNothingSent;
  CDBE_Expression expression(lpszText ? lpszText : "", pContext);
  CDBEC_Single result;
  unsigned long status = m_pRouter->CreateItem(&expression, &result);
  // An expression accepted with a remark counts as success even if its status has a failure bit,
  // and callers see plain ROUTER_Ok.
  if (!Failed(status) || status == kExpressionAccepted) {
    pValue = dynamic_cast<CDBE_Value *>(result.GetValueOut().GetObject());
    return ROUTER_Ok;
  }
  // Engine failures are shown here, so callers must not show the same status a second time.
  CTEVError(status).ProcessErrorCode(nullptr);
  return status;
}

void CAddWatchDlg::OnAddToView() {
  // Brings m_nTab and m_nView up to date from the radio buttons; the selection is built with the
  // first, and the second picks the view.
  UpdateData(TRUE);
  CPtrArray entries;
  if (m_list.BuildSelectionForAdd(&entries, m_nTab) == LIST_AddedToSelection) AddEntriesToView(entries);
  // AddEntriesToView has already deleted the entries and emptied the array, so this loop finds
  // something only when the selection was not passed on.
  for (int i = 0; i < entries.GetSize(); ++i) delete static_cast<tagADD_SELECTION *>(entries.GetAt(i));
  entries.RemoveAll();
}

// Takes over the entries and deletes them on every path, but not the rows they point to. The first
// entry stands for the whole array: its row supplies the unit, and it alone receives the context
// and, for the system view, the unit's name.
unsigned long CAddWatchDlg::AddEntriesToView(CPtrArray &entries) {
  unsigned long status = kNothingSent;
  tagADD_SELECTION *first = entries.GetSize() > 0 ? static_cast<tagADD_SELECTION *>(entries.GetAt(0)) : nullptr;
  CUnit *unit = first && first->row ? first->row->GetUnit() : nullptr;
  if (first && unit && m_pSiteMan) {
    first->context = ContextOf(unit);
    IViewBar *bar = nullptr;
    if (m_nView == kViewSystem) {
      first->text = unit->GetName();
      // The view is opened before its descriptor is asked for a bar. Without a bar nothing is sent
      // and the status stays kNothingSent.
      m_pSiteMan->OpenSystemView(SYSVIEW_Watch);
      CSiteDescriptor *descriptor = m_pSiteMan->SystemDescriptor(SYSVIEW_Watch);
      bar = descriptor ? descriptor->GetFirstBar() : nullptr;
    } else if (m_pUnit) {
      m_pSiteMan->OpenProcessorView(m_pUnit, PROCVIEW_Watch);
      CSiteDescriptor *descriptor = m_pUnit->GetDescriptor(PROCVIEW_Watch);
      bar = descriptor ? descriptor->GetFirstBar() : nullptr;
    }
    // The receiver gets the address of the array itself. The entries are deleted right after the
    // call, so it must copy whatever it wants to keep.
    if (bar) status = static_cast<unsigned long>(m_pSiteMan->NotifySite(bar, SITE_AddWatch, &entries, 0, 0));
  }
  for (int i = 0; i < entries.GetSize(); ++i) delete static_cast<tagADD_SELECTION *>(entries.GetAt(i));
  entries.RemoveAll();
  if (Failed(status)) CTEVError(status).ProcessErrorCode(nullptr);
  return status;
}

// Adds the initial expression to a view directly, without using the list or any other control. The
// view and unit are stored first, because CreateExpression and AddEntriesToView read them from the
// members.
void CAddWatchDlg::AddWatches(CUnit *pUnit, BOOL bSystem, LONG_PTR *, LONG_PTR *) {
  m_nView = bSystem ? kViewSystem : kViewProc;
  m_pUnit = pUnit;
  unsigned long status = kNothingSent;
  if (pUnit && !m_strInitialExpression.IsEmpty()) {
    CDBE_Value *value = nullptr;
    status = CreateExpression(ContextOf(pUnit), m_strInitialExpression, value);
    if (!Failed(status) && value) {
      CListOrgWatchData *row = new CListOrgWatchData;
      row->SetExpression(value, OwnerOf(pUnit));
      // AddEntriesToView asks the row for its unit. This row never goes through the list's
      // AddItem, so without this call there might be no unit and nothing would be sent.
      row->SetUnit(pUnit);
      CPtrArray entries;
      entries.Add(
          new tagADD_SELECTION{static_cast<long>(sizeof(tagADD_SELECTION)), row, m_nTab, CString(), pUnit, nullptr});
      status = AddEntriesToView(entries);
      // The entry is gone by now but the row is still owned here. It is deleted before the value
      // it refers to is given back through the router.
      delete row;
      if (m_pRouter) m_pRouter->DeleteItem(value);
      return;  // AddEntriesToView reported its own failure
    }
    // A refused command ends quietly, unlike the other outcomes.
    if (status == kEvaluateRefused) return;
    if (!Failed(status))
      status = kNothingSent;  // accepted without a value
    else
      return;  // reported by CreateExpression
  }
  // Reached with a null unit, an empty expression or an expression that gave no value; in each
  // case the status is kNothingSent.
  CTEVError(status).ProcessErrorCode(nullptr);
}

// Starting at -1 makes the search include row 0. The array receives the list's own row pointers,
// so the caller must not delete them.
CPtrArray &CAddWatchDlg::SelectedRows(CPtrArray &rows) {
  for (int index = m_list.GetNextItem(-1, LVNI_SELECTED); index >= 0;
       index = m_list.GetNextItem(index, LVNI_SELECTED))
    if (CListItemData *row = m_list.GetRow(index)) rows.Add(row);
  return rows;
}

void CAddWatchDlg::OnContextMenu(CWnd *, CPoint point) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  CPtrArray rows;
  SelectedRows(rows);
  // Stays null when the first selected row is of another class; the format menu is then still
  // added, but without entries from QueryFormat.
  CListOrgWatchData *first =
      rows.GetSize() > 0 ? dynamic_cast<CListOrgWatchData *>(static_cast<CListItemData *>(rows.GetAt(0))) : nullptr;
  CMenu formats;
  CDTBWatchData merged(0, VS_Unknown, MOD_NeverRead, nullptr);
  if (rows.GetSize() > 0 && formats.CreatePopupMenu()) {
    // The formats of the selected rows are merged first, since QueryFormat is given the merged
    // data along with the menu to fill.
    m_list.CalcFormatOptions(&merged);
    if (first) {
      tagDM_QUERY query{};
      query.size = static_cast<long>(sizeof query);
      // The control appends its formats to this menu.
      query.word4 = static_cast<long>(reinterpret_cast<LONG_PTR>(formats.GetSafeHmenu()));
      first->QueryFormat(&query, &merged);
    }
    CString title;
    title.LoadString(IDS_ADDWATCH_FORMAT_MENU);
    // A submenu belongs to the menu it is appended to and goes with DestroyMenu. Detach stops the
    // local CMenu from destroying the same handle again, and it must follow the query, which needs
    // the handle.
    menu.AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(formats.Detach()), title);
    menu.AppendMenu(MF_SEPARATOR);
  }
  CString properties;
  properties.LoadString(IDS_ADDWATCH_PROPERTIES_MENU);
  menu.AppendMenu(MF_STRING, kPropertiesCommand, properties);
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command, so the choice
  // is handled right here and 0 means none was made.
  UINT command = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
  menu.DestroyMenu();
  if (command == 0) return;  // dismissed
  if (command == kPropertiesCommand) {
    m_list.OnHandlePropertyDlg();
    return;
  }
  // Any other command is a display format and goes to each selected row that has display data;
  // rows without it are passed over. The list is then repainted to show the change.
  for (int i = 0; i < rows.GetSize(); ++i) {
    CListItemData *row = static_cast<CListItemData *>(rows.GetAt(i));
    if (row->GetDTBInfo()) row->GetDTBInfo()->SetMenuOption(command);
  }
  m_list.Invalidate();
}

void CAddWatchDlg::OnListItemChanged(NMHDR *, LRESULT *pResult) {
  UINT count = m_list.GetSelectedCount();
  int first = m_list.GetNextItem(-1, LVNI_SELECTED);
  // Row 0 is a group row, so selected alone it leaves the button disabled, while row 1 alone or
  // any two rows enable it.
  BOOL enable = count > 1 || (count == 1 && first != 0);
  // The list can send this notification before the button member is attached, hence the test of
  // its window handle.
  if (m_btnAddToView.GetSafeHwnd()) m_btnAddToView.EnableWindow(enable);
  if (pResult) *pResult = 0;
}

// Passes a control's request to the site manager or the router, with 1 or 2 as the first argument
// to tell them apart. A missing receiver answers 0.
unsigned long CAddWatchDlg::FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) {
  if (target == TARGETS_SiteMan)
    return m_pSiteMan
               ? static_cast<unsigned long>(m_pSiteMan->HandleRequest(1, code, reinterpret_cast<void *>(block)))
               : 0;
  if (target == TARGETS_Router) return m_pRouter ? m_pRouter->HandleRequest(2, code, block, reserved) : 0;
  return static_cast<unsigned long>(target) - 2;
}

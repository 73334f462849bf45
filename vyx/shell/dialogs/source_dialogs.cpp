// Add Register and Open Source: they read their controls, call the plain
// rules and act on the site manager's objects and the register list.
#include "source_dialogs.h"

#include <string>

#include "image.h"
#include "list_rows.h"
#include "processor.h"
#include "site_man.h"
#include "source_path_rules.h"
#include "status_words.h"
#include "tev3err.h"
#include "unit.h"
#include "vyx_dialogs.h"
#include "watch_list.h"

using namespace vyx_dialogs;

// ------------------------------------------------------------------ Add Register

namespace {

// A unit's processor and its banks, from the engine processor's default
// thread, in the thread's order.
UnitSource UnitSourceOf(CUnit *unit) {
  // The record is filled in stages and each early return hands back what is known so far. Without
  // an engine processor has_processor is false and there are no banks; without a default thread
  // the processor type is set but the banks stay empty.
  UnitSource source;
  source.name = std::string(unit->GetName());
  source.unit = unit;
  // dynamic_cast answers null for a null or different container, so a unit without a CProcessor
  // takes the same path as one whose engine processor is missing.
  CProcessor *processor = dynamic_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  source.has_processor = engine != nullptr;
  if (!engine) return source;
  source.processor_type = long(engine->GetProcType());
  CDBE_Thread *thread = engine->GetDefaultThread();
  if (!thread) return source;
  CDBE_Index banks(0);
  while (CDBE_RegBank *bank = thread->GetNextRegBank(banks)) {
    BankSource entry{std::string(bank->GetName()), bank, {}, {}};
    // The register index is made anew for each bank, so the walk starts at that bank's first
    // register; the outer index keeps its own place among the banks.
    CDBE_Index registers(0);
    while (CDBE_Reg *reg = bank->GetNextReg(registers)) {
      // The name and the pointer are pushed together, so position i in names and position i in
      // registers mean the same register. Skipping one of the pushes would bind names to the wrong
      // registers.
      entry.names.push_back(std::string(reg->GetName()));
      entry.registers.push_back(reg);
    }
    source.banks.push_back(entry);
  }
  return source;
}

}  // namespace

// A missing block and a block without a unit both mean all units. This is also what lets Units()
// use m_pBlock->unit without a test when m_bAllUnits is false.
CAddRegisterDlg::CAddRegisterDlg(tagSITE_ADD_REGISTER_BLOCK *pBlock, CSiteMan *pSiteMan, CWnd *pParentWnd)
    : CTEV3Dialog(IDD_ADD_REGISTER, pParentWnd),
      m_pBlock(pBlock),
      m_pSiteMan(pSiteMan),
      m_bAllUnits(!pBlock || !pBlock->unit) {}

std::vector<UnitSource> CAddRegisterDlg::Units() const {
  std::vector<UnitSource> units;
  if (!m_bAllUnits) {
    units.push_back(UnitSourceOf(m_pBlock->unit));
    return units;
  }
  int position = 0;
  CUnit *unit = nullptr;
  // GetNextUnit moves position on and hands out the unit; the first answer other than SITEMAN_Ok
  // ends the walk. A null unit is skipped without ending it, and a null site manager gives an
  // empty list.
  while (m_pSiteMan && m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok)
    if (unit) units.push_back(UnitSourceOf(unit));
  return units;
}

// Items are added with TVI_LAST, depth first, so siblings in the control stand in the order of the
// vector. SelectionPath counts siblings and relies on this order to find the same item in m_tree.
void CAddRegisterDlg::InsertItems(const std::vector<RegisterItem> &items, HTREEITEM hParent) {
  for (const RegisterItem &item : items) {
    HTREEITEM inserted = m_treeCtrl.InsertItem(item.text.c_str(), hParent, TVI_LAST);
    m_treeCtrl.SetItemData(inserted, reinterpret_cast<DWORD_PTR>(item.data));
    InsertItems(item.children, inserted);
  }
}

BOOL CAddRegisterDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  m_treeCtrl.SubclassDlgItem(IDC_ADDREG_TREE, this);
  // The units are kept next to the tree made from them, because OnOK passes both to RowToAdd.
  // Filling the control from anything but m_tree would make the selection path point at other
  // items.
  m_units = Units();
  m_tree = RegisterTree(m_units, m_bAllUnits);
  InsertItems(m_tree, TVI_ROOT);
  return TRUE;
}

// Climbs from the selected item to its root and puts each level's index in front, so the path
// reads from the root down. For the third child of the second root item the first round gives {2}
// and the second {1, 2}. With nothing selected the path is empty.
std::vector<int> CAddRegisterDlg::SelectionPath() const {
  std::vector<int> path;
  for (HTREEITEM item = m_treeCtrl.GetSelectedItem(); item; item = m_treeCtrl.GetParentItem(item)) {
    HTREEITEM parent = m_treeCtrl.GetParentItem(item);
    int index = 0;
    // A root item has no parent to ask for a first child, so the count starts at the control's
    // first root item instead.
    for (HTREEITEM sibling = parent ? m_treeCtrl.GetChildItem(parent) : m_treeCtrl.GetRootItem();
         sibling && sibling != item; sibling = m_treeCtrl.GetNextSiblingItem(sibling))
      ++index;
    path.insert(path.begin(), index);
  }
  return path;
}

// A selection that makes no row answers kNone and is ignored. EndDialog is not called, so further
// items can be added one after another.
void CAddRegisterDlg::OnOK() {
  RegisterRow row = RowToAdd(m_tree, m_units, m_bAllUnits, SelectionPath());
  if (row.kind != RegisterRow::kNone) AddRow(row);
}

void CAddRegisterDlg::AddRow(const RegisterRow &row) {
  // Without a block or a list there is nowhere to put the row, so this returns before the row's
  // data is allocated.
  CWatchList *list = m_pBlock ? m_pBlock->list : nullptr;
  if (!list) return;
  bool bank = row.kind == RegisterRow::kBank;
  CListOrgRegData *data = new CListOrgRegData(bank ? 1 : 0, 0);
  // row.object is an untyped pointer, so row.kind alone tells which type it has. The cast must
  // agree with the kind RowToAdd set, or the wrong overload gets a pointer to another type.
  if (bank)
    data->SetRegisterData(static_cast<CDBE_RegBank *>(const_cast<void *>(row.object)), row.processor_type);
  else
    data->SetRegisterData(static_cast<CDBE_Reg *>(const_cast<void *>(row.object)), row.processor_type);
  CString text(row.text.c_str());
  // An empty row text is passed as a null pointer, not as an empty string, so the list can tell
  // that no text was given.
  list->AddItem(data, static_cast<CUnit *>(const_cast<void *>(row.unit)), row.text.empty() ? nullptr : &text, 0, 1);
}

// ------------------------------------------------------------------ Open Source

BEGIN_MESSAGE_MAP(COpenSourceDlg, CTEV3Dialog)
ON_BN_CLICKED(IDC_OPENSOURCE_SELECT_ALL, OnSelectAll)
ON_BN_CLICKED(IDC_OPENSOURCE_CLEAR, OnClearSelection)
ON_LBN_SELCHANGE(IDC_OPENSOURCE_LIST, OnSelectionChange)
ON_LBN_DBLCLK(IDC_OPENSOURCE_LIST, OnDoubleClick)
END_MESSAGE_MAP()

COpenSourceDlg::COpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CWnd *pParentWnd)
    : CTEV3Dialog(IDD_OPEN_SOURCE, pParentWnd), m_nListKind(nListKind), m_pObject(pObject), m_pUnit(pUnit) {}

CImage *COpenSourceDlg::GetImage() const { return dynamic_cast<CImage *>(m_pObject); }

BOOL COpenSourceDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  std::vector<CTargetObj *> objects;
  // The position starts at 0 for each owner, so the helper can be called for several images in
  // turn and append their files to the same vector.
  auto linked_files = [&objects](const CTargetObj *owner) {
    int position = 0;
    while (CTargetObj *file = owner->GetNextLinkedOfKind(TARGETOBJ_File, position)) objects.push_back(file);
  };
  CTargetObj *object = dynamic_cast<CTargetObj *>(m_pObject);
  // For files the object comes first, and the unit's images are walked when there is no object or
  // it is not a CTargetObj. For any other kind the unit is not consulted, so without a usable
  // object the list stays empty.
  if (m_nListKind == TARGETOBJ_File) {
    if (object) {
      linked_files(object);
    } else if (m_pUnit) {
      CDBE_Index index(0);
      while (CImage *image = m_pUnit->FindImageObject(index)) linked_files(image);
    }
  } else if (object) {
    int position = 0;
    while (CTargetObj *unit = object->GetNextContainedOfKind(TARGETOBJ_Unit, position)) objects.push_back(unit);
  }
  for (CTargetObj *each : objects) {
    CString name = each->GetName();
    // The pointer is stored at the index LB_ADDSTRING answers, not at a loop count, so name and
    // object stay together even if the list box sorts its lines.
    int index =
        int(SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(name))));
    SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(each));
  }
  SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_SETHORIZONTALEXTENT, 2000);
  EnableOK();
  return TRUE;
}

void COpenSourceDlg::EnableOK() {
  // LB_GETSELCOUNT answers a negative LB_ERR on failure. It is turned to 0 before the conversion
  // to size_t, where -1 would become a huge count and enable OK.
  int selected = int(SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_GETSELCOUNT));
  if (CWnd *ok = GetDlgItem(IDOK)) ok->EnableWindow(OpenSourceOkEnabled(selected > 0 ? size_t(selected) : 0));
}

void COpenSourceDlg::OnSelectAll() {
  // An index of -1 applies LB_SETSEL to every line. A selection changed by this message sends no
  // LBN_SELCHANGE, so EnableOK has to be called by hand.
  SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_SETSEL, TRUE, -1);
  EnableOK();
}

void COpenSourceDlg::OnClearSelection() {
  SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_SETSEL, FALSE, -1);
  EnableOK();
}

void COpenSourceDlg::OnSelectionChange() { EnableOK(); }
// A double click takes the same path as the OK button, including the refusal when nothing is
// selected.
void COpenSourceDlg::OnDoubleClick() { OnOK(); }

void COpenSourceDlg::OnOK() {
  int count = int(SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_GETCOUNT));
  std::vector<CTEV3Object *> lines;
  std::vector<bool> selected;
  // lines and selected grow in step, so position i in both describes line i of the list box.
  // LB_GETSEL answers a negative value on error, which counts as not selected.
  for (int i = 0; i < count; ++i) {
    lines.push_back(
        reinterpret_cast<CTEV3Object *>(SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_GETITEMDATA, WPARAM(i))));
    selected.push_back(SendDlgItemMessage(IDC_OPENSOURCE_LIST, LB_GETSEL, WPARAM(i)) > 0);
  }
  std::vector<CTEV3Object *> chosen = ChosenInListOrder(lines, selected);
  // OnOK can be reached by a double click as well as by the button, so an empty choice is checked
  // here too. The error is reported and the dialog stays open.
  if (chosen.empty()) {
    CTEVError(kNothingSelectedError).ProcessErrorCode(nullptr);
    return;
  }
  // m_chosen is set at this point alone, so after a cancel GetChosen() answers an empty vector.
  m_chosen = chosen;
  EndDialog(IDOK);
}

// The Registers view's rows over a row host: banks in view order, registers
// added one by one, and the re-read with change marks.
#include "registers_model.h"

#include <algorithm>

namespace {

// The bank of the registers as the processor's current mode sees them.
const char kCurrentBank[] = "Current";

// Every register row under a row, the row itself included, in tree order.
void collect_registers(CListItemData *row, std::vector<CListOrgRegData *> &out) {
  CListOrgRegData *reg = dynamic_cast<CListOrgRegData *>(row);
  if (!reg) return;
  if (reg->GetReg()) out.push_back(reg);
  for (int i = 0; i < row->GetChildCount(); ++i) collect_registers(row->GetChild(i), out);
}

bool readable(const CDBE_Reg *reg) { return reg && (reg->IsReadable() || reg->IsCached()); }

}  // namespace

std::vector<CDBE_RegBank *> BanksInViewOrder(const CDBE_Thread *thread) {
  std::vector<CDBE_RegBank *> banks;
  if (!thread) return banks;
  CDBE_Index index(0);
  while (CDBE_RegBank *bank = thread->GetNextRegBank(index)) banks.push_back(bank);
  std::stable_partition(banks.begin(), banks.end(),
                        [](const CDBE_RegBank *bank) { return bank->GetName() == kCurrentBank; });
  return banks;
}

unsigned long CRegistersModel::OwnerId() const {
  CDBE_Processor *processor = m_pThread ? m_pThread->GetParent() : nullptr;
  return processor ? processor->GetProcType() : 0;
}

int CRegistersModel::Show(IRowHost &list, CUnit *unit, CDBE_Thread *thread) {
  Clear(list);
  m_pThread = thread;
  m_pUnit = unit;
  int shown = 0;
  CListOrgRegData *current = nullptr;
  for (CDBE_RegBank *bank : BanksInViewOrder(thread)) {
    CListOrgRegData *row = new CListOrgRegData(1, 0);
    row->SetRegisterData(bank, OwnerId());
    row->SetUnit(unit);
    row->Initialise(&list, list.GetRowCount(), TRUE, TRUE);
    if (list.FindItemIndex(row) < 0) {  // the list did not take it
      delete row;
      continue;
    }
    if (shown == 0 && bank->GetName() == kCurrentBank) current = row;
    ++shown;
  }
  if (current) current->Expand(list.FindItemIndex(current), true);
  Remember(RegisterRows(list));
  return shown;
}

bool CRegistersModel::AddObject(IRowHost &list, CQuillet *object) {
  CListOrgRegData *row = nullptr;
  if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(object)) {
    row = new CListOrgRegData(0, 0);
    row->SetRegisterData(reg, OwnerId());
  } else if (CDBE_RegBank *bank = dynamic_cast<CDBE_RegBank *>(object)) {
    row = new CListOrgRegData(1, 0);
    row->SetRegisterData(bank, OwnerId());
  } else {
    return false;
  }
  row->SetUnit(m_pUnit);
  row->Initialise(&list, list.GetRowCount(), TRUE, TRUE);
  if (list.FindItemIndex(row) < 0) {
    delete row;
    return false;
  }
  Remember(RegisterRows(list));
  return true;
}

std::vector<CListOrgRegData *> CRegistersModel::RegisterRows(IRowHost &list) const {
  std::vector<CListOrgRegData *> rows;
  for (int i = 0; i < list.GetRowCount(); ++i) {
    CListItemData *row = list.GetRow(i);
    if (row && row->GetLevel() == 0) collect_registers(row, rows);
  }
  return rows;
}

CRegistersModel::Shown CRegistersModel::ValueOf(const CDBE_Reg *reg) {
  Shown shown;
  shown.data = reg->GetData();
  if (reg->GetRawDataType() != RAW_REGISTER_None && reg->GetRawData()) {
    size_t bytes = (reg->GetRawDataBits() + 7) / 8;
    shown.raw.assign(reg->GetRawData(), reg->GetRawData() + bytes);
  }
  return shown;
}

void CRegistersModel::Remember(const std::vector<CListOrgRegData *> &rows) {
  for (CListOrgRegData *row : rows) {
    CDTBBaseData *data = row->GetDTBInfo();
    // Only a value that was read counts as shown.
    if (data && data->GetModifiedState() != MOD_NeverRead && m_shown.find(row) == m_shown.end())
      m_shown[row] = ValueOf(row->GetReg());
  }
}

void CRegistersModel::Reread(IRowHost &list) {
  std::vector<CListOrgRegData *> rows = RegisterRows(list);
  // Rows read since the last re-read (a bank opened meanwhile) showed what
  // their engine objects hold now.
  Remember(rows);
  for (CListOrgRegData *row : rows) {
    row->SetNeedsRead(true);
    row->CalculateValue();
  }
  // Rows the user deleted drop out of what is remembered.
  std::map<const CListOrgRegData *, Shown> shown;
  for (CListOrgRegData *row : rows) {
    CDTBBaseData *data = row->GetDTBInfo();
    if (!data || !readable(row->GetReg()) || data->GetModifiedState() == MOD_NeverRead) continue;
    Shown now = ValueOf(row->GetReg());
    auto before = m_shown.find(row);
    bool changed = before != m_shown.end() && (before->second.data != now.data || before->second.raw != now.raw);
    data->SetModified(changed ? MOD_Changed : MOD_Unchanged);
    shown[row] = now;
  }
  m_shown.swap(shown);
  if (list.GetRowCount() > 0) list.RedrawRows(0, list.GetRowCount() - 1);
}

void CRegistersModel::Clear(IRowHost &list) {
  while (list.GetRowCount() > 0) {
    CListItemData *row = list.GetRow(0);
    if (row) row->Contract(0);
    list.DeleteRow(0);
    delete row;
  }
  m_shown.clear();
  m_pThread = nullptr;
  m_pUnit = nullptr;
}

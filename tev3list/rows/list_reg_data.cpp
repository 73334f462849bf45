// Register rows: a bank row whose children are its registers, and a register
// row that reads its value once per request of the host, lets the host format
// and edit it, and shows registers wider than 64 bits through their raw bytes.
#include <cstring>
#include <vector>

#include "list_rows.h"

// Binds a list row to a register bank or a register, and that binding decides what the methods do.
// CalculateValue creates the display data on its first call and then reads through GetData, which
// keeps a reference, asks the host to read and marks any difference. DrawData and EditData offer
// the host either the 64-bit value or the raw tail, as RawDisplayLength decides. Expand creates a
// bank's register rows once and puts the kept rows back on later openings. Reads are gated by
// m_bNeedsRead, so a row that was read needs SetNeedsRead(true) before it reads again.
IMPLEMENT_DYNCREATE(CListOrgRegData, CListOrgData)

CListOrgRegData::CListOrgRegData(int expandable, int generated)
    : CListOrgData(expandable, generated), m_pBank(nullptr), m_pReg(nullptr), m_bNeedsRead(1), m_nDrawData(0) {
  m_nKind = ROW_Register;
}

CListOrgRegData::~CListOrgRegData() {}

// At most one of m_pBank and m_pReg is set, and both overloads keep that rule by clearing the
// other pointer. The row does not delete what it points at, so the bank must outlive the row.
unsigned long CListOrgRegData::SetRegisterData(CDBE_RegBank *bank, unsigned long owner) {
  SetExpandable(TRUE);
  SetEditable(FALSE);
  m_pBank = bank;
  m_pReg = nullptr;
  m_nOwnerId = owner;
  return LIST_Success;
}

// Bind before the first CalculateValue, because the size and subtype are taken from the register
// just once, when the display data is created.
unsigned long CListOrgRegData::SetRegisterData(CDBE_Reg *reg, unsigned long owner) {
  SetExpandable(FALSE);
  SetEditable(TRUE);
  m_pReg = reg;
  m_pBank = nullptr;
  m_nOwnerId = owner;
  return LIST_Success;
}

// An unbound row leaves text untouched and reports LIST_NoIDExpression.
unsigned long CListOrgRegData::ReturnIDExpression(CString &text) {
  if (m_pBank)
    text = m_pBank->GetName();
  else if (m_pReg)
    text = m_pReg->GetName();
  else
    return LIST_NoIDExpression;
  return LIST_Success;
}

CString CListOrgRegData::GetString() {
  CString text;
  if (m_pBank) {
    text = m_pBank->GetName();
  } else if (m_pReg) {
    // In a global list level 0 is taken by the unit rows, so a register shown without its bank row
    // sits at level 1 there. Such a row names its bank itself, for example "Core : R0" instead of
    // "R0".
    int topLevel = m_pList && m_pList->IsGlobal() ? 1 : 0;
    if (m_nLevel == topLevel) {
      if (CDBE_RegBank *bank = m_pReg->GetBank()) text = bank->GetName();
      text += " : ";
    }
    text += m_pReg->GetName();
  }
  // The whole text has to match, so a bank row "User" is extended while "User : R0" is not.
  // ReturnIDExpression still answers the plain name.
  if (text == "User") text += "/System";
  return text;
}

void CListOrgRegData::DrawEntry(RECT &rect, CDC *dc) {
  CString text = GetString();
  // The text colour is kept and put back after drawing, or the grey of a read-only register would
  // carry over to whatever is drawn next on this dc.
  COLORREF before = dc->GetTextColor();
  if (m_pReg) {
    if (!m_pReg->IsWriteable()) dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    if (m_pReg->IsCached()) text += "*";
  }
  dc->DrawText(text, &rect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  dc->SetTextColor(before);
}

unsigned long CListOrgRegData::CalculateValue() {
  if (!m_pDisplayData) {
    if (m_pBank) {
      SetDTBInfo(new CDTBRegisterData(0, VS_2, MOD_NeverRead, nullptr));
    } else if (m_pReg) {
      unsigned bits = m_pReg->GetBitSize();
      // Bits are rounded up to whole bytes: 12 bits give 2 and 64 bits give 8. Any width above 64
      // gives 127 instead of its byte count.
      int size = bits <= 64 ? static_cast<int>((bits + 7) / 8) : 127;
      CDTBRegisterData *data = new CDTBRegisterData(0, static_cast<tagVAR_SIZES>(size), MOD_NeverRead, nullptr);
      data->SetType(VT_Float);
      data->SetSubType(m_pReg->GetRawDataType());
      data->SetFormatTypeName(m_pReg->GetFormatTypeName());
      data->SetFlags(3);
      // The display data must be in place before QueryDefFormat, which passes m_pDisplayData to
      // the host.
      SetDTBInfo(data);
      tagDM_DEFAULT def = tagDM_DEFAULT::Make();
      QueryDefFormat(&def);
    }
  }
  // Bank rows, and registers that are neither readable nor cached, get display data but no read.
  if (m_pReg && (m_pReg->IsReadable() || m_pReg->IsCached())) GetData();
  return LIST_Success;
}

unsigned long CListOrgRegData::GetData() {
  if (!m_bNeedsRead || !m_pReg || !m_pDisplayData) return LIST_Success;
  // The references are taken before the request because the host updates the register object
  // itself; afterwards the old value could not be compared.
  m_pDisplayData->SetRefData(m_pReg->GetData());
  bool raw = m_pReg->GetRawDataType() != RAW_REGISTER_None;
  unsigned rawBytes = static_cast<unsigned>((m_pReg->GetRawDataBits() + 7) / 8);
  if (raw) m_pDisplayData->SetRefRawDataPtr(m_pReg->GetRawData(), m_pReg->GetRawData() ? rawBytes : 0);
  SendRouterRequest(m_pList, REQ_ReadValue, reinterpret_cast<LONG_PTR>(m_pReg), 0);
  bool changed = m_pReg->GetData() != m_pDisplayData->GetRefData();
  // The raw bytes are compared when the 64-bit data shows no change, which catches a change that
  // lies in the raw data alone.
  if (raw && !changed) {
    // Pointer and size are fetched again, since the read may have altered the raw data. A
    // different size counts as a change by itself, so memcmp runs on equal lengths.
    unsigned nowBytes = m_pReg->GetRawData() ? static_cast<unsigned>((m_pReg->GetRawDataBits() + 7) / 8) : 0;
    const unsigned char *ref = m_pDisplayData->GetRefRawDataPtr();
    unsigned refBytes = ref ? m_pDisplayData->GetRefRawSize() : 0;
    changed = nowBytes != refBytes || (nowBytes && std::memcmp(ref, m_pReg->GetRawData(), nowBytes) != 0);
  }
  m_pDisplayData->SetModified(changed ? MOD_Changed : MOD_Unchanged);
  m_bNeedsRead = 0;
  return LIST_Success;
}

// Returns the host's answer unchanged. Without a list the format is passed as -1.
unsigned long CListOrgRegData::QueryFormat(tagDM_QUERY *query, CDTBRegisterData *data) {
  query->rowKind = m_nKind;
  query->format = m_pList ? static_cast<long>(m_pList->GetFormat()) : -1;
  return static_cast<unsigned long>(SendRouterRequest(m_pList, REQ_QueryFormat, reinterpret_cast<LONG_PTR>(data),
                                                      reinterpret_cast<LONG_PTR>(query)));
}

unsigned long CListOrgRegData::QueryDefFormat(tagDM_DEFAULT *def) {
  CString name, bank;
  if (m_pReg) {
    name = m_pReg->GetName();
    if (CDBE_RegBank *b = m_pReg->GetBank()) bank = b->GetName();
  } else if (m_pBank) {
    name = m_pBank->GetName();
  }
  // For a register both names are filled in; for a bank row the bank's name goes into name and
  // bankName stays empty. The two local strings live until the request has returned.
  def->owner = m_nOwnerId;
  def->rowKind = m_nKind;
  def->format = m_pList ? static_cast<long>(m_pList->GetFormat()) : -1;
  def->name = name;
  def->bankName = bank;
  SendRouterRequest(m_pList, REQ_QueryDefFormat, reinterpret_cast<LONG_PTR>(m_pDisplayData),
                    reinterpret_cast<LONG_PTR>(def));
  return LIST_Success;
}

// The raw display applies to an integer raw register whose format is designed
// for 96 bits; it shows the raw bytes after the first four.  A register whose
// raw data holds four bytes or fewer has nothing there, and is shown through
// its 64-bit data instead.
int CListOrgRegData::RawDisplayLength() {
  if (!m_pReg || !m_pDisplayData || !m_pReg->GetRawData()) return 0;
  if (m_pDisplayData->GetSubType() != 1) return 0;
  CDisplayFormat *format = m_pDisplayData->GetDisplayFormat();
  if (!format || format->getDesignSize().cx != 96) return 0;
  // An 80-bit register has 10 raw bytes, so 6 are shown; a 32-bit one gives 0 and falls back to
  // the 64-bit data.
  long length = static_cast<long>((m_pReg->GetRawDataBits() + 7) / 8) - 4;
  return length > 0 ? static_cast<int>(length) : 0;
}

void CListOrgRegData::DrawData(CDisplayData *record) {
  if (!m_pReg || !m_pDisplayData) return;
  int raw = RawDisplayLength();
  if (raw > 0) {
    m_pDisplayData->SetRawDataPtr(m_pReg->GetRawData() + 4, static_cast<unsigned>(raw));
  } else {
    // The value is copied into a member rather than a local, so the pointer held by the display
    // data stays valid after this method returns.
    m_nDrawData = m_pReg->GetData();
    m_pDisplayData->SetDataPtr(&m_nDrawData);
  }
  record->object = m_pReg;
  record->rowKind = m_nKind;
  record->unit = m_pUnit;
  record->word12 = 1;
  m_pDisplayData->SetFormatTypeName(m_pReg->GetFormatTypeName());
  SendRouterRequest(m_pList, REQ_FormatValue, reinterpret_cast<LONG_PTR>(m_pDisplayData),
                    reinterpret_cast<LONG_PTR>(record));
}

BOOL CListOrgRegData::EditData(CDisplayData *record) {
  if (!m_pReg || !m_pDisplayData) return FALSE;
  // The editor works on a copy of the display data whose pointers lead to local buffers, so a
  // cancelled edit leaves the register and the row's own pointers alone.
  CDTBRegisterData copy(0, VS_Unknown, MOD_NeverRead, nullptr);
  static_cast<CDTBBaseData &>(copy) = *m_pDisplayData;

  int raw = RawDisplayLength();
  std::vector<unsigned char> oldBytes, newBytes;
  unsigned long long editData = m_pReg->GetData();
  if (raw > 0) {
    oldBytes.assign(m_pReg->GetRawData() + 4, m_pReg->GetRawData() + 4 + raw);
    newBytes = oldBytes;
    copy.SetRawDataPtr(newBytes.data(), static_cast<unsigned>(raw));
    copy.SetDataPtr(newBytes.data());
  } else {
    copy.SetDataPtr(&editData);
  }

  record->rowKind = m_nKind;
  record->object = m_pReg;
  record->unit = m_pUnit;
  record->word12 = 1;
  SetEditing(TRUE);
  if (m_pList) m_pList->NotifyMainWindow(WM_MAINFRAME_BROADCAST_BEGIN);
  SendRouterRequest(m_pList, REQ_EditValue, reinterpret_cast<LONG_PTR>(&copy), reinterpret_cast<LONG_PTR>(record));
  if (m_pList) m_pList->NotifyMainWindow(WM_MAINFRAME_BROADCAST_END);
  SetEditing(FALSE);
  if (m_pList) m_pList->FocusList();

  bool changed = false;
  if (ListEditEntered(record->status)) {
    if (raw > 0) {
      if (newBytes != oldBytes) {
        // The first four raw bytes were not offered for editing and are put back in front. For an
        // 80-bit register, 4 kept and 6 edited bytes make up the 10 that are written.
        std::vector<unsigned char> whole(m_pReg->GetRawData(), m_pReg->GetRawData() + 4);
        whole.insert(whole.end(), newBytes.begin(), newBytes.end());
        m_pReg->SetRawData(m_pReg->GetRawDataType(), whole.data(), static_cast<unsigned>(m_pReg->GetRawDataBits()),
                           1);
        changed = true;
      }
    } else if (editData != m_pReg->GetData() || !m_pReg->IsReadable()) {
      m_pReg->SetData(editData);
      changed = true;
    }
    if (changed) {
      copy.SetModified(MOD_Changed);
      // SetData and SetRawData changed the register object; this request passes it to the host for
      // writing. A register with raw data is then read back.
      SendRouterRequest(m_pList, REQ_WriteValue, reinterpret_cast<LONG_PTR>(m_pReg), 0);
      if (m_pReg->GetRawDataType() != RAW_REGISTER_None)
        SendRouterRequest(m_pList, REQ_ReadValue, reinterpret_cast<LONG_PTR>(m_pReg), 0);
    }
  }
  // The row's display data takes over the copy's modified state.
  if (copy.GetModifiedState() != m_pDisplayData->GetModifiedState())
    m_pDisplayData->SetModified(copy.GetModifiedState());
  return changed;
}

unsigned long CListOrgRegData::Expand(int index, bool) {
  if (m_pList) m_pList->SetRowRedraw(FALSE);
  unsigned long result = LIST_NotDone;
  if (IsExpandable() && !IsExpanded() && m_pBank && m_pList &&
      RequestCommandAllowed(m_pList, GUI_RegisterExpand, m_pUnit)) {
    // Rows kept from an earlier opening are put back in order. GetData returns at once for those
    // not marked as needing a read.
    if (GetChildCount() > 0) {
      for (int i = 0; i < GetChildCount(); i++) {
        CListOrgRegData *child = static_cast<CListOrgRegData *>(GetChild(i));
        CDBE_Reg *reg = child->GetReg();
        if (reg && (reg->IsReadable() || reg->IsCached())) child->GetData();
        PutInListView(child, index + 1 + i);
      }
    } else {
      CDBE_Index at(0);
      int next = index + 1;
      while (CDBE_Reg *reg = m_pBank->GetNextReg(at)) {
        CListOrgRegData *child = new CListOrgRegData(0, 1);
        // Register, parent and unit are set before Initialise, which is told to insert the row and
        // compute its value. With the bank at index 5, its registers land at 6, 7, 8 and so on.
        child->SetRegisterData(reg, m_nOwnerId);
        child->SetParent(this);
        child->SetUnit(m_pUnit);
        child->Initialise(m_pList, next++, TRUE, TRUE);
        AddChild(child);
      }
    }
    // A bank without registers also ends up expanded and reports success.
    SetExpandedState(EXP_Expanded);
    result = LIST_Success;
  }
  if (m_pList) m_pList->SetRowRedraw(TRUE);
  return result;
}

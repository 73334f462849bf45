// CMemBank: the memory bank object and its automation members (see banks.h).
#include "banks.h"

#include "object_automation.h"

// Gives automation clients the handle, name and byte order of an engine memory bank. The
// constructor links the bank's user word to this object and disposal undoes that link.
IMPLEMENT_DYNCREATE(CMemBank, CTargetObj)

CMemBank::CMemBank() : m_pEngineBank(nullptr) { EnableAutomation(); }

CMemBank::CMemBank(CDBE_MemBank *bank) : CTargetObj(nullptr, bank, 0), m_pEngineBank(bank) {
  EnableAutomation();
  if (bank) bank->SetGUIHandle(this);
}

CMemBank::~CMemBank() { Dispose(); }

// Clears the bank's link only while it still points here, so a newer object attached to the same
// bank keeps its own.
void CMemBank::OnDispose() {
  if (m_pEngineBank && m_pEngineBank->GetGUIHandle() == this) m_pEngineBank->SetGUIHandle(nullptr);
  m_pEngineBank = nullptr;
  CTargetObj::OnDispose();
}

// Dispatch ids 1 to 3 in this order.
BEGIN_DISPATCH_MAP(CMemBank, CTargetObj)
DISP_PROPERTY_EX(CMemBank, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CMemBank, "Name", GetNameText, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CMemBank, "IsBigEndian", GetIsBigEndian, SetNotSupported, VT_BOOL)
END_DISPATCH_MAP()

long CMemBank::GetHandle() { return objects_auto::HandleOf(m_pEngineBank); }

BSTR CMemBank::GetNameText() { return objects_auto::TextResult(GetName()); }

// Without a bank the FALSE comes with an error report, so it does not mean little-endian.
int CMemBank::GetIsBigEndian() {
  if (!m_pEngineBank) {
    objects_auto::ReportAutoError(AUTO_WrongObject);
    return FALSE;
  }
  return m_pEngineBank->IsBigEndian() ? TRUE : FALSE;
}

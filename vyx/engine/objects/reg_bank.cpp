// CRegBank: the register bank object, its automation members and the items
// of its Registers collection (see banks.h).
#include "banks.h"

#include "engine_requests.h"
#include "object_host.h"
#include "object_automation.h"

// Puts an automation face on an engine register bank. The constructor enters the object in the
// bank's GUI handle, and disposal takes it out again before the base class cleans up. A request
// for the registers goes to RegBankRegisterItems, which walks the engine bank, has missing
// register objects made by the site manager and returns them in engine order. The count and the
// collection report AUTO_WrongObject when no bank is wrapped.
IMPLEMENT_DYNCREATE(CRegBank, CTargetObj)

CRegBank::CRegBank() : m_pEngineBank(nullptr) { EnableAutomation(); }

CRegBank::CRegBank(CDBE_RegBank *bank) : CTargetObj(nullptr, bank, 0), m_pEngineBank(bank) {
  EnableAutomation();
  if (bank) bank->SetGUIHandle(this);
}

CRegBank::~CRegBank() { Dispose(); }

void CRegBank::OnDispose() {
  // The handle is cleared only while it still names this object, so an object that has since taken
  // over the bank keeps its link.
  if (m_pEngineBank && m_pEngineBank->GetGUIHandle() == this) m_pEngineBank->SetGUIHandle(nullptr);
  m_pEngineBank = nullptr;
  CTargetObj::OnDispose();
}

std::vector<CRegister *> RegBankRegisterItems(CDBE_RegBank *bank) {
  std::vector<CRegister *> registers;
  if (!bank) return registers;
  IEngineRequests *router = objects_auto::Router();
  IObjectSite *site_man = objects_auto::SiteMan();
  CDBE_Index index;
  while (CDBE_Reg *reg = bank->GetNextReg(index)) {
    if (router) router->GetData(reg);
    if (!reg->GetGUIHandle() && site_man) site_man->AddRegisterObject(reg);
    // The handle is read again because AddRegisterObject may just have filled it. A register still
    // without an object is left out, so the list can be shorter than the bank.
    if (CRegister *object = static_cast<CRegister *>(reg->GetGUIHandle())) registers.push_back(object);
  }
  return registers;
}

// Dispatch ids 1 to 5 in this order.
BEGIN_DISPATCH_MAP(CRegBank, CTargetObj)
DISP_PROPERTY_EX(CRegBank, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CRegBank, "Name", GetNameText, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CRegBank, "NumRegisters", GetNumRegisters, SetNotSupported, VT_I2)
DISP_PROPERTY_EX(CRegBank, "ID", GetID, SetNotSupported, VT_I2)
DISP_FUNCTION(CRegBank, "Registers", Registers, VT_DISPATCH, VTS_NONE)
END_DISPATCH_MAP()

long CRegBank::GetHandle() { return objects_auto::HandleOf(m_pEngineBank); }

BSTR CRegBank::GetNameText() { return objects_auto::TextResult(GetName()); }

short CRegBank::GetNumRegisters() {
  if (!m_pEngineBank) {
    objects_auto::ReportAutoError(AUTO_WrongObject);
    return 0;
  }
  return static_cast<short>(m_pEngineBank->GetRegs());
}

short CRegBank::GetID() { return static_cast<short>(GetId()); }

LPDISPATCH CRegBank::Registers() {
  if (!m_pEngineBank) return objects_auto::ReportAutoError(AUTO_WrongObject), nullptr;
  return objects_auto::BorrowedCollectionOf(RegBankRegisterItems(m_pEngineBank));
}

// CRegister: the register object and its automation members: size, value
// as decimal text, value written from text, and the value formatted by a
// named external display format (see banks.h).
#include "banks.h"

#include "engine_requests.h"
#include "object_host.h"
#include "helpers.h"
#include "object_automation.h"
#include "list_requests.h"
#include "target_objects.h"

using objects_auto::ReportAutoError;
using objects_auto::Router;

namespace {

// The availability check of a register operation: the action for the unit of
// the thread that owns the register's bank (a refusal is reported).
bool RegisterActionAllowed(int action, CDBE_Reg *reg) {
  CDBE_RegBank *bank = reg ? reg->GetBank() : nullptr;
  CDBE_Thread *thread = bank ? bank->GetThread() : nullptr;
  return objects_auto::ActionAllowed(action, UnitOf(thread), thread);
}

}  // namespace

short RegisterSizeInBytes(unsigned bits) { return static_cast<short>(bits > 64 ? 127 : (bits + 7) / 8); }

IMPLEMENT_DYNCREATE(CRegister, CTargetObj)

CRegister::CRegister() : m_pEngineReg(nullptr) { EnableAutomation(); }

CRegister::CRegister(CDBE_Reg *reg) : CTargetObj(nullptr, reg, 0), m_pEngineReg(reg) {
  EnableAutomation();
  if (reg) reg->SetGUIHandle(this);
}

CRegister::~CRegister() { Dispose(); }

void CRegister::OnDispose() {
  if (m_pEngineReg && m_pEngineReg->GetGUIHandle() == this) m_pEngineReg->SetGUIHandle(nullptr);
  m_pEngineReg = nullptr;
  CTargetObj::OnDispose();
}

// Dispatch ids 1 to 7 in this order.
BEGIN_DISPATCH_MAP(CRegister, CTargetObj)
DISP_PROPERTY_EX(CRegister, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CRegister, "Name", GetNameText, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CRegister, "Bank", GetBank, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CRegister, "SizeInBytes", GetSizeInBytes, SetNotSupported, VT_I2)
DISP_FUNCTION(CRegister, "Format", Format, VT_BSTR, VTS_BSTR VTS_BSTR)
DISP_FUNCTION(CRegister, "SetValue", SetValue, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CRegister, "GetValue", GetValue, VT_BSTR, VTS_NONE)
END_DISPATCH_MAP()

long CRegister::GetHandle() { return objects_auto::HandleOf(m_pEngineReg); }

BSTR CRegister::GetNameText() { return objects_auto::TextResult(GetName()); }

LPDISPATCH CRegister::GetBank() {
  if (!m_pEngineReg) return ReportAutoError(AUTO_WrongObject), nullptr;
  CDBE_RegBank *bank = m_pEngineReg->GetBank();
  return objects_auto::DispatchOf(bank ? static_cast<CRegBank *>(bank->GetGUIHandle()) : nullptr);
}

short CRegister::GetSizeInBytes() { return m_pEngineReg ? RegisterSizeInBytes(m_pEngineReg->GetBitSize()) : 0; }

BSTR CRegister::Format(LPCSTR format_name, LPCSTR definition) {
  CString output;
  IEngineRequests *router = Router();
  if (!m_pEngineReg || !router) return objects_auto::TextResult(output);
  // The value description: no menu option (an external format applies), the
  // register's size, its current value, value kind 4, the register's number
  // and sub-kind 3.
  unsigned long long value = m_pEngineReg->GetData();
  CDTBBaseData data(static_cast<unsigned>(-1), static_cast<tagVAR_SIZES>(GetSizeInBytes()), MOD_NeverRead, &value);
  data.SetType(static_cast<tagVAR_TYPE>(4));
  data.SetFlags(m_pEngineReg->GetRegType());
  data.SetSubType(3);
  data.SetDisplayFormat(new CDisplayFormatExternal(format_name ? format_name : "", definition ? definition : ""));
  data.SetFormatTypeName(m_pEngineReg->GetFormatTypeName());
  // The record the display-format control writes the text into.
  CDisplayData record = CDisplayData::Make();
  record.rowKind = 2;
  record.object = m_pEngineReg;
  if (IObjectSite *site_man = objects_auto::SiteMan()) site_man->GetCurrentUnit(record.unit);
  record.word12 = 0;
  record.output = &output;
  router->EDMFormatValue(reinterpret_cast<LONG_PTR>(&data), reinterpret_cast<LONG_PTR>(&record));
  return objects_auto::TextResult(output);
}

void CRegister::SetValue(LPCSTR value) {
  if (!m_pEngineReg) return ReportAutoError(AUTO_WrongObject);
  if (!RegisterActionAllowed(GUI_WriteRegister, m_pEngineReg)) return;
  m_pEngineReg->SetData(static_cast<unsigned long long>(TEV3atoi64(value ? value : "")));
  m_pEngineReg->SetOptions(CDBE_Reg::kCached, 0);
  IEngineRequests *router = Router();
  unsigned long status = router ? router->SetData(m_pEngineReg) : AUTO_WrongObject;
  if ((status & 3) != 0) ReportAutoError(status);
}

BSTR CRegister::GetValue() {
  if (!m_pEngineReg) return ReportAutoError(AUTO_WrongObject), objects_auto::TextResult("");
  if (!RegisterActionAllowed(GUI_ReadRegister, m_pEngineReg)) return objects_auto::TextResult("");
  IEngineRequests *router = Router();
  unsigned long status = router ? router->GetData(m_pEngineReg) : AUTO_WrongObject;
  if ((status & 3) != 0) return ReportAutoError(status), objects_auto::TextResult("");
  char buffer[72];
  TEV3i64toa(static_cast<long long>(m_pEngineReg->GetData()), buffer, 10);
  return objects_auto::TextResult(buffer);
}

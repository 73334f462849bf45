// The automation object of a display format (see format_obj.h).
#include "format_obj.h"

namespace {
// {E528ACDD-F827-11D3-8A2C-0060B0F60105}
const IID IID_IFormatObj = {0xE528ACDD, 0xF827, 0x11D3, {0x8A, 0x2C, 0x00, 0x60, 0xB0, 0xF6, 0x01, 0x05}};
}  // namespace

// MFC's dynamic creation needs the default constructor, which leaves both texts empty and the size
// 0.
IMPLEMENT_DYNCREATE(CFormatObj, CCmdTarget)

CFormatObj::CFormatObj() : m_nSize(0) { EnableAutomation(); }

// Null texts become empty ones, so the getters have a string to copy in any case. The size is kept
// as given.
CFormatObj::CFormatObj(const char *key, const char *name, short size)
    : m_strKey(key ? key : ""), m_strName(name ? name : ""), m_nSize(size) {
  EnableAutomation();
}

BEGIN_DISPATCH_MAP(CFormatObj, CCmdTarget)
DISP_FUNCTION(CFormatObj, "GetName", GetName, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CFormatObj, "GetRDIName", GetRDIName, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CFormatObj, "GetSize", GetSize, VT_I2, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CFormatObj, CCmdTarget)
INTERFACE_DISPATCH(CFormatObj, IID_IFormatObj)
END_INTERFACE_MAP()

BSTR CFormatObj::GetName() { return m_strName.AllocSysString(); }
// The client's "RDIName" is the key, the first constructor argument; GetName returns the second.
BSTR CFormatObj::GetRDIName() { return m_strKey.AllocSysString(); }
short CFormatObj::GetSize() { return m_nSize; }

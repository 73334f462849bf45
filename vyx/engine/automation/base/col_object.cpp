// The automation collection (see col_object.h).
#include "col_object.h"

#include "enum_variant.h"

// {D29E8EBB-463F-11D2-BD85-0060B0C2F8F1}
const IID IID_IColObject = {0xD29E8EBB, 0x463F, 0x11D2, {0xBD, 0x85, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

namespace {
// The array grows ten slots at a time.
const int kGrowBy = 10;
}  // namespace

IMPLEMENT_DYNCREATE(CColObject, CCmdTarget)

CColObject::CColObject() : CColObject(kOwning) {}

CColObject::CColObject(int nMode) : m_nMode(nMode) {
  EnableAutomation();
  m_items.SetSize(0, kGrowBy);
}

CColObject::~CColObject() {
  // Last to first: an item made after another may refer to it.
  for (int i = m_items.GetSize() - 1; i >= 0; i--) static_cast<CCmdTarget *>(m_items[i])->ExternalRelease();
  m_items.RemoveAll();
}

void CColObject::Add(CCmdTarget *pItem) {
  if (pItem == nullptr) return;
  if (m_nMode != kOwning) pItem->ExternalAddRef();
  m_items.Add(pItem);
}

CCmdTarget *CColObject::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < m_items.GetSize() ? static_cast<CCmdTarget *>(m_items[nIndex]) : nullptr;
}

BEGIN_DISPATCH_MAP(CColObject, CCmdTarget)
DISP_PROPERTY_EX(CColObject, "Count", GetCountProperty, SetNotSupported, VT_I2)
DISP_PROPERTY_PARAM(CColObject, "Item", GetItem, SetNotSupported, VT_DISPATCH, VTS_VARIANT)
DISP_DEFVALUE(CColObject, "Item")
DISP_PROPERTY_EX_ID(CColObject, "_NewEnum", DISPID_NEWENUM, GetNewEnum, SetNotSupported, VT_UNKNOWN)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CColObject, CCmdTarget)
INTERFACE_DISPATCH(CColObject, IID_IColObject)
END_INTERFACE_MAP()

short CColObject::GetCountProperty() { return static_cast<short>(m_items.GetSize()); }

LPDISPATCH CColObject::GetItem(const VARIANT &index) {
  VARIANT number;
  VariantInit(&number);
  // A text or other index that is no 32-bit number names no item.
  if (FAILED(VariantChangeType(&number, const_cast<VARIANT *>(&index), 0, VT_I4))) return nullptr;
  CCmdTarget *pItem = GetAt(number.lVal);
  return pItem ? pItem->GetIDispatch(TRUE) : nullptr;
}

LPUNKNOWN CColObject::GetNewEnum() {
  CEnumVariant *pEnum = new CEnumVariant(this);
  pEnum->Reset();
  // The client receives the enumerator's only reference.
  return pEnum->GetEnumInterface();
}

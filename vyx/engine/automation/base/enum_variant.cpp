// The enumerator of a collection (see enum_variant.h).
#include "enum_variant.h"

#include <new>

#include "col_object.h"

// Walks a CColObject for COM clients. Calls arrive at the nested XEnumVariant, which casts
// m_pOwner back to the CEnumVariant and forwards to its method of the same name. These methods
// share m_nPosition: kStartMarker, or an index where the collection's count means the end. The
// collection reference and the application lock are taken at construction and given back at
// destruction.
CEnumVariant::CEnumVariant(CColObject *pCollection, long nPosition)
    : m_pCollection(pCollection), m_nPosition(nPosition) {
  m_xEnumVariant.m_pOwner = this;
  if (m_pCollection) m_pCollection->ExternalAddRef();
  AfxOleLockApp();
}

CEnumVariant::~CEnumVariant() {
  if (m_pCollection) m_pCollection->ExternalRelease();
  AfxOleUnlockApp();
}

BEGIN_INTERFACE_MAP(CEnumVariant, CCmdTarget)
INTERFACE_PART(CEnumVariant, IID_IEnumVARIANT, m_xEnumVariant)
END_INTERFACE_MAP()

HRESULT CEnumVariant::Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) {
  if (celt == 0) return E_INVALIDARG;
  if (pCeltFetched) *pCeltFetched = 0;
  long nCount = m_pCollection ? m_pCollection->GetCount() : 0;
  if (nCount > 0 && m_nPosition == kStartMarker) m_nPosition = 0;
  ULONG nFetched = 0;
  while (nFetched < celt && rgVar && m_nPosition >= 0 && m_nPosition < nCount) {
    VARIANT &v = rgVar[nFetched];
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    // GetAt cannot give null here: the index was just checked against the count, and
    // CColObject::Add drops null items.
    v.pdispVal = m_pCollection->GetAt(m_nPosition)->GetIDispatch(TRUE);
    m_nPosition++;
    nFetched++;
  }
  if (pCeltFetched) *pCeltFetched = nFetched;
  if (nFetched == celt) return S_OK;
  // The end: the next call starts again at the first item.
  m_nPosition = kStartMarker;
  return S_FALSE;
}

HRESULT CEnumVariant::Skip(ULONG celt) {
  if (m_nPosition < 0) return S_OK;
  long nCount = m_pCollection ? m_pCollection->GetCount() : 0;
  // The sum is made in 64 bits because celt can be as large as 4294967295, which would overflow a
  // 32-bit long.
  long long nNext = static_cast<long long>(m_nPosition) + celt;
  if (nNext > nCount) {
    m_nPosition = nCount;
    return S_FALSE;
  }
  m_nPosition = static_cast<long>(nNext);
  return S_OK;
}

HRESULT CEnumVariant::Reset() {
  if (!m_pCollection || m_pCollection->GetCount() == 0) {
    m_nPosition = kStartMarker;
    return S_FALSE;
  }
  m_nPosition = 0;
  return S_OK;
}

HRESULT CEnumVariant::Clone(IEnumVARIANT **ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = nullptr;
  CEnumVariant *pClone = nullptr;
  try {
    // The clone takes its own reference on the collection and starts at this position; afterwards
    // the two move independently.
    pClone = new CEnumVariant(m_pCollection, m_nPosition);
  } catch (CException *e) {
    // A failed allocation must not leave a COM method as a C++ exception, so both kinds end as a
    // null pClone and E_OUTOFMEMORY.
    e->Delete();
  } catch (const std::bad_alloc &) {
  }
  if (pClone == nullptr) return E_OUTOFMEMORY;
  *ppEnum = pClone->GetEnumInterface();
  return S_OK;
}

STDMETHODIMP CEnumVariant::XEnumVariant::Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) {
  return static_cast<CEnumVariant *>(m_pOwner)->Next(celt, rgVar, pCeltFetched);
}
STDMETHODIMP CEnumVariant::XEnumVariant::Skip(ULONG celt) {
  return static_cast<CEnumVariant *>(m_pOwner)->Skip(celt);
}
STDMETHODIMP CEnumVariant::XEnumVariant::Reset() { return static_cast<CEnumVariant *>(m_pOwner)->Reset(); }
STDMETHODIMP CEnumVariant::XEnumVariant::Clone(IEnumVARIANT **ppEnum) {
  return static_cast<CEnumVariant *>(m_pOwner)->Clone(ppEnum);
}

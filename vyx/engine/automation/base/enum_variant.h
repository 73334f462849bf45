// The enumerator of a collection (IEnumVARIANT), made by its _NewEnum and by
// Clone.  It walks the collection one or more items a call, handing each
// out as a VT_DISPATCH with an added reference.  It holds one reference on
// its collection, so a client may release the collection and go on walking;
// while it exists it holds the application lock.
#ifndef VYX_ENGINE_AUTOMATION_BASE_ENUM_VARIANT_H
#define VYX_ENGINE_AUTOMATION_BASE_ENUM_VARIANT_H

#include "framework.h"

class CColObject;

class CEnumVariant : public CCmdTarget {
 public:
  // The position before the first item: set at construction, by Reset on
  // an empty collection and after the end has been reported.
  static const long kStartMarker = -1;

  CEnumVariant(CColObject *pCollection, long nPosition = kStartMarker);
  ~CEnumVariant() override;

  HRESULT Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched);
  HRESULT Skip(ULONG celt);
  HRESULT Reset();
  HRESULT Clone(IEnumVARIANT **ppEnum);

  // The enumerator interface with its reference (the object's only one when
  // it was just made).
  IEnumVARIANT *GetEnumInterface() { return &m_xEnumVariant; }
  long GetPosition() const { return m_nPosition; }

  struct XEnumVariant : public CInterfacePart<IEnumVARIANT> {
    STDMETHOD(Next)(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) override;
    STDMETHOD(Skip)(ULONG celt) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumVARIANT **ppEnum) override;
  } m_xEnumVariant;

 private:
  CColObject *m_pCollection;
  long m_nPosition;

  DECLARE_INTERFACE_MAP()
};

#endif

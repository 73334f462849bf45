// The one collection class of the automation objects: an ordered list of
// command targets handed out to automation clients, with Count, Item (also
// the default member) and _NewEnum.  Every list an automation object hands
// out is one of these.
#ifndef VYX_ENGINE_AUTOMATION_BASE_COL_OBJECT_H
#define VYX_ENGINE_AUTOMATION_BASE_COL_OBJECT_H

#include "framework.h"

// The collection's own dispatch interface.
extern const IID IID_IColObject;

class CColObject : public CCmdTarget {
  DECLARE_DYNCREATE(CColObject)
 public:
  // Ownership modes.  An owning collection adopts the creation reference of
  // each item appended and gives it up when it is destroyed; a borrowing
  // collection's items belong to the site manager or the action point list.
  // Either kind holds a reference on each item while it lists it, so an
  // item its owner lets go of is never reached after it is freed.
  enum { kBorrowing = 0, kOwning = 2 };

  CColObject();
  explicit CColObject(int nMode);
  ~CColObject() override;

  // Appends an item at the end (an owning collection takes over the
  // reference the caller made it with).
  void Add(CCmdTarget *pItem);
  int GetCount() const { return m_items.GetSize(); }
  CCmdTarget *GetAt(int nIndex) const;
  int GetMode() const { return m_nMode; }

  // Automation members.
  short GetCountProperty();
  LPDISPATCH GetItem(const VARIANT &index);
  LPUNKNOWN GetNewEnum();

 private:
  CPtrArray m_items;
  int m_nMode;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif

// CFormatObj: the automation object of one available display format: its
// key (the control's name of it), its name and the value size it applies
// to.  It holds copies only.
#ifndef VYX_ENGINE_AUTOMATION_FORMAT_OBJ_H
#define VYX_ENGINE_AUTOMATION_FORMAT_OBJ_H

#include "framework.h"

class CFormatObj : public CCmdTarget {
  DECLARE_DYNCREATE(CFormatObj)
 public:
  CFormatObj();
  // The entry's first text (the key) and second text (the name).
  CFormatObj(const char *key, const char *name, short size);

  // ids 1 to 3.
  BSTR GetName();
  BSTR GetRDIName();
  short GetSize();

 private:
  CString m_strKey;
  CString m_strName;
  short m_nSize;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif

// CProcProperty: one processor property of a unit (vector catch, comms
// channel, semihosting mode, vectors and SWI numbers) as the unit read it:
// an availability flag and a value word, with its text forms.
#ifndef VYX_ENGINE_AUTOMATION_PROC_PROPERTY_H
#define VYX_ENGINE_AUTOMATION_PROC_PROPERTY_H

#include "framework.h"

// The text of a property in form 0 to 6 (the property's own number); an
// empty text for any other form.
CString FormatProcPropertyValue(short form, bool flag, unsigned long value);

class CProcProperty : public CCmdTarget {
  DECLARE_DYNCREATE(CProcProperty)
 public:
  CProcProperty();

  void SetFlag(bool flag) { m_bFlag = flag; }
  void SetValue(unsigned long value) { m_nValue = value; }

  // ids 1 to 3.
  BSTR FormatValue(short form);
  long GetValue();
  BOOL GetFlag();

 private:
  bool m_bFlag;
  unsigned long m_nValue;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif

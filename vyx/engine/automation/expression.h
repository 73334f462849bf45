// CExpression: the automation wrapper of one value of the program being
// debugged (a watch expression of a unit, a debugger internal variable, a
// variable of a context, or a member reached by dereferencing another).  It
// reads and writes the value through the router, formats it with any
// display format, and walks to its parent, its members and its context.
#ifndef VYX_ENGINE_AUTOMATION_EXPRESSION_H
#define VYX_ENGINE_AUTOMATION_EXPRESSION_H

#include "automation_wrappers.h"

class CUnit;

// The display-format request of a value (Format): the annotation text, the
// data and size handed to the control.
struct ValueFormatInput {
  CString annotation;
  unsigned long long data;
  int size;
};
ValueFormatInput ValueFormatInputOf(const CDBE_Value &value);

class CExpression : public CCmdTarget {
  DECLARE_DYNCREATE(CExpression)
 public:
  enum Attachment { kUnattached, kAttached };
  enum Ownership { kBorrowsValue, kOwnsValue };

  CExpression();
  // Over a value: attached, it sets the value's user word to itself;
  // owning, its destruction gives the value back to the engine.
  CExpression(CDBE_Value *pValue, Attachment attachment, Ownership ownership);
  ~CExpression() override;

  // The wrapped value while the model has it, else null.
  CDBE_Value *GetEngineValue() const { return m_value.Get(); }
  bool OwnsValue() const { return m_bOwnsValue; }

  // ------------------------------------------------ automation members (ids 1 to 19)
  long GetHandle();
  LPDISPATCH GetParent();
  BOOL IsParent();
  BOOL IsGlobal();
  BSTR Format(LPCSTR format_name, LPCSTR definition);
  LPDISPATCH GetContext();
  BSTR GetName();
  void SetName(LPCSTR name);
  short GetSize();
  BSTR GetValue();
  void SetValue(LPCSTR number);
  void SetContext(long context);
  LPDISPATCH Dereference();
  short GetType();
  BSTR GetString();
  void SetString(LPCSTR text);
  short NumOfChildren();
  BSTR GetTarget();
  BOOL IsValid();

 private:
  // The unit and thread of the value (its context's processor's default
  // thread); both null when any of them is gone.
  CUnit *UnitOfValue(CDBE_Value *value, CDBE_Thread *&thread) const;
  // Reads the value through the router after GUI_ReadValue; false (reported)
  // when refused or failing.
  bool ReadValue(CDBE_Value *value);
  // Writes the value through the router after GUI_WriteValue.
  void WriteValue(CDBE_Value *value);

  CLiveEngineRef<CDBE_Value> m_value;
  bool m_bAttached;
  bool m_bOwnsValue;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif

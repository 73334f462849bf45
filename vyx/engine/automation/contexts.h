// The automation wrappers of evaluation contexts: a context (the handle a
// value may be evaluated in, and its processor), a call-stack entry (a
// context with its function's name, type, parameters and thread) and the
// variables visible in a thread's variable scope (local, class and global
// lists of values, read from the engine when the scope has none yet).
#ifndef VYX_ENGINE_AUTOMATION_CONTEXTS_H
#define VYX_ENGINE_AUTOMATION_CONTEXTS_H

#include "automation_wrappers.h"
#include "position.h"

class CContext : public CPosition {
  DECLARE_DYNCREATE(CContext)
 public:
  CContext();
  // Over an engine context, thread or call-stack entry.
  explicit CContext(CDBE_Context *pContext);

  // ids 1 and 2; the position's members follow at 0x10002 to 0x10006.
  long GetHandle();
  LPDISPATCH GetProcessor();

 protected:
  CDBE_Context *EngineContext() const;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

// The stack entry's texts, from its type text, parameter text and offset
// from its symbol ("$LLSYMBOL": an entry made from a low-level symbol).
CString StackEntryTypeText(const CString &type);
CString StackEntryParamsText(const CString &type, const CString &params, unsigned long offset);

class CStackEntry : public CContext {
  DECLARE_DYNCREATE(CStackEntry)
 public:
  CStackEntry();
  explicit CStackEntry(CDBE_CallStackEntry *pEntry);
  // Clears the entry's user word whoever set it.
  ~CStackEntry() override;

  // ids 1 to 6; the context's member at 0x10002, the position's at
  // 0x20002 to 0x20006.
  long GetHandle();
  BSTR GetName();
  BSTR GetType();
  BSTR GetParams();
  LPDISPATCH GetThread();
  // TRUE when Name is the address of an entry that no symbol names.
  BOOL GetNameIsAddress();

 private:
  CDBE_CallStackEntry *EngineEntry() const;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

class CContextVar : public CCmdTarget {
  DECLARE_DYNCREATE(CContextVar)
 public:
  CContextVar();
  // Over a thread's variable scope; attaches itself to it.
  explicit CContextVar(CDBE_VariableScope *pScope);
  // Detaches itself.
  ~CContextVar() override;

  // ids 1 to 5.
  long GetHandle();
  LPDISPATCH GetThread();
  LPDISPATCH LocalVars();
  LPDISPATCH ClassVars();
  LPDISPATCH GlobalVars();

 private:
  // The variables of a scope option (2 local, 4 class, 1 global).
  LPDISPATCH VariablesOf(unsigned long option);
  CLiveEngineRef<CDBE_VariableScope> m_scope;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif

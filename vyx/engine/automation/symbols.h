// The automation wrappers of an image's symbols: classes (with their member
// functions, data members and nested classes as collections), functions,
// variables and low-level symbols.  Each is a position (CPosition) over its
// engine symbol and reads it directly; none asks the engine for data.
#ifndef VYX_ENGINE_AUTOMATION_SYMBOLS_H
#define VYX_ENGINE_AUTOMATION_SYMBOLS_H

#include "position.h"

// The type text before the first "$SYMBOL" (the declared name's place); the
// whole text, or an empty one, when it holds no marker.
CString SymbolTypeBeforeMarker(const CString &type, bool whole_without_marker);
// The access text of attribute bits 4-5 (1 private, 2 public, 3 protected;
// 0 none: empty).
CString SymbolAccessText(unsigned long attributes);
// The name of a function or stack entry: its own, else the address of its
// assembly line as "0x%lx" (low 32 bits), else empty.
CString SymbolNameOrAddress(const CDBE_Position *symbol);
// Whether that name is the address standing in for a missing one: the
// symbol has no name of its own but an assembly line.  A client that shows
// the address anyway asks this instead of reading the name's text, which a
// symbol's own name may match.
bool SymbolNamedByAddress(const CDBE_Position *symbol);

class CTEV3Class : public CPosition {
  DECLARE_DYNCREATE(CTEV3Class)
 public:
  CTEV3Class();
  explicit CTEV3Class(CDBE_Class *pClass);

  // ids 1 to 5; the position's members follow at 0x10002 to 0x10006.
  long GetHandle();
  BSTR GetName();
  LPDISPATCH Functions();
  LPDISPATCH Variables();
  LPDISPATCH Classes();

 private:
  CDBE_Class *EngineClass() const;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

class CTEV3Function : public CPosition {
  DECLARE_DYNCREATE(CTEV3Function)
 public:
  CTEV3Function();
  explicit CTEV3Function(CDBE_Function *pFunction);

  long GetHandle();
  BSTR GetName();
  BSTR GetType();
  BSTR GetParams();
  BSTR GetAccessSpec();
  // id 6: TRUE when Name is the address of an unnamed function.
  BOOL GetNameIsAddress();

 private:
  CDBE_Function *EngineFunction() const;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

class CTEV3Variable : public CPosition {
  DECLARE_DYNCREATE(CTEV3Variable)
 public:
  CTEV3Variable();
  explicit CTEV3Variable(CDBE_Variable *pVariable);

  long GetHandle();
  BSTR GetName();
  BSTR GetType();
  BSTR GetAccessSpec();

 private:
  CDBE_Variable *EngineVariable() const;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

class CTEV3LLSymbol : public CPosition {
  DECLARE_DYNCREATE(CTEV3LLSymbol)
 public:
  CTEV3LLSymbol();
  explicit CTEV3LLSymbol(CDBE_LowLevel *pSymbol);

  long GetHandle();
  BSTR GetName();
  BSTR FormatAddress();

 private:
  CDBE_LowLevel *EngineSymbol() const;
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif

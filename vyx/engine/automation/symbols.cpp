// The automation wrappers of an image's symbols (see symbols.h).
#include "symbols.h"

#include "automation_wrappers.h"
#include "object_automation.h"
#include "vyx_strings.h"

using namespace objects_auto;

namespace {

const char kSymbolMarker[] = "$SYMBOL";

// {A5C1C4E8-...}, {A5C1C4EB-...}, {A5C1C4F1-...}, {A5C1C4EE-...}: the
// dispatch interfaces of the four classes.
const IID IID_ITEV3Class = {0xA5C1C4E8, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};
const IID IID_ITEV3Function = {0xA5C1C4EB, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};
const IID IID_ITEV3LLSymbol = {0xA5C1C4EE, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};
const IID IID_ITEV3Variable = {0xA5C1C4F1, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

// An owning collection of a new wrapper of class W over each entry of an
// engine walk (after the engine array was sorted).
template <class W, class E, class Next>
LPDISPATCH SymbolCollection(Next next) {
  // The index is new for this walk, so it begins at the first entry; next moves it on and its null
  // ends the loop. The vector is filled before the collection is made, so the walk is over by the
  // time anything else can touch the engine array. An image part with no entries still goes
  // through OwningCollectionOf, with an empty vector.
  std::vector<CCmdTarget *> items;
  CDBE_Index index;
  while (E *entry = next(index)) items.push_back(new W(entry));
  return OwningCollectionOf(items);
}

}  // namespace

// The cut is made at the first marker and keeps what stands before it to the last blank: "int
// $SYMBOL[4]" gives "int ", and a text that begins with the marker gives an empty one. The two
// callers differ for a text without a marker: a function passes true and shows the whole text, a
// variable passes false and shows nothing.
CString SymbolTypeBeforeMarker(const CString &type, bool whole_without_marker) {
  int at = type.Find(kSymbolMarker);
  if (at < 0) return whole_without_marker ? type : CString();
  return type.Left(at);
}

// The mask keeps the table index within 0 to 3 whatever other attribute bits are set. For 0x20 the
// shift gives 2, the public text; for 0x130 it gives 0x13, masked to 3, the protected one. Index 0
// holds no string id, so the load is skipped and the text stays empty.
CString SymbolAccessText(unsigned long attributes) {
  static const UINT kAccessTexts[4] = {0, IDS_AUTO_ACCESS_PRIVATE, IDS_AUTO_ACCESS_PUBLIC,
                                       IDS_AUTO_ACCESS_PROTECTED};
  CString text;
  if (UINT id = kAccessTexts[(attributes >> 4) & 3]) text.LoadString(id);
  return text;
}

// A null symbol answers false. A true answer also promises that the assembly line is there, and
// SymbolNameOrAddress relies on that when it follows GetAsmLine() without a test of its own.
bool SymbolNamedByAddress(const CDBE_Position *symbol) {
  return symbol && symbol->GetName().IsEmpty() && symbol->GetAsmLine();
}

// The address is cut to 32 bits and cast because "%lx" reads an unsigned long, while the masked
// value is wider; passing it uncast would upset the argument list. An unnamed symbol at
// 0x100008000 is shown as "0x8000", without leading zeros.
CString SymbolNameOrAddress(const CDBE_Position *symbol) {
  CString name;
  if (!symbol) return name;
  if (SymbolNamedByAddress(symbol))
    name.Format("0x%lx", static_cast<unsigned long>(symbol->GetAsmLine()->GetAddress() & 0xFFFFFFFFull));
  else
    name = symbol->GetName();
  return name;
}

// ------------------------------------------------------------------ classes

IMPLEMENT_DYNCREATE(CTEV3Class, CPosition)

CTEV3Class::CTEV3Class() {}
CTEV3Class::CTEV3Class(CDBE_Class *pClass) : CPosition(pClass) {}

// The engine object is looked up again for each member call and not kept here. The cast gives null
// both for a null lookup and for an object of another kind, so each member must test the result
// before using it.
CDBE_Class *CTEV3Class::EngineClass() const { return dynamic_cast<CDBE_Class *>(GetLiveEngineObject()); }

// MFC numbers the members by their place in this map, starting at 1, so the order is part of what
// clients bind to. A new entry belongs at the end: one put in the middle would shift the ids after
// it.
BEGIN_DISPATCH_MAP(CTEV3Class, CPosition)
DISP_PROPERTY_EX(CTEV3Class, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3Class, "Name", GetName, SetNotSupported, VT_BSTR)
DISP_FUNCTION(CTEV3Class, "Functions", Functions, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3Class, "Variables", Variables, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CTEV3Class, "Classes", Classes, VT_DISPATCH, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTEV3Class, CPosition)
INTERFACE_DISPATCH(CTEV3Class, IID_ITEV3Class)
END_INTERFACE_MAP()

long CTEV3Class::GetHandle() { return HandleOf(EngineClass()); }

// The casts give both arms of the choice one type. A wrapper whose engine class is gone answers an
// empty name and raises no error.
BSTR CTEV3Class::GetName() {
  CDBE_Class *engine = EngineClass();
  return TextResult(engine ? static_cast<const char *>(engine->GetName()) : "");
}

// The sort comes before the walk because the walk follows the array's order by index; sorting in
// between could skip or repeat entries. Null means that the engine class is gone, which is not the
// same as a class with no functions.
LPDISPATCH CTEV3Class::Functions() {
  CDBE_Class *engine = EngineClass();
  if (!engine) return nullptr;
  engine->SortFunctions();
  return SymbolCollection<CTEV3Function, CDBE_Function>(
      [engine](CDBE_Index &i) { return engine->GetNextFunction(i); });
}

LPDISPATCH CTEV3Class::Variables() {
  CDBE_Class *engine = EngineClass();
  if (!engine) return nullptr;
  engine->SortVariables();
  return SymbolCollection<CTEV3Variable, CDBE_Variable>(
      [engine](CDBE_Index &i) { return engine->GetNextVariable(i); });
}

// The nested classes are wrapped in this same class, so a client goes down the nesting one level
// per call and nothing deeper is built in advance.
LPDISPATCH CTEV3Class::Classes() {
  CDBE_Class *engine = EngineClass();
  if (!engine) return nullptr;
  engine->SortClasses();
  return SymbolCollection<CTEV3Class, CDBE_Class>([engine](CDBE_Index &i) { return engine->GetNextClass(i); });
}

// ------------------------------------------------------------------ functions

IMPLEMENT_DYNCREATE(CTEV3Function, CPosition)

CTEV3Function::CTEV3Function() {}
CTEV3Function::CTEV3Function(CDBE_Function *pFunction) : CPosition(pFunction) {}

CDBE_Function *CTEV3Function::EngineFunction() const { return dynamic_cast<CDBE_Function *>(GetLiveEngineObject()); }

BEGIN_DISPATCH_MAP(CTEV3Function, CPosition)
DISP_PROPERTY_EX(CTEV3Function, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3Function, "Name", GetName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3Function, "Type", GetType, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3Function, "Params", GetParams, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3Function, "AccessSpec", GetAccessSpec, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3Function, "NameIsAddress", GetNameIsAddress, SetNotSupported, VT_BOOL)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTEV3Function, CPosition)
INTERFACE_DISPATCH(CTEV3Function, IID_ITEV3Function)
END_INTERFACE_MAP()

long CTEV3Function::GetHandle() { return HandleOf(EngineFunction()); }

// No null test is needed here: SymbolNameOrAddress takes a null function and gives an empty text.
// The BSTR made from it passes to the caller.
BSTR CTEV3Function::GetName() { return SymbolNameOrAddress(EngineFunction()).AllocSysString(); }

BOOL CTEV3Function::GetNameIsAddress() { return SymbolNamedByAddress(EngineFunction()); }

BSTR CTEV3Function::GetType() {
  CDBE_Function *engine = EngineFunction();
  return (engine ? SymbolTypeBeforeMarker(engine->GetTypeString(), true) : CString()).AllocSysString();
}

BSTR CTEV3Function::GetParams() {
  CDBE_Function *engine = EngineFunction();
  return TextResult(engine ? static_cast<const char *>(engine->GetParamString()) : "");
}

BSTR CTEV3Function::GetAccessSpec() {
  CDBE_Function *engine = EngineFunction();
  return (engine ? SymbolAccessText(engine->GetAttributes()) : CString()).AllocSysString();
}

// ------------------------------------------------------------------ variables

IMPLEMENT_DYNCREATE(CTEV3Variable, CPosition)

CTEV3Variable::CTEV3Variable() {}
CTEV3Variable::CTEV3Variable(CDBE_Variable *pVariable) : CPosition(pVariable) {}

CDBE_Variable *CTEV3Variable::EngineVariable() const { return dynamic_cast<CDBE_Variable *>(GetLiveEngineObject()); }

BEGIN_DISPATCH_MAP(CTEV3Variable, CPosition)
DISP_PROPERTY_EX(CTEV3Variable, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3Variable, "Name", GetName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3Variable, "Type", GetType, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3Variable, "AccessSpec", GetAccessSpec, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTEV3Variable, CPosition)
INTERFACE_DISPATCH(CTEV3Variable, IID_ITEV3Variable)
END_INTERFACE_MAP()

long CTEV3Variable::GetHandle() { return HandleOf(EngineVariable()); }

BSTR CTEV3Variable::GetName() {
  CDBE_Variable *engine = EngineVariable();
  return TextResult(engine ? static_cast<const char *>(engine->GetName()) : "");
}

// Without a marker the answer is empty, unlike the function's Type, which then shows the whole
// text.
BSTR CTEV3Variable::GetType() {
  CDBE_Variable *engine = EngineVariable();
  return (engine ? SymbolTypeBeforeMarker(engine->GetTypeString(), false) : CString()).AllocSysString();
}

BSTR CTEV3Variable::GetAccessSpec() {
  CDBE_Variable *engine = EngineVariable();
  return (engine ? SymbolAccessText(engine->GetAttributes()) : CString()).AllocSysString();
}

// ------------------------------------------------------------------ low-level symbols

IMPLEMENT_DYNCREATE(CTEV3LLSymbol, CPosition)

CTEV3LLSymbol::CTEV3LLSymbol() {}
CTEV3LLSymbol::CTEV3LLSymbol(CDBE_LowLevel *pSymbol) : CPosition(pSymbol) {}

CDBE_LowLevel *CTEV3LLSymbol::EngineSymbol() const { return dynamic_cast<CDBE_LowLevel *>(GetLiveEngineObject()); }

BEGIN_DISPATCH_MAP(CTEV3LLSymbol, CPosition)
DISP_PROPERTY_EX(CTEV3LLSymbol, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3LLSymbol, "Name", GetName, SetNotSupported, VT_BSTR)
DISP_FUNCTION(CTEV3LLSymbol, "FormatAddress", FormatAddress, VT_BSTR, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTEV3LLSymbol, CPosition)
INTERFACE_DISPATCH(CTEV3LLSymbol, IID_ITEV3LLSymbol)
END_INTERFACE_MAP()

long CTEV3LLSymbol::GetHandle() { return HandleOf(EngineSymbol()); }

BSTR CTEV3LLSymbol::GetName() {
  CDBE_LowLevel *engine = EngineSymbol();
  return TextResult(engine ? static_cast<const char *>(engine->GetName()) : "");
}

// Padded to eight digits, unlike the address that stands in for a function's name: 0x8000 gives
// "0x00008000", and 0x123456789 keeps its low half, "0x23456789". With the symbol gone the text
// stays empty.
BSTR CTEV3LLSymbol::FormatAddress() {
  CString text;
  if (CDBE_LowLevel *engine = EngineSymbol())
    text.Format("0x%08lX", static_cast<unsigned long>(engine->GetAddress() & 0xFFFFFFFFull));
  return text.AllocSysString();
}

// The automation wrappers of contexts, stack entries and context variables
// (see contexts.h).
#include "contexts.h"

#include "expression.h"
#include "object_automation.h"
#include "router.h"
#include "status_words.h"
#include "symbols.h"
#include "target_objects.h"

using namespace objects_auto;

namespace {

// {A5C1C4F7-...}, {A5C1C4FA-...}, {A5C1C500-...}.
const IID IID_IContext = {0xA5C1C4F7, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};
const IID IID_IStackEntry = {0xA5C1C4FA, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};
const IID IID_IContextVar = {0xA5C1C500, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

// This text does not contain "$SYMBOL", because "LL" stands between the dollar sign and the word.
// A search for "$SYMBOL" therefore misses it, and the two functions that use it compare the whole
// type text with it.
const char kLowLevelMarker[] = "$LLSYMBOL";

// The scope's groups of values: the option (2 local, 4 class, 1 global)
// with the flag 0x40, then with the flag 0x20.  The engine model keeps one
// list per option, which is the group of flag 0x40; it has no group of
// flag 0x20 (kNoList).
enum { kFirstGroupFlag = 0x40, kSecondGroupFlag = 0x20 };
// SelectionOf also returns this for a pair that is not in the table, so its caller needs one test
// for both cases.
const int kNoList = -1;
struct ScopeGroupRow {
  unsigned long option;
  unsigned long flag;
  int selection;  // tagDBE_VARIABLESCOPE_OPTION, or kNoList
};
const ScopeGroupRow kScopeGroups[] = {
    {2, kFirstGroupFlag, DBE_VARSCOPE_Locals},  {2, kSecondGroupFlag, kNoList},
    {4, kFirstGroupFlag, DBE_VARSCOPE_Members}, {4, kSecondGroupFlag, kNoList},
    {1, kFirstGroupFlag, DBE_VARSCOPE_Globals}, {1, kSecondGroupFlag, kNoList},
};

// Looks the pair up in kScopeGroups: option 4 with flag 0x40 gives DBE_VARSCOPE_Members, and
// option 4 with flag 0x20 gives kNoList.
int SelectionOf(unsigned long option, unsigned long flag) {
  for (const ScopeGroupRow &row : kScopeGroups)
    if (row.option == option && row.flag == flag) return row.selection;
  return kNoList;
}

// The attached object of an engine thread (its unit) with an added
// reference; null for none.
LPDISPATCH UnitDispatchOf(CDBE_Thread *thread) {
  // A thread pointer can outlast its engine object, so it is checked for life before its attached
  // object is asked for.
  if (!thread || !CQuillet::IsLiveObject(thread)) return nullptr;
  return DispatchOf(AttachedObjectOf(thread));
}

}  // namespace

// ------------------------------------------------------------------ contexts

IMPLEMENT_DYNCREATE(CContext, CPosition)

CContext::CContext() {}
CContext::CContext(CDBE_Context *pContext) : CPosition(pContext) {}

// The cast gives null both when the engine object is gone and when it is not a context, so callers
// have a single null to test.
CDBE_Context *CContext::EngineContext() const { return dynamic_cast<CDBE_Context *>(GetLiveEngineObject()); }

// MFC numbers these entries by their position in the map, so a new entry goes at the end; moving
// one would change the ids that clients may have bound to.
BEGIN_DISPATCH_MAP(CContext, CPosition)
DISP_PROPERTY_EX(CContext, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_FUNCTION(CContext, "GetProcessor", GetProcessor, VT_DISPATCH, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CContext, CPosition)
INTERFACE_DISPATCH(CContext, IID_IContext)
END_INTERFACE_MAP()

long CContext::GetHandle() { return HandleOf(EngineContext()); }

// No context, no processor, a processor that is gone and a processor without an attached object
// all end in the same AUTO_WrongObject report. CStackEntry::GetThread, by contrast, returns null
// without a report.
LPDISPATCH CContext::GetProcessor() {
  CDBE_Context *context = EngineContext();
  CDBE_Processor *processor = context ? context->GetProcessor() : nullptr;
  CCmdTarget *attached = processor && CQuillet::IsLiveObject(processor) ? AttachedObjectOf(processor) : nullptr;
  if (!attached) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  return DispatchOf(attached);
}

// ------------------------------------------------------------------ stack entries

CString StackEntryTypeText(const CString &type) {
  if (type.Find("$SYMBOL") >= 0) return SymbolTypeBeforeMarker(type, false);
  return type == kLowLevelMarker ? CString() : CString("??? ");
}

// An entry from a low-level symbol shows its distance from that symbol in place of parameters:
// offset 0x1C gives " + 0x1c", and offset 0 gives an empty text. For other types the offset is
// ignored.
CString StackEntryParamsText(const CString &type, const CString &params, unsigned long offset) {
  CString text;
  if (type != kLowLevelMarker)
    text = params;
  else if (offset != 0)
    text.Format(" + 0x%lx", offset);
  return text;
}

IMPLEMENT_DYNCREATE(CStackEntry, CContext)

CStackEntry::CStackEntry() {}
CStackEntry::CStackEntry(CDBE_CallStackEntry *pEntry) : CContext(pEntry) {}

// This runs before the CContext and CPosition parts are destroyed, so EngineEntry can still reach
// the engine object. It gives null when the entry is already gone, and then nothing is touched.
CStackEntry::~CStackEntry() {
  if (CDBE_CallStackEntry *entry = EngineEntry()) entry->SetGUIHandle(nullptr);
}

// Narrower than EngineContext: a live context that is not a call-stack entry gives null here.
CDBE_CallStackEntry *CStackEntry::EngineEntry() const {
  return dynamic_cast<CDBE_CallStackEntry *>(GetLiveEngineObject());
}

BEGIN_DISPATCH_MAP(CStackEntry, CContext)
DISP_PROPERTY_EX(CStackEntry, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CStackEntry, "Name", GetName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CStackEntry, "Type", GetType, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CStackEntry, "Params", GetParams, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CStackEntry, "Thread", GetThread, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CStackEntry, "NameIsAddress", GetNameIsAddress, SetNotSupported, VT_BOOL)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CStackEntry, CContext)
INTERFACE_DISPATCH(CStackEntry, IID_IStackEntry)
END_INTERFACE_MAP()

long CStackEntry::GetHandle() { return HandleOf(EngineEntry()); }

BSTR CStackEntry::GetName() { return SymbolNameOrAddress(EngineEntry()).AllocSysString(); }

BOOL CStackEntry::GetNameIsAddress() { return SymbolNamedByAddress(EngineEntry()); }

BSTR CStackEntry::GetType() {
  CDBE_CallStackEntry *entry = EngineEntry();
  return (entry ? StackEntryTypeText(entry->GetTypeString()) : CString()).AllocSysString();
}

// The parameters are fetched for every kind of entry, and StackEntryParamsText then decides
// whether they or the offset are shown.
BSTR CStackEntry::GetParams() {
  CDBE_CallStackEntry *entry = EngineEntry();
  if (!entry) return TextResult("");
  CString params;
  entry->GetParams(params);
  return StackEntryParamsText(entry->GetTypeString(), params, entry->GetOffset()).AllocSysString();
}

// Goes from the entry to its stack and on to the stack's thread. The stack is checked for life
// here and the thread in UnitDispatchOf, since each may go away on its own.
LPDISPATCH CStackEntry::GetThread() {
  CDBE_CallStackEntry *entry = EngineEntry();
  CDBE_CallStack *stack = entry ? entry->GetStack() : nullptr;
  if (!stack || !CQuillet::IsLiveObject(stack)) return nullptr;
  return UnitDispatchOf(stack->GetThread());
}

// ------------------------------------------------------------------ context variables

IMPLEMENT_DYNCREATE(CContextVar, CCmdTarget)

CContextVar::CContextVar() { EnableAutomation(); }

// The user word gets the CCmdTarget pointer, the same form that the destructor compares with; the
// cast must stay alike in both places.
CContextVar::CContextVar(CDBE_VariableScope *pScope) : m_scope(pScope) {
  EnableAutomation();
  if (pScope) pScope->SetGUIHandle(static_cast<CCmdTarget *>(this));
}

// The word is cleared only while it still names this wrapper. If a later wrapper over the same
// scope has replaced it, that one stays attached.
CContextVar::~CContextVar() {
  CDBE_VariableScope *scope = m_scope.Get();
  if (scope && scope->GetGUIHandle() == static_cast<CCmdTarget *>(this)) scope->SetGUIHandle(nullptr);
}

BEGIN_DISPATCH_MAP(CContextVar, CCmdTarget)
DISP_PROPERTY_EX(CContextVar, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_FUNCTION(CContextVar, "Thread", GetThread, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CContextVar, "LocalVars", LocalVars, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CContextVar, "ClassVars", ClassVars, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CContextVar, "GlobalVars", GlobalVars, VT_DISPATCH, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CContextVar, CCmdTarget)
INTERFACE_DISPATCH(CContextVar, IID_IContextVar)
END_INTERFACE_MAP()

long CContextVar::GetHandle() { return HandleOf(m_scope.Get()); }

LPDISPATCH CContextVar::GetThread() {
  CDBE_VariableScope *scope = m_scope.Get();
  return scope ? UnitDispatchOf(scope->GetThread()) : nullptr;
}

LPDISPATCH CContextVar::LocalVars() { return VariablesOf(2); }
LPDISPATCH CContextVar::ClassVars() { return VariablesOf(4); }
LPDISPATCH CContextVar::GlobalVars() { return VariablesOf(1); }

// Checks permission, collects the option's values from the scope, asking the engine when a list is
// empty, and wraps them in one collection. Each failure to read a group is reported, but the
// method still goes on to build the collection from what it has.
LPDISPATCH CContextVar::VariablesOf(unsigned long option) {
  CDBE_VariableScope *scope = m_scope.Get();
  if (!scope) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  CDBE_Thread *thread = scope->GetThread();
  // A thread that is gone counts as none, and the permission check still runs, without a thread.
  if (thread && !CQuillet::IsLiveObject(thread)) thread = nullptr;
  if (!ActionAllowed(GUI_ListVariables, UnitOf(thread), thread)) return nullptr;
  std::vector<CCmdTarget *> items;
  IEngineRequests *router = Router();
  for (unsigned long flag : {kFirstGroupFlag, kSecondGroupFlag}) {
    int selection = SelectionOf(option, flag);
    if (selection == kNoList) continue;
    CDBEC_List *list = scope->GetValues(static_cast<tagDBE_VARIABLESCOPE_OPTION>(selection));
    if (!list) continue;
    list->Sort();
    // An empty list is taken as not read yet, so a scope that really has no such variables is
    // asked for again on every call.
    if (list->GetNumEntries() == 0) {
      unsigned long status = router ? router->GetData(scope) : AUTO_NoCollection;
      if (status != ROUTER_Ok) {
        ReportAutoError(AUTO_NoCollection);
        continue;
      }
      // The engine may have made the lists again.
      list = scope->GetValues(static_cast<tagDBE_VARIABLESCOPE_OPTION>(selection));
      if (!list) continue;
      list->Sort();
    }
    // The index is made only after the sort and the possible second read, so the walk runs over
    // the list as it now stands.
    CDBE_Index index = scope->CreateIndex(static_cast<tagDBE_VARIABLESCOPE_OPTION>(selection));
    // The values stay with the scope: the wrappers borrow them, so destroying the collection's
    // items deletes nothing in the engine, and being unattached they leave the values' user words
    // alone.
    while (CDBE_Value *value = scope->GetNextValue(index))
      items.push_back(new CExpression(value, CExpression::kUnattached, CExpression::kBorrowsValue));
  }
  LPDISPATCH collection = OwningCollectionOf(items);
  if (!collection) ReportAutoError(AUTO_NoCollection);
  return collection;
}

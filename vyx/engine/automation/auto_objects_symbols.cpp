// The maker's part for the symbol, context, stack-entry, value and
// processor-property objects that the target objects hand out (see
// auto_objects.h).
#include "auto_objects.h"

#include "automation_wrappers.h"
#include "contexts.h"
#include "expression.h"
#include "proc_property.h"
#include "symbols.h"

namespace {

// The object of an engine symbol or entry for an owning collection: the
// attached one with a reference of the collection's own, else a new one
// with its creation reference.
template <class W, class E>
CCmdTarget *ItemOf(E *engine) {
  if (CCmdTarget *attached = AttachedObjectOf(engine)) {
    attached->ExternalAddRef();
    return attached;
  }
  return new W(engine);
}

template <class W, class E>
LPDISPATCH CollectionOf(const std::vector<E *> &engine) {
  std::vector<CCmdTarget *> items;
  for (E *entry : engine)
    if (entry) items.push_back(new W(entry));
  return OwningCollectionOf(items);
}

}  // namespace

CCmdTarget *CAutomationObjects::NewContext(CDBE_Thread *thread) { return new CContext(thread); }

LPDISPATCH CAutomationObjects::NewContextVariable(CDBE_VariableScope *scope) {
  if (!scope) return nullptr;
  return (new CContextVar(scope))->GetIDispatch(FALSE);
}

LPDISPATCH CAutomationObjects::StackEntryOf(CDBE_CallStackEntry *entry) {
  if (!entry) return nullptr;
  return ItemOf<CStackEntry>(entry)->GetIDispatch(FALSE);
}

LPDISPATCH CAutomationObjects::StackEntryCollection(const std::vector<CDBE_CallStackEntry *> &entries) {
  std::vector<CCmdTarget *> items;
  for (CDBE_CallStackEntry *entry : entries)
    if (entry) items.push_back(ItemOf<CStackEntry>(entry));
  return OwningCollectionOf(items);
}

LPDISPATCH CAutomationObjects::ProcPropertyCollection(
    const std::vector<std::pair<bool, unsigned long>> &properties) {
  std::vector<CCmdTarget *> items;
  for (const std::pair<bool, unsigned long> &property : properties) {
    CProcProperty *item = new CProcProperty;
    item->SetFlag(property.first);
    item->SetValue(property.second);
    items.push_back(item);
  }
  return OwningCollectionOf(items);
}

LPDISPATCH CAutomationObjects::NewExpression(CDBE_Value *value) {
  if (!value) return nullptr;
  return (new CExpression(value, CExpression::kAttached, CExpression::kOwnsValue))->GetIDispatch(FALSE);
}

LPDISPATCH CAutomationObjects::LowLevelCollection(const std::vector<CDBE_LowLevel *> &symbols) {
  return CollectionOf<CTEV3LLSymbol>(symbols);
}

LPDISPATCH CAutomationObjects::FunctionCollection(const std::vector<CDBE_Function *> &functions) {
  return CollectionOf<CTEV3Function>(functions);
}

LPDISPATCH CAutomationObjects::VariableCollection(const std::vector<CDBE_Variable *> &variables) {
  return CollectionOf<CTEV3Variable>(variables);
}

LPDISPATCH CAutomationObjects::ClassCollection(const std::vector<CDBE_Class *> &classes) {
  return CollectionOf<CTEV3Class>(classes);
}

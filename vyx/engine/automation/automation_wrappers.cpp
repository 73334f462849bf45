// The shared services of the symbol, context and value wrappers (see
// automation_wrappers.h).
#include "automation_wrappers.h"

#include "col_object.h"

// Checks engine addresses against the live objects before reading through them, and packs new
// wrappers into one owning collection for a client.
CQuillet *LiveObjectOfTags(const void *address, std::initializer_list<tagQuilletClass> tags) {
  if (!address || !CQuillet::IsLiveObject(address)) return nullptr;
  CQuillet *object = static_cast<CQuillet *>(const_cast<void *>(address));
  for (tagQuilletClass tag : tags)
    if (object->Type() == tag) return object;
  return nullptr;
}

CCmdTarget *AttachedObjectOf(CDBE_External *engine) {
  if (!engine || !CQuillet::IsLiveObject(engine)) return nullptr;
  return static_cast<CCmdTarget *>(engine->GetGUIHandle());
}

LPDISPATCH OwningCollectionOf(const std::vector<CCmdTarget *> &items) {
  CColObject *collection = new (std::nothrow) CColObject(CColObject::kOwning);
  if (!collection) {
    // Add has not run yet, so the creation references are still held here; they are given up last
    // to first, the order CColObject's destructor also keeps.
    for (auto item = items.rbegin(); item != items.rend(); ++item) (*item)->ExternalRelease();
    return nullptr;
  }
  for (CCmdTarget *item : items) collection->Add(item);
  return collection->GetIDispatch(FALSE);
}

// What the symbol, context and value wrappers share: the engine object a
// wrapper keeps, checked against the model's table of live objects before
// each use (the engine frees objects while clients still hold wrappers:
// a dead one counts as none), the program's object attached to an engine
// object, and the owning collections the wrappers hand out.
#ifndef VYX_ENGINE_AUTOMATION_AUTOMATION_WRAPPERS_H
#define VYX_ENGINE_AUTOMATION_AUTOMATION_WRAPPERS_H

#include <vector>

#include "framework.h"
#include "quillet.h"

// Failure code of a value that cannot be dereferenced.
enum : unsigned long { AUTO_NotDereferenceable = 1358 };

// An engine object of one class kept by its address and handle number.
template <class T>
class CLiveEngineRef {
 public:
  CLiveEngineRef() : m_p(nullptr), m_nHandle(0) {}
  explicit CLiveEngineRef(T *p) { Reset(p); }
  void Reset(T *p) {
    m_p = p;
    m_nHandle = p ? p->Handle() : 0;
  }
  // The object while the model has it under the same handle number; null
  // for none or once it was freed.
  T *Get() const {
    if (!m_p) return nullptr;
    return CQuillet::FromHandle(m_nHandle) == static_cast<const CQuillet *>(m_p) ? m_p : nullptr;
  }

 private:
  T *m_p;
  unsigned long m_nHandle;
};

// An engine object named by address alone (one the engine model holds for
// another, e.g. a value's context) when it is live and of one of the tags.
CQuillet *LiveObjectOfTags(const void *address, std::initializer_list<tagQuilletClass> tags);

// The program's object attached to a live engine object (its user word), or
// null.
CCmdTarget *AttachedObjectOf(CDBE_External *engine);

// A new owning collection (ownership mode 2) of the items, each appended
// with its creation reference, handed out with the collection's creation
// reference; null (and every item released) when it cannot be made.
LPDISPATCH OwningCollectionOf(const std::vector<CCmdTarget *> &items);

#endif

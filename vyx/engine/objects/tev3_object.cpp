// The object base of the target object tree: names, kinds, flags, the id in
// the site manager's table, the reference lists and relations, and the
// dump texts.
#include "tev3_object.h"

#include "dump_log.h"
#include "object_host.h"

// ------------------------------------------------------------------ CTEV3Object

IMPLEMENT_DYNCREATE(CTEV3Object, CCmdTarget)

CTEV3Object::CTEV3Object() : CTEV3Object("", 0) {}

CTEV3Object::CTEV3Object(const char *name, int kind)
    : m_nId(0), m_strName(name ? name : ""), m_nKind(kind), m_nFlags(0) {}

// A null engine object is accepted and gives an empty name.
CTEV3Object::CTEV3Object(CDBE_External *engine, int kind)
    : CTEV3Object(engine ? static_cast<const char *>(engine->GetName()) : "", kind) {}

// By now virtual calls resolve to this class, so only its own OnDispose could run. A derived class
// that overrides OnDispose therefore needs a destructor of its own that calls Dispose, as
// CTargetObj and CTEV3File have.
CTEV3Object::~CTEV3Object() { Dispose(); }

void CTEV3Object::Discard() {
  Dispose();
  // May delete the object, so no member may be touched after this call.
  ExternalRelease();
}

void CTEV3Object::Dispose() {
  if (m_bDisposed) return;
  // Set before OnDispose runs, so that a Dispose call arriving during the teardown returns at once
  // instead of starting it again.
  m_bDisposed = true;
  OnDispose();
}

void CTEV3Object::OnDispose() {
  // An id of 0 means there is no table entry to remove. Without a host or site manager the id is
  // simply forgotten.
  if (m_nId == 0) return;
  ITargetObjectHost *host = GetTargetObjectHost();
  if (IObjectSite *site_man = host ? host->GetSiteMan() : nullptr) site_man->UnregisterObject(m_nId);
  m_nId = 0;
}

void CTEV3Object::Dump() {
  CDumpLog *log = GetTargetObjectDumpLog();
  if (!log) return;
  log->WriteText("\nSite Manager Object");
  log->Printf("\n      Name : %s, Flags : %lx, Type : %d", static_cast<const char *>(m_strName), m_nFlags, m_nKind);
}

int CTEV3Object::GetType() const { return m_nKind; }

CString CTEV3Object::GetName() const { return m_strName; }

void CTEV3Object::SetName(const char *name) { m_strName = name ? name : ""; }

void CTEV3Object::SetFlags(unsigned long mask, unsigned long value) {
  // With flags 0x0C, mask 0x06 and value 0x03, the bits outside the mask leave 0x08, the value
  // contributes 0x02, and the result is 0x0A.
  m_nFlags = (m_nFlags & ~mask) | (mask & value);
}

// ------------------------------------------------------------------ CTargetObjList

CTargetObjList::CTargetObjList() : m_slots(kInitialSlots, nullptr) {}

// Reusing the first gap means the order is not the order of insertion: with slots 1 to 3 filled,
// removing the second object and adding another puts the new one in slot 2. The list only refers
// to objects and never deletes them.
void CTargetObjList::Add(CTargetObj *object) {
  if (!object || Contains(object)) return;
  for (size_t i = 1; i < m_slots.size(); i++) {
    if (!m_slots[i]) {
      m_slots[i] = object;
      return;
    }
  }
  // The initial 32 slots hold 31 objects, as slot 0 stays empty; the next one is appended at index
  // 32, after room for at least 10 more slots is reserved.
  if (m_slots.size() == m_slots.capacity()) m_slots.reserve(m_slots.size() + kGrowBy);
  m_slots.push_back(object);
}

// Slots are emptied in place, so a position held by a running GetNext loop stays valid when
// entries are removed during the walk.
void CTargetObjList::Remove(CTargetObj *object) {
  if (!object) return;
  for (CTargetObj *&slot : m_slots)
    if (slot == object) slot = nullptr;
}

bool CTargetObjList::Contains(const CTargetObj *object) const {
  if (!object) return false;
  for (size_t i = 1; i < m_slots.size(); i++)
    if (m_slots[i] == object) return true;
  return false;
}

// With objects in slots 1 and 3 of a 32-slot list, successive calls move the position from 0 to 1,
// 3 and then 32. Starting at position + 1 is what skips slot 0.
CTargetObj *CTargetObjList::GetNext(int &position) const {
  int size = GetSize();
  if (position < 0) position = 0;
  for (int i = position + 1; i < size; i++) {
    if (m_slots[i]) {
      position = i;
      return m_slots[i];
    }
  }
  position = size;
  return nullptr;
}

CTargetObj *CTargetObjList::GetNextOfKind(int kind, int &position) const {
  while (CTargetObj *object = GetNext(position))
    if (object->GetType() == kind) return object;
  return nullptr;
}

bool CTargetObjList::HasAny() const {
  // The test compares before it decrements, so the body sees the last index down to 1 and never
  // slot 0.
  for (size_t i = m_slots.size(); i-- > 1;)
    if (m_slots[i]) return true;
  return false;
}

void CTargetObjList::Clear() {
  for (CTargetObj *&slot : m_slots) slot = nullptr;
}

CTargetObj *CTargetObjList::GetAt(int index) const {
  // Index 0 is in range but reads null, because Add never fills that slot.
  return index >= 0 && index < GetSize() ? m_slots[index] : nullptr;
}

// ------------------------------------------------------------------ CTargetObj

IMPLEMENT_DYNCREATE(CTargetObj, CTEV3Object)

namespace {
bool IsContainerKind(int kind) {
  // Guards each indexed access by kind to m_pContainers, which has seven entries; kinds 0 and 8,
  // for example, are refused.
  return kind >= CTargetObj::kFirstContainerKind && kind <= CTargetObj::kLastContainerKind;
}
}  // namespace

CTargetObj::CTargetObj() : CTargetObj(nullptr, "", 0) {}

CTargetObj::CTargetObj(CTargetObj *, const char *name, int kind)
    : CTEV3Object(name, kind), m_pParent(nullptr), m_pContainers{}, m_pEngineObject(nullptr) {}

CTargetObj::CTargetObj(CTargetObj *, CDBE_External *engine, int kind)
    : CTEV3Object(engine, kind), m_pParent(nullptr), m_pContainers{}, m_pEngineObject(engine) {}

CTargetObj::~CTargetObj() { Dispose(); }

// Each relation is undone from the other object's side first, while this object's own pointers and
// lists can still be followed; only then are they cleared. Objects that refer to this one are
// found only through its own records, so both sides of a relation must have been recorded.
void CTargetObj::OnDispose() {
  if (m_pParent) m_pParent->RemoveChild(this);
  m_pParent = nullptr;
  for (int kind = kFirstContainerKind; kind <= kLastContainerKind; kind++)
    if (m_pContainers[kind]) m_pContainers[kind]->RemoveContained(this);
  int position = 0;
  // A child that has since been given another parent keeps it.
  while (CTargetObj *child = m_children.GetNext(position))
    if (child->m_pParent == this) child->ClearParent();
  position = 0;
  while (CTargetObj *object = m_contained.GetNext(position)) {
    // The slot of this object's kind, and any other slot naming it, so that
    // no slot keeps a dangling reference.
    for (int kind = kFirstContainerKind; kind <= kLastContainerKind; kind++)
      if (object->m_pContainers[kind] == this) object->ClearContainer(kind);
  }
  position = 0;
  while (CTargetObj *peer = m_linked.GetNext(position)) peer->RemoveLinked(this);
  m_children.Clear();
  m_contained.Clear();
  m_linked.Clear();
  for (int kind = kFirstContainerKind; kind <= kLastContainerKind; kind++) m_pContainers[kind] = nullptr;
  // Only the pointer is dropped here. Engine references are given back by the class that counts
  // them, as CTEV3File does before it calls this method.
  m_pEngineObject = nullptr;
  CTEV3Object::OnDispose();
}

// Records one side only: the parent's child list is changed separately through AddChild, and
// neither call makes the other.
void CTargetObj::SetParent(CTargetObj *parent) { m_pParent = parent; }

void CTargetObj::AddChild(CTargetObj *child) { m_children.Add(child); }
void CTargetObj::RemoveChild(CTargetObj *child) { m_children.Remove(child); }
CTargetObj *CTargetObj::GetNextChild(int &position) const { return m_children.GetNext(position); }
CTargetObj *CTargetObj::GetNextChildOfKind(int kind, int &position) const {
  return m_children.GetNextOfKind(kind, position);
}

// Sets this object's pointer alone; the container learns of the object through AddContained.
void CTargetObj::SetContainer(int kind, CTargetObj *container) {
  if (IsContainerKind(kind)) m_pContainers[kind] = container;
}
void CTargetObj::ClearContainer(int kind) {
  if (IsContainerKind(kind)) m_pContainers[kind] = nullptr;
}
CTargetObj *CTargetObj::GetContainer(int kind) const {
  return IsContainerKind(kind) ? m_pContainers[kind] : nullptr;
}

void CTargetObj::AddContained(CTargetObj *object) { m_contained.Add(object); }
void CTargetObj::RemoveContained(CTargetObj *object) { m_contained.Remove(object); }
CTargetObj *CTargetObj::GetNextContained(int &position) const { return m_contained.GetNext(position); }
CTargetObj *CTargetObj::GetNextContainedOfKind(int kind, int &position) const {
  return m_contained.GetNextOfKind(kind, position);
}

// Links are one-way entries. For a mutual link each peer must add the other, which is also what
// lets OnDispose find the peers to clean up.
void CTargetObj::AddLinked(CTargetObj *object) { m_linked.Add(object); }
void CTargetObj::RemoveLinked(CTargetObj *object) { m_linked.Remove(object); }
CTargetObj *CTargetObj::GetNextLinked(int &position) const { return m_linked.GetNext(position); }
CTargetObj *CTargetObj::GetNextLinkedOfKind(int kind, int &position) const {
  return m_linked.GetNextOfKind(kind, position);
}
BOOL CTargetObj::IsLinked(const CTargetObj *object) const { return m_linked.Contains(object); }

BOOL CTargetObj::HasChildren() const { return m_children.HasAny(); }
BOOL CTargetObj::HasContained() const { return m_contained.HasAny(); }
BOOL CTargetObj::HasChildrenOrContained() const { return HasChildren() || HasContained(); }

namespace {
// The numeric value of a reference as the dump shows it.
long long RefValue(const void *object) { return static_cast<long long>(reinterpret_cast<intptr_t>(object)); }
}  // namespace

void CTargetObj::Dump() {
  CTEV3Object::Dump();
  CDumpLog *log = GetTargetObjectDumpLog();
  // Tested again because the base method returns quietly when there is no log, and the code here
  // runs on regardless.
  if (!log) return;
  log->Printf("Parent : %lld", RefValue(m_pParent));
  log->Printf("\n      Containers: Proc: %lld,  Image: %lld, Group: %lld, Unit: %lld", RefValue(m_pContainers[1]),
              RefValue(m_pContainers[2]), RefValue(m_pContainers[3]), RefValue(m_pContainers[4]));
  log->WriteText("\n      Children: ");
  // Walks raw slots from 0; slot 0 and emptied slots read null and print nothing.
  for (int i = 0; i < m_children.GetSize(); i++)
    if (CTargetObj *child = m_children.GetAt(i)) log->Printf(" %lld,", RefValue(child));
  log->WriteText("\n      Contained: ");
  for (int i = 0; i < m_contained.GetSize(); i++)
    if (CTargetObj *object = m_contained.GetAt(i)) log->Printf(" %lld,", RefValue(object));
}
